/*
 * Checks how a group of packages becomes an rpm call, without running rpm. GroupWorld holds
 * packages and removers under short names, and each test picks a group by those names and hands it
 * to rpmGroupCommand. The expected results are the kind of call, the trial and the real argument
 * lists, the title for the user, or the error that refuses the group. Arguments are compared word
 * by word, as lists.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "installers/rpm_group.h"
#include "messages/messages.h"
#include "packages/repository.h"
#include "packages/rpm_package.h"
#include "support/error_text.h"

namespace {

typedef std::vector<std::string> Lines;

// Packages by name: rpm packages with their file names, kernels, a remover
// and a requirer.
class GroupWorld {
public:
    // Besides plain packages there are awkward ones: a file name with a blank, both quotes and a
    // command substitution, one with a wildcard, one that starts like an option, and removers
    // whose names are not plain package names. "wx-kern" is a kernel only through its provide.
    GroupWorld() {
        add("wx-a", "1.0-1", "f1");
        add("wx-b", "2.0-1", "f2");
        add("kernel", "5.1-1", "k1");
        add("wx-kern", "5.1-1", "k2")->addProvide("kernel = 5.1");
        add("wx-odd", "1.0-1", "my \"file's $(touch wx-pwned).rpm");
        add("wx-glob", "1.0-1", "wx-*.rpm");
        add("wx-dash", "1.0-1", "-dash.rpm");
        named["remover"] = repository.addRemoverFor("wx-old");
        named["bad remover"] = repository.addRemoverFor("wx-old;reboot");
        named["option remover"] = repository.addRemoverFor("--nodeps");
    }

    cpkgs_t group(const std::vector<std::string>& names) {
        cpkgs_t list;
        // at() throws on a name that was never added, so a typing error in a case can't pass as a
        // smaller group.
        for (const std::string& name : names) list.push_back(named.at(name));
        return list;
    }

    Repository repository;

private:
    Package* add(const std::string& name, const std::string& version, const std::string& file) {
        packages.emplace_back(new RPMPackage(name, version));
        packages.back()->setFileName(file);
        packages.back()->setArch("noarch");
        named[name] = packages.back().get();
        return packages.back().get();
    }

    // Owns the packages through pointers, so the addresses kept in `named` stay valid while the
    // vector grows. The removers are not in here; they come from the repository.
    std::vector<std::unique_ptr<Package>> packages;
    std::map<std::string, const Package*> named;
};

std::string cwd() {
    // The expected absolute names are built from the directory the test runs in; if getcwd fails
    // the result is empty and those comparisons fail.
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

TEST(RpmGroupCommandTest, CommandsFollowTheGroup) {
    struct Case {
        std::vector<std::string> group;
        bool debug;
        Lines program;
        RpmGroupCommand::Kind kind;
        // The trial call is the real one with "--test" added after the other options. Both lists
        // are empty for a TRANSACTION, the kind expected when one group removes and installs.
        Lines test;
        Lines real;
    };
    const Lines rpm = {"rpm"};
    const Lines rooted = {"rpm", "--root", "/tmp/r", "--dbpath", "/var/lib/rpm"};
    // Takes the words by value, so `rooted` stays unchanged for the next use.
    const auto with = [](Lines words, const Lines& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    // After the C++ escapes this is the directory followed by /my \"file\'s $(touch wx-pwned).rpm:
    // only the two quotes get a backslash, while the blank, the dollar and the brackets stay as
    // they are.
    const std::string odd = cwd() + "/my \\\"file\\'s $(touch wx-pwned).rpm";
    const std::vector<Case> cases = {
        {{"wx-a", "wx-b"}, false, rpm, RpmGroupCommand::UPGRADE, {"rpm", "-U", "--test", "f1", "f2"},
         {"rpm", "-U", "f1", "f2"}},
        {{"wx-a"}, true, rpm, RpmGroupCommand::UPGRADE, {"rpm", "-U", "-v", "--test", "f1"}, {"rpm", "-U", "-v", "f1"}},
        {{"kernel", "wx-kern"}, false, rpm, RpmGroupCommand::KERNEL, {"rpm", "-i", "--test", "k1", "k2"},
         {"rpm", "-i", "k1", "k2"}},
        {{"kernel"}, true, rpm, RpmGroupCommand::KERNEL, {"rpm", "-i", "-v", "--test", "k1"}, {"rpm", "-i", "-v", "k1"}},
        {{"remover"}, false, rpm, RpmGroupCommand::REMOVE, {"rpm", "-e", "--allmatches", "--test", "wx-old"},
         {"rpm", "-e", "--allmatches", "wx-old"}},
        {{"remover"}, true, rpm, RpmGroupCommand::REMOVE, {"rpm", "-e", "--allmatches", "-v", "--test", "wx-old"},
         {"rpm", "-e", "--allmatches", "-v", "wx-old"}},
        {{"remover", "wx-a"}, false, rpm, RpmGroupCommand::TRANSACTION, {}, {}},
        {{"wx-a"}, false, rooted, RpmGroupCommand::UPGRADE, with(rooted, {"-U", "--test", "f1"}), with(rooted, {"-U", "f1"})},
        // Names that are not plain words become absolute, with what rpm
        // would take away escaped.
        {{"wx-odd"}, false, rpm, RpmGroupCommand::UPGRADE, {"rpm", "-U", "--test", odd}, {"rpm", "-U", odd}},
        {{"wx-dash"}, false, rpm, RpmGroupCommand::UPGRADE, {"rpm", "-U", "--test", cwd() + "/-dash.rpm"},
         {"rpm", "-U", cwd() + "/-dash.rpm"}},
    };
    GroupWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.front() + (c.debug ? " debug" : ""));
        const RpmGroupCommand command = rpmGroupCommand(world.group(c.group), c.debug, c.program);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.test, c.test);
        EXPECT_EQ(command.real, c.real);
    }
}

TEST(RpmGroupCommandTest, TitlesNameTheMembers) {
    GroupWorld world;
    EXPECT_EQ(rpmGroupCommand(world.group({"wx-a", "wx-b"}), false, {"rpm"}).title,
              "Installing the package wx-a-1.0-1.noarch, wx-b-2.0-1.noarch");
    EXPECT_EQ(rpmGroupCommand(world.group({"remover"}), false, {"rpm"}).title, "Removing the package wx-old");
    // A transaction that installs and removes names what it removes, not the
    // remover standing in for it.
    EXPECT_EQ(rpmGroupCommand(world.group({"remover", "wx-a"}), false, {"rpm"}).title,
              "Installing the package wx-a-1.0-1.noarch; Removing the package wx-old");
}

TEST(RpmGroupCommandTest, RefusesGroupsRpmMustNotSee) {
    GroupWorld world;
    // A kernel is installed with -i and other packages with -U, so a group that mixes them is
    // refused as a whole.
    error kernel(5, 1, 1, 3);
    kernel << Messages::get("err_kernel_depsproblem");
    EXPECT_EQ(wxtest::failureOf([&] { rpmGroupCommand(world.group({"kernel", "wx-a"}), false, {"rpm"}); }),
              wxtest::describeError(kernel));
    EXPECT_EQ(kernel.getMessages(), "Unable to install the kernel package.\n");
    // rpm would expand the wildcard to other files.
    for (const char* name : {"bad remover", "option remover", "wx-glob"}) {
        // "wx-old;reboot" is no package name, "--nodeps" would be read as an option, and
        // "wx-*.rpm" is a pattern.
        SCOPED_TRACE(name);
        const std::string failure = wxtest::failureOf([&] { rpmGroupCommand(world.group({name}), false, {"rpm"}); });
        // These eight characters are the error's four numbers and the bar after them, as
        // error_text writes them.
        EXPECT_EQ(failure.substr(0, 8), "6,1,1,3|");
        EXPECT_NE(failure.find("can not be given to rpm"), std::string::npos) << failure;
    }
}

TEST(RpmGroupCommandTest, ProgramCarriesRootAndDatabasePath) {
    EXPECT_EQ(rpmProgram("", ""), Lines({"rpm"}));
    EXPECT_EQ(rpmProgram("", "/var/lib/rpm"), Lines({"rpm", "--dbpath", "/var/lib/rpm"}));
    // The root with a blank stays one word of the list; no quotes are added.
    EXPECT_EQ(rpmProgram("/tmp/a root", "/var/lib/rpm"), Lines({"rpm", "--root", "/tmp/a root", "--dbpath", "/var/lib/rpm"}));
}

} // namespace
