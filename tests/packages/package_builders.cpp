/*
 * Builds real rpm and deb files from recipes by running the system's packaging tools, and prepares
 * rpm roots to install them into. A builder lays out a work tree under the caller's directory,
 * writes the spec or control text there, runs the tool and returns a package path. A failing tool
 * is reported through EXPECT, which does not stop the function, so callers go on after a failed
 * build. initRpmRoot has to run before installRpm, because both use the same database path below
 * the root.
 */
#include "package_builders.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include "support/test_support.h"

namespace wxtest {

namespace {

// Makes each parent in turn, so "/a/b" creates "/a" and then "/a/b". The search starts at 1 to
// skip the leading slash. Results are ignored, which lets existing directories pass.
void makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

// "/usr/bin/foo" gives "/usr/bin", and "/foo" gives an empty string, which still works after
// %{buildroot}.
std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The spec's %install section writes every file through printf with its
// content as an argument, so contents need only shell quoting.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so it closes the string, adds \' and
        // reopens it: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

void tagLines(std::string& spec, const char* tag, const std::vector<std::string>& values) {
    for (const std::string& value : values) spec += std::string(tag) + ": " + value + "\n";
}

} // namespace

std::string buildRpm(const std::string& dir, const RpmRecipe& recipe) {
    const std::string top = dir + "/rpmbuild-" + recipe.name + "-" + recipe.version + "-" + recipe.release;
    for (const char* sub : {"/SPECS", "/SOURCES", "/BUILD", "/RPMS", "/SRPMS", "/tmp"}) makeDirectories(top + sub);

    std::string spec;
    spec += "Name: " + recipe.name + "\nVersion: " + recipe.version + "\nRelease: " + recipe.release + "\n";
    if (!recipe.epoch.empty()) spec += "Epoch: " + recipe.epoch + "\n";
    // The fixed noarch matches the file name expected at the end. AutoReqProv: no turns off
    // rpmbuild's dependency generators, which would add to the recipe's lists.
    spec += "Summary: test package\nLicense: none\nBuildArch: noarch\nAutoReqProv: no\n";
    tagLines(spec, "Provides", recipe.provides);
    tagLines(spec, "Requires", recipe.requires_);
    tagLines(spec, "Conflicts", recipe.conflicts);
    tagLines(spec, "Obsoletes", recipe.obsoletes);
    spec += "%description\ntest package\n%install\n";
    for (const std::string& directory : recipe.directories) spec += "mkdir -p %{buildroot}" + directory + "\n";
    for (const auto& file : recipe.files) {
        spec += "mkdir -p %{buildroot}" + parentOf(file.first) + "\n";
        // A spec file reads %% as one percent sign, so the shell runs printf '%s'.
        spec += "printf '%%s' " + quoted(file.second) + " > %{buildroot}" + file.first + "\n";
    }
    for (const auto& link : recipe.symlinks) {
        spec += "mkdir -p %{buildroot}" + parentOf(link.first) + "\n";
        spec += "ln -s " + quoted(link.second) + " %{buildroot}" + link.first + "\n";
    }
    spec += "%files\n";
    // %dir packages the directory entry alone; without it rpm would also take in everything below.
    for (const std::string& directory : recipe.directories) spec += "%dir " + directory + "\n";
    for (const auto& file : recipe.files) spec += file.first + "\n";
    for (const auto& link : recipe.symlinks) spec += link.first + "\n";
    const std::string specFile = top + "/SPECS/" + recipe.name + ".spec";
    writeFile(specFile, spec);

    // _topdir and _tmppath keep the build's output inside this recipe's tree. The two %{nil}
    // macros switch off post-install processing and debug packages. The name format has no
    // architecture directory, so the file lands directly in RPMS, where it is looked for below.
    std::vector<std::string> argv{"rpmbuild", "--quiet", "--define", "_topdir " + top, "--define", "_tmppath " + top + "/tmp",
                                  "--define", "__os_install_post %{nil}", "--define", "debug_package %{nil}", "--define",
                                  "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"};
    std::vector<std::string> env;
    if (!recipe.buildTime.empty()) {
        // The macro makes rpm take the build time from SOURCE_DATE_EPOCH, so it is useless without
        // the variable set next.
        argv.insert(argv.end(), {"--define", "use_source_date_epoch_as_buildtime 1"});
        env.push_back("SOURCE_DATE_EPOCH=" + recipe.buildTime);
    }
    argv.insert(argv.end(), {"-bb", specFile});
    const RunResult built = run(argv, "", env);
    EXPECT_EQ(built.status, 0) << built.err;
    const std::string file = top + "/RPMS/" + recipe.name + "-" + recipe.version + "-" + recipe.release + ".noarch.rpm";
    EXPECT_TRUE(exists(file)) << built.out << built.err;
    return built.status == 0 ? file : std::string();
}

void shieldSystemRpmDatabase() {
    // Mounting twice would hide what was written to the first tmpfs. A failed ASSERT returns
    // before the flag is set, so the next call tries again.
    static bool done = false;
    if (done) return;
    struct stat st;
    if (::stat("/var/lib/rpm", &st) == 0 && S_ISDIR(st.st_mode)) {
        ASSERT_EQ(::mount("tmpfs", "/var/lib/rpm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"), 0);
    }
    done = true;
}

void initRpmRoot(const std::string& root) {
    makeDirectories(root + "/var/lib/rpm");
    const RunResult init = run({"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "--initdb"});
    EXPECT_EQ(init.status, 0) << init.err;
}

void installRpm(const std::string& root, const std::vector<std::string>& files) {
    std::vector<std::string> argv{"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "-i", "--nodeps", "--noscripts"};
    argv.insert(argv.end(), files.begin(), files.end());
    const RunResult installed = run(argv);
    EXPECT_EQ(installed.status, 0) << installed.err;
}

std::string buildDeb(const std::string& dir, const DebRecipe& recipe) {
    const std::string tree = dir + "/debtree-" + recipe.name + "-" + recipe.version;
    makeDirectories(tree + "/DEBIAN");
    std::string control = "Package: " + recipe.name + "\nVersion: " + recipe.version + "\n";
    if (!recipe.architecture.empty()) control += "Architecture: " + recipe.architecture + "\n";
    // extraFields goes in unchanged and must end with a newline, since the Description line may
    // follow it directly.
    control += "Maintainer: Test <test@example.test>\n" + recipe.extraFields;
    if (recipe.extraFields.find("Description:") == std::string::npos) control += "Description: test package\n";
    writeFile(tree + "/DEBIAN/control", control);
    for (const auto& file : recipe.files) {
        makeDirectories(parentOf(tree + file.first));
        writeFile(tree + file.first, file.second);
    }
    const std::string out = dir + "/" + recipe.name + "_" + recipe.version + ".deb";
    // --root-owner-group records root as owner whoever runs the tests.
    const RunResult built = run({"dpkg-deb", "--root-owner-group", "-Zxz", "--build", tree, out});
    EXPECT_EQ(built.status, 0) << built.err;
    return out;
}

// Assembles the archive by hand, so the control text is packed without the checks dpkg-deb makes
// when building.
std::string packDeb(const std::string& dir, const std::string& name, const std::string& control) {
    const std::string work = dir + "/pack-" + name;
    makeDirectories(work + "/control");
    makeDirectories(work + "/data");
    writeFile(work + "/control/control", control);
    writeFile(work + "/debian-binary", "2.0\n");
    EXPECT_EQ(run({"tar", "-C", work + "/control", "-czf", work + "/control.tar.gz", "./control"}).status, 0);
    EXPECT_EQ(run({"tar", "-C", work + "/data", "-czf", work + "/data.tar.gz", "."}).status, 0);
    const std::string out = dir + "/" + name + ".deb";
    // The deb format needs debian-binary first, then the control archive, then the data; ar stores
    // new members in argument order.
    const RunResult packed = run({"ar", "rc", out, work + "/debian-binary", work + "/control.tar.gz", work + "/data.tar.gz"});
    EXPECT_EQ(packed.status, 0) << packed.err;
    return out;
}

} // namespace wxtest
