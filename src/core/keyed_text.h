#pragma once

#include <boost/format.hpp>

#include "messages/messages.h"

// The text of a message key as a format. A text whose placeholders don't
// match the values its caller feeds (a translation that lost or gained a
// "%s", or a key missing from the catalogue) still gives a readable message
// instead of replacing the error being raised with a formatting exception.
inline boost::format keyedFormat(const char* key) {
    boost::format format(Messages::get(key));
    format.exceptions(boost::io::all_error_bits & ~(boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return format;
}
