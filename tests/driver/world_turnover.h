#pragma once

// The world of an attack whose cases each run the built program over a
// ProgramWorld (tests/driver/fuzz: browser_attack, wizard_attack). Made anew
// for each case, it would cost every case its making and leave no installed
// product for a case to change; kept for all cases, it would let one case's
// leftovers decide the rest. So a world that a case changed (dpkg's status
// no longer as it was made) serves the next `reuse` cases as it is, and is
// then made anew.
//
//     wxtest::WorldTurnover worlds([] { return std::make_unique<wxtest::ProgramWorld>(); });
//     for (...) {
//         playCase(worlds.world());
//         if (!worlds.afterCase()) ... what the attack does in a world kept
//     }
//
// Make it inside wxtest::inPrivateHost, as the world itself.

#include <functional>
#include <memory>
#include <string>

#include "driver/program_world.h"

namespace wxtest {

class WorldTurnover {
public:
    // `make` makes a world as the attack's cases start from (the source
    // changed, a setting given); it is called now and for each new world.
    explicit WorldTurnover(std::function<std::unique_ptr<ProgramWorld>()> make, int reuse = 2);

    ProgramWorld& world() const { return *current; }
    // Whether dpkg's status is as the world was made.
    bool asMade() const;

    // After a case: stops the status server its runs started and forgets
    // what they left (forgetWhatRunsLeft); then, when the world was changed
    // by this case and `reuse` before it, makes it anew. True when it did.
    bool afterCase();

private:
    void renew();

    std::function<std::unique_ptr<ProgramWorld>()> make;
    int reuse;
    std::unique_ptr<ProgramWorld> current;
    std::string statusMade;
    int changedCases = 0;
};

} // namespace wxtest
