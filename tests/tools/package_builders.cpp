/*
 * Builds small RPM and Debian packages from recipes with the system's packaging tools, and
 * installs RPMs into a separate root. For an RPM, the recipe becomes spec text, rpmbuild runs on
 * it in a tree named after the package, and the result is looked up at the path rpmFilePath
 * computes. For Debian, buildDeb lays out a tree for dpkg-deb, while packDeb assembles the archive
 * from its members. A root needs initRpmRoot before installRpm. The tools run through runChecked,
 * so a failing one raises an exception.
 */
#include "tools/package_builders.h"

#include <stdexcept>

#include <sys/mount.h>
#include <sys/stat.h>

#include "tools/basics.h"

namespace wxtest {

namespace {

// Makes each prefix in turn: for "/a/b/c" first "/a", then "/a/b", then the whole path. Results
// are ignored because existing directories are normal; a real failure shows when something is
// written there.
void makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

// For "/etc/x" this is "/etc". For "/x" it is empty, which behind %{buildroot} still names the
// root of the package.
std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The spec's %install section writes every file through printf with its
// content as an argument, so contents need only shell quoting.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one
        // and opens them again: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

void tagLines(std::string& spec, const char* tag, const std::vector<std::string>& values) {
    for (const std::string& value : values) spec += std::string(tag) + ": " + value + "\n";
}

std::string specText(const RpmRecipe& recipe) {
    std::string spec;
    spec += "Name: " + recipe.name + "\nVersion: " + recipe.version + "\nRelease: " + recipe.release + "\n";
    if (!recipe.epoch.empty()) spec += "Epoch: " + recipe.epoch + "\n";
    // AutoReqProv off keeps rpmbuild from deriving dependencies from the files, so the package
    // carries those the recipe lists.
    spec += "Summary: test package\nLicense: none\nBuildArch: " + recipe.arch + "\nAutoReqProv: no\n";
    tagLines(spec, "Provides", recipe.provides);
    tagLines(spec, "Requires", recipe.requires_);
    tagLines(spec, "Conflicts", recipe.conflicts);
    tagLines(spec, "Obsoletes", recipe.obsoletes);
    spec += "%description\ntest package\n%install\n";
    for (const std::string& directory : recipe.directories) spec += "mkdir -p %{buildroot}" + directory + "\n";
    for (const auto& file : recipe.files) {
        spec += "mkdir -p %{buildroot}" + parentOf(file.first) + "\n";
        // rpm expands macros in the spec first and turns %% into %, so the shell sees printf '%s'.
        // No line feed is added to the content.
        spec += "printf '%%s' " + quoted(file.second) + " > %{buildroot}" + file.first + "\n";
    }
    for (const auto& link : recipe.symlinks) {
        spec += "mkdir -p %{buildroot}" + parentOf(link.first) + "\n";
        spec += "ln -s " + quoted(link.second) + " %{buildroot}" + link.first + "\n";
    }
    // rpm runs Lua scriptlets in its built-in interpreter, so they need no shell in the root they
    // are installed into.
    for (const auto& scriptlet : recipe.scriptlets) spec += "%" + scriptlet.first + " -p <lua>\n" + scriptlet.second + "\n";
    spec += "%files\n";
    // %dir packages the directory alone; without it rpm would take in everything below as well.
    // Parents made only for a file or link are not listed, so the package does not own them.
    for (const std::string& directory : recipe.directories) spec += "%dir " + directory + "\n";
    for (const auto& file : recipe.files) spec += file.first + "\n";
    for (const auto& link : recipe.symlinks) spec += link.first + "\n";
    return spec;
}

} // namespace

std::string rpmRecipeText(const RpmRecipe& recipe) {
    // The build time is not part of the spec text, since buildRpm passes it through the
    // environment. The extra line makes recipes that differ only in it give different texts.
    return specText(recipe) + "%wxtest build time " + recipe.buildTime + "\n";
}

std::string rpmFilePath(const std::string& dir, const RpmRecipe& recipe) {
    // Has to agree with the top directory and the file name format that buildRpm passes to
    // rpmbuild. The epoch is not in the path, so recipes that differ only there share one file.
    return dir + "/rpmbuild-" + recipe.name + "-" + recipe.version + "-" + recipe.release + "/RPMS/" + recipe.name +
           "-" + recipe.version + "-" + recipe.release + "." + recipe.arch + ".rpm";
}

// The macros keep rpmbuild's work and temporary files below `dir`, put the package straight into
// RPMS without a directory per architecture, and switch off the steps that would alter installed
// files or add a debug package.
std::string buildRpm(const std::string& dir, const RpmRecipe& recipe) {
    const std::string top = dir + "/rpmbuild-" + recipe.name + "-" + recipe.version + "-" + recipe.release;
    for (const char* sub : {"/SPECS", "/SOURCES", "/BUILD", "/RPMS", "/SRPMS", "/tmp"}) makeDirectories(top + sub);
    const std::string specFile = top + "/SPECS/" + recipe.name + ".spec";
    writeFile(specFile, specText(recipe));

    // The build host goes into the header: a fixed one keeps rebuilds equal.
    std::vector<std::string> argv{"rpmbuild", "--quiet", "--define", "_topdir " + top, "--define", "_tmppath " + top + "/tmp",
                                  "--define", "__os_install_post %{nil}", "--define", "debug_package %{nil}", "--define",
                                  "_buildhost localhost", "--define",
                                  "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"};
    std::vector<std::string> env;
    if (!recipe.buildTime.empty()) {
        // Debian's rpm leaves both macros at 0: without them the build time
        // would still be the clock's.
        argv.insert(argv.end(), {"--define", "use_source_date_epoch_as_buildtime 1", "--define",
                                 "clamp_mtime_to_source_date_epoch 1"});
        env.push_back("SOURCE_DATE_EPOCH=" + recipe.buildTime);
    }
    argv.insert(argv.end(), {"--target", recipe.arch, "-bb", specFile});
    const RunResult built = runChecked(argv, "", env);
    const std::string file = rpmFilePath(dir, recipe);
    // A successful rpmbuild does not prove that the file has the expected name, so a mismatch is
    // reported here with the tool's output.
    if (!exists(file)) throw std::runtime_error("rpmbuild made no " + file + ": " + built.out + built.err);
    return file;
}

// Covers the machine's own RPM database with an empty tmpfs, once per process: a second mount
// would hide whatever was written since the first. Without that directory there is nothing to
// cover. The flag is set only after success, so a failed mount is tried again by the next call.
void shieldSystemRpmDatabase() {
    static bool done = false;
    if (done) return;
    struct stat st;
    if (::stat("/var/lib/rpm", &st) == 0 && S_ISDIR(st.st_mode) &&
        ::mount("tmpfs", "/var/lib/rpm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        throw std::runtime_error("cannot mount an empty /var/lib/rpm");
    done = true;
}

void initRpmRoot(const std::string& root) {
    makeDirectories(root + "/var/lib/rpm");
    runChecked({"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "--initdb"});
}

void installRpm(const std::string& root, const std::vector<std::string>& files) {
    // The database path is taken inside the root. Dependencies are not checked and scriptlets do
    // not run, so packages install into a root that holds nothing else.
    std::vector<std::string> argv{"rpm", "--root", root, "--dbpath", "/var/lib/rpm", "-i", "--nodeps", "--noscripts"};
    argv.insert(argv.end(), files.begin(), files.end());
    runChecked(argv);
}

std::string buildDeb(const std::string& dir, const DebRecipe& recipe) {
    const std::string tree = dir + "/debtree-" + recipe.name + "-" + recipe.version;
    // A tree left by an earlier build of the same name and version would
    // put its files and scripts into this package too.
    runChecked({"rm", "-rf", "--", tree});
    makeDirectories(tree + "/DEBIAN");
    std::string control = "Package: " + recipe.name + "\nVersion: " + recipe.version + "\n";
    if (!recipe.architecture.empty()) control += "Architecture: " + recipe.architecture + "\n";
    // The defaults are added only when extraFields does not contain the field's name, as a control
    // file may not repeat a field. Text in extraFields must end with a line feed, because the
    // description may follow directly.
    if (recipe.extraFields.find("Maintainer:") == std::string::npos) control += "Maintainer: Test <test@example.test>\n";
    control += recipe.extraFields;
    if (recipe.extraFields.find("Description:") == std::string::npos) control += "Description: test package\n";
    writeFile(tree + "/DEBIAN/control", control);
    // dpkg-deb refuses maintainer scripts that are not executable, hence the mode.
    for (const auto& script : recipe.scripts) writeFile(tree + "/DEBIAN/" + script.first, script.second, 0755);
    for (const auto& file : recipe.files) {
        makeDirectories(parentOf(tree + file.first));
        writeFile(tree + file.first, file.second);
    }
    // The file name as Debian's archive tools make it: no epoch.
    const std::string version = recipe.version.substr(recipe.version.find(':') + 1);
    const std::string arch = recipe.architecture.empty() ? "all" : recipe.architecture;
    // Name foo with version 1:2.0-1 and no architecture gives foo_2.0-1_all.deb. In a version
    // without a colon, find returns npos, adding 1 wraps to 0, and the whole version stays.
    const std::string out = dir + "/" + recipe.name + "_" + version + "_" + arch + ".deb";
    std::vector<std::string> env;
    if (!recipe.buildTime.empty()) env.push_back("SOURCE_DATE_EPOCH=" + recipe.buildTime);
    // Ownership is recorded as root's whoever runs the build, and a given build time replaces the
    // clock's in the archive.
    runChecked({"dpkg-deb", "--root-owner-group", "-Zxz", "--build", tree, out}, "", env);
    return out;
}

// Goes around dpkg-deb, so the control text enters the package as given, without that tool's
// checks, and the data part holds only an empty directory.
std::string packDeb(const std::string& dir, const std::string& name, const std::string& control) {
    const std::string work = dir + "/pack-" + name;
    makeDirectories(work + "/control");
    makeDirectories(work + "/data");
    writeFile(work + "/control/control", control);
    writeFile(work + "/debian-binary", "2.0\n");
    runChecked({"tar", "-C", work + "/control", "-czf", work + "/control.tar.gz", "./control"});
    runChecked({"tar", "-C", work + "/data", "-czf", work + "/data.tar.gz", "."});
    const std::string out = dir + "/" + name + ".deb";
    // The order matters: the Debian format wants debian-binary first, then the control archive,
    // then the data.
    runChecked({"ar", "rc", out, work + "/debian-binary", work + "/control.tar.gz", work + "/data.tar.gz"});
    return out;
}

} // namespace wxtest
