#pragma once
// A screen that can be asked to close itself the way its own back button does (saving or refusing
// as it must), used when the header's "+" clears the way to the shop or the stamina dialog.
class ClosableScreen {
public:
    virtual ~ClosableScreen() = default;
    // Runs the screen's close step, which removes it; false (and it stays) when it cannot go now,
    // e.g. while a purchase of its own is in flight.
    virtual bool closeScreen() = 0;
};
