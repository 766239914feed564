/*
 * Feeds made-up package records through the repository and its resolver, then compares what
 * PackagesReporter prints as text or as XML. Each case fills a fresh Plan, which keeps the
 * repository of known packages and the list of planned ones side by side. All additions and
 * removals come first, since asking for the output resolves the plan and then prints it. The XML
 * is parsed and flattened to one line, so that a case can state its expected containers as a
 * string.
 */
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "messages/messages.h"
#include "packages/repository.h"
#include "reports/packages_report.h"
#include "reports/reporter.h"
#include "support/error_text.h"
#include "xml_text.h"

namespace {

// A repository from package-cache records: "type name version-release arch
// [extra lines]" per package.
class Plan {
public:
    // Splits the version at its first dash: "1.2-3" gives V:1.2 and L:3, while an epoch stays in
    // front, so "2:1.0-7" gives V:2:1.0 and L:7. Without a dash there is no L line. The extra text
    // must end in a newline, because the P line is appended straight after it.
    void add(char type, const std::string& name, const std::string& version, const std::string& arch = "i386",
             const std::string& extra = "") {
        const size_t dash = version.find('-');
        std::string record = "N:" + name + "\nV:" + version.substr(0, dash) + "\n";
        if (dash != std::string::npos) record += "L:" + version.substr(dash + 1) + "\n";
        record += "A:" + arch + "\n" + extra + "P:" + name + "\nX:\n";
        std::istringstream in(record);
        repository.addFromCache(in, type, Repository::DUPS_KEEP_ALL, nullptr);
        // Type 's' stands for an installed package: the repository knows it, but it is not part of
        // the plan. For the others, this relies on the new package being the last in the
        // repository's list.
        if (type != 's') list.push_back(repository.getPkgList().back());
    }
    void remove(const std::string& name) { list.push_back(repository.addRemoverFor(name)); }

    std::string text() {
        repository.resolveRequires();
        std::ostringstream out;
        PackagesReporter(list, &repository, false).put(out);
        return out.str();
    }
    std::string xml() {
        repository.resolveRequires();
        std::ostringstream out;
        PackagesReporter(list, &repository, true).put(out);
        return out.str();
    }

    // The list holds pointers to packages that come from the repository, so the two have to stay
    // together; declared first, the repository is destroyed last.
    Repository repository;
    cpkgs_t list;
};

// Expected after the list when a kernel is installed or upgraded, but not when one is only
// removed.
const std::string kKernelNote = "Note: new kernel installation required\n";

TEST(PackagesReport, TextListsInstallsUpgradesAndRemovals) {
    const std::string kNothing = Messages::get("packages_no_reqpackages") + "\n";
    struct Case {
        const char* name;
        void (*build)(Plan&);
        std::string text;
    } cases[] = {
        {"empty", [](Plan&) {}, kNothing},
        {"one install", [](Plan& p) { p.add('b', "foo", "1.2-3"); }, "  1. [I] foo-1.2-3.i386\n"},
        {"upgrade of an installed package",
         [](Plan& p) {
             p.add('s', "foo", "1.0-1");
             // The tag depends on what is installed, not on the type letter: this 'u' package
             // prints as [U] because foo is already there, whereas the 'u' package in the new
             // kernel case prints as [I].
             p.add('u', "foo", "1.2-3");
         },
         "  1. [U] foo-1.2-3.i386\n"},
        {"a remover names the installed package",
         [](Plan& p) {
             p.add('s', "foo", "2:1.0-7", "x86_64");
             p.remove("foo");
         },
         "  1. [R] foo-2:1.0-7.x86_64\n"},
        {"a remover of nothing installed", [](Plan& p) { p.remove("ghost"); }, kNothing},
        // The resolver keeps an installed package that a new one needs: it
        // is no upgrade of itself, and nothing happens to it.
        {"an installed package the plan leans on",
         [](Plan& p) {
             p.add('s', "talvo-base", "18.0.2-1");
             // add() leaves installed packages out of the list, so this one is put in by hand to
             // imitate the resolver.
             p.list.push_back(p.repository.getPkgList().back());
             p.add('b', "talvo-panel", "18.0.2-1");
         },
         "  1. [I] talvo-panel-18.0.2-1.i386\n"},
        {"an obsoleted package of another name goes",
         [](Plan& p) {
             // Nobody asks for oldname to be removed; its [R] line comes solely from the O: line
             // in the record of newname.
             p.add('s', "oldname", "1.0-1");
             p.add('b', "newname", "2.0-1", "i386", "O:oldname\n");
         },
         "  1. [I] newname-2.0-1.i386\n  2. [R] oldname-1.0-1.i386\n"},
        {"installs, upgrades, removals; names in byte order",
         [](Plan& p) {
             // Added out of order on purpose. The kind of action sorts before the name, so the
             // upgrade of zeta precedes the removal of gone, and "Alpha" comes before "beta"
             // because capitals have lower byte values.
             p.add('s', "zeta", "1-1");
             p.add('s', "gone", "1-1");
             p.add('u', "zeta", "2-1");
             p.add('b', "beta", "1-1");
             p.add('b', "Alpha", "1-1");
             p.remove("gone");
         },
         "  1. [I] Alpha-1-1.i386\n  2. [I] beta-1-1.i386\n  3. [U] zeta-2-1.i386\n  4. [R] gone-1-1.i386\n"},
        {"a new kernel",
         [](Plan& p) { p.add('u', "kernel-core", "6.1-1", "x86_64", "P:kernel\n"); },
         "  1. [I] kernel-core-6.1-1.x86_64\n" + kKernelNote},
        {"an upgraded kernel",
         [](Plan& p) {
             p.add('s', "kernel", "6.0-1", "x86_64");
             p.add('u', "kernel", "6.1-1", "x86_64");
         },
         "  1. [U] kernel-6.1-1.x86_64\n" + kKernelNote},
        {"a kernel removed needs no note",
         [](Plan& p) {
             p.add('s', "kernel", "6.0-1", "x86_64");
             p.remove("kernel");
         },
         "  1. [R] kernel-6.0-1.x86_64\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        c.build(plan);
        EXPECT_EQ(plan.text(), c.text);
    }
}

TEST(PackagesReport, TheNumberFieldWidensPastThreeDigits) {
    Plan plan;
    char name[16];
    for (int i = 1; i <= 1000; ++i) {
        // Zero padding makes byte order agree with numeric order; unpadded, "p10" would sort
        // before "p2" and the indexes checked below would not match.
        std::snprintf(name, sizeof name, "p%04d", i);
        plan.add('b', name, "1-1", "noarch");
    }
    std::istringstream lines(plan.text());
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    // An exact count also shows that no note or other extra line follows the list.
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all[0], "  1. [I] p0001-1-1.noarch");
    EXPECT_EQ(all[9], " 10. [I] p0010-1-1.noarch");
    EXPECT_EQ(all[99], "100. [I] p0100-1-1.noarch");
    EXPECT_EQ(all[999], "1000. [I] p1000-1-1.noarch");
}

// The XML answer parsed back: each container's packages and counts.
std::string containers(const std::string& answer) {
    TiXmlDocument document;
    document.Parse(answer.c_str());
    // A failed parse may leave no root element, so that is checked before asking for its child.
    // The problem is returned as text and shows up as an ordinary mismatch in the caller.
    const TiXmlElement* packages = document.RootElement() ? document.RootElement()->FirstChildElement() : nullptr;
    if (packages == nullptr || packages->ValueStr() != "packages") return "<no packages element>";
    return reportstest::childrenText(*packages);
}

TEST(PackagesReport, XmlPlacesAndCountsEachPackage) {
    struct Case {
        const char* name;
        void (*build)(Plan&);
        std::string xml;
    } cases[] = {
        {"empty", [](Plan&) {},
         "system_packages(install_num=0 upgrade_num=0 remove_num=0 bytes=0 )kernel_packages(install_num=0 bytes=0 )"
         "build_packages(install_num=0 upgrade_num=0 remove_num=0 bytes=0 )"},
        {"every kind",
         [](Plan& p) {
             p.add('s', "libx", "1-1");
             p.add('s', "kernel", "6.0-1", "x86_64", "s:100\n");
             p.add('s', "gone", "1-1", "i386", "s:77\n");
             // The epoch stays in the version attribute, giving version=1:2.5 and release=1. Only
             // this package's 10 bytes count for the system container: the 77 of the removed
             // package appear on its own entry but not in the total.
             p.add('u', "libx", "1:2.5-1", "i386", "s:10\n");
             // Kernels have a container without an upgrade count, so this one is counted in
             // install_num although its action reads upgrade.
             p.add('u', "kernel", "6.1-2", "x86_64", "s:1000\n");
             p.add('b', "panel", "18.0-4", "noarch", "s:500\n");
             // Type 't' packages are planned but appear in no container and no count.
             p.add('t', "thirdparty", "1-1", "noarch", "s:9\n");
             p.remove("gone");
         },
         "system_packages(install_num=0 upgrade_num=1 remove_num=1 bytes=10 "
         "[action=upgrade name=libx version=1:2.5 release=1 arch=i386 size=10 ]"
         "[action=remove name=gone version=1 release=1 arch=i386 size=77 ])"
         "kernel_packages(install_num=1 bytes=1000 "
         "[action=upgrade name=kernel version=6.1 release=2 arch=x86_64 size=1000 ])"
         "build_packages(install_num=1 upgrade_num=0 remove_num=0 bytes=500 "
         "[action=install name=panel version=18.0 release=4 arch=noarch size=500 ])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        // Stops here if building fails, since a half-filled plan would make the later mismatches
        // misleading.
        ASSERT_EQ(wxtest::failureOf([&] { c.build(plan); }), "none");
        std::string answer;
        EXPECT_EQ(wxtest::failureOf([&] { answer = plan.xml(); }), "none");
        EXPECT_EQ(containers(answer), c.xml);
        // Checked on the raw answer because parsing would hide it: the root element follows the
        // declaration with no whitespace between, and the answer ends in a newline.
        EXPECT_NE(answer.find("?><wendrix status=\"ok\"><packages><system_packages "), std::string::npos) << answer;
        EXPECT_EQ(answer.back(), '\n');
    }
}

TEST(PackagesReport, BytesAreCountedInSixtyFourBits) {
    Plan plan;
    plan.add('b', "big", "1-1", "noarch");
    plan.add('b', "bigger", "1-1", "noarch");
    // The setter takes a signed 32-bit value, so 3221225472 is stored as -1073741824 and must be
    // read back as unsigned. The sum, 5368709120, exceeds 32 bits as well; a 32-bit total would
    // wrap to 1073741824.
    const_cast<Package*>(plan.list[0])->setSize(static_cast<int32_t>(3221225472u));
    const_cast<Package*>(plan.list[1])->setSize(static_cast<int32_t>(2147483648u));
    EXPECT_EQ(containers(plan.xml()),
              "system_packages(install_num=0 upgrade_num=0 remove_num=0 bytes=0 )kernel_packages(install_num=0 bytes=0 )"
              "build_packages(install_num=2 upgrade_num=0 remove_num=0 bytes=5368709120 "
              "[action=install name=big version=1 release=1 arch=noarch size=3221225472 ]"
              "[action=install name=bigger version=1 release=1 arch=noarch size=2147483648 ])");
}

} // namespace
