#include "ui/text/text_dialog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <boost/regex.hpp>

#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "config/config_records.h"
#include "core/progress.h"
#include "core/spawn.h"
#include "core/terminal_text.h"
#include "core/unique_fd.h"
#include "core/util.h"
#include "messages/messages.h"

namespace {

// The patterns of the answers, compiled on first use and kept. Boost's
// matcher keeps its own stack, so a very long answer cannot overflow ours;
// one that would take too long to match counts as not matching.
bool matchesWhole(const boost::regex& pattern, const std::string& text) {
    try {
        return boost::regex_match(text, pattern);
    } catch (const std::runtime_error&) {
        return false;
    }
}

const boost::regex& domainPattern() {
    static const boost::regex pattern(".+(\\..+)+");
    return pattern;
}

const boost::regex& dottedAddressPattern() {
    static const boost::regex pattern("\\d+\\.\\d+\\.\\d+\\.\\d+");
    return pattern;
}

const boost::regex& emailPattern() {
    static const boost::regex pattern(".+@.+");
    return pattern;
}

const boost::regex& urlPattern() {
    static const boost::regex pattern("\\w+://.+/.*");
    return pattern;
}

// A termination signal interrupts the read it arrives in (the handler does
// not restart reads) and is recorded; the read's failure is then the
// cancellation, not an ended input. The stream is usable again afterwards.
void raiseRecordedCancellation() {
    try {
        checkCancel();
    } catch (error& cancelled) {
        std::cin.clear();
        clearerr(stdin);
        cancelled.addFlag(ERROR_FLAG_ENDS_DIALOG);
        throw;
    }
}

// The input ended. When its terminal went away (the window closed, the
// connection dropped), the kernel hung the terminal up, and a read sees the
// end at once, before the SIGHUP that comes when the terminal's session
// leader has gone, if it goes. That is the hangup, not a Ctrl-D, and it
// ends the run as the signal does; any other end is the user lost.
[[noreturn]] void raiseEndOfInput(int fd) {
    struct termios settings = {};
    if (tcgetattr(fd, &settings) != 0 && errno == EIO) {
        onTerminationSignal(SIGHUP);
        raiseRecordedCancellation();
    }
    throw TextDialog::userLostError();
}

// Waits until the descriptor has input, has ended or has failed, raising
// the cancellation when a termination signal is recorded first. The
// signals are blocked from the check to the wait, which lets them in
// atomically: one that arrives just after the check, before the wait
// starts, still ends the wait. (A read that blocks without this could
// wait for a line the user never types.)
void waitForInput(int fd) {
    const sigset_t blocked = terminationSignals();
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    struct Restore {
        const sigset_t& mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    for (;;) {
        raiseRecordedCancellation();
        struct pollfd ready = {fd, POLLIN, 0};
        const int n = ppoll(&ready, 1, nullptr, &previous);
        // Input, its end, or a failure that the read then finds.
        if (n > 0 || (n < 0 && errno != EINTR)) return;
    }
}

// Standard input without a buffer of its own: what waitForInput sees on the
// descriptor is all there is, so a line read never hides in a buffer while
// the wait blocks. Set before the first read.
void unbufferStandardInput() {
    static const bool unbuffered = setvbuf(stdin, nullptr, _IONBF, 0) == 0;
    (void)unbuffered;
}

// What was typed before a question shows answers nothing: keys pressed while
// the package index refreshed, or an Enter pressed twice, are thrown away
// before the question's last line (the one with its prompt) is shown, so
// that only what is typed after it answers it. Piped input is not typed
// ahead and is kept.
void discardTypeAhead() {
    if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

// Echo off on the terminal from construction to destruction, whatever ends
// the question in between. A descriptor that is no terminal is left alone.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd(fd) {
        // Off already (an outer question turned it off): nothing to restore,
        // and no flush of what was typed since.
        if (tcgetattr(fd, &saved) != 0 || (saved.c_lflag & ECHO) == 0) return;
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        // Typed before the question: it was echoed, so it is no password.
        changed = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (changed) tcsetattr(fd, TCSANOW, &saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd;
    struct termios saved = {};
    bool changed = false;
};

// The controlling terminal, where passwords are read; not a standard stream.
UniqueFd openTerminal() { return UniqueFd(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)); }

void writeTo(int fd, const char* text) {
    for (size_t done = 0, size = std::strlen(text); done < size;) {
        const ssize_t n = write(fd, text + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// One line from the terminal, byte by byte so that nothing after the line
// end is taken. The line end the terminal did not echo is written.
std::string readTerminalLine(int fd) {
    std::string line;
    for (;;) {
        waitForInput(fd);
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            raiseRecordedCancellation();
            continue;
        }
        if (n < 0 || (n == 0 && line.empty())) raiseEndOfInput(fd);
        if (n == 0 || c == '\n') break;
        line += c;
    }
    struct termios now = {};
    if (tcgetattr(fd, &now) == 0 && (now.c_lflag & ECHO) == 0) writeTo(fd, "\n");
    return line;
}

// The column where the rest of a broken line goes on: under the text of a
// numbered item (" 1. [*] Name", "12. (*) Name") or of a bullet ("* "),
// else under the line's own indentation.
int hangOf(const std::string& line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    size_t end = start;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end > start && end < line.size() && line[end] == '.') {
        size_t text = line.find_first_not_of(' ', end + 1);
        if (text != std::string::npos && text + 2 < line.size() && (line[text] == '[' || line[text] == '(') &&
            (line[text + 2] == ']' || line[text + 2] == ')'))
            text = line.find_first_not_of(' ', text + 3);
        return static_cast<int>(text == std::string::npos ? start : text);
    }
    if (line.compare(start, 2, "* ") == 0) return static_cast<int>(start + 2);
    return static_cast<int>(start);
}

// Where the question that an action hint follows ends on its line, in
// columns of the terminal; -1 when no question was written since the last
// hint. One terminal a process: what it shows last is the process's.
int questionEnd = -1;

int widthOfLastLine(const std::string& text) {
    const size_t start = text.rfind('\n');
    return displayWidth(text.substr(start == std::string::npos ? 0 : start + 1));
}

} // namespace

// The administrator's own end, like a cancellation: a user error, whose
// report is its text alone, not advice about packages that were never
// being installed.
error TextDialog::userLostError() {
    return (error(2, 2, 1, 1) << Messages::get("err_user_lost")).addFlag(ERROR_FLAG_ENDS_DIALOG);
}

std::string TextDialog::readLine() const {
    discardTypeAhead();
    std::cout.flush();
    unbufferStandardInput();
    // A stream that has ended or failed fails the read at once.
    if (std::cin.good()) waitForInput(STDIN_FILENO);
    std::string line;
    std::getline(std::cin, line);
    raiseRecordedCancellation();
    if (std::cin.fail()) raiseEndOfInput(STDIN_FILENO);
    return line;
}

void TextDialog::writePrompt(const std::string& prompt, const std::string& defaultValue) const {
    std::cout << prompt;
    if (!defaultValue.empty()) std::cout << " [" << defaultValue << "]";
    std::cout << ": ";
}

// Without TERM the "clear" command only complains: the screen is then
// treated as one that is not cleared.
void TextDialog::clearOnly() const {
    if (runSwitches().noClearScreen || getEnv("TERM").empty()) {
        std::cout << "\n\n\n\n\n";
        return;
    }
    std::cout.flush();
    try {
        spawn::Process(spawn::Command({"clear"})).wait();
    } catch (const error&) {
        // A missing "clear" leaves the screen as it is.
    }
}

// The header and a rule of 79 "=", narrower where the terminal is.
std::string TextDialog::heading(const std::string& header) {
    const unsigned width = getTerminalWidth();
    const size_t rule = width == 0 ? 79 : std::min<size_t>(79, std::max(1u, width - 1));
    return fitted(header) + "\n" + std::string(rule, '=') + "\n\n";
}

void TextDialog::clearScreen(const std::string& header) const {
    clearOnly();
    std::cout << heading(header);
}

void TextDialog::writePage(const std::string& header, const std::string& body) const {
    clearOnly();
    const std::string page = heading(header) + fitted(body);
    showInScreenfuls(page);
    questionEnd = widthOfLastLine(page);
}

void TextDialog::writeQuestion(const std::string& text) const {
    const std::string shown = fitted(text);
    std::cout << shown;
    questionEnd = widthOfLastLine(shown);
}

void TextDialog::showInScreenfuls(const std::string& page) const {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (page.empty() || page.back() == '\n') lines.emplace_back();   // the prompt's line
    const size_t rows = getTerminalHeight();
    // The line that waits between screenfuls, fitted as the page is: the
    // rows it takes are the screenful's last.
    const std::string more = fitted(Messages::get("wizard_page_more"));
    const size_t moreRows = static_cast<size_t>(std::count(more.begin(), more.end(), '\n')) + 1;
    if (rows < moreRows + 2 || lines.size() <= rows) {
        std::cout << page;
        return;
    }
    // Each screenful leaves its last rows for the question to go on; the
    // rest ends with the page's own prompt.
    size_t at = 0;
    while (lines.size() - at > rows) {
        for (size_t shown = 0; shown + moreRows < rows; ++shown) std::cout << lines[at++] << "\n";
        std::cout << more;
        readLine();
    }
    for (; at < lines.size(); ++at) std::cout << lines[at] << (at + 1 < lines.size() ? "\n" : "");
}

std::string TextDialog::fitted(const std::string& text) {
    const unsigned width = getTerminalWidth();
    if (width == 0) return text;
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += wrapLine(line, static_cast<int>(width), hangOf(line)) + "\n";
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

std::string TextDialog::readPassword() const {
    std::cout.flush();
    const UniqueFd terminal = openTerminal();
    if (terminal.get() < 0) return readLine();
    const EchoOff quiet(terminal.get());
    return readTerminalLine(terminal.get());
}

std::string TextDialog::askPassword(const std::string& prompt, const std::string& defaultValue) const {
    for (;;) {
        // Echo goes off before the prompt shows: whatever is typed after it
        // is never echoed.
        std::cout.flush();
        const UniqueFd terminal = openTerminal();
        const EchoOff quiet(terminal.get() >= 0 ? terminal.get() : STDIN_FILENO);
        std::cout << prompt;
        if (!defaultValue.empty()) std::cout << " [" << std::string(defaultValue.size(), '*') << "]";
        std::cout << ": ";
        const std::string first = readPassword();
        if (first.empty()) {
            if (!defaultValue.empty()) return defaultValue;
            continue;
        }
        std::cout << Messages::get("retype_password");
        const std::string second = readPassword();
        if (second == first) return first;
        std::cout << Messages::get("err_passwds_missmatch") << "\n";
    }
}

std::string TextDialog::actionsWithNumbers(const std::string& actions, unsigned count) const {
    if (count == 0) return "b/q";
    if (count == 1) return actions + "/1";
    return actions + "/1-" + std::to_string(count);
}

void TextDialog::waitEnter(const std::string& message) const {
    std::cout << "\n\n" << fitted(message) << "\n";
    LogRecord(1, LOG_LINE) << message;
    std::cout << Messages::get("message_press_enter") << " ";
    discardTypeAhead();
    std::cout.flush();
    unbufferStandardInput();
    if (std::cin.good()) waitForInput(STDIN_FILENO);
    std::cin.ignore(INT_MAX, '\n');
    raiseRecordedCancellation();
    if (std::cin.fail()) raiseEndOfInput(STDIN_FILENO);
}

std::string TextDialog::askText(const std::string& prompt, const std::string& defaultValue) const {
    writePrompt(prompt, defaultValue);
    const std::string line = readLine();
    return line.empty() ? defaultValue : line;
}

std::string TextDialog::askFile(const std::string& prompt, const std::string& defaultValue, bool mustExist) const {
    for (;;) {
        writePrompt(prompt, defaultValue);
        const std::string line = readLine();
        if (line.empty()) return defaultValue;
        if (!mustExist || fileops::exists(line)) return line;
        std::cout << Messages::get("wizard_no_such_file") << "\n" << std::flush;
    }
}

int TextDialog::askItemNumber(const std::string& title, const std::vector<std::string>& items,
                              int defaultIndex) const {
    if (items.size() < 2) return 0;
    for (;;) {
        std::cout << title << "\n";
        for (size_t i = 0; i < items.size(); ++i) std::cout << i + 1 << ") " << items[i] << "\n";
        std::cout << Messages::get("select_item_number");
        const std::string line = readLine();
        if (line.empty() && defaultIndex != -1) return defaultIndex;
        int number = 0;
        try {
            number = parseNumber(line);
        } catch (const error&) {
            std::cout << Messages::get("err_non_digit") << "\n";
            continue;
        }
        // As a long: the smallest int less one must not wrap round.
        const long index = static_cast<long>(number) - 1;
        if (index >= 0 && index < static_cast<long>(items.size())) return static_cast<int>(index);
        std::cout << Messages::get("wizard_no_item_num") << "\n";
    }
}

float TextDialog::askFloat(const std::string& prompt, float defaultValue) const {
    for (;;) {
        std::cout << prompt << " [" << static_cast<double>(defaultValue) << "]: ";
        const std::string line = readLine();
        if (line.empty()) return defaultValue;
        std::istringstream in(line);
        float value = 0;
        if (in >> value) return value;
        std::cout << Messages::get("err_not_float_number") << "\n" << std::flush;
    }
}

int TextDialog::askInteger(const std::string& prompt, int defaultValue) const {
    for (;;) {
        std::cout << prompt;
        if (defaultValue != kNoDefault) std::cout << " [" << defaultValue << "]";
        std::cout << ": ";
        const std::string line = readLine();
        if (line.empty() && defaultValue != kNoDefault) return defaultValue;
        try {
            return parseNumber(line);
        } catch (const error&) {
            std::cout << Messages::get("err_non_digit") << "\n" << std::flush;
        }
    }
}

TextDialog::Answer TextDialog::askActionOrNumber(const std::string& hint, char defaultAction) const {
    if (!hint.empty()) {
        // Room for the blank and the hint; the answer may start the next row.
        const std::string asked = "[" + hint + "]:";
        const unsigned width = getTerminalWidth();
        const bool room = questionEnd < 0 || width == 0 ||
                          questionEnd + 1 + displayWidth(asked) <= static_cast<int>(width);
        std::cout << (room ? " " : "\n") << asked << " ";
    }
    questionEnd = -1;
    const std::string line = readLine();
    Answer answer;
    if (line.empty()) {
        answer.action = defaultAction;
        return answer;
    }
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
        answer.action = line.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])))
                                         : kLongWord;
        return answer;
    }
    answer.isNumber = 1;
    errno = 0;
    const long number = std::strtol(line.c_str(), nullptr, 10);
    // strtol's long is wider than an int here: beyond an int is out of range too.
    answer.number = errno != 0 || number < INT_MIN || number > INT_MAX ? -1 : static_cast<int>(number);
    return answer;
}

template <typename Accept>
std::string TextDialog::askMatching(const std::string& prompt, const std::string& defaultValue,
                                    const char* errorKey, Accept accept) const {
    for (;;) {
        writePrompt(prompt, defaultValue);
        const std::string line = readLine();
        if (line.empty()) return defaultValue;
        if (accept(line)) return line;
        std::cout << Messages::get(errorKey) << "\n" << std::flush;
    }
}

bool TextDialog::isDomain(const std::string& text) const { return matchesWhole(domainPattern(), text); }

std::string TextDialog::askDomain(const std::string& prompt, const std::string& defaultValue) const {
    return askMatching(prompt, defaultValue, "err_not_domain", [this](const std::string& line) { return isDomain(line); });
}

std::string TextDialog::askHostname(const std::string& prompt, const std::string& defaultValue) const {
    return askMatching(prompt, defaultValue, "err_not_hostname", [this](const std::string& line) {
        return isDomain(line) || matchesWhole(dottedAddressPattern(), line);
    });
}

std::string TextDialog::askEmail(const std::string& prompt, const std::string& defaultValue) const {
    return askMatching(prompt, defaultValue, "err_not_email",
                       [](const std::string& line) { return matchesWhole(emailPattern(), line); });
}

std::string TextDialog::askUrl(const std::string& prompt, const std::string& defaultValue) const {
    return askMatching(prompt, defaultValue, "err_not_url",
                       [](const std::string& line) { return matchesWhole(urlPattern(), line); });
}
