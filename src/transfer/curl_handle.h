#pragma once

#include <memory>
#include <string>

#include <curl/curl.h>

// One libcurl easy handle, released at scope end, with the error buffer of
// its transfers. Setting an option goes through set(), which raises the
// given error when libcurl refuses it.
class CurlHandle {
public:
    // Raises `error` (4, 1, 1, 2) "err_curl_init" when no handle can be made.
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    // Raises `error` (3, 1, 1, 3) "err_curl_setup" when libcurl refuses.
    template <typename V>
    void set(CURLoption option, V value) {
        if (curl_easy_setopt(handle, option, value) != CURLE_OK) failSetup();
    }

    // Forgets every option of the last transfer but keeps what libcurl
    // learned: open connections, TLS sessions, host names.
    void reset();

    CURLcode perform();
    // The HTTP status of the last response; false when it cannot be read.
    bool responseCode(long& code) const;
    // libcurl's message of the last failed transfer, or its text for the result.
    std::string errorText(CURLcode result) const;

    CURL* get() const { return handle; }

    // Follows redirects only to https:// when `url` is an https:// one: a
    // redirect never drops the protection the URL asked for.
    void keepTlsOnRedirects(const std::string& url);

private:
    [[noreturn]] static void failSetup();

    CURL* handle;
    char errorBuffer[CURL_ERROR_SIZE];
};

// Handles of finished transfers, kept for the next transfer to the same
// server: it reuses their open connection and TLS session instead of a new
// handshake per file. Process-wide and thread-safe; every handle, pooled or
// not, also shares the TLS sessions and host names of the process.
class CurlHandlePool {
public:
    // A handle for the URL: an idle one of its server (reset), or a new one.
    // Raises the errors of CurlHandle().
    static std::unique_ptr<CurlHandle> take(const std::string& url);
    // Keeps the handle for the URL's server (a few per server, a few dozen
    // in all); one beyond that is released.
    static void give(const std::string& url, std::unique_ptr<CurlHandle> handle);
    // Releases the idle handles (tests; and before the process forks a child
    // that must not hold their connections).
    static void clear();
    // Idle handles kept now.
    static size_t idleCount();
};
