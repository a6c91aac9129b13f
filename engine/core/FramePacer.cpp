#include "engine/core/FramePacer.h"

namespace eng {

double FramePacer::nextStart(double now) {
    if (!started_) {
        started_ = true;
        deadline_ = now;
        return now;
    }
    deadline_ += interval_;
    if (deadline_ < now) deadline_ = now;  // late: start now, the schedule follows from here
    return deadline_;
}

}  // namespace eng
