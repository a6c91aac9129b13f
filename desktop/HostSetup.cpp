#include "HostSetup.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "profile/UserInfo.h"

void applyHostOptions(const Options& o) {
    eng::setStderrLogLevel(o.verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
    if (o.seed) eng::Random::instance().seed(*o.seed);
    if (!o.dataDir.empty()) eng::FileUtils::getInstance()->setWritablePath(o.dataDir);
    if (o.offline) UserInfo::setServerAddress("");
    else if (!o.server.empty()) UserInfo::setServerAddress(o.server);
}
