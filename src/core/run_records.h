#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// What one run of the installer keeps for itself (the run of the command
// line, a wizard's selection of releases, a web job). driver::Run owns one;
// the layers below the driver cannot name that class, so they find the
// records of the current run here, by type. Each layer declares the records
// it keeps in a header of its own, <layer>/<layer>_records.h: those headers
// together with driver/run.h are the list of what a run holds.
//
// A run is current from construction to destruction; runs nest, and the one
// before is current again afterwards with its records as they were. A run
// made on the process's main thread is current on every thread that has none
// of its own (the run's download threads); one made on another thread (a web
// job beside the request loop) is current on that thread only.
//
// Outside every run there are no records: asking for one is an internal
// error, never a quietly made copy that the process would keep.
//
// The rule between threads: a job's run starts with a copy of each record of
// the run it works for, never with the record itself, so every record type
// is copyable. What a record shares with its copies it holds as a pointer to
// const (the description of the running system, read once).
class RunRecords {
public:
    // How a job's run names the run it works for.
    struct JobOf {
        const RunRecords& outer;
    };

    // A run with no records yet: each is made on first use.
    RunRecords();
    // A job's run: a copy of each record `job.outer` has now.
    explicit RunRecords(JobOf job);
    // The records go after the run stopped being current: what their
    // destructors ask for is the run current again.
    ~RunRecords();
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    // The run's record of type T, made on first use; valid while the run lives.
    template <typename T>
    T& get() {
        static_assert(std::is_copy_constructible_v<T>,
                      "a job's run starts with a copy of each record: a record type must be copyable");
        // Recursive: a record's constructor may ask for another record.
        std::lock_guard<std::recursive_mutex> guard(mutex);
        Slot& slot = records[std::type_index(typeid(T))];
        if (!slot.value) {
            slot.value = std::make_shared<T>();
            slot.copy = &copyOf<T>;
        }
        return *static_cast<T*>(slot.value.get());
    }

    // The record of type T of the run current on this thread; an internal
    // error outside every run.
    template <typename T>
    static T& current() {
        return innermost(typeid(T)).get<T>();
    }

    // Whether a run is current on this thread.
    static bool any();
    // Whether the run was made on the process's main thread: current on
    // every thread that has no run of its own.
    bool processWide() const { return madeOnMainThread; }

private:
    struct Slot {
        std::shared_ptr<void> value;
        std::shared_ptr<void> (*copy)(const void*) = nullptr;
    };

    template <typename T>
    static std::shared_ptr<void> copyOf(const void* record) {
        return std::make_shared<T>(*static_cast<const T*>(record));
    }

    // The run current on this thread; `wanted` names the record in the
    // internal error outside every run.
    static RunRecords& innermost(const std::type_info& wanted);

    mutable std::recursive_mutex mutex;
    std::map<std::type_index, Slot> records;
    const bool madeOnMainThread;
    // The run this one hides on the same stack (the process's or the thread's).
    RunRecords* previous;
};
