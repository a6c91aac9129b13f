/*
 * Answers the game's static Java calls inside the process. callStatic() picks by class and method
 * name, replies to queries at once, and sends the results of shares and charges through later(),
 * so they reach MyTool in a later frame. A purchase takes two calls in order: onChargeRequest
 * stores the order id, then sendSMS charges that order. The device id, the answered orders and the
 * analytics are files under the writable path and so outlast the process.
 */
#include "JavaStandIn.h"

#include <SDL.h>
#include <json/json.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "profile/MyTool.h"

namespace {

// Adds no separator, so the writable path has to end in one.
std::string dataFile(const char* name) { return eng::FileUtils::getInstance()->getWritablePath() + name; }

// Kinds other than these three become JSON null, which keeps an argument's place in the array.
Json::Value toJson(const eng::JavaValue& v) {
    switch (v.kind) {
        case eng::JavaValue::Kind::Int: return v.i;
        case eng::JavaValue::Kind::Double: return v.d;
        case eng::JavaValue::Kind::String: return v.s;
        default: return Json::Value();
    }
}

}  // namespace

JavaStandIn::JavaStandIn(std::string purchases) : purchases_(std::move(purchases)) {}

// Scheduled answers capture this, so they must be dropped before the object goes.
JavaStandIn::~JavaStandIn() { eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool JavaStandIn::callStatic(const std::string& cls, const std::string& method, const std::string&,
                             const std::vector<eng::JavaValue>& args, eng::JavaValue* result) {
    // A missing argument reads as "" or 0 instead of running past the end of the list.
    auto text = [&](std::size_t i) { return i < args.size() ? args[i].s : std::string(); };
    auto number = [&](std::size_t i) { return i < args.size() ? args[i].i : 0; };
    eng::JavaValue out;
    if (cls == MyTool::kToolsClass) {
        if (method == "getIdentifier") out = eng::JavaValue::ofString(deviceId());
        else if (method == "checkOrder") out = eng::JavaValue::ofInt(orderState(text(0)));
        else if (method == "SendImgToWX") {
            eng::logWarn("share (target %d): %s", number(1), text(0).c_str());
            later([] { MyTool::shareFinished(1); });
        } else if (method == "onChargeRequest" || method == "onChargeSuccess" || method == "onPurchase" || method == "onUse" ||
                   method == "onMissionEvent") {
            // charge() gets only a product index, so the order id has to be remembered here.
            if (method == "onChargeRequest") orderInFlight_ = text(0);
            writeAnalytics(method, args);
        } else {
            // False means that this side does not know the call; *result is then left untouched.
            return false;
        }
    } else if (cls == MyTool::kActivityClass) {
        if (method == "sendSMS") charge(number(0));
        else if (method == "bubbleStop") leave();
        else if (method == "myMoreGame") eng::logWarn("more games: nothing to show on the desktop");
        else return false;
    } else {
        return false;
    }
    if (result) *result = out;
    return true;
}

std::string JavaStandIn::deviceId() {
    const std::string path = dataFile("device-id");
    std::string id;
    // The first word of the file is the id. With no file or an empty one, a new id is made and
    // stored; if storing fails, it serves this call only.
    if (std::ifstream in(path); in >> id && !id.empty()) return id;
    std::random_device rd;
    std::ostringstream hex;
    for (int i = 0; i < 4; ++i) hex << std::hex << rd();
    id = "desktop-" + hex.str();
    std::ofstream(path) << id << '\n';
    return id;
}

void JavaStandIn::writeAnalytics(const std::string& event, const std::vector<eng::JavaValue>& args) {
    Json::Value line;
    line["time"] = static_cast<Json::Int64>(eng::Clock::get().now());
    line["event"] = event;
    line["args"] = Json::arrayValue;
    for (const auto& a : args) line["args"].append(toJson(a));
    Json::StreamWriterBuilder compact;
    // Without indentation a record stays on one line, as the JSON lines format needs.
    compact["indentation"] = "";
    std::ofstream(dataFile("analytics.jsonl"), std::ios::app) << Json::writeString(compact, line) << '\n';
}

int JavaStandIn::purchaseAnswer(int index) {
    if (purchases_ == "approve") return 1;
    if (purchases_ == "decline") return 0;
    if (purchases_ == "cancel") return 2;
    const MyTool::Product p = MyTool::product(index);
    const int chosen = eng::askMessageBox(eng::format("购买 %s，%d 元？", p.code.c_str(), p.price), "支付", {"支付", "拒绝", "取消"});
    if (chosen < 0) {
        eng::logWarn("purchase: no dialog to ask in; declined (--purchases approve answers yes)");
        return 0;
    }
    // Button positions become answer codes: 0 (pay) gives 1, 1 (refuse) gives 0, 2 (cancel) gives
    // 2.
    return chosen == 0 ? 1 : chosen == 1 ? 0 : 2;
}

void JavaStandIn::charge(int index) {
    const std::string order = orderInFlight_;
    const int answer = purchaseAnswer(index);
    // The question is settled before the delay starts. While the answer is pending, orderInFlight_
    // stays set and orderState() reports 2.
    later([this, order, answer] {
        // The order is on disk and the in-flight id cleared before buyFinish() runs, so a query or
        // a new purchase made from there finds settled state. A cancel is stored as 0, like a
        // decline.
        recordOrder(order, answer == 1 ? 1 : 0);
        if (answer == 1) MyTool::getNameAndIndex("desktop", "desktop-" + order);
        orderInFlight_.clear();
        MyTool::buyFinish(order, answer);
    });
}

// The charges this side has answered, one "order state" line each, so a restart can ask.
int JavaStandIn::orderState(const std::string& orderId) {
    std::ifstream in(dataFile("orders"));
    std::string line;
    int state = orderId == orderInFlight_ ? 2 : 0;  // never charged here: not paid
    while (std::getline(in, line)) {
        const std::size_t space = line.rfind(' ');
        // The split is at the last space, so an id may contain spaces: "a b 1" is order "a b" in
        // state 1. Reading goes on to the end, so the latest line for an order wins.
        if (space != std::string::npos && line.compare(0, space, orderId) == 0) state = std::atoi(line.c_str() + space + 1);
    }
    return state;
}

void JavaStandIn::recordOrder(const std::string& orderId, int state) {
    std::ofstream(dataFile("orders"), std::ios::app) << orderId << ' ' << state << '\n';
}

// In game time, so headless runs answer after the same number of frames.
void JavaStandIn::later(std::function<void()> answer) {
    // The counter gives each answer its own key ("answer 1", "answer 2"), so several can be
    // pending at once.
    eng::Director::getInstance()->getScheduler()->scheduleOnce(
        this, eng::format("answer %d", ++answersGiven_), [answer = std::move(answer)](float) { answer(); }, kAnswerDelay);
}

void JavaStandIn::leave() {
    // Leaves on the first button alone; cancelling, or a dialog that could not be shown, keeps the
    // game running.
    if (eng::askMessageBox("确定要退出游戏吗？", "退出", {"退出", "取消"}) != 0) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void installJavaStandIn(const std::string& purchases) { eng::JavaBridge::install(std::make_shared<JavaStandIn>(purchases)); }
