#pragma once
// The game's rules over the database: user ids and unique names, head icons, each player's best per
// leaderboard (raise only; ties go to whoever reached the score first), the gift-pack configuration
// per channel, gift codes counted in one transaction, and the purchase log (one row per order).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace server {

struct User {
    int64_t id = 0;
    std::string name;
};

struct RankList {
    std::vector<std::string> names;
    std::vector<int64_t> scores, heads;
    int64_t myRank = -1;  // 1-based; -1 when the player has no score on the board
};

struct GiftConfig {
    std::string gift;
    int64_t state = 0;
};

struct GiftCode {
    std::string code;
    std::string props;      // JSON array of {"propId", "num"}
    int64_t maxUses = 1;    // redemptions in all
    bool perPlayer = false; // each player at most once
    int64_t expiresMs = 0;  // 0: never
};

enum class Redeem { Ok, UnknownCode, Expired, UsedUp, AlreadyRedeemed, UnknownUser };
struct Redemption {
    Redeem status = Redeem::UnknownCode;
    std::string props;
};

enum class Change { Ok, UnknownUser, NameTaken };

class GameStore {
public:
    // Creates the tables it needs; the configuration of the default channel is "" .
    explicit GameStore(Database& db);

    User createUser(int64_t nowMs);
    bool userExists(int64_t id);
    Change renameUser(int64_t id, const std::string& name);
    Change setHead(int64_t id, int64_t head);
    // Keeps the larger of the stored best and value.
    Change submitScore(int64_t id, int board, int64_t value, int64_t nowMs);
    RankList rank(int board, int64_t userId, int limit);

    // The channel's configuration, or the default channel's ("").
    GiftConfig config(const std::string& channel);
    void setConfig(const std::string& channel, const GiftConfig& config);

    // False when a code of that name exists.
    bool addCode(const GiftCode& code);
    Redemption redeem(const std::string& code, int64_t userId, int64_t nowMs);

    // Values in the order of proto::kLogInfoParams; false when the order number was logged before.
    bool logPurchase(const std::vector<std::string>& values, int64_t nowMs);

private:
    void createSchema();
    std::string forUpdate() const;
    Database& db_;
};

// Milliseconds since the epoch.
int64_t nowMs();

}  // namespace server
