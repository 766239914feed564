// The resolver benchmark's synthetic repository at 1,000 packages: its three
// forms describe the same packages, testsolv and apt-get accept them and
// agree on every request that leaves no choice, and the record-file front
// end reads every record. Runs the built bench programs; no timing here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "packages/package.h"
#include "support/test_support.h"

namespace {

// The bench programs are looked up in the "bench" directory beside the main binary, so a binary at
// /b/prog gives /b/bench/ and the name. They must be built before these tests run.
std::string benchProgram(const std::string& name) {
    const std::string top = wxtest::binaryPath();
    return top.substr(0, top.rfind('/')) + "/bench/" + name;
}

// A newline at the end of the text gives no extra empty line, while empty lines inside it are
// kept. The stanza reader below depends on those to see where a package ends.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

// One package as every form sees it: its relations in record notation,
// obsoletes counted with conflicts (Debian writes them as conflicts).
struct Described {
    // Multisets make the comparison blind to the order of relations but not to their number: a
    // relation written twice in one form and once in another is a difference.
    std::multiset<std::string> requires_;
    std::multiset<std::string> provides;
    std::multiset<std::string> conflicts;

    bool operator==(const Described& o) const {
        return requires_ == o.requires_ && provides == o.provides && conflicts == o.conflicts;
    }
};
typedef std::map<std::string, Described> Universe;  // "name version-release" -> relations

// Prints the relations with a letter for their kind, so that a mismatch between two forms can be
// read from the failure text.
std::ostream& operator<<(std::ostream& out, const Described& d) {
    for (const auto& [label, set] : {std::pair{"R", &d.requires_}, std::pair{"P", &d.provides}, std::pair{"C", &d.conflicts}}) {
        for (const std::string& r : *set) out << label << ":" << r << " ";
    }
    return out;
}

Universe fromRecords(const std::string& path) {
    Universe u;
    FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) {
        // The function returns a value, so a fatal ASSERT cannot be used here. The failure is
        // recorded and the empty universe makes the later size checks fail as well.
        ADD_FAILURE() << "cannot read " << path;
        return u;
    }
    int counter = 0;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        // White space between records is skipped here, so that a newline after the last record is
        // not taken for the start of another one. The first other character is pushed back,
        // because the record reader needs its record whole.
        if (std::isspace(c)) continue;
        std::ungetc(c, in);
        std::unique_ptr<Package> p(Package::createFromCache(in, &counter));
        // The key has the same "name version-release" shape in all three readers, or no package
        // would be found again in another form. Two records with the same key fall into one entry,
        // which lowers the count that the tests check.
        Described& d = u[std::string(p->getName()) + " " + p->getVersion().toString()];
        for (const DependencyPtr& r : p->requireList()) d.requires_.insert(r->toString());
        for (const DependencyPtr& r : p->provideList()) {
            // The other two readers keep each provide they find, and their forms do not list a
            // package's provide of itself. It is therefore left out here: for lib00001 at 3.4-1
            // that is "lib00001 = 3.4-1".
            if (r->toString() != std::string(p->getName()) + " = " + p->getVersion().toString()) d.provides.insert(r->toString());
        }
        for (const DependencyPtr& r : p->conflictList()) d.conflicts.insert(r->toString());
        for (const DependencyPtr& r : p->obsoleteList()) d.conflicts.insert(r->toString());
    }
    std::fclose(in);
    return u;
}

Universe fromTestsolv(const std::string& path) {
    Universe u;
    // This points into the map. Inserting into a std::map does not move its other entries, so the
    // pointer stays good until the next "=Pkg: " line replaces it.
    Described* current = nullptr;
    for (const std::string& line : lines(wxtest::readFile(path))) {
        // Each tag, such as "=Req: ", is six characters long, and the value is what follows. The
        // length test keeps substr from throwing on a shorter line.
        const std::string value = line.size() > 6 ? line.substr(6) : std::string();
        if (line.rfind("=Pkg: ", 0) == 0) {
            const std::vector<std::string> w = words(value);
            // The package line has name, version and release as separate words, so "=Pkg: lib00001
            // 3.4 1" becomes the key "lib00001 3.4-1". With fewer than three words at() throws,
            // and the test fails instead of reading past the end.
            current = &u[w.at(0) + " " + w.at(1) + "-" + w.at(2)];
        } else if (current == nullptr) {
            ADD_FAILURE() << "relation before the first package: " << line;
        } else if (line.rfind("=Req: ", 0) == 0) {
            current->requires_.insert(value);
        } else if (line.rfind("=Prv: ", 0) == 0) {
            current->provides.insert(value);
        } else if (line.rfind("=Con: ", 0) == 0 || line.rfind("=Obs: ", 0) == 0) {
            current->conflicts.insert(value);
        } else {
            // An unknown tag is a failure and is not skipped, since a kind of relation that this
            // reader ignored would go uncompared.
            ADD_FAILURE() << "unexpected testsolv line: " << line;
        }
    }
    return u;
}

// "lib00001 (>= 3.4)" -> "lib00001 >= 3.4"; Debian's "<<" is "<".
std::string fromDebian(std::string relation) {
    const size_t open = relation.find(" (");
    if (open == std::string::npos) return relation;
    // The text between the brackets starts two characters after `open`, and three characters in
    // all are not part of it: the space and both brackets. For "lib00001 (>= 3.4)" open is 8 and
    // the size 17, so 17 - 8 - 3 = 6 characters are taken from position 10, which is ">= 3.4".
    std::vector<std::string> w = words(relation.substr(open + 2, relation.size() - open - 3));
    // The odd text goes into the set like a relation, so it appears in the report of the package
    // that differs.
    if (w.size() != 2) return "unreadable: " + relation;
    if (w[0] == "<<") w[0] = "<";
    if (w[0] == ">>") w[0] = ">";
    return relation.substr(0, open) + " " + w[0] + " " + w[1];
}

// Splits at commas and drops the spaces before each item. An empty value, as an absent field
// gives, adds nothing.
void addDebianList(const std::string& value, std::multiset<std::string>& into) {
    std::istringstream in(value);
    for (std::string item; std::getline(in, item, ',');) {
        const size_t start = item.find_first_not_of(' ');
        if (start != std::string::npos) into.insert(fromDebian(item.substr(start)));
    }
}

// Replaces repeats Conflicts for the renamed packages; it adds nothing new.
Universe fromDebianStanzas(const std::string& path) {
    Universe u;
    std::map<std::string, std::string> fields;
    // Turns the collected fields into one package. Absent fields read as empty text. The fields
    // are cleared afterwards, or a stanza without Depends would inherit those of the package
    // before it.
    auto finish = [&]() {
        // Without this, two blank lines in a row would make a package with an empty name.
        if (fields.empty()) return;
        Described& d = u[fields["Package"] + " " + fields["Version"]];
        addDebianList(fields["Depends"], d.requires_);
        addDebianList(fields["Provides"], d.provides);
        addDebianList(fields["Conflicts"], d.conflicts);
        fields.clear();
    };
    for (const std::string& line : lines(wxtest::readFile(path))) {
        if (line.empty()) {
            finish();
            continue;
        }
        const size_t colon = line.find(": ");
        // Lines without ": " are passed over, and a field given twice in a stanza keeps its last
        // value.
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    // The last stanza need not be followed by a blank line. If it was, the fields are empty and
    // this call does nothing.
    finish();
    return u;
}

void expectSameUniverse(const Universe& expected, const Universe& actual, const char* form) {
    // The loop below looks only for the expected packages, so a package that exists in `actual`
    // alone shows up through this count.
    EXPECT_EQ(expected.size(), actual.size()) << form;
    // One generator mistake can touch all 1,000 packages, so only the first five differences are
    // written out, missing and differing ones counted together.
    size_t reported = 0;
    for (const auto& [package, described] : expected) {
        const auto found = actual.find(package);
        if (found == actual.end()) {
            if (reported++ < 5) ADD_FAILURE() << form << " lacks " << package;
        } else if (!(found->second == described)) {
            if (reported++ < 5) ADD_FAILURE() << form << " differs on " << package << ": " << described << " vs " << found->second;
        }
    }
}

wxtest::RunResult generate(const std::string& out, const std::string& seed) {
    return wxtest::run({benchProgram("bench_generate"), "--size", "1000", "--seed", seed, "--out", out});
}

// The record files serve as the reference, and the testsolv and Debian files are each compared
// with them. Both sides of the universe are covered, what is available and what is installed.
TEST(SyntheticRepository, ThreeFormsDescribeTheSamePackages) {
    wxtest::TempDir dir;
    const wxtest::RunResult made = generate(dir / "repo", "7");
    // There is nothing to read if the generator failed, so the test stops here with its error
    // output.
    ASSERT_EQ(0, made.status) << made.err;

    const Universe available = fromRecords(dir / "repo/cache/available.cache");
    const Universe installed = fromRecords(dir / "repo/cache/installed.cache");
    EXPECT_EQ(1000u, available.size());
    EXPECT_GE(installed.size(), 80u);
    EXPECT_LE(installed.size(), 100u);

    expectSameUniverse(available, fromTestsolv(dir / "repo/testsolv/available.repo"), "testsolv available");
    expectSameUniverse(installed, fromTestsolv(dir / "repo/testsolv/system.repo"), "testsolv system");
    expectSameUniverse(available, fromDebianStanzas(dir / "repo/debian/repo/Packages"), "Packages");
    expectSameUniverse(installed, fromDebianStanzas(dir / "repo/debian/status"), "dpkg status");

    // What the benchmark needs of the universe: versioned and virtual
    // requirements, conflicts and obsoletes, and older installed versions.
    // Capabilities whose providers differ only in name ("svc-"), and ones
    // required both plainly and at a version ("api-").
    size_t versioned = 0, virtualNames = 0, conflicts = 0, requirements = 0, equalProvided = 0;
    std::set<std::string> plainApi, versionedApi;
    for (const auto& [package, d] : available) {
        requirements += d.requires_.size();
        conflicts += d.conflicts.size();
        for (const std::string& r : d.requires_) {
            // Each comparison gives false or true and is added as 0 or 1, so these lines count the
            // relations that match.
            versioned += r.find(" >= ") != std::string::npos;
            virtualNames += r.rfind("virt-", 0) == 0 || r.rfind("svc-", 0) == 0;
            // A relation without a space is a bare capability and goes to plainApi, one with a
            // version goes to versionedApi. Taking the first word drops the version, so "api-x >=
            // 4.0" is stored as "api-x" and the two sets can be compared below.
            if (r.rfind("api-", 0) == 0) (r.find(' ') == std::string::npos ? plainApi : versionedApi).insert(words(r)[0]);
        }
        for (const std::string& p : d.provides) equalProvided += p.rfind("svc-", 0) == 0;
    }
    EXPECT_GE(equalProvided, 8u);
    EXPECT_FALSE(plainApi.empty());
    // Equal sets mean that each "api-" capability required plainly is also required at a version
    // somewhere, and the other way round.
    EXPECT_EQ(plainApi, versionedApi);
    EXPECT_GT(requirements, 4000u);
    EXPECT_LT(requirements, 8000u);
    // More than a fifth must carry a version: with 5,000 requirements, at least 1,001.
    EXPECT_GT(versioned, requirements / 5);
    EXPECT_GT(virtualNames, 10u);
    EXPECT_GT(conflicts, 10u);
    for (const auto& [package, d] : installed) {
        const std::string name = package.substr(0, package.find(' '));
        bool newer = false;
        // Keys sort by name first, so the search starts at the first package with this name. The
        // space ends the name: without it "lib1" would also match "lib10 2.0-1".
        for (auto it = available.lower_bound(name + " "); it != available.end() && it->first.rfind(name + " ", 0) == 0; ++it) {
            newer = true;
        }
        EXPECT_TRUE(newer || name.rfind("old-", 0) == 0) << package << " has no newer version";
    }
}

// The same seed must give the same bytes, since stored plans are compared with answers for a
// repository generated anew. Another seed must give another repository, or the seed would have no
// effect.
TEST(SyntheticRepository, TheSeedNamesTheRepository) {
    wxtest::TempDir dir;
    ASSERT_EQ(0, generate(dir / "a", "3").status);
    ASSERT_EQ(0, generate(dir / "b", "3").status);
    ASSERT_EQ(0, generate(dir / "c", "4").status);
    for (const char* file : {"cache/available.cache", "cache/installed.cache", "testsolv/available.repo",
                             "debian/repo/Packages", "debian/status", "scenarios/product-40.txt"}) {
        EXPECT_EQ(wxtest::readFile(dir / "a/" + file), wxtest::readFile(dir / "b/" + file)) << file;
    }
    EXPECT_NE(wxtest::readFile(dir / "a/cache/available.cache"), wxtest::readFile(dir / "c/cache/available.cache"));
}

// testsolv, apt-get -s and our resolver, each from its own form, must give
// answers that the bench's judge finds sound, and reach the same install and
// removal sets wherever the request leaves no choice; where a peer solves a
// request with choices, our resolver must solve it too.
TEST(SyntheticRepository, PeersAgreeWithoutChoices) {
    wxtest::TempDir dir;
    const wxtest::RunResult r = wxtest::run({benchProgram("resolver_bench"), "--check", "--require-resolver", "--sizes", "1000",
                                             "--timeout", "120", "--work", dir / "work"});
    ASSERT_EQ(0, r.status) << r.out << r.err;

    // The flag says whether the request leaves a choice. Without one the install and removal
    // columns must be equal for the three solvers; with one, only soundness and a solved request
    // are asked.
    const std::map<std::string, bool> scenarios{{"leaf-deep", false},       {"product-40", false},     {"upgrade-200", false},
                                                {"virtual-many", true},     {"conflicts-many", false}, {"equal-providers", true},
                                                {"versioned-caps", true},   {"conflicts-chosen", true}};
    std::map<std::string, std::map<std::string, std::vector<std::string>>> rows;  // scenario -> solver -> columns
    for (const std::string& line : lines(r.out)) {
        const std::vector<std::string> w = words(line);
        // The output has other lines besides the table. Only those with at least eight words and a
        // known scenario in front count as rows.
        if (w.size() >= 8 && scenarios.count(w[0]) != 0) rows[w[0]][w[1]] = w;
    }
    for (const auto& [scenario, hasChoices] : scenarios) {
        SCOPED_TRACE(scenario);
        // Indexing with a missing name creates an empty row, so a solver that reported nothing is
        // caught by the size checks below, before a column is read. Columns 4 and 5 stand for the
        // install and removal sets, 6 for the judge's verdict and 7 for the comparison with the
        // other solvers.
        const std::vector<std::string>& testsolv = rows[scenario]["testsolv"];
        const std::vector<std::string>& apt = rows[scenario]["apt-get"];
        const std::vector<std::string>& ours = rows[scenario]["resolver"];
        ASSERT_EQ(8u, testsolv.size()) << r.out;
        ASSERT_GE(apt.size(), 8u) << r.out;
        ASSERT_GE(ours.size(), 8u) << r.out;
        EXPECT_GT(std::stoul(testsolv[4]), 0u) << "an empty install set proves nothing";
        // Every answer passes the bench's own judge.
        for (const std::vector<std::string>* row : {&testsolv, &apt, &ours}) EXPECT_EQ("yes", (*row)[6]) << (*row)[1];
        if (hasChoices) {
            // Where several answers are right, a different one is accepted, but one of these two
            // words must be there. The strict comparisons below are then skipped.
            EXPECT_TRUE(ours[7] == "same" || ours[7] == "other") << ours[7];
            continue;
        }
        EXPECT_EQ("agrees", apt[7]);
        EXPECT_EQ(testsolv[4], apt[4]);
        EXPECT_EQ(testsolv[5], apt[5]);
        EXPECT_EQ("agrees", ours[7]);
        EXPECT_EQ(testsolv[4], ours[4]);
        EXPECT_EQ(testsolv[5], ours[5]);
    }
}

// The resolver's plans of every scenario are kept in bench/plans: a change
// meant to make the resolver faster must not change a single decision. The
// test runs the smallest size; bench/README.md tells how to run them all.
TEST(SyntheticRepository, PlansStayAsStored) {
    wxtest::TempDir dir;
    const wxtest::RunResult r =
        wxtest::run({benchProgram("resolver_bench"), "--sizes", "1000", "--timeout", "120", "--work", dir / "work",
                     "--log", "off", "--plans", std::string(WX_TEST_SOURCE_ROOT) + "/bench/plans"});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    const std::vector<std::string> reported = lines(r.out);
    // The exit status alone would not tell how many plans were compared, so the eight scenarios
    // are counted from the output.
    EXPECT_EQ(8, std::count_if(reported.begin(), reported.end(),
                               [](const std::string& line) { return line.find("same plan") != std::string::npos; }))
        << r.out;

    // A plan that differs in one line fails, and the line is shown.
    const std::string stored = dir / "plans";
    // The stored plans are copied first, because the next step spoils one of them and the source
    // tree must stay as it is. The target does not exist yet, so cp makes it the copy itself and
    // not a directory around it.
    ASSERT_EQ(0, wxtest::run({"cp", "-r", std::string(WX_TEST_SOURCE_ROOT) + "/bench/plans", stored}).status);
    wxtest::writeFile(stored + "/size-1000/leaf-deep.plan", "install nothing 1.0-1\n");
    // Only the spoiled scenario is run again, so the failing status comes from that plan.
    const wxtest::RunResult changed = wxtest::run({benchProgram("resolver_bench"), "--sizes", "1000", "--scenarios",
                                                   "leaf-deep", "--work", dir / "work", "--log", "off", "--plans", stored});
    EXPECT_EQ(1, changed.status) << changed.out;
    EXPECT_NE(std::string::npos, changed.out.find("PLAN CHANGED")) << changed.out;
    // The minus marks a line that is in the stored plan but not in the new one.
    EXPECT_NE(std::string::npos, changed.out.find("    - install nothing 1.0-1")) << changed.out;
}

// The shapes that other repositories showed: renamed packages that obsolete
// installed ones, also where the installed one met a requirement first, and
// many applications in conflict with an installed library that another
// application met first. The peers solve them; our
// resolver must solve them too, with answers the judge finds sound, and
// with the plans stored for them.
TEST(SyntheticRepository, UnseenShapesAreSolvedSoundly) {
    const std::vector<std::string> shapes{"shape-renames", "shape-renames-late", "shape-lib-conflict-20",
                                          "shape-tool-conflict-20", "shape-rename-choice"};
    std::string wanted;
    // The program takes the names as one argument, joined as "shape-renames,shape-renames-late"
    // and so on, with no comma in front.
    for (const std::string& shape : shapes) wanted += (wanted.empty() ? "" : ",") + shape;
    wxtest::TempDir dir;
    const wxtest::RunResult r = wxtest::run({benchProgram("resolver_bench"), "--check", "--require-resolver", "--shapes",
                                             "--sizes", "1000", "--scenarios", wanted, "--timeout", "120", "--work",
                                             dir / "work"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    std::map<std::string, std::vector<std::string>> ours;
    for (const std::string& line : lines(r.out)) {
        const std::vector<std::string> w = words(line);
        // The peers' rows are dropped here. The judge's verdict is checked for our resolver alone.
        if (w.size() >= 8 && w[1] == "resolver") ours[w[0]] = w;
    }
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        // This must come before the next line: for a missing shape ours[shape] would create an
        // empty row, and reading its column 6 would go past the end.
        ASSERT_EQ(1u, ours.count(shape)) << r.out;
        EXPECT_EQ("yes", ours[shape][6]) << r.out;
    }

    // The first run judged the answers; this one compares them with the stored plans. A sound
    // answer that differs from its plan passes the first and fails here.
    const wxtest::RunResult plans =
        wxtest::run({benchProgram("resolver_bench"), "--shapes", "--sizes", "1000", "--scenarios", wanted, "--work",
                     dir / "work", "--log", "off", "--plans", std::string(WX_TEST_SOURCE_ROOT) + "/bench/plans"});
    EXPECT_EQ(0, plans.status) << plans.out << plans.err;
}

TEST(SyntheticRepository, ResolveCacheReadsEveryRecord) {
    wxtest::TempDir dir;
    ASSERT_EQ(0, generate(dir / "repo", "7").status);
    const std::vector<std::string> base{benchProgram("resolve_cache"), "--installed", dir / "repo/cache/installed.cache",
                                        "--available", dir / "repo/cache/available.cache"};
    // The number installed depends on the seed, so it is counted with the reader above. This also
    // sets two readings of the same file against each other.
    const std::size_t installedCount = fromRecords(dir / "repo/cache/installed.cache").size();

    std::vector<std::string> argv = base;
    argv.insert(argv.end(), {"--request", dir / "repo/scenarios/product-40.txt"});
    const wxtest::RunResult loaded = wxtest::run(argv);
    EXPECT_NE(std::string::npos, loaded.err.find("resolve_cache: " + std::to_string(installedCount) +
                                                 " installed, 1000 available, 40 requested"))
        << loaded.err;
    // 2: the records were read but no resolver is built in yet.
    EXPECT_TRUE(loaded.status == 0 || loaded.status == 2) << loaded.err;

    // The arguments start again from the base, so that the request file of the first run is not
    // passed along with the unknown name.
    argv = base;
    argv.push_back("no-such-package");
    const wxtest::RunResult unknown = wxtest::run(argv);
    EXPECT_EQ(1, unknown.status);
    EXPECT_NE(std::string::npos, unknown.err.find("no available package no-such-package")) << unknown.err;

    // The record ends after three fields. The file takes the place of the installed records while
    // the available ones stay good, so the failure can only come from this one.
    wxtest::writeFile(dir / "broken.cache", "N:x\nV:1\nR:y\n");
    const wxtest::RunResult broken = wxtest::run({benchProgram("resolve_cache"), "--installed", dir / "broken.cache",
                                                  "--available", dir / "repo/cache/available.cache", "anything"});
    EXPECT_EQ(1, broken.status);
    // The text is taken from the message table, so rewording the message does not break the test.
    // The request "anything" names no package either, yet the cache error is the one expected: the
    // records are read before names are looked up.
    EXPECT_NE(std::string::npos, broken.err.find(Messages::get("err_cache_unexpend"))) << broken.err;
}

} // namespace
