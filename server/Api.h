#pragma once
// The game's endpoints, apart from HTTP: a request (endpoint name and body, or query values) in, a
// reply out. Every body is validated before the store is asked anything; a request that is not
// well formed gets 400, a well-formed one that the rules refuse gets 200 with "statusCode" 0.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "GameStore.h"

namespace server {

struct ApiReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class Api {
public:
    using Clock = std::function<int64_t()>;
    explicit Api(GameStore& store, Clock clock = nowMs) : store_(store), clock_(std::move(clock)) {}

    // POST endpoints under the base path.
    ApiReply post(std::string_view endpoint, const std::string& body);
    // GET "logInfo" with its query values.
    ApiReply logInfo(const std::multimap<std::string, std::string>& query);

    static constexpr size_t kMaxBody = 4096;

private:
    GameStore& store_;
    Clock clock_;
};

// The nickname rule: 1 to 10 letters, digits or '_'.
bool isValidName(std::string_view name);

}  // namespace server
