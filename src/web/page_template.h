#pragma once

#include <map>
#include <string>
#include <vector>

struct callback_arg;

// The fields a page handler fills and its template shows: name -> text.
// Values go out as they are, so text from users or from the installer is
// escaped (escapeForPage) before it becomes a field.
using PageFields = std::map<std::string, std::string>;

// Expands the template into the request's reply, after what is already
// there, and returns the bytes written (also added to arg->out_written).
// Tags: {key} a message text, {@name} a field, {#name}...{/name} shown when
// the field is true, {^name}...{/name} when it is false (false: empty, "0",
// "false" or "no"), {!...!} a comment. Anything else is text. Never writes
// past the reply buffer: a template that does not fit is cut there. Writes
// nothing when the reply was already finished (ARG_END_OF_OUTPUT).
int send_html_chunk(callback_arg* arg, const char* templateText, int length, PageFields& fields);

// A whole page: the 200 headers, the embedded template `name` expanded
// with the fields, and the reply finished; an internal-error page when the
// program lacks the template.
void sendTemplatePage(callback_arg* arg, const char* name, PageFields& fields);

// Field "wx_version": the program's version, the templates' cache breaker.
void setVersionField(PageFields& fields);

// Appends the message boxes to field "error_message": with an error text,
// one error box with that text and no warnings; else one warning box per
// warning that is not empty. Warnings come from the installer: they are
// escaped, their line breaks kept and their http and https addresses made
// links. `htmlNotes` are notes the web server writes itself, shown as HTML
// after the warnings.
void fillMessageBoxes(PageFields& fields, const std::vector<std::string>& warnings, const std::string& errorText,
                      const std::vector<std::string>& htmlNotes = {});

// Text for HTML text and attribute values: "&", "<", ">", quotes and control
// characters as character references, line breaks as "<br/>" lines. A
// hexadecimal character reference already in the text ("&#x3C;") is kept.
std::string escapeForPage(const std::string& text);

// Text for an attribute value that a page script looks up by the same text
// (an id): as escapeForPage, but every "&" is escaped and line breaks, like
// the other control characters, become character references ("&#x0A;"), so
// the value reads back as the same text.
std::string escapeAttribute(const std::string& text);

// Escapes the text (escapeForPage) and makes each http or https address in it
// a link that opens in a new window. Addresses are found in the raw text, so
// one holding "&" stays whole.
std::string linkifyUrls(const std::string& text);

// The text as a JavaScript (and JSON) string literal with its quotes, safe
// inside a <script> element: quotes, backslash, control characters, "<",
// ">", "&", U+2028 and U+2029 escaped; bytes that are not UTF-8 become U+FFFD.
std::string scriptString(const std::string& text);

// A catalogue text written for a single-quoted script string (a line break
// as backslash and "n", an apostrophe as backslash and apostrophe, a
// backslash doubled) as the plain text the script would show.
std::string scriptStringText(const std::string& text);

// A link that opens in a new window without giving that window a hold on
// this page: `href` and `html` are written as they are (both escaped).
std::string newWindowLink(const std::string& href, const std::string& html);

// The address for an href attribute, escaped; only http and https addresses
// are links, anything else gives "#".
std::string linkAddress(const std::string& url);

// Appends the note shown while the installer replaces itself, with its link
// to the start page.
void appendSelfUpgradeRefreshNote(std::string& text);
