#include "driver/run.h"

#include <utility>

#include "config/options.h"
#include "core/current_scope.h"
#include "core/error.h"
#include "driver/startup.h"
#include "packages/source.h"

namespace driver {

namespace {

typedef current_scope::Stack<Run> Runs;

YumRoad roadOf(const Run* outer) { return outer != nullptr ? outer->yumRoad : YumRoad::standard(); }

// Only runs on the main thread set or take out the proxy variables.
bool proxyEnvironmentSet() { return current_scope::onMainThread() && proxyEnvironmentOwned(); }

} // namespace

Run::Run() : previous(Runs::push(this)), proxyEnvironmentBefore(proxyEnvironmentSet()), yumRoad(roadOf(previous)) {}

Run::Run(int argc, char** argv)
    : optionsScope(argc, argv), previous(Runs::push(this)), kind_(Kind::commandLine),
      proxyEnvironmentBefore(proxyEnvironmentSet()), yumRoad(roadOf(previous)) {}

Run::Run(Options options)
    : optionsScope(std::move(options)), previous(Runs::push(this)), proxyEnvironmentBefore(proxyEnvironmentSet()),
      yumRoad(roadOf(previous)) {}

Run::Run(const Run& outer, Options options)
    : optionsScope(std::move(options)), runScope(RunScope::Start::copyOfCurrent),
      opsysScope(Opsys::Scope::Start::copyOfCurrent), previous(Runs::push(this)),
      proxyEnvironmentBefore(proxyEnvironmentSet()), configuratorChoice(outer.configuratorChoice),
      resolverState(std::make_shared<resolver_state::RunState>(*outer.resolverState)),
      systemReader(outer.systemReader), yumRoad(outer.yumRoad), startTime(outer.startTime) {
    const Downloader::Proxy proxy = outer.downloadSettings.proxy();
    downloadSettings.setProxy(proxy.host, proxy.port);
    downloadSettings.setProxyAuth(proxy.user, proxy.password);
    downloadSettings.proxySet = outer.downloadSettings.proxySet;
    downloadSettings.authSet = outer.downloadSettings.authSet;
}

Run::~Run() {
    // The proxy variables are the process's: only its own runs set them, and
    // the run that set them first takes them out.
    if (current_scope::onMainThread() && !proxyEnvironmentBefore) releaseProxyEnvironment();
    Runs::pop(previous);
}

Run& Run::current() {
    Run* current = Runs::top();
    if (current == nullptr) throw WX_INTERNAL_ERROR("run.cpp");
    return *current;
}

bool Run::goesToBackground() {
    const Options& own = options();
    return kind_ == Kind::commandLine && own.isBackgroundInstall();
}

} // namespace driver
