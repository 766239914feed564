// An attack on one long-lived web-interface process that does many jobs in a
// row, run by hand in a sanitizer build (no ctest case; it starts in the
// test sandbox as every test program does, and its one case is the attack):
//
//   B/tests/fuzz/web_jobs_attack SEED COUNT WORKDIR
//   B/tests/fuzz/web_jobs_attack table WORKDIR [ROW...]
//
// SIGTERM to the attack process, or a file WORKDIR/stop, ends the attack
// after the case that runs. WX_ATTACK_VERBOSE=1 shows each case and step as
// it runs.
//
// A case starts the built program in web mode over a ProgramWorld and, in
// that one process, plays three to eight steps as an administrator with
// curl would (the login through PAM, the forms with their token, the
// progress polled until its end): jobs through the pages (install with an
// installation type, add components, remove components, upgrade to a newer
// release, update with patches, preferences saved, a job cancelled during
// its download, a road left half way without the Cancel) and, between them,
// moves outside the process: the served catalogue changes (a new build of
// the panel, a new release, a new patch, a component withdrawn, a package
// file withdrawn and served again), dpkg installs or removes a package
// directly, or a command-line run of the program is started from another
// process, between jobs or while a job's script runs (the web process holds
// the installer lock, so it must be refused as busy and change nothing).
//
// After each step the pages are read: after a job at once, after a move
// through the selection's reset (/clear.html, the pages' Cancel), which is
// where the pages read the system again. A step is a finding when:
// - the summary's installed version of the product, or the components page's
//   installed marks, differ from dpkg;
// - a job reported done did not do its work (dpkg), or removed or
//   downgraded a package it was not asked to; a job reported failed says
//   nothing of why on its page; a job's downloaded log holds an earlier
//   job's;
// - a job is refused with an error of the process's own state (busy, no
//   releases, internal error) after the earlier job had ended, or stays on a
//   page the road does not lead to;
// - the command-line run beside the process is not refused as busy, or
//   changes the packages;
// - the program ends, leaves a sanitizer report or an internal error in its
//   log, its memory grows by far more than a job's worth from the second
//   step on, it does not end when asked, or something of the case still
//   runs after it;
// - after its end, a fresh `list talvo --xml` does not say what dpkg says.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/md5.h"
#include "driver/browser_walk.h"
#include "driver/fuzz/attack_cases.h"
#include "driver/program_world.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"
#include "installers/apt_world.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace {

namespace fs = std::filesystem;
using wxtest::AttackFinding;
using wxtest::contains;
using SteadyClock = std::chrono::steady_clock;

const char kSanitizerLogs[] = "/tmp/wx-web-jobs-sanitizers";
// The installer's memory may grow by this much from the end of the first
// step to the end of the case (freed memory is not held in quarantine).
constexpr long kMemoryGrowthKb = 64 * 1024;
// How long a job may take from its start to its end on the progress page.
constexpr int kJobSeconds = 240;
const char kSettingsPassword[] = "Str0ng-pass-1";
// While this file exists the served mail server's postinst of 18.0.2
// sleeps: a job that installs it runs long enough to be met.
const char kSlowMark[] = "/etc/talvo/slow-mail";

// What the installer logs as a job starts.
const char kJobStart[] = "] Installation started in background";

bool verbose() { return std::getenv("WX_ATTACK_VERBOSE") != nullptr; }

// ---------------------------------------------------------------------------
// The administrator: curl with the session's cookie, each answer as it came
// (no redirect followed by curl).

struct Page {
    int status = 0;
    std::string location;  // of a redirect
    std::string body;
    std::string path;      // what was asked
    std::string failure;   // curl's, when it failed
};

std::string valueAfter(const std::string& text, const std::string& key, char end) {
    const auto at = text.find(key);
    if (at == std::string::npos) return std::string();
    const auto start = at + key.size();
    return text.substr(start, text.find(end, start) - start);
}

std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

using Form = std::vector<std::pair<std::string, std::string>>;

std::string encodedForm(const Form& form) {
    std::string text;
    for (const auto& [name, value] : form) text += (text.empty() ? "" : "&") + percentEncoded(name) + "=" + percentEncoded(value);
    return text;
}

class Administrator {
public:
    explicit Administrator(const std::string& base) : base(base) {}

    // Logs in with root's password; "" when it worked, else what failed.
    std::string login() {
        const Page first = request("/", nullptr);
        const std::string fresh = valueAfter(first.body, "Set-Cookie: sessionID=", ';');
        if (fresh.empty()) return "no session cookie from the login page: " + first.failure + first.body.substr(0, 600);
        cookie = fresh;
        const Form credentials = {{"login_locale", "en_US"}, {"login", "root"}, {"password", wxtest::BrowserWalk::kPassword}};
        const Page in = request("/", &credentials);
        const std::string after = valueAfter(in.body, "Set-Cookie: sessionID=", ';');
        if (after.empty() || !contains(in.body, "url=/summary.html"))
            return "the login failed: " + in.failure + in.body.substr(0, 600);
        cookie = after;
        return "";
    }

    Page get(const std::string& path) { return request(path, nullptr); }

    // Posts the form with the session's token.
    Page post(const std::string& path, Form form) {
        form.emplace_back("csrf_token", token);
        return request(path, &form);
    }

    // Follows redirects from `page` (at most five); the page where they end.
    Page follow(Page page) {
        for (int hop = 0; hop < 5 && (page.status == 302 || page.status == 303) && !page.location.empty(); ++hop) {
            std::string to = page.location;
            const auto scheme = to.find("://");
            if (scheme != std::string::npos) to = to.substr(to.find('/', scheme + 3));
            page = get(to);
        }
        return page;
    }

    Page visit(const std::string& path) { return follow(get(path)); }
    Page submit(const std::string& path, const Form& form) { return follow(post(path, form)); }

private:
    Page request(const std::string& path, const Form* form) {
        std::vector<std::string> argv = {"curl", "-sS", "-k", "-i", "--http1.1", "--max-time", "90"};
        if (!cookie.empty()) argv.insert(argv.end(), {"-b", "sessionID=" + cookie});
        if (form != nullptr) argv.insert(argv.end(), {"--data-raw", encodedForm(*form)});
        argv.push_back(base + path);
        const wxtest::RunResult run = wxtest::run(argv);
        Page page;
        page.path = path;
        page.body = run.out;
        if (run.status != 0) page.failure = "curl " + std::to_string(run.status) + ": " + run.err;
        if (run.out.rfind("HTTP/1.", 0) == 0 && run.out.size() > 12) page.status = std::atoi(run.out.c_str() + 9);
        page.location = valueAfter(run.out, "Location: ", '\r');
        const std::string seen = valueAfter(run.out, "name=\"csrf_token\" value=\"", '"');
        if (!seen.empty()) token = seen;
        return page;
    }

    std::string base;
    std::string cookie;
    std::string token;
};

// The path a page was served for (after redirects): what curl asked last.
bool on(const Page& page, const std::string& path) {
    return page.status == 200 && page.path.substr(0, page.path.find('?')) == path;
}

// A page that sends the browser on to the summary (at once, by its refresh).
bool ledToSummary(const Page& page) {
    return on(page, "/summary.html") || (page.status == 200 && contains(page.body, "url=/summary.html"));
}

// The error box of a page, "" when there is none.
std::string errorBox(const Page& page) {
    const std::string box = valueAfter(page.body, "<div class=\"msg-error\">", '<');
    return box;
}

std::string warningBoxes(const Page& page) {
    std::string text;
    for (std::string::size_type at = 0; (at = page.body.find("<div class=\"msg-warning\">", at)) != std::string::npos; ++at)
        text += page.body.substr(at + 25, page.body.find("</div>", at) - at - 25) + " | ";
    return text;
}

std::string shown(const Page& page) {
    return page.path + " (" + std::to_string(page.status) + (page.failure.empty() ? "" : ", " + page.failure) + ")" +
           (errorBox(page).empty() ? "" : " error: " + errorBox(page)) +
           (warningBoxes(page).empty() ? "" : " warnings: " + warningBoxes(page).substr(0, 600));
}

// ---------------------------------------------------------------------------
// What the pages say.

struct ComponentMark {
    std::string id;
    std::string name;
    bool installed = false;
    bool markedForInstall = false;
    bool markedForRemove = false;
};

// The components of the product in a components page's literal.
std::vector<ComponentMark> componentsOn(const Page& page) {
    std::vector<ComponentMark> marks;
    static const std::regex entry(
        "\\{ type: 'component', id: \"([^\"]*)\", name: \"([^\"]*)\", action: \"[^\"]*\", installed: (true|false), "
        "required: (?:true|false), uninstallSupport: (?:true|false), markedForInstall: (true|false), "
        "markedForRemove: (true|false)");
    for (std::sregex_iterator it(page.body.begin(), page.body.end(), entry), end; it != end; ++it)
        marks.push_back({(*it)[1], (*it)[2], (*it)[3] == "true", (*it)[4] == "true", (*it)[5] == "true"});
    return marks;
}

// The summary's row of the product: "installed VERSION" or "not installed",
// "" when there is no row.
std::string summaryRow(const Page& page) {
    const auto at = page.body.find("prod_id=talvo'");
    if (at == std::string::npos) return "";
    const auto rowStart = page.body.rfind("<div class=\"product", at);
    const bool disabled = page.body.compare(rowStart, 28, "<div class=\"product disabled") == 0;
    if (disabled) return "not installed";
    const auto span = page.body.find("<span>", at);
    const std::string text = page.body.substr(span + 6, page.body.find("</span>", span) - span - 6);
    return "installed " + text.substr(text.rfind(' ') + 1);
}

// ---------------------------------------------------------------------------
// The truth: dpkg.

// The product's components, each with its one package "talvo-" + id.
const std::set<std::string> kComponents = {"base", "panel", "websrv-classic", "websrv-light", "sitebuilder",
                                           "sitebuilder-templates", "mailserver", "legacy-mail"};

std::map<std::string, std::string> installedTalvo() {
    std::map<std::string, std::string> packages;
    std::istringstream lines(wxtest::talvoPackageStates());
    for (std::string name, state, version; lines >> name >> state >> version;)
        // Installed whatever its selection ("pi" after a purge dpkg refused).
        if (state.size() >= 2 && state[1] == 'i') packages[name] = version;
    return packages;
}

std::string upstream(const std::string& version) { return version.substr(0, version.find('-')); }

std::string listed(const std::map<std::string, std::string>& packages) {
    std::string text;
    for (const auto& [name, version] : packages) text += name + " " + version + "; ";
    return text.empty() ? "(none)" : text;
}

int versionCompare(const std::string& a, const std::string& b) {
    if (wxtest::run({"dpkg", "--compare-versions", a, "lt", b}).status == 0) return -1;
    if (wxtest::run({"dpkg", "--compare-versions", a, "gt", b}).status == 0) return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Steps.

struct Step {
    std::string kind;  // a job or a move
    std::string arg;
};

struct Case {
    std::vector<Step> steps;
    unsigned long seed = 0;
};

std::string describe(const Case& c) {
    std::string text;
    for (const Step& step : c.steps) text += (text.empty() ? "" : ", ") + step.kind + (step.arg.empty() ? "" : " " + step.arg);
    return text + "; seed " + std::to_string(c.seed);
}

bool isJob(const std::string& kind) {
    static const std::set<std::string> jobs = {"install", "add", "remove", "upgrade", "update", "preferences", "abandon", "during-job"};
    return jobs.count(kind) != 0;
}

// The served copy, as the moves change it.
struct Served {
    wxtest::ProgramWorld& world;
    int panelBuild = 1;
    int patches = 3;
    bool newRelease = false;
    std::string root() const { return world.source().path(); }
    std::string description(const std::string& version) const { return root() + "/talvo/" + version + "/debian-12-x86_64.xml"; }
    std::string dist(const std::string& version) const { return root() + "/talvo/" + version + "/dist-debian-12-x86_64"; }
};

void edit(const std::string& file, const std::function<std::string(std::string)>& change) {
    wxtest::writeFile(file, change(wxtest::readFile(file)));
}

void reindex(const Served& s, const std::string& directory) {
    fs::remove(directory + "/dists/bookworm/main/binary-amd64/Packages.gz");
    wxtest::writeAptRepository(directory, "Talvo sample", &s.world.key());
    // The agent that signed is the attack's, not the program's.
    wxtest::run({"gpgconf", "--kill", "gpg-agent"}, "", {"GNUPGHOME=" + s.world.key().homeDirectory()});
}

wxtest::DebRecipe talvoRecipe(const std::string& name, const std::string& version) {
    const std::string extra = name == "talvo-base" ? "" : "Depends: talvo-base (>= " + upstream(version) + ")\n";
    wxtest::DebRecipe recipe = wxtest::debRecipe(name, version, extra);
    recipe.architecture = name == "talvo-base" ? "amd64" : "all";
    recipe.files = {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "\n"}};
    return recipe;
}

// A new build of the panel in 18.0.2, named by its description.
void newPanelBuild(Served& s) {
    const int build = ++s.panelBuild;
    wxtest::buildDeb(s.dist("18.0.2"), talvoRecipe("talvo-panel", "18.0.2-" + std::to_string(build)));
    reindex(s, s.dist("18.0.2"));
    const std::string file = "talvo-panel_18.0.2-" + std::to_string(build) + "_all.deb";
    const std::string path = s.dist("18.0.2") + "/" + file;
    edit(s.description("18.0.2"), [&](const std::string& text) {
        return std::regex_replace(text,
                                  std::regex("<package name=\"talvo-panel\" file=\"[^\"]*\" version=\"18\\.0\\.2\" "
                                             "release=\"[0-9]+\" arch=\"all\" md5=\"[^\"]*\" buildtime=\"([0-9]+)\" "
                                             "size=\"[0-9]+\""),
                                  "<package name=\"talvo-panel\" file=\"" + file + "\" version=\"18.0.2\" release=\"" +
                                      std::to_string(build) + "\" arch=\"all\" md5=\"" + md5OfFile(path) +
                                      "\" buildtime=\"$1\" size=\"" + std::to_string(fs::file_size(path)) + "\"");
    });
}

// Release 18.0.3 of every package of 18.0.2, listed first.
void newRelease(Served& s) {
    if (s.newRelease) return;
    s.newRelease = true;
    const std::string to = s.root() + "/talvo/18.0.3";
    fs::create_directories(s.dist("18.0.3"));
    fs::copy(s.root() + "/talvo/18.0.2/examine", to + "/examine", fs::copy_options::recursive);
    std::string text = wxtest::readFile(s.description("18.0.2"));
    text = wxtest::replacedEvery(wxtest::replacedEvery(text, "18.0.2", "18.0.3"), "18_0_2", "18_0_3");
    text = std::regex_replace(text, std::regex("talvo-panel_18\\.0\\.3-[0-9]+_all\\.deb\" version=\"18\\.0\\.3\" release=\"[0-9]+\""),
                              "talvo-panel_18.0.3-1_all.deb\" version=\"18.0.3\" release=\"1\"");
    const std::regex file("file=\"([a-z-]+)_18\\.0\\.3-([0-9]+)_([a-z0-9]+)\\.deb\"");
    for (std::sregex_iterator it(text.begin(), text.end(), file), end; it != end; ++it)
        wxtest::buildDeb(s.dist("18.0.3"), talvoRecipe((*it)[1], "18.0.3-" + (*it)[2].str()));
    reindex(s, s.dist("18.0.3"));
    // Each package element names its new file's sum and size.
    static const std::regex element("<package name=\"([a-z-]+)\" file=\"([^\"]+)\"([^>]*) md5=\"[^\"]*\"([^>]*) size=\"[0-9]+\"");
    std::string out;
    std::string::const_iterator from = text.begin();
    for (std::sregex_iterator it(text.begin(), text.end(), element), end; it != end; ++it) {
        const std::string path = s.dist("18.0.3") + "/" + (*it)[2].str();
        out.append(from, (*it)[0].first);
        out += "<package name=\"" + (*it)[1].str() + "\" file=\"" + (*it)[2].str() + "\"" + (*it)[3].str() + " md5=\"" +
               md5OfFile(path) + "\"" + (*it)[4].str() + " size=\"" + std::to_string(fs::file_size(path)) + "\"";
        from = (*it)[0].second;
    }
    out.append(from, text.cend());
    wxtest::writeFile(s.description("18.0.3"), out);
    edit(s.root() + "/talvo/versions.inf3", [](const std::string& catalogue) {
        return wxtest::replacedOnce(
            catalogue, "  <release id=\"TALVO_18_0_2\"",
            "  <release id=\"TALVO_18_0_3\" name=\"Talvo 18.0.3\" codename=\"Ibis\" version=\"18.0.3\" "
            "upgrade_allowed_from=\"17.8.0\">\n"
            "    <build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
            "config=\"18.0.3/debian-12-x86_64.xml\"/>\n  </release>\n  <release id=\"TALVO_18_0_2\"");
    });
}

// One more patch of 18.0.2, which writes a mark.
void newPatch(Served& s) {
    const int version = ++s.patches;
    edit(s.root() + "/talvo/18.0.2/micro-updates/patches.xml", [&](const std::string& text) {
        return wxtest::replacedOnce(text, "  </product>\n  <product id=\"talvo\" version=\"17.8.11\">",
                                    "    <patch version=\"" + std::to_string(version) +
                                        "\" timestamp=\"20260201T090000\" type=\"bugfix\">\n      <package>\n"
                                        "        <shell cmd=\"echo talvo patch " + std::to_string(version) +
                                        "\"/>\n      </package>\n    </patch>\n  </product>\n"
                                        "  <product id=\"talvo\" version=\"17.8.11\">");
    });
}

// The mail server withdrawn from every served release.
void dropMailServer(Served& s) {
    for (const char* version : {"18.0.2", "18.0.3"}) {
        if (!wxtest::exists(s.description(version))) continue;
        edit(s.description(version), [](std::string text) {
            const auto start = text.find("<component name=\"mailserver\"");
            if (start != std::string::npos) text.erase(start, text.find("</component>", start) + 12 - start);
            text = wxtest::replacedEvery(text, "<component>mailserver</component>", "");
            return wxtest::replacedEvery(text, "<conflicts>mailserver</conflicts>", "");
        });
    }
}

// The package files of `name` in every served release withdrawn (kept
// aside), or every withdrawn file served again.
void withdrawFiles(const Served& s, const std::string& name) {
    for (const char* version : {"18.0.2", "18.0.3"}) {
        if (!fs::exists(s.dist(version))) continue;
        for (const auto& entry : fs::directory_iterator(s.dist(version)))
            if (entry.path().filename().string().rfind(name + "_", 0) == 0 && entry.path().extension() == ".deb")
                fs::rename(entry.path(), entry.path().string() + ".gone");
    }
}

void restoreFiles(const Served& s) {
    for (const char* version : {"18.0.2", "18.0.3"}) {
        if (!fs::exists(s.dist(version))) continue;
        std::vector<fs::path> gone;
        for (const auto& entry : fs::directory_iterator(s.dist(version)))
            if (entry.path().extension() == ".gone") gone.push_back(entry.path());
        for (const fs::path& path : gone) fs::rename(path, path.parent_path() / path.stem());
    }
}

// ---------------------------------------------------------------------------
// A case.

class Session {
public:
    Session(wxtest::ProgramWorld& world, wxtest::BrowserWalk& program, std::vector<AttackFinding>& findings)
        : served{world}, world(world), program(program), admin(program.base()), findings(findings) {}

    void add(const std::string& kind, const std::string& detail) {
        for (const AttackFinding& f : findings)
            if (f.kind == kind) return;
        findings.push_back({kind, "step " + std::to_string(stepNumber) + " (" + stepName + "): " + detail.substr(0, 3000)});
    }

    bool start() {
        wxtest::DebRecipe mail = talvoRecipe("talvo-mailserver", "18.0.2-1");
        mail.scripts["postinst"] = std::string("#!/bin/sh\nif [ -e ") + kSlowMark + " ]; then sleep 6; fi\nexit 0\n";
        world.replaceServedPackage(mail);
        wxtest::run({"gpgconf", "--kill", "gpg-agent"}, "", {"GNUPGHOME=" + world.key().homeDirectory()});
        const std::string failed = admin.login();
        if (!failed.empty()) add("no login", failed);
        return failed.empty();
    }

    void play(const Step& step, int number) {
        stepNumber = number;
        stepName = step.kind + (step.arg.empty() ? "" : " " + step.arg);
        if (verbose()) std::cerr << "  step " << number << ": " << stepName << std::endl;
        const auto before = installedTalvo();
        if (step.kind == "install") install(step.arg);
        else if (step.kind == "add") changeComponents(step.arg, "install");
        else if (step.kind == "remove") changeComponents(step.arg, "remove");
        else if (step.kind == "upgrade") upgrade();
        else if (step.kind == "update") update();
        else if (step.kind == "preferences") preferences(step.arg);
        else if (step.kind == "new-panel-build") newPanelBuild(served);
        else if (step.kind == "new-release") newRelease(served);
        else if (step.kind == "new-patch") newPatch(served);
        else if (step.kind == "drop-mailserver") dropMailServer(served);
        else if (step.kind == "withdraw-file") withdrawFiles(served, step.arg);
        else if (step.kind == "restore-files") restoreFiles(served);
        else if (step.kind == "abandon") abandon(step.arg);
        else if (step.kind == "during-job") duringJob(step.arg);
        else if (step.kind == "dpkg-remove") dpkgRemove(step.arg);
        else if (step.kind == "dpkg-install") dpkgInstall(step.arg);
        else if (step.kind == "command-line") commandLine(step.arg, before);
        else add("harness", "unknown step");
        // A road left half way: the next step starts from there.
        if (step.kind == "abandon") {
            lookAtTheSummary();
            return;
        }
        // After a move, the selection is reset first (the pages' Cancel).
        if (!isJob(step.kind)) {
            const Page cleared = clear();
            if (!ledToSummary(cleared)) add("clear does not lead to the summary", shown(cleared));
        }
        look();
    }

    // The selection dropped: the clear page's question answered.
    Page clear() {
        admin.get("/clear.html");
        return admin.submit("/clear.html", {});
    }

    // The summary's account against dpkg; false when it is not shown.
    bool lookAtTheSummary() {
        const auto truth = installedTalvo();
        const Page summary = admin.visit("/summary.html");
        if (!on(summary, "/summary.html")) {
            add("summary not shown", shown(summary) + "\n" + summary.body.substr(0, 1500));
            return false;
        }
        if (!errorBox(summary).empty()) add("summary shows an error", shown(summary));
        const std::string row = summaryRow(summary);
        const auto base = truth.find("talvo-base");
        const std::string expected = base == truth.end() ? "not installed" : "installed " + upstream(base->second);
        if (row != expected) add("summary differs from dpkg", "summary: " + row + "; dpkg: " + listed(truth));
        return true;
    }

    // The pages' account against dpkg.
    void look() {
        const auto truth = installedTalvo();
        const Page summary = admin.visit("/summary.html");
        if (!on(summary, "/summary.html")) {
            add("summary not shown", shown(summary) + "\n" + summary.body.substr(0, 1500));
            return;
        }
        if (!errorBox(summary).empty()) add("summary shows an error", shown(summary));
        const std::string row = summaryRow(summary);
        const auto base = truth.find("talvo-base");
        const std::string expected = base == truth.end() ? "not installed" : "installed " + upstream(base->second);
        if (row != expected)
            add("summary differs from dpkg", "summary: " + row + "; dpkg: " + listed(truth));
        if (base == truth.end()) return;
        const Page components = admin.visit("/add_components.html");
        if (!on(components, "/add_components.html") || !errorBox(components).empty()) {
            add("components page not shown", shown(components));
        } else {
            const std::vector<ComponentMark> marks = componentsOn(components);
            if (marks.empty()) add("components page lists nothing", shown(components));
            for (const ComponentMark& mark : marks) {
                if (kComponents.count(mark.id) == 0) continue;
                const bool there = truth.count("talvo-" + mark.id) != 0;
                if (there != mark.installed)
                    add("components page differs from dpkg",
                        mark.id + (mark.installed ? " shown installed" : " shown not installed") + "; dpkg: " + listed(truth));
            }
        }
        const Page back = clear();
        if (!ledToSummary(back)) add("clear does not lead to the summary", shown(back));
    }

    long memoryKb() const {
        std::ifstream in("/proc/" + std::to_string(installer()) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }

    // The installer's process: the web server's parent.
    pid_t installer() const {
        const std::string server = valueAfter(program.log(), "web server PID: ", '\n');
        if (server.empty()) return -1;
        std::ifstream in("/proc/" + server + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("PPid:", 0) == 0) return static_cast<pid_t>(std::atol(line.c_str() + 5));
        return -1;
    }

    std::string journal;  // what each step came to, for the case's record

private:
    void note(const std::string& text) { journal += "  " + std::to_string(stepNumber) + " " + stepName + ": " + text + "\n"; }

    // An error of the process's own state rather than of the request.
    bool stateError(const std::string& text) {
        return contains(text, "background installation task in progress") || contains(text, "releases not selected yet") ||
               contains(text, "nternal error") || contains(text, "Unknown command") ||
               contains(text, "Try of use NULL pointer");
    }

    // From the page the road is on to the end of the job it leads to.
    // Gives the job's end: "completed", "failed", or "refused: why".
    std::string driveToTheEnd(Page page, const std::vector<std::string>& wanted = {}) {
        for (int round = 0; round < 12; ++round) {
            if (!page.failure.empty()) return "refused: " + shown(page);
            if (on(page, "/install_progress.html")) return watchProgress();
            if (!errorBox(page).empty()) {
                if (stateError(errorBox(page))) add("refused from the process's own state", shown(page));
                return "refused: " + shown(page);
            }
            if (on(page, "/examine.html")) {
                page = admin.submit("/examine.html", {{"strong_yes", "true"}});
            } else if (on(page, "/cp.html")) {
                page = admin.submit("/cp.html", settingsForm(page));
            } else if (on(page, "/installation_types.html")) {
                page = admin.submit("/installation_types.html",
                                    {{"selected_products", "talvo"}, {"rel_talvo", release}, {"itypes_talvo", "Typical"}});
            } else if (on(page, "/select_components.html") || on(page, "/add_components.html") ||
                       on(page, "/update_components.html")) {
                page = admin.submit(page.path, selectionForm(page, wanted));
            } else {
                return "refused: stopped on " + shown(page);
            }
        }
        return "refused: the road goes round: " + shown(page);
    }

    // Every input of the settings form as it shows, passwords filled.
    Form settingsForm(const Page& page) {
        Form form;
        static const std::regex input("<input[^>]*name=\"([^\"]+)\"[^>]*>");
        for (std::sregex_iterator it(page.body.begin(), page.body.end(), input), end; it != end; ++it) {
            const std::string tag = (*it)[0];
            const std::string name = (*it)[1];
            if (name == "csrf_token") continue;
            std::string value = valueAfter(tag, "value=\"", '"');
            if (contains(tag, "type=\"password\"")) value = kSettingsPassword;
            if (contains(tag, "type=\"checkbox\"") && !contains(tag, "checked")) continue;
            form.emplace_back(name, value);
        }
        // A choice: the one shown selected, else the first.
        static const std::regex select("<select\\s+name=\"([^\"]+)\"[^>]*>([\\s\\S]*?)</select>");
        for (std::sregex_iterator it(page.body.begin(), page.body.end(), select), end; it != end; ++it) {
            const std::string options = (*it)[2];
            std::string chosen = valueAfter(options, "<option value=\"", '"');
            static const std::regex selected("<option value=\"([^\"]*)\" selected=");
            std::smatch found;
            if (std::regex_search(options, found, selected)) chosen = found[1];
            form.emplace_back((*it)[1], chosen);
        }
        return form;
    }

    // The components page's selection: `wanted` ("id=state"), the rest as
    // the page's script marks them.
    Form selectionForm(const Page& page, const std::vector<std::string>& wanted) {
        const bool updateByDefault = contains(page.body, "var updateComponentsByDefault = true;");
        std::map<std::string, std::string> states;
        std::string ids;
        for (const ComponentMark& mark : componentsOn(page)) {
            ids += (ids.empty() ? "" : " ") + mark.id;
            if (mark.markedForInstall && (updateByDefault || !mark.installed)) states[mark.id] = "install";
            else if (mark.markedForRemove) states[mark.id] = "remove";
        }
        for (const std::string& item : wanted) states[item.substr(0, item.find('='))] = item.substr(item.find('=') + 1);
        // What the dependency warning says goes too, by its description.
        for (const char* list : {"deps-remove", "deps-add"}) {
            const std::string text = valueAfter(page.body, std::string("id=\"") + list + "\">", '<');
            for (const ComponentMark& mark : componentsOn(page))
                if (!text.empty() && contains(text, mark.name) && states.count(mark.id) == 0)
                    states[mark.id] = std::string(list) == "deps-remove" ? "remove" : "install";
        }
        Form form = {{"product_list", "talvo"}, {"talvo_components", ids}};
        for (const auto& [id, state] : states) form.emplace_back("talvo_" + id, state);
        return form;
    }

    std::string watchProgress() {
        const auto until = SteadyClock::now() + std::chrono::seconds(kJobSeconds);
        while (SteadyClock::now() < until) {
            const Page poll = admin.get("/percentage.html");
            if (contains(poll.body, "\"status\": \"completed\"") || contains(poll.body, "\"status\": \"failed\"") ||
                poll.status == 303) {
                // The log is this job's alone.
                const Page log = admin.get("/log.html");
                std::size_t starts = 0;
                for (std::string::size_type at = 0; (at = log.body.find(kJobStart, at)) != std::string::npos; ++at) ++starts;
                if (starts > 1) add("log of an earlier job in this job's log", std::to_string(starts) + " job starts:\n" + log.body.substr(0, 2000));
                const Page last = admin.get("/install_progress.html");
                const bool failed = contains(last.body, "talvo_error\"") && !contains(last.body, "\"status\": \"completed\"")
                                        ? contains(poll.body, "\"status\": \"failed\"")
                                        : contains(poll.body, "\"status\": \"failed\"");
                if (failed) {
                    std::string console;
                    std::istringstream lines(std::regex_replace(last.body, std::regex("<[^>]*>"), "\n"));
                    for (std::string line; std::getline(lines, line);)
                        if (contains(line, "rror")) console += line + " / ";
                    const bool says = contains(last.body, "rror") || contains(last.body, "ERROR");
                    if (!says) add("failed job says nothing of why", last.body.substr(0, 2000));
                    note("failed: " + console.substr(0, 300));
                    return "failed";
                }
                return "completed";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        add("job never ended", program.log().substr(program.log().size() > 3000 ? program.log().size() - 3000 : 0));
        return "hung";
    }

    // The end of a job, judged against dpkg before and after: `asked`
    // "name" packages that must be there (or gone, with `removal`).
    void judgeJob(const std::string& end, const std::map<std::string, std::string>& before,
                  const std::set<std::string>& mustHave, const std::set<std::string>& mayGo) {
        note(end);
        const auto after = installedTalvo();
        if (end == "completed") {
            for (const std::string& name : mustHave)
                if (after.count(name) == 0)
                    add("job reported done did not do its work", name + " missing; before: " + listed(before) + "; after: " + listed(after));
        }
        for (const auto& [name, version] : before) {
            const auto now = after.find(name);
            if (now == after.end() && mayGo.count(name) == 0 && mayGo.count("*") == 0)
                add("job removed a package it was not asked to", name + "; before: " + listed(before) + "; after: " + listed(after));
            if (now != after.end() && versionCompare(now->second, version) < 0)
                add("job downgraded a package", name + " " + version + " -> " + now->second);
        }
        const wxtest::RunResult audit = wxtest::run({"dpkg", "--audit"});
        if (!audit.out.empty()) add("dpkg --audit after the job", audit.out);
    }

    void install(const std::string& type) {
        const auto before = installedTalvo();
        release = served.newRelease ? "TALVO_18_0_3" : "TALVO_18_0_2";
        Page page = admin.visit("/iup.html");
        if (!on(page, "/iup.html")) return note("no release page: " + shown(page));
        if (!contains(page.body, "value=\"" + release + "\"")) return note("release not offered: " + shown(page));
        const Form choice = {{"selected_products", "talvo"}, {"rel_talvo", release}};
        page = admin.submit("/iup.html", choice);
        // The release's caution is answered by sending the same choice again.
        if (on(page, "/iup.html") && errorBox(page).empty()) page = admin.submit("/iup.html", choice);
        if (on(page, "/installation_types.html"))
            page = admin.submit("/installation_types.html",
                                {{"selected_products", "talvo"}, {"rel_talvo", release}, {"itypes_talvo", type}});
        std::set<std::string> expected;
        if (before.count("talvo-base") == 0) {
            expected = {"talvo-base", "talvo-panel"};
            if (type == "Typical") expected.insert({"talvo-websrv-classic", "talvo-sitebuilder", "talvo-mailserver"});
        }
        judgeJob(driveToTheEnd(page), before, expected, {});
    }

    void changeComponents(const std::string& id, const std::string& state) {
        const auto before = installedTalvo();
        Page page = admin.visit("/add_components.html");
        if (!on(page, "/add_components.html") || !errorBox(page).empty()) return note("no components page: " + shown(page));
        bool known = false;
        for (const ComponentMark& mark : componentsOn(page))
            if (mark.id == id) known = true;
        if (!known) return note(id + " not offered");
        page = admin.submit("/add_components.html", {{"product_list", "talvo"}, {"talvo_components", id}, {"talvo_" + id, state}});
        const std::string end = driveToTheEnd(page, {id + "=" + state});
        if (state == "install") {
            // The web servers are one or the other.
            const std::set<std::string> other = id == "websrv-light"     ? std::set<std::string>{"talvo-websrv-classic"}
                                                : id == "websrv-classic" ? std::set<std::string>{"talvo-websrv-light"}
                                                                         : std::set<std::string>{};
            judgeJob(end, before, {"talvo-" + id}, other);
        } else {
            // What the warning named went too; the rest stays.
            judgeJob(end, before, {}, {"*"});
            if (end == "completed" && installedTalvo().count("talvo-" + id) != 0)
                add("job reported done did not do its work", "talvo-" + id + " still installed");
        }
    }

    void upgrade() {
        const auto before = installedTalvo();
        Page page = admin.visit("/iup.html");
        if (!on(page, "/iup.html") || !contains(page.body, "value=\"TALVO_18_0_3\"")) return note("no upgrade offered: " + shown(page));
        release = "TALVO_18_0_3";
        const Form choice = {{"selected_products", "talvo"}, {"rel_talvo", release}};
        page = admin.submit("/iup.html", choice);
        if (on(page, "/iup.html") && errorBox(page).empty()) page = admin.submit("/iup.html", choice);
        const std::string end = driveToTheEnd(page);
        judgeJob(end, before, {}, {});
        if (end == "completed") {
            const auto after = installedTalvo();
            const auto base = after.find("talvo-base");
            if (base == after.end() || upstream(base->second) != "18.0.3")
                add("job reported done did not do its work", "upgrade to 18.0.3; dpkg: " + listed(after));
        }
    }

    void update() {
        const auto before = installedTalvo();
        const std::string patchesBefore = wxtest::installedPatches();
        Page page = admin.visit("/update_components.html");
        if (!on(page, "/update_components.html") || !errorBox(page).empty()) return note("no update page: " + shown(page));
        page = admin.submit("/update_components.html", selectionForm(page, {}));
        const std::string end = driveToTheEnd(page);
        judgeJob(end, before, {}, {});
        const auto after = installedTalvo();
        const auto panel = after.find("talvo-panel");
        if (end == "completed" && served.panelBuild > 1 && panel != after.end() && upstream(panel->second) == "18.0.2" &&
            panel->second != "18.0.2-" + std::to_string(served.panelBuild))
            add("job reported done did not do its work", "the panel's new build not installed: " + listed(after));
        const std::string patch = "<patch version=\"" + std::to_string(served.patches) + "\"";
        if (end == "completed" && served.patches > 3 && before.count("talvo-base") != 0 &&
            upstream(before.at("talvo-base")) == "18.0.2" && !contains(wxtest::installedPatches(), patch))
            add("job reported done did not do its work", "patch " + std::to_string(served.patches) + " not recorded:\n" +
                                                            wxtest::installedPatches());
        if (end != "completed" && !contains(end, "already installed") && !contains(patchesBefore, patch) &&
            served.patches > 3 && contains(end, "refused"))
            note("update refused with a new patch served");
    }

    void preferences(const std::string& what) {
        const Page page = admin.visit("/preferences.html");
        if (!on(page, "/preferences.html")) return add("preferences page not shown", shown(page));
        Form form = {{"target_path", what == "target" ? "/tmp/wx-web-jobs-target" : ""}, {"save", "1"}};
        const Page saved = admin.submit("/preferences.html", form);
        note(shown(saved));
        if (!on(saved, "/summary.html")) add("preferences not saved", shown(saved));
    }

    // A road started and left where it stands, without the Cancel: at the
    // installation types (a new product), or at the components' warning.
    void abandon(const std::string& where) {
        if (where == "release") {
            const Page page = admin.visit("/iup.html");
            const std::string offered = served.newRelease && contains(page.body, "value=\"TALVO_18_0_3\"") ? "TALVO_18_0_3" : "TALVO_18_0_2";
            const Form choice = {{"selected_products", "talvo"}, {"rel_talvo", offered}};
            const auto before = installedTalvo();
            Page left = admin.submit("/iup.html", choice);
            if (on(left, "/iup.html") && errorBox(left).empty()) left = admin.submit("/iup.html", choice);
            note("left at " + shown(left));
            // An installed product's newer release goes on to its job at once.
            if (on(left, "/install_progress.html")) judgeJob(watchProgress(), before, {}, {});
            return;
        }
        const auto before = installedTalvo();
        Page page = admin.visit("/add_components.html");
        if (!on(page, "/add_components.html")) return note("no components page: " + shown(page));
        // The site builder needs the panel and a web server: a warning
        // when they are not there, else the job, which runs to its end.
        page = admin.submit("/add_components.html",
                            {{"product_list", "talvo"}, {"talvo_components", "sitebuilder"}, {"talvo_sitebuilder", "install"}});
        note("left at " + shown(page));
        if (!on(page, "/add_components.html")) judgeJob(driveToTheEnd(page, {"sitebuilder=install"}), before, {"talvo-sitebuilder"}, {});
    }

    // The mail server added (its download slowed for a cancel, its script
    // for the command line), and while its job runs:
    // the job cancelled ("cancel"), or the command line started beside it
    // ("command-line"). A cancelled job ends failed and says why, or
    // completed when the cancel came too late; the next job starts clean.
    void duringJob(const std::string& what) {
        const auto before = installedTalvo();
        Page page = admin.visit("/add_components.html");
        if (!on(page, "/add_components.html") || !errorBox(page).empty()) return note("no components page: " + shown(page));
        if (before.count("talvo-mailserver") != 0) return note("the mail server is there");
        // A cancel meets the download (served slowly), the command line
        // the package's script.
        const std::string file = "talvo/18.0.2/dist-debian-12-x86_64/talvo-mailserver_18.0.2-1_all.deb";
        if (what == "cancel") world.trickle(file, "100");
        else wxtest::writeFile(kSlowMark, "");
        page = admin.submit("/add_components.html",
                            {{"product_list", "talvo"}, {"talvo_components", "mailserver"}, {"talvo_mailserver", "install"}});
        if (!on(page, "/install_progress.html")) {
            fs::remove(kSlowMark);
            return judgeJob(driveToTheEnd(page, {"mailserver=install"}), before, {"talvo-mailserver"}, {});
        }
        // Until the slow part runs.
        const auto until = SteadyClock::now() + std::chrono::seconds(60);
        if (what == "cancel") std::this_thread::sleep_for(std::chrono::seconds(2));
        while (what != "cancel" && SteadyClock::now() < until &&
               !contains(wxtest::run({"ps", "-eo", "args"}).out, "talvo-mailserver.postinst"))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (what == "cancel") {
            // The page asks first; its form cancels.
            admin.get("/cancel.html");
            const Page cancelled = admin.post("/cancel.html", {});
            note("cancel: " + std::to_string(cancelled.status) + " " + cancelled.location);
        } else {
            commandLine("install", before);
        }
        const std::string end = watchProgress();
        fs::remove(kSlowMark);
        if (what == "cancel") world.trickle("");
        judgeJob(end, before, what == "cancel" ? std::set<std::string>{} : std::set<std::string>{"talvo-mailserver"}, {});
    }

    void dpkgRemove(const std::string& package) {
        const wxtest::RunResult run = wxtest::run({"dpkg", "--purge", package});
        note("dpkg --purge " + package + ": " + std::to_string(run.status));
    }

    void dpkgInstall(const std::string& package) {
        const std::string version = served.newRelease && installedTalvo().count("talvo-base") != 0 &&
                                            upstream(installedTalvo().at("talvo-base")) == "18.0.3"
                                        ? "18.0.3"
                                        : "18.0.2";
        std::string file;
        for (const auto& entry : fs::directory_iterator(served.dist(version)))
            if (entry.path().filename().string().rfind(package + "_", 0) == 0) file = entry.path().string();
        if (file.empty()) return note("no file of " + package);
        const wxtest::RunResult run = wxtest::run({"dpkg", "-i", file});
        note("dpkg -i " + fs::path(file).filename().string() + ": " + std::to_string(run.status));
        if (run.status != 0) wxtest::run({"dpkg", "--purge", package});
    }

    void commandLine(const std::string& what, const std::map<std::string, std::string>& before) {
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        const std::vector<std::string> args =
            what == "remove" ? std::vector<std::string>{"remove", "talvo", "--components", "mailserver", "--source", world.url()}
                             : std::vector<std::string>{"install", "talvo", "--components", "mailserver", "--source", world.url()};
        const wxtest::RunResult run = world.run(args);
        note("command line " + what + ": " + std::to_string(run.status));
        if (run.status != 1 || (!contains(run.out + run.err, "busy") && !contains(run.out + run.err, "another")))
            add("command line beside the web process not refused as busy",
                std::to_string(run.status) + "\n" + run.out.substr(0, 1500) + run.err.substr(0, 1500));
        if (wxtest::ProgramWorld::dpkgStatus() != status)
            add("command line beside the web process changed the packages", listed(before) + " -> " + listed(installedTalvo()));
    }

    Served served;
    wxtest::ProgramWorld& world;
    wxtest::BrowserWalk& program;
    Administrator admin;
    std::vector<AttackFinding>& findings;
    std::string release = "TALVO_18_0_2";
    int stepNumber = 0;
    std::string stepName;
};

// `list talvo --xml` after the process: the release listed as installed
// (up2date or update) is the one dpkg holds, none when it holds none.
std::string listDiffers(const wxtest::ProgramWorld& world) {
    const auto truth = installedTalvo();
    const auto base = truth.find("talvo-base");
    const std::string held = base == truth.end() ? "" : upstream(base->second);
    const wxtest::RunResult run = world.run({"list", "talvo", "--xml", "--source", world.url()});
    TiXmlDocument document;
    document.Parse(run.out.c_str());
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || root == nullptr) return "no XML answer:\n" + run.out.substr(0, 2000) + run.err.substr(0, 1000);
    std::string shownVersion;
    if (const TiXmlElement* releases = root->FirstChildElement("releases"))
        for (const TiXmlElement* r = releases->FirstChildElement("release"); r != nullptr; r = r->NextSiblingElement("release")) {
            const std::string action = r->Attribute("action") != nullptr ? r->Attribute("action") : "";
            std::string id = r->Attribute("id") != nullptr ? r->Attribute("id") : "";
            if (action != "up2date" && action != "update") continue;
            id = id.substr(id.find('_') + 1);
            std::replace(id.begin(), id.end(), '_', '.');
            shownVersion = id;
        }
    if (shownVersion != held)
        return "list says installed '" + shownVersion + "', dpkg '" + held + "':\n" + run.out.substr(0, 2000);
    return "";
}

// ---------------------------------------------------------------------------
// Cases.

std::map<std::string, Case> rows() {
    return {
        {"typical, add back what dpkg removed, remove, update with a patch",
         {{{"install", "Typical"}, {"dpkg-remove", "talvo-mailserver"}, {"add", "mailserver"}, {"remove", "sitebuilder"},
           {"new-patch", ""}, {"update", ""}},
          1}},
        {"minimal, then a new release and the upgrade",
         {{{"install", "Minimal"}, {"add", "mailserver"}, {"new-release", ""}, {"upgrade", ""}, {"add", "sitebuilder"}}, 1}},
        {"a new panel build and the update, the command line beside",
         {{{"install", "Minimal"}, {"new-panel-build", ""}, {"command-line", "install"}, {"update", ""}, {"remove", "panel"}},
          1}},
        {"dpkg installs beside, the preferences saved between jobs",
         {{{"install", "Minimal"}, {"dpkg-install", "talvo-mailserver"}, {"preferences", "target"}, {"add", "sitebuilder"},
           {"remove", "mailserver"}},
          1}},
        {"the mail server withdrawn while installed",
         {{{"install", "Typical"}, {"drop-mailserver", ""}, {"remove", "sitebuilder"}, {"update", ""}}, 1}},
        {"a job that fails on a withdrawn package, then the same job again",
         {{{"install", "Minimal"}, {"withdraw-file", "talvo-mailserver"}, {"add", "mailserver"}, {"restore-files", ""},
           {"add", "mailserver"}, {"remove", "mailserver"}},
          1}},
        {"roads left half way before the next job",
         {{{"abandon", "release"}, {"install", "Minimal"}, {"dpkg-remove", "talvo-panel"}, {"abandon", "add"}, {"add", "mailserver"},
           {"new-release", ""}, {"abandon", "release"}, {"update", ""}},
          1}},
        {"the other web server with its settings, then back",
         {{{"install", "Typical"}, {"add", "websrv-light"}, {"remove", "sitebuilder"}, {"add", "websrv-classic"}}, 1}},
        {"the mail server added and removed again and again",
         {{{"install", "Minimal"}, {"add", "mailserver"}, {"remove", "mailserver"}, {"add", "mailserver"},
           {"remove", "mailserver"}, {"add", "mailserver"}, {"remove", "mailserver"}, {"add", "mailserver"},
           {"remove", "mailserver"}, {"add", "mailserver"}, {"remove", "mailserver"}},
          1}},
        {"a job cancelled during its download, the command line during a script, the jobs after them",
         {{{"install", "Minimal"}, {"during-job", "cancel"}, {"add", "mailserver"}, {"remove", "mailserver"},
           {"during-job", "command-line"}, {"add", "sitebuilder"}}, 1}},
        {"everything removed by dpkg, then installed again",
         {{{"install", "Minimal"}, {"dpkg-remove", "talvo-panel"}, {"dpkg-remove", "talvo-base"}, {"install", "Typical"}}, 1}},
    };
}

Case drawCase(unsigned long n) {
    std::mt19937 random(static_cast<unsigned>(n * 2654435761u + 11));
    Case c;
    c.seed = n;
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::vector<std::string> components = {"mailserver", "sitebuilder", "sitebuilder-templates", "panel", "websrv-light"};
    c.steps.push_back({"install", pick({"Typical", "Minimal"})});
    const int count = 2 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
        switch (random() % 17) {
        case 0: c.steps.push_back({"add", pick(components)}); break;
        case 1: c.steps.push_back({"remove", pick(components)}); break;
        case 2: c.steps.push_back({"upgrade", ""}); break;
        case 3: c.steps.push_back({"update", ""}); break;
        case 4: c.steps.push_back({"preferences", pick({"same", "target"})}); break;
        case 5: c.steps.push_back({"new-panel-build", ""}); break;
        case 6: c.steps.push_back({"new-release", ""}); break;
        case 7: c.steps.push_back({"new-patch", ""}); break;
        case 8: c.steps.push_back({"drop-mailserver", ""}); break;
        case 9: c.steps.push_back({"dpkg-remove", "talvo-" + pick(components)}); break;
        case 10: c.steps.push_back({"dpkg-install", "talvo-" + pick({"mailserver", "sitebuilder-templates"})}); break;
        case 11: c.steps.push_back({"command-line", pick({"install", "remove"})}); break;
        case 12: c.steps.push_back({"withdraw-file", "talvo-" + pick(components)}); break;
        case 13: c.steps.push_back({"restore-files", ""}); break;
        case 14: c.steps.push_back({"abandon", pick({"release", "add"})}); break;
        case 15: c.steps.push_back({"during-job", pick({"cancel", "command-line"})}); break;
        default: c.steps.push_back({"install", pick({"Typical", "Minimal"})}); break;
        }
    }
    return c;
}

class Attack : public wxtest::JournalledAttack<Case> {
public:
    using JournalledAttack::JournalledAttack;

private:
    std::vector<AttackFinding> attack(const Case& c, std::string& journal) override {
        wxtest::sendSanitizerReportsTo(kSanitizerLogs);
        // Freed memory is given back at once: what the installer holds from
        // job to job is what it keeps, not the sanitizer's quarantine.
        setenv("ASAN_OPTIONS", (std::string(std::getenv("ASAN_OPTIONS")) + ":quarantine_size_mb=0").c_str(), 1);
        wxtest::takeSanitizerReports(kSanitizerLogs);
        wxtest::ProgramWorld world;
        const std::set<std::string> before = wxtest::caseProcessIds();
        std::vector<AttackFinding> findings;
        pid_t installer = -1;
        {
            wxtest::BrowserWalk program(world, {"--debug"});
            if (!program.started()) return {{"no start", program.failure("the web server did not listen").substr(0, 3000)}};
            Session session(world, program, findings);
            installer = session.installer();
            if (!session.start()) return findings;
            long memoryFirst = -1;
            long memoryLast = -1;
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                session.play(c.steps[i], static_cast<int>(i + 1));
                if (program.ended() != -1) {
                    session.add("installer ended", program.failure("").substr(0, 3000));
                    break;
                }
                memoryLast = session.memoryKb();
                if (i == 0) memoryFirst = memoryLast;
            }
            if (memoryFirst > 0 && memoryLast > memoryFirst + kMemoryGrowthKb)
                session.add("memory grew", std::to_string(memoryFirst) + " kB after the first step, " +
                                               std::to_string(memoryLast) + " kB at the end");
            journal = session.journal;
            journal += "  memory " + std::to_string(memoryFirst / 1024) + " -> " + std::to_string(memoryLast / 1024) + " MB\n";
            const std::string internal = wxtest::internalErrorIn(program.log());
            if (!internal.empty()) session.add("internal error in the log", internal);
        }
        if (installer > 0 && kill(installer, 0) == 0) findings.push_back({"installer outlives its exit", std::to_string(installer)});
        std::vector<AttackFinding> ended = wxtest::endOfCase(before, kSanitizerLogs);
        findings.insert(findings.end(), ended.begin(), ended.end());
        // A fresh run of the program, after the web process.
        const std::string listed = listDiffers(world);
        if (!listed.empty()) findings.push_back({"list --xml differs from dpkg", listed});
        ended = wxtest::endOfCase(wxtest::caseProcessIds(), kSanitizerLogs);
        findings.insert(findings.end(), ended.begin(), ended.end());
        return findings;
    }
};

TEST(WebJobsAttack, Attack) { wxtest::runTableOrSeedsAttack<Attack>("web_jobs_attack", rows(), drawCase); }

} // namespace
