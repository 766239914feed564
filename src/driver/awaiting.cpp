#include "driver/awaiting.h"

#include "core/error.h"

namespace awaiting {

namespace {

DownloaderProxy& proxy() {
    static DownloaderProxy value;
    return value;
}

} // namespace

void selfUpgradeFromCache() {}

void setInstallerVersion(const std::string&, const std::string&, const std::string&) {}

void appendToErrorReport(const std::string&) {}

void sendErrorReport(const std::string&) {}

void setDownloaderProxy(const std::string& host, int port) {
    proxy().host = host;
    proxy().port = port;
}

void setDownloaderProxyAuth(const std::string& user, const std::string& password) {
    proxy().user = user;
    proxy().password = password;
}

const DownloaderProxy& downloaderProxy() { return proxy(); }

void textWizard() { throw internalError("main", __LINE__); }

void commandLine() { throw internalError("main", __LINE__); }

void webInterface() { throw internalError("main", __LINE__); }

void localMirror() { throw internalError("main", __LINE__); }

} // namespace awaiting
