#include "core/message_format.h"

#include "messages/messages.h"

boost::format messageFormat(const char* key) {
    boost::format fmt(Messages::get(key));
    fmt.exceptions(boost::io::all_error_bits & ~boost::io::too_many_args_bit);
    return fmt;
}
