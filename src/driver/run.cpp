#include "driver/run.h"

#include <utility>

#include "core/error.h"
#include "driver/startup.h"
#include "packages/source.h"

namespace driver {

namespace {

Run* currentRun = nullptr;

YumRoad roadBefore(const Run* previous) { return previous != nullptr ? previous->yumRoad : YumRoad::standard(); }

} // namespace

Run::Run() : previous(currentRun), yumRoad(roadBefore(previous)) { currentRun = this; }

Run::Run(int argc, char** argv)
    : optionsScope(argc, argv), previous(currentRun), yumRoad(roadBefore(previous)) {
    currentRun = this;
}

Run::Run(Options options)
    : optionsScope(std::move(options)), previous(currentRun), yumRoad(roadBefore(previous)) {
    currentRun = this;
}

Run::~Run() {
    releaseProxyEnvironment();
    currentRun = previous;
}

Run& Run::current() {
    if (currentRun == nullptr) throw WX_INTERNAL_ERROR("run.cpp");
    return *currentRun;
}

} // namespace driver
