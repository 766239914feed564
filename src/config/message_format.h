#pragma once

#include <boost/format.hpp>

#include "messages/messages.h"

// The text of a message key ready for "%" arguments. A translation whose
// placeholders do not fit the arguments yields what it can instead of
// raising: a catalogue slip must not turn a refused value or a file error
// into a crash of the run.
inline boost::format messageFormat(const char* key) {
    boost::format fmt;
    fmt.exceptions(boost::io::no_error_bits);
    fmt.parse(Messages::get(key));
    return fmt;
}
