#include "driver/run.h"

#include <utility>

#include "core/error.h"
#include "driver/startup.h"
#include "packages/source.h"

namespace driver {

namespace {

Run* currentRun = nullptr;

} // namespace

Run::Run() : previous(currentRun) { currentRun = this; }

Run::Run(int argc, char** argv) : optionsScope(argc, argv), previous(currentRun) { currentRun = this; }

Run::Run(Options options) : optionsScope(std::move(options)), previous(currentRun) { currentRun = this; }

Run::~Run() {
    releaseProxyEnvironment();
    currentRun = previous;
}

Run& Run::current() {
    if (currentRun == nullptr) throw WX_INTERNAL_ERROR("run.cpp");
    return *currentRun;
}

} // namespace driver
