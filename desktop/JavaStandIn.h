#pragma once
// The native desktop host's stand-in for the app's Java side, behaving as the desktop Java activity
// does: a stable device id in the data directory, analytics as JSON lines there, purchases answered
// after a delay (approved, declined, cancelled, or asked in a dialog), sharing logged and answered,
// and a question before leaving.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

class JavaStandIn : public eng::JavaBridge {
public:
    // purchases: "approve", "decline", "cancel" or "ask".
    explicit JavaStandIn(std::string purchases);
    ~JavaStandIn() override;

    bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                    const std::vector<eng::JavaValue>& args, eng::JavaValue* result) override;

    // Seconds of game time between a request and its answer.
    static constexpr float kAnswerDelay = 1.0f;

private:
    std::string deviceId();
    void writeAnalytics(const std::string& event, const std::vector<eng::JavaValue>& args);
    void charge(int index);
    // 1 approve, 0 decline, 2 cancel.
    int purchaseAnswer(int index);
    int orderState(const std::string& orderId);
    void recordOrder(const std::string& orderId, int state);
    void later(std::function<void()> answer);
    void leave();

    std::string purchases_;
    std::string orderInFlight_;  // as reported by the charge request that comes before the charge
    int answersGiven_ = 0;
};

// Installs the stand-in as the game's Java side.
void installJavaStandIn(const std::string& purchases);
