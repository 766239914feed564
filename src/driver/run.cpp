#include "driver/run.h"

#include <utility>

#include "config/config_records.h"
#include "config/options.h"
#include "driver/startup.h"
#include "packages/source.h"

namespace driver {

namespace {

// Only runs on the main thread set or take out the proxy variables.
bool proxyEnvironmentSet(const RunRecords& records) { return records.processWide() && proxyEnvironmentOwned(); }

} // namespace

Run::Run() : proxyEnvironmentBefore(proxyEnvironmentSet(records)) {}

Run::Run(int argc, char** argv) : kind_(Kind::commandLine), proxyEnvironmentBefore(proxyEnvironmentSet(records)) {
    Options::useCommandLine(argc, argv);
}

Run::Run(Options options) : proxyEnvironmentBefore(proxyEnvironmentSet(records)) { Options::use(std::move(options)); }

Run::Run(const Run& outer, Options options)
    : records(RunRecords::JobOf{outer.records}), proxyEnvironmentBefore(proxyEnvironmentSet(records)),
      configuratorChoice(outer.configuratorChoice),
      resolverState(std::make_shared<resolver_state::RunState>(*outer.resolverState)),
      systemReader(outer.systemReader), yumRoad(outer.yumRoad), startTime(outer.startTime) {
    Options::use(std::move(options));
}

Run::~Run() {
    // The proxy variables are the process's: only its own runs set them, and
    // the run that set them first takes them out.
    if (records.processWide() && !proxyEnvironmentBefore) releaseProxyEnvironment();
}

Options& Run::options() { return records.get<RunOptions>().get(); }

bool Run::goesToBackground() {
    const Options& own = options();
    return kind_ == Kind::commandLine && own.isBackgroundInstall();
}

} // namespace driver
