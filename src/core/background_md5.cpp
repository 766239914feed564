#include "core/background_md5.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "core/md5.h"

struct BackgroundMd5::Shared {
    using Block = std::unique_ptr<char[]>;
    struct Full {
        Block block;
        std::size_t size = 0;
    };

    // Touched by the thread while it runs; by the giver only when the thread
    // is idle (seen under the mutex) or not running.
    Md5Digest digest;

    std::mutex mutex;
    std::condition_variable work;     // the thread waits for a full block or the stop
    std::condition_variable drained;  // the giver waits for a free block or an idle thread
    // Fixed arrays: handing a block over never allocates. A block is in
    // exactly one place: `spare`, `queue`, the thread's hands or `current`.
    std::array<Block, kBlocks> spare;
    std::size_t spareCount = 0;
    std::array<Full, kBlocks> queue;  // a ring, oldest at queueHead
    std::size_t queueHead = 0;
    std::size_t queueCount = 0;
    bool busy = false;  // the thread is summing a block it took
    bool stop = false;
    std::thread thread;
    std::size_t allocated = 0;

    // The giver's alone.
    Block current;
    std::size_t filled = 0;
    std::size_t direct = 0;  // bytes summed as they came, before any block
    bool threadless = false;  // no thread could be started: everything is summed here

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stop || queueCount != 0; });
            if (stop) return;
            Full taken = std::move(queue[queueHead]);
            queueHead = (queueHead + 1) % kBlocks;
            --queueCount;
            busy = true;
            lock.unlock();
            digest.update(taken.block.get(), taken.size);
            lock.lock();
            spare[spareCount++] = std::move(taken.block);
            busy = false;
            drained.notify_one();
        }
    }

    // Every block handed over is summed; the thread (if any) waits for more.
    void waitIdle() {
        if (!thread.joinable()) return;
        std::unique_lock<std::mutex> lock(mutex);
        drained.wait(lock, [this] { return queueCount == 0 && !busy; });
    }

    // Ends the thread; blocks it had not summed yet go back unsummed.
    void stopThread() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> guard(mutex);
            stop = true;
        }
        work.notify_one();
        thread.join();
        stop = false;
        for (; queueCount != 0; --queueCount) {
            spare[spareCount++] = std::move(queue[queueHead].block);
            queueHead = (queueHead + 1) % kBlocks;
        }
    }

    // A block to fill: a spare one, a new one while fewer than kBlocks
    // exist, or the next one the thread gives back. Null when none can be
    // allocated.
    Block takeBlock() {
        std::unique_lock<std::mutex> lock(mutex);
        if (spareCount == 0 && allocated < kBlocks) {
            Block fresh(new (std::nothrow) char[kBlockSize]);
            if (!fresh) return nullptr;
            ++allocated;
            return fresh;
        }
        // Every block but the current one (null here) is queued or summed.
        drained.wait(lock, [this] { return spareCount != 0; });
        return std::move(spare[--spareCount]);
    }

    void startThread() {
        try {
            thread = std::thread(&Shared::run, this);
        } catch (...) {
            threadless = true;
        }
    }

    // The current block is full: to the thread, or summed here.
    void handOver() {
        if (!threadless && !thread.joinable()) startThread();
        if (threadless) {
            digest.update(current.get(), filled);
            filled = 0;
            return;
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            queue[(queueHead + queueCount) % kBlocks] = Full{std::move(current), filled};
            ++queueCount;
        }
        work.notify_one();
        filled = 0;
    }

    // Sums what the current block holds after everything handed over.
    void sumCurrentHere() {
        waitIdle();
        if (filled != 0) digest.update(current.get(), filled);
        filled = 0;
    }
};

BackgroundMd5::BackgroundMd5() : shared(new Shared) {}

BackgroundMd5::~BackgroundMd5() { shared->stopThread(); }

void BackgroundMd5::reset() noexcept {
    shared->stopThread();
    shared->filled = 0;
    shared->direct = 0;
    shared->digest.reset();
}

void BackgroundMd5::update(const void* data, std::size_t size) noexcept {
    Shared& s = *shared;
    // Until the bytes fill one block they are summed where they are, before
    // anything else is held: a small file costs no copy and no block.
    if (!s.thread.joinable() && s.filled == 0 && size <= kBlockSize - s.direct) {
        s.digest.update(data, size);
        s.direct += size;
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size != 0) {
        if (!s.current) {
            s.current = s.takeBlock();
            if (!s.current) {
                // No memory for a block: the bytes before are summed first.
                s.waitIdle();
                s.digest.update(bytes, size);
                return;
            }
        }
        const std::size_t piece = std::min(size, kBlockSize - s.filled);
        std::memcpy(s.current.get() + s.filled, bytes, piece);
        s.filled += piece;
        bytes += piece;
        size -= piece;
        if (s.filled == kBlockSize) s.handOver();
    }
}

std::string BackgroundMd5::hex() noexcept {
    shared->sumCurrentHere();
    shared->stopThread();
    try {
        return shared->digest.hex();
    } catch (...) {
        // No memory for the text: as when no digest can be computed.
        return std::string();
    }
}
