/*
 * Runs HTTP transfers on one worker thread that drives a libcurl multi handle. start() queues a
 * Job under mutex_ and wakes the worker; run() sets up an easy handle for it, lets libcurl move
 * the bytes through onData(), and hands the outcome to the Done callback on the worker thread.
 * Only incoming_ and stopping_ are shared between threads and need the mutex. The destructor sets
 * stopping_, wakes the worker and joins it, and the worker reports unfinished jobs as cancelled
 * before it ends.
 */
#include "engine/services/CurlHttpTransport.h"

#include <curl/curl.h>

#include <cstdio>
#include <set>
#include <string>

namespace eng {

// One transfer from start() to finish(), which deletes it. It lives on the heap because libcurl
// keeps raw pointers to it, to its error buffer and to its request body, so its address must not
// change.
struct CurlHttpTransport::Job {
    HttpTransfer transfer;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t CurlHttpTransport::onData(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * count;
    // The limit is 16 << 20 = 16777216 bytes: a body of exactly that size passes, one byte more
    // fails. tooLarge lets finish() name the real cause instead of libcurl's write error.
    if (job->body.size() + bytes > kMaxReplyBytes) {
        job->tooLarge = true;
        return 0;  // aborts the transfer
    }
    job->body.insert(job->body.end(), data, data + bytes);
    return bytes;
}

CurlHttpTransport::CurlHttpTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must come before the thread starts, because run() reads multi_ at once.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

CurlHttpTransport::~CurlHttpTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Ends a poll that could otherwise wait up to a second. The multi handle may be freed only
    // after the join, since the worker uses it until then.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpTransport::start(HttpTransfer transfer, Done done) {
    Job* job = new Job;
    job->transfer = std::move(transfer);
    job->done = std::move(done);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(job);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpTransport::run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    // Touched by the worker alone, so it needs no lock.
    std::set<Job*> active;

    // Ends a job in every case, including one that never got an easy handle. The status is read
    // before the handle is cleaned up, and the callback is moved out so that the job is gone
    // before it runs, with mutex_ not held.
    auto finish = [&](Job* job, CURLcode code) {
        HttpResult r;
        r.id = job->transfer.id;
        if (job->easy) curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &r.responseCode);
        r.transportOk = code == CURLE_OK;
        if (!r.transportOk) {
            if (job->tooLarge)
                r.error = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
            else
                r.error = job->error[0] ? job->error : curl_easy_strerror(code);
        } else {
            r.body = std::move(job->body);
        }
        if (job->easy) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
        }
        curl_slist_free_all(job->headers);
        active.erase(job);
        Done done = std::move(job->done);
        delete job;
        done(std::move(r));
    };

    auto begin = [&](Job* job) {
        const HttpTransfer& t = job->transfer;
        job->easy = curl_easy_init();
        if (!job->easy) return finish(job, CURLE_OUT_OF_MEMORY);
        CURL* e = job->easy;
        // Lets run() find the job again from the easy handle in a completion message.
        curl_easy_setopt(e, CURLOPT_PRIVATE, job);
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for time-outs, which does not suit a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeoutMs);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, job);
        if (t.method == HttpMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The explicit size allows zero bytes in the body. libcurl does not copy POSTFIELDS,
            // so the job's transfer must keep the string until the end.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            // Without this, bodies over 1 KiB wait for a "100 Continue" most servers never send.
            job->headers = curl_slist_append(nullptr, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->headers);
        }
        active.insert(job);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) finish(job, CURLE_FAILED_INIT);
    };

    for (;;) {
        std::deque<Job*> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Swapping keeps the lock short: start() is not held up while handles are set up.
            fresh.swap(incoming_);
        }
        for (Job* job : fresh) begin(job);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &job);
            // The result is passed by value because m is no longer valid once finish() removes the
            // handle.
            if (job) finish(job, m->data.result);
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Shutting down: whatever is still on its way is reported as failed, never dropped silently.
    std::deque<Job*> leftover;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        leftover.swap(incoming_);
    }
    // Iterates over a copy, since finish() erases each job from active.
    for (Job* job : std::set<Job*>(active)) {
        std::snprintf(job->error, sizeof job->error, "cancelled");
        finish(job, CURLE_ABORTED_BY_CALLBACK);
    }
    // These jobs were never begun, so they have no easy handle and report response code 0.
    for (Job* job : leftover) {
        std::snprintf(job->error, sizeof job->error, "cancelled");
        finish(job, CURLE_ABORTED_BY_CALLBACK);
    }
}

}  // namespace eng
