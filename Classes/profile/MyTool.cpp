/*
 * Turns game calls into static Java calls, each named by class, method and JNI signature, and
 * hands the answers from Java to the shared UserInfo. A purchase crosses this code several times:
 * sendSMS gives it to the profile, requestCharge reports it and passes it to Java, and buyFinish
 * brings the result back to the profile. A call that cannot be made is logged, and the queries
 * then answer with an empty string or -1.
 */
#include "profile/MyTool.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"

#include "engine/platform/JavaBridge.h"
#include "profile/UserInfo.h"

namespace {

using eng::JavaValue;

// JNI signature of a method that takes nothing and returns a String. JNI finds a method by name
// and signature together, so a change on the Java side must be repeated in these strings.
constexpr const char* kVoidString = "()Ljava/lang/String;";

// Calls a static Java method; a missing one is logged and skipped.
bool callJava(const char* cls, const char* method, const char* signature, const std::vector<JavaValue>& args = {},
              JavaValue* result = nullptr) {
    eng::JavaBridge* bridge = eng::JavaBridge::get();
    if (bridge && bridge->callStatic(cls, method, signature, args, result)) return true;
    eng::log("java: %s.%s%s is missing; call skipped", cls, method, signature);
    return false;
}

JavaValue str(const std::string& s) { return JavaValue::ofString(s); }

}  // namespace

MyTool::Product MyTool::product(int index) {
    // Indices 14 and 15 have no entry and, like any unlisted index, give an empty code with price
    // and amount 0. Index 3, for example, costs 10 CNY and reports an amount of 12000.
    switch (index) {
        case 1: return {"coin1", 2, 2000};
        case 2: return {"coin2", 6, 6600};
        case 3: return {"coin3", 10, 12000};
        case 4: return {"coin4", 20, 27000};
        case 5: return {"coin5", 30, 45000};
        case 6: return {"zuan1", 4, 40};
        case 7: return {"zuan2", 6, 66};
        case 8: return {"zuan3", 10, 120};
        case 9: return {"zuan4", 20, 270};
        case 10: return {"zuan5", 30, 450};
        case 11: return {"libao1", 1, 1};
        case 12: return {"libao20", 20, 1};
        case 13: return {"libao30", 30, 1};
        case 16: return {"libao15", 15, 1};
        case 17: return {"fuhuo", 2, 1};
        default: return {};
    }
}

std::string MyTool::getIdentifier() {
    JavaValue id = str("");
    // The kind is checked before the text is read, so an answer that is not a string also counts
    // as no identifier.
    if (!callJava(kToolsClass, "getIdentifier", kVoidString, {}, &id) || id.kind != JavaValue::Kind::String) return "";
    return id.s;
}

std::string MyTool::getIMEI() { return getIdentifier(); }

void MyTool::moreGame() { callJava(kActivityClass, "myMoreGame", "()V"); }

void MyTool::backGame() { callJava(kActivityClass, "bubbleStop", "()V"); }

void MyTool::onChargeRequestTD(const std::string& orderId, const std::string& productCode, double price,
                               const std::string& currency, double amount, const std::string& payType) {
    // The signature reads String, String, double, String, double, String; the values below must
    // match it one for one.
    callJava(kToolsClass, "onChargeRequest", "(Ljava/lang/String;Ljava/lang/String;DLjava/lang/String;DLjava/lang/String;)V",
             {str(orderId), str(productCode), JavaValue::ofDouble(price), str(currency), JavaValue::ofDouble(amount), str(payType)});
}

void MyTool::onChargeSuccessTD(const std::string& orderId) {
    callJava(kToolsClass, "onChargeSuccess", "(Ljava/lang/String;)V", {str(orderId)});
}

void MyTool::onPurchaseTD(const std::string& item, int count, double price) {
    callJava(kToolsClass, "onPurchase", "(Ljava/lang/String;ID)V", {str(item), JavaValue::ofInt(count), JavaValue::ofDouble(price)});
}

void MyTool::onUseTD(const std::string& item, int count) {
    callJava(kToolsClass, "onUse", "(Ljava/lang/String;I)V", {str(item), JavaValue::ofInt(count)});
}

void MyTool::onMissionEventTD(const std::string& mission, int state) {
    callJava(kToolsClass, "onMissionEvent", "(Ljava/lang/String;I)V", {str(mission), JavaValue::ofInt(state)});
}

void MyTool::shareToWX(const std::string& text, int target) {
    callJava(kToolsClass, "SendImgToWX", "(Ljava/lang/String;I)V", {str(text), JavaValue::ofInt(target)});
}

bool MyTool::sendSMS(int index, const void* listener) { return UserInfo::shardUserInfo()->startPurchase(index, listener); }

bool MyTool::requestCharge(const std::string& orderId, int index) {
    const Product p = product(index);
    // Reported before Java is asked, so analytics has the request even when the charge call then
    // fails.
    onChargeRequestTD(orderId, p.code, p.price, "CNY", p.amount, "Test");
    return callJava(kActivityClass, "sendSMS", "(I)V", {JavaValue::ofInt(index)});
}

int MyTool::checkOrder(const std::string& orderId) {
    // Starts at -1, and an answer that is not an int gives -1 too, so a failed query is not
    // mistaken for 0, an unpaid order.
    JavaValue state = JavaValue::ofInt(-1);
    if (!callJava(kToolsClass, "checkOrder", "(Ljava/lang/String;)I", {str(orderId)}, &state)) return -1;
    return state.kind == JavaValue::Kind::Int ? state.i : -1;
}

void MyTool::sendDataToBI(int kind, const std::string& name, const std::string& deviceId, const std::string& a,
                          const std::string& b, const std::string& c) {
    // What a and b hold depends on the kind. For 6 and 7, a is the price as text and b the item: a
    // "20" with b "libao20" reports one libao20 at 20, and text that is no number counts as 0. For
    // 5, b "NO" sends state 2 and any other text state 1. For 11 to 13 the mission is name and the
    // kind itself is the state.
    switch (kind) {
        case 4: onMissionEventTD(a, 0); break;
        case 5: onMissionEventTD(a, b == "NO" ? 2 : 1); break;
        case 6:
        case 7: onPurchaseTD(b, 1, std::atoi(a.c_str())); break;
        case 8: onUseTD(a, 1); break;
        case 11:
        case 12:
        case 13: onMissionEventTD(name, kind); break;
        default: break;  // the other kinds are not reported
    }
}

// This answer names no order, so the profile has to match it to whatever purchase is pending.
void MyTool::buyFinish(int result) {
    eng::log("java: buyFinish(%d)", result);
    UserInfo::shardUserInfo()->finishPendingPurchase(result);
}

void MyTool::buyFinish(const std::string& orderId, int result) {
    eng::log("java: buyFinish(%s, %d)", orderId.c_str(), result);
    UserInfo::shardUserInfo()->finishPurchase(orderId, result);
}

void MyTool::isMusicPlay(int on) {
    eng::log("java: isMusicPlay(%d)", on);
    UserInfo* profile = UserInfo::shardUserInfo();
    profile->setMusicOn(on == 1);
    profile->setSoundOn(on == 1);
}

void MyTool::needWhichSDK(int sdk) {
    eng::log("用的sdk哪个------%d", sdk);
    UserInfo::shardUserInfo()->m_sdkType = sdk;
}

// Both values are only stored in profile fields; nothing here asks the profile to save them.
void MyTool::getNameAndIndex(const std::string& name, const std::string& index) {
    eng::log("java: chongzhiPhoto(%s, %s)", name.c_str(), index.c_str());
    UserInfo* profile = UserInfo::shardUserInfo();
    profile->m_channel = name;
    profile->m_payOrderNo = index;
}

// The result is only logged; the profile is not told.
void MyTool::shareFinished(int result) { eng::log("java: shareOver(%d)", result); }
