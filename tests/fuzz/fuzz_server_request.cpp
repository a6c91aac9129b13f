// Request bodies are outside input: whatever a client sends to any endpoint, the server must answer
// with a well-formed reply and a status it documents, and must never crash.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <json/json.h>

#include "Api.h"
#include "Database.h"
#include "GameStore.h"
#include "FuzzQuiet.h"
#include "protocol/Protocol.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::string_view kEndpoints[] = {proto::kLogin,          proto::kAlterUserName, proto::kAlterUserHeadId,
                                       proto::kUploadAchievement, proto::kGetGameRank, proto::kGetCurrentTime,
                                       proto::kGetConfig,      proto::kRedeemCode};

bool isReplyObject(const std::string& body) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(body.data(), body.data() + body.size(), &v, &errors) && v.isObject() &&
           v["statusCode"].isInt() && (v["statusCode"].asInt() == 0 || v["statusCode"].asInt() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogsOnce();
    return 0;
}

// The first byte picks the endpoint (the last choice is the purchase log's query); the rest is the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A fresh store per input, with one player and one code to act on.
    auto db = server::openSqlite(":memory:");
    server::GameStore store(*db);
    store.createUser(1);
    store.addCode({"C1", R"([{"propId":51,"num":5}])", 2, true, 0});
    server::Api api(store, [] { return int64_t(1'700'000'000'000); });

    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t choice = data[0] % (std::size(kEndpoints) + 1);
    server::ApiReply reply;
    if (choice == std::size(kEndpoints)) {
        std::multimap<std::string, std::string> query;
        size_t at = 0;
        while (at <= body.size()) {
            const size_t end = std::min(body.find('&', at), body.size());
            const std::string pair = body.substr(at, end - at);
            const size_t eq = pair.find('=');
            query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
            at = end + 1;
        }
        reply = api.logInfo(query);
    } else {
        reply = api.post(kEndpoints[choice], body);
    }
    check(reply.status == 200 || reply.status == 400);
    if (kEndpoints[choice % std::size(kEndpoints)] == proto::kGetCurrentTime && choice < std::size(kEndpoints))
        check(reply.body == "1700000000000");
    else
        check(isReplyObject(reply.body));
    return 0;
}
