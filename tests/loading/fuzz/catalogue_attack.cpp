// An attack on the meaning of the catalogue and the build descriptions, run
// by hand in a sanitizer build (no ctest case; it starts in the test sandbox
// as every test program does, and its one case is the attack):
//
//   B/tests/fuzz/catalogue_attack SEED COUNT WORKDIR
//   B/tests/fuzz/catalogue_attack replay WORKDIR SHAPE[,SHAPE...] [WORD... ::] WORD...
//   B/tests/fuzz/catalogue_attack table WORKDIR [SHAPE...]
//   B/tests/fuzz/catalogue_attack shapes
//
// Case N (SEED <= N < SEED + COUNT) is drawn from N alone: one to three
// shapes of fuzz/catalogue_contradictions.h written into the served copy of
// the sample source (a ProgramWorld: nginx on loopback, private dpkg
// state), then a command of the program against it: a listing, an
// installation by components or by preset, an upgrade from the older
// release, or an addition or removal after an installation. "replay" runs
// the shapes named ("none" for none) and the words (the words before "::"
// run first, unjudged but for crashes). "table" runs every shape (or those
// named) alone against the same few commands.
//
// A run is a finding when it dies by a signal, outlives 180 seconds,
// exits other than 0 or 1, says "internal error", leaves a sanitizer
// report, fails in text mode without the program's "ERROR", answers other
// than a well-formed XML document (with status 0) in XML mode, changes the
// packages in a dry run or a listing, reports success while a component it
// was asked to install is not installed (or one asked to be removed is still
// there), or installs packages of a component that neither the selection nor
// its requirements nor the program's "required by" notice name. A listing of
// components is also run in its other face (text or XML), and the two must
// name the same components. Findings go to WORKDIR/findings.txt, the counts
// to WORKDIR/summary.txt.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "driver/program_world.h"
#include "fuzz/catalogue_contradictions.h"
#include "support/private_host.h"
#include "support/sandbox.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using contradictions::Case;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + (word.empty() ? "''" : word);
    return text;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// "name version" lines of dpkg, as a map.
std::map<std::string, std::string> packagesOf(const std::string& list) {
    std::map<std::string, std::string> packages;
    std::istringstream in(list);
    std::string name, version;
    while (in >> name >> version) packages[name] = version;
    return packages;
}

bool isXml(const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), "--xml") != words.end();
}

bool isDryRun(const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), "--dry-run") != words.end();
}

// The values after an option (up to the next option).
std::vector<std::string> valuesOf(const std::vector<std::string>& words, const std::string& option) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != option) continue;
        for (std::size_t j = i + 1; j < words.size() && words[j].rfind("--", 0) != 0; ++j)
            for (const std::string& name : split(words[j], ',')) values.push_back(name);
    }
    return values;
}

struct Finding {
    std::string kind;
    std::string detail;
};

class Attack {
public:
    explicit Attack(const std::string& workdir_) : workdir(workdir_) {}

    std::vector<Finding> runCase(const Case& drawn, bool show) {
        if (!world) renew();
        contradictions::CatalogueFiles files(world->source().path());
        std::vector<Finding> findings;
        try {
            for (const std::string& name : drawn.shapes) contradictions::shapeNamed(name).apply(files);
        } catch (const std::exception& e) {
            // Two shapes that edit the same text: no case.
            std::cout << "  (shapes do not combine: " << e.what() << ")\n" << std::flush;
            files.restore();
            return {};
        }
        files.write();
        const contradictions::BuildModel model = contradictions::readBuild(files.text(contradictions::kBuild));
        bool changed = false;
        if (!drawn.before.empty()) {
            const std::string before = wxtest::ProgramWorld::dpkgList();
            const wxtest::RunResult first = run(drawn.before);
            if (show) std::cout << "before: " << first.status << "\n" << first.out << first.err << "\n";
            judgeCrash(first, drawn.before, findings);
            changed = wxtest::ProgramWorld::dpkgList() != before;
        }
        const std::string before = wxtest::ProgramWorld::dpkgList();
        const auto logFrom = wxtest::ProgramWorld::logSize();
        const wxtest::RunResult result = run(drawn.command);
        if (show && std::getenv("WX_ATTACK_LOG") != nullptr)
            std::cout << "--- log\n" << wxtest::ProgramWorld::logSince(logFrom) << "---\n";
        const std::string after = wxtest::ProgramWorld::dpkgList();
        if (show) std::cout << "status " << result.status << "\n--- stdout\n" << result.out << "--- stderr\n" << result.err << "---\n";
        judgeCrash(result, drawn.command, findings);
        judgeAnswer(result, drawn.command, findings);
        judgeChanges(result, drawn.command, model, packagesOf(before), packagesOf(after), findings);
        if (has(joined(drawn.command), "--components") && drawn.command[0] == "list") judgeFaces(drawn.command, result, findings);
        changed = changed || after != before;
        files.restore();
        // A world whose packages changed is made anew: every case starts
        // from the same state.
        if (changed) world.reset();
        wxtest::forgetWhatRunsLeft();
        return findings;
    }

    void report(std::uint64_t seed, const Case& drawn, const std::vector<Finding>& findings) {
        for (const Finding& finding : findings) {
            ++byKind[finding.kind];
            std::ostringstream text;
            text << "FINDING " << finding.kind << "\n  case " << seed << "\n  shapes: " << joined(drawn.shapes, ",")
                 << "\n";
            if (!drawn.before.empty()) text << "  before: wendrix " << joined(drawn.before) << "\n";
            text << "  argv: wendrix " << joined(drawn.command) << "\n  replay: catalogue_attack replay WORKDIR "
                 << joined(drawn.shapes, ",") << " "
                 << (drawn.before.empty() ? std::string() : joined(drawn.before) + " :: ") << joined(drawn.command)
                 << "\n  detail:\n" << finding.detail.substr(0, 4000) << "\n\n";
            std::cout << text.str() << std::flush;
            std::ofstream(wxtest::machinePath(workdir + "/findings.txt"), std::ios::app) << text.str();
        }
    }

    std::map<std::string, long> byKind;

private:
    void renew() {
        world.reset();
        world = std::make_unique<wxtest::ProgramWorld>();
    }

    wxtest::RunResult run(std::vector<std::string> words) const {
        std::vector<std::string> argv = {"timeout", "-k", "5", "180", wxtest::binaryPath()};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.insert(argv.end(), {"--source", world->url()});
        return wxtest::run(argv);
    }

    static void judgeCrash(const wxtest::RunResult& result, const std::vector<std::string>& words,
                           std::vector<Finding>& findings) {
        const std::string output = result.out + result.err;
        const std::string where = "wendrix " + joined(words) + "\n" + output.substr(0, 3000);
        if (result.status == 124 || result.status == 137) findings.push_back({"timeout", where});
        else if (result.status > 128) findings.push_back({"signal", where});
        else if (result.status != 0 && result.status != 1) findings.push_back({"exit status", where});
        if (has(output, "nternal error")) findings.push_back({"internal error", where});
        if (has(output, "Sanitizer") || has(output, "runtime error:")) findings.push_back({"sanitizer", where});
    }

    // Text failures carry the program's "ERROR"; XML answers are documents.
    static void judgeAnswer(const wxtest::RunResult& result, const std::vector<std::string>& words,
                            std::vector<Finding>& findings) {
        const std::string where = "wendrix " + joined(words) + "\n" + (result.out + result.err).substr(0, 3000);
        if (!isXml(words)) {
            if (result.status == 1 && !has(result.out + result.err, "ERROR")) findings.push_back({"silent failure", where});
            return;
        }
        TiXmlDocument document;
        document.Parse(result.out.c_str());
        if (result.status != 0 || document.Error() || document.RootElement() == nullptr)
            findings.push_back({"xml answer", where});
    }

    static bool succeeded(const wxtest::RunResult& result, const std::vector<std::string>& words) {
        if (!isXml(words)) return result.status == 0;
        TiXmlDocument document;
        document.Parse(result.out.c_str());
        const TiXmlElement* root = document.RootElement();
        const char* status = root == nullptr ? nullptr : root->Attribute("status");
        return status != nullptr && !has(status, "error");
    }

    static void judgeChanges(const wxtest::RunResult& result, const std::vector<std::string>& words,
                             const contradictions::BuildModel& model, const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& after, std::vector<Finding>& findings) {
        const std::string command = words[0];
        const std::string where = "wendrix " + joined(words) + "\n" + (result.out + result.err).substr(0, 3000);
        const bool looking = command == "list" || command == "list-all" || isDryRun(words);
        if (looking) {
            if (before != after) findings.push_back({"changed while looking", where});
            return;
        }
        if (!succeeded(result, words)) return;
        std::set<std::string> changedPackages;
        for (const auto& [name, version] : after) {
            const auto was = before.find(name);
            if (was == before.end() || was->second != version) changedPackages.insert(name);
        }
        const auto installed = [&after](const contradictions::ComponentModel& c) {
            for (const std::string& p : c.packages)
                if (after.count(p) == 0) return false;
            return !c.packages.empty();
        };
        const auto gone = [&after](const contradictions::ComponentModel& c) {
            for (const std::string& p : c.packages)
                if (after.count(p) != 0) return false;
            return true;
        };
        const std::vector<std::string> asked = valuesOf(words, "--components");
        const std::vector<std::string> with = valuesOf(words, "--with");
        if (command == "remove") {
            for (const std::string& name : asked)
                if (const auto* c = model.find(name); c != nullptr && !c->legacy && !gone(*c))
                    findings.push_back({"not removed", "component " + name + "\n" + where});
            return;
        }
        if (command == "install" || command == "add") {
            // A component that the packages' conflicts push out is named in
            // the program's notice; the command line asks nothing.
            for (const std::string& name : asked.empty() ? with : asked)
                if (const auto* c = model.find(name);
                    c != nullptr && !c->legacy && !installed(*c) && !has(result.out + result.err, "(" + name + ")"))
                    findings.push_back({"not installed", "component " + name + "\n" + where});
        }
        // What the selection may bring: the components asked for, the types'
        // components, the base, what they require, and what the program said
        // the packages' dependencies add.
        std::vector<std::string> wanted = asked;
        wanted.insert(wanted.end(), with.begin(), with.end());
        wanted.push_back("base");
        const std::vector<std::string> preset = valuesOf(words, "--preset");
        if (command == "upgrade") return;
        for (const std::string& type : preset) {
            bool declared = false;
            for (const auto& [name, members] : model.types) {
                if (strcasecmp(name.c_str(), type.c_str()) != 0) continue;
                wanted.insert(wanted.end(), members.begin(), members.end());
                declared = true;
                break;
            }
            if (!declared) return;   // the added types select by rules of their own
        }
        if (command == "add") {
            for (const auto& [name, version] : before)
                for (const auto& c : model.components)
                    if (std::find(c.packages.begin(), c.packages.end(), name) != c.packages.end()) wanted.push_back(c.name);
        }
        // A group named directly selects the member its name picks.
        for (const std::string& name : std::vector<std::string>(wanted))
            if (const auto pick = model.radioPicks.find(name); pick != model.radioPicks.end())
                wanted.push_back(pick->second);
        const std::set<std::string> allowed = model.closure(wanted);
        const std::string output = result.out + result.err;
        for (const std::string& package : changedPackages) {
            bool owned = false, fits = false;
            std::string owners;
            for (const auto& c : model.components) {
                if (std::find(c.packages.begin(), c.packages.end(), package) == c.packages.end()) continue;
                owned = true;
                owners += " " + c.name;
                if (allowed.count(c.name) != 0 || has(output, "'" + c.name + "'")) fits = true;
            }
            if (owned && !fits)
                findings.push_back({"unasked component", "package " + package + " of" + owners + "\n" + where});
        }
    }

    // The components of a listing, named the same in text and in XML.
    void judgeFaces(const std::vector<std::string>& words, const wxtest::RunResult& result,
                    std::vector<Finding>& findings) const {
        std::vector<std::string> other = words;
        const bool firstWasXml = isXml(words);
        if (firstWasXml)
            other.erase(std::find(other.begin(), other.end(), "--xml"));
        else
            other.push_back("--xml");
        const wxtest::RunResult second = run(other);
        judgeCrash(second, other, findings);
        const wxtest::RunResult& text = firstWasXml ? second : result;
        const wxtest::RunResult& answer = firstWasXml ? result : second;
        const bool textOk = text.status == 0;
        TiXmlDocument document;
        document.Parse(answer.out.c_str());
        const TiXmlElement* root = document.RootElement();
        const char* status = root == nullptr ? nullptr : root->Attribute("status");
        const bool xmlOk = status != nullptr && !has(status, "error");
        const std::string where = "text:\n" + (text.out + text.err).substr(0, 2000) + "\nxml:\n" + answer.out.substr(0, 2000);
        if (textOk != xmlOk) {
            findings.push_back({"faces disagree", where});
            return;
        }
        if (!textOk) return;
        std::set<std::string> inXml;
        std::vector<const TiXmlElement*> work = {root};
        while (!work.empty()) {
            const TiXmlElement* e = work.back();
            work.pop_back();
            if (std::string(e->Value()) == "component" && e->Attribute("id") != nullptr)
                inXml.insert(std::string(e->Attribute("id")) + " [" +
                             (e->Attribute("action") == nullptr ? "" : e->Attribute("action")) + "]");
            for (const TiXmlElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) work.push_back(c);
        }
        std::set<std::string> inText;
        std::istringstream lines(text.out);
        // "  name              [mode] - description", the name padded to 18.
        const std::regex componentLine("^  (.*?) *\\[([a-z0-9]+)\\] - .*$");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, componentLine)) inText.insert(m[1].str() + " [" + m[2].str() + "]");
        }
        if (inText == inXml) return;
        std::string only = "only in the text:";
        for (const std::string& name : inText)
            if (inXml.count(name) == 0) only += " " + name;
        only += "\nonly in the XML:";
        for (const std::string& name : inXml)
            if (inText.count(name) == 0) only += " " + name;
        findings.push_back({"faces disagree", only + "\n" + where});
    }

    std::string workdir;
    std::unique_ptr<wxtest::ProgramWorld> world;
};

const char kUsage[] =
    "usage: catalogue_attack SEED COUNT WORKDIR\n"
    "       catalogue_attack replay WORKDIR SHAPE[,SHAPE...]|none [WORD... ::] WORD...\n"
    "       catalogue_attack table WORKDIR [SHAPE...]\n"
    "       catalogue_attack shapes\n";

TEST(CatalogueAttack, Attack) {
    const std::vector<std::string> args = wxtest::ownArguments();
    if (args.size() == 1 && args[0] == "shapes") {
        for (const auto& shape : contradictions::shapes()) std::cout << shape.name << "\n";
        return;
    }
    const bool replay = args.size() >= 4 && args[0] == "replay";
    const bool table = args.size() >= 2 && args[0] == "table";
    if (!replay && !table && args.size() != 3) {
        std::cerr << kUsage;
        FAIL();
    }
    const std::string workdir = fs::absolute(args[replay || table ? 1 : 2]).string();
    fs::create_directories(wxtest::machinePath(workdir));
    const std::string result = wxtest::inPrivateHost({}, [&] {
        Attack attack(workdir);
        if (replay) {
            Case drawn;
            if (args[2] != "none") drawn.shapes = split(args[2], ',');
            std::vector<std::string> words(args.begin() + 3, args.end());
            const auto cut = std::find(words.begin(), words.end(), "::");
            if (cut != words.end()) {
                drawn.before.assign(words.begin(), cut);
                words.erase(words.begin(), cut + 1);
            }
            drawn.command = words;
            const std::vector<Finding> findings = attack.runCase(drawn, true);
            attack.report(0, drawn, findings);
            std::cout.flush();
            // The sandbox shows the output of a failing case only: a replay
            // always "fails", with its findings counted.
            return "replayed, " + std::to_string(findings.size()) + " finding(s)";
        }
        if (table) {
            // Every shape (or the ones named) against the same commands.
            const std::vector<std::vector<std::string>> commands = {
                {"list", "TALVO_18_0_2", "--components"},
                {"list", "talvo", "--presets", "--xml"},
                {"install", "talvo", "--components", "base,panel,sitebuilder", "--dry-run"},
                {"install", "talvo", "--preset", "Typical", "--dry-run", "--xml"},
                {"install", "talvo", "--preset", "Full", "--dry-run"},
                {"install", "talvo", "--components", "panel,mailserver,websrv-light"},
            };
            std::vector<std::string> names(args.begin() + 2, args.end());
            if (names.empty())
                for (const auto& shape : contradictions::shapes()) names.push_back(shape.name);
            for (const std::string& name : names) {
                for (const auto& command : commands) {
                    if (fs::exists(wxtest::machinePath(workdir + "/stop"))) break;
                    Case drawn;
                    drawn.shapes = {name};
                    drawn.command = command;
                    std::cout << "shape " << name << ": " << joined(command) << "\n" << std::flush;
                    attack.report(0, drawn, attack.runCase(drawn, false));
                }
            }
            std::string summary = "table, findings by kind:";
            for (const auto& [kind, n] : attack.byKind) summary += " " + kind + "=" + std::to_string(n);
            std::cout << summary << "\n" << std::flush;
            return attack.byKind.empty() ? std::string() : summary;
        }
        const std::uint64_t seed = std::stoull(args[0]);
        const long count = std::stol(args[1]);
        const bool verbose = std::getenv("WX_ATTACK_VERBOSE") != nullptr;
        long cases = 0;
        for (long i = 0; i < count && !fs::exists(wxtest::machinePath(workdir + "/stop")); ++i) {
            const std::uint64_t caseSeed = seed + static_cast<std::uint64_t>(i);
            const Case drawn = contradictions::drawCase(caseSeed);
            if (verbose)
                std::cout << "case " << caseSeed << ": " << joined(drawn.shapes, ",") << " | "
                          << joined(drawn.before) << " | " << joined(drawn.command) << "\n" << std::flush;
            attack.report(caseSeed, drawn, attack.runCase(drawn, false));
            ++cases;
        }
        std::ostringstream summary;
        summary << "seed " << seed << ", count " << cases << ", findings by kind:";
        if (attack.byKind.empty()) summary << " none";
        for (const auto& [kind, n] : attack.byKind) summary << " " << kind << "=" << n;
        std::ofstream(wxtest::machinePath(workdir + "/summary.txt"), std::ios::app) << summary.str() << "\n";
        std::cout << summary.str() << "\n";
        return attack.byKind.empty() ? std::string() : summary.str();
    });
    EXPECT_EQ("", result);
}

} // namespace
