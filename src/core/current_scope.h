#pragma once

#include <atomic>

// Where the innermost scope of one kind (a run's options, records, download
// settings, the run itself) is found. Scopes made on the process's main
// thread are the process's: every thread that has no scope of its own sees
// the innermost of them (the download threads of a run, for one). A scope
// made on any other thread (a job beside the web interface's request loop)
// is current on that thread only, and hides the process's there.
namespace current_scope {

// Whether the calling thread is the process's first.
bool onMainThread();

template <typename T>
class Stack {
public:
    // Makes `scope` the innermost of its thread; gives the one it hides on
    // the same stack (null for the first scope of a thread), for pop().
    static T* push(T* scope) {
        if (onMainThread()) return processTop().exchange(scope);
        T* before = threadTop;
        threadTop = scope;
        return before;
    }
    // Ends the innermost scope of the thread: `before` is push()'s answer.
    static void pop(T* before) {
        if (onMainThread())
            processTop().store(before);
        else
            threadTop = before;
    }
    // The thread's innermost scope, else the process's; null outside every
    // scope.
    static T* top() {
        if (T* own = threadTop) return own;
        return processTop().load();
    }

private:
    // Read by other threads while the main thread makes and ends scopes.
    static std::atomic<T*>& processTop() {
        static std::atomic<T*> top{nullptr};
        return top;
    }
    static thread_local T* threadTop;
};

template <typename T>
thread_local T* Stack<T>::threadTop = nullptr;

} // namespace current_scope
