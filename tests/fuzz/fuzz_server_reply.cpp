// Server replies are outside input: whatever body comes back, the client's readers must neither crash
// nor hang, and what they accept must be what the game can use safely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuiet.h"
#include "profile/ServerReplies.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogsOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace r = server_replies;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const Json::Value reply = r::parseObject(body);
    check(reply.isObject());

    if (auto login = r::readLogin(reply)) check(login->userId > 0);
    if (r::isGoodRankReply(reply)) {
        const Json::ArrayIndex n = reply["userName"].size();
        check(reply["scores"].size() == n && reply["headId"].size() == n && reply["myNum"].isInt());
        for (Json::ArrayIndex i = 0; i < n; ++i) check(reply["scores"][i].isInt() && reply["userName"][i].isString());
    }
    if (auto config = r::readConfig(reply)) check(config->gift >= 1 && config->gift <= 4);
    if (r::isGoodGiftReply(reply))
        for (const Json::Value& p : reply["props"]) check(p["num"].asInt() >= 1 && p["num"].asInt() <= 1000000);
    if (auto ms = r::parseServerTime(body)) {
        // Only a plain decimal number is taken, and it reads back as itself.
        std::string text = body;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        check(std::strtoll(text.c_str(), nullptr, 10) == *ms);
        check(text.find_first_not_of("-0123456789") == std::string::npos);
    }
    return 0;
}
