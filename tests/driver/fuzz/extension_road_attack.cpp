// An attack on the extension road of the built program, run by hand in a
// sanitizer build (no ctest case; it starts in the test sandbox as every
// test program does, and its one case is the attack):
//
//   B/tests/fuzz/extension_road_attack SEED COUNT WORKDIR
//   B/tests/fuzz/extension_road_attack table WORKDIR [ROW...]
//
// WX_ATTACK_VERBOSE=1 in the environment shows each case, its runs and the
// tool's calls; WX_ATTACK_LOG=1 the program's log of the attacked run.
//
// The served Debian build of talvo 18.0.2 offers three extension components
// (x1, x2, x3, each keyed by the package "ext-" + the code of an item of the
// extension catalogue feed) and reads the feed from a server of the case's
// own. The extension tool is a stand-in script in the private host: it
// records each call (every argument, the environment it got, whether dpkg
// holds the panel installed at that moment) and keeps the installed
// extensions in files, as the real tool keeps them in the panel.
//
// A case is a command (install of base, panel, x1 and x2; their addition to
// an installed base and panel; the removal of x1; an update of the product
// whose x1 is installed at an older version; the component listing, as text
// and as XML, and the web interface's; the addition and the removal on the
// rpm road of the CentOS build) with one to three twists:
//
// - the feed: slow, cut short, stalled, huge (within and beyond the bound),
//   many items, not JSON, JSON of another shape, an item without a member,
//   an odd code (blanks, a slash, quotes, option-like, non-ASCII, shell
//   words, a product package's name), an odd version, an odd URL (another
//   scheme or host, option-like, shell words, very long), a duplicate code;
// - the tool: missing, not executable, failing with a status (255 among
//   them), crashing, hanging (killed from outside after a while, or the
//   run cancelled with SIGINT while it hangs), printing
//   nothing, printing what is not XML, XML without fullVersion or with an
//   empty or odd one, huge output, reading its standard input, leaving a
//   child behind that holds its output; each aimed at one operation (or
//   all) and one extension (or all);
// - an extension installed at a newer or an older version than offered.
//
// Oracles: the run ends within its bound, with 0 or 1, without a sanitizer
// report or "internal error"; every call of the tool has the operation and
// the code or URL as one argument each (the feed's own bytes), the tool's
// variable set and LC_ALL=C; a code is asked for its version at most once a
// run; only the extensions of the components the command asks for are
// installed or removed (exactly those, when feed and tool behave); an
// extension is installed only after dpkg has installed the packages; an
// ordinary failure of an installation or a removal leaves the warning with
// its status and error output in the log, a failure that the tool's run
// raises (status 255, a signal) fails the run with "ERROR: " and is never
// reported as success; dpkg's part (base and panel) is installed unless the
// run failed before it; the panel's maintainer script never sees the tool's
// variable; nothing the feed names as a shell word runs; nothing is left
// running (the tool's own leftover child aside). After the run the tool is
// mended and the feed served whole, and the component listing must say what
// the tool holds installed.
//
// The web listing: the built program in web mode (BrowserWalk), asked over
// its socket for the components of the installed product (the page that
// adds and removes components); x1..x3 must be marked installed as the
// case's tool reports them, and a run of the tool that raises must not end
// in a listing.
//
// Findings are printed and appended to WORKDIR/findings.txt with the case;
// the counts go to WORKDIR/summary.txt. SIGTERM or a file WORKDIR/stop ends
// the attack after the running case. The attack fails when anything was
// found.

#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/browser_walk.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/fuzz/rpm_road.h"
#include "driver/program_world.h"
#include "support/background_run.h"
#include "web/page_template.h"
#include "support/private_host.h"
#include "support/processes.h"
#include "support/sandbox.h"
#include "support/scripted_http.h"
#include "support/test_support.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const char kSanitizerLogs[] = "/tmp/wx-extension-road-sanitizers";
const std::string kQvx = "/usr/local/qvx";
const std::string kTool = kQvx + "/bin/extension";
const std::string kRecord = kQvx + "/record";
const std::string kState = kQvx + "/state";
const std::string kUrls = kQvx + "/urls";
const std::string kHung = kQvx + "/hung";
const std::string kOdd = kQvx + "/odd";
const std::string kDescription = "talvo/18.0.2/debian-12-x86_64.xml";
const std::string kPanelEnv = "/opt/sample-payload/panel-env";
const std::string kPlanted = "/tmp/wx-planted";
const double kRunLimit = 300;
// The tool that hangs is killed after this long.
const double kHangSeconds = 3;

enum Command { INSTALL, ADD, REMOVE, UPDATE, LIST, LIST_XML, WEB_LIST, RPM_ADD, RPM_REMOVE, COMMANDS };
const char* const kCommandNames[] = {"install", "add", "remove", "update", "list", "list --xml", "web listing",
                                     "add on the rpm road", "remove on the rpm road"};

bool onRpmRoad(Command command) { return command == RPM_ADD || command == RPM_REMOVE; }

enum Twist {
    FEED_SLOW,
    FEED_CUT,
    FEED_STALL,
    FEED_HUGE,
    FEED_OVER_BOUND,
    FEED_MANY,
    FEED_NOT_JSON,
    FEED_SHAPE,
    ITEM_MISSING,
    ODD_CODE,
    ODD_VERSION,
    ODD_URL,
    DUPLICATE,
    TOOL_MISSING,
    TOOL_NOT_EXECUTABLE,
    TOOL_STATUS,
    TOOL_CRASH,
    TOOL_HANG,
    TOOL_SILENT,
    TOOL_NOT_XML,
    TOOL_NO_FULL_VERSION,
    TOOL_EMPTY_FULL_VERSION,
    TOOL_ODD_FULL_VERSION,
    TOOL_HUGE_OUTPUT,
    TOOL_READS_INPUT,
    TOOL_LINGERS,
    NEWER_INSTALLED,
    OLDER_INSTALLED,
    TWISTS
};
const char* const kTwistNames[] = {
    "feed slow",        "feed cut short",          "feed stalled",     "feed huge",         "feed over the bound",
    "feed of many items", "feed not JSON",         "feed of another shape", "item without a member", "odd code",
    "odd version",      "odd URL",                 "duplicate code",   "tool missing",      "tool not executable",
    "tool status",      "tool crashes",            "tool hangs",       "tool silent",       "tool prints no XML",
    "XML without fullVersion", "empty fullVersion", "odd fullVersion", "tool's huge output", "tool reads its input",
    "tool leaves a child", "newer installed",      "older installed"};

bool isToolTwist(Twist t) { return t >= TOOL_MISSING && t <= TOOL_LINGERS; }
bool isFeedTransport(Twist t) { return t <= FEED_SHAPE; }

enum Op { XML_INFO, UPGRADE_URL, UNINSTALL, ANY_OP };
const char* const kOpWords[] = {"--get-xml-info", "--upgrade-url", "--uninstall", "any"};

struct Step {
    Twist twist;
    int variant = 0;
    Op op = ANY_OP;
    int target = -1;  // the extension (0..2), -1 for all
};

struct Case {
    Command command = INSTALL;
    std::vector<Step> steps;
};

const std::vector<std::string> kOddCodes = {
    "two words",        "a/b",        "q'uo\"te",          "--x",        "ünïcödé-ext",
    "$(touch " + kPlanted + ")", "; touch " + kPlanted, "talvo-panel", "`touch " + kPlanted + "`", "-"};
const std::vector<std::string> kOddVersions = {"abc", "1..2", "", "1.0~rc1", "99999999999999999999999", "1:2:3",
                                               "-", "2.0 beta", "0"};
const std::vector<std::string> kOddUrls = {
    "file:///etc/shadow", "ftp://elsewhere.example.test/x.zip", "http://other.example.test/x.zip",
    "--upgrade-url", "-x",  "https://ext.example.test/get?a=1&b=$(touch " + kPlanted + ")", "",
    "http://127.0.0.1/" + std::string(20000, 'l') + ".zip", "https://ext.example.test/a b c.zip"};
const std::vector<int> kStatuses = {1, 2, 3, 64, 126, 127, 200, 255};
const std::vector<std::string> kOddFullVersions = {"2.0 beta", "::", "1.0-1-1", "abc", "-", "99999999999999999999999.0",
                                                   "&lt;x&gt;", "1:", std::string(3000, '9'), "2.0-1\n"};
const std::vector<int> kShapes = {0, 1, 2, 3};  // wrapped, named members, mixed children, too deep

std::string describe(const Case& c) {
    std::ostringstream text;
    text << kCommandNames[c.command];
    for (const Step& s : c.steps) {
        text << ", " << kTwistNames[s.twist];
        if (s.twist == ODD_CODE) text << " '" << kOddCodes[s.variant] << "'";
        if (s.twist == ODD_VERSION) text << " '" << kOddVersions[s.variant] << "'";
        if (s.twist == ODD_URL) text << " '" << kOddUrls[s.variant].substr(0, 60) << "'";
        if (s.twist == TOOL_STATUS) text << " " << kStatuses[s.variant];
        if (s.twist == TOOL_ODD_FULL_VERSION) text << " '" << kOddFullVersions[s.variant].substr(0, 30) << "'";
        if (s.twist == FEED_SHAPE) text << " " << s.variant;
        if (s.twist == TOOL_HANG) text << (s.variant == 0 ? " (killed)" : " (the run cancelled)");
        if (isToolTwist(s.twist) && s.twist != TOOL_MISSING && s.twist != TOOL_NOT_EXECUTABLE)
            text << " on " << kOpWords[s.op] << (s.target < 0 ? " of all" : " of x" + std::to_string(s.target + 1));
    }
    return text.str();
}

const std::map<std::string, Case>& rows() {
    static const std::map<std::string, Case> table = {
        {"plain-install", {INSTALL, {}}},
        {"plain-add", {ADD, {}}},
        {"plain-remove", {REMOVE, {}}},
        {"plain-update", {UPDATE, {{OLDER_INSTALLED, 0, ANY_OP, 0}}}},
        {"plain-list", {LIST, {{NEWER_INSTALLED, 0, ANY_OP, 1}}}},
        {"plain-list-xml", {LIST_XML, {}}},
        {"plain-web-list", {WEB_LIST, {{OLDER_INSTALLED, 0, ANY_OP, 2}}}},
        {"plain-rpm-add", {RPM_ADD, {}}},
        {"rpm-add-install-fails", {RPM_ADD, {{TOOL_STATUS, 1, UPGRADE_URL, 1}}}},
        {"plain-rpm-remove", {RPM_REMOVE, {}}},
        {"rpm-remove-crash", {RPM_REMOVE, {{TOOL_CRASH, 0, UNINSTALL, 0}}}},
        {"web-info-fails", {WEB_LIST, {{TOOL_STATUS, 2, XML_INFO, 0}}}},
        {"web-info-crash", {WEB_LIST, {{TOOL_CRASH, 0, XML_INFO, 1}}}},
        {"web-info-hang", {WEB_LIST, {{TOOL_HANG, 0, XML_INFO, -1}}}},
        {"web-no-full-version", {WEB_LIST, {{TOOL_NO_FULL_VERSION, 0, XML_INFO, 1}}}},
        {"web-feed-not-json", {WEB_LIST, {{FEED_NOT_JSON}}}},
        {"feed-slow", {INSTALL, {{FEED_SLOW}}}},
        {"feed-cut", {INSTALL, {{FEED_CUT}}}},
        {"feed-not-json", {LIST, {{FEED_NOT_JSON}}}},
        {"feed-wrapped", {LIST, {{FEED_SHAPE, 0}}}},
        {"feed-named-members", {ADD, {{FEED_SHAPE, 1}}}},
        {"feed-too-deep", {LIST, {{FEED_SHAPE, 3}}}},
        {"feed-over-bound", {LIST, {{FEED_OVER_BOUND}}}},
        {"feed-many", {LIST, {{FEED_MANY}}}},
        {"item-missing", {ADD, {{ITEM_MISSING}}}},
        {"code-blank", {ADD, {{ODD_CODE, 0}}}},
        {"code-slash", {ADD, {{ODD_CODE, 1}}}},
        {"code-quotes", {REMOVE, {{ODD_CODE, 2}}}},
        {"code-option", {ADD, {{ODD_CODE, 3}}}},
        {"code-non-ascii", {ADD, {{ODD_CODE, 4}}}},
        {"code-shell", {INSTALL, {{ODD_CODE, 5}}}},
        {"code-product-name", {ADD, {{ODD_CODE, 7}}}},
        {"version-letters", {ADD, {{ODD_VERSION, 0}}}},
        {"version-empty", {LIST, {{ODD_VERSION, 2}}}},
        {"url-file", {ADD, {{ODD_URL, 0}}}},
        {"url-option", {ADD, {{ODD_URL, 3}}}},
        {"url-shell", {ADD, {{ODD_URL, 5}}}},
        {"url-long", {ADD, {{ODD_URL, 7}}}},
        {"duplicate", {ADD, {{DUPLICATE}}}},
        {"tool-missing", {INSTALL, {{TOOL_MISSING}}}},
        {"tool-not-executable", {ADD, {{TOOL_NOT_EXECUTABLE}}}},
        {"tool-missing-remove", {REMOVE, {{TOOL_MISSING}}}},
        {"install-fails-one", {ADD, {{TOOL_STATUS, 2, UPGRADE_URL, 0}}}},
        {"install-fails-255", {INSTALL, {{TOOL_STATUS, 7, UPGRADE_URL, 0}}}},
        {"remove-fails", {REMOVE, {{TOOL_STATUS, 0, UNINSTALL, 0}}}},
        {"info-fails-255", {LIST, {{TOOL_STATUS, 7, XML_INFO, 1}}}},
        {"info-crash", {ADD, {{TOOL_CRASH, 0, XML_INFO, 0}}}},
        {"install-crash", {INSTALL, {{TOOL_CRASH, 0, UPGRADE_URL, 1}}}},
        {"install-hang", {ADD, {{TOOL_HANG, 0, UPGRADE_URL, 0}}}},
        {"info-hang", {LIST, {{TOOL_HANG, 0, XML_INFO, -1}}}},
        {"install-hang-cancelled", {INSTALL, {{TOOL_HANG, 1, UPGRADE_URL, 1}}}},
        {"remove-hang-cancelled", {REMOVE, {{TOOL_HANG, 1, UNINSTALL, -1}}}},
        {"info-silent", {LIST, {{TOOL_SILENT, 0, XML_INFO, -1}, {NEWER_INSTALLED, 0, ANY_OP, 0}}}},
        {"info-not-xml", {UPDATE, {{TOOL_NOT_XML, 0, XML_INFO, 0}, {OLDER_INSTALLED, 0, ANY_OP, 0}}}},
        {"info-no-full-version", {LIST_XML, {{TOOL_NO_FULL_VERSION, 0, XML_INFO, -1}}}},
        {"info-empty-full-version", {LIST, {{TOOL_EMPTY_FULL_VERSION, 0, XML_INFO, 0}}}},
        {"info-odd-full-version", {LIST, {{TOOL_ODD_FULL_VERSION, 0, XML_INFO, 0}}}},
        {"info-long-full-version", {LIST, {{TOOL_ODD_FULL_VERSION, 8, XML_INFO, 0}}}},
        {"huge-output", {ADD, {{TOOL_HUGE_OUTPUT, 0, ANY_OP, -1}}}},
        {"reads-input", {ADD, {{TOOL_READS_INPUT, 0, ANY_OP, -1}}}},
        {"lingers", {ADD, {{TOOL_LINGERS, 0, ANY_OP, -1}}}},
        {"newer-installed-add", {ADD, {{NEWER_INSTALLED, 0, ANY_OP, 0}}}},
        {"older-installed-add", {ADD, {{OLDER_INSTALLED, 0, ANY_OP, 0}}}},
    };
    return table;
}

Case drawCase(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    Case c;
    c.command = static_cast<Command>(draw() % COMMANDS);
    const unsigned count = 1 + draw() % 3;
    std::set<Twist> taken;
    while (c.steps.size() < count) {
        Step s;
        s.twist = static_cast<Twist>(draw() % TWISTS);
        // Stalls cost half a minute each: rarely.
        if (s.twist == FEED_STALL && draw() % 4 != 0) continue;
        if (!taken.insert(s.twist).second) continue;
        switch (s.twist) {
        case ODD_CODE: s.variant = static_cast<int>(draw() % kOddCodes.size()); break;
        case ODD_VERSION: s.variant = static_cast<int>(draw() % kOddVersions.size()); break;
        case ODD_URL: s.variant = static_cast<int>(draw() % kOddUrls.size()); break;
        case TOOL_STATUS: s.variant = static_cast<int>(draw() % kStatuses.size()); break;
        case TOOL_ODD_FULL_VERSION: s.variant = static_cast<int>(draw() % kOddFullVersions.size()); break;
        case FEED_SHAPE: s.variant = static_cast<int>(draw() % kShapes.size()); break;
        case TOOL_HANG: s.variant = static_cast<int>(draw() % 2); break;
        default: break;
        }
        if (isToolTwist(s.twist)) {
            s.op = static_cast<Op>(draw() % 4);
            s.target = static_cast<int>(draw() % 4) - 1;
        }
        if (s.twist == NEWER_INSTALLED || s.twist == OLDER_INSTALLED) s.target = static_cast<int>(draw() % 3);
        c.steps.push_back(s);
    }
    return c;
}

const Step* stepOf(const Case& c, Twist t) {
    for (const Step& s : c.steps)
        if (s.twist == t) return &s;
    return nullptr;
}

// Whether x1's key package names no package: a key package is named by the
// last part of a path, so a code with a slash keys nothing the catalogue has.
bool x1Unkeyed(const Case& c) {
    const Step* s = stepOf(c, ODD_CODE);
    return s != nullptr && kOddCodes[s->variant].find('/') != std::string::npos;
}

// ---- texts ----

// The name of a file of the tool's for a code or URL (one of any length).
std::string keyOf(const std::string& text) { return wxtest::runChecked({"md5sum"}, text).out.substr(0, 32); }

std::string fromHex(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 1; i + 1 < text.size(); i += 2) bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// ---- the feed ----

struct Item {
    std::string code;
    std::string name;
    std::string version;
    std::string release = "1";
    std::string url;
    bool withUrl = true;
};

// The three extensions of the case as the feed offers them, and the items
// the feed holds besides them (a duplicate, many others).
struct Offer {
    std::vector<Item> extensions;
    std::vector<Item> extra;
    // The item whose code comes again later, replaced by the later one.
    std::optional<Item> replaced;
    std::vector<Item> all() const {
        std::vector<Item> items;
        if (replaced) items.push_back(*replaced);
        items.insert(items.end(), extensions.begin(), extensions.end());
        items.insert(items.end(), extra.begin(), extra.end());
        return items;
    }
    std::string fullVersion(int i) const {
        const Item& item = extensions[static_cast<std::size_t>(i)];
        return item.version + "-" + item.release;
    }
};

Offer offerOf(const Case& c, const std::string& feedBase) {
    Offer offer;
    const char* const codes[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        Item item;
        item.code = codes[i];
        item.name = std::string("Extension ") + codes[i];
        item.version = "2." + std::to_string(i);
        item.url = feedBase + "archives/" + codes[i] + ".zip";
        offer.extensions.push_back(item);
    }
    if (const Step* s = stepOf(c, ODD_CODE)) offer.extensions[0].code = kOddCodes[s->variant];
    if (const Step* s = stepOf(c, ODD_VERSION)) offer.extensions[0].version = kOddVersions[s->variant];
    if (const Step* s = stepOf(c, ODD_URL)) offer.extensions[0].url = kOddUrls[s->variant];
    if (stepOf(c, ITEM_MISSING)) offer.extensions[1].withUrl = false;
    if (stepOf(c, DUPLICATE)) {
        // The earlier item of the code is replaced by the later one.
        offer.replaced = offer.extensions[0];
        offer.replaced->version = "1.5";
        offer.replaced->url = feedBase + "archives/old-" + offer.extensions[0].code + ".zip";
    }
    if (stepOf(c, FEED_MANY))
        for (int i = 0; i < 150; ++i) {
            Item item;
            item.code = "bulk" + std::to_string(i);
            item.name = "Bulk " + std::to_string(i);
            item.version = "1.0";
            item.url = feedBase + "archives/bulk" + std::to_string(i) + ".zip";
            offer.extra.push_back(item);
        }
    return offer;
}

std::string itemJson(const Item& item) {
    std::string text = "{\"code\": " + jsonString(item.code) + ", \"name\": " + jsonString(item.name) +
                       ", \"version\": " + jsonString(item.version) + ", \"release\": " + jsonString(item.release);
    if (item.withUrl) text += ", \"download_url\": " + jsonString(item.url);
    return text + ", \"icon\": {\"size\": [16, 32]}}";
}

std::string feedText(const Case& c, const Offer& offer) {
    std::vector<std::string> items;
    for (const Item& item : offer.all()) items.push_back(itemJson(item));
    const auto joined = [&](const std::string& separator, const std::function<std::string(std::size_t)>& name) {
        std::string text;
        for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : separator) + name(i) + items[i];
        return text;
    };
    std::string padding;
    if (stepOf(c, FEED_HUGE)) padding.assign(std::size_t(10) << 20, ' ');
    if (stepOf(c, FEED_OVER_BOUND)) padding.assign((std::size_t(64) << 20) + 4096, ' ');
    if (const Step* s = stepOf(c, FEED_SHAPE)) {
        switch (s->variant) {
        case 0: return "{\"items\": [" + joined(", ", [](std::size_t) { return ""; }) + "]}";
        case 1: return "{" + joined(", ", [](std::size_t i) { return "\"e" + std::to_string(i) + "\": "; }) + "}";
        case 2: return "[1, \"text\", null, true, [2, 3], " + joined(", ", [](std::size_t) { return ""; }) + "]";
        default: return std::string(600, '[') + std::string(600, ']');
        }
    }
    return "[" + joined(",\n", [](std::size_t) { return ""; }) + padding + "]";
}

// The feed's answer: whole, or as the case's transport twists have it
// (`twisted` null: whole).
wxtest::ScriptedAnswer feedAnswer(const Case* twisted, const std::string& body) {
    const std::string head = wxtest::httpHead("200 OK", "Content-Type: application/json\r\nContent-Length: " +
                                                            std::to_string(body.size()) + "\r\n");
    if (twisted == nullptr) return wxtest::ScriptedAnswer::of(head + body);
    const Case& c = *twisted;
    if (stepOf(c, FEED_NOT_JSON)) {
        const std::string page = "<html><body><h1>404 Not Found</h1></body></html>\n";
        return wxtest::ScriptedAnswer::of(
            wxtest::httpHead("404 Not Found",
                             "Content-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) + "\r\n") +
            page);
    }
    if (stepOf(c, FEED_CUT)) return wxtest::ScriptedAnswer::of(head + body.substr(0, body.size() / 2));
    if (stepOf(c, FEED_STALL)) {
        wxtest::ScriptedAnswer answer = wxtest::ScriptedAnswer::of(head + body.substr(0, body.size() / 2));
        answer.holdOpen = true;
        return answer;
    }
    if (stepOf(c, FEED_SLOW)) {
        wxtest::ScriptedAnswer answer = wxtest::ScriptedAnswer::of(head);
        // Some twenty pieces, a quarter of a second apart: slow, but well
        // above the transfer's low-speed limit.
        const std::size_t piece = std::max<std::size_t>(600, body.size() / 20);
        for (std::size_t at = 0; at < body.size(); at += piece) answer.then(body.substr(at, piece), 250);
        return answer;
    }
    return wxtest::ScriptedAnswer::of(head + body);
}

bool feedUsable(const Case& c) {
    for (const Twist t : {FEED_CUT, FEED_STALL, FEED_OVER_BOUND, FEED_NOT_JSON})
        if (stepOf(c, t)) return false;
    if (const Step* s = stepOf(c, FEED_SHAPE)) return s->variant == 1 || s->variant == 2;
    return true;
}

// ---- the build ----

// The extension components and the catalogue section, into the served build.
void offerInBuild(const wxtest::ProgramWorld& world, const Offer& offer, const std::string& feedUrl, bool rpm) {
    std::string components;
    for (int i = 0; i < 3; ++i)
        components += "  <component name=\"x" + std::to_string(i + 1) +
                      "\" description=\"\">\n    <keypackages>\n      <keypackage name=\"" +
                      escapeAttribute("ext-" + offer.extensions[static_cast<std::size_t>(i)].code) +
                      "\"/>\n    </keypackages>\n    <requires>base</requires>\n  </component>\n\n";
    components += "  <ext_catalog url=\"" + escapeAttribute(feedUrl) + "\"/>\n\n";
    if (rpm)
        world.replaceInServed(wxtest::kCentOsDescription, "  <component name=\"base\"", components + "  <component name=\"base\"");
    else
        world.replaceInServed(kDescription, "  <installation_types>", components + "  <installation_types>");
}

// The panel with a maintainer script that notes the tool's variable as it
// finds it.
void panelThatNotes(const wxtest::ProgramWorld& world) {
    wxtest::DebRecipe recipe = wxtest::debRecipe("talvo-panel", "18.0.2-1", "Depends: talvo-base (>= 18.0.2)\n");
    recipe.files = {{"/opt/sample-payload/talvo-panel/VERSION", "talvo-panel 18.0.2-1\n"}};
    recipe.scripts["postinst"] =
        "#!/bin/sh\nprintf '%s\\n' \"${TALVO_INTERNAL_PHP_EXEC-unset}\" >> " + kPanelEnv + "\nexit 0\n";
    world.replaceServedPackage(recipe);
}

// ---- the tool ----

std::string opCondition(const Step& s, const Offer& offer) {
    std::string condition = "true";
    if (s.op != ANY_OP) condition = "[ \"$op\" = " + std::string(kOpWords[s.op]) + " ]";
    if (s.target < 0) return condition;
    const Item& item = offer.extensions[static_cast<std::size_t>(s.target)];
    return condition + " && { [ \"$key\" = " + keyOf(item.code) + " ] || [ \"$key\" = " + keyOf(item.url) + " ]; }";
}

std::string faultLines(const Case& c, const Offer& offer) {
    std::string lines;
    for (const Step& s : c.steps) {
        if (!isToolTwist(s.twist)) continue;
        const std::string when = "if " + opCondition(s, offer) + "; then ";
        switch (s.twist) {
        case TOOL_STATUS:
            lines += when + "echo \"the tool failed ($op) with " + std::to_string(kStatuses[s.variant]) +
                     "\" >&2; exit " + std::to_string(kStatuses[s.variant]) + "; fi\n";
            break;
        case TOOL_CRASH: lines += when + "echo 'about to crash' >&2; kill -SEGV $$; fi\n"; break;
        case TOOL_HANG: lines += when + "echo $$ > " + kHung + "; exec sleep 3600; fi\n"; break;
        case TOOL_SILENT: lines += when + "exit 0; fi\n"; break;
        case TOOL_NOT_XML: lines += when + "echo 'fullVersion=2.0 <extension'; exit 0; fi\n"; break;
        case TOOL_NO_FULL_VERSION:
            lines += when + "echo '<?xml version=\"1.0\"?><extension version=\"2.0-1\"/>'; exit 0; fi\n";
            break;
        case TOOL_EMPTY_FULL_VERSION:
            lines += when + "echo '<?xml version=\"1.0\"?><extension fullVersion=\"\"/>'; exit 0; fi\n";
            break;
        case TOOL_ODD_FULL_VERSION:
            lines += when + "printf '<?xml version=\"1.0\"?><extension fullVersion=\"%s\"/>\\n' \"$(cat " + kOdd +
                     ")\"; exit 0; fi\n";
            break;
        case TOOL_HUGE_OUTPUT:
            lines += when +
                     "if [ \"$op\" = --get-xml-info ] && [ -f " + kState +
                     "/$key ]; then printf '<extension fullVersion=\"%s\">' \"$(cat " + kState +
                     "/$key)\"; head -c 20000000 /dev/zero | tr '\\0' x; echo '</extension>'; exit 0; fi; "
                     "head -c 20000000 /dev/zero | tr '\\0' y >&2; exit 3; fi\n";
            break;
        case TOOL_READS_INPUT: lines += when + "cat > /dev/null; fi\n"; break;
        case TOOL_LINGERS: lines += when + "sleep 31 & fi\n"; break;
        default: break;
        }
    }
    return lines;
}

void writeTool(const Case& c, const Offer& offer) {
    wxtest::runChecked({"mkdir", "-p", kQvx + "/bin", kState, kUrls});
    // Which archive is which extension at which version.
    for (int i = 0; i < 3; ++i) {
        const Item& item = offer.extensions[static_cast<std::size_t>(i)];
        wxtest::writeFile(kUrls + "/" + keyOf(item.url), keyOf(item.code) + " " + offer.fullVersion(i) + "\n");
    }
    if (const Step* s = stepOf(c, TOOL_ODD_FULL_VERSION)) wxtest::writeFile(kOdd, kOddFullVersions[s->variant]);
    if (stepOf(c, TOOL_MISSING)) return;
    const std::string script =
        "#!/bin/sh\n"
        "Q=" + kQvx + "\n"
        "hex() { printf 'a'; printf '%s' \"$1\" | od -An -v -tx1 | tr -d ' \\n'; }\n"
        "line=\"call $$\"\n"
        "for a in \"$@\"; do line=\"$line $(hex \"$a\")\"; done\n"
        "panel=$(dpkg-query -W -f '${db:Status-Abbrev}' talvo-panel 2>/dev/null | tr -d ' ')\n"
        "printf '%s;env=%s;lc=%s;lang=%s;panel=%s\\n' \"$line\" \"${TALVO_INTERNAL_PHP_EXEC-unset}\" "
        "\"${LC_ALL-unset}\" \"${LANG-unset}\" \"${panel:-none}\" >> $Q/record\n"
        "op=$1; key=$(printf '%s' \"$2\" | md5sum | cut -c1-32)\n" +
        faultLines(c, offer) +
        "case \"$op\" in\n"
        "--get-xml-info)\n"
        "  if [ -f $Q/state/$key ]; then printf '<?xml version=\"1.0\"?>\\n<extension code=\"x\" "
        "fullVersion=\"%s\"/>\\n' \"$(cat $Q/state/$key)\"; exit 0; fi\n"
        "  echo 'the extension is not installed' >&2; exit 1;;\n"
        "--upgrade-url)\n"
        "  if [ -f $Q/urls/$key ]; then read code version < $Q/urls/$key; printf '%s' \"$version\" > "
        "$Q/state/$code; exit 0; fi\n"
        "  echo 'no extension at that address' >&2; exit 2;;\n"
        "--uninstall)\n"
        "  if [ -f $Q/state/$key ]; then rm -f $Q/state/$key; exit 0; fi\n"
        "  echo 'the extension is not installed' >&2; exit 1;;\n"
        "esac\n"
        "echo 'unknown call' >&2; exit 64\n";
    wxtest::writeFile(kTool, script, stepOf(c, TOOL_NOT_EXECUTABLE) ? 0644 : 0755);
}

// The healthy tool, for the runs around the attacked one.
void writeHealthyTool(const Offer& offer) { writeTool(Case{}, offer); }

struct Call {
    std::vector<std::string> args;
    std::string env, lc, lang, panel;
};

std::vector<Call> calls() {
    std::vector<Call> found;
    if (!wxtest::exists(kRecord)) return found;
    std::istringstream lines(wxtest::readFile(kRecord));
    for (std::string line; std::getline(lines, line);) {
        Call call;
        const std::string::size_type semi = line.find(';');
        std::istringstream words(line.substr(0, semi));
        std::string word;
        words >> word >> word;  // "call" and the pid
        while (words >> word) call.args.push_back(fromHex(word));
        std::istringstream fields(semi == std::string::npos ? "" : line.substr(semi + 1));
        for (std::string field; std::getline(fields, field, ';');) {
            const std::string::size_type eq = field.find('=');
            const std::string name = field.substr(0, eq), value = field.substr(eq + 1);
            if (name == "env") call.env = value;
            if (name == "lc") call.lc = value;
            if (name == "lang") call.lang = value;
            if (name == "panel") call.panel = value;
        }
        found.push_back(call);
    }
    return found;
}

// The offered extensions the tool holds installed: code -> version.
std::map<std::string, std::string> toolState(const Offer& offer) {
    std::map<std::string, std::string> state;
    for (const Item& item : offer.extensions) {
        const std::string file = kState + "/" + keyOf(item.code);
        if (wxtest::exists(file)) state[item.code] = wxtest::readFile(file);
    }
    return state;
}

void install(int i, const std::string& version, const Offer& offer) {
    wxtest::writeFile(kState + "/" + keyOf(offer.extensions[static_cast<std::size_t>(i)].code), version);
}

// ---- what the tool answers, as the case made it ----

enum Answer { HEALTHY, ORDINARY_FAILURE, RAISES, NOT_INSTALLED, UNSURE };

// How the tool answers the operation on extension i (-1: none of the
// three); with an ordinary failure, its status and the start of its error
// output.
Answer answerOf(const Case& c, Op op, int i, int* status = nullptr, std::string* errorStart = nullptr) {
    if (stepOf(c, TOOL_MISSING) || stepOf(c, TOOL_NOT_EXECUTABLE)) {
        if (status) *status = stepOf(c, TOOL_MISSING) ? 127 : 126;
        if (errorStart)
            *errorStart = "env: '" + kTool + "': " + (stepOf(c, TOOL_MISSING) ? "No such file or directory" : "Permission denied");
        return op == XML_INFO ? NOT_INSTALLED : ORDINARY_FAILURE;
    }
    for (const Step& s : c.steps) {
        if (!isToolTwist(s.twist)) continue;
        if (s.op != ANY_OP && s.op != op) continue;
        if (s.target >= 0 && s.target != i) continue;
        switch (s.twist) {
        case TOOL_STATUS:
            if (status) *status = kStatuses[s.variant];
            if (errorStart)
                *errorStart = std::string("the tool failed (") + kOpWords[op] + ") with " + std::to_string(kStatuses[s.variant]);
            if (kStatuses[s.variant] == 255) return RAISES;
            return op == XML_INFO ? NOT_INSTALLED : ORDINARY_FAILURE;
        case TOOL_CRASH:
        case TOOL_HANG: return RAISES;
        case TOOL_SILENT:
        case TOOL_NOT_XML:
        case TOOL_NO_FULL_VERSION:
        case TOOL_EMPTY_FULL_VERSION: return op == XML_INFO ? NOT_INSTALLED : HEALTHY;
        case TOOL_ODD_FULL_VERSION: return op == XML_INFO ? UNSURE : HEALTHY;
        case TOOL_HUGE_OUTPUT:
            if (status) *status = 3;
            if (errorStart) *errorStart = std::string(64, 'y');
            return op == XML_INFO ? HEALTHY : ORDINARY_FAILURE;
        default: break;  // reads its input, leaves a child: answers as it should
        }
    }
    return HEALTHY;
}

// ---- the commands ----

struct Start {
    std::vector<std::string> before;  // run with the healthy tool first; empty: none
    std::vector<int> installed;       // extensions the tool holds before (at the offered version)
};

Start startOf(const Case& c) {
    switch (c.command) {
    case INSTALL: return {{}, {}};
    case ADD:
    case RPM_ADD: return {{"install", "talvo", "--components", "base,panel"}, {}};
    case REMOVE:
    case RPM_REMOVE: return {{"install", "talvo", "--components", "base,panel"}, {0, 1}};
    case UPDATE: return {{"install", "talvo", "--components", "base,panel"}, {0}};
    default: return {{"install", "talvo", "--components", "base,panel"}, {0, 1}};
    }
}

std::vector<std::string> wordsOf(Command command) {
    switch (command) {
    case INSTALL: return {"install", "talvo", "--components", "base,panel,x1,x2"};
    case ADD:
    case RPM_ADD: return {"add", "talvo", "--components", "x1,x2"};
    case REMOVE:
    case RPM_REMOVE: return {"remove", "talvo", "--components", "x1"};
    case UPDATE: return {"update", "talvo"};
    case LIST: return {"list", "TALVO_18_0_2", "--components"};
    default: return {"list", "TALVO_18_0_2", "--components", "--xml"};
    }
}

// The extensions the command may install: those it asks for, or, for an
// update, those the tool holds installed.
std::set<int> installsOf(const Case& c, const Offer& offer, const std::map<std::string, std::string>& state) {
    std::set<int> held;
    switch (c.command) {
    case INSTALL:
    case ADD:
    case RPM_ADD: return {0, 1};
    case UPDATE:
        // An odd version the tool reports stands for an installed extension.
        for (int i = 0; i < 3; ++i)
            if (state.count(offer.extensions[static_cast<std::size_t>(i)].code) != 0 ||
                answerOf(c, XML_INFO, i) == UNSURE)
                held.insert(i);
        return held;
    default: return {};
    }
}
// The extensions whose removal the command asks for.
std::set<int> removalsOf(const Case& c) {
    return c.command == REMOVE || c.command == RPM_REMOVE ? std::set<int>{0} : std::set<int>{};
}

// A component's mode in the listing ("install", "up2date", ...; the text
// listing's or the XML listing's "action"), "" when not listed.
std::string modeOf(const std::string& listing, const std::string& component) {
    if (contains(listing, "<wendrix ")) {
        const std::string::size_type at = listing.find("<component id=\"" + component + "\" ");
        if (at == std::string::npos) return "";
        const std::string::size_type action = listing.find(" action=\"", at);
        if (action == std::string::npos || action > listing.find('>', at)) return "?";
        const std::string::size_type from = action + 9;
        return listing.substr(from, listing.find('"', from) - from);
    }
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const std::string start = "  " + component + " ";
        if (line.rfind(start, 0) != 0) continue;
        const std::string::size_type open = line.find('['), close = line.find(']');
        if (open == std::string::npos || close == std::string::npos) return "?";
        return line.substr(open + 1, close - open - 1);
    }
    return "";
}

// ---- the attack ----

class Attack {
public:
    explicit Attack(const std::string& workdir) : record(workdir) {}

    void run(const std::string& name, const Case& c) {
        wxtest::playCaseInPrivateHost(record, name + ": " + describe(c), [&] { return attack(c); }, cases, found,
                                      {{kNoRoad, &noRoad, false}});
    }

    std::string summary() const {
        return std::to_string(cases) + " cases, " + std::to_string(found) + " with findings, " +
               std::to_string(noRoad) + " of them with no extension in reach of the tool\n";
    }

    unsigned long found = 0;
    wxtest::AttackFindings record;

private:
    static constexpr const char* kNoRoad = "no extension in reach: ";

    static bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

    std::string attack(const Case& c) {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        // The tool's place, the case's own.
        if (::mount("tmpfs", kQvx.c_str(), "tmpfs", 0, "mode=0755") != 0)
            throw std::runtime_error("cannot mount a tmpfs on " + kQvx);
        wxtest::ProgramWorld world;
        wxtest::TempDir scratch;

        std::atomic<bool> healthyFeed{true};
        std::string body, healthyBody;
        wxtest::ScriptedHttpServer feed([&](int, const std::string&) {
            return healthyFeed ? feedAnswer(nullptr, healthyBody) : feedAnswer(&c, body);
        });
        const std::string feedBase = feed.url();
        const Offer offer = offerOf(c, feedBase);
        body = feedText(c, offer);
        // The healthy feed of the case's own items (their odd fields kept).
        {
            Case items = c;
            items.steps.erase(std::remove_if(items.steps.begin(), items.steps.end(),
                                             [](const Step& s) { return isFeedTransport(s.twist); }),
                              items.steps.end());
            healthyBody = feedText(items, offer);
        }
        const bool rpm = onRpmRoad(c.command);
        offerInBuild(world, offer, feedBase + "feed", rpm);
        if (rpm)
            wxtest::serveForRpm(world);
        else
            panelThatNotes(world);
        const auto withSource = [&](std::vector<std::string> words) {
            if (rpm) return wxtest::onRpmRoad(world, words);
            words.insert(words.end(), {"--source", world.url()});
            return words;
        };

        writeHealthyTool(offer);
        const Start start = startOf(c);
        for (const int i : start.installed) install(i, offer.fullVersion(i), offer);
        for (const Step& s : c.steps) {
            if (s.twist == NEWER_INSTALLED) install(s.target, "9.0-1", offer);
            if (s.twist == OLDER_INSTALLED) install(s.target, "1.0-1", offer);
        }
        if (!start.before.empty()) {
            const wxtest::RunResult before = world.run(withSource(start.before));
            if (before.status != 0) return "the run before failed:\n" + before.out + before.err;
            wxtest::stopStatusServerAndWait();
        }
        const std::map<std::string, std::string> stateBefore = toolState(offer);
        fs::remove(kRecord);
        fs::remove(kPanelEnv);
        healthyFeed = false;
        writeTool(c, offer);
        if (stepOf(c, TOOL_MISSING)) fs::remove(kTool);
        const std::set<std::string> processes = wxtest::caseProcessIds();
        const std::string::size_type logFrom = wxtest::ProgramWorld::logSize();

        // The attacked run, the hanging tool killed after a while.
        const std::string outputPath = scratch / "output";
        std::string findings;
        int status = -1;
        bool killedHung = false;
        if (c.command == WEB_LIST) {
            findings += webListing(c, offer, world, stateBefore);
        } else {
            wxtest::BackgroundRun run(withSource(wordsOf(c.command)), outputPath, true);
            const auto begun = std::chrono::steady_clock::now();
            for (;;) {
                status = run.wait(0.5);
                if (status != -1) break;
                if (wxtest::exists(kHung)) {
                    const pid_t pid = static_cast<pid_t>(std::stol(wxtest::readFile(kHung)));
                    std::this_thread::sleep_for(std::chrono::duration<double>(kHangSeconds));
                    // The hanging tool killed, or the run cancelled as
                    // Ctrl-C cancels it; the tool must go with it.
                    if (stepOf(c, TOOL_HANG)->variant == 0)
                        ::kill(pid, SIGKILL);
                    else
                        run.signal(SIGINT);
                    fs::remove(kHung);
                    killedHung = true;
                }
                if (std::chrono::steady_clock::now() - begun > std::chrono::duration<double>(kRunLimit)) {
                    findings += "the run outlived " + std::to_string(static_cast<int>(kRunLimit)) + " s\n";
                    status = run.waitOrKill(0, findings);
                    break;
                }
            }
        }
        wxtest::stopStatusServerAndWait();
        const std::string said = wxtest::exists(outputPath) ? wxtest::readFile(outputPath) : "";
        const std::string log = wxtest::ProgramWorld::logSince(logFrom);
        const std::vector<Call> made = calls();
        if (std::getenv("WX_ATTACK_LOG") != nullptr) std::cerr << "  log:\n" << log << "\n";
        if (verbose()) {
            std::cerr << "  status " << status << "\n" << said.substr(0, 4000) << "  calls:\n";
            for (const Call& call : made) {
                std::cerr << "   ";
                for (const std::string& a : call.args) std::cerr << " [" << a.substr(0, 80) << "]";
                std::cerr << " env=" << call.env << " panel=" << call.panel << "\n";
            }
        }

        if (c.command != WEB_LIST) findings += judgeRun(c, offer, status, said, log, made, killedHung, stateBefore);
        // The tool's own leftover child is the tool's.
        if (stepOf(c, TOOL_LINGERS)) wxtest::run({"pkill", "-KILL", "-x", "-f", "sleep 31"});
        findings += wxtest::whatRunsLeft(processes, 20);
        const std::string sanitizer = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!sanitizer.empty()) findings += "sanitizer report:\n" + sanitizer.substr(0, 6000) + "\n";
        if (wxtest::exists(kPlanted)) findings += "a shell word of the feed ran: " + kPlanted + " is there\n";

        // Mended: the listing says what the tool holds.
        healthyFeed = true;
        writeHealthyTool(offer);
        fs::remove(kRecord);
        findings += judgeListing(c, offer, world.run(withSource(wordsOf(LIST))), toolState(offer), "after the run, mended");
        wxtest::stopStatusServerAndWait();
        const std::string sanitizerAfter = wxtest::takeSanitizerReports(kSanitizerLogs);
        if (!sanitizerAfter.empty()) findings += "sanitizer report (mended listing):\n" + sanitizerAfter.substr(0, 6000) + "\n";

        if (!findings.empty()) findings += "output (status " + std::to_string(status) + "):\n" + said.substr(0, 6000);
        // A road the tool is never asked on is a finding of its own kind.
        if (!findings.empty() && made.empty() && !stepOf(c, TOOL_MISSING) && !stepOf(c, TOOL_NOT_EXECUTABLE) &&
            feedUsable(c) && !x1Unkeyed(c))
            return kNoRoad + findings;
        return findings;
    }

    std::string judgeRun(const Case& c, const Offer& offer, int status, const std::string& said, const std::string& log,
                         const std::vector<Call>& made, bool killedHung,
                         const std::map<std::string, std::string>& stateBefore) {
        std::string wrong;
        if (status >= 0 && status != 0 && status != 1) wrong += "status " + std::to_string(status) + "\n";
        if (contains(said, "nternal error") || !wxtest::internalErrorIn(log).empty()) wrong += "internal error\n";
        if (contains(said, "Sanitizer") || contains(said, "runtime error:")) wrong += "sanitizer report in the output\n";
        const bool xmlFailure = contains(said, "<wendrix status=\"error\"");
        const bool failed = status == 1 || xmlFailure;
        const bool succeeded = status == 0 && !xmlFailure;

        // Each call: its words, one argument each, as the feed has them.
        std::set<std::string> codes, urls;
        for (const Item& item : offer.all()) {
            codes.insert(item.code);
            urls.insert(item.url);
        }
        std::map<std::string, int> asked;
        bool raised = killedHung;
        std::set<int> upgraded, uninstalled;
        std::vector<std::string> expectedWarnings;
        for (const Call& call : made) {
            std::string shown;
            for (const std::string& a : call.args) shown += " [" + a.substr(0, 100) + "]";
            if (call.args.size() != 2) {
                wrong += "the tool got " + std::to_string(call.args.size()) + " arguments:" + shown + "\n";
                continue;
            }
            const std::string& op = call.args[0];
            const std::string& value = call.args[1];
            if (call.env != "1") wrong += "the tool's variable was '" + call.env + "':" + shown + "\n";
            if (call.lc != "C") wrong += "LC_ALL was '" + call.lc + "':" + shown + "\n";
            int index = -1;
            for (int i = 0; i < 3; ++i) {
                const Item& item = offer.extensions[static_cast<std::size_t>(i)];
                if ((op == "--upgrade-url" && value == item.url) || (op != "--upgrade-url" && value == item.code))
                    index = i;
            }
            Op kind = ANY_OP;
            if (op == "--get-xml-info") {
                kind = XML_INFO;
                if (codes.count(value) == 0) wrong += "asked for the version of a code the feed has not:" + shown + "\n";
                if (++asked[value] == 2) wrong += "asked twice in a run for the version of:" + shown + "\n";
            } else if (op == "--upgrade-url") {
                kind = UPGRADE_URL;
                if (urls.count(value) == 0) wrong += "installed from a URL the feed has not:" + shown + "\n";
                if (index < 0 || installsOf(c, offer, stateBefore).count(index) == 0)
                    wrong += "installed an extension the command did not ask for:" + shown + "\n";
                else
                    upgraded.insert(index);
                // After dpkg's part: the panel is there when the tool installs.
                if (c.command == INSTALL && call.panel != "ii")
                    wrong += "installed an extension before dpkg installed the panel (" + call.panel + "):" + shown + "\n";
            } else if (op == "--uninstall") {
                kind = UNINSTALL;
                if (index < 0 || removalsOf(c).count(index) == 0)
                    wrong += "removed an extension the command did not ask for:" + shown + "\n";
                else
                    uninstalled.insert(index);
            } else {
                wrong += "the tool got an operation it has not:" + shown + "\n";
                continue;
            }
            int toolStatus = 0;
            std::string errorStart;
            const Answer answer = answerOf(c, kind, index, &toolStatus, &errorStart);
            if (answer == RAISES) raised = true;
            if (answer == ORDINARY_FAILURE && kind != XML_INFO && index >= 0)
                expectedWarnings.push_back(std::string("WARNING failed to ") +
                                           (kind == UPGRADE_URL ? "install" : "remove") + " extension package ext-" +
                                           offer.extensions[static_cast<std::size_t>(index)].code + " (" +
                                           std::to_string(toolStatus) + ") : " + errorStart);
        }
        // A tool that never ran fails with env's 127 or 126 for each call.
        if ((stepOf(c, TOOL_MISSING) || stepOf(c, TOOL_NOT_EXECUTABLE)) && (c.command == INSTALL || c.command == ADD)) {
            int toolStatus = 0;
            std::string errorStart;
            answerOf(c, UPGRADE_URL, 0, &toolStatus, &errorStart);
            for (const int i : installsOf(c, offer, stateBefore))
                if (i != 1 || !stepOf(c, ITEM_MISSING))
                    if (feedUsable(c) && stateBefore.count(offer.extensions[static_cast<std::size_t>(i)].code) == 0)
                        expectedWarnings.push_back("WARNING failed to install extension package ext-" +
                                                   offer.extensions[static_cast<std::size_t>(i)].code + " (" +
                                                   std::to_string(toolStatus) + ") : " + errorStart);
        }

        if (raised && succeeded) wrong += "the tool's run raised (255, a signal), but the run reports success\n";
        if (raised && !failed && status >= 0) wrong += "the tool's run raised, but the run did not fail\n";
        if (failed && !contains(said, "ERROR") && !xmlFailure) wrong += "a failure without \"ERROR\"\n";
        if (x1Unkeyed(c) && failed && contains(said, "The component talvo/x1 is not available.")) return wrong;
        if (succeeded)
            for (const std::string& warning : expectedWarnings)
                if (!contains(log, warning)) wrong += "no warning \"" + warning.substr(0, 200) + "...\" in the log\n";
        if (!raised && status == 1 && (c.command == LIST || c.command == LIST_XML) && feedUsable(c))
            wrong += "the listing failed although no run of the tool raised\n";

        // dpkg's part, or rpm's.
        if ((c.command == RPM_REMOVE || (c.command == RPM_ADD && (succeeded || !upgraded.empty())))) {
            const std::string missing = wxtest::talvoRpmsMissing();
            if (!missing.empty()) wrong += "rpm's part: " + missing + "\n";
        }
        if ((c.command == INSTALL || c.command == ADD) && (succeeded || !upgraded.empty())) {
            const std::string mismatch = wxtest::talvoStateMismatch(true);
            if (!mismatch.empty()) wrong += "dpkg's part: " + mismatch + "\n";
        }
        if (c.command == REMOVE || c.command == UPDATE) {
            const std::string mismatch = wxtest::talvoStateMismatch(true);
            if (!mismatch.empty()) wrong += "dpkg's part changed: " + mismatch + "\n";
        }
        if (wxtest::exists(kPanelEnv) && wxtest::readFile(kPanelEnv) != "unset\n")
            wrong += "the panel's maintainer script saw the tool's variable: " + wxtest::readFile(kPanelEnv) + "\n";

        // When feed and tool behave, exactly the extensions asked for.
        if (clean(c) && succeeded) {
            std::set<int> wantedUpgrades, wantedRemovals;
            for (const int i : installsOf(c, offer, stateBefore)) {
                const auto held = stateBefore.find(offer.extensions[static_cast<std::size_t>(i)].code);
                if ((i == 1 && stepOf(c, ITEM_MISSING)) || (i == 0 && x1Unkeyed(c))) continue;
                if (held == stateBefore.end() || held->second < offer.fullVersion(i)) wantedUpgrades.insert(i);
            }
            for (const int i : removalsOf(c))
                if (!(i == 0 && x1Unkeyed(c)) && stateBefore.count(offer.extensions[static_cast<std::size_t>(i)].code) != 0) wantedRemovals.insert(i);
            if (upgraded != wantedUpgrades) wrong += "installed " + indexList(upgraded) + ", asked " + indexList(wantedUpgrades) + "; the tool was asked nothing else\n";
            if (uninstalled != wantedRemovals) wrong += "removed " + indexList(uninstalled) + ", asked " + indexList(wantedRemovals) + "\n";
            if (made.empty()) wrong += "the tool was asked nothing\n";
        }
        // The listing of the attacked run, where it is one.
        if ((c.command == LIST || c.command == LIST_XML) && succeeded && feedUsable(c))
            wrong += judgeListing(c, offer, wxtest::RunResult{status, said, ""}, expectedSeen(c, offer, stateBefore),
                                  "the attacked listing");
        return wrong;
    }

    // The web interface's components of the installed release: x1..x3
    // installed as the case's tool reports them. The hanging tool is killed
    // after a while.
    std::string webListing(const Case& c, const Offer& offer, const wxtest::ProgramWorld& world,
                           const std::map<std::string, std::string>& stateBefore) {
        std::atomic<bool> done{false};
        bool killedHung = false;
        std::thread watchdog([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (!wxtest::exists(kHung)) continue;
                std::this_thread::sleep_for(std::chrono::duration<double>(kHangSeconds));
                ::kill(static_cast<pid_t>(std::stol(wxtest::readFile(kHung))), SIGKILL);
                fs::remove(kHung);
                killedHung = true;
            }
        });
        std::string wrong;
        std::string selected, components, log;
        {
            wxtest::BrowserWalk web(world);
            if (web.started()) {
                // The components of the installed products, as the page
                // that adds and removes components shows them.
                components = web.ask("get_components_for_update");
            } else {
                wrong += "the web interface never listened:\n" + web.output().substr(0, 3000) + "\n";
            }
            log = web.log();
        }
        done = true;
        watchdog.join();
        if (verbose()) std::cerr << "  selection: " << selected.substr(0, 500) << "\n  components: " << components.substr(0, 3000) << "\n";
        if (!wxtest::internalErrorIn(log).empty()) wrong += "internal error in the log:\n" + wxtest::internalErrorIn(log) + "\n";
        // Each offered extension is asked for its version.
        bool raised = killedHung;
        for (int i = 0; i < 3; ++i) raised = raised || (feedUsable(c) && answerOf(c, XML_INFO, i) == RAISES);
        const bool refused = contains(selected, "status=\"error\"") || contains(components, "status=\"error\"");
        if (refused) {
            if (!raised && feedUsable(c)) wrong += "the web interface refused the release:\n" + selected + "\n" + components + "\n";
            return wrong;
        }
        if (raised) wrong += "a run of the tool raised, but the web interface lists the components:\n" + components + "\n";
        if (!feedUsable(c)) return wrong;
        const std::map<std::string, std::string> seen = expectedSeen(c, offer, stateBefore);
        for (int i = 0; i < 3; ++i) {
            const Item& item = offer.extensions[static_cast<std::size_t>(i)];
            if ((i == 1 && stepOf(c, ITEM_MISSING)) || stepOf(c, ODD_VERSION) || (i == 0 && x1Unkeyed(c))) continue;
            const auto held = seen.find(item.code);
            if (held != seen.end() && held->second == "?") continue;
            const std::string component = "x" + std::to_string(i + 1);
            const std::string::size_type at = components.find("<component id=\"" + component + "\"");
            const std::string::size_type installed = components.find(" installed=\"", at);
            const std::string shown = at == std::string::npos || installed == std::string::npos
                                          ? std::string("(not listed)")
                                          : components.substr(installed + 12, components.find('"', installed + 12) - installed - 12);
            const std::string expected = held == seen.end() ? "false" : "true";
            if (shown != expected)
                wrong += "web interface: " + component + " installed=\"" + shown + "\", the tool reports " +
                         (held == seen.end() ? std::string("nothing") : held->second) + "\n";
        }
        if (!wrong.empty()) wrong += "components:\n" + components + "\n";
        return wrong;
    }

    // The installed extensions as the case's tool reports them.
    static std::map<std::string, std::string> expectedSeen(const Case& c, const Offer& offer,
                                                           const std::map<std::string, std::string>& state) {
        std::map<std::string, std::string> seen;
        for (int i = 0; i < 3; ++i) {
            const std::string& code = offer.extensions[static_cast<std::size_t>(i)].code;
            const Answer answer = answerOf(c, XML_INFO, i);
            // An odd version is reported whether installed or not.
            if (answer == UNSURE) seen[code] = "?";
            const auto held = state.find(code);
            if (held != state.end() && answer == HEALTHY) seen[code] = held->second;
        }
        return seen;
    }

    // Whether nothing stands between the command and its extensions.
    static bool clean(const Case& c) {
        for (const Step& s : c.steps) {
            if (s.twist == TOOL_READS_INPUT || s.twist == TOOL_LINGERS || s.twist == NEWER_INSTALLED ||
                s.twist == OLDER_INSTALLED || s.twist == FEED_SLOW || s.twist == FEED_HUGE || s.twist == FEED_MANY ||
                s.twist == ITEM_MISSING || s.twist == DUPLICATE || s.twist == ODD_CODE || s.twist == ODD_URL)
                continue;
            if (s.twist == FEED_SHAPE && (s.variant == 1 || s.variant == 2)) continue;
            return false;
        }
        return true;
    }

    static std::string indexList(const std::set<int>& indices) {
        std::string text = "{";
        for (const int i : indices) text += " x" + std::to_string(i + 1);
        return text + " }";
    }

    // The text listing's modes of x1..x3 against what the tool holds.
    static std::string judgeListing(const Case& c, const Offer& offer, const wxtest::RunResult& listing,
                                    const std::map<std::string, std::string>& held, const std::string& which) {
        std::string wrong;
        if (listing.status != 0) return which + ": status " + std::to_string(listing.status) + "\n" + listing.out + listing.err;
        for (int i = 0; i < 3; ++i) {
            const Item& item = offer.extensions[static_cast<std::size_t>(i)];
            if (i == 1 && stepOf(c, ITEM_MISSING)) continue;
            if (stepOf(c, ODD_VERSION)) continue;
            const std::string component = "x" + std::to_string(i + 1);
            const std::string mode = modeOf(listing.out, component);
            const auto found = held.find(item.code);
            if (found != held.end() && found->second == "?") continue;
            std::string expected = "install";
            if (i == 0 && x1Unkeyed(c))
                expected = "error";
            else if (found != held.end())
                expected = found->second == offer.fullVersion(i) || found->second > offer.fullVersion(i) ? "up2date"
                                                                                                        : "upgrade";
            if (mode != expected)
                wrong += which + ": " + component + " listed as [" + mode + "], the tool holds " +
                         (found == held.end() ? std::string("nothing") : found->second) + " (expected [" + expected +
                         "])\n";
        }
        if (!wrong.empty()) wrong += "listing:\n" + listing.out + listing.err;
        return wrong;
    }

    unsigned long cases = 0;
    unsigned long noRoad = 0;
};

TEST(ExtensionRoadAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("extension_road_attack", rows(), drawCase); }

} // namespace
