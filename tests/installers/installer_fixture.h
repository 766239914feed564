#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/options.h"
#include "sources/extension_installer.h"
#include "updates/bootstrapper.h"

class ComponentManager;

namespace wxtest {

// The options of a test: the defaults of a plain command line, fresh for
// each fixture.
Options& freshOptions();

// A component tree stand-in: the package stage only hands the pointer on,
// and the bootstrapper does not look inside yet.
ComponentManager* someComponentManager();

// Records the bootstrapper's stages and the extension steps into one list of
// events, and answers "execute" with false for the sequences told to fail.
class StageRecorder {
public:
    StageRecorder();
    ~StageRecorder();
    StageRecorder(const StageRecorder&) = delete;
    StageRecorder& operator=(const StageRecorder&) = delete;

    ExtensionStepsFactory extensionFactory();

    std::vector<std::string> events;
    std::vector<std::string> failingSequences;
};

} // namespace wxtest
