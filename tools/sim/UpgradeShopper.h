#pragma once
// The player between two levels: opens the cat, cannon and car screens and taps the cheapest next
// step the coins pay for, again and again. Every tap goes through the screen's own checks (locks,
// the cannon's grade caps, the level cap) and its debit, so the simulation buys exactly what a
// player could.
#include <string>

class UpgradeShopper {
public:
    enum Screen { Cat, Cannon, Car, kScreens };
    struct Basket {
        int steps[kScreens] = {0, 0, 0};
        double coins = 0;
        int total() const { return steps[Cat] + steps[Cannon] + steps[Car]; }
    };
    // Buys on the shared profile; the director is reset before and after.
    Basket shop();
    // The stored levels, one screen a line ("cannon grade 1: 3 3 3 ...").
    static std::string levelsText();
};
