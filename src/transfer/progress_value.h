#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"

// Something that redraws when a value it observes has changed.
class ProgressValueObserver {
public:
    virtual ~ProgressValueObserver() = default;
    virtual void valueChanged() = 0;
};

// A small counter that a long operation writes and renderers observe: the
// bytes and retries of a download, the files of a fetcher, the patches of a
// run. It knows nothing about output. Always owned through a shared pointer;
// observers are held weakly, so subscribing never keeps a renderer alive.
template <typename T>
struct ProgressValue {
    T value = 0;
    T maximum = 0;   // 0: no known maximum
    std::string text;
    std::vector<std::weak_ptr<ProgressValueObserver>> observers;

    // Raises the internal error unless lower <= v and (maximum == 0 or v <= maximum).
    static void checkRange(const T& lower, const T& v, const T& max) {
        if (v < lower || (max != 0 && v > max)) throw internalError("ProgressValueRender", 101);
    }

    // Tells the observers, in the order they subscribed, unless (without
    // force) value, maximum and text equal the last notification this thread
    // sent from any value. Observers that have gone are skipped, not removed.
    void notify(bool force) {
        Last& last = lastNotified();
        if (!force && last.value == value && last.maximum == maximum && last.text == text) return;
        // An observer may change the list while it is called.
        const std::vector<std::weak_ptr<ProgressValueObserver>> current = observers;
        for (const auto& weak : current) {
            if (std::shared_ptr<ProgressValueObserver> observer = weak.lock()) observer->valueChanged();
        }
        last.value = value;
        last.maximum = maximum;
        last.text = text;
    }

    // Appends the observer unless it is in the list already.
    void subscribe(const std::shared_ptr<ProgressValueObserver>& observer) {
        for (const auto& weak : observers) {
            if (weak.lock() == observer) return;
        }
        observers.push_back(observer);
    }

    // The writers' pattern: check, store, notify without force.
    void set(T newValue, T newMaximum) {
        checkRange(0, newValue, newMaximum);
        value = newValue;
        maximum = newMaximum;
        notify(false);
    }
    void setText(const std::string& newText) {
        text = newText;
        notify(false);
    }

private:
    struct Last {
        T value = 0;
        T maximum = 0;
        std::string text;
    };
    // One record for all values of a thread: downloads in two threads (an
    // installation and a self-upgrade) must not suppress each other's
    // notifications.
    static Last& lastNotified() {
        static thread_local Last last;
        return last;
    }
};

using ProgressValuePtr = std::shared_ptr<ProgressValue<unsigned int>>;
