#pragma once
// Keeps a frame loop at its frame interval whatever the display's swap does: each frame starts at a
// deadline one interval after the previous deadline (no drift), the loop sleeps until then (no
// spinning), and a frame that ends late starts the next one at once and takes its deadlines from
// there, so lateness is never paid back with a burst of short frames. Times are seconds on a
// monotonic clock the caller reads, so the rule can be tested with a fake clock.
namespace eng {

class FramePacer {
public:
    explicit FramePacer(double interval) : interval_(interval) {}

    // A frame has just ended at `now`: when the next one should start (never earlier than now).
    double nextStart(double now);
    double interval() const { return interval_; }
    // Forget the schedule (after a pause of the loop): the next frame starts at once.
    void reset() { started_ = false; }

private:
    double interval_;
    double deadline_ = 0;
    bool started_ = false;
};

}  // namespace eng
