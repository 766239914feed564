#pragma once

#include <istream>
#include <string>

// The line syntax shared by the rc file, the settings file and the
// "--set-option" values: NAME=value (see SettingNames for NAME), and the value is a sequence of words separated by
// blanks. A word is either unquoted (it ends at a blank or "#") or enclosed in
// double quotes; inside quotes a backslash takes the next byte literally and
// "\xNN" (two hexadecimal digits) stands for that byte, so whatever
// quoteArgument wrote reads back unchanged. The blanks between two words are
// kept; a "#" outside quotes starts a comment.
//
// Syntax errors raise `error`: err_rc_param, err_rc_line, err_rc_eqsign and
// err_rc_value (2, 1, 1, 2), err_noquote_closed (0, 1, 1, 0).

// Which names a line may hold. The rc file and the command line take KEY
// names: a letter, then letters, digits and "_". The settings file holds the
// ids of installation settings, which may also contain "-" and begin with any
// of these characters (SETTING_ID), so that every saved setting reads back.
enum class SettingNames { KEY, SETTING_ID };

// Reads one line. False, with name and value empty, when the line is blank or
// a comment; true with the setting otherwise.
bool parseSettingText(const std::string& line, std::string& name, std::string& value,
                      SettingNames names = SettingNames::KEY);

// Reads lines from the stream until one holds a setting and answers true with
// it; false when the stream ends first.
bool parseSettingLine(std::istream& in, std::string& name, std::string& value,
                      SettingNames names = SettingNames::KEY);
