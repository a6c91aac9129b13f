#pragma once
// Checked reading of the game server's reply bodies. A reply that does not have the members the game
// needs, with the right types and sane sizes, reads as a failure; nothing here throws or trusts a
// number it has not range-checked.
#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

namespace server_replies {

// The body as a JSON object; anything else (not JSON, an array, too deep) is an empty object.
Json::Value parseObject(const std::string& body);
// "statusCode" when it is an int, else 0.
int statusCode(const Json::Value& reply);

struct Login {
    int userId = 0;
    std::string userName;  // "userName_err" when the server sent none
};
// A successful login with a positive user id.
std::optional<Login> readLogin(const Json::Value& reply);

// A successful rank reply: "userName" strings, "scores" and "headId" ints of equal length (at most a
// few hundred rows), "myNum" an int.
bool isGoodRankReply(const Json::Value& reply);

// The time body: strict decimal milliseconds (optional sign, digits only, fits in 64 bits).
std::optional<int64_t> parseServerTime(const std::string& body);

struct Config {
    int gift = -1;  // 1..4
    int state = 0;
};
// A successful configuration reply whose "gift" names a known gift pack.
std::optional<Config> readConfig(const Json::Value& reply);

// A successful gift-code reply: "props" is an array of {"propId": int, "num": int > 0}.
bool isGoodGiftReply(const Json::Value& reply);

}  // namespace server_replies
