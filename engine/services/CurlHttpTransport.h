#pragma once
// libcurl transfers on one worker thread (a multi handle), so several run at once without blocking
// the game. The worker never touches engine objects and never logs: it hands plain results back.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/services/HttpTransport.h"

namespace eng {

class CurlHttpTransport : public HttpTransport {
public:
    // Replies larger than this are cut off as failures rather than filling memory.
    static constexpr std::size_t kMaxReplyBytes = 16u << 20;

    CurlHttpTransport();
    ~CurlHttpTransport() override;
    void start(HttpTransfer transfer, Done done) override;

private:
    struct Job;
    void run();
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* job);

    std::mutex mutex_;
    std::deque<Job*> incoming_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*
    std::thread worker_;
};

}  // namespace eng
