#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// A set of texts kept once each: interning a text gives a pointer to the
// pool's NUL-terminated copy, so two interned texts are equal exactly when
// their pointers are. Copies are never freed or changed while the pool lives.
class StringPool {
public:
    StringPool();
    // Room for about that many texts before the table first grows.
    explicit StringPool(size_t expected);
    ~StringPool();
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // The pool's copy of the bytes [text, text + length).
    const char* intern(const char* text, size_t length);
    const char* intern(std::string_view text) { return intern(text.data(), text.size()); }

    size_t size() const { return count; }
    size_t bucketCount() const { return buckets.size(); }

    // The process-wide pool behind internString; it lives until the process
    // ends. Use it through internString, which takes its lock.
    static StringPool& global();

private:
    // Three words: one per distinct package name of a repository.
    struct Node {
        Node* next;
        const char* text;
        uint32_t length;
        uint32_t hash;
    };

    char* copyText(const char* text, size_t length);
    void grow(size_t wanted);

    std::vector<Node*> buckets;
    std::deque<Node> nodes;                       // never moves its elements
    std::vector<std::unique_ptr<char[]>> blocks;  // arena chunks and oversized texts
    char* free = nullptr;
    size_t left = 0;
    size_t count = 0;
};

// h = 5 * h + c over the bytes, each taken as a signed char, in 32 bits.
uint32_t internHash(const char* text, size_t length);
inline uint32_t internHash(std::string_view text) { return internHash(text.data(), text.size()); }

// The process-wide interned copy of the text. Threads of the web interface
// read packages at once: it takes the global pool's lock.
const char* internString(std::string_view text);
