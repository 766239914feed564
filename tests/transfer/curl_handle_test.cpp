#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include "support/test_ca.h"
#include "transfer/curl_handle.h"
#include "transfer_fixture.h"

namespace {

using transfertest::withNginx;
using transfertest::World;

// What the TLS connection of a transfer does with its read buffer between
// records, looked at while the body arrives: "kept", "released", or what
// prevented looking.
struct BufferWatch {
    std::string seen = "no body";

    static size_t onWrite(char*, size_t size, size_t count, void* data) {
        auto* self = static_cast<std::pair<BufferWatch*, CURL*>*>(data);
        curl_tlssessioninfo* info = nullptr;
        if (curl_easy_getinfo(self->second, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || info == nullptr ||
            info->backend != CURLSSLBACKEND_OPENSSL || info->internals == nullptr) {
            self->first->seen = "no OpenSSL connection";
        } else {
            const long mode = SSL_get_mode(static_cast<SSL*>(info->internals));
            self->first->seen = (mode & SSL_MODE_RELEASE_BUFFERS) != 0 ? "released" : "kept";
        }
        return size * count;
    }

    // Downloads the URL through `handle` over a new connection and gives
    // what was seen, or libcurl's error.
    std::string fetch(CURL* handle, const std::string& url) {
        std::pair<BufferWatch*, CURL*> data(this, handle);
        curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BufferWatch::onWrite);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, static_cast<void*>(&data));
        const CURLcode result = curl_easy_perform(handle);
        return result == CURLE_OK ? seen : curl_easy_strerror(result);
    }
};

// libcurl on its own has OpenSSL give back a connection's read buffer after
// every record, an allocation and a free per 16 KiB of a download. Our
// handles keep it on every connection they open, new handles and pooled ones
// alike (the pool resets a handle before it hands it out again).
TEST(CurlHandleTest, TlsConnectionsKeepTheirReadBuffer) {
    World world;
    world.put("big.rpm", transfertest::bytes(200000));
    wxtest::TestCa ca;
    const std::string result = withNginx(world, ca.nginxDirectives(), [&](wxtest::Nginx& nginx) {
        ca.trustOnlyThis();
        const std::string url = "https://localhost:" + std::to_string(nginx.port()) + "/big.rpm";
        std::string text;

        std::unique_ptr<CURL, void (*)(CURL*)> plain(curl_easy_init(), curl_easy_cleanup);
        text += "plain libcurl " + BufferWatch().fetch(plain.get(), url);

        CurlHandlePool::clear();
        std::unique_ptr<CurlHandle> fresh = CurlHandlePool::take(url);
        text += "; new handle " + BufferWatch().fetch(fresh->get(), url);
        CurlHandlePool::give(url, std::move(fresh));

        std::unique_ptr<CurlHandle> pooled = CurlHandlePool::take(url);
        text += "; pooled handle " + BufferWatch().fetch(pooled->get(), url);
        pooled.reset();
        CurlHandlePool::clear();
        return text;
    });
    EXPECT_EQ("plain libcurl released; new handle kept; pooled handle kept", result);
}

} // namespace
