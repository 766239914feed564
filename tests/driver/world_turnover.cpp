#include "driver/world_turnover.h"

#include <utility>

namespace wxtest {

WorldTurnover::WorldTurnover(std::function<std::unique_ptr<ProgramWorld>()> make_, int reuse_)
    : make(std::move(make_)), reuse(reuse_) {
    renew();
}

bool WorldTurnover::asMade() const { return ProgramWorld::dpkgStatus() == statusMade; }

bool WorldTurnover::afterCase() {
    stopStatusServerAndWait();
    forgetWhatRunsLeft();
    if (asMade()) return false;
    if (++changedCases <= reuse) return false;
    renew();
    return true;
}

void WorldTurnover::renew() {
    // The old world goes first: both would lay their file systems over the
    // same paths of the private host.
    current.reset();
    current = make();
    statusMade = ProgramWorld::dpkgStatus();
    changedCases = 0;
}

} // namespace wxtest
