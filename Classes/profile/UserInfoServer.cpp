// The game server client: builds and sends the requests, checks and applies the replies.
#include <json/writer.h>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "profile/ServerReplies.h"
#include "profile/UserInfo.h"

#include "profile/MyTool.h"
#include "protocol/Protocol.h"

namespace {

float g_connectTimeout = 10.f;
// A server that accepts the connection and then stalls must still end in a reply, so no waiting veil
// stays up for ever.
float g_requestTimeout = 20.f;
constexpr const char* kTitle = "提示";

std::string& serverAddress() {
    static std::string address(proto::kDefaultServerUrl);
    return address;
}

void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
void messageBox(const char* text) { eng::showMessageBox(text, kTitle); }

// An empty indentation puts the whole object on one line, and emitUTF8 keeps Chinese names as they
// are instead of writing escapes.
std::string compact(const Json::Value& body) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, body) + "\n";
}

// The body as logged: the check key and gift codes are not written to the log.
std::string redacted(Json::Value body) {
    // The parameter is a copy, so masking leaves the caller's value alone. The isMember test
    // matters because operator[] would add a missing key to the logged object.
    for (const char* secret : {proto::m::kKey, proto::m::kCode})
        if (body.isMember(secret)) body[secret] = "***";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, body);
}

// The board and value of the current entry mode; board 0 when the mode has none.
std::pair<int, int> boardOf(UserInfo& user) {
    // Modes 10 and -1 share the story board. The cast on the distance drops any fraction, so 812.7
    // goes up as 812.
    switch (user.m_playModel) {
        case 10:
        case -1: return {proto::kBoardStory, user.getMaxScore()};
        case 11: return {proto::kBoardCounter, user.getMaxZoomNum()};
        case 12: return {proto::kBoardEndless, static_cast<int>(user.getMaxDis())};
        default: return {0, 0};
    }
}

// The device identifier the Java side reports for the purchase log.
std::string deviceImei() { return MyTool::getIMEI(); }

}  // namespace

// Trailing slashes are cut because the base path is appended directly: "host//" is stored as
// "host".
void UserInfo::setServerAddress(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    serverAddress() = std::move(url);
}

const std::string& UserInfo::getServerAddress() { return serverAddress(); }

void UserInfo::setServerTimeouts(float connect, float total) {
    g_connectTimeout = connect;
    g_requestTimeout = total;
}

// The key is worked out from the value and m_userId together, so case 2 must send the very value
// it passed in here.
int UserInfo::getCheckKey(int value) { return proto::checkKey(value, m_userId); }

// Picks the endpoint, the fields and a tag by type. The tag travels with the request and comes
// back with the response, where handleReply chooses its branch by it, so a new type needs the same
// tag in both places. Only type 7, the gift code, uses arg.
void UserInfo::sendDataToServer(int type, std::string arg) {
    namespace m = proto::m;
    // Stays false until a response arrives that succeeded as an HTTP exchange; a refusal by the
    // server still sets it to true.
    m_gotReply = false;
    Json::Value body(Json::objectValue);
    switch (type) {
        case 0:
            if (m_loginInFlight) return;  // one login at a time: several would make several accounts
            // onHttpRequestCompleted clears this on a getEnter response before it looks at
            // success, so a failed login can be tried again.
            m_loginInFlight = true;
            body[m::kUserId] = 0;
            sendRequest(proto::kLogin, compact(body), "getEnter");
            return;
        case 1:
            body[m::kUserId] = getUserId();
            body[m::kUserName] = getUserName();
            sendRequest(proto::kAlterUserName, compact(body), "changeName");
            return;
        case 2: {
            auto [board, value] = boardOf(*this);
            body[m::kUserId] = getUserId();
            body[m::kKey] = getCheckKey(value);
            body[m::kGameId] = proto::kGameId;
            body[m::kTypeId] = board;
            body[m::kAchievement] = value;
            sendRequest(proto::kUploadAchievement, compact(body), "upLoadS");
            return;
        }
        case 3: {
            const int board = boardOf(*this).first;
            body[m::kGameId] = proto::kGameId;
            body[m::kUserId] = getUserId();
            if (board != 0) body[m::kTypeId] = board;
            // The number is raised before it is passed on, so this becomes the newest rank request
            // and replies to earlier ones are dropped.
            sendRequest(proto::kGetGameRank, compact(body), "getRank", ++m_rankSeq);
            return;
        }
        case 4:
            body[m::kUserId] = getUserId();
            body[m::kHeadId] = getUserIconId();
            sendRequest(proto::kAlterUserHeadId, compact(body), "changeHeadID");
            return;
        case 5:
            sendRequest(proto::kGetCurrentTime, "", "getTime");
            return;
        case 6:
            body[m::kGameId] = proto::kGameId;
            body[m::kTypeId] = proto::kConfigTypeId;
            body[m::kParameter] = m_channel;
            sendRequest(proto::kGetConfig, compact(body), "getLibaoId");
            return;
        case 7:
            body[m::kGameId] = proto::kGameId;
            body[m::kUserId] = getUserId();
            body[m::kCode] = arg;
            sendRequest(proto::kRedeemCode, compact(body), "getLiPinMa");
            return;
        default:
            eng::logWarn("unknown server request type %d", type);
    }
}

void UserInfo::sendRequest(std::string_view endpoint, const std::string& body, const char* tag, int rankSeq) {
    auto* request = eng::HttpRequest::create();
    request->setUrl(serverAddress() + std::string(proto::kBasePath) + std::string(endpoint));
    request->setMethod(eng::HttpMethod::Post);
    request->setBody(body);
    request->setTag(tag);
    request->setConnectTimeout(g_connectTimeout);
    request->setTimeout(g_requestTimeout);
    request->setResponseCallback(this, [this, rankSeq](eng::HttpClient* client, eng::HttpResponse* response) {
        // With rank requests 4 and 5 under way, m_rankSeq is 5 and the reply to 4 ends here,
        // without a notification or a change to m_gotReply. An older board therefore cannot
        // replace a newer one. Other requests carry 0 and skip the test.
        if (rankSeq != 0 && rankSeq != m_rankSeq) {
            eng::log("dropped an older rank reply");
            return;
        }
        onHttpRequestCompleted(client, response);
    });
    eng::HttpClient::getInstance()->send(request);
    eng::log("send data:%s,--size:%lu--", redacted(server_replies::parseObject(body)).c_str(),
             static_cast<unsigned long>(body.size()));
}

// Reports a purchase as a GET whose data sits wholly in the query string. It reads the m_pay
// fields, so these must be filled in before the call.
void UserInfo::sendChongzhiPhoto() {
    // The time stamps carry their blank already encoded; encode each value exactly once.
    auto plain = [](std::string s) {
        for (size_t at; (at = s.find("%20")) != std::string::npos;) s.replace(at, 3, " ");
        return s;
    };
    const std::string device = getMacAdress();
    // The order is fixed: value i goes out under the name kLogInfoParams[i], so adding, dropping
    // or moving an entry here needs the same change in that table.
    const std::string values[] = {"4",
                                  m_payOrderNo,
                                  plain(m_payDate),
                                  device,
                                  "",
                                  device,
                                  std::to_string(m_userId),
                                  eng::format("%f", m_payMoney),
                                  eng::format("%f", m_payCoin),
                                  "",
                                  deviceImei(),
                                  m_channel,
                                  "",
                                  plain(getCurTimeString()),
                                  "1"};
    std::string query;
    for (size_t i = 0; i < std::size(values); ++i)
        query += (i ? "&" : "?") + std::string(proto::kLogInfoParams[i]) + "=" + eng::urlEncode(values[i]);

    auto* request = eng::HttpRequest::create();
    request->setUrl(serverAddress() + std::string(proto::kBasePath) + std::string(proto::kLogInfo) + query);
    request->setMethod(eng::HttpMethod::Get);
    request->setTag("sendChongzhiPhoto");
    request->setConnectTimeout(g_connectTimeout);
    request->setTimeout(g_requestTimeout);
    request->setResponseCallback(this, &UserInfo::onHttpRequestCompleted);
    eng::HttpClient::getInstance()->send(request);
}

void UserInfo::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) {
        post("GotMessage");
        m_serverReply = "-1";
        return;
    }
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    if (tag == "getEnter") m_loginInFlight = false;
    if (!response->succeeded()) {
        eng::log("server request %s failed: code %ld, %s", tag.c_str(), response->getResponseCode(),
                 response->getErrorBuffer().c_str());
        failRequest(tag);
        return;
    }
    m_gotReply = true;
    handleReply(tag, response->getResponseDataString());
}

void UserInfo::failRequest(const std::string& tag) {
    // Background requests fail silently; the player asked for the others.
    if (tag != "sendChongzhiPhoto" && tag != "getEnter" && tag != "getLibaoId" && tag != "getTime")
        messageBox("连接服务器失败！");
    // Stored before the notification, so an observer that reads the reply finds the failure mark.
    m_serverReply = "-1";
    post("GotMessage");
}

// Parses the body once and branches on the request's tag. The rename, icon and upload branches go
// by the status code, while login, rank, time, config and gift replies have their own checks in
// server_replies. Good rank, time and gift replies leave the raw body in m_serverReply before
// GotRanking, GotTimes or GetLiPinMaOK is posted.
void UserInfo::handleReply(const std::string& tag, const std::string& body) {
    namespace r = server_replies;
    const Json::Value reply = r::parseObject(body);
    const bool ok = r::statusCode(reply) == proto::kStatusOk;
    // Gives an empty text when the message is missing or not a string, since asString throws on an
    // object or array.
    auto errMsg = [&reply] {
        const Json::Value& e = reply[proto::m::kErrMsg];
        return e.isString() ? e.asString() : std::string();
    };

    if (tag == "getEnter") {
        if (m_userId != 0) return;  // a later login reply never replaces the id
        // A reply without a readable login leaves the id at 0, so a later login can still fill it
        // in.
        if (auto login = r::readLogin(reply)) {
            setUserId(login->userId);
            setUserName(login->userName.c_str());
        }
    } else if (tag == "changeName") {
        post("GotMessage");
        if (ok) {
            messageBox("昵称已保存到服务器！");
        } else {
            // The new name was already in the profile when it was sent, so a refusal has to put
            // the old one back.
            setUserName(m_oldUserName.c_str());
            eng::log("rename refused: %s", errMsg().c_str());
            messageBox("用户名已存在，请重新修改！");
        }
    } else if (tag == "changeHeadID") {
        post("GotMessage");
        if (ok) {
            messageBox("头像已保存到服务器！");
        } else {
            eng::log("head icon refused: %s", errMsg().c_str());
            messageBox("用户名已存在，请重新修改！");
        }
    } else if (tag == "upLoadS") {
        if (ok) {
            eng::log("上传分数成功");
            // An accepted upload leads straight to a rank request. GotMessage is not posted yet;
            // the rank reply or its failure does that.
            sendDataToServer(3);
        } else {
            post("GotMessage");
        }
    } else if (tag == "getRank") {
        post("GotMessage");
        if (r::isGoodRankReply(reply)) {
            m_serverReply = body;
            post("GotRanking");
        } else {
            messageBox("参数错误，获取排名失败！");
        }
    } else if (tag == "getTime") {
        post("GotMessage");
        // A reply that parses is stored and handed to setServerTime before GotTimes goes out; one
        // that does not leaves the clock offset alone.
        if (auto ms = r::parseServerTime(body)) {
            m_serverReply = body;
            setServerTime(*ms);
        } else {
            eng::logWarn("server time reply is not a decimal number");
            m_serverReply = "-1";
        }
        post("GotTimes");
    } else if (tag == "getLibaoId") {
        if (auto config = r::readConfig(reply)) {
            m_tuijianLibaoId = config->gift;
            m_libao1Shown = config->state < 1;
        } else {
            // Without a readable config the gift id becomes -1 and the flag goes off, whatever
            // earlier replies had set.
            m_tuijianLibaoId = -1;
            m_libao1Shown = false;
        }
    } else if (tag == "getLiPinMa") {
        if (r::isGoodGiftReply(reply)) {
            m_serverReply = body;
            post("GotMessage");
            post("GetLiPinMaOK");
        } else {
            m_serverReply = "-1";
            messageBox("礼品码错误！！");
            post("GotMessage");
        }
    }
}
