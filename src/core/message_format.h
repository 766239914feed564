#pragma once

#include <boost/format.hpp>

// The text of a message key as a format, ready for its values with %.
//
// A text whose placeholders don't match the values its caller feeds (a
// translation that lost or gained a "%s", a key missing from the catalogue)
// still gives a readable message: a catalogue slip must never replace the
// error being reported with a formatting exception. The catalogue tests check
// every text's placeholders with all checks on.
boost::format messageFormat(const char* key);
inline boost::format messageFormat(const std::string& key) { return messageFormat(key.c_str()); }
// The same for a text already looked up (several keys' texts joined).
boost::format textFormat(const std::string& text);
