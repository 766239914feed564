#pragma once

#include <string>

#include <boost/format.hpp>

// The text of a message key as a format, ready for its values with %.
//
// A key whose text is missing from the catalogue shows as its marker text,
// which holds no placeholders; the values given for it are then dropped
// instead of turning the failure being reported into a formatting exception.
// Every other check of the format stays on.
boost::format messageFormat(const char* key);
