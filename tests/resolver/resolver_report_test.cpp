/*
 * Checks the text that a dependency resolution leaves behind: the list of problems, the short
 * report built from it, the log lines and the wording of single reasons. Tests fill a
 * ResolverWorld with package records, then either run a whole install and inspect its outcome, or
 * drive a PkgManager directly over a hand-picked package list. Expected texts are mostly built
 * from the same message catalogue that the resolver uses, so rewording a message leaves those
 * tests valid, while a changed order, count or line ending breaks them. The last tests cover the
 * helpers that compose log lines and trace function scopes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "resolver/resolver_log.h"
#include "resolver/pkg_manager.h"
#include "resolver_world.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using wxtest::hasLine;
using wxtest::record;
using wxtest::ResolverWorld;

typedef std::vector<std::string> lines_t;

// Looks up a catalogue message and fills its placeholders in argument order. With boost::format's
// default settings a wrong number of arguments throws, so a message that gains or loses a
// placeholder shows up here as an exception.
template <class... Args>
std::string format(const char* key, const Args&... args) {
    // The braced list below feeds the arguments one by one, and braces guarantee left-to-right
    // evaluation. The leading 0 keeps the list valid when there are no arguments.
    boost::format f(Messages::get(key));
    (void)std::initializer_list<int>{(f % args, 0)...};
    return f.str();
}

// The heading opens the report even when no problem follows it, as the zero round of
// ReportNumbering shows.
std::string head() { return "\n\n" + Messages::get("deps_report_head") + "\n"; }

// An administrator asks for a package that needs a newer library than any
// source offers.
TEST(ResolverReportTest, MissingNewerLibrary) {
    ResolverWorld world;
    // The only libx on offer is 1.0-1, which is below the required 2, so the name is found but the
    // version rules it out.
    world.add('b', record("foo", "1.0-1", "x86_64", {"R:libx >= 2"}));
    world.add('u', record("libx", "1.0-1"));
    const ResolverWorld::Outcome outcome = world.install({"foo-1.0-1.x86_64"});

    ASSERT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.errorClass, 5);
    EXPECT_EQ(outcome.messages, format("err_deps_resolve_build", "foo-1.0-1.x86_64") + "\n");
    // This entry has no line break of its own, while the next one ends in one. The report adds a
    // break after both, so the second entry is followed by a blank line.
    const std::string unresolved = format("err_dep_from_pkg_unresolved", "foo-1.0-1.x86_64", "libx >= 2");
    const std::string missing = format("err_deps_install_build", "libx >= 2", "foo-1.0-1.x86_64") + "\n";
    EXPECT_EQ(outcome.problems, (lines_t{unresolved, missing}));
    // Two entries are enough for numbering but too few for the pointer to the long report, so the
    // text ends right after the second.
    EXPECT_EQ(outcome.report, head() + "1) " + unresolved + "\n" + "2) " + missing + "\n");
    // In English, as the administrator reads it.
    EXPECT_NE(outcome.report.find("foo-1.0-1.x86_64: No suitable solutions were found\nfor the \"libx >= 2\" dependency."),
              std::string::npos)
        << outcome.report;
    EXPECT_TRUE(hasLine(outcome.log, "Warning: unresolved requires 'libx >= 2' from foo-1.0-1.x86_64"));
    EXPECT_TRUE(hasLine(outcome.log, "The requested package \"foo\" could not be installed: dependency 'libx >= 2' is unresolved"));
    EXPECT_TRUE(hasLine(outcome.log, "    ---- start dependency problems explanation -----"));
    // The failed package is still in the plan: a failure does not empty it.
    EXPECT_TRUE(outcome.plan == lines_t{"b foo-1.0-1.x86_64"});
}

// A requirement whose resolvers are all black-listed: the explanation
// walks into each resolver, once each.
TEST(ResolverReportTest, ExplanationFollowsTheResolvers) {
    ResolverWorld world;
    world.add('b', record("app", "1.0-1", "x86_64", {"R:cap"}));
    // Both a and b provide cap. The first fails directly on none1, the second one step later,
    // because b needs x and x needs none1.
    world.add('u', record("a", "1.0-1", "x86_64", {"P:cap", "R:none1"}) + record("b", "1.0-1", "x86_64", {"P:cap", "R:x"}) +
                       record("x", "1.0-1", "x86_64", {"R:none1"}));
    const ResolverWorld::Outcome outcome = world.install({"app-1.0-1.x86_64"});
    ASSERT_TRUE(outcome.failed);
    // The order is depth first: app's requirement, then a down to its dead end, then b, then x
    // below it. A requirement with candidates gives one line, while one that nothing provides
    // gives a second line as well.
    EXPECT_EQ(outcome.problems,
              (lines_t{format("err_dep_from_pkg_unresolved", "app-1.0-1.x86_64", "cap"),
                       format("err_dep_from_pkg_unresolved", "a-1.0-1.x86_64", "none1"),
                       format("err_deps_install_build", "none1", "a-1.0-1.x86_64") + "\n",
                       format("err_dep_from_pkg_unresolved", "b-1.0-1.x86_64", "x"),
                       format("err_dep_from_pkg_unresolved", "x-1.0-1.x86_64", "none1"),
                       format("err_deps_install_build", "none1", "x-1.0-1.x86_64") + "\n"}));
    EXPECT_TRUE(hasLine(outcome.log, "    The \"a-1.0-1.x86_64\" package resolves \"cap\"."));
    EXPECT_TRUE(hasLine(outcome.log, "    The \"b-1.0-1.x86_64\" package resolves \"cap\"."));
    EXPECT_EQ(wxtest::countPrefix(outcome.log, "Searching problems for the \"a\" package."), 1);
    // Three in the short report, then where the rest is.
    EXPECT_NE(outcome.report.find("3) " + outcome.problems[2] + "\n" + format("deps_long_report", "") + "\n"), std::string::npos)
        << outcome.report;
    // Six problems were recorded, yet the short report must stop after the third.
    EXPECT_EQ(outcome.report.find("4) "), std::string::npos);
}

// Fixture for the explanation of why two given packages cannot be installed together. A test adds
// its records to the world first and then calls explain, which may be repeated on the same world
// with another list.
class ExplainClashTest : public testing::Test {
protected:
    // Returns the single problem text that explainClash records for x and y. The listed packages
    // form the resolver's package list, and only their requirements can be quoted as the reason
    // for choosing x or y. The order of x and y matters, since the text names them in that order.
    std::string explain(const std::string& x, const std::string& y, const lines_t& listed = {}) {
        world.repository.resolveRequires();
        cpkgs_t packages = world.list(listed);
        PkgManager resolver(&world.repository, &packages, ResolverOptions());
        resolver.explainClash(world.get(x), world.get(y));
        // A failed EXPECT does not stop the function, so the next line still has to guard against
        // an empty list before taking the first element.
        EXPECT_EQ(resolver.getProblems().size(), 1u);
        return resolver.getProblems().empty() ? std::string() : resolver.getProblems()[0];
    }
    ResolverWorld world;
};

// The two versions also share a file with differing 5: values, and the first declares a conflict
// with lib. The downgrade message must win over both and stand alone, with 1.0-1 named before
// 2.0-1.
TEST_F(ExplainClashTest, Downgrade) {
    world.add('u', record("lib", "1.0-1", "x86_64", {"C:lib", "P:/usr/lib/l.so", "m:33188", "5:0123456789abcdef0123456789abcdef"}));
    world.add('s', record("lib", "2.0-1", "x86_64", {"P:/usr/lib/l.so", "m:33188", "5:fedcba9876543210fedcba9876543210"}));
    EXPECT_EQ(explain("lib-1.0-1.x86_64", "lib-2.0-1.x86_64"), format("err_pkg_downgrade", "lib", "1.0-1", "2.0-1") + "\n");
}

// Two versions of one name that the plan needs, neither of them installed:
// no "currently installed" version, but what asked for each.
TEST_F(ExplainClashTest, TwoVersionsOfANameNeitherInstalled) {
    // The ranges split the versions cleanly: lib < 2 accepts only 1.0-1 and lib >= 2 accepts only
    // 2.0-1, so each clashing package has exactly one requirer to quote.
    world.add('u', record("lib", "1.0-1") + record("lib", "2.0-1") + record("old", "1.0-1", "x86_64", {"R:lib < 2"}) +
                       record("new", "1.0-1", "x86_64", {"R:lib >= 2"}));
    const std::string clash = format("err_pkg_clash", "lib-1.0-1.x86_64", "lib-2.0-1.x86_64") + "\n";
    EXPECT_EQ(explain("lib-1.0-1.x86_64", "lib-2.0-1.x86_64", {"old-1.0-1.x86_64", "new-1.0-1.x86_64"}),
              clash + format("pkg_select_reason", "lib-1.0-1.x86_64") + "\n" +
                  format("pkg_select_depend", "lib < 2", "old-1.0-1.x86_64") + "\n" +
                  format("pkg_select_reason", "lib-2.0-1.x86_64") + "\n" +
                  format("pkg_select_depend", "lib >= 2", "new-1.0-1.x86_64") + "\n");
    // With nothing listed, old and new still exist in the repository but cannot serve as reasons,
    // so the text closes with a lone full stop.
    EXPECT_EQ(explain("lib-1.0-1.x86_64", "lib-2.0-1.x86_64"), clash + ".\n");
}

// Two packages with different names, no conflict, no common file and no requirer: only the bare
// clash line and the closing full stop remain.
TEST_F(ExplainClashTest, NothingDeclared) {
    world.add('u', record("p", "1.0-1") + record("q", "1.0-1"));
    EXPECT_EQ(explain("p-1.0-1.x86_64", "q-1.0-1.x86_64"), format("err_pkg_clash", "p-1.0-1.x86_64", "q-1.0-1.x86_64") + "\n.\n");
}

// Three paths are shared. /usr/share has equal values on both sides and must not be reported. Both
// programs differ, but only /usr/bin/one is named, even though q lists /usr/bin/two first.
TEST_F(ExplainClashTest, SharedFile) {
    world.add('u', record("p", "1.0-1", "x86_64",
                          {"P:/usr/share", "m:16877", "P:/usr/bin/one", "m:33261", "5:0123456789abcdef0123456789abcdef",
                           "P:/usr/bin/two", "m:33261", "5:0123456789abcdef0123456789abcdef"}) +
                       record("q", "1.0-1", "x86_64",
                              {"P:/usr/bin/two", "m:33261", "5:fedcba9876543210fedcba9876543210", "P:/usr/share", "m:16877",
                               "P:/usr/bin/one", "m:33261", "5:fedcba9876543210fedcba9876543210"}));
    EXPECT_EQ(explain("p-1.0-1.x86_64", "q-1.0-1.x86_64"),
              format("err_pkg_clash", "p-1.0-1.x86_64", "q-1.0-1.x86_64") + "\n" + format("err_pkg_fileconfl", "/usr/bin/one") + "\n");
}

TEST_F(ExplainClashTest, DeclaredConflictAndWhyEachWasChosen) {
    // q 1.0-1 falls within the conflict q < 2 that p declares. Both provide api, so one's
    // requirement on api does not single out p, and the expected text quotes its requirement on p
    // instead. The package unlisted also needs q but stays out of the list, so it must not appear.
    world.add('u', record("p", "1.0-1", "x86_64", {"C:q < 2", "P:api"}) + record("q", "1.0-1", "x86_64", {"P:api"}) +
                       record("one", "1.0-1", "x86_64", {"R:p", "R:api"}) + record("two", "1.0-1", "x86_64", {"R:q >= 1"}) +
                       record("unlisted", "1.0-1", "x86_64", {"R:q"}));
    const std::string expected = format("err_pkg_clash", "q-1.0-1.x86_64", "p-1.0-1.x86_64") + "\n" +
                                 format("err_pkg_depconfl", "p-1.0-1.x86_64", "q < 2") + "\n" +
                                 format("pkg_select_reason", "q-1.0-1.x86_64") + "\n" +
                                 format("pkg_select_depend", "q >= 1", "two-1.0-1.x86_64") + "\n" +
                                 format("pkg_select_reason", "p-1.0-1.x86_64") + "\n" +
                                 format("pkg_select_depend", "p", "one-1.0-1.x86_64") + "\n";
    // The pair is passed as q, p although p declares the conflict. The clash line follows the
    // argument order, while the conflict line still names p as the declaring side.
    EXPECT_EQ(explain("q-1.0-1.x86_64", "p-1.0-1.x86_64", {"one-1.0-1.x86_64", "two-1.0-1.x86_64"}), expected);
}

// The short report numbers its entries only when there are several, and
// shows three at most; the log shows every one.
TEST(ResolverReportTest, ReportNumbering) {
    const lines_t all{"first", "second", "third", "fourth"};
    // Starts at zero to cover a report without problems, and ends at four, one more than the
    // report shows. A new world and resolver each round keep the problems of one count out of the
    // next.
    for (size_t count = 0; count <= all.size(); ++count) {
        SCOPED_TRACE(count);
        ResolverWorld world;
        world.add('b', record("app", "1.0-1"));
        cpkgs_t packages = world.list({"app-1.0-1.x86_64"});
        PkgManager resolver(&world.repository, &packages, ResolverOptions());
        const lines_t lines(all.begin(), all.begin() + static_cast<long>(count));
        if (count > 0) {
            // Blacklisting this listed package throws, but the lines of its reason must have been
            // recorded by then, because the report below is made from them.
            EXPECT_THROW(resolver.addBlackPackage(packages[0], ReasonPtr(new ReasonReport(lines))), error);
        }

        wxtest::TempDir dir;
        // The temporary directory is declared before the scope, so it outlives it even if the
        // round is left early. The scope is ended by hand once the log file has been read.
        std::optional<Log::Scope> logScope(std::in_place);
        Log::open(dir / "wendrix3.log", true);
        const std::string report = resolver.printDependencyReport();
        const std::string logged = wxtest::readFile(dir / "wendrix3.log");
        logScope.reset();

        std::string expected = head();
        const char* numbers[] = {"1) ", "2) ", "3) "};
        // One problem gives plain "first", two give "1) first" and "2) second", and four still
        // stop at "3) third".
        for (size_t i = 0; i < count && i < 3; ++i) expected += (count >= 2 ? numbers[i] : "") + lines[i] + "\n";
        // The pointer to the log appears from three problems on, so also at exactly three, when
        // nothing has been left out.
        if (count >= 3) expected += format("deps_long_report", dir / "wendrix3.log") + "\n";
        EXPECT_EQ(report, expected);
        for (size_t i = 0; i < count; ++i) {
            // In the log the number is followed directly by the text, as in "4)fourth", whereas
            // the report puts a space between them.
            const std::string line = (count >= 2 ? std::to_string(i + 1) + ")" : std::string()) + lines[i] + "\n";
            EXPECT_NE(logged.find("] " + line), std::string::npos) << line << logged;
        }
    }
}

TEST(ResolverReportTest, ReasonTexts) {
    ResolverWorld world;
    world.add('u', record("p", "1.0-1", "x86_64", {"R:libx >= 2"}) + record("q", "2.0-1", "i686"));
    const Package* p = world.get("p-1.0-1.x86_64");
    const Package* q = world.get("q-2.0-1.i686");
    EXPECT_EQ(ReasonClash(p, q).text(), "p-1.0-1.x86_64 is conflicting with newly installed q-2.0-1.i686");
    EXPECT_EQ(ReasonUnresolved(p->getRequire(0)).text(), "dependency 'libx >= 2' is unresolved");
    // A semicolon follows every line, the last one included.
    EXPECT_EQ(ReasonReport({"one", "two"}).text(), "one;two;");
}

// The resolver composes its lines by appending each part's text; every part
// must read as its stream form, which the lines used to be made of.
TEST(ResolverReportTest, LinePartsReadAsTheirStreamForms) {
    ResolverWorld world;
    world.add('u', record("p", "1.0-1", "x86_64", {"R:libx >= 2"}));
    const Package* p = world.get("p-1.0-1.x86_64");
    const Package withEpoch("e", "3:1.2-4");
    const DependencyLogical versioned("libx >= 2:2.5-1", nullptr);
    const DependencyLogical bare("liby", nullptr);
    const DependencyFile path("/usr/bin/tool", 0100755, "", nullptr);
    const ReasonUnresolved reason(p->getRequire(0));
    const char* none = nullptr;
    // Renders the same parts twice, through composeLine and through a stream, and returns both
    // results for comparison. Being generic, it accepts any mix of types that both can take.
    auto both = [](const auto&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return std::make_pair(composeLine(parts...), out.str());
    };
    // The plain values cover conversions that are easy to get wrong when appending: true must read
    // as 1, and the unsigned char as the letter A rather than as 65.
    const std::pair<std::string, std::string> cases[] = {
        both("package ", *p, " and ", withEpoch, ": '", *p->getRequire(0), "'"),
        both(versioned, ' ', bare, ' ', path, ' ', reason),
        both(-42, ' ', size_t(7), ' ', 65u, ' ', true, ' ', static_cast<unsigned char>('A'), ' ', 1.5, ' ',
             std::string("text"), std::string()),
        both("a stream writes nothing for a null text: ", none),
    };
    for (const auto& c : cases) EXPECT_EQ(c.first, c.second);
    // A file name part reads as the name itself, made up or set.
    Package named("n", "1.0-1");
    named.setFileName("n-1.0-1.x86_64.rpm");
    EXPECT_EQ("from n-1.0-1.x86_64.rpm and e-3:1.2", composeLine("from ", FileNameOf{&named}, " and ", FileNameOf{&withEpoch}));
}

// A trace scope logs its entry when constructed and its end when destroyed, and the end line tells
// a normal return from leaving by an exception.
TEST(ResolverReportTest, TraceScopes) {
    {
        wxtest::LogCapture log(3);
        try {
            // The arguments are joined into one label, "outer 42", which is repeated in the
            // closing line.
            FunctionTrace outer("outer ", 42);
            {
                // This scope closes before the throw, so it has to log a return even though the
                // enclosing one ends with an exception.
                FunctionTrace inner("inner");
            }
            throw std::runtime_error("leaving");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(log.lines(), (lines_t{"DEBUG: function entry [outer 42]", "DEBUG: function entry [inner]",
                                        "DEBUG: function return [inner]", "DEBUG: function exception [outer 42]"}));
    }
    {
        // A scope begun while another exception travels returns normally.
        wxtest::LogCapture log(3);
        // Its destructor runs during stack unwinding, so the trace scope inside starts and ends
        // with an exception already in flight. Merely asking whether one is in flight would label
        // it wrongly; what counts is whether one began after entry.
        struct Unwinder {
            ~Unwinder() { FunctionTrace during("during"); }
        };
        try {
            Unwinder unwinder;
            throw std::runtime_error("x");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(log.lines(), (lines_t{"DEBUG: function entry [during]", "DEBUG: function return [during]"}));
    }
    // Capturing at 2 instead of 3 must yield no trace lines at all.
    wxtest::LogCapture quiet(2);
    { FunctionTrace silent("silent"); }
    EXPECT_TRUE(quiet.lines().empty());
}

} // namespace
