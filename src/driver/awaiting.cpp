#include "driver/awaiting.h"

#include "core/error.h"

namespace awaiting {

void selfUpgradeFromCache() {}

void setInstallerVersion(const std::string&, const std::string&, const std::string&) {}

void appendToErrorReport(const std::string&) {}

void sendErrorReport(const std::string&) {}

void setErrorReportSource(const std::string&) {}

void textWizard() { throw internalError("main", __LINE__); }

void commandLine() { throw internalError("main", __LINE__); }

void webInterface() { throw internalError("main", __LINE__); }

} // namespace awaiting
