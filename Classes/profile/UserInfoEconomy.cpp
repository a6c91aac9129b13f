// Payments, credits and upgrade records: the one door through which the shop, the bag, the packs
// and the upgrade screens change money, bag counts, levels and unlocks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "profile/UserInfo.h"

namespace {

// Credits above this are refused: a float balance keeps whole coins exact only up to 2^24.
constexpr int64_t kMaxCredit = 10'000'000;

// Stops at the first thing that is neither a number nor a comma and keeps what it has: "3,5x,7"
// gives 3 and 5, "3,,7" gives only 3. Callers must cope with a short or empty list.
std::vector<int> numbersOf(const std::string& text) {
    std::vector<int> out;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        // Bounded before the cast, since a long may hold values an int cannot.
        out.push_back(static_cast<int>(std::clamp<long>(v, -1000000, 1000000)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *end) break;
    }
    return out;
}

std::string textOf(const std::vector<int>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(v[i]);
    }
    return s;
}

std::size_t fieldCount(UserInfo::Record r) {
    switch (r) {
        case UserInfo::Record::Mao: return 9;
        case UserInfo::Record::Pao: return 12;
        default: return 7;
    }
}

// Whatever is not Car2 or Car3 gives 1, Mao and Pao included, so callers test for those two first.
int carNumber(UserInfo::Record r) { return r == UserInfo::Record::Car2 ? 2 : r == UserInfo::Record::Car3 ? 3 : 1; }

// The allowed range of one field of a record.
std::pair<int, int> fieldRange(UserInfo::Record r, std::size_t index) {
    if (index == 0) {
        if (r == UserInfo::Record::Mao) return {0, 1};
        if (r == UserInfo::Record::Pao) return {1, 3};
        // Equal bounds make the clamp force field 0 of a car record to the car's own number,
        // whatever was stored.
        return {carNumber(r), carNumber(r)};
    }
    return {0, 9};
}

}  // namespace

bool UserInfo::canAfford(Currency c, double price) {
    const double balance = c == Currency::Coins ? static_cast<double>(getGameMoney()) : static_cast<double>(getGameZuan());
    return balance >= price;
}

bool UserInfo::payAndApply(Currency c, double price, const std::function<void()>& apply) {
    // NaN compares false with everything, so the negated test catches it where price < 0 would
    // not; isfinite stops infinity. A price of 0 is accepted.
    if (!(price >= 0) || !std::isfinite(price)) {
        eng::logError("economy: refusing a price of %f", price);
        return false;
    }
    if (!canAfford(c, price)) return false;
    // Lives until the return, so the debit and whatever apply writes are stored together.
    WriteBatch batch;
    // Relative debits: a credit that landed since the caller read the balance is kept.
    const bool paid = c == Currency::Coins ? addGameMoney(static_cast<float>(-std::ceil(price)))
                                           : addGameZuan(-static_cast<int>(std::ceil(price)));
    if (!paid) return false;
    if (apply) apply();
    return true;
}

bool UserInfo::creditGoods(int id, int n) {
    if (!isGoodsId(id) || n <= 0 || n > kMaxCredit) {
        eng::logWarn("economy: refusing %d of goods %d", n, id);
        return false;
    }
    return addGoodData(id, n);
}

bool UserInfo::creditMoney(int64_t coins) {
    if (coins <= 0 || coins > kMaxCredit) {
        eng::logWarn("economy: refusing a credit of %lld coins", static_cast<long long>(coins));
        return false;
    }
    return addGameMoney(static_cast<float>(coins));
}

bool UserInfo::creditZuan(int64_t diamonds) {
    if (diamonds <= 0 || diamonds > kMaxCredit) {
        eng::logWarn("economy: refusing a credit of %lld diamonds", static_cast<long long>(diamonds));
        return false;
    }
    return addGameZuan(static_cast<int>(diamonds));
}

// The stored text is made to fit: missing fields become 0, surplus ones are dropped and each is
// clamped to its range. An empty Pao record comes back as 1 and eleven zeros, an empty Car2 record
// as 2 and six zeros.
std::vector<int> UserInfo::getUpgradeRecord(Record r) {
    const std::string text = r == Record::Mao ? getMaoInfo() : r == Record::Pao ? getPaoInfo() : getCarInfo(carNumber(r));
    std::vector<int> v = numbersOf(text);
    v.resize(fieldCount(r), 0);
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto [lo, hi] = fieldRange(r, i);
        v[i] = std::clamp(v[i], lo, hi);
    }
    return v;
}

void UserInfo::raiseUpgradeField(Record r, int index, int value) {
    std::vector<int> v = getUpgradeRecord(r);
    if (index < 0 || static_cast<std::size_t>(index) >= v.size()) {
        eng::logError("economy: record field %d does not exist", index);
        return;
    }
    auto [lo, hi] = fieldRange(r, static_cast<std::size_t>(index));
    // Fields never go down. For a field with range 0 to 9 that holds 4, a value of 3 leaves 4 and
    // a value of 12 stores 9.
    const int raised = std::max(v[index], std::clamp(value, lo, hi));
    if (raised == v[index]) return;
    v[index] = raised;
    if (r == Record::Mao) setMaoInfo(textOf(v));
    else if (r == Record::Pao) setPaoInfo(textOf(v));
    else setCarInfo(textOf(v), carNumber(r));
}

void UserInfo::unlockCar(int car) {
    // Written only while the flag is still 0, so unlocking twice changes nothing; other car
    // numbers are ignored.
    if (car == 2 && getLaoyecheLock() == 0) setLaoyecheLock(1);
    if (car == 3 && getFalaliLock() == 0) setFalaliLock(1);
}

bool UserInfo::isCarUnlocked(int car) {
    if (car == 2) return getLaoyecheLock() != 0;
    if (car == 3) return getFalaliLock() != 0;
    // Car 1 has no lock flag and is always open; unknown numbers count as locked.
    return car == 1;
}
