#include "core/message_format.h"

#include "messages/messages.h"

boost::format messageFormat(const char* key) {
    boost::format fmt;
    fmt.exceptions(boost::io::no_error_bits);
    fmt.parse(Messages::get(key));
    return fmt;
}
