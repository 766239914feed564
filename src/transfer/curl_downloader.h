#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "core/background_md5.h"
#include "transfer/curl_handle.h"
#include "transfer/downloader.h"

// A Downloader over one libcurl easy handle: bounded retries with growing
// waits, resumption of a partly received file, the process's proxy, byte
// progress, and cancellation through the progress callback. The MD5 sum of
// the file is computed as its bytes arrive, on a thread of its own that ends
// with download() (md5()).
class CurlDownloader : public Downloader {
public:
    CurlDownloader(const std::string& destination, const std::string& url);
    ~CurlDownloader() override;

    // Raises `error` or `http_error`; a second call does nothing.
    void download() override;
    std::string md5() const override;

    enum State { NO_HANDLE = 0, READY = 1, FINISHED = 2, FAILED = 3 };
    int state;

private:
    struct Response;
    void setOptions(const std::string& fullUrl, FILE* file, Response& response);
    void updateBytes(std::int64_t received, std::int64_t expected);
    // The same, only as often as a display can show it.
    void updateBytesSometimes(std::int64_t received, std::int64_t expected);
    // Empties the file and starts its digest over.
    bool restartFile(FILE* file);
    // Whether the server judges the copy's time: a conditional request
    // with a time, over HTTP(S), where the request carries its own
    // If-Modified-Since and only a 304 means not modified (libcurl's own
    // condition, used otherwise, also drops a 200 whose Last-Modified is not
    // after the copy's time, and a copy stamped with a time that the
    // server's clock once ran ahead to would never be replaced).
    bool serverJudgesTime(const std::string& fullUrl) const;
    // notModified and remoteTime of a finished conditional request; no
    // time for a body that only the closed connection ended.
    void readRemoteTime(const Response& response, bool serverJudged);
    void waitBeforeRetry(const std::string& reason);
    [[noreturn]] void giveUp(const std::string& fullUrl, bool http, const std::string& reason);
    // The file passed maxBytes or deadlineSeconds: the download error, no retry.
    [[noreturn]] void giveUpOverBound(const std::string& fullUrl, const std::string& reason);

    static int onProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t);
    static size_t onHeader(char* data, size_t size, size_t count, void* response);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    // Borrowed from the pool for one download and given back after it, so
    // that the next file of the same server reuses its connection.
    std::unique_ptr<CurlHandle> handle;
    std::string server;     // the URL the handle is kept for
    FILE* output = nullptr;  // the destination while a transfer writes it
    // Of what the destination holds; download()'s own, so that its thread
    // ends on every way out of it.
    BackgroundMd5* digest = nullptr;
    std::string sum;         // the digest text of a finished download
    // The progress last shown: its percentage, or its bytes when the size is not known.
    std::int64_t shownExpected = -1;
    std::int64_t shownMark = -1;
    // Bytes of the file kept from earlier attempts; the current request asks for the rest.
    std::int64_t keptBytes;
    // An exception raised inside a libcurl callback, raised again once the
    // transfer has returned: nothing may unwind through libcurl.
    std::exception_ptr callbackFailure;
    // What the file holds: the kept bytes and those written since.
    std::int64_t fileBytes = 0;
    // The headers of the answer being received (download()'s own).
    Response* response = nullptr;
    // The write callback refused a byte past maxBytes.
    bool tooLarge = false;
    // The write callback refused the body of an answer outside 2xx.
    bool pageRefused = false;
};
