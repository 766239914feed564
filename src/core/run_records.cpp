#include "core/run_records.h"

#include <atomic>
#include <utility>

#include <unistd.h>

#include <boost/core/demangle.hpp>

#include "core/error.h"
#include "core/log.h"

namespace {

// The first thread's id is the process's: after a fork too, where the only
// thread is the child's first.
bool onMainThread() { return ::gettid() == ::getpid(); }

// The innermost run made on the main thread: read by the other threads
// while the main thread makes and ends runs.
std::atomic<RunRecords*> processRun{nullptr};
// The innermost run made on this thread, when that is not the main one.
thread_local RunRecords* threadRun = nullptr;

RunRecords* push(RunRecords* run) {
    if (run->processWide()) return processRun.exchange(run);
    RunRecords* before = threadRun;
    threadRun = run;
    return before;
}

void pop(RunRecords* run, RunRecords* before) {
    if (run->processWide())
        processRun.store(before);
    else
        threadRun = before;
}

RunRecords* top() {
    if (RunRecords* own = threadRun) return own;
    return processRun.load();
}

} // namespace

RunRecords::RunRecords() : madeOnMainThread(onMainThread()), previous(push(this)) {}

RunRecords::RunRecords(JobOf job) : madeOnMainThread(onMainThread()) {
    {
        std::lock_guard<std::recursive_mutex> guard(job.outer.mutex);
        for (const auto& [type, slot] : job.outer.records)
            if (slot.value) records[type] = Slot{slot.copy(slot.value.get()), slot.copy};
    }
    previous = push(this);
}

RunRecords::~RunRecords() {
    pop(this, previous);
    std::map<std::type_index, Slot> ending;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        ending.swap(records);
    }
    // The records go here, outside the lock, with this run no longer current.
}

bool RunRecords::any() { return top() != nullptr; }

RunRecords& RunRecords::innermost(const std::type_info& wanted) {
    if (RunRecords* run = top()) return *run;
    LogRecord(2, LOG_LINE) << "A record of a run (" << boost::core::demangle(wanted.name()) << ") was asked for outside every run";
    throw WX_INTERNAL_ERROR("run_records.cpp");
}
