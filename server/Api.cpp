/*
 * Answers the game's requests: an endpoint name and a body go in, a status and a body come out.
 * Api::post parses the text, wraps it in a Body and passes it to the endpoint's handler, which
 * reads its members, checks Body::error, applies the rules and only then asks the GameStore.
 * Purchase logs go from query values straight to the store. Exceptions from the store are not
 * caught here and reach the caller.
 */
#include "Api.h"

#include <json/json.h>

#include <cctype>
#include <climits>

#include <memory>
#include <optional>

#include "protocol/Protocol.h"

namespace server {
namespace {

namespace m = proto::m;

constexpr size_t kMaxCode = 64;
constexpr size_t kMaxChannel = 64;
constexpr size_t kMaxLogValue = 256;

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, v);
}

ApiReply ok(Json::Value body = Json::Value(Json::objectValue)) {
    body[m::kStatusCode] = proto::kStatusOk;
    return {200, compact(body)};
}

ApiReply refused(const std::string& why) {
    Json::Value body(Json::objectValue);
    body[m::kStatusCode] = proto::kStatusFailed;
    body[m::kErrMsg] = why;
    return {200, compact(body)};
}

// Keeps the body of refused, so both kinds of failure carry statusCode and errMsg.
ApiReply badRequest(const std::string& why) {
    ApiReply r = refused(why);
    r.status = 400;
    return r;
}

std::optional<Json::Value> parseStrict(const std::string& text) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Set after strictMode, which puts in a limit of its own. Nesting deeper than 16 makes the
    // reader throw, hence the catch.
    builder["stackLimit"] = 16;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        // Only an object will do: looking up a member by name in an array would make jsoncpp
        // throw.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return root;
}

// Members of one request, read with their types checked; the first problem is kept.
class Body {
public:
    // Keeps a reference, so the parsed value must outlive the Body.
    explicit Body(const Json::Value& v) : v_(v) {}
    // Returns lo after a failure, so a handler can read several members in a row and check error()
    // once before using them. A missing member reads as null and fails; 5.0 passes, since jsoncpp
    // takes a real without a fraction as an integer.
    int64_t integer(const char* name, int64_t lo, int64_t hi) {
        const Json::Value& x = v_[name];
        if (!x.isInt64() || x.asInt64() < lo || x.asInt64() > hi) {
            fail(std::string(name) + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
            return lo;
        }
        return x.asInt64();
    }
    std::string text(const char* name, size_t maxLength) {
        const Json::Value& x = v_[name];
        if (!x.isString() || x.asString().size() > maxLength) {
            fail(std::string(name) + " must be a string of at most " + std::to_string(maxLength) + " bytes");
            return {};
        }
        return x.asString();
    }
    bool has(const char* name) const { return v_.isMember(name); }
    const std::string& error() const { return error_; }

private:
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }
    const Json::Value& v_;
    std::string error_;
};

constexpr int64_t kMaxUserId = INT32_MAX;  // the game keeps ids in an int

// The id sent is only checked; each well-formed login creates a new user, whatever the id.
ApiReply login(GameStore& store, Body& b, int64_t now) {
    b.integer(m::kUserId, 0, kMaxUserId);
    if (!b.error().empty()) return badRequest(b.error());
    const User user = store.createUser(now);
    Json::Value reply(Json::objectValue);
    reply[m::kUser][m::kUserId] = Json::Int64(user.id);
    reply[m::kUser][m::kUserName] = user.name;
    return ok(reply);
}

// Two limits apply: a name of 65 bytes gets 400 from text, while one of 11 letters gets past it
// and is refused by isValidName with 200.
ApiReply rename(GameStore& store, Body& b) {
    const int64_t id = b.integer(m::kUserId, 1, kMaxUserId);
    const std::string name = b.text(m::kUserName, 64);
    if (!b.error().empty()) return badRequest(b.error());
    if (!isValidName(name)) return refused("names are 1 to 10 letters, digits or _");
    switch (store.renameUser(id, name)) {
        case Change::Ok: return ok();
        case Change::NameTaken: return refused("name taken");
        default: return refused("unknown user");
    }
}

ApiReply head(GameStore& store, Body& b) {
    const int64_t id = b.integer(m::kUserId, 1, kMaxUserId);
    const int64_t headId = b.integer(m::kHeadId, 1, 10);
    if (!b.error().empty()) return badRequest(b.error());
    return store.setHead(id, headId) == Change::Ok ? ok() : refused("unknown user");
}

// Both bounds are 5, so another gameId records an error in b; the callers act on that error, not
// on the result.
bool isGame(Body& b) { return b.integer(m::kGameId, proto::kGameId, proto::kGameId) == proto::kGameId; }

ApiReply upload(GameStore& store, Body& b, int64_t now) {
    isGame(b);
    const int64_t id = b.integer(m::kUserId, 1, kMaxUserId);
    // Read over the full int range, so an unknown number such as 503 is refused by the rules below
    // with 200, while a board sent as a string gets 400.
    const int64_t board = b.integer(m::kTypeId, INT32_MIN, INT32_MAX);
    const int64_t key = b.integer(m::kKey, INT32_MIN, INT32_MAX);
    const int64_t value = b.integer(m::kAchievement, INT32_MIN, INT32_MAX);
    if (!b.error().empty()) return badRequest(b.error());
    if (!proto::isBoard(board)) return refused("unknown board");
    if (value < 0) return refused("negative achievement");
    // The casts lose nothing, as id and value were limited to the int range above. checkKey can
    // return a negative number, so key needs INT32_MIN as its lower bound.
    if (key != proto::checkKey(static_cast<int32_t>(value), static_cast<int32_t>(id))) return refused("bad key");
    return store.submitScore(id, static_cast<int>(board), value, now) == Change::Ok ? ok() : refused("unknown user");
}

ApiReply rankList(GameStore& store, Body& b) {
    isGame(b);
    const int64_t id = b.integer(m::kUserId, 0, kMaxUserId);
    if (!b.error().empty()) return badRequest(b.error());
    // Checked apart from integer, which would turn a missing typeId into a 400; here it is refused
    // with 200.
    if (!b.has(m::kTypeId)) return refused("no board");
    const int64_t board = b.integer(m::kTypeId, INT32_MIN, INT32_MAX);
    if (!b.error().empty()) return badRequest(b.error());
    if (!proto::isBoard(board)) return refused("unknown board");
    const RankList list = store.rank(static_cast<int>(board), id, proto::kRankListSize);
    Json::Value reply(Json::objectValue);
    // Parallel arrays: index i is the same player in all three. An empty board gives [] and not
    // null.
    Json::Value names(Json::arrayValue), scores(Json::arrayValue), heads(Json::arrayValue);
    for (size_t i = 0; i < list.names.size(); ++i) {
        names.append(list.names[i]);
        scores.append(Json::Int64(list.scores[i]));
        heads.append(Json::Int64(list.heads[i]));
    }
    reply[m::kUserName] = names;
    reply[m::kScores] = scores;
    reply[m::kHeadId] = heads;
    reply[m::kMyNum] = Json::Int64(list.myRank);
    return ok(reply);
}

ApiReply config(GameStore& store, Body& b) {
    isGame(b);
    b.integer(m::kTypeId, proto::kConfigTypeId, proto::kConfigTypeId);
    const std::string channel = b.text(m::kParameter, kMaxChannel);
    if (!b.error().empty()) return badRequest(b.error());
    const GiftConfig c = store.config(channel);
    Json::Value reply(Json::objectValue);
    reply[m::kConfig][m::kGift] = c.gift;
    reply[m::kConfig][m::kState] = Json::Int64(c.state);
    return ok(reply);
}

ApiReply redeem(GameStore& store, Body& b, int64_t now) {
    isGame(b);
    const int64_t id = b.integer(m::kUserId, 1, kMaxUserId);
    const std::string code = b.text(m::kCode, kMaxCode);
    if (!b.error().empty()) return badRequest(b.error());
    if (code.empty()) return refused("no code");
    const Redemption r = store.redeem(code, id, now);
    switch (r.status) {
        case Redeem::Ok: {
            Json::Value reply(Json::objectValue);
            // props holds a JSON array as text, and parseStrict takes only objects, so the array
            // is wrapped as {"p":[...]} and p is taken out again. The reply then carries a real
            // array, not a quoted string. Text that does not parse gives null.
            reply[m::kProps] = parseStrict("{\"p\":" + r.props + "}").value_or(Json::Value())["p"];
            return ok(reply);
        }
        case Redeem::UnknownCode: return refused("unknown code");
        case Redeem::Expired: return refused("code expired");
        case Redeem::UsedUp: return refused("code used up");
        case Redeem::AlreadyRedeemed: return refused("already redeemed");
        case Redeem::UnknownUser: return refused("unknown user");
    }
    return refused("unknown code");
}

}  // namespace

bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > 10) return false;
    // unsigned char matters: isalnum is undefined for other negative values than EOF. In the C
    // locale bytes above 127 are not letters, so accented letters are refused.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

ApiReply Api::post(std::string_view endpoint, const std::string& body) {
    if (body.size() > kMaxBody) return badRequest("body too large");
    // Answered before parsing, so the body may be empty or not JSON.
    if (endpoint == proto::kGetCurrentTime) return {200, std::to_string(clock_()), "text/plain"};
    std::optional<Json::Value> json = parseStrict(body);
    if (!json) return badRequest("the body must be a JSON object");
    Body b(*json);
    const int64_t now = clock_();
    if (endpoint == proto::kLogin) return login(store_, b, now);
    if (endpoint == proto::kAlterUserName) return rename(store_, b);
    if (endpoint == proto::kAlterUserHeadId) return head(store_, b);
    if (endpoint == proto::kUploadAchievement) return upload(store_, b, now);
    if (endpoint == proto::kGetGameRank) return rankList(store_, b);
    if (endpoint == proto::kGetConfig) return config(store_, b);
    if (endpoint == proto::kRedeemCode) return redeem(store_, b, now);
    // Reached only with a well-formed body; an unknown endpoint with a broken one gets 400.
    return {404, compact(Json::Value("no such endpoint"))};
}

ApiReply Api::logInfo(const std::multimap<std::string, std::string>& query) {
    std::vector<std::string> values;
    // Missing parameters become empty strings, so values has one entry per name and keeps the
    // order of kLogInfoParams.
    for (const char* name : proto::kLogInfoParams) {
        auto it = query.find(name);
        std::string v = it == query.end() ? "" : it->second;
        if (v.size() > kMaxLogValue) return badRequest(std::string(name) + " too long");
        values.push_back(std::move(v));
    }
    // Index 1 is payno in kLogInfoParams; a change of order there must be made here too.
    if (values[1].empty()) return badRequest("payno missing");
    store_.logPurchase(values, clock_());  // a repeated order number is already logged
    return ok();
}

}  // namespace server
