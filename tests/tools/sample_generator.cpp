/*
 * Builds every recipe into a package file, four at a time, and describes each result in a Built.
 * These descriptions then drive the rest: grouped by directory they become the package records and
 * repository metadata, and looked up by path they supply the sums and sizes for placeholders in
 * the copied text files. Packages therefore have to be finished before metadata, and placeholders
 * can be filled only once sums and sizes are known. All of it is written to a temporary sibling
 * directory that replaces the target at the end. Times, file order and modes are pinned throughout
 * so that reruns give the same bytes.
 */
#include "tools/sample_generator.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <utime.h>

#include "core/md5.h"
#include "tools/basics.h"
#include "tools/package_builders.h"

namespace wxtest {

namespace {

namespace fs = std::filesystem;

// Serves both as the place to look for recipes and as the first path component that the copying
// pass in generateInto skips.
const char kRecipes[] = "recipes";
const char kHeadersFile[] = "headers.gz";
const char kSuite[] = "bookworm";

// One built package file with what its records and elements state.
struct Built {
    // Together with fileName this forms the key under which filledPlaceholders finds the package,
    // so both sides have to spell the directory the same way.
    std::string directory;  // relative to the source root
    std::string fileName;
    std::string name;
    std::string epoch;
    std::string version;
    // Empty for a Debian version without a dash.
    std::string release;
    std::string arch;
    // Relations are held in the record form "name >= 1.0": recordDependency converts those of a
    // control recipe, while those of a spec recipe are taken as written.
    std::vector<std::string> requires_;
    std::vector<std::string> provides;
    std::vector<std::string> conflicts;
    std::vector<std::string> obsoletes;
    std::string md5;
    std::uintmax_t size = 0;
    // Decides where buildRecipe finds the finished file in its scratch directory, and which kind
    // of repository writeBuildDirectory makes.
    bool deb = false;
};

std::string timeText() { return std::to_string(kSampleSourceTime); }

// The -n option keeps a time stamp out of the gzip header; without it the same text could compress
// to different bytes on each run.
std::string gzipped(const std::string& text) { return runChecked({"gzip", "-n", "-9", "-c"}, text).out; }

// Strips only blanks and tabs; other white space, such as a carriage return, stays.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty items are dropped, so a trailing comma does no harm: "a, b (>= 1)," gives "a" and "b (>=
// 1)".
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!trimmed(item).empty()) items.push_back(trimmed(item));
    return items;
}

// "name (>= 1.0)" as a package-cache dependency text: "name >= 1.0".
std::string recordDependency(const std::string& debian) {
    // Group 1 is the name, groups 2 and 3 the relation and version, which are either both there or
    // both missing. The name stops at a bar and the whole text has to match, which is what turns
    // "a | b" down. Recipes are built on several threads, but the initialisation of a local static
    // is thread-safe and the expression is only read afterwards.
    static const std::regex form(R"(([^ (|]+)\s*(?:\(\s*(<<|<=|=|>=|>>)\s*([^ )]+)\s*\))?)");
    std::smatch match;
    if (!std::regex_match(debian, match, form))
        throw std::runtime_error("unsupported dependency (no alternatives, please): " + debian);
    if (!match[2].matched) return match[1];
    std::string op = match[2];
    // Debian doubles the sign for a strict relation, the record has it once: "foo (<< 2)" becomes
    // "foo < 2". The other three relations pass through unchanged.
    if (op == "<<") op = "<";
    if (op == ">>") op = ">";
    return std::string(match[1]) + " " + op + " " + std::string(match[3]);
}

// The fields of a control text, in order; continuation lines join their field.
std::vector<std::pair<std::string, std::string>> controlFields(const std::string& text, const std::string& path) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // The line is appended with its leading blank, so buildFromControl can write the field
        // back into a control text and it still reads as one field. An indented line before the
        // first field has nothing to continue and goes on to the colon check.
        if ((line[0] == ' ' || line[0] == '\t') && !fields.empty()) {
            fields.back().second += "\n" + line;
            continue;
        }
        // Only the first colon separates, so "Version: 1:2.0-3" keeps its epoch in the value.
        const auto colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error(path + ": not a field: " + line);
        fields.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return fields;
}

// A small payload that names the package, so that every package has a file.
std::map<std::string, std::string> payload(const std::string& name, const std::string& version) {
    // The package name is part of the path, so packages of different names never own the same
    // payload file.
    return {{"/opt/sample-payload/" + name + "/VERSION", name + " " + version + "\n"}};
}

// Splits at the first colon and the last dash, since the upstream part may itself contain dashes:
// "1:2.0-rc1-3" gives epoch "1", version "2.0-rc1" and release "3". Without a colon the epoch is
// left as it was; without a dash the whole rest is the version.
void splitVersion(const std::string& text, Built& built) {
    std::string rest = text;
    const auto colon = rest.find(':');
    if (colon != std::string::npos) {
        built.epoch = rest.substr(0, colon);
        rest.erase(0, colon + 1);
    }
    const auto dash = rest.rfind('-');
    built.version = rest.substr(0, dash);
    built.release = dash == std::string::npos ? "" : rest.substr(dash + 1);
}

// Name, version and architecture go into their own recipe members, and any other field is passed
// on as an extra control line. A recipe without a Version takes the default of DebRecipe, which
// then also reaches the record.
Built buildFromControl(const std::string& recipePath, const std::string& scratch) {
    DebRecipe recipe;
    recipe.buildTime = timeText();
    Built built;
    built.deb = true;
    for (const auto& field : controlFields(readFile(recipePath), recipePath)) {
        const std::string& key = field.first;
        const std::string& value = field.second;
        if (key == "Package") recipe.name = value;
        else if (key == "Version") recipe.version = value;
        else if (key == "Architecture") recipe.architecture = value;
        else recipe.extraFields += key + ": " + value + "\n";
        // Not part of the chain above on purpose: a relation field has already gone into the
        // package as an extra field, and here it is parsed a second time for the record. Depends
        // and Pre-Depends share one list, in the order of the control text.
        if (key == "Depends" || key == "Pre-Depends")
            for (const auto& item : commaList(value)) built.requires_.push_back(recordDependency(item));
        if (key == "Provides")
            for (const auto& item : commaList(value)) built.provides.push_back(recordDependency(item));
        if (key == "Conflicts")
            for (const auto& item : commaList(value)) built.conflicts.push_back(recordDependency(item));
    }
    // The architecture starts out as "all", so this catches only a recipe that states an empty
    // one, for which buildDeb would leave the field out.
    if (recipe.name.empty() || recipe.architecture.empty())
        throw std::runtime_error(recipePath + ": Package and Architecture are required");
    recipe.files = payload(recipe.name, recipe.version);
    built.name = recipe.name;
    built.arch = recipe.architecture;
    splitVersion(recipe.version, built);
    const std::string file = buildDeb(scratch, recipe);
    built.fileName = fs::path(file).filename();
    return built;
}

// Accepts plain "Tag: value" lines only, not a full spec: a section such as %description has no
// colon and raises an error, as does an unknown tag. Relations are not split at commas, so each
// one needs a line of its own to become a separate record entry.
Built buildFromSpec(const std::string& recipePath, const std::string& scratch) {
    RpmRecipe recipe;
    recipe.buildTime = timeText();
    std::istringstream in(readFile(recipePath));
    for (std::string line; std::getline(in, line);) {
        // The blank check comes first, so line[0] is read only when there is a character. A
        // comment has to start in the first column.
        if (trimmed(line).empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) throw std::runtime_error(recipePath + ": not a tag line: " + line);
        const std::string tag = line.substr(0, colon);
        const std::string value = trimmed(line.substr(colon + 1));
        if (tag == "Name") recipe.name = value;
        else if (tag == "Version") recipe.version = value;
        else if (tag == "Release") recipe.release = value;
        else if (tag == "Epoch") recipe.epoch = value;
        else if (tag == "BuildArch") recipe.arch = value;
        else if (tag == "Requires") recipe.requires_.push_back(value);
        else if (tag == "Provides") recipe.provides.push_back(value);
        else if (tag == "Conflicts") recipe.conflicts.push_back(value);
        else if (tag == "Obsoletes") recipe.obsoletes.push_back(value);
        else throw std::runtime_error(recipePath + ": unknown tag " + tag);
    }
    if (recipe.name.empty()) throw std::runtime_error(recipePath + ": Name is required");
    // The payload states version and release but not the epoch.
    recipe.files = payload(recipe.name, recipe.version + "-" + recipe.release);
    Built built;
    built.name = recipe.name;
    built.epoch = recipe.epoch;
    built.version = recipe.version;
    built.release = recipe.release;
    built.arch = recipe.arch;
    built.requires_ = recipe.requires_;
    built.provides = recipe.provides;
    // rpm gives every package the provide of its own name and version, after
    // the ones its spec states; the headers file carries it as rpm does.
    built.provides.push_back(recipe.name + " = " + (recipe.epoch.empty() ? "" : recipe.epoch + ":") + recipe.version +
                             "-" + recipe.release);
    built.conflicts = recipe.conflicts;
    built.obsoletes = recipe.obsoletes;
    const std::string file = buildRpm(scratch, recipe);
    built.fileName = fs::path(file).filename();
    return built;
}

// Sets the file's times to the fixed time: the yum metadata records it.
void stamp(const std::string& path) {
    // Both the access and the modification time are set.
    struct utimbuf times{static_cast<time_t>(kSampleSourceTime), static_cast<time_t>(kSampleSourceTime)};
    if (::utime(path.c_str(), &times) != 0) throw std::runtime_error("cannot set the time of " + path);
}

// Builds the recipe into `output`/its directory and describes the result.
Built buildRecipe(const fs::path& recipe, const fs::path& recipesRoot, const std::string& output) {
    // Several recipes are built at once, so each one works in a scratch directory of its own. The
    // package has to be copied out before this object goes away.
    TempDir scratch;
    Built built;
    if (recipe.extension() == ".control") built = buildFromControl(recipe, scratch.path());
    else if (recipe.extension() == ".spec") built = buildFromSpec(recipe, scratch.path());
    else throw std::runtime_error("not a recipe (.control or .spec): " + recipe.string());
    // A recipe at recipes/rpm/base/foo.spec gives "rpm/base", so the output mirrors the recipe
    // tree without its first level.
    built.directory = recipe.parent_path().lexically_relative(recipesRoot).string();
    const std::string target = output + "/" + built.directory + "/" + built.fileName;
    fs::create_directories(output + "/" + built.directory);
    // buildDeb leaves its file directly in the scratch directory, while the rpm lies in the build
    // tree below it. This path repeats the layout that buildRpm uses and has to change along with
    // it.
    const std::string made =
        built.deb ? scratch / built.fileName : scratch.path() + "/rpmbuild-" + built.name + "-" + built.version + "-" +
                                                   built.release + "/RPMS/" + built.fileName;
    // Without an overwrite option copy_file fails on an existing target, so one recipe cannot
    // silently replace the package of another.
    fs::copy_file(made, target);
    fs::permissions(target, fs::perms(0644));
    // Has to follow the copy, which gives the target a fresh modification time.
    stamp(target);
    built.size = fs::file_size(target);
    built.md5 = md5OfFile(target);
    // An empty sum is taken as a failed read and stops the run before it can get into a record or
    // a package element.
    if (built.md5.empty()) throw std::runtime_error("cannot read " + target);
    return built;
}

// The package-cache record of one package (the headers file's format).
std::string cacheRecord(const Built& built) {
    // One tagged line per value. The epoch line is left out when there is none, but the release
    // line is written even when empty. The closing "X:" line ends the record, which lets
    // writeBuildDirectory simply string records together.
    std::string record = "F:" + built.fileName + "\nN:" + built.name + "\n";
    if (!built.epoch.empty()) record += "E:" + built.epoch + "\n";
    record += "V:" + built.version + "\nL:" + built.release + "\nA:" + built.arch + "\ns:" + std::to_string(built.size) +
              "\nB:" + timeText() + "\nM:" + built.md5 + "\n";
    for (const auto& item : built.requires_) record += "R:" + item + "\n";
    for (const auto& item : built.provides) record += "P:" + item + "\n";
    for (const auto& item : built.conflicts) record += "C:" + item + "\n";
    for (const auto& item : built.obsoletes) record += "O:" + item + "\n";
    return record + "X:\n";
}

std::string sha256OfFile(const std::string& path) {
    // The tool prints the sum, blanks and the file name; the part before the first blank is the
    // sum.
    const std::string out = runChecked({"sha256sum", "--", path}).out;
    return out.substr(0, out.find(' '));
}

// An APT repository whose root is the build directory: the .deb files lie
// flat in it, the index under dists/<suite>/main/binary-amd64.
void writeAptTree(const std::string& directory) {
    // Running inside the directory makes the index name the files relative to it, which is the
    // repository root. With --multiversion, several versions of one package all stay in the index.
    // The empty override file changes no entry.
    const std::string packages = runChecked({"env", "-C", directory, "dpkg-scanpackages", "--multiversion", ".", "/dev/null"}).out;
    const std::string suite = directory + "/dists/" + kSuite;
    const std::string binary = suite + "/main/binary-amd64";
    fs::create_directories(binary);
    writeFile(binary + "/Packages", packages);
    writeFile(binary + "/Packages.gz", gzipped(packages));
    std::string md5s, sha256s;
    // Names are relative to the suite directory, as a Release file lists them. Both files have to
    // be complete by now, since their sizes and sums are taken here.
    for (const char* name : {"main/binary-amd64/Packages", "main/binary-amd64/Packages.gz"}) {
        const std::string path = suite + "/" + name;
        const std::string size = std::to_string(fs::file_size(path));
        // The leading blank makes the line a continuation of the MD5Sum or SHA256 field it ends up
        // under.
        md5s += " " + md5OfFile(path) + " " + size + " " + name + "\n";
        sha256s += " " + sha256OfFile(path) + " " + size + " " + name + "\n";
    }
    // A fixed date: apt refuses a Release file dated in the future, and a
    // rebuild must not change it.
    writeFile(suite + "/Release", std::string("Origin: Talvo sample\nLabel: Talvo sample\nSuite: ") + kSuite +
                                      "\nCodename: " + kSuite +
                                      "\nDate: Thu, 01 Jan 2026 00:00:00 UTC\nArchitectures: amd64\nComponents: main\n"
                                      "Description: Talvo sample packages\nMD5Sum:\n" +
                                      md5s + "SHA256:\n" + sha256s);
}

void writeYumMetadata(const std::string& directory) {
    // Pinning the revision and setting the time stamps to it keeps the time of the run out of the
    // metadata. The packages were stamped earlier for the same reason.
    runChecked({"createrepo_c", "--quiet", "--no-database", "--revision", timeText(), "--set-timestamp-to-revision",
                directory});
}

// Expects at least one package, which holds because generateInto creates a group only when it adds
// a package to it. The records follow the order of the list.
void writeBuildDirectory(const std::string& directory, const std::vector<const Built*>& packages) {
    std::string records;
    bool debs = false, rpms = false;
    for (const Built* built : packages) {
        records += cacheRecord(*built);
        (built->deb ? debs : rpms) = true;
    }
    // A directory gets a single kind of repository, so a mixture is refused before anything is
    // written here.
    if (debs && rpms) throw std::runtime_error(directory + " mixes .deb and .rpm recipes");
    writeFile(directory + "/" + kHeadersFile, gzipped(records));
    if (debs) writeAptTree(directory);
    else writeYumMetadata(directory);
}

// Fills the placeholders of each package element from the file it names,
// which lies in the description's build directory.
std::string filledPlaceholders(const std::string& text, const std::string& relativePath,
                               const std::map<std::string, const Built*>& byPath) {
    // A text without these placeholders is returned untouched: it needs no build_dir, and it
    // escapes the line-by-line copy below, which ends the last line with a newline even if it had
    // none.
    if (text.find("@MD5@") == std::string::npos && text.find("@SIZE@") == std::string::npos &&
        text.find("@BUILDTIME@") == std::string::npos)
        return text;
    static const std::regex buildDir(R"(build_dir="([^"]*)\")");
    // The leading blank keeps an attribute whose name merely ends in "file" from matching.
    static const std::regex fileAttribute(R"( file="([^"]*)\")");
    std::smatch match;
    if (!std::regex_search(text, match, buildDir))
        throw std::runtime_error(relativePath + ": placeholders without a build_dir");
    // The first build_dir in the text counts for all its elements and is resolved against the
    // description's own directory: "../rpm/base" in "products/a.xml" gives "rpm/base", the form of
    // Built::directory. It is copied out here because match is used again in the loop.
    const std::string directory = (fs::path(relativePath).parent_path() / std::string(match[1])).lexically_normal();
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // The element's start, its file attribute and its placeholders have to share one line;
        // placeholders on other lines are left as they are.
        if (line.find('@') != std::string::npos && line.find("<package") != std::string::npos) {
            if (!std::regex_search(line, match, fileAttribute))
                throw std::runtime_error(relativePath + ": a package element with placeholders names no file");
            // match refers to characters inside line, so its last use has to come before the
            // replacements below assign to line.
            const auto found = byPath.find(directory + "/" + std::string(match[1]));
            if (found == byPath.end())
                throw std::runtime_error(relativePath + ": no recipe makes " + directory + "/" + std::string(match[1]));
            const Built& built = *found->second;
            line = std::regex_replace(line, std::regex("@MD5@"), built.md5);
            line = std::regex_replace(line, std::regex("@SIZE@"), std::to_string(built.size));
            line = std::regex_replace(line, std::regex("@BUILDTIME@"), timeText());
        }
        out += line + "\n";
    }
    return out;
}

// Fills the "@MD5@" of each file item of a patch list with the sum of the
// checked-in file it names, which lies beside the list.
std::string filledPatchSums(const std::string& text, const fs::path& list) {
    // Package elements use the same "@MD5@", so the root element decides whether the text is a
    // patch list. Other texts are left for filledPlaceholders.
    if (text.find("<patches>") == std::string::npos || text.find("@MD5@") == std::string::npos) return text;
    static const std::regex nameAttribute(R"( name="([^"]*)\")");
    std::istringstream in(text);
    std::string out;
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (line.find("@MD5@") != std::string::npos) {
            if (line.find("<file") == std::string::npos || !std::regex_search(line, match, nameAttribute))
                throw std::runtime_error(list.string() + ": a sum placeholder outside a file item with a name");
            const std::string sum = md5OfFile(list.parent_path() / std::string(match[1]));
            // An unreadable or missing patch file stops the run instead of leaving an empty sum in
            // the list.
            if (sum.empty()) throw std::runtime_error(list.string() + ": cannot read " + std::string(match[1]));
            line = std::regex_replace(line, std::regex("@MD5@"), sum);
        }
        out += line + "\n";
    }
    return out;
}

// Fills each "@SOURCE_URL@" with the address of the generated tree itself,
// "file://" and its directory with a slash at the end: catalogue links to
// files of the source (the product icons) then work wherever it is read
// from, and a server of a copy puts its own address in their place.
std::string filledSourceUrl(const std::string& text, const std::string& sourceUrl) {
    return replacedEvery(text, "@SOURCE_URL@", sourceUrl);
}

// Images are copied as they are: no placeholder is looked for in them.
bool isImage(const fs::path& file) { return file.extension() == ".png"; }

// Directory iteration has no fixed order. Sorting gives the recipes, and through them the records
// in the headers files, the same order on every run. Directories are not listed, so an empty one
// does not appear in the output.
std::vector<fs::path> filesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void generateInto(const fs::path& source, const std::string& output, const std::string& sourceUrl) {
    const fs::path recipes = source / kRecipes;
    // The tools spend most of their time starting up: a few recipes at a
    // time keep the whole run within seconds.
    const std::vector<fs::path> recipeFiles = filesBelow(recipes);
    // The maps below hold pointers into this vector, so nothing may be added to it once they are
    // being filled.
    std::vector<Built> built;
    const std::size_t parallel = 4;
    // Runs in batches: ten recipes go as 4, 4 and 2, and a batch starts only when the one before
    // it is done.
    for (std::size_t first = 0; first < recipeFiles.size(); first += parallel) {
        std::vector<std::future<Built>> running;
        for (std::size_t i = first; i < std::min(first + parallel, recipeFiles.size()); ++i)
            running.push_back(std::async(std::launch::async, buildRecipe, recipeFiles[i], recipes, output));
        // Results are collected in recipe order, whichever build ends first. get() rethrows a
        // build's error; the remaining futures then wait for their builds when destroyed, so none
        // is still writing when generateSampleSource removes the directory.
        for (auto& result : running) built.push_back(result.get());
    }

    std::map<std::string, std::vector<const Built*>> byDirectory;
    std::map<std::string, const Built*> byPath;
    for (const Built& package : built) {
        byDirectory[package.directory].push_back(&package);
        if (!byPath.emplace(package.directory + "/" + package.fileName, &package).second)
            throw std::runtime_error("two recipes make " + package.directory + "/" + package.fileName);
    }
    // The repository tools scan the whole directory, so this waits until all packages are in
    // place.
    for (const auto& directory : byDirectory) writeBuildDirectory(output + "/" + directory.first, directory.second);

    for (const fs::path& file : filesBelow(source)) {
        const fs::path relative = file.lexically_relative(source);
        if (*relative.begin() == kRecipes) continue;
        const fs::path target = fs::path(output) / relative;
        fs::create_directories(target.parent_path());
        if (isImage(file)) {
            fs::copy_file(file, target);
            fs::permissions(target, fs::perms(0644));
            continue;
        }
        // Keeps the executable bits of scripts but drops write permission for group and others:
        // 0775 becomes 0755 and 0664 becomes 0644.
        const auto mode = fs::status(file).permissions() & fs::perms(0755);
        // Patch sums go first: a patch list has no build_dir, so filledPlaceholders would raise an
        // error on an "@MD5@" still standing in it.
        writeFile(target,
                  filledSourceUrl(filledPlaceholders(filledPatchSums(readFile(file), file), relative, byPath), sourceUrl),
                  static_cast<mode_t>(mode));
    }
}

} // namespace

std::string sampleSourceUrl(const std::string& directory) {
    return "file://" + fs::absolute(directory).lexically_normal().string() + "/";
}

void generateSampleSource(const std::string& sourceDirectory, const std::string& outputDirectory) {
    const fs::path output = fs::absolute(outputDirectory).lexically_normal();
    const std::string fresh = output.string() + ".new";
    // Clears what an interrupted run may have left, since the copies would fail on files already
    // there.
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    try {
        // The address is that of the final directory, not of the temporary one, because the files
        // are read only after the move.
        generateInto(fs::absolute(sourceDirectory), fresh, sampleSourceUrl(output.string()));
    } catch (...) {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, so the caller still
        // gets the original error.
        fs::remove_all(fresh, ignored);
        throw;
    }
    // Reached only when the new tree is complete, so a failed generation leaves the old one in
    // place. The old tree has to go first, as a directory cannot be renamed onto one that is not
    // empty.
    fs::remove_all(output);
    fs::rename(fresh, output);
}

} // namespace wxtest
