#include <cstring>

#include "core/inherited_state.h"
#include "driver/startup.h"
#include "installers/rpm_transaction.h"

int main(int argc, char** argv) {
    reserveStandardDescriptors();
    resetInheritedSignals();
    keepAbsoluteSearchPath();
    // The rpm transaction helper is the installer re-executed by itself: it
    // runs before options, log and lock, which belong to the parent.
    if (argc > 1 && std::strcmp(argv[1], kRpmTransactionMode) == 0) return runRpmTransactionHelper(argc, argv);
    return installerMain(argc, argv);
}
