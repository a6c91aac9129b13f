/*
 * Creates batch nodes that hold a texture and a capacity, with the file variant substituting the
 * placeholder before it hands over to createWithTexture.
 */
#include "engine/sprite/SpriteBatchNode.h"

#include "engine/render/TextureCache.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    return createWithTexture(t ? t : TextureCache::getInstance()->getPlaceholder(), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* b = makeAutoreleased<SpriteBatchNode>();
    b->texture_ = texture;
    // Zero or a negative capacity becomes the default.
    b->capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    return b;
}

}  // namespace eng
