#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The MD5 digest of bytes given piece by piece, summed on a thread of its own
// so that the giver (a transfer's write callback) goes on receiving while the
// bytes before are summed. Pieces are copied into a few blocks of fixed size
// that the thread takes in order; the giver waits only when every block is
// full, so at most kBlocks * kBlockSize bytes are held. The first block's
// worth of input is summed on the caller's thread as it comes, without a
// copy, so a small file starts no thread and takes no block; when no thread
// can be started, or a block cannot be allocated, the bytes are summed on
// the caller's thread too. The digest is the same in every case.
//
// One giver: update, reset and hex are called from one thread at a time.
// The thread ends with hex() and with the object; a later update starts
// another one.
class BackgroundMd5 {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr std::size_t kBlocks = 4;

    BackgroundMd5();
    // Stops the thread without summing what it still holds and joins it.
    ~BackgroundMd5();
    BackgroundMd5(const BackgroundMd5&) = delete;
    BackgroundMd5& operator=(const BackgroundMd5&) = delete;

    // Starts over with no bytes (what is still held is dropped).
    void reset() noexcept;
    void update(const void* data, std::size_t size) noexcept;
    // Waits until every byte given since the last reset is summed, ends the
    // thread and gives the digest text as Md5Digest::hex does (the empty text
    // when no digest can be computed). More bytes may follow.
    std::string hex() noexcept;

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};
