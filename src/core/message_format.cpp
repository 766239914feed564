/*
 * Turns texts into boost formats, switching the exceptions off first because parsing itself can
 * throw.
 */
#include "core/message_format.h"

#include "messages/messages.h"

boost::format messageFormat(const char* key) { return textFormat(Messages::get(key)); }

boost::format textFormat(const std::string& text) {
    boost::format fmt;
    fmt.exceptions(boost::io::no_error_bits);
    fmt.parse(text);
    return fmt;
}
