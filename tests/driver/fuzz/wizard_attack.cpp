// An attack on the built program's text wizard, run by hand in a sanitizer
// build (it is no ctest case; it starts in the test sandbox as every test
// program does, and its one case is the attack):
//
//   B/tests/fuzz/wizard_attack SEED COUNT WORKDIR [MOVES]
//
// SIGTERM to the attack process it names at the start, or a file
// WORKDIR/stop, ends the attack after the session that runs.
// WX_ATTACK_VERBOSE=1 in the environment shows each move.
// WX_ATTACK_LOCALE=ja_JP (say) runs a script's sessions in that language.
//
// Case N (SEED <= N < SEED + COUNT) is one session of the wizard in a tmux
// terminal (wizard_session.h) over a ProgramWorld, played by moves drawn
// from N and from what the screen shows: the program is let run until its
// main thread waits for input (or ends, or stands still), then the prompt's
// last line says what it takes (an action hint "[F/b/q/1-4]", a yes/no, a
// text or a password, Enter) and a move is drawn: one of the page's legal
// answers (forward weighted up), back, or an awkward one: empty, very long,
// bytes that are no UTF-8, control keys, numbers with signs, leading zeros or
// beyond any range, words; now and then the terminal resized (down to 1x1 and
// back). After up to MOVES moves (40 by default) the session ends as the case
// chose: quit, Ctrl-C, Ctrl-D, the terminal closed, or forward to the
// installation (confirmed, sometimes interrupted by Ctrl-C). Half the
// sessions run in one of the translated languages, judged by its texts and
// by the columns its characters take (East Asian ones two).
//
// A session is a finding when: the program dies by a signal or leaves a
// sanitizer report; it says "internal error"; it stands still (not waiting
// for input, the screen unchanged) for long, or burns the processor while it
// waits; it exits other than 0 or 1, with 1 and no "ERROR: ", or with 0 and
// an "ERROR: "; a quit, a Ctrl-C or Ctrl-D ends otherwise than the wizard
// says (0; 1 with the cancellation; 1 with the lost input); the packages
// change without a confirmed installation; a confirmed installation's new,
// upgraded and removed packages differ from the counts the confirmation
// named, or its end claims success against dpkg's state; a page drawn after
// the last resize has a line wider than the terminal. Each finding is
// appended with its case and moves to WORKDIR/findings.txt; the counts go to
// WORKDIR/summary.txt.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_world.h"
#include "driver/wizard_session.h"
#include "driver/world_turnover.h"
#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "support/text_width.h"

namespace {

namespace fs = std::filesystem;

using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-wizard-sanitizers";

// The language a session runs in: the program's texts as that locale has
// them (English where it has none), and the words its internal errors
// share.
class Language {
public:
    Language() : code("en_US") {}
    explicit Language(const std::string& locale) : code(locale) {
        if (code != "en_US") translated = &catalogue(code);
    }
    const std::string code;

    std::string text(const char* key) const {
        if (translated != nullptr) {
            const auto found = translated->find(key);
            if (found != translated->end()) return found->second;
        }
        return wxtest::text(key);
    }
    // The program's environment for the locale.
    std::vector<std::string> environment() const {
        if (translated == nullptr) return {};
        const std::string locale = code + ".UTF-8";
        return {"LANG=" + locale, "LC_ALL=" + locale, std::string("LOCPATH=") + WX_TEST_LOCALE_DIR};
    }
    // Whether its texts are of characters that take two columns, which a
    // terminal of one column cannot show at all.
    bool wide() const { return code == "ja_JP" || code == "ko_KR" || code == "zh_CN" || code == "zh_TW"; }
    bool saysInternalError(const std::string& shown) const {
        if (contains(shown, "internal error") || contains(shown, "Internal error")) return true;
        static const std::map<std::string, std::string> words = {
            {"de_DE", "interner Fehler"}, {"es_ES", "error interno"}, {"fr_FR", "erreur interne"},
            {"it_IT", "errore interno"},  {"ja_JP", "内部エラー"},   {"ko_KR", "내부 오류"},
            {"nl_NL", "interne fout"},    {"pl_PL", "wewnętrzny błąd"}, {"pt_BR", "erro interno"},
            {"ru_RU", "Внутренняя ошибка"}, {"zh_CN", "内部错误"}, {"zh_TW", "內部錯誤"}};
        const auto found = words.find(code);
        return found != words.end() && contains(shown, found->second);
    }

private:
    static const MessageMap& catalogue(const std::string& locale) {
        static std::map<std::string, std::unique_ptr<Messages::messages_rep>> built;
        auto& rep = built[locale];
        if (!rep) rep.reset(new Messages::messages_rep(locale + ".UTF-8"));
        return rep->getTexts();
    }
    const MessageMap* translated = nullptr;
};

const char* const kLocales[] = {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR",
                                "nl_NL", "pl_PL", "pt_BR", "ru_RU", "zh_CN", "zh_TW"};

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Answers typed as lines.
const std::vector<std::string>& awkwardLines() {
    static const std::vector<std::string> lines = {
        "", "", " ", "  F", "F ", "f", "n", "x", "Z", "quit", "forward", "FF", "q q", "?", ".", "-", "+", "/",
        "0", "00", "-0", "+1", "-1", "-2", "007", "0003", " 3", "3 ", "3x", "1-4", "1.5", "1e3", "0x10",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967297", "99999999999999999999",
        "-99999999999999999999", "+99999999999999999999", std::string(300, '9'),
        std::string(3000, 'F'), repeated("lorem ", 700), std::string(4000, '1'),
        "\xff\xfe", "\xc3\x28", "F\xff", "\xed\xa0\x80", "\xc0\xaf", "\xe2\x82", "\xc2\x9b" "2J",
        "\xef\xbc\xa6",   // a full-width F
        "\x1b[2J", "\x1b]0;title\x07", "%s%s%n", "%1%", "{}", "'", "\"", "\\", "$(true)", "y", "yes", "no",
        "Y", "N",
    };
    return lines;
}

// Keys pressed alone, by tmux's names. No C-s (the terminal stops output),
// no C-z or C-\ (the terminal stops or dumps the program): the user's
// terminal, not the program.
const std::vector<std::string>& awkwardKeys() {
    static const std::vector<std::string> keys = {
        "C-a", "C-b", "C-e", "C-g", "C-h", "C-l", "C-o", "C-r", "C-t", "C-u", "C-v", "C-w", "C-x", "C-y",
        "Escape", "Tab", "BTab", "Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown",
        "F1", "F5", "F12", "DC", "IC", "BSpace",
    };
    return keys;
}

const std::pair<int, int> kSizes[] = {{132, 50}, {80, 24}, {60, 20}, {40, 12}, {20, 5}, {1, 1}, {2, 40},
                                      {200, 3}, {25, 100}, {79, 24}, {132, 50}, {100, 30}};

// ---------------------------------------------------------------------------
// The program as it runs: whether its main thread waits for input.

std::string readIfThere(const std::string& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool waitsForInput(pid_t pid) {
    const std::string call = readIfThere("/proc/" + std::to_string(pid) + "/syscall");
    // read, poll, select, pselect6, ppoll
    const long number = call.empty() || !std::isdigit(static_cast<unsigned char>(call[0])) ? -1 : std::stol(call);
    return number == 0 || number == 7 || number == 23 || number == 270 || number == 271;
}

// The processor time of the process, in clock ticks.
long long cpuTicks(pid_t pid) {
    const std::string stat = readIfThere("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// Whether a pager runs below the process (the shell of popen between).
bool pagerBelow(const std::string& pid, int depth = 3) {
    std::error_code ignored;
    for (const auto& task : fs::directory_iterator("/proc/" + pid + "/task", ignored)) {
        std::istringstream children(readIfThere(task.path().string() + "/children"));
        for (std::string child; children >> child;) {
            const std::string comm = readIfThere("/proc/" + child + "/comm");
            if (comm.rfind("less", 0) == 0 || comm.rfind("more", 0) == 0) return true;
            if (depth > 1 && pagerBelow(child, depth - 1)) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// What the screen asks.

enum class Ask { actions, yesNo, text, password, enter, more, unknown };

struct Prompt {
    Ask ask = Ask::unknown;
    std::string line;                 // the last line of the screen
    std::vector<char> letters;        // of the hint, as given
    int firstNumber = 0, lastNumber = -1;
};

std::string lastLine(const std::string& screen) {
    const std::size_t end = screen.find_last_not_of(" \n");
    if (end == std::string::npos) return "";
    const std::size_t start = screen.rfind('\n', end);
    return screen.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

Prompt promptOf(const std::string& screen, const Language& language) {
    Prompt prompt;
    prompt.line = lastLine(screen);
    const std::string& line = prompt.line;
    if (contains(line, language.text("wizard_page_more"))) {
        prompt.ask = Ask::more;
        return prompt;
    }
    if (contains(line, language.text("message_press_enter"))) {
        prompt.ask = Ask::enter;
        return prompt;
    }
    // A setting without a name asks with ":" alone under its description.
    std::string asked = line;
    if (line == ":") {
        const std::size_t end = screen.find_last_not_of(" \n", screen.rfind(':') == 0 ? 0 : screen.rfind(':') - 1);
        const std::size_t start = end == std::string::npos ? std::string::npos : screen.rfind('\n', end);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        if (end != std::string::npos) asked = screen.substr(from, end + 1 - from);
    }
    if (contains(asked, "password") || contains(asked, "Password") || contains(line, "Retype") ||
        contains(line, language.text("retype_password").substr(0, language.text("retype_password").find_last_not_of(": ") + 1))) {
        prompt.ask = Ask::password;
        return prompt;
    }
    const std::size_t close = line.rfind("]:");
    const std::size_t open = close == std::string::npos ? std::string::npos : line.rfind(" [", close);
    if (open != std::string::npos) {
        const std::string hint = line.substr(open + 2, close - open - 2);
        if (hint == "Y/n" || hint == "y/n") {
            prompt.ask = Ask::yesNo;
            return prompt;
        }
        static const std::regex token("([A-Za-z])|([0-9]{1,6})-([0-9]{1,6})|([0-9]{1,6})");
        std::istringstream parts(hint);
        bool isHint = !hint.empty();
        for (std::string part; isHint && std::getline(parts, part, '/');) {
            std::smatch m;
            if (!std::regex_match(part, m, token)) {
                isHint = false;
            } else if (m[1].matched) {
                prompt.letters.push_back(part[0]);
            } else if (m[2].matched) {
                prompt.firstNumber = std::stoi(m[2]);
                prompt.lastNumber = std::stoi(m[3]);
            } else {
                prompt.firstNumber = prompt.lastNumber = std::stoi(m[4]);
            }
        }
        prompt.ask = isHint ? Ask::actions : Ask::text;
        return prompt;
    }
    if (!line.empty() && line.back() == ':') prompt.ask = Ask::text;
    return prompt;
}

// The longest piece of a message between its "%s" places.
std::string longestLiteral(const std::string& message) {
    std::string longest;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = message.find("%s", from);
        const std::string piece = message.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (piece.size() > longest.size()) longest = piece;
        if (at == std::string::npos) return longest;
        from = at + 2;
    }
}

// The screen with the paging lines left out and every run of blanks and
// line ends one blank: texts that a narrow terminal broke read whole.
std::string flat(const std::string& screen, const Language& language) {
    const std::string more = language.text("wizard_page_more");
    std::string out;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) {
        if (contains(line, more)) continue;
        out += line + " ";
    }
    std::string single;
    for (char c : out)
        if (c != ' ' || single.empty() || single.back() != ' ') single += c;
    return single;
}

// The page whose header shows last on the screen.
std::string currentPage(const std::string& wrapped, const Language& language) {
    const std::string screen = flat(wrapped, language);
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"hello", language.text("wizard_prompt_action") + " [F/q]:"},
        {"releases", language.text("releases_page_hdr")},
        {"types", longestLiteral(language.text("insttypes_page_hdr1"))},
        {"components", language.text("components_page_hdr")},
        {"disk", language.text("diskspace_page_hdr")},
        {"options", language.text("options_page_hdr")},
        {"packages", language.text("packages_page_hdr")},
        {"settings", language.text("settings_page_hdr")},
    };
    std::string page = "none";
    std::size_t at = 0;
    for (const auto& header : headers) {
        const std::size_t found = screen.rfind(header.second);
        if (found != std::string::npos && found >= at) {
            at = found;
            page = header.first;
        }
    }
    return page;
}

// Lines of nothing but "=": the rule under every page's header.
std::size_t ruleLines(const std::string& screen) {
    std::istringstream lines(screen);
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of('=') == std::string::npos) ++n;
    return n;
}

// The lines of the last page (from the line above its rule to the prompt,
// which is left out) wider than the columns, but those that hold a typed
// answer.
std::string pageLinesWiderThan(const std::string& screen, std::size_t columns, const std::vector<std::string>& typed) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t rule = lines.size();
    while (rule > 0 && !(lines[rule - 1].size() > 0 && lines[rule - 1].find_first_not_of('=') == std::string::npos))
        --rule;
    if (rule < 2) return "";
    std::string wide;
    for (std::size_t i = rule - 2; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (static_cast<std::size_t>(wxtest::displayWidth(line)) <= columns) continue;
        bool answer = false;
        for (const std::string& t : typed)
            if (t.size() > 2 && contains(line, t.substr(0, 40))) answer = true;
        if (!answer) wide += "  [" + std::to_string(wxtest::displayWidth(line)) + "] " + line.substr(0, 300) + "\n";
    }
    return wide;
}

// Blanks and line ends left out: a terminal of a column or two cuts words.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

// The counts line of the confirmation ("N new packages will be installed, M
// upgraded and K removed."), squeezed, as a pattern whose groups are the
// counts in the message's order.
std::regex countsPattern(const Language& language) {
    const std::string message = squeezed(language.text("packages_confirm_counts"));
    std::string pattern;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message.compare(i, 2, "%s") == 0) {
            pattern += "([0-9]+)";
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (c < 0x80 && !std::isalnum(c)) pattern += '\\';
        pattern += message[i];
    }
    return std::regex(pattern);
}

// Whether the question on the screen is the last before the installation.
bool asksToInstall(const std::string& screen, const Language& language) {
    const std::string tail = squeezed(flat(screen.substr(screen.size() > 4000 ? screen.size() - 4000 : 0), language));
    const std::regex counts = countsPattern(language);
    std::size_t at = std::string::npos;
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), counts); it != std::sregex_iterator(); ++it)
        at = static_cast<std::size_t>(it->position());
    return at != std::string::npos &&
           tail.find(squeezed(language.text("question_continue")), at) != std::string::npos && tail.size() - at < 400;
}

// The counts of the confirmation last shown.
bool confirmedCounts(const std::string& screen, const Language& language, int* install, int* upgrade, int* remove) {
    const std::regex counts = countsPattern(language);
    bool found = false;
    const std::string whole = squeezed(flat(screen, language));
    for (auto it = std::sregex_iterator(whole.begin(), whole.end(), counts); it != std::sregex_iterator(); ++it) {
        *install = std::stoi((*it)[1]);
        *upgrade = std::stoi((*it)[2]);
        *remove = std::stoi((*it)[3]);
        found = true;
    }
    return found;
}

// "name version" lines of dpkg, as a map.
std::map<std::string, std::string> packagesOf(const std::string& list) {
    std::map<std::string, std::string> packages;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos) packages[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return packages;
}

// ---------------------------------------------------------------------------
// One session.

using Finding = wxtest::AttackFinding;

enum class Ending { quit, interrupt, endOfInput, closeTerminal, install, installInterrupted };
const char* const kEndingNames[] = {"quit", "Ctrl-C", "Ctrl-D", "close", "install", "install+Ctrl-C"};

struct Session {
    std::vector<std::string> moves;
    std::vector<Finding> findings;
    int status = -2;
    std::string screen;
    Ending ending = Ending::quit;
};

bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

class Player {
public:
    Player(std::uint64_t seed, wxtest::ProgramWorld& world, int moves)
        : rng(seed), world(world), maxMoves(moves) {}
    // Plays the keys given instead of drawn ones, one a turn, in a terminal
    // of the size; then waits for the end.
    Player(const std::vector<std::string>& keys, int columns_, int rows_, wxtest::ProgramWorld& world)
        : rng(0), world(world), maxMoves(0), script(keys), fixedSize(true), columns(columns_), rows(rows_) {}

    Session play() {
        Session session;
        session.ending = static_cast<Ending>(below(6));
        const auto size = kSizes[below(3) == 0 ? below(std::size(kSizes)) : 0];
        if (!fixedSize) {
            columns = size.first;
            rows = size.second;
        }
        std::vector<std::string> args = {"--debug", "--source", world.url()};
        if (!fixedSize && chance(0.15)) args.insert(args.end(), {"--set-user-interaction-mode", "textUI"});
        if (!fixedSize && chance(0.1))
            args.insert(args.end(), {"--set-user-interaction-mode", "textUI", "--select-product-id", "talvo",
                                     "--select-release-latest"});
        // Half the sessions in one of the translated languages.
        const char* const scripted = std::getenv("WX_ATTACK_LOCALE");
        if (fixedSize)
            language = std::make_unique<Language>(scripted != nullptr ? scripted : "en_US");
        else
            language = std::make_unique<Language>(chance(0.5) ? kLocales[below(std::size(kLocales))] : "en_US");
        if (language->wide()) columns = std::max(columns, 2);
        std::vector<std::string> env = wxtest::sanitizerReportEnvironment(kSanitizerLogs);
        const std::vector<std::string> localeEnv = language->environment();
        env.insert(env.end(), localeEnv.begin(), localeEnv.end());
        session.moves.push_back("size " + std::to_string(columns) + "x" + std::to_string(rows) + ", ending " +
                                kEndingNames[static_cast<int>(session.ending)] + ", " + language->code + ", args" +
                                joined(args));
        // A package that comes slowly, so that an interruption lands in
        // the download.
        trickled = session.ending == Ending::installInterrupted && chance(0.5);
        if (trickled) world.trickle("talvo/18.0.2/dist-debian-12-x86_64/talvo-base_18.0.2-1_amd64.deb", "300");
        const std::string dpkgBefore = wxtest::ProgramWorld::dpkgList();
        const std::string statusBefore = wxtest::ProgramWorld::dpkgStatus();
        wxtest::WizardSession wizard(args, columns, rows, env);
        const wxtest::TmuxSession& terminal = wizard.terminal();
        pid = terminal.programPid();
        int moves = 0;
        bool ending = false;
        bool confirmed = false;
        bool closed = false;
        std::string finalScreen;
        for (;;) {
            const State state = waitForTurn(terminal, session);
            if (state == State::exited || state == State::stuck) break;
            const std::string screen = terminal.screen();
            // A script's keys go to the pager too.
            if (state == State::pager && !fixedSize) {
                act(terminal, session, "q", false);
                continue;
            }
            if (state != State::pager) checkWidth(screen, session);
            const Prompt prompt = promptOf(screen, *language);
            const std::string page = currentPage(screen, *language);
            if (verbose())
                std::cout << "  [" << page << "] " << printable(prompt.line) << "\n" << std::flush;
            if (std::getenv("WX_ATTACK_VERBOSE") != nullptr && std::string(std::getenv("WX_ATTACK_VERBOSE")) == "2")
                std::cout << "-----\n" << screen.substr(screen.size() > 1500 ? screen.size() - 1500 : 0) << "\n-----\n";
            if (fixedSize) {
                if (nextKey >= script.size()) break;
                const std::string key = script[nextKey++];
                if (prompt.ask == Ask::yesNo && asksToInstall(screen, *language) &&
                    (key == "y" || key == "Y" || key == "yes" || key.empty()))
                    confirmed = true;
                int c = 0, r = 0;
                if (std::sscanf(key.c_str(), "<RESIZE %dx%d>", &c, &r) == 2) {
                    columns = c;
                    rows = r;
                    session.moves.push_back(key);
                    terminal.resize(columns, rows);
                    usleep(200 * 1000);
                    rulesAtResize = ruleLines(terminal.screen());
                    promptSinceResize = false;
                    // The next key waits for the next turn.
                    continue;
                }
                if (key == "<CLOSE>") {
                    finalScreen = screen;
                    session.moves.push_back(key);
                    terminal.closeTerminal();
                    closed = true;
                    break;
                }
                const bool alone = key.size() > 2 && key.front() == '<' && key.back() == '>';
                act(terminal, session, key, !alone);
                // "<WAIT n>" after a key: the key after it n milliseconds
                // later, whatever runs then.
                int wait = 0;
                while (nextKey + 1 < script.size() && std::sscanf(script[nextKey].c_str(), "<WAIT %d>", &wait) == 1) {
                    usleep(static_cast<useconds_t>(wait) * 1000);
                    const std::string later = script[nextKey + 1];
                    nextKey += 2;
                    act(terminal, session, later, !(later.size() > 2 && later.front() == '<' && later.back() == '>'));
                }
                continue;
            }
            if (!ending && moves >= maxMoves) ending = true;
            if (moves >= maxMoves + 120) {
                session.moves.push_back("(gave up moving forward)");
                terminal.press("C-c");
                break;
            }
            ++moves;
            if (ending) {
                const Ending how = session.ending;
                if (how == Ending::interrupt || (how == Ending::installInterrupted && confirmed)) {
                    if (how == Ending::installInterrupted) {
                        // during the installation rather than at a prompt
                    }
                    act(terminal, session, "<C-c>", false);
                    continue;
                }
                if (how == Ending::endOfInput) {
                    act(terminal, session, "<C-d>", false);
                    continue;
                }
                if (how == Ending::closeTerminal) {
                    finalScreen = screen;
                    session.moves.push_back("<CLOSE>");
                    terminal.closeTerminal();
                    closed = true;
                    break;
                }
                if (how == Ending::quit) {
                    quitMove(terminal, session, prompt);
                    continue;
                }
                // Forward to the installation.
                if (prompt.ask == Ask::yesNo && asksToInstall(screen, *language)) confirmed = true;
                forwardMove(terminal, session, prompt, page);
                if (confirmed && how == Ending::installInterrupted) {
                    // Ctrl-C a moment into the installation (which takes
                    // a fraction of a second, but for a slow download).
                    usleep(static_cast<useconds_t>(below(trickled ? 2500 : 400)) * 1000);
                    if (terminal.exitStatus() >= 0)
                        session.moves.push_back("(ended before the Ctrl-C)");
                    else
                        act(terminal, session, "<C-c>", false);
                }
                continue;
            }
            if (prompt.ask == Ask::yesNo && asksToInstall(screen, *language)) {
                // Not yet: no installation before the ending.
                act(terminal, session, "n", true);
                continue;
            }
            randomMove(terminal, session, prompt);
        }
        if (!terminal.waitForExit(closed || fixedSize ? 30 : 180)) {
            if (!fixedSize) session.findings.push_back({"no end", "the program still runs after the session's end"});
            terminal.press("C-c");
            terminal.waitForExit(30);
        }
        session.status = terminal.exitStatus();
        if (trickled) world.trickle("");
        session.screen = closed ? finalScreen : terminal.screen();
        judge(session, confirmed, closed, dpkgBefore, statusBefore);
        return session;
    }

private:
    enum class State { input, pager, exited, stuck };

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    static std::string joined(const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& w : words) out += " " + w;
        return out;
    }

    static std::string printable(const std::string& keys) {
        std::string out;
        for (unsigned char c : keys) {
            if (c < 0x20 || c >= 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out.size() > 80 ? out.substr(0, 60) + "...(" + std::to_string(keys.size()) + " bytes)" : out;
    }

    // Waits until the program waits for input with a quiet screen, shows a
    // pager, ends, or stands still too long.
    State waitForTurn(const wxtest::TmuxSession& terminal, Session& session) {
        std::string last = terminal.screen();
        auto changed = std::chrono::steady_clock::now();
        auto stable = changed;
        long long ticksAtInput = -1;
        auto inputSince = changed;
        const long hz = sysconf(_SC_CLK_TCK);
        for (;;) {
            usleep(100 * 1000);
            if (terminal.exitStatus() >= 0 || (pid > 0 && kill(pid, 0) != 0)) return State::exited;
            const std::string now = terminal.screen();
            const auto t = std::chrono::steady_clock::now();
            if (now != last) {
                last = now;
                changed = t;
                stable = t;
            }
            const double quiet = std::chrono::duration<double>(t - stable).count();
            if (pid > 0 && waitsForInput(pid)) {
                if (ticksAtInput < 0) {
                    ticksAtInput = cpuTicks(pid);
                    inputSince = t;
                }
                if (quiet >= 0.4) {
                    // Waiting for input is no work.
                    const double waited = std::chrono::duration<double>(t - inputSince).count();
                    const long long used = cpuTicks(pid) - ticksAtInput;
                    if (waited > 0.3 && static_cast<double>(used) / hz > 0.8 * waited + 0.2)
                        session.findings.push_back({"busy wait", "the processor used while waiting for input"});
                    return State::input;
                }
            } else {
                ticksAtInput = -1;
                if (quiet >= 1.5 && pid > 0 && pagerBelow(std::to_string(pid))) return State::pager;
            }
            const double still = std::chrono::duration<double>(t - changed).count();
            if (still > 240) {
                const long long before = cpuTicks(pid);
                sleep(2);
                const double used = static_cast<double>(cpuTicks(pid) - before) / hz;
                session.findings.push_back({used > 1.5 ? "busy loop" : "hang",
                                            "no input asked and the screen unchanged for 4 minutes; syscall " +
                                                readIfThere("/proc/" + std::to_string(pid) + "/syscall")});
                return State::stuck;
            }
        }
    }

    // Types the keys ("<name>" a key alone), Enter after text when asked.
    void act(const wxtest::TmuxSession& terminal, Session& session, const std::string& keys, bool enter) {
        session.moves.push_back(printable(keys) + (enter ? " <Enter>" : ""));
        if (verbose()) std::cout << "    " << session.moves.back() << "\n" << std::flush;
        if (keys.size() > 2 && keys.front() == '<' && keys.back() == '>') {
            terminal.press(keys.substr(1, keys.size() - 2));
            return;
        }
        typed.push_back(keys);
        // Only an answer brings the next question; text typed without
        // Enter stands after the one drawn before.
        if (enter) promptSinceResize = true;
        if (enter)
            terminal.typeLine(keys);
        else
            terminal.type(keys);
    }

    void resizeMove(const wxtest::TmuxSession& terminal, Session& session) {
        const auto size = kSizes[below(std::size(kSizes))];
        columns = language->wide() ? std::max(size.first, 2) : size.first;
        rows = size.second;
        session.moves.push_back("<RESIZE " + std::to_string(columns) + "x" + std::to_string(rows) + ">");
        terminal.resize(columns, rows);
        usleep(200 * 1000);
        rulesAtResize = ruleLines(terminal.screen());
        promptSinceResize = false;
    }

    std::string legalAnswer(const Prompt& prompt) {
        if (prompt.ask == Ask::yesNo) {
            static const char* const answers[] = {"y", "n", "Y", "N", "yes", "no", "YES", "No", ""};
            return answers[below(std::size(answers))];
        }
        if (prompt.ask == Ask::actions) {
            const bool numbers = prompt.lastNumber >= prompt.firstNumber;
            if (numbers && (prompt.letters.empty() || chance(0.5)))
                return std::to_string(prompt.firstNumber +
                                      static_cast<int>(below(static_cast<std::size_t>(prompt.lastNumber - prompt.firstNumber + 1))));
            if (prompt.letters.empty()) return "";
            // Hidden letters of some pages too.
            if (chance(0.1)) {
                static const char hidden[] = "LSADRUNP";
                return std::string(1, hidden[below(8)]);
            }
            char letter = prompt.letters[below(prompt.letters.size())];
            // Leaving is the ending's: a session that quits at once shows little.
            if ((letter == 'q' || letter == 'Q') && !chance(0.03)) letter = prompt.letters[0];
            return std::string(1, chance(0.5) ? static_cast<char>(std::tolower(letter)) : static_cast<char>(std::toupper(letter)));
        }
        if (prompt.ask == Ask::password) return chance(0.7) ? "Pw-attack-1234" : "";
        if (prompt.ask == Ask::text) {
            static const char* const answers[] = {"", "", "www.example.com", "admin@example.com", "/var/www/x",
                                                  "yes", "no", "true", "5", "x"};
            return answers[below(std::size(answers))];
        }
        return "";
    }

    void randomMove(const wxtest::TmuxSession& terminal, Session& session, const Prompt& prompt) {
        const double roll = std::uniform_real_distribution<double>(0, 1)(rng);
        if (roll < 0.04) return resizeMove(terminal, session);
        if (roll < 0.10) return act(terminal, session, "<" + awkwardKeys()[below(awkwardKeys().size())] + ">", false);
        if (roll < 0.30) return act(terminal, session, awkwardLines()[below(awkwardLines().size())], true);
        if (prompt.ask == Ask::actions && roll < 0.45) return act(terminal, session, chance(0.7) ? "F" : "B", true);
        if (prompt.ask == Ask::unknown) session.moves.push_back("(unknown prompt: " + printable(prompt.line) + ")");
        act(terminal, session, legalAnswer(prompt), true);
    }

    void quitMove(const wxtest::TmuxSession& terminal, Session& session, const Prompt& prompt) {
        if (prompt.ask == Ask::actions) {
            const bool quits = std::find(prompt.letters.begin(), prompt.letters.end(), 'q') != prompt.letters.end() ||
                               std::find(prompt.letters.begin(), prompt.letters.end(), 'Q') != prompt.letters.end();
            // Inside a components sub-group or an option's question Q may
            // not be offered: back out first.
            return act(terminal, session, quits ? "q" : (chance(0.5) ? "B" : ""), true);
        }
        if (prompt.ask == Ask::yesNo) return act(terminal, session, "n", true);
        if (prompt.ask == Ask::password) return act(terminal, session, "Pw-attack-1234", true);
        act(terminal, session, "", true);
    }

    void forwardMove(const wxtest::TmuxSession& terminal, Session& session, const Prompt& prompt,
                     const std::string& page) {
        if (prompt.ask == Ask::actions) {
            const bool hasF = std::find(prompt.letters.begin(), prompt.letters.end(), 'F') != prompt.letters.end();
            if (page == "components" && chance(0.2)) return act(terminal, session, "A", true);
            if (!hasF && page == "settings") return act(terminal, session, "B", true);
            if (!hasF) return act(terminal, session, chance(0.5) ? "B" : "", true);
            return act(terminal, session, chance(0.85) ? "F" : legalAnswer(prompt), true);
        }
        if (prompt.ask == Ask::yesNo) return act(terminal, session, chance(0.9) ? "y" : "", true);
        if (prompt.ask == Ask::password) return act(terminal, session, "Pw-attack-1234", true);
        if (prompt.ask == Ask::text) {
            // An empty answer that did not go on: a value then.
            static const char* const values[] = {"no", "yes", "admin@example.com", "www.example.com", "/var/www/x", "5"};
            const bool again = prompt.line == lastPromptLine;
            lastPromptLine = prompt.line;
            return act(terminal, session, again ? values[below(std::size(values))] : "", true);
        }
        act(terminal, session, "", true);
    }

    void checkWidth(const std::string& screen, Session& session) {
        if (columns < 2 || rows < 2) return;   // a column or a row is no page
        // The question waiting now, drawn after the last resize: it fits
        // where there is room for a question at all.
        std::string question = lastLine(screen);
        // Keys typed or pressed without Enter stand after the question: a
        // pressed key as its echo ("^T", "^[[4~"), typed text after the
        // question's hint, or as the text that was typed.
        static const std::regex echoes("( ?(\\^\\[[\\[O]?[0-9;]*[A-Za-z~]|\\^.))+$");
        question = std::regex_replace(question, echoes, "");
        const std::size_t hintEnd = question.rfind("]:");
        if (hintEnd != std::string::npos)
            question.erase(hintEnd + 2);
        else if (!typed.empty() && question.size() > typed.back().size() &&
                 question.compare(question.size() - typed.back().size(), std::string::npos, typed.back()) == 0)
            question.erase(question.find_last_not_of(' ', question.size() - typed.back().size() - 1) + 1);
        // An earlier answer shown as the default is the administrator's own
        // text, as a typed answer on a page line is.
        for (const std::string& t : typed)
            if (t.size() > 2 && contains(question, t.substr(0, 40))) return checkPage(screen, session);
        if (promptSinceResize && columns >= 40 && wxtest::displayWidth(question) > columns &&
            !contains(question, "Get:") && !contains(question, "Downloading"))
            session.findings.push_back({"question wider than the terminal",
                                        std::to_string(columns) + "x" + std::to_string(rows) + ": [" +
                                            std::to_string(wxtest::displayWidth(question)) + "] " +
                                            question.substr(0, 300)});
        checkPage(screen, session);
    }

    void checkPage(const std::string& screen, Session& session) {
        if (ruleLines(screen) <= rulesAtResize) return;
        const std::string wide = pageLinesWiderThan(screen, static_cast<std::size_t>(columns), typed);
        if (!wide.empty())
            session.findings.push_back({"wider than the terminal",
                                        "page " + currentPage(screen, *language) + " at " + std::to_string(columns) + "x" +
                                            std::to_string(rows) + ":\n" + wide});
        rulesAtResize = ruleLines(screen);   // judged once
    }

    void judge(Session& session, bool confirmed, bool closed, const std::string& dpkgBefore,
               const std::string& statusBefore) {
        const std::string screen = flat(session.screen, *language);
        auto add = [&](const std::string& kind, const std::string& detail) {
            session.findings.push_back({kind, detail});
        };
        const std::string tail = session.screen.substr(session.screen.size() > 3000 ? session.screen.size() - 3000 : 0);
        if (language->saysInternalError(screen)) add("internal error", tail);
        if (session.status > 128) add("signal", "status " + std::to_string(session.status) + "\n" + tail);
        else if (session.status != 0 && session.status != 1 && session.status != -1)
            add("exit status", std::to_string(session.status) + "\n" + tail);
        if (!closed) {
            if (session.status == 1 && !contains(screen, "ERROR: ")) add("failure without ERROR", tail);
            if (session.status == 0 && contains(session.screen, "\nERROR: ")) add("success with ERROR", tail);
        }
        const bool ended = session.moves.size() > 0;
        (void)ended;
        const std::string last = session.moves.empty() ? "" : session.moves.back();
        if (!closed && session.findings.empty()) {
            // After the success line the work is done: its end is the truth.
            const std::size_t pressed = session.screen.rfind("^C");
            const std::size_t done = session.screen.rfind(language->text("install_ok"));
            const bool afterSuccess = done != std::string::npos && (pressed == std::string::npos || pressed > done);
            if (last == "<C-c>" && session.status != 1 && !afterSuccess) add("Ctrl-C not a failure", tail);
            if (last == "<C-c>" && session.status == 1 && !contains(screen, language->text("user_canceled")))
                add("Ctrl-C not told as such", tail);
            if (last == "<C-d>" && session.status == 1 && !contains(screen, language->text("err_user_lost")) &&
                !contains(screen, language->text("user_canceled")))
                add("Ctrl-D not told as such", tail);
        }
        const std::string dpkgAfter = wxtest::ProgramWorld::dpkgList();
        const bool changed = wxtest::ProgramWorld::dpkgStatus() != statusBefore;
        if (!confirmed && changed) add("packages changed unconfirmed", "before:\n" + dpkgBefore + "after:\n" + dpkgAfter);
        if (!confirmed || !changed) {
            if (confirmed && contains(screen, language->text("install_ok")) && session.status == 0) {
                int install = 0, upgrade = 0, remove = 0;
                if (confirmedCounts(screen, *language, &install, &upgrade, &remove) && install + upgrade + remove > 0)
                    add("success claimed, nothing changed", tail);
            }
            return;
        }
        const auto before = packagesOf(dpkgBefore);
        const auto after = packagesOf(dpkgAfter);
        int added = 0, upgraded = 0, removed = 0;
        for (const auto& p : after) {
            const auto was = before.find(p.first);
            if (was == before.end()) ++added;
            else if (was->second != p.second) ++upgraded;
        }
        for (const auto& p : before)
            if (after.count(p.first) == 0) ++removed;
        const bool interrupted = last == "<C-c>";
        int install = 0, upgrade = 0, remove = 0;
        const bool counted = confirmedCounts(screen, *language, &install, &upgrade, &remove);
        const bool ok = contains(screen, language->text("install_ok"));
        if (ok && session.status != 0) add("install_ok with failure status", tail);
        if (!interrupted && session.status == 0 && !ok) add("installed without install_ok", tail);
        if (ok && counted && (install != added || upgrade != upgraded || remove != removed))
            add("installed other than confirmed",
                "confirmed " + std::to_string(install) + "/" + std::to_string(upgrade) + "/" + std::to_string(remove) +
                    ", dpkg " + std::to_string(added) + "/" + std::to_string(upgraded) + "/" +
                    std::to_string(removed) + "\nbefore:\n" + dpkgBefore + "after:\n" + dpkgAfter);
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        std::istringstream lines(status);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Status: ", 0) == 0 && line != "Status: install ok installed" &&
                line != "Status: deinstall ok config-files")
                add("package left half done", line);
    }

    std::mt19937_64 rng;
    std::unique_ptr<Language> language;
    wxtest::ProgramWorld& world;
    bool trickled = false;
    int maxMoves;
    std::vector<std::string> script;
    std::size_t nextKey = 0;
    bool fixedSize = false;
    int columns = 132;
    int rows = 50;
    pid_t pid = -1;
    std::size_t rulesAtResize = 0;
    bool promptSinceResize = true;
    std::vector<std::string> typed;
    std::string lastPromptLine;
};

std::unique_ptr<wxtest::ProgramWorld> makeWorld() {
    auto world = std::make_unique<wxtest::ProgramWorld>();
    listingstest::editBuild(world->source(), true);
    const wxtest::RunResult feedback = world->run({"--disable-feedback"});
    if (feedback.status != 0) throw std::runtime_error("feedback not declined: " + feedback.out);
    return world;
}

TEST(WizardAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    if (args.size() >= 2 && args[0] == "script") {
        // wizard_attack script COLSxROWS KEY...: one session of those keys.
        int c = 132, r = 50;
        std::sscanf(args[1].c_str(), "%dx%d", &c, &r);
        // "<NEXT>" between keys starts another session in the same world,
        // with what the one before left.
        std::vector<std::vector<std::string>> sessions(1);
        for (auto key = args.begin() + 2; key != args.end(); ++key) {
            if (*key == "<NEXT>")
                sessions.emplace_back();
            else
                sessions.back().push_back(*key);
        }
        const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [&] {
            fs::create_directories(kSanitizerLogs);
            std::unique_ptr<wxtest::ProgramWorld> world = makeWorld();
            bool found = false;
            for (const auto& keys : sessions) {
                const std::string::size_type logFrom = wxtest::ProgramWorld::logSize();
                Player player(keys, c, r, *world);
                Session session = player.play();
                const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
                if (!sanitizer.empty()) session.findings.push_back({"sanitizer", sanitizer.substr(0, 6000)});
                std::cout << session.screen << "\n--- status " << session.status << "\n";
                std::cout << wxtest::findingLines(session.findings) << std::flush;
                found = found || !session.findings.empty();
                if (std::getenv("WX_ATTACK_LOG") != nullptr)
                    std::cout << "--- log\n" << wxtest::ProgramWorld::logSince(logFrom) << std::flush;
                wxtest::stopStatusServerAndWait();
            }
            wxtest::forgetWhatRunsLeft();
            return std::string(found ? "findings" : "");
        });
        EXPECT_EQ("", result);
        return;
    }
    if (args.size() < 3 || args.size() > 4) {
        std::cerr << "usage: wizard_attack SEED COUNT WORKDIR [MOVES]\n"
                     "       wizard_attack script COLSxROWS KEY...\n";
        FAIL();
    }
    const std::string workdir = fs::absolute(args[2]).string();
    fs::create_directories(wxtest::machinePath(workdir));
    const std::string result = wxtest::inPrivateHost(wxtest::resolvingHost(), [&] {
        const wxtest::AttackStop stop(workdir);
        std::cout << "attack process " << getpid() << "\n" << std::flush;
        const std::uint64_t seed = std::stoull(args[0]);
        const long count = std::stol(args[1]);
        const int moves = args.size() == 4 ? std::stoi(args[3]) : 40;
        fs::create_directories(kSanitizerLogs);
        long cases = 0;
        wxtest::WorldTurnover worlds(makeWorld);
        wxtest::AttackFindings record(workdir);
        for (long i = 0; i < count && !stop.requested(); ++i) {
            const std::uint64_t n = seed + static_cast<std::uint64_t>(i);
            Player player(n, worlds.world(), moves);
            Session session = player.play();
            ++cases;
            const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
            if (!sanitizer.empty()) session.findings.push_back({"sanitizer", sanitizer.substr(0, 6000)});
            std::cout << "case " << n << ": status " << session.status << ", " << session.moves.size() << " moves, "
                      << session.findings.size() << " findings\n"
                      << std::flush;
            const std::string screenEnd =
                session.screen.substr(session.screen.size() > 4000 ? session.screen.size() - 4000 : 0);
            record.reportCase("=== case " + std::to_string(n), session.findings,
                              "--- moves\n" + wxtest::indentedLines(session.moves) + "--- screen (end)\n" + screenEnd +
                                  "\n");
            // In a world kept, feedback is declined again, as a new world has it.
            if (!worlds.afterCase()) worlds.world().run({"--disable-feedback"});
        }
        std::ostringstream summary;
        summary << "seed " << seed << ", " << cases << " cases, " << record.minutes() << " min\n" << record.kindLines();
        record.writeSummary(summary.str());
        std::cout << summary.str();
        return record.none() ? std::string() : summary.str();
    });
    EXPECT_EQ("", result);
}

} // namespace
