#pragma once
// The game server's wire protocol, shared by the game's client and the server: endpoint paths, body
// member names, fixed numbers and the upload check key. Header only, no dependencies, so the server
// builds without the engine or the game.
#include <cstdint>
#include <string_view>

// Build settings (CMake cache variables, see docs/server.md); these are only the fall-backs.
#ifndef BUBBLE_SERVER_URL
#define BUBBLE_SERVER_URL "http://127.0.0.1:8090"
#endif
#ifndef BUBBLE_CHECK_KEY_A
#define BUBBLE_CHECK_KEY_A 0x5BD1E995u
#endif
#ifndef BUBBLE_CHECK_KEY_B
#define BUBBLE_CHECK_KEY_B 0x1B873593u
#endif

namespace proto {

inline constexpr std::string_view kDefaultServerUrl = BUBBLE_SERVER_URL;
inline constexpr std::string_view kBasePath = "/SingleGameServer_and/";

// Endpoints (appended to kBasePath).
inline constexpr std::string_view kLogin = "login";
inline constexpr std::string_view kAlterUserName = "alterUserName";
inline constexpr std::string_view kAlterUserHeadId = "alterUserHeadId";
inline constexpr std::string_view kUploadAchievement = "uploadUserAchievement";
inline constexpr std::string_view kGetGameRank = "getGameRank";
inline constexpr std::string_view kGetCurrentTime = "getCurrentTime";
inline constexpr std::string_view kGetConfig = "getConfig";
inline constexpr std::string_view kRedeemCode = "redeemCode";
inline constexpr std::string_view kLogInfo = "logInfo";

// Body members.
namespace m {
inline constexpr const char* kUserId = "userId";
inline constexpr const char* kUserName = "userName";
inline constexpr const char* kHeadId = "headId";
inline constexpr const char* kKey = "key";
inline constexpr const char* kGameId = "gameId";
inline constexpr const char* kTypeId = "typeId";
inline constexpr const char* kAchievement = "achievement";
inline constexpr const char* kParameter = "parameter";
inline constexpr const char* kCode = "code";
inline constexpr const char* kStatusCode = "statusCode";
inline constexpr const char* kErrMsg = "errMsg";
inline constexpr const char* kUser = "user";
inline constexpr const char* kScores = "scores";
inline constexpr const char* kMyNum = "myNum";
inline constexpr const char* kConfig = "config";
inline constexpr const char* kGift = "gift";
inline constexpr const char* kState = "state";
inline constexpr const char* kProps = "props";
inline constexpr const char* kPropId = "propId";
inline constexpr const char* kNum = "num";
}  // namespace m

// Purchase-log query parameters, in the order the client sends them.
inline constexpr const char* kLogInfoParams[] = {"type",      "payno",     "paydate", "device_id",  "idfa",
                                                 "uid",       "role_id",   "pay_money", "add_coin", "level",
                                                 "imei",      "channel",   "server",  "accounttime", "status"};

inline constexpr int kGameId = 5;
inline constexpr int kConfigTypeId = 3;
inline constexpr int kStatusOk = 1;
inline constexpr int kStatusFailed = 0;

// Leaderboards: story score, counter-attack kills, endless distance.
inline constexpr int kBoardStory = 500;
inline constexpr int kBoardCounter = 501;
inline constexpr int kBoardEndless = 502;
inline constexpr bool isBoard(int64_t typeId) {
    return typeId == kBoardStory || typeId == kBoardCounter || typeId == kBoardEndless;
}

// Rows of a rank reply.
inline constexpr int kRankListSize = 50;

// The upload check key: lets the server recognise uploads made by the game. A keyed mix of the value
// and the user id, computed in unsigned 32-bit arithmetic so both sides agree bit for bit.
inline constexpr int32_t checkKey(int32_t value, int32_t userId, uint32_t a = BUBBLE_CHECK_KEY_A,
                                  uint32_t b = BUBBLE_CHECK_KEY_B) {
    uint32_t h = a ^ static_cast<uint32_t>(userId);
    uint32_t k = static_cast<uint32_t>(value) * b;
    k = (k << 15) | (k >> 17);
    h ^= k * a;
    h = ((h << 13) | (h >> 19)) * 5u + b;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return static_cast<int32_t>(h);
}

}  // namespace proto
