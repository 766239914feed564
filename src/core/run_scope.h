#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>

// The records one run of the installer keeps for itself (a command-line run,
// later a wizard step or a web job): each layer that has state belonging to
// a run asks for its record by type, and gets the innermost scope's, made
// on first use. Scopes nest: from construction to destruction a scope is
// current, and the one before it is current again afterwards with its
// records as they were. Outside every scope the records are the process's
// own.
//
// A scope made on a thread other than the process's main thread (a job
// beside the web interface's request loop) is current on that thread only
// (core/current_scope.h).
//
// A scope on the main thread also starts the process flags
// (core/process_flags.h) at their start values and puts the earlier values
// back when it ends; one on another thread leaves them to the main thread's
// run it works for.
class RunScope {
public:
    // How a scope begins: with no records and the flags at their start
    // values, or with copies of the records of the scope current when it is
    // made (a record that cannot be copied, one that holds a loaded
    // resource, is shared with it instead) and the flags as they are.
    enum class Start { fresh, copyOfCurrent };

    explicit RunScope(Start start = Start::fresh);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // The current run's record of type T (default-constructed on first
    // use). The reference is valid while that scope lives.
    template <typename T>
    static T& record() {
        // Recursive: a record's constructor may ask for another record.
        std::lock_guard<std::recursive_mutex> guard(mutex());
        Slot& slot = slotOf(typeid(T));
        if (!slot.value) {
            slot.value = std::make_shared<T>();
            slot.copy = &copyOf<T>;
        }
        return *static_cast<T*>(slot.value.get());
    }

private:
    struct Slot {
        std::shared_ptr<void> value;
        std::shared_ptr<void> (*copy)(const std::shared_ptr<void>&) = nullptr;
    };
    typedef std::map<std::type_index, Slot> Records;

    template <typename T>
    static std::shared_ptr<void> copyOf(const std::shared_ptr<void>& record) {
        if constexpr (std::is_copy_constructible_v<T>)
            return std::make_shared<T>(*static_cast<const T*>(record.get()));
        else
            return record;
    }

    static std::recursive_mutex& mutex();
    // The slot of the type in the current scope; the caller holds mutex().
    static Slot& slotOf(const std::type_index& type);
    static Records& currentRecords();

    RunScope* previous;
    // Whether the scope sets the process flags (made on the main thread).
    bool ownsFlags;
    Records records;
    bool xmlOutput;
    std::string xmlStatusPrefix;
    bool noClearScreen;
    bool buildAllowsFeedback;
};
