#pragma once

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

    CURLcode perform();
    // The HTTP status of the last response; false when it cannot be read.
    bool responseCode(long& code) const;
    // libcurl's message of the last failed transfer, or its text for the result.
    std::string errorText(CURLcode result) const;

    CURL* get() const { return handle; }

private:
    [[noreturn]] static void failSetup();

    CURL* handle;
    char errorBuffer[CURL_ERROR_SIZE];
};
