/*
 * Switches a dialog layer to swallow touches and receive keys.
 */
#include "shop/ModalLayer.h"

void ModalLayer::makeModal(int priority) {
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
}
