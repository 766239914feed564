#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

// The records one run of the installer keeps for itself (a command-line run,
// later a wizard step or a web job): each layer that has state belonging to
// a run asks for its record by type, and gets the innermost scope's, made
// on first use. Scopes nest: from construction to destruction a scope is
// current, and the one before it is current again afterwards with its
// records as they were. Outside every scope the records are the process's
// own.
//
// A scope also starts the process flags (core/process_flags.h) at their
// start values and puts the earlier values back when it ends.
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // The current run's record of type T (default-constructed on first
    // use). The reference is valid while that scope lives.
    template <typename T>
    static T& record() {
        // Recursive: a record's constructor may ask for another record.
        std::lock_guard<std::recursive_mutex> guard(mutex());
        std::shared_ptr<void>& slot = slotOf(typeid(T));
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    static std::recursive_mutex& mutex();
    // The slot of the type in the current scope; the caller holds mutex().
    static std::shared_ptr<void>& slotOf(const std::type_index& type);


    RunScope* previous;
    std::map<std::type_index, std::shared_ptr<void>> records;
    bool xmlOutput;
    std::string xmlStatusPrefix;
    bool noClearScreen;
    bool buildAllowsFeedback;
};
