#pragma once

#include <tinyxml.h>

// While it lives, answers are parsed with their text as sent: TinyXML's
// process-wide default folds every run of white space into one blank,
// which would join the lines of the installer's log and console. The web
// server handles one request at a time, so the switch is the request's.
class KeepAnswerWhiteSpace {
public:
    KeepAnswerWhiteSpace() : before(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    ~KeepAnswerWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(before); }
    KeepAnswerWhiteSpace(const KeepAnswerWhiteSpace&) = delete;
    KeepAnswerWhiteSpace& operator=(const KeepAnswerWhiteSpace&) = delete;

private:
    const bool before;
};
