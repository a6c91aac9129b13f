/*
 * Answers HTTP transfers from prepared replies, without a network. A reply set for the transfer's
 * tag goes before the script callback, and a built-in failure covers the rest; the result reaches
 * its callback at once or is held until released.
 */
#include "engine/services/HttpTransport.h"

namespace eng {

namespace {

HttpResult toResult(uint64_t id, const MockHttpTransport::Reply& reply) {
    HttpResult r;
    r.id = id;
    r.transportOk = reply.transportOk;
    // Without a transport there is no response: a reply with code 404 and transportOk false
    // arrives as code 0 with an empty body.
    r.responseCode = reply.transportOk ? reply.code : 0;
    r.error = reply.error;
    if (reply.transportOk) r.body.assign(reply.body.begin(), reply.body.end());
    return r;
}

}  // namespace

void MockHttpTransport::replyToTag(const std::string& tag, Reply reply) {
    for (auto& [t, r] : byTag_)
        if (t == tag) {
            r = std::move(reply);
            return;
        }
    byTag_.emplace_back(tag, std::move(reply));
}

void MockHttpTransport::start(HttpTransfer transfer, Done done) {
    Reply reply = Reply::failure("no scripted reply (mock transport)");
    bool scripted = false;
    for (auto& [tag, r] : byTag_)
        if (tag == transfer.tag) {
            reply = r;
            scripted = true;
            break;
        }
    if (!scripted && script_) reply = script_(transfer);
    HttpResult result = toResult(transfer.id, reply);
    // Recorded before the callback runs, so a countSent made from it includes this transfer.
    sent_.push_back(std::move(transfer));
    if (hold_) held_.emplace_back(std::move(result), std::move(done));
    else done(std::move(result));
}

std::size_t MockHttpTransport::releaseHeld() {
    // Taken out first because a callback may start another transfer; if that is held too, it waits
    // in held_ for the next release.
    auto held = std::move(held_);
    held_.clear();
    for (auto& [result, done] : held) done(std::move(result));
    return held.size();
}

std::size_t MockHttpTransport::countSent(const std::string& tag) const {
    std::size_t n = 0;
    for (auto& t : sent_) n += t.tag == tag;
    return n;
}

MockHttpTransport::~MockHttpTransport() {
    for (auto& [result, done] : held_) {
        HttpResult cancelled;
        cancelled.id = result.id;
        cancelled.error = "cancelled";
        done(std::move(cancelled));
    }
}

}  // namespace eng
