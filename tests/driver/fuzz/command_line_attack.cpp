// An attack on the built program's command line, run by hand in a sanitizer
// build (it is no ctest case; it starts in the test sandbox as every test
// program does, and its one case is the attack):
//
//   B/tests/fuzz/command_line_attack SEED COUNT WORKDIR [SECONDS]
//   B/tests/fuzz/command_line_attack replay WORKDIR WORD...
//
// SIGTERM to the attack process it names at the start, or a file
// WORKDIR/stop, ends the attack after the case that runs.
// WX_ATTACK_VERBOSE=1 in the environment shows each case, 2 its output too,
// 3 the time of each run and of the tidying after it.
//
// Case N (SEED <= N < SEED + COUNT) is a command line drawn from N alone:
// either a command or the option interface used in earnest (a product, a
// release, an action, options of the command's own table with sensible
// values) with an awkward word put in, or a command word or none followed by
// up to six options of the program's tables with values from a table of
// awkward texts (empty, long, negative and huge numbers, bytes that are no
// UTF-8, control characters, paths that are missing, directories, a FIFO or
// endless, URLs that lead nowhere, option names, quotes and shell syntax),
// abbreviated, repeated, without their value, unknown, after "--". "SEED 1"
// runs case SEED again. "replay" runs the words given ("{URL}" stands for
// the served source's URL, "{SRC}" for its directory; a leading "@" is
// dropped, for "@--help", which the test framework would take for its own).
//
// Every run is of the program built beside this one, inside a private host
// against a ProgramWorld: the sample source served by nginx on loopback, the
// package databases the world makes. A run that changed the packages (or
// every 200th) has the world made anew, and what runs leave is removed
// after each, so every case starts from the same state and its finding can
// be shrunk. A web interface that says it serves is asked to end (SIGTERM)
// two seconds later.
//
// A run is a finding when it dies by a signal, leaves a sanitizer report (of
// any process of the program: they write to files), outlives SECONDS (60 by
// default), exits other than 0 or 1, says "internal error", fails in text
// mode without the program's "ERROR", answers other than a well-formed XML
// document with status 0 in XML mode, sends raw control bytes to the
// terminal, runs a command hidden in an argument, changes the packages in a
// run that only lists or shows, or leaves a process running past SECONDS
// (but the web interface that the service mode starts). Each finding is
// printed with its case and words, shrunk (words dropped one at a time while
// the same kind stays) and appended to WORKDIR/findings.txt; the counts go
// to WORKDIR/summary.txt. The case fails when anything was found.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program_world.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Where the runs stand: their working directory and the files the value
// table names, inside the sandbox's /tmp.
const char kPlayground[] = "/tmp/wx-attack";
const char kWorkingDirectory[] = "/tmp/wx-attack/here/deeper";
const char kSanitizerLogs[] = "/tmp/wx-attack-sanitizers";
// What a command hidden in an argument would make.
const char kInjected[] = "/tmp/wx-injected";

// ---------------------------------------------------------------------------
// The program's options, as its tables give them.

enum Arg { NONE, REQUIRED, OPTIONAL, MANY };

struct OptionSpec {
    const char* name;
    Arg arg;
};

// The option-based command line (getopt_long; abbreviations accepted).
const OptionSpec kLegacyOptions[] = {
    {"source-type", REQUIRED}, {"source", REQUIRED}, {"target", REQUIRED}, {"add-source", REQUIRED},
    {"disable-talvo-sys-updates", NONE}, {"proxy-host", REQUIRED}, {"proxy-port", REQUIRED},
    {"proxy-user", REQUIRED}, {"proxy-password", REQUIRED}, {"query-status", NONE}, {"check-updates", NONE},
    {"show-all-releases", NONE}, {"show-os-list", NONE}, {"show-releases", NONE},
    {"show-installation-types", NONE}, {"show-components", NONE}, {"show-options", NONE},
    {"show-packages", NONE}, {"show-additional-source-types", NONE}, {"show-additional-sources", NONE},
    {"mirror-os", REQUIRED}, {"installation-type", REQUIRED}, {"install-component", REQUIRED},
    {"install-everything", NONE}, {"upgrade-installed-components", NONE},
    {"include-components-from-class", REQUIRED}, {"remove-component", REQUIRED}, {"remove-package", REQUIRED},
    {"force-remove-packages-tree", NONE}, {"remove-everything", NONE}, {"interactive-uninstall", NONE},
    {"select-product-id", REQUIRED}, {"set-option", REQUIRED}, {"select-release-id", REQUIRED},
    {"select-release-latest", NONE}, {"select-release-current", NONE}, {"enable-xml-output", NONE},
    {"override-os-name", REQUIRED}, {"override-os-vendor", REQUIRED}, {"override-os-version", REQUIRED},
    {"override-os-arch", REQUIRED}, {"override-environment", REQUIRED}, {"install-system-only", NONE},
    {"allow-kernel-install", NONE}, {"disable-major-updates", NONE}, {"upgrade-system-packages", NONE},
    {"use-existing-ports", NONE}, {"no-cvsup", NONE}, {"supfile-or-url", REQUIRED}, {"cvsup-host", REQUIRED},
    {"web-interface", NONE}, {"ssl-cert", REQUIRED}, {"without-ssl", NONE}, {"console-interface", NONE},
    {"disable-browser", NONE}, {"with-ssl", NONE}, {"service-mode", OPTIONAL}, {"reinstall-patch", NONE},
    {"skip-patch", NONE}, {"download-retry-count", REQUIRED}, {"skip-gpg-check", NONE}, {"no-clear", NONE},
    {"truncate-log", NONE}, {"separate-logs", NONE}, {"no-daemon", NONE}, {"notify-email", REQUIRED},
    {"skip-components-check", NONE}, {"version", NONE}, {"print-version-of-this-binary", NONE},
    {"set-user-interaction-mode", REQUIRED}, {"skip-cleanup", NONE}, {"disable-self-upgrade", NONE},
    {"usage", NONE}, {"help", NONE}, {"help-options", NONE}, {"debug", NONE}, {"no-space-check", NONE},
    {"enable-feedback", NONE}, {"disable-feedback", NONE}, {"branch", REQUIRED}, {"tier", REQUIRED},
    {"skip-branch-filter", NONE}, {"all-versions", NONE}, {"set-feedback-product", REQUIRED},
    {"set-feedback-group-id", REQUIRED}, {"show-hidden-components", NONE}, {"ext-catalog-url", REQUIRED},
};

// The options of the command interface, each command's own and the shared
// groups (a command refuses those that are not its own).
const OptionSpec kCommandOptions[] = {
    {"components", MANY}, {"dry-run", NONE}, {"panel-only", NONE}, {"preset", REQUIRED}, {"with", MANY},
    {"without", MANY}, {"options", MANY}, {"presets", NONE}, {"source", REQUIRED}, {"target", REQUIRED},
    {"tries", REQUIRED}, {"ext-catalog-url", REQUIRED}, {"proxy-host", REQUIRED}, {"proxy-port", REQUIRED},
    {"proxy-user", REQUIRED}, {"proxy-password", REQUIRED}, {"override-os-name", REQUIRED},
    {"override-os-vendor", REQUIRED}, {"override-os-version", REQUIRED}, {"override-os-arch", REQUIRED},
    {"override-environment", REQUIRED}, {"repatch", NONE}, {"skip-patch", NONE}, {"skip-components-check", NONE},
    {"skip-gpg-check", NONE}, {"skip-cleanup", NONE}, {"disable-self-upgrade", NONE}, {"help", NONE},
    {"xml", NONE}, {"debug", NONE}, {"truncate-log", NONE}, {"separate-logs", NONE}, {"email", REQUIRED},
    {"verbose", OPTIONAL}, {"completion", NONE},
};

const char* const kCommands[] = {"list", "list-all", "install", "update", "add", "remove", "upgrade", "version", "help"};

// Words that stand where a command would, or as selectors.
const char* const kSelectors[] = {"talvo", "TALVO_18_0_2", "18.0.2", "stable", "testing", "all", "release",
                                  "current", "TALVO_99_0_0", "nosuchproduct", "talvo", "18.0"};

// ---------------------------------------------------------------------------
// The awkward values.

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

const std::vector<std::string>& awkwardValues() {
    static const std::vector<std::string> values = {
        // Sensible ones, so that runs reach past the parsing.
        "talvo", "base", "panel", "base,panel", "mailserver", "TALVO_18_0_2", "18.0.2", "stable", "all", "Custom",
        "Full", "Typical", "{URL}", "{URL}", "{SRC}", "CentOS", "7", "x86_64", "dedicated", "kx", "debian-12-x86_64",
        // Empty and blank.
        "", " ", "\t", ",", ",,,", " , ",
        // Numbers.
        "-1", "0", "1", "65535", "65536", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "4294967296", "99999999999999999999999999", "-99999999999999999999999999", "1e3", "0x10", " 7", "7 ", "+5",
        "3abc", "NaN", "007", "1.5",
        // Long.
        std::string(131000, 'a'), repeated("a,", 30000), "/tmp/" + repeated("d/", 2000),
        repeated("\xc3\xa9", 20000), "TALVO_" + std::string(5000, '9'),
        // No UTF-8, and control characters.
        "\xff\xfe", "\xc3\x28", "talvo\xff", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf", "\x1b[2J\x1b]0;t\x07",
        "a\rb", "a\nb", "\x7f", "\xc2\x9b" "2J", "\x01\x02\x03", "base\n--dry-run",
        // Paths: missing, directories, special and endless files.
        "/tmp/wx-attack-missing/a/b", "/proc/nonexistent", "/tmp", "/proc", "/dev/null", "/dev/zero",
        "/etc/hostname", "/proc/self/cmdline", "relative/dir", ".", "..", "file", "dir", "fifo", "~",
        "/tmp/wx-attack/file", "/tmp/wx-attack/dir/", "/tmp/wx-attack/fifo",
        // URLs that lead nowhere or are no URL.
        "http://127.0.0.1:1/", "http://[::1", "ftp://127.0.0.1/", "file:///proc/", "https://127.0.0.1:9/",
        "http://user:pass@127.0.0.1:1/", "http://", "://", "http://localhost:99999/", "{URL}%00", "{URL}../../",
        "{URL}nosuch/", "{URL}?a=b", "{URL}#x", "http://no.such.host.invalid/", "C:\\Installer\\orventhal",
        // Option names and dashes.
        "--", "-", "--dry-run", "-v", "--source", "--xml", "--=", "---", "--help", "-h",
        // Settings and lists.
        "=", "a=b", "a=", "=b", "pw=x=y", "a==b", "#comment", ";comment", "[section]", "a b=c",
        "repodata,10,{URL}", "directory,0,/tmp", "repodata,999999999999,{URL}", "x,,", ",,,,",
        "repodata,10,{URL},user,NOVAR", "repodata,-1,", "directory,5,/tmp/wx-attack/dir,user,HOME",
        "textUI", "webUI", "update", "components",
        // Quotes, shell syntax and format directives.
        "$(touch /tmp/wx-injected)", "`touch /tmp/wx-injected`", ";touch /tmp/wx-injected;",
        "|touch /tmp/wx-injected", "'", "\"", "\\", "%s%s%s%n", "%1%", "%99%", "{}", "<a>&amp;]]>",
        "user@example.invalid", "-oQ/tmp/x@example.invalid",
    };
    return values;
}

// ---------------------------------------------------------------------------
// One case: the words after the program's name, with "{URL}" and "{SRC}" for
// the served source.

struct Generator {
    explicit Generator(std::uint64_t seed) : rng(seed) {}

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    template <typename T, std::size_t N>
    const T& pick(const T (&table)[N]) {
        return table[below(N)];
    }

    std::string value() {
        const std::vector<std::string>& values = awkwardValues();
        return values[below(values.size())];
    }

    // A value the option could take in earnest, mostly; an awkward one else.
    std::string valueFor(const std::string& option) {
        static const std::map<std::string, std::vector<std::string>> sensible = {
            {"components", {"base", "panel", "mailserver", "base,panel", "base panel"}},
            {"install-component", {"base", "panel", "mailserver"}},
            {"remove-component", {"base", "panel", "mailserver"}},
            {"with", {"panel", "mailserver"}},
            {"without", {"panel", "mailserver"}},
            {"preset", {"Custom", "Full", "Typical", "Minimal"}},
            {"installation-type", {"Custom", "Full", "Typical", "Minimal"}},
            {"select-product-id", {"talvo", "ovq"}},
            {"select-release-id", {"TALVO_18_0_2", "TALVO_17_8_11"}},
            {"source", {"{URL}", "{SRC}"}},
            {"target", {"/tmp/wx-attack/dir", "dir", "/tmp/wx-attack/new"}},
            {"tries", {"1", "2"}},
            {"download-retry-count", {"1", "2"}},
            {"proxy-host", {"127.0.0.1", "localhost"}},
            {"proxy-port", {"1", "3128"}},
            {"override-os-name", {"Debian", "CentOS"}},
            {"override-os-vendor", {"Debian", "CentOS"}},
            {"override-os-version", {"12", "7"}},
            {"override-os-arch", {"x86_64", "aarch64"}},
            {"override-environment", {"dedicated", "kx"}},
            {"tier", {"stable", "testing", "stable,release"}},
            {"branch", {"stable", "testing"}},
            {"set-option", {"pw=Secret-1", "a=b"}},
            {"options", {"pw=Secret-1", "a=b"}},
            {"email", {"root@localhost"}},
            {"notify-email", {"root@localhost"}},
            {"mirror-os", {"debian-12-x86_64", "centos-7-x86_64"}},
            {"ssl-cert", {"/tmp/wx-attack/file", "/dev/null"}},
            {"add-source", {"repodata,10,{URL}", "directory,5,/tmp/wx-attack/dir"}},
            {"set-user-interaction-mode", {"textUI", "webUI"}},
        };
        const auto found = sensible.find(option);
        if (found == sensible.end() || chance(0.25)) return value();
        return found->second[below(found->second.size())];
    }

    std::string optionName(const OptionSpec& spec) {
        std::string name = spec.name;
        // An abbreviation, which both parsers may take or find ambiguous.
        if (chance(0.08) && name.size() > 3) name.resize(3 + below(name.size() - 3));
        if (chance(0.03)) return "-" + name;
        return "--" + name;
    }

    void addOption(std::vector<std::string>& words, const OptionSpec& spec, bool earnest = false) {
        const std::string name = earnest ? std::string("--") + spec.name : optionName(spec);
        const auto pickValue = [&] { return earnest ? valueFor(spec.name) : value(); };
        switch (spec.arg) {
        case NONE:
            words.push_back(!earnest && chance(0.1) ? name + "=" + value() : name);
            break;
        case OPTIONAL:
            if (chance(0.5))
                words.push_back(name);
            else
                words.push_back(name + "=" + pickValue());
            break;
        case REQUIRED:
        case MANY: {
            const double form = std::uniform_real_distribution<double>(0, 1)(rng);
            if (form < 0.72 || (earnest && form < 0.97)) {
                words.push_back(name);
                words.push_back(pickValue());
                if (spec.arg == MANY)
                    while (chance(0.3)) words.push_back(pickValue());
            } else if (form < 0.9) {
                words.push_back(name + "=" + pickValue());
            } else {
                words.push_back(name);   // its value missing
            }
            break;
        }
        }
    }

    // A word that no table knows.
    std::string unknownOption() {
        static const char* const words[] = {"--bogus-option", "--xml", "--dry-run", "-x", "-", "--", "--=x",
                                            "--enable-xml", "--sou", "--show", "-vv", "--verbose=abc"};
        return pick(words);
    }

    // The options the command takes (the parser's full table of it).
    static bool takes(const std::string& command, const std::string& option) {
        static const std::set<std::string> basic = {"help", "debug", "verbose", "completion", "disable-self-upgrade"};
        static const std::set<std::string> patching = {"repatch", "skip-patch"};
        static const std::map<std::string, std::set<std::string>> own = {
            {"list", {"presets", "components", "options"}},
            {"list-all", {}},
            {"install", {"preset", "with", "without", "components", "options", "dry-run"}},
            {"upgrade", {"dry-run"}},
            {"update", {"panel-only", "dry-run"}},
            {"add", {"components", "dry-run"}},
            {"remove", {"components", "dry-run"}},
        };
        if (command == "version" || command == "help") return basic.count(option) != 0;
        const auto found = own.find(command);
        if (found == own.end()) return true;
        if (found->second.count(option) != 0) return true;
        static const std::set<std::string> commandOwn = {"presets", "components", "options", "preset", "with",
                                                         "without", "dry-run", "panel-only"};
        if (commandOwn.count(option) != 0) return false;
        if (patching.count(option) != 0) return command != "list" && command != "list-all";
        return true;
    }

    // A command line of a command with options it takes, mostly earnest values.
    std::vector<std::string> earnestCommand() {
        std::vector<std::string> words;
        const std::string word = pick(kCommands);
        words.push_back(word);
        if (word != "version" && word != "list-all")
            for (std::size_t n = below(3); n > 0; --n) words.push_back(chance(0.85) ? pick(kSelectors) : value());
        for (std::size_t n = below(5); n > 0; --n) {
            const OptionSpec* spec = &pick(kCommandOptions);
            for (int tries = 0; tries < 20 && !takes(word, spec->name); ++tries) spec = &pick(kCommandOptions);
            if (std::string(spec->name) == "source" || std::string(spec->name) == "help") continue;
            addOption(words, *spec, true);
        }
        const bool changing = word == "install" || word == "add" || word == "remove" || word == "update" ||
                              word == "upgrade";
        if (changing && chance(0.5)) words.push_back("--dry-run");
        return words;
    }

    // The option interface as it is used: a product, a release, an action
    // and a few more options, mostly earnest.
    std::vector<std::string> earnestOptions() {
        static const char* const actions[][2] = {
            {"--show-releases", ""}, {"--show-all-releases", ""}, {"--show-components", ""},
            {"--show-installation-types", ""}, {"--show-os-list", ""}, {"--check-updates", ""},
            {"--install-component", "install-component"}, {"--installation-type", "installation-type"},
            {"--upgrade-installed-components", ""}, {"--remove-component", "remove-component"},
            {"--remove-everything", ""}, {"--install-everything", ""}, {"--mirror-os", "mirror-os"},
            {"--show-additional-sources", ""}, {"--query-status", ""}, {"--install-system-only", ""},
        };
        std::vector<std::string> words;
        if (chance(0.8)) words.insert(words.end(), {"--select-product-id", valueFor("select-product-id")});
        const double release = std::uniform_real_distribution<double>(0, 1)(rng);
        if (release < 0.4)
            words.push_back("--select-release-latest");
        else if (release < 0.7)
            words.insert(words.end(), {"--select-release-id", valueFor("select-release-id")});
        else if (release < 0.85)
            words.push_back("--select-release-current");
        for (std::size_t n = 1 + below(2); n > 0; --n) {
            const auto& action = actions[below(sizeof actions / sizeof actions[0])];
            words.push_back(action[0]);
            if (action[1][0] != '\0') words.push_back(valueFor(action[1]));
        }
        for (std::size_t n = below(4); n > 0; --n) {
            const OptionSpec& spec = pick(kLegacyOptions);
            const std::string name = spec.name;
            // Modes that serve until stopped, and the sources of the world.
            if (name == "web-interface" || name == "service-mode" || name == "source" ||
                name == "set-user-interaction-mode")
                continue;
            addOption(words, spec, true);
        }
        if (chance(0.5)) words.push_back("--show-packages");
        if (chance(0.3)) words.push_back("--enable-xml-output");
        if (chance(0.8)) words.push_back("--no-daemon");
        return words;
    }

    std::vector<std::string> commandLine() {
        std::vector<std::string> words;
        const double form = std::uniform_real_distribution<double>(0, 1)(rng);
        if (form < 0.45) {
            words = form < 0.22 ? earnestCommand() : earnestOptions();
            // One awkward word somewhere.
            if (chance(0.6) && !words.empty()) {
                const std::size_t at = below(words.size());
                if (chance(0.5))
                    words[at] = value();
                else
                    words.insert(words.begin() + static_cast<long>(at) + 1, chance(0.8) ? value() : unknownOption());
            }
            if (chance(0.97)) words.insert(words.end(), {"--source", chance(0.9) ? "{URL}" : "{SRC}"});
            return words;
        }
        bool command = false;
        std::string word;
        if (form < 0.7) {
            command = true;
            word = pick(kCommands);
            words.push_back(word);
            for (std::size_t n = below(3); n > 0; --n) words.push_back(chance(0.7) ? pick(kSelectors) : value());
        } else if (form < 0.95) {
            // The option-based interface: the first word is an option.
        } else {
            // Something odd where the command or the first option would be.
            command = true;
            word = chance(0.5) ? value() : unknownOption();
            words.push_back(word);
        }
        const std::size_t count = below(7);
        std::vector<const OptionSpec*> given;
        for (std::size_t i = 0; i < count; ++i) {
            if (!given.empty() && chance(0.1)) {
                addOption(words, *given[below(given.size())]);   // repeated
                continue;
            }
            if (chance(0.05)) {
                words.push_back(unknownOption());
                continue;
            }
            const OptionSpec& spec = command ? pick(kCommandOptions) : pick(kLegacyOptions);
            given.push_back(&spec);
            addOption(words, spec);
        }
        // Mostly a look at what would happen, not the change itself.
        const bool changing = word == "install" || word == "add" || word == "remove" || word == "update" ||
                              word == "upgrade";
        if (changing && chance(0.7)) words.push_back("--dry-run");
        if (!command && chance(0.5)) words.push_back("--show-packages");
        if (!command && chance(0.6)) words.push_back("--no-daemon");
        // A separator somewhere.
        if (chance(0.05)) words.insert(words.begin() + static_cast<long>(below(words.size() + 1)), "--");
        // The served source, mostly.
        // (Without one the default source's name does not resolve here, and
        // each download is tried four times in 25 s before it fails.)
        if (chance(0.97)) {
            const std::string source = chance(0.9) ? "{URL}" : "{SRC}";
            if (chance(0.8)) {
                words.push_back("--source");
                words.push_back(source);
            } else {
                words.push_back("--source=" + source);
            }
        }
        // The legacy interface needs an option first; the wizard would start without.
        if (!command && words.empty()) words.push_back("--show-releases");
        return words;
    }

    std::mt19937_64 rng;
};

// ---------------------------------------------------------------------------
// Running the program.

struct Outcome {
    int status = -1;   // exit status, -1 for a signal or a time-out
    int signal = 0;
    bool timedOut = false;
    bool cannotStart = false;
    bool served = false;   // the web interface served, and was asked to end
    std::string out;
    std::string err;
    std::string sanitizer;   // the reports of every process of the program
    std::string leftRunning;
    double seconds = 0;
};

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The words as bash reads them back: each in $'...' where it needs quoting.
std::string shellWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        bool plain = !word.empty();
        for (unsigned char c : word)
            plain = plain && (std::isalnum(c) || std::strchr("-_./:=,{}@+", c) != nullptr);
        if (!line.empty()) line += ' ';
        if (word.size() > 200) {
            // A long word shown by its start and its length.
            line += shellWords({word.substr(0, 40)}) + "...(" + std::to_string(word.size()) + " bytes)";
            continue;
        }
        if (plain) {
            line += word;
            continue;
        }
        line += "$'";
        for (unsigned char c : word) {
            if (c == '\'' || c == '\\') {
                line += '\\';
                line += static_cast<char>(c);
            } else if (c < 0x20 || c >= 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                line += hex;
            } else {
                line += static_cast<char>(c);
            }
        }
        line += "'";
    }
    return line;
}

const char kServing[] = "Web interface is now started.";
// In XML mode the web interface answers before it serves, and says nothing
// more: one asked for that still runs after this many seconds serves.
const double kWebStart = 15;

// Whether the words ask for the web interface (an abbreviation included).
bool servesTheWeb(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word == "--") return false;
        const std::string name = word.substr(0, word.find('='));
        if (name.size() >= 5 && std::string("--web-interface").rfind(name, 0) == 0) return true;
        if (name.rfind("--set-user", 0) == 0 && word.find("webUI") != std::string::npos) return true;
    }
    return false;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Runner {
public:
    explicit Runner(double timeout_) : timeout(timeout_) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("UBSAN_OPTIONS=", 0) == 0 ||
                entry.rfind("LSAN_OPTIONS=", 0) == 0)
                continue;
            environment.push_back(entry);
        }
        for (const std::string& entry : wxtest::sanitizerReportEnvironment(kSanitizerLogs))
            environment.push_back(entry);
    }

    Outcome run(const std::vector<std::string>& words) const {
        Outcome outcome;
        std::vector<std::string> argv = {wxtest::binaryPath()};
        argv.insert(argv.end(), words.begin(), words.end());
        std::vector<char*> args;
        for (std::string& word : argv) args.push_back(word.data());
        args.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);

        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // A group of its own, so that a run that outlives its time goes with
        // what it started.
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        pid_t pid = -1;
        const auto start = std::chrono::steady_clock::now();
        const int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(out[1]);
        close(err[1]);
        if (spawned != 0) {
            close(out[0]);
            close(err[0]);
            outcome.cannotStart = true;
            outcome.err = std::string("cannot start: ") + std::strerror(spawned);
            return outcome;
        }
        const auto elapsed = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        bool outOpen = true, errOpen = true, ended = false, terminated = false;
        double endedAt = 0, servedAt = 0;
        int status = 0;
        const std::size_t cap = 16u << 20;
        while (outOpen || errOpen) {
            struct pollfd fds[2];
            int n = 0, iOut = -1, iErr = -1;
            if (outOpen) {
                fds[n] = {out[0], POLLIN, 0};
                iOut = n++;
            }
            if (errOpen) {
                fds[n] = {err[0], POLLIN, 0};
                iErr = n++;
            }
            poll(fds, n, 100);
            char buffer[65536];
            if (iOut >= 0 && fds[iOut].revents != 0) {
                const ssize_t got = read(out[0], buffer, sizeof buffer);
                if (got > 0 && outcome.out.size() < cap)
                    outcome.out.append(buffer, static_cast<std::size_t>(got));
                else if (got <= 0)
                    outOpen = false;
            }
            if (iErr >= 0 && fds[iErr].revents != 0) {
                const ssize_t got = read(err[0], buffer, sizeof buffer);
                if (got > 0 && outcome.err.size() < cap)
                    outcome.err.append(buffer, static_cast<std::size_t>(got));
                else if (got <= 0)
                    errOpen = false;
            }
            if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                endedAt = elapsed();
            }
            // A process that went to the background may hold the pipes.
            if (ended && elapsed() - endedAt > 2) break;
            // The web interface serves until it is stopped: asked to end,
            // as its service would be, once it says that it serves.
            if (!ended && !outcome.served &&
                (has(outcome.err, kServing) || has(outcome.out, kServing) ||
                 (servesTheWeb(words) && elapsed() > kWebStart))) {
                outcome.served = true;
                servedAt = elapsed();
            }
            if (!ended && outcome.served && !terminated && elapsed() - servedAt > 2) {
                kill(pid, SIGTERM);
                terminated = true;
            }
            if (!ended && elapsed() > timeout) {
                outcome.timedOut = true;
                kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                ended = true;
                break;
            }
        }
        close(out[0]);
        close(err[0]);
        // Both streams closed before the program was seen to end.
        while (!ended && !outcome.timedOut) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
            } else if (elapsed() > timeout) {
                outcome.timedOut = true;
                kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            } else {
                usleep(10 * 1000);
            }
        }
        outcome.seconds = elapsed();
        if (!outcome.timedOut) {
            if (WIFSIGNALED(status))
                outcome.signal = WTERMSIG(status);
            else
                outcome.status = WEXITSTATUS(status);
        }
        return outcome;
    }

private:
    double timeout;
    std::vector<std::string> environment;
};

// ---------------------------------------------------------------------------
// The world the runs see, and its state.

// The processes of the case, by pid.
std::set<std::string> caseProcesses() {
    std::set<std::string> pids;
    for (const std::string& line : wxtest::processesOfTheCase()) pids.insert(line.substr(0, line.find(' ')));
    return pids;
}

class Stage {
public:
    Stage() { make(); }

    // The words with the source's URL and directory put in.
    std::vector<std::string> resolved(const std::vector<std::string>& words) const {
        std::vector<std::string> out;
        for (const std::string& word : words)
            out.push_back(replacedAll(replacedAll(word, "{URL}", world->url()), "{SRC}", world->source().path() + "/"));
        return out;
    }

    // Whether the packages, as dpkg and rpm list them, are as the world made them.
    bool packagesAsMade() const {
        return wxtest::ProgramWorld::dpkgStatus() == dpkgStatus && wxtest::ProgramWorld::rpmList() == rpmList;
    }

    // Stops what the run left, and makes the world again when the run
    // changed it. What still ran (but the status server) is named.
    std::string tidy(double waitSeconds) {
        wxtest::stopStatusServerAndWait();
        std::string left;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        for (;;) {
            std::vector<std::string> extra;
            for (const std::string& line : wxtest::processesOfTheCase())
                if (baseline.count(line.substr(0, line.find(' '))) == 0) extra.push_back(line);
            if (extra.empty()) break;
            if (std::chrono::steady_clock::now() > deadline) {
                for (const std::string& line : extra) {
                    // Long command lines by their start and their end.
                    left += "  " + (line.size() <= 400 ? line : line.substr(0, 200) + "..." + line.substr(line.size() - 200)) + "\n";
                    kill(static_cast<pid_t>(std::stol(line)), SIGKILL);
                }
                usleep(200 * 1000);
                continue;
            }
            usleep(100 * 1000);
        }
        wxtest::stopStatusServerAndWait();
        wxtest::forgetWhatRunsLeft();
        std::error_code ignored;
        fs::remove(kInjected, ignored);
        const bool changed = !packagesAsMade() || ++runsInWorld >= 200;
        if (changed) {
            world.reset();
            make();
        }
        layPlayground();
        return left;
    }

    const wxtest::ProgramWorld& current() const { return *world; }

private:
    void make() {
        world = std::make_unique<wxtest::ProgramWorld>();
        dpkgStatus = wxtest::ProgramWorld::dpkgStatus();
        rpmList = wxtest::ProgramWorld::rpmList();
        baseline = caseProcesses();
        baseline.insert(std::to_string(getpid()));
        runsInWorld = 0;
        layPlayground();
    }

    static void layPlayground() {
        std::error_code ignored;
        fs::remove_all(kPlayground, ignored);
        fs::remove_all("/tmp/wx-attack-missing", ignored);
        fs::create_directories(kWorkingDirectory);
        fs::create_directories(std::string(kPlayground) + "/dir");
        fs::create_directories(kSanitizerLogs);
        wxtest::writeFile(std::string(kPlayground) + "/file", "a plain file\n");
        mkfifo((std::string(kPlayground) + "/fifo").c_str(), 0600);
        // The relative names of the value table, beside the working directory.
        wxtest::writeFile(std::string(kWorkingDirectory) + "/file", "a plain file\n");
        fs::create_directories(std::string(kWorkingDirectory) + "/dir");
        mkfifo((std::string(kWorkingDirectory) + "/fifo").c_str(), 0600);
        if (chdir(kWorkingDirectory) != 0) throw std::runtime_error("chdir");
    }

    std::unique_ptr<wxtest::ProgramWorld> world;
    std::string dpkgStatus, rpmList;
    std::set<std::string> baseline;
    int runsInWorld = 0;
};

// ---------------------------------------------------------------------------
// Judging a run.

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether the words ask for XML, as the program decides it before parsing:
// the switch whole, or shortened as far as its parser takes it ("--enable-x"
// for the options, where "--enable-" could be "--enable-feedback"; "--x" for
// a command that has the switch).
bool asksForXml(const std::vector<std::string>& words) {
    const bool command = !words.empty() && (words[0].empty() || words[0][0] != '-');
    static const std::set<std::string> withXml = {"list-all", "list", "install", "upgrade", "update", "add", "remove"};
    const bool shortened = !command || withXml.count(words[0]) != 0;
    const std::string whole = command ? "--xml" : "--enable-xml-output";
    const size_t shortest = command ? 3 : 10;
    for (const std::string& word : words) {
        if (word == "--") break;
        if (word == "--enable-xml-output" || (command && word == "--xml")) return true;
        const std::string name = word.substr(0, word.find('='));
        if (shortened && name.size() >= shortest && whole.compare(0, name.size(), name) == 0) return true;
    }
    return false;
}

// Whether the run only looks: its packages must stay as they are.
bool onlyLooks(const std::vector<std::string>& words) {
    std::vector<std::string> before;
    for (const std::string& word : words) {
        if (word == "--") break;
        before.push_back(word);
    }
    const auto given = [&before](const char* word) { return std::find(before.begin(), before.end(), word) != before.end(); };
    if (!words.empty() && (words[0] == "list" || words[0] == "list-all" || words[0] == "version" || words[0] == "help"))
        return true;
    if (!words.empty() && !words[0].empty() && words[0][0] != '-') return given("--dry-run");
    return given("--show-packages") || given("--show-releases") || given("--show-all-releases") ||
           given("--show-components") || given("--show-os-list") || given("--show-installation-types") ||
           given("--version") || given("--help") || given("--query-status");
}

// The bytes that make a terminal act: control characters but line feed,
// tab and carriage return, and the C1 controls as UTF-8 writes them.
std::string rawControls(std::string text) {
    // The wizard clears the screen between its pages (unless --no-clear):
    // the program's own command, not a text shown.
    for (const char* clear : {"\x1b[H\x1b[2J\x1b[3J", "\x1b[H\x1b[2J"}) text = replacedAll(text, clear, "");
    std::string found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f || (c == 0xc2 && next >= 0x80 && next <= 0x9f)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x ", c);
            found += hex;
        }
    }
    return found;
}

std::string firstLineWith(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return "";
    const std::size_t start = text.rfind('\n', at);
    const std::size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       (end == std::string::npos ? text.size() : end) - (start == std::string::npos ? 0 : start + 1));
}

// The location a sanitizer names: "file:line" of its first frame in the
// program's sources, or the first line of its report.
std::string sanitizerSignature(const std::string& report) {
    std::string line = firstLineWith(report, "runtime error");
    if (line.empty()) line = firstLineWith(report, "ERROR: AddressSanitizer");
    if (line.empty()) line = firstLineWith(report, "ERROR: LeakSanitizer");
    if (line.empty()) line = firstLineWith(report, "Sanitizer");
    const std::size_t pid = line.find("==");
    if (pid == 0) line = line.substr(line.find("==", 2) + 2);
    const std::size_t frame = report.find(" in ", report.find("#0 "));
    if (report.find("#0 ") != std::string::npos && frame != std::string::npos) {
        std::istringstream frames(report.substr(report.find("#0 ")));
        for (std::string each; std::getline(frames, each);) {
            if (has(each, "/src/")) return line.substr(0, 160) + " @ " + each.substr(each.rfind("/src/"));
        }
    }
    return line.substr(0, 200);
}

// The first line of the text that is not empty (60 bytes at most), or "empty".
std::string firstLine(const std::string& text) {
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos) return "empty";
    return text.substr(start, std::min<std::size_t>(text.find_first_of("\r\n", start) - start, 60));
}

struct Finding {
    std::string kind;
    std::string signature;   // what tells findings of one kind apart
    std::string detail;
};

std::vector<Finding> judge(const std::vector<std::string>& words, const Outcome& outcome, bool packagesChanged) {
    std::vector<Finding> findings;
    const std::string shown = outcome.out + outcome.err;
    if (outcome.cannotStart) return findings;
    if (outcome.timedOut) findings.push_back({"timeout", outcome.served ? "served, then SIGTERM ignored" : "", ""});
    if (outcome.signal != 0 && !(outcome.served && outcome.signal == SIGTERM))
        findings.push_back({"signal", std::to_string(outcome.signal), strsignal(outcome.signal)});
    const std::string reports = outcome.sanitizer + (has(outcome.err, "Sanitizer") || has(outcome.err, "runtime error")
                                                         ? outcome.err : std::string());
    if (!reports.empty()) findings.push_back({"sanitizer", sanitizerSignature(reports), reports.substr(0, 6000)});
    if (!outcome.timedOut && outcome.signal == 0 && outcome.status != 0 && outcome.status != 1)
        findings.push_back({"exit status", std::to_string(outcome.status), ""});
    const std::string low = lowered(shown);
    if (has(low, "internal error")) {
        std::string line = firstLineWith(low, "internal error");
        findings.push_back({"internal error", line.substr(0, 160), ""});
    }
    // Help and version texts are documents for a person, in XML mode too.
    const bool legacy = !words.empty() && !words[0].empty() && words[0][0] == '-';
    bool documentation = !words.empty() && (words[0] == "help" || words[0] == "version");
    for (const std::string& word : words) {
        if (word == "--") break;
        const std::string name = word.substr(0, word.find('='));
        if (name == "-h" || (legacy && name == "-v")) documentation = true;
        for (const char* start : {"--hel", "--usa", "--vers", "--print-v"})
            if (name.rfind(start, 0) == 0) documentation = true;
    }
    const bool xml = asksForXml(words) && !documentation;
    if (!outcome.timedOut && outcome.signal == 0 && !outcome.served) {
        if (!xml && outcome.status == 1 && !has(shown, "ERROR") && !has(shown, "Error"))
            findings.push_back({"silent failure", "", ""});
        // In XML mode the answer is a well-formed document and the status 0, failures included.
        if (xml && outcome.status <= 1) {
            const wxtest::RunResult check = wxtest::run({"xmllint", "--noout", "-"}, outcome.out);
            // Told apart by how the answer begins.
            if (outcome.status != 0 || check.status != 0)
                findings.push_back({"xml answer", firstLine(outcome.out),
                                    "status " + std::to_string(outcome.status) + "\n" + (check.out + check.err).substr(0, 1000)});
        }
    }
    const std::string controls = rawControls(shown);
    if (!controls.empty()) findings.push_back({"raw control bytes", "", controls.substr(0, 200)});
    if (fs::exists(kInjected)) findings.push_back({"command injection", "", ""});
    if (packagesChanged && onlyLooks(words)) findings.push_back({"packages changed by a look", "", ""});
    // The service mode starts the web interface as a daemon of its own: what
    // it leaves running is its purpose, and the tidying stops it.
    bool serviceMode = false;
    for (const std::string& word : words)
        serviceMode = serviceMode || (word.size() >= 5 && std::string("--service-mode").rfind(word.substr(0, word.find('=')), 0) == 0);
    if (!outcome.leftRunning.empty() && !(serviceMode && has(outcome.leftRunning, "--web-interface --with-ssl --disable-browser")))
        findings.push_back({"left running", "", outcome.leftRunning});
    return findings;
}

// ---------------------------------------------------------------------------
// The attack.

struct Attack {
    Attack(double timeout, const std::string& workdir) : runner(timeout), timeout(timeout), record(workdir) {}

    // Runs the words once in the stage and judges the run.
    std::vector<Finding> attempt(const std::vector<std::string>& words, Outcome* kept = nullptr) {
        wxtest::takeSanitizerReports(kSanitizerLogs);
        const auto t0 = std::chrono::steady_clock::now();
        Outcome outcome = runner.run(stage.resolved(words));
        const auto t1 = std::chrono::steady_clock::now();
        const bool changed = !stage.packagesAsMade();
        outcome.leftRunning = stage.tidy(timeout);
        const auto t2 = std::chrono::steady_clock::now();
        if (verbose > 2)
            std::cout << "  run " << std::chrono::duration<double>(t1 - t0).count() << " s, tidy "
                      << std::chrono::duration<double>(t2 - t1).count() << " s\n";
        outcome.sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
        ++runs;
        std::vector<Finding> findings = judge(words, outcome, changed);
        if (kept != nullptr) *kept = std::move(outcome);
        return findings;
    }

    static bool sameKind(const std::vector<Finding>& findings, const Finding& wanted) {
        for (const Finding& f : findings)
            if (f.kind == wanted.kind &&
                ((wanted.kind != "sanitizer" && wanted.kind != "xml answer") || f.signature == wanted.signature))
                return true;
        return false;
    }

    // Drops one word at a time while the finding stays.
    std::vector<std::string> shrink(std::vector<std::string> words, const Finding& finding) {
        int budget = finding.kind == "timeout" || finding.kind == "left running" ? 12 : 80;
        for (bool progress = true; progress && budget > 0;) {
            progress = false;
            for (std::size_t i = words.size(); i-- > 0 && budget > 0;) {
                std::vector<std::string> fewer = words;
                fewer.erase(fewer.begin() + static_cast<long>(i));
                --budget;
                if (sameKind(attempt(fewer), finding)) {
                    words = fewer;
                    progress = true;
                }
            }
        }
        return words;
    }

    void runCase(std::uint64_t caseSeed, const std::vector<std::string>& given = {}) {
        Generator generator(caseSeed);
        const std::vector<std::string> words = given.empty() ? generator.commandLine() : given;
        Outcome outcome;
        const std::vector<Finding> findings = attempt(words, &outcome);
        ++cases;
        totalSeconds += outcome.seconds;
        if (verbose)
            std::cout << "case " << caseSeed << ": "
                      << (outcome.timedOut ? std::string("timeout") : outcome.signal ? "signal " + std::to_string(outcome.signal)
                                                                                    : std::to_string(outcome.status))
                      << " " << outcome.seconds << " s: " << shellWords(words) << "\n"
                      << (verbose > 1 ? outcome.out.substr(0, 600) + outcome.err.substr(0, 600) + "\n" : std::string())
                      << std::flush;
        if (outcome.timedOut) ++timeouts;
        ++statuses[outcome.served ? "served" : outcome.timedOut ? "timeout" : outcome.signal != 0 ? "signal"
                                                                        : std::to_string(outcome.status)];
        for (const Finding& finding : findings) {
            record.count(finding.kind);
            const std::string key = finding.kind + "|" + finding.signature;
            std::ostringstream text;
            text << "FINDING " << finding.kind << (finding.signature.empty() ? "" : " [" + finding.signature + "]")
                 << "\n  case " << caseSeed << "\n  argv: wendrix " << shellWords(words) << "\n  status "
                 << (outcome.timedOut ? std::string("timeout") : outcome.signal ? "signal " + std::to_string(outcome.signal)
                                                                               : std::to_string(outcome.status))
                 << ", " << outcome.seconds << " s\n";
            if (!finding.detail.empty()) text << "  detail:\n" << finding.detail.substr(0, 3000) << "\n";
            text << "  stdout: " << shellWords({outcome.out.substr(0, 1500)}) << "\n  stderr: "
                 << shellWords({outcome.err.substr(0, 1500)}) << "\n";
            if (shrunk.count(key) == 0) {
                shrunk.insert(key);
                const std::vector<std::string> small = shrink(words, finding);
                text << "  shrunk: wendrix " << shellWords(small) << "\n";
                ++distinct[finding.kind];
            } else {
                text << "  (seen before, not shrunk)\n";
            }
            record.write(text.str() + "\n");
        }
    }

    std::string summary() const {
        std::ostringstream text;
        text << "cases " << cases << ", runs " << runs << " (shrinking included), " << timeouts
             << " timeouts, " << totalSeconds << " s in the cases' runs\nexit statuses:";
        for (const auto& [status, n] : statuses) text << " " << status << "=" << n;
        text << "\nfindings by kind (cases; distinct shrunk):";
        if (record.none()) text << " none";
        for (const auto& [kind, n] : record.byKind()) text << "\n  " << kind << ": " << n << "; " << distinct.at(kind);
        return text.str() + "\n";
    }

    Runner runner;
    double timeout;
    // WX_ATTACK_VERBOSE=1 shows each case's words and status, 2 its output too.
    const int verbose = std::getenv("WX_ATTACK_VERBOSE") == nullptr ? 0 : std::atoi(std::getenv("WX_ATTACK_VERBOSE"));
    wxtest::AttackFindings record;
    Stage stage;
    long cases = 0, runs = 0, timeouts = 0;
    double totalSeconds = 0;
    std::map<std::string, long> statuses, distinct;
    std::set<std::string> shrunk;
};

const char kUsage[] =
    "usage: command_line_attack SEED COUNT WORKDIR [SECONDS]\n"
    "       command_line_attack replay WORKDIR WORD...   (\"@--help\" for --help)\n";

TEST(CommandLineAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    const bool replay = args.size() >= 2 && args[0] == "replay";
    if (!replay && (args.size() < 3 || args.size() > 4)) {
        std::cerr << kUsage;
        FAIL();
    }
    const std::string workdir = fs::absolute(args[replay ? 1 : 2]).string();
    // WORKDIR is the machine's, past the sandbox.
    fs::create_directories(wxtest::machinePath(workdir));
    const std::string result = wxtest::inPrivateHost({}, [&] {
        const double timeout = !replay && args.size() == 4 ? std::stod(args[3]) : 60;
        Attack attack(timeout, workdir);
        if (replay) {
            // The test framework takes "--help", "-h" and "-?" for its own:
            // such a word is given as "@--help", and loses the "@" here.
            std::vector<std::string> words(args.begin() + 2, args.end());
            for (std::string& word : words)
                if (!word.empty() && word[0] == '@') word.erase(0, 1);
            Outcome outcome;
            const std::vector<Finding> findings = attack.attempt(words, &outcome);
            std::cout << "status " << (outcome.timedOut ? std::string("timeout") : std::to_string(outcome.status))
                      << " signal " << outcome.signal << ", " << outcome.seconds << " s\n--- stdout\n" << outcome.out
                      << "--- stderr\n" << outcome.err << "--- sanitizers\n" << outcome.sanitizer << "---\n";
            for (const Finding& f : findings) std::cout << "FINDING " << f.kind << " " << f.signature << "\n" << f.detail << "\n";
            std::cout.flush();
            return std::string(findings.empty() ? "" : "findings");
        }
        // SIGTERM to this process, or a file WORKDIR/stop, ends the attack
        // after the case that runs, with its world taken down and its counts.
        const wxtest::AttackStop stop(workdir);
        std::cout << "attack process " << getpid() << "\n" << std::flush;
        const std::uint64_t seed = std::stoull(args[0]);
        const long count = std::stol(args[1]);
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count && !stop.requested(); ++i) {
            attack.runCase(seed + static_cast<std::uint64_t>(i));
            if ((i + 1) % 25 == 0 || i + 1 == count) {
                const double minutes =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
                std::cout << "-- " << (i + 1) << " cases, " << minutes << " min\n" << attack.summary() << std::flush;
            }
        }
        const std::string summary = "seed " + std::to_string(seed) + ", count " + std::to_string(attack.cases) + "\n" +
                                    attack.summary();
        attack.record.writeSummary(summary + "\n");
        return attack.record.none() ? std::string() : summary;
    });
    EXPECT_EQ("", result);
}

} // namespace
