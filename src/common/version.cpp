#include "common/version.h"

#include <cstdio>
#include <cstring>

#include "common/build_info.h"

// The tests' second build of the program compiles this file alone with
// another version text.
#ifndef WX_VERSION_TEXT
#define WX_VERSION_TEXT "3.18.12"
#endif

const char* const kWendrixVersion = WX_VERSION_TEXT;

namespace {

// __DATE__ reads "Mmm dd yyyy" (day padded with a blank), __TIME__ "hh:mm:ss".
std::string formatBuildDate(const char* date, const char* time) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(date, kMonths[i], 3) == 0) month = i + 1;
    int day = 0;
    int year = 0;
    if (std::sscanf(date + 3, "%d %d", &day, &year) != 2 || month == 0) return date;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %.5s", year, month, day, time);
    return text;
}

} // namespace

const std::string& buildDateText() {
    static const std::string text = formatBuildDate(__DATE__, __TIME__);
    return text;
}

const char* revisionText() { return WX_REVISION; }
