/*
 * Parses reply bodies and hands out typed values only after checking them. A JSON body goes
 * through parseObject first, which answers any failure with an empty object; the members the
 * readers require are then missing, so they return nullopt or false without a separate error path.
 * Server time stands apart: its body is a bare number and goes straight to parseServerTime.
 */
#include "profile/ServerReplies.h"

#include <charconv>
#include <memory>

#include <json/reader.h>

#include "protocol/Protocol.h"

namespace server_replies {
namespace {

constexpr int kMaxRankRows = 500;
constexpr int kMaxGiftProps = 64;
constexpr int kMaxGiftNum = 1000000;

// The object test comes first because jsoncpp does not allow a string or number to be indexed by
// name. A missing member reads as null and fails isInt.
bool isIntMember(const Json::Value& v, const char* name) { return v.isObject() && v[name].isInt(); }

}  // namespace

Json::Value parseObject(const std::string& body) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    // Text after the closing brace fails the whole parse instead of being ignored.
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject())
            return Json::Value(Json::objectValue);
    } catch (const std::exception&) {  // jsoncpp reports its depth limit by throwing
        return Json::Value(Json::objectValue);
    }
    return root;
}

int statusCode(const Json::Value& reply) {
    return isIntMember(reply, proto::m::kStatusCode) ? reply[proto::m::kStatusCode].asInt() : 0;
}

std::optional<Login> readLogin(const Json::Value& reply) {
    if (statusCode(reply) != proto::kStatusOk) return std::nullopt;
    const Json::Value& user = reply[proto::m::kUser];
    if (!isIntMember(user, proto::m::kUserId) || user[proto::m::kUserId].asInt() <= 0) return std::nullopt;
    Login login;
    login.userId = user[proto::m::kUserId].asInt();
    const Json::Value& name = user[proto::m::kUserName];
    // Only the id is required; a missing name does not fail the login.
    login.userName = name.isString() ? name.asString() : "userName_err";
    return login;
}

bool isGoodRankReply(const Json::Value& reply) {
    if (statusCode(reply) != proto::kStatusOk || !isIntMember(reply, proto::m::kMyNum)) return false;
    const Json::Value& names = reply[proto::m::kUserName];
    const Json::Value& scores = reply[proto::m::kScores];
    const Json::Value& heads = reply[proto::m::kHeadId];
    if (!names.isArray() || !scores.isArray() || !heads.isArray()) return false;
    const Json::ArrayIndex n = names.size();
    // Equal lengths let one index serve all three lists in the loop below. Three empty lists pass.
    if (n > kMaxRankRows || scores.size() != n || heads.size() != n) return false;
    for (Json::ArrayIndex i = 0; i < n; ++i)
        if (!names[i].isString() || !scores[i].isInt() || !heads[i].isInt()) return false;
    return true;
}

std::optional<int64_t> parseServerTime(const std::string& body) {
    std::string_view text(body);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // A single leading minus is allowed; "-" alone, a plus sign or a space gives nullopt.
    std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t ms = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // The characters are already checked, so this catches numbers too large for int64_t.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return ms;
}

std::optional<Config> readConfig(const Json::Value& reply) {
    if (statusCode(reply) != proto::kStatusOk) return std::nullopt;
    const Json::Value& config = reply[proto::m::kConfig];
    if (!isIntMember(config, proto::m::kState) || !config[proto::m::kGift].isString()) return std::nullopt;
    const std::string gift = config[proto::m::kGift].asString();
    int id = 0;
    auto [end, ec] = std::from_chars(gift.data(), gift.data() + gift.size(), id);
    // The whole text must be a number from 1 to 4: "3" passes, while "3a", "" and "5" do not.
    if (ec != std::errc() || end != gift.data() + gift.size() || id < 1 || id > 4) return std::nullopt;
    return Config{id, config[proto::m::kState].asInt()};
}

bool isGoodGiftReply(const Json::Value& reply) {
    if (statusCode(reply) != proto::kStatusOk) return false;
    const Json::Value& props = reply[proto::m::kProps];
    if (!props.isArray() || props.size() > kMaxGiftProps) return false;
    // One bad entry turns down the whole reply, so no gift is taken in part; an empty list passes.
    for (const Json::Value& p : props) {
        if (!isIntMember(p, proto::m::kPropId) || !isIntMember(p, proto::m::kNum)) return false;
        const int num = p[proto::m::kNum].asInt();
        if (num <= 0 || num > kMaxGiftNum) return false;
    }
    return true;
}

}  // namespace server_replies
