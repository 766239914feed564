#include "transfer/curl_handle.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <map>
#include <mutex>
#include <vector>

#include <openssl/ssl.h>

#include "core/error.h"
#include "messages/messages.h"

namespace {

// What every handle of the process shares: TLS sessions, so that a new
// connection to a server resumes its session instead of a full handshake,
// and the host names already looked up. Made once, never released: handles
// may live until the process ends.
class Share {
public:
    static CURLSH* get() {
        static Share* share = new Share;
        return share->handle;
    }

private:
    Share() : handle(curl_share_init()) {
        if (handle == nullptr) return;
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    // One mutex per kind of data, as libcurl asks.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->mutexes[data % kKinds].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Share*>(self)->mutexes[data % kKinds].unlock(); }

    static constexpr int kKinds = 16;
    CURLSH* handle;
    std::mutex mutexes[kKinds];
};

// libcurl has OpenSSL free a connection's read buffer whenever it is empty,
// so every TLS record of a download costs an allocation and a free of about
// 16 KiB (and under AddressSanitizer a fresh, filled page each time). Keep
// the buffer for the connection's life: it is one per connection. Called on
// each new connection's context before its first SSL object is made, after
// libcurl set its own options (certificate checks included, which stay).
CURLcode keepReadBuffer(CURL*, void* context, void*) {
    SSL_CTX_clear_mode(static_cast<SSL_CTX*>(context), SSL_MODE_RELEASE_BUFFERS);
    return CURLE_OK;
}

// The context libcurl hands over is an OpenSSL one only with that back end.
bool tlsIsOpenSsl() {
    static const bool openSsl = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        return info != nullptr && info->ssl_version != nullptr &&
               std::strncmp(info->ssl_version, "OpenSSL/", 8) == 0;
    }();
    return openSsl;
}

// What every handle gets besides the caller's options. A libcurl that
// refuses the context callback still downloads, only with more allocations.
void setCommonOptions(CURL* handle) {
    if (CURLSH* share = Share::get()) curl_easy_setopt(handle, CURLOPT_SHARE, share);
    if (tlsIsOpenSsl()) curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &keepReadBuffer);
}

// curl_easy_init would do this itself, but not safely when two threads
// create their first handles at once.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHandle::CurlHandle() : handle(nullptr) {
    errorBuffer[0] = '\0';
    initLibrary();
    handle = curl_easy_init();
    if (handle == nullptr) throw error(4, 1, 1, 2) << Messages::get("err_curl_init");
    // Set first, so that every failure after it fills our buffer.
    if (curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) != CURLE_OK) {
        curl_easy_cleanup(handle);
        failSetup();
    }
    setCommonOptions(handle);
}

CurlHandle::~CurlHandle() { curl_easy_cleanup(handle); }

void CurlHandle::failSetup() { throw error(3, 1, 1, 3) << Messages::get("err_curl_setup"); }

void CurlHandle::reset() {
    curl_easy_reset(handle);
    errorBuffer[0] = '\0';
    set(CURLOPT_ERRORBUFFER, static_cast<char*>(errorBuffer));
    setCommonOptions(handle);
}

CURLcode CurlHandle::perform() {
    errorBuffer[0] = '\0';
    return curl_easy_perform(handle);
}

void CurlHandle::keepTlsOnRedirects(const std::string& url) {
    if (strncasecmp(url.c_str(), "https://", 8) == 0) set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
}

bool CurlHandle::responseCode(long& code) const {
    code = 0;
    return curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK;
}

std::string CurlHandle::errorText(CURLcode result) const {
    if (errorBuffer[0] != '\0') return errorBuffer;
    return curl_easy_strerror(result);
}

namespace {

constexpr size_t kIdlePerServer = 2;
constexpr size_t kIdleInAll = 32;

struct Pool {
    std::mutex mutex;
    // Server -> its idle handles, the most recently used last.
    std::map<std::string, std::vector<std::unique_ptr<CurlHandle>>> idle;
    size_t count = 0;
};

Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

// "scheme://host[:port]" of the URL, credentials left out; the whole text
// when it has no "://".
std::string serverOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    return url.substr(0, start) + authority;
}

} // namespace

std::unique_ptr<CurlHandle> CurlHandlePool::take(const std::string& url) {
    std::unique_ptr<CurlHandle> handle;
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.mutex);
        const auto found = p.idle.find(serverOf(url));
        if (found != p.idle.end() && !found->second.empty()) {
            handle = std::move(found->second.back());
            found->second.pop_back();
            --p.count;
        }
    }
    if (!handle) return std::make_unique<CurlHandle>();
    handle->reset();
    return handle;
}

void CurlHandlePool::give(const std::string& url, std::unique_ptr<CurlHandle> handle) {
    if (!handle) return;
    Pool& p = pool();
    std::unique_ptr<CurlHandle> released;  // cleaned up outside the lock
    std::lock_guard<std::mutex> guard(p.mutex);
    std::vector<std::unique_ptr<CurlHandle>>& mine = p.idle[serverOf(url)];
    if (mine.size() >= kIdlePerServer || p.count >= kIdleInAll) {
        released = std::move(handle);
        return;
    }
    mine.push_back(std::move(handle));
    ++p.count;
}

void CurlHandlePool::clear() {
    Pool& p = pool();
    std::map<std::string, std::vector<std::unique_ptr<CurlHandle>>> released;
    std::lock_guard<std::mutex> guard(p.mutex);
    released.swap(p.idle);
    p.count = 0;
}

size_t CurlHandlePool::idleCount() {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.mutex);
    return p.count;
}
