#pragma once

#include <string>

#include "core/error.h"

// A failed download: the error with the full URL of the transfer and the
// HTTP status code of its last attempt (0 when none was received or the URL
// is not an HTTP one). The top-level handlers read both.
class http_error : public error {
public:
    http_error(int errorClass, int retry, int systemState, int support, const std::string& url, int code);

    // Appends like error's << but keeps the type, so that one throw
    // expression builds the whole error without slicing it.
    template <typename T>
    http_error& operator<<(const T& value) {
        error::operator<<(value);
        return *this;
    }

    std::string url;
    int code;
};
