#include "transfer/curl_downloader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "config/secret_mask.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "core/auto_file.h"
#include "transfer/http_error.h"

// What the headers of the last response of an attempt said.
struct CurlDownloader::Response {
    long code = 0;              // the HTTP status; 0: none (another protocol)
    std::string etag;
    std::string lastModified;
    std::int64_t length = -1;   // Content-Length; -1: none
    // Content-Range of a partial answer: its first and last byte and the
    // size of the whole file; -1: none (or a size given as "*").
    std::int64_t rangeFirst = -1;
    std::int64_t rangeLast = -1;
    std::int64_t rangeTotal = -1;
    // The empty line that ends the headers arrived. libcurl takes a
    // connection closed before it for an answer without a body (result 0):
    // the empty file, or a file whose length it never learned.
    bool headEnded = false;
    bool http1 = false;     // an HTTP/1.x answer
    bool chunked = false;   // Transfer-Encoding: chunked

    // An HTTP/1 body that only the closed connection ends: a cut one looks
    // whole.
    bool endedByClose() const { return http1 && length < 0 && !chunked; }

    // The validator that lets a later request ask for the rest of this very
    // body (If-Range); empty when the server gave none that may be used.
    std::string validator() const {
        // A weak entity tag never matches an If-Range.
        if (!etag.empty() && etag.compare(0, 2, "W/") != 0) return etag;
        return lastModified;
    }

    // Whether this partial answer was the rest that was asked for: from
    // byte `kept` to the end of the file of `keptTotal` bytes (-1: not
    // known) whose first bytes the file holds, the file now `size` bytes.
    // libcurl checks only the first byte; a server may lie about the rest.
    bool completes(std::int64_t kept, std::int64_t keptTotal, std::int64_t size) const {
        if (rangeFirst != kept || rangeLast + 1 != size) return false;
        if (rangeTotal >= 0 && rangeTotal != size) return false;
        return keptTotal < 0 || keptTotal == size;
    }
};

namespace {

// The answers after which another request for the same file is pointless.
bool isFinalHttpCode(long code) { return code == 401 || code == 402 || code == 403 || code == 404 || code == 418; }

// A server certificate that does not verify against the trusted authorities
// (or the trust files that cannot be read): no wait changes that, and with
// no limit on the retries the download would never end.
bool isCertificateRefusal(CURLcode result) {
    return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
           result == CURLE_SSL_ISSUER_ERROR || result == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

const unsigned int kWaits[] = {3, 7, 15};

bool isHttpUrl(const std::string& url) { return url.compare(0, 4, "http") == 0; }

// The time as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), in English
// whatever the locale.
std::string httpDate(std::time_t when) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm parts;
    if (gmtime_r(&when, &parts) == nullptr) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday], parts.tm_mday,
                  kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// The request headers of one attempt, freed at scope end.
class HeaderList {
public:
    HeaderList() : list(nullptr) {}
    ~HeaderList() { curl_slist_free_all(list); }
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;

    void add(const std::string& line) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (longer == nullptr) throw std::bad_alloc();
        list = longer;
    }
    curl_slist* get() const { return list; }

private:
    curl_slist* list;
};

// Empties the file and puts its position at the start.
bool truncateFile(FILE* file) {
    return std::fflush(file) == 0 && ftruncate(fileno(file), 0) == 0 && fseeko(file, 0, SEEK_SET) == 0;
}

// What libcurl hands over per call at most: large reads mean few calls, each
// a write and a digest update.
constexpr long kReceiveBuffer = 512 * 1024;

// Without a known size the progress moves on in steps of this many bytes.
constexpr std::int64_t kUnknownSizeStep = 256 * 1024;

std::string headerValue(const char* line, size_t size, size_t nameLength) {
    size_t begin = nameLength;
    while (begin < size && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    size_t end = size;
    while (end > begin && (line[end - 1] == '\r' || line[end - 1] == '\n' || line[end - 1] == ' ')) --end;
    return std::string(line + begin, end - begin);
}

// Header lines are not zero-terminated; most are looked at only this far.
bool hasName(const char* line, size_t size, const char* name) {
    const size_t length = std::strlen(name);
    return size >= length && strncasecmp(line, name, length) == 0;
}

// A decimal number of at most 18 digits at `at`, moved past it; -1 when there is none.
std::int64_t readNumber(const std::string& text, size_t& at) {
    std::int64_t number = 0;
    const size_t start = at;
    while (at < text.size() && at - start < 18 && text[at] >= '0' && text[at] <= '9')
        number = number * 10 + (text[at++] - '0');
    return at == start ? -1 : number;
}

// "bytes FIRST-LAST/TOTAL" (TOTAL may be "*"); false when it is not that.
bool readContentRange(const std::string& value, std::int64_t& first, std::int64_t& last, std::int64_t& total) {
    if (value.compare(0, 6, "bytes ") != 0) return false;
    size_t at = 6;
    first = readNumber(value, at);
    if (first < 0 || at >= value.size() || value[at++] != '-') return false;
    last = readNumber(value, at);
    if (last < first || at >= value.size() || value[at++] != '/') return false;
    if (value.compare(at, std::string::npos, "*") == 0) {
        total = -1;
        return true;
    }
    total = readNumber(value, at);
    return total > last && at == value.size();
}

} // namespace

CurlDownloader::CurlDownloader(const std::string& destination_, const std::string& url_)
    : Downloader(destination_, url_), state(READY), keptBytes(0) {}

CurlDownloader::~CurlDownloader() {
    // The connection stays open for the next file of the server.
    if (handle) CurlHandlePool::give(server, std::move(handle));
}

std::string CurlDownloader::md5() const { return state == FINISHED ? sum : std::string(); }

int CurlDownloader::onProgress(void* data, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* self = static_cast<CurlDownloader*>(data);
    try {
        self->updateBytesSometimes(received, expected);
    } catch (...) {
        self->callbackFailure = std::current_exception();
        return 1;
    }
    return cancelRequested() ? 1 : 0;
}

size_t CurlDownloader::onWrite(char* data, size_t size, size_t count, void* target) {
    auto* self = static_cast<CurlDownloader*>(target);
    const size_t bytes = size * count;
    // The page of an answer outside 2xx (libcurl hands over the body of
    // such an answer it neither follows nor fails) is not the file: the
    // transfer ends at its first byte.
    const long code = self->response->code;
    if (code != 0 && (code < 200 || code > 299)) {
        self->pageRefused = true;
        return 0;
    }
    // The bound counts what the file holds, whatever any header declared.
    if (self->maxBytes > 0 && static_cast<std::uint64_t>(self->fileBytes) + bytes >
                                  static_cast<std::uint64_t>(self->maxBytes)) {
        self->tooLarge = true;
        return 0;
    }
    const size_t written = std::fwrite(data, 1, bytes, self->output);
    self->fileBytes += static_cast<std::int64_t>(written);
    // Only what the file holds is summed: a short write fails the transfer.
    self->digest->update(data, written);
    return written;
}

bool CurlDownloader::restartFile(FILE* file) {
    digest->reset();
    return truncateFile(file);
}

size_t CurlDownloader::onHeader(char* data, size_t size, size_t count, void* target) {
    auto* response = static_cast<Response*>(target);
    const size_t length = size * count;
    try {
        // Each response (a redirect, a proxy's answer to CONNECT, the final
        // one) starts with its status line.
        if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            *response = Response();
            // "HTTP/1.1 200 OK", "HTTP/2 200"
            const std::string line(data, length);
            response->http1 = line.compare(0, 7, "HTTP/1.") == 0;
            size_t at = line.find(' ');
            if (at != std::string::npos) {
                const std::int64_t code = readNumber(line, ++at);
                if (code > 0 && code < 1000) response->code = static_cast<long>(code);
            }
        } else if ((length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n')) {
            response->headEnded = true;
        } else if (hasName(data, length, "ETag:")) {
            response->etag = headerValue(data, length, 5);
        } else if (hasName(data, length, "Last-Modified:")) {
            response->lastModified = headerValue(data, length, 14);
        } else if (hasName(data, length, "Content-Length:")) {
            size_t at = 0;
            const std::string value = headerValue(data, length, 15);
            response->length = readNumber(value, at);
            if (at != value.size()) response->length = -1;
        } else if (hasName(data, length, "Transfer-Encoding:")) {
            response->chunked = headerValue(data, length, 18).find("chunked") != std::string::npos;
        } else if (hasName(data, length, "Content-Range:")) {
            Response& r = *response;
            if (!readContentRange(headerValue(data, length, 14), r.rangeFirst, r.rangeLast, r.rangeTotal))
                r.rangeFirst = r.rangeLast = r.rangeTotal = -1;
        }
    } catch (...) {
        // Out of memory: the attempt simply has no validator.
        *response = Response();
    }
    return length;
}

void CurlDownloader::updateBytes(std::int64_t received, std::int64_t expected) {
    const std::int64_t total = expected == 0 ? 0 : keptBytes + expected;
    const auto scaled = scaledByteProgress(keptBytes + received, total);
    byteProgress->set(scaled.first, scaled.second);
    shownExpected = expected;
    shownMark = expected > 0 ? received * 100 / expected : received;
}

// libcurl reports after every read; the display shows whole percents, so a
// report that changes nothing it shows is left out.
void CurlDownloader::updateBytesSometimes(std::int64_t received, std::int64_t expected) {
    if (expected == shownExpected) {
        if (expected > 0 && received != expected && received * 100 / expected == shownMark) return;
        if (expected == 0 && received != 0 && received - shownMark < kUnknownSizeStep) return;
    }
    updateBytes(received, expected);
}

void CurlDownloader::setOptions(const std::string& fullUrl, FILE* file, Response& response) {
    CurlHandle& handle = *this->handle;
    output = file;
    this->response = &response;
    handle.set(CURLOPT_URL, fullUrl.c_str());
    handle.set(CURLOPT_WRITEFUNCTION, &CurlDownloader::onWrite);
    handle.set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    // libcurl refuses a new size once the handle has its buffer, which a
    // handle whose last transfer failed keeps: the size only saves calls,
    // so the transfer goes on with the buffer it has.
    if (curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, kReceiveBuffer) != CURLE_OK)
        LogRecord(3, LOG_LINE) << "CurlDownloader: the handle keeps its receive buffer";
    handle.set(CURLOPT_NOPROGRESS, 0L);
    handle.set(CURLOPT_XFERINFOFUNCTION, &CurlDownloader::onProgress);
    handle.set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    handle.set(CURLOPT_HEADERFUNCTION, &CurlDownloader::onHeader);
    handle.set(CURLOPT_HEADERDATA, static_cast<void*>(&response));
    handle.set(CURLOPT_FOLLOWLOCATION, 1L);
    handle.set(CURLOPT_MAXREDIRS, 1L);
    // The plain-channel warnings and checks go by the source's URL.
    handle.keepTlsOnRedirects(fullUrl);
    handle.set(CURLOPT_FAILONERROR, 1L);
    handle.set(CURLOPT_CONNECTTIMEOUT, downloadTimings().connectSeconds);
    // A server that sends nothing for this long fails the attempt instead of
    // holding the installation for ever.
    handle.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    handle.set(CURLOPT_LOW_SPEED_TIME, downloadTimings().stallSeconds);
    if (!user.empty()) {
        // Separate options: any byte of user or password reaches the server as it is.
        handle.set(CURLOPT_USERNAME, user.c_str());
        handle.set(CURLOPT_PASSWORD, password.c_str());
        handle.set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    }
    if (conditional) {
        handle.set(CURLOPT_FILETIME, 1L);
        if (ifModifiedSince > 0 && !serverJudgesTime(fullUrl)) {
            handle.set(CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
            handle.set(CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(ifModifiedSince));
        } else {
            handle.set(CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_NONE));
        }
    }
    const Proxy current = proxy();
    if (!current.host.empty()) {
        handle.set(CURLOPT_PROXY, current.host.c_str());
        handle.set(CURLOPT_PROXYPORT, static_cast<long>(current.port));
        if (!current.user.empty()) {
            handle.set(CURLOPT_PROXYUSERNAME, current.user.c_str());
            handle.set(CURLOPT_PROXYPASSWORD, current.password.c_str());
        }
    }
}

bool CurlDownloader::serverJudgesTime(const std::string& fullUrl) const {
    return conditional && ifModifiedSince > 0 && isHttpUrl(fullUrl);
}

void CurlDownloader::readRemoteTime(const Response& response, bool serverJudged) {
    long unmet = 0;
    long code = 0;
    if ((serverJudged && handle->responseCode(code) && code == 304) ||
        (!serverJudged && curl_easy_getinfo(handle->get(), CURLINFO_CONDITION_UNMET, &unmet) == CURLE_OK && unmet != 0)) {
        notModified = true;
        LogRecord(3, LOG_LINE) << "CurlDownloader: not modified: " << maskedUrl(url);
    }
    // A body whose end nothing but the closed connection marked may be cut:
    // its copy must not pass for the server's file of that time later.
    if (!notModified && response.endedByClose()) {
        LogRecord(3, LOG_LINE) << "CurlDownloader: " << maskedUrl(url) << " came without a length; its time is not kept";
        return;
    }
    curl_off_t time = -1;
    if (curl_easy_getinfo(handle->get(), CURLINFO_FILETIME_T, &time) == CURLE_OK && time >= 0)
        remoteTime = static_cast<std::time_t>(time);
    // libcurl reads Last-Modified of a 2xx answer only; a 304 carries it too.
    if (remoteTime < 0 && notModified && !response.lastModified.empty()) {
        const std::time_t said = curl_getdate(response.lastModified.c_str(), nullptr);
        if (said >= 0) remoteTime = said;
    }
}

void CurlDownloader::waitBeforeRetry(const std::string& reason) {
    const unsigned int failed = retryProgress->value;
    const unsigned int wait = kWaits[std::min<unsigned int>(failed, 2)];
    for (unsigned int left = wait; left >= 1; --left) {
        retryProgress->setText((messageFormat("download_retry") % reason % left).str());
        downloadTimings().sleep(1);
    }
}

void CurlDownloader::giveUp(const std::string& fullUrl, bool http, const std::string& reason) {
    long code = 0;
    const bool codeRead = !http || handle->responseCode(code);
    const std::string shown = maskedUrl(fullUrl);
    if (!codeRead) throw error(4, 1, 1, 2) << (messageFormat("err_pkg_dwnld") % shown % reason);
    throw http_error(1, 2, 1, 2, shown, static_cast<int>(code)) << (messageFormat("err_pkg_dwnld") % shown % reason);
}

void CurlDownloader::giveUpOverBound(const std::string& fullUrl, const std::string& reason) {
    state = FAILED;
    LogRecord(2, LOG_LINE) << "CurlDownloader: giving up " << maskedUrl(fullUrl) << ": " << reason;
    retryProgress->setText(reason);
    throw error(4, 1, 1, 2) << (messageFormat("err_pkg_dwnld") % maskedUrl(fullUrl) % reason);
}

void CurlDownloader::download() {
    if (state != READY) return;
    if (baseUrls.empty()) throw error(3, 1, 1, 3) << Messages::get("err_srcs_empty");
    const std::string fullUrl = baseUrls.front() + url;
    const bool http = isHttpUrl(fullUrl);
    const bool serverJudged = serverJudgesTime(fullUrl);
    LogRecord(3, LOG_LINE) << "CurlDownloader: save url '" << maskedUrl(fullUrl) << "' to file '" << destination
                           << "'";
    // "wb": a file left by an earlier run is emptied.
    AutoFile file(destination, "wb");
    // libcurl hands the body over in chunks of at most 16 KiB; through the
    // stream's own 4 KiB buffer each chunk costs two writes and a copy, while
    // unbuffered it is one write of the whole chunk. A short write still
    // fails the transfer at once, and the file's position stays the count
    // of bytes it holds.
    std::setvbuf(file.file, nullptr, _IONBF, 0);
    if (!handle) {
        handle = CurlHandlePool::take(fullUrl);
        server = fullUrl;
    }
    BackgroundMd5 summed;
    digest = &summed;
    struct Forget {
        BackgroundMd5*& digest;
        ~Forget() { digest = nullptr; }
    } forget{digest};
    Response response;
    setOptions(fullUrl, file.file, response);
    CurlHandle& handle = *this->handle;
    std::string validator;   // of the body whose first bytes the file holds
    std::int64_t keptTotal = -1;   // that body's whole length; -1: not known
    keptBytes = 0;
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(deadlineSeconds);
    const std::string overTime = "the transfer took longer than " + std::to_string(deadlineSeconds) + " seconds";
    for (;;) {
        // A cancellation point between attempts: no request after a termination signal.
        checkCancel();
        if (deadlineSeconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) giveUpOverBound(fullUrl, overTime);
            handle.set(CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        }
        // No CURLOPT_MAXFILESIZE_LARGE: libcurl compares it with the length
        // any answer declares (a redirect's, an error page's, the whole
        // file's in answer to a request for its rest); onWrite counts the
        // file's own bytes instead.
        fileBytes = keptBytes;
        pageRefused = false;
        HeaderList headers;
        if (keptBytes > 0) headers.add("If-Range: " + validator);
        if (serverJudged) headers.add("If-Modified-Since: " + httpDate(ifModifiedSince));
        handle.set(CURLOPT_HTTPHEADER, headers.get());
        handle.set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(keptBytes));
        updateBytes(0, 0);

        const CURLcode result = handle.perform();
        handle.set(CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        // The last report of the attempt, whatever was left out before.
        if (result == CURLE_OK && shownMark >= 0) {
            curl_off_t received = 0;
            if (curl_easy_getinfo(handle.get(), CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK)
                updateBytes(received, shownExpected > 0 ? shownExpected : 0);
        }
        if (callbackFailure) std::rethrow_exception(std::exchange(callbackFailure, nullptr));
        checkCancel();
        if (tooLarge)
            giveUpOverBound(fullUrl, "the file is larger than " + std::to_string(maxBytes) + " bytes");
        if (result == CURLE_OPERATION_TIMEDOUT && deadlineSeconds > 0 && Clock::now() >= deadline)
            giveUpOverBound(fullUrl, overTime);

        long code = 0;
        if (http) handle.responseCode(code);
        // Asked for the rest but not given it: a refused range (416), the
        // whole body of a changed file (33), a plain 200 that libcurl took
        // for "already complete", or a partial answer that does not end the
        // file the kept bytes began (libcurl checks only where it starts).
        // Start again from the first byte.
        const bool answered = result == CURLE_OK || pageRefused;
        const bool resumeRefused =
            keptBytes > 0 &&
            (result == CURLE_RANGE_ERROR || code == 416 ||
             (answered && (code != 206 || !response.completes(keptBytes, keptTotal, ftello(file.file)))));
        if (resumeRefused) {
            LogRecord(2, LOG_LINE) << "CurlDownloader: the server did not continue " << maskedUrl(fullUrl)
                                   << ", fetching it again from the start";
            if (!restartFile(file.file)) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
            keptBytes = 0;
            validator.clear();
            continue;
        }
        // A part of the file in answer to a request for all of it: libcurl
        // takes it for the whole file.
        const bool partUnasked = result == CURLE_OK && keptBytes == 0 && code == 206;
        // libcurl fails only answers of 400 and above: a redirect it did not
        // follow (no Location), a "not modified" that no condition asked
        // for, or an answer after an interim one, with its page, would be
        // taken for the file (onWrite refuses the page's first byte).
        const bool notModifiedAsked = conditional && ifModifiedSince > 0 && code == 304;
        const bool notTheFile =
            pageRefused || (http && result == CURLE_OK && (code < 200 || code > 299) && !notModifiedAsked);
        // An answer cut inside its headers, which libcurl lets pass.
        const bool headCut = http && result == CURLE_OK && !response.headEnded;
        if (result == CURLE_OK && !partUnasked && !notTheFile && !headCut) {
            state = FINISHED;
            file.close();
            sum = summed.hex();
            if (conditional) readRemoteTime(response, serverJudged);
            return;
        }
        state = FAILED;
        if (result == CURLE_WRITE_ERROR && !pageRefused) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
        std::string reason =
            partUnasked || notTheFile || headCut ? Messages::get("err_cache_unexpend") : handle.errorText(result);
        if (notTheFile) reason += " (HTTP " + std::to_string(pageRefused ? response.code : code) + ")";
        LogRecord(2, LOG_LINE) << "CurlDownloader: attempt failed for " << maskedUrl(fullUrl) << ": " << reason;
        if ((http && isFinalHttpCode(code)) || isCertificateRefusal(result)) giveUp(fullUrl, http, reason);
        if (retryProgress->maximum != 0 && retryProgress->value == retryProgress->maximum) {
            retryProgress->setText(reason);
            giveUp(fullUrl, http, reason);
        }
        // What such an answer wrote is not a beginning of the file.
        if (keptBytes == 0 && http && !partUnasked && !notTheFile && !headCut) {
            validator = response.validator();
            keptTotal = response.length;
        }
        waitBeforeRetry(reason);

        // Keep what arrived when the server can be asked for exactly the rest of it.
        if (std::fflush(file.file) != 0) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
        const off_t size = ftello(file.file);
        if (http && size > 0 && !validator.empty()) {
            keptBytes = size;
        } else {
            if (!restartFile(file.file)) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
            keptBytes = 0;
            validator.clear();
        }
        updateBytes(0, 0);
        ProgressValue<unsigned int>::checkRange(0, retryProgress->value + 1, retryProgress->maximum);
        retryProgress->value += 1;
        retryProgress->text.clear();
        retryProgress->notify(false);
    }
}
