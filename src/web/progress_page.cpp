/*
 * Shows the installer's progress as a full page and as short poll answers. Both handlers check
 * access, ask the backend for a progress document and stop when askBackend has already replied.
 * The page handler walks the answer's top-level elements, turning products into table rows and
 * console text into escaped HTML, then fills the template. The poll handler turns the same kinds
 * of elements into nested JSON arrays. Rows and poll objects are tied together by the product id:
 * the row's element ids are built from it and the poll sends it as "prodId".
 */
#include "web/progress_page.h"

#include <cstring>
#include <vector>

#include <tinyxml.h>

#include "messages/messages.h"
#include "web/backend_request.h"
#include "web/embedded_files.h"
#include "web/page_template.h"
#include "web/product_rows.h"
#include "web/reply.h"
#include "web/server/shttpd.h"

namespace {

const char kProgressTemplate[] = "templates/install_progress.html";
const char kProgressDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
// The same URI is polled over and over, so caching is forbidden; a stored answer would repeat old
// progress. The string ends with the blank line that closes the headers, so the body can follow
// directly.
const char kPollHeaders[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\nCache-Control: post-check=0, pre-check=0, "
    "no-store, no-cache, must-revalidate, post-check=0, pre-check=0\r\n\r\n";
// Begins with a space because it is appended directly after the closing quote of an attribute.
const char kHiddenStyle[] = " style=\"display: none\"";

std::string progressText(const char* key) { return Messages::get(key); }

// The last "progress" child of a product, or null.
const TiXmlElement* lastProgress(const TiXmlElement* product) {
    // Later siblings overwrite earlier ones, so with several "progress" children the last in
    // document order decides the product's status.
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* progress = product->FirstChildElement("progress"); progress != nullptr;
         progress = progress->NextSiblingElement("progress"))
        last = progress;
    return last;
}

// The first text node among the element's children, or null.
const char* firstTextOf(const TiXmlElement* element) {
    // ToText gives null for nodes of other kinds, so comments and child elements are passed over.
    // The returned pointer belongs to the text node and is valid only while that node lives
    // unchanged.
    for (const TiXmlNode* node = element->FirstChild(); node != nullptr; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText()) return text->Value();
    return nullptr;
}

// One of the four status notes: shown only for its own status.
std::string statusNote(const char* cssClass, const std::string& id, const char* suffix, bool shown, const std::string& text,
                 const char* end) {
    // The span is written even when hidden, so its id exists in the page whatever the status. Both
    // id and text go in as they are: the caller escapes the id, and the text may be HTML such as
    // "&nbsp;".
    return std::string("<span class=\"") + cssClass + "\" id=\"" + id + suffix + "\"" + (shown ? "" : kHiddenStyle) + " >" +
           text + "</span>" + end;
}

// Draws the gauge at 0%, with the filled images hidden, whatever percentage the answer holds;
// percentages travel in the poll objects. The id must already be escaped for attributes, since it
// is pasted into every element id here.
std::string gauge(const std::string& id, bool shown) {
    return "          <table width=\"100%\" cellspacing=\"0\" class=\"gauge\" id=\"" + id + "_progress\"" +
           (shown ? "" : kHiddenStyle) +
           "><tbody><tr>\n"
           "             <td><img src=\"images/gauge/begin-empty.gif\" id=\"" +
           id + "_start_image_empty\" /><img src=\"images/gauge/begin-filled.gif\" id=\"" + id +
           "_start_image_filled\" style=\"display: none\" /></td>\n"
           "             <td width=\"0%\" class=\"bar-filled\" id=\"" +
           id + "_filled_part\"><img alt=\"0% completed\" src=\"images/gauge/empty.gif\" id=\"" + id +
           "_empty_half1\" /><img alt=\"0% completed\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" +
           id +
           "_filled_half1\" /></td>\n"
           "             <td width=\"100%\" class=\"bar-empty\" id=\"" +
           id + "_empty_part\"><img alt=\"100% to go\" src=\"images/gauge/empty.gif\" id=\"" + id +
           "_empty_half2\" /><img alt=\"100% to go\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" +
           id +
           "_filled_half2\" /></td>\n"
           "             <td><img src=\"images/gauge/end-empty.gif\" id=\"" +
           id + "_end_image_empty\" /><img src=\"images/gauge/end-filled.gif\" style=\"display:none\"  id=\"" + id +
           "_end_image_filled\" /></td>\n"
           "          </tr></tbody></table>\n";
}

// One product of the poll as a JSON object, or "" when it has no id or no status. For id p1 at 40
// percent it gives { "prodId": "p1", "status": "in_progress" , "percentage": "40"}. The percentage
// stays a string and is left out when the attribute is missing.
std::string productObject(const TiXmlElement* product) {
    const char* id = product->Attribute("id");
    if (id == nullptr || product->FirstChildElement() == nullptr) return "";
    const TiXmlElement* progress = lastProgress(product);
    const char* status = progress == nullptr ? nullptr : progress->Attribute("status");
    if (status == nullptr) return "";
    std::string object = "{ \"prodId\": " + scriptString(id) + ", \"status\": " + scriptString(status) + " ";
    if (const char* percentage = progress->Attribute("percentage"))
        object += ", \"percentage\": " + scriptString(percentage);
    return object + "}";
}

// Whether the text is a JSON string literal whose value is HTML made only
// of text, character references and "<br>": the form the installer sends.
bool isPlainHtmlLiteral(const std::string& text) {
    // The size test comes first: a lone quote would otherwise count as both the opening and the
    // closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    // Index of the closing quote. Escapes and multi-byte characters must end before it.
    const std::size_t end = text.size() - 1;
    for (std::size_t i = 1; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A bare quote would end the literal early, and JSON forbids raw control characters in
        // strings. A ">" is accepted only as the end of a break, which the next test consumes
        // whole.
        if (c < 0x20 || c == 0x7f || c == '"' || c == '>') return false;
        if (c == '<') {
            if (text.compare(i, 4, "<br>") != 0) return false;
            // Together with the loop's own increment this passes the four characters of the break.
            i += 3;
            continue;
        }
        if (c == '\\') {
            // No "\u": an escaped "<" would make markup of the value.
            if (i + 1 >= end || std::strchr("\"\\/bfnrt", text[i + 1]) == nullptr) return false;
            // Steps over the escaped character, so that an escaped quote is not taken for a bare
            // one.
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // Length of the UTF-8 sequence by its lead byte: C2 to DF start two bytes, E0 to EF
            // three, F0 to F4 four. Continuation bytes and C0 or C1 give 0. Bytes from F5 up fall
            // into the three-byte case, so the next line refuses them separately.
            const std::size_t length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
            if (length == 0 || c >= 0xf5 || i + length > end) return false;
            // Each following byte must have the form 10xxxxxx; C3 A9 passes, C3 41 does not.
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
            i += length - 1;
        }
    }
    return true;
}

// The command is pasted into the XML unescaped, so pass only fixed names that need no escaping, as
// both handlers do.
std::string progressRequest(const char* command) {
    return std::string(kProgressDeclaration) + "<request>  <command value=\"" + command + "\" /></request>";
}

} // namespace

// The result goes into the poll body without further quoting, so both paths must yield a complete
// JSON string. The text a<b has no surrounding quotes, so it is first escaped as HTML and then
// quoted for the script.
std::string consoleDeltaLiteral(const std::string& text) {
    if (isPlainHtmlLiteral(text)) return text;
    return scriptString(escapeForPage(text));
}

// Turns the breaks back into line feeds before escaping; in the other order the break tags would
// appear as text. "a<br />\nb\r" becomes a, a line feed and b. Other markup, even a break spelled
// differently, stays in the text and is escaped.
std::string consolePageHtml(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 7, "<br />\n") == 0) {
            plain += '\n';
            at += 7;
        } else if (text[at] == '\r') {
            ++at;  // as the installer's own breaks: a carriage return is no line
        } else {
            plain += text[at++];
        }
    }
    return escapeForPage(plain);
}

// Writes all four notes and the gauge, each hidden unless its status applies; "in_progress" shows
// the gauge and "started" the in-progress note.
std::string productProgressRow(const TiXmlElement* product, bool& hidesSuccessor) {
    const char* id = product->Attribute("id");
    const char* name = product->Attribute("name");
    const char* version = product->Attribute("version");
    const char* codename = product->Attribute("codename");
    if (id == nullptr || name == nullptr || product->Attribute("action") == nullptr || version == nullptr ||
        codename == nullptr)
        return "";
    const TiXmlElement* progress = lastProgress(product);
    const char* statusText = progress == nullptr ? nullptr : progress->Attribute("status");
    if (statusText == nullptr) return "";
    const std::string status = statusText;
    // Set but never cleared here, so one flag can be passed through all products and keeps what an
    // earlier one set.
    if (status == "waiting" || status == "in_progress") hidesSuccessor = true;

    // The escaped id serves the element ids; productIconStyle gets the raw one because it does its
    // own encoding.
    const std::string element = escapeAttribute(id);
    std::string row = "      <tr>\n        <th><div class=\"product\" " + productIconStyle(id, true) + ">";
    row += escapeForPage(name) + " " + escapeForPage(codename) + " <span>" + progressText("web_product_version") + " " +
           escapeForPage(version) + "</span></div></th>\n                <td>";
    row += statusNote("note-wait", element, "_waiting", status == "waiting", progressText("web_progress_waiting"), "");
    row += statusNote("note-ok", element, "_ok", status == "completed", "&nbsp;", "\n");
    row += statusNote("note-error", element, "_error", status == "failed", "&nbsp;", "\n");
    row += statusNote("note-wait", element, "_inprogress", status == "started", progressText("web_inprogress"), "\n");
    row += gauge(element, status == "in_progress");
    return row + "</td>\n      </tr>\n";
}

// One waiting product and a console line give [[{ "prodId": "p1", "status": "waiting" }], [{
// "output": "..."}]]. Without any elements the body is "[]".
std::string progressPollBody(const TiXmlElement* first) {
    std::string body = "[";
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "products") {
            // Objects are separated by what is printed, not by the siblings:
            // a product left out must not leave a dangling comma.
            std::string objects;
            for (const TiXmlElement* product = element->FirstChildElement("product"); product != nullptr;
                 product = product->NextSiblingElement("product")) {
                const std::string object = productObject(product);
                if (object.empty()) continue;
                if (!objects.empty()) objects += ", ";
                objects += object;
            }
            body += "[" + objects + "]";
        } else if (element->ValueStr() == "console") {
            body += ", [";
            // A console element without text still adds its array, left empty.
            if (const char* console = firstTextOf(element)) body += "{ \"output\": " + consoleDeltaLiteral(console) + "}";
            body += "]";
        }
    }
    return body + "]";
}

void handleInstallProgressPage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    const BackendAnswer answer =
        askBackend(arg, backend, progressRequest("get_progress"), nullptr, AnswerSpacing::AS_SENT);
    if (answer.replied()) return;

    PageFields fields;
    setVersionField(fields);
    // Without an answer the caption, rows and console stay unset, but the message boxes are still
    // filled and the page is sent.
    if (answer.first != nullptr) {
        fields["progress_caption"] = progressText("web_progress_caption");
        std::string rows;
        bool hidesSuccessor = false;
        for (const TiXmlElement* element = answer.first; element != nullptr; element = element->NextSiblingElement()) {
            if (element->ValueStr() == "products") {
                for (const TiXmlElement* product = element->FirstChildElement("product"); product != nullptr;
                     product = product->NextSiblingElement("product"))
                    rows += productProgressRow(product, hidesSuccessor);
            } else if (element->ValueStr() == "console") {
                // Appends, so the texts of several console elements follow each other in document
                // order.
                if (const char* console = firstTextOf(element)) fields["console_content"] += consolePageHtml(console);
            }
        }
        fields["products_status"] = rows;
        if (hidesSuccessor) fields["successor_visibility"] = "style=\"display:none\"";
    }
    fillMessageBoxes(fields, answer.warnings, answer.errorText);
    // The template is looked up before any header is written, so that the error page can still be
    // sent in its place.
    const EmbeddedFile* page = findEmbeddedFile(kProgressTemplate);
    if (page == nullptr) {
        sendInternalErrorPage(arg, kProgressTemplate);
        return;
    }
    sendHtmlHeaders(arg);
    send_html_chunk(arg, reinterpret_cast<const char*>(page->bytes), page->size, fields);
    arg->flags |= ARG_END_OF_OUTPUT;
}

void handlePercentage(callback_arg* arg, Backend& backend, PageAccessCheck checkAccess) {
    if (!checkAccess(arg, backend)) return;
    // A failed poll shows nothing new: the next one asks again.
    const BackendAnswer answer =
        askBackend(arg, backend, progressRequest("get_progress_delta"), nullptr, AnswerSpacing::AS_SENT);
    if (answer.replied()) return;
    const std::string body = progressPollBody(answer.first);
    shttpd_printf(arg, "%s", kPollHeaders);
    // Written with its explicit length; the headers carry no Content-Length.
    writeRaw(arg, body.data(), static_cast<int>(body.size()));
    arg->flags |= ARG_END_OF_OUTPUT;
}
