/*
 * Hands the four codes to the error base and keeps the URL and status code beside them.
 */
#include "transfer/http_error.h"

http_error::http_error(int errorClass_, int retry_, int systemState_, int support_, const std::string& url_, int code_)
    : error(errorClass_, retry_, systemState_, support_), url(url_), code(code_) {}
