/*
 * Keeps unread bytes in one contiguous run: writers reserve, copy to io_space, then advance head;
 * readers take from io_data, then advance tail. Reserving may move the data, so pointers obtained
 * earlier go stale.
 */
#include <cstdlib>
#include <cstring>

#include "web/server/defs.h"

namespace shttpd {

std::size_t io_data_len(const io* b) { return b->head - b->tail; }
std::size_t io_space_len(const io* b) { return b->size - b->head; }
char* io_data(io* b) { return b->buf + b->tail; }
char* io_space(io* b) { return b->buf + b->head; }
bool io_full(const io* b) { return b->size >= kBufferLimit && b->head >= b->size && b->tail == 0; }

bool io_reserve(io* b, std::size_t want) {
    if (io_space_len(b) >= want) return true;
    // Move the data to the front before growing: the space behind a
    // consumed part is reused.
    if (b->tail > 0) {
        std::memmove(b->buf, b->buf + b->tail, b->head - b->tail);
        b->head -= b->tail;
        b->tail = 0;
        if (io_space_len(b) >= want) return true;
    }
    // At the limit any free byte counts as success, so a caller needing all of `want` must also
    // check io_space_len.
    if (b->size >= kBufferLimit) return io_space_len(b) > 0;
    // With size 4096, head 3000 and want 6000, doubling ends at 16384, since 8192 leaves only 5192
    // free.
    std::size_t size = b->size ? b->size : 4096;
    while (size < kBufferLimit && size - b->head < want) size *= 2;
    if (size > kBufferLimit) size = kBufferLimit;
    char* grown = static_cast<char*>(std::realloc(b->buf, size));
    if (grown == nullptr) return io_space_len(b) > 0;
    b->buf = grown;
    b->size = size;
    return true;
}

void io_inc_head(io* b, std::size_t n) {
    b->head += n;
    b->total += n;
}

void io_inc_tail(io* b, std::size_t n) {
    b->tail += n;
    // Rewinding once empty frees the whole buffer without a memmove.
    if (b->tail == b->head) b->head = b->tail = 0;
}

void io_clear(io* b) { b->head = b->tail = 0; }

void io_free(io* b) {
    std::free(b->buf);
    *b = io{};
}

} // namespace shttpd
