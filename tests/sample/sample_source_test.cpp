/*
 * Checks the generated tree of sample products with the tools that read such trees: dpkg, rpm,
 * apt-get, nginx with curl, and the project's own record parser. Descriptions, records and package
 * files are read separately and brought into the same text forms, so that a mistake in one shows
 * as a disagreement with the others. Tests that need a server run in inPrivateHost() and return
 * their differences as a string, empty when there are none. The last tests compare an installed
 * state with its records and feed the generator broken input.
 */
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/md5.h"
#include "packages/dependency.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "packages/system/source_sys_deb.h"
#include "packages/version.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "tools/package_builders.h"
#include "tools/sample_generator.h"

namespace {

namespace fs = std::filesystem;
using wxtest::sampleSourceDirectory;

std::string source(const std::string& relative) { return sampleSourceDirectory() + "/" + relative; }

// Paths are relative to the root and sorted, because directory iteration has no fixed order; the
// lists of two trees in different places can thus be compared directly.
std::vector<std::string> filesBelow(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::path(entry.path()).lexically_relative(root).string());
    std::sort(files.begin(), files.end());
    return files;
}

// A failing command is recorded as a test failure, but its output is still returned and the caller
// goes on with whatever was printed.
std::string output(const std::vector<std::string>& argv) {
    const wxtest::RunResult result = wxtest::run(argv);
    EXPECT_EQ(result.status, 0) << argv[0] << " " << argv.back() << ": " << result.err;
    return result.out;
}

// The build descriptions of the sample and the build directory each names.
const std::vector<std::string> kBuildDescriptions = {
    "talvo/18.0.2/debian-12-x86_64.xml", "talvo/18.0.2/centos-7-x86_64.xml", "talvo/17.8.11/debian-12-x86_64.xml",
    "ovq/4.2.1/debian-12-x86_64.xml", "mailguard/1.3.0/debian-12-x86_64.xml"};

// All fields are text, so XML attributes and the output of the package tools compare without
// conversion.
struct Element {
    std::string name, file, version, release, arch, md5, buildtime, size;
};

// Every package element of a build description (components and bootstrapper).
void collectPackages(const TiXmlElement* parent, std::vector<Element>& out) {
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // A package element without a file attribute is not collected, though its children are
        // still visited.
        if (child->ValueStr() == "package" && child->Attribute("file")) {
            // A std::string must not be built from a null pointer; a missing attribute becomes "?"
            // and shows up as a difference in the comparisons.
            auto attr = [&](const char* name) { return std::string(child->Attribute(name) ? child->Attribute(name) : "?"); };
            out.push_back({attr("name"), attr("file"), attr("version"), attr("release"), attr("arch"), attr("md5"),
                           attr("buildtime"), attr("size")});
        }
        // Descends into every element, so packages are found at any depth, in document order.
        collectPackages(child, out);
    }
}

// The packages hold copies of their attributes, but element pointers taken from the document are
// valid only as long as this object keeps it.
struct Description {
    std::unique_ptr<TiXmlDocument> document;
    std::string buildDirectory;  // relative to the source
    std::vector<Element> packages;
};

Description loadDescription(const std::string& relative) {
    Description description;
    description.document = std::make_unique<TiXmlDocument>();
    // ASSERT macros work only in functions returning void, so a failed load is recorded here and a
    // missing root ends the function with an empty package list.
    EXPECT_TRUE(description.document->LoadFile(source(relative))) << relative << ": " << description.document->ErrorDesc();
    const TiXmlElement* root = description.document->RootElement();
    if (root == nullptr) return description;
    // For "talvo/18.0.2/debian-12-x86_64.xml" the parent path is "talvo/18.0.2", to which the
    // build_dir attribute is added.
    description.buildDirectory = fs::path(relative).parent_path().string() + "/" + root->Attribute("build_dir");
    collectPackages(root, description.packages);
    return description;
}

// The pointers belong to the repository, which has to outlive the map. A later package with the
// same file name replaces the earlier one.
std::map<std::string, const Package*> byFileName(const Repository& repository) {
    std::map<std::string, const Package*> packages;
    for (const Package* package : repository.getPkgList()) packages[package->getFileName()] = package;
    return packages;
}

// The getter is passed as a member pointer, so one loop serves requires, provides and conflicts.
// It relies on the getter returning null for the first index past the end; a package without
// entries gives an empty text.
std::string dependencies(const Package& package, DependencyPtr (Package::*get)(size_t) const) {
    std::string text;
    for (size_t i = 0;; ++i) {
        const DependencyPtr dependency = (package.*get)(i);
        if (!dependency) break;
        text += (text.empty() ? "" : ", ") + dependency->toString();
    }
    return text;
}

// A Debian dependency field in the records' form: "a (>= 1)" -> "a >= 1".
std::string recordForm(std::string field) {
    std::string out;
    for (char c : field)
        if (c != '(' && c != ')') out += c;
    // Runs of blanks shrink to one and trailing blanks go: "talvo-base (>= 18.0.2), talvo-panel"
    // ends as "talvo-base >= 18.0.2, talvo-panel", the form that dependencies() builds.
    std::string squeezed;
    for (char c : out)
        if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

// rpm's own dependencies ("rpmlib(...)") and its architecture-qualified
// provides ("name(x86-64) = ...") have no record.
std::string rpmDependencies(const std::string& file, const char* query) {
    std::istringstream lines(output({"rpm", "-qp", query, file}));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        // The name ends at the first blank; a dependency without a version has none and is taken
        // whole.
        const std::string name = line.substr(0, line.find(' '));
        // The test for an empty line stands before name.back(), which is undefined on an empty
        // string. A name ending in a parenthesis, as in "name(x86-64) = 1", is dropped here.
        if (line.rfind("rpmlib(", 0) != 0 && !line.empty() && name.back() != ')')
            text += (text.empty() ? "" : ", ") + line;
    }
    return text;
}

// What the real package file says, in the element's terms.
Element fileFacts(const std::string& path, std::string& requires_, std::string& provides, std::string& conflicts) {
    Element facts;
    // Checksum and size come from the file itself for both formats; the other facts are asked of
    // the format's own tool.
    facts.md5 = md5OfFile(path);
    facts.size = std::to_string(fs::file_size(path));
    // The length test comes first, since size() - 4 would wrap around for a shorter path and make
    // substr throw.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".deb") {
        // The doubled backslash leaves "\n" for dpkg-deb to expand, so each field comes on its own
        // line, in the order of the getline calls.
        std::istringstream lines(output({"dpkg-deb", "--showformat=${Package}\\n${Version}\\n${Architecture}\\n", "--show", path}));
        std::string version;
        std::getline(lines, facts.name);
        std::getline(lines, version);
        std::getline(lines, facts.arch);
        // The last dash separates the Debian revision, as the upstream part may contain dashes
        // itself: "18.0.2-1" gives "18.0.2" and "1".
        facts.version = version.substr(0, version.rfind('-'));
        facts.release = version.substr(version.rfind('-') + 1);
        // The build time is not asked of dpkg-deb; element and record are expected to carry the
        // sample's fixed time.
        facts.buildtime = std::to_string(wxtest::kSampleSourceTime);
        requires_ = recordForm(output({"dpkg-deb", "--showformat=${Depends}", "--show", path}));
        provides = recordForm(output({"dpkg-deb", "--showformat=${Provides}", "--show", path}));
        conflicts = recordForm(output({"dpkg-deb", "--showformat=${Conflicts}", "--show", path}));
        // A second reading by dpkg -I has to name the same package; the leading blank is the
        // indent it gives to control fields.
        EXPECT_NE(output({"dpkg", "-I", path}).find(" Package: " + facts.name), std::string::npos);
        return facts;
    }
    std::istringstream lines(output({"rpm", "-qp", "--qf", "%{NAME}\\n%{VERSION}\\n%{RELEASE}\\n%{ARCH}\\n%{BUILDTIME}\\n", path}));
    std::getline(lines, facts.name);
    std::getline(lines, facts.version);
    std::getline(lines, facts.release);
    std::getline(lines, facts.arch);
    std::getline(lines, facts.buildtime);
    requires_ = rpmDependencies(path, "--requires");
    provides = rpmDependencies(path, "--provides");
    conflicts = rpmDependencies(path, "--conflicts");
    // The blanks before the colon are the column padding of rpm's information output and have to
    // stay exactly as they are.
    EXPECT_NE(output({"rpm", "-qpi", path}).find("Name        : " + facts.name), std::string::npos);
    return facts;
}

class SampleSource : public testing::Test {
protected:
    // gtest calls this once before the first test of the suite, and so before any of its tests
    // runs rpm.
    static void SetUpTestSuite() { wxtest::shieldSystemRpmDatabase(); }
};

// Every package element, its package-cache record and the real file agree;
// every file of a build directory has its element and its record.
TEST_F(SampleSource, ElementsRecordsAndFilesAgree) {
    for (const std::string& relative : kBuildDescriptions) {
        SCOPED_TRACE(relative);
        const Description description = loadDescription(relative);
        const std::string directory = source(description.buildDirectory);
        Repository repository;
        std::istringstream records(output({"gzip", "-dc", directory + "/headers.gz"}));
        repository.addFromCache(records, 'b', Repository::DUPS_KEEP_ALL, nullptr);
        const auto recorded = byFileName(repository);

        // One set collects the package files on disk, the other the files that elements name; they
        // are compared after the loop.
        std::set<std::string> files, named;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.path().extension() == ".deb" || entry.path().extension() == ".rpm")
                files.insert(entry.path().filename());
        for (const Element& element : description.packages) {
            SCOPED_TRACE(element.file);
            named.insert(element.file);
            std::string requires_, provides, conflicts;
            const Element real = fileFacts(directory + "/" + element.file, requires_, provides, conflicts);
            EXPECT_EQ(element.name, real.name);
            // Version and release are joined before comparing, so it does not matter where each
            // side splits them.
            EXPECT_EQ(element.version + "-" + element.release, real.version + "-" + real.release);
            EXPECT_EQ(element.arch, real.arch);
            EXPECT_EQ(element.md5, real.md5);
            EXPECT_EQ(element.size, real.size);
            EXPECT_EQ(element.buildtime, real.buildtime);

            const auto record = recorded.find(element.file);
            // Has to end the test on failure, because the iterator is dereferenced next.
            ASSERT_NE(record, recorded.end());
            const Package& package = *record->second;
            EXPECT_EQ(package.getName(), real.name);
            EXPECT_EQ(package.getVersion().toString(), real.version + "-" + real.release);
            EXPECT_EQ(package.getArch(), real.arch);
            EXPECT_EQ(package.getMd5().toString(), real.md5);
            EXPECT_EQ(std::to_string(package.getSize()), real.size);
            EXPECT_EQ(std::to_string(package.getBuildTime()), real.buildtime);
            // The joined texts are compared, so the order of the dependencies counts as well as
            // their content.
            EXPECT_EQ(dependencies(package, &Package::getRequire), requires_);
            EXPECT_EQ(dependencies(package, &Package::getProvide), provides);
            EXPECT_EQ(dependencies(package, &Package::getConflict), conflicts);
        }
        // Equality works both ways: it finds a file without an element and an element without a
        // file.
        EXPECT_EQ(named, files);
        // Each element's record was found above and the elements cover all files, so equal counts
        // leave no record without a file.
        EXPECT_EQ(recorded.size(), files.size());
    }
}

// The component packages mirror the component relations: each needs the
// package of "base", and the two alternatives exclude each other.
TEST_F(SampleSource, PackageRelationsMirrorTheComponents) {
    const std::string build = source("talvo/18.0.2/dist-debian-12-x86_64/");
    struct Case {
        const char* file;
        const char* depends;
        const char* conflicts;
    };
    // The texts are in Debian's own form with parentheses, since dpkg-deb's output is compared
    // here without recordForm(). An empty text means that the field is absent, for which dpkg-deb
    // prints nothing.
    const Case cases[] = {
        {"talvo-base_18.0.2-1_amd64.deb", "", ""},
        {"talvo-panel_18.0.2-1_all.deb", "talvo-base (>= 18.0.2)", ""},
        {"talvo-websrv-classic_18.0.2-1_all.deb", "talvo-base (>= 18.0.2)", "talvo-websrv-light"},
        {"talvo-websrv-light_18.0.2-1_all.deb", "talvo-base (>= 18.0.2)", "talvo-websrv-classic"},
        {"talvo-sitebuilder_18.0.2-1_all.deb", "talvo-base (>= 18.0.2), talvo-panel, talvo-websrv", ""},
        {"talvo-mailserver_18.0.2-1_all.deb", "talvo-base (>= 18.0.2)", "talvo-legacy-mail"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output({"dpkg-deb", "--showformat=${Depends}", "--show", build + c.file}), c.depends) << c.file;
        EXPECT_EQ(output({"dpkg-deb", "--showformat=${Conflicts}", "--show", build + c.file}), c.conflicts) << c.file;
    }
}

// Each build description names the directories and indexes that exist: its
// headers file, and the APT tree of its apt_source (relative to the product's
// directory) or its yum metadata.
TEST_F(SampleSource, BuildDescriptionsNameWhatExists) {
    for (const std::string& relative : kBuildDescriptions) {
        SCOPED_TRACE(relative);
        const Description description = loadDescription(relative);
        const TiXmlElement* root = description.document->RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(wxtest::exists(source(description.buildDirectory + "/" + root->Attribute("headers_file"))));
        const char* aptSource = root->Attribute("apt_source");
        // The vendor decides which index is required: an APT tree for Debian, yum metadata for the
        // rest, which must not name an apt_source.
        if (std::string(root->Attribute("os_vendor")) == "Debian") {
            ASSERT_NE(aptSource, nullptr);
            const std::string text = aptSource;
            const std::string productDir = relative.substr(0, relative.find('/'));
            // The attribute reads like a sources.list entry without its address: a path, then
            // suite and component. For a description under "talvo/", the path before the first
            // blank is looked up below "talvo/".
            const std::string tree = source(productDir + "/" + text.substr(0, text.find(' ')));
            // The part starts at the blank itself, hence the leading blank in the expected text.
            EXPECT_EQ(text.substr(text.find(' ')), " bookworm main");
            // Canonical paths compare equal even if one is spelled with dots or goes through a
            // link; a path that does not exist raises an error instead.
            EXPECT_EQ(fs::canonical(tree), fs::canonical(source(description.buildDirectory)));
            EXPECT_TRUE(wxtest::exists(tree + "/dists/bookworm/Release"));
        } else {
            EXPECT_EQ(aptSource, nullptr);
            EXPECT_STREQ(root->Attribute("repodata"), "yes");
            EXPECT_TRUE(wxtest::exists(source(description.buildDirectory + "/repodata/repomd.xml")));
        }
    }
    for (const std::string& file : filesBelow(sampleSourceDirectory())) {
        if (file.find(".xml") == std::string::npos && file.find(".inf3") == std::string::npos) continue;
        // The yum metadata is left out here, and a test of its own parses it.
        if (file.find("repodata/") != std::string::npos) continue;
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(source(file))) << file << ": " << document.ErrorDesc();
        // Placeholders such as @MD5@ are recognised by the character alone, so no catalogue or
        // description of the sample may use an "@" for anything else.
        EXPECT_EQ(wxtest::readFile(source(file)).find('@'), std::string::npos) << file << " keeps a placeholder";
    }
}

// The yum metadata lists every .rpm of the build with its real checksum.
TEST_F(SampleSource, YumMetadataListsTheRpmFiles) {
    const std::string build = source("talvo/18.0.2/dist-centos-7-x86_64");
    TiXmlDocument repomd;
    ASSERT_TRUE(repomd.LoadFile(build + "/repodata/repomd.xml"));
    // The primary list is looked up through the index rather than by a fixed name, because
    // repository tools may put a checksum into the file name.
    std::string primary;
    for (const TiXmlElement* data = repomd.RootElement()->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data"))
        if (std::string(data->Attribute("type")) == "primary")
            primary = data->FirstChildElement("location")->Attribute("href");
    ASSERT_FALSE(primary.empty());
    TiXmlDocument metadata;
    // The temporary output lives until Parse returns, and the document keeps copies of its own.
    metadata.Parse(output({"gzip", "-dc", build + "/" + primary}).c_str());
    ASSERT_FALSE(metadata.Error()) << metadata.ErrorDesc();
    std::set<std::string> listed, files;
    for (const TiXmlElement* package = metadata.RootElement()->FirstChildElement("package"); package;
         package = package->NextSiblingElement("package")) {
        const std::string href = package->FirstChildElement("location")->Attribute("href");
        listed.insert(href);
        // sha256sum prints the sum, blanks and the path; the text before the first blank is the
        // sum.
        const std::string sum = output({"sha256sum", build + "/" + href});
        EXPECT_EQ(package->FirstChildElement("checksum")->GetText(), sum.substr(0, sum.find(' '))) << href;
    }
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().extension() == ".rpm") files.insert(entry.path().filename());
    EXPECT_EQ(listed, files);
    // Without a fixed number, an empty build and an empty list would agree. Adding or dropping an
    // rpm of this build means changing it.
    EXPECT_EQ(files.size(), 6u);
}

// Examination scripts keep their mode and exit as the environment asks.
TEST_F(SampleSource, ExaminationScriptsExitAsAsked) {
    const std::string passes = source("talvo/18.0.2/examine/always-pass.sh");
    const std::string asked = source("talvo/18.0.2/examine/exit-as-asked.sh");
    struct Case {
        std::string script;
        std::vector<std::string> env;
        int status;
        bool errorLine;
    };
    // The first row shows that the passing script ignores the variable, the second that an unset
    // variable counts as success. Only result 2 comes with text on the error stream.
    const Case cases[] = {
        {passes, {"SAMPLE_EXAMINE_RESULT=2"}, 0, false},
        {asked, {}, 0, false},
        {asked, {"SAMPLE_EXAMINE_RESULT=0"}, 0, false},
        {asked, {"SAMPLE_EXAMINE_RESULT=1"}, 1, false},
        {asked, {"SAMPLE_EXAMINE_RESULT=2"}, 2, true},
    };
    for (const Case& c : cases) {
        // The mask also covers the set-id and sticky bits, so those have to be clear as well.
        EXPECT_EQ(fs::status(c.script).permissions() & fs::perms::all, fs::perms(0755));
        const wxtest::RunResult result = wxtest::run({c.script, "--component", "panel"}, "", c.env);
        EXPECT_EQ(result.status, c.status) << c.script << " " << (c.env.empty() ? "" : c.env[0]);
        EXPECT_EQ(!result.err.empty(), c.errorLine) << result.err;
    }
}

// Write callback for libcurl. The data has no terminating NUL, so the length is size * count;
// returning any other number than that makes curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string fetch(const std::string& url) {
    // The deleter frees the handle on both ways out of the function.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Without this option the page of a 404 answer would come back as if it were the file; with it
    // the transfer fails and the text below is returned.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) return std::string("FAILED: ") + curl_easy_strerror(code);
    return body;
}

// nginx serves every file of the source with the same bytes.
TEST_F(SampleSource, NginxServesTheSameBytes) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        std::string out;
        const auto files = filesBelow(sampleSourceDirectory());
        // The relative path is appended directly, so the server's address has to end in a slash.
        for (const std::string& file : files)
            if (fetch(server.url() + file) != wxtest::readFile(source(file))) out += "differs: " + file + "\n";
        // One logged request per file is expected, which also shows that the answers came from
        // this server.
        const auto requests = server.nginx().requests(files.size());
        if (requests.size() != files.size()) out += "requests logged: " + std::to_string(requests.size()) + "\n";
        return out;
    });
    EXPECT_EQ(result, "");
}

// apt-get, with a state of its own, reads the APT tree over HTTP and
// resolves a component's package with its dependencies; the alternatives
// cannot go together.
TEST_F(SampleSource, AptGetAcceptsTheDebianBuilds) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        wxtest::TempDir state;
        std::string list;
        // The bracketed option makes apt use the trees without checking a signature on them.
        for (const char* tree : {"talvo/18.0.2/dist-debian-12-x86_64", "ovq/4.2.1/dist-debian-12-x86_64",
                                 "mailguard/1.3.0/dist-debian-12-x86_64"})
            list += "deb [trusted=yes] " + server.url() + tree + " bookworm main\n";
        wxtest::writeFile(state / "sources.list", list);
        // An empty status file means that nothing is installed, so each needed dependency has to
        // appear in the simulated installation.
        wxtest::writeFile(state / "status", "");
        // The directories are made beforehand, with the "partial" ones in which apt keeps
        // unfinished downloads.
        for (const char* dir : {"lists/partial", "cache/archives/partial", "parts", "prefs"})
            fs::create_directories(state / dir);
        // Every path points into the test's directory, so the sources, preferences and installed
        // packages of the machine have no influence; the fixed architecture does the same for its
        // processor.
        const std::vector<std::string> options{
            "-o", "Dir::Etc::sourcelist=" + (state / "sources.list"), "-o", "Dir::Etc::sourceparts=" + (state / "parts"),
            "-o", "Dir::Etc::preferencesparts=" + (state / "prefs"), "-o", "Dir::State::Lists=" + (state / "lists"),
            "-o", "Dir::State::status=" + (state / "status"), "-o", "Dir::Cache=" + (state / "cache"),
            "-o", "APT::Architecture=amd64", "-o", "APT::Architectures=amd64", "-o", "Debug::NoLocking=1",
            // The state lies in the test's private directory, which apt's download user cannot enter.
            "-o", "APT::Sandbox::User=root"};
        // The common options go before the command and its arguments, so each call differs only in
        // what it asks.
        auto apt = [&](std::vector<std::string> args) {
            std::vector<std::string> argv{"apt-get"};
            argv.insert(argv.end(), options.begin(), options.end());
            argv.insert(argv.end(), args.begin(), args.end());
            return wxtest::run(argv);
        };
        std::string out;
        const wxtest::RunResult update = apt({"update"});
        // apt-get update can report a failed download as a mere warning and still exit with 0, so
        // a "W:" on the error stream counts as a failure too.
        if (update.status != 0 || update.err.find("W:") != std::string::npos) out += "update: " + update.out + update.err;
        // With -s apt only prints its plan, one "Inst" line per package. The base packages and the
        // panel are not asked for, so they appear only if the dependencies are followed.
        const wxtest::RunResult install = apt({"-s", "install", "talvo-sitebuilder", "mailguard", "ovq-dashboard"});
        for (const char* name : {"Inst talvo-base (18.0.2-1", "Inst talvo-panel (18.0.2-1", "Inst talvo-sitebuilder (",
                                 "Inst mailguard (1.3.0-1", "Inst ovq-base (4.2.1-1", "Inst ovq-dashboard ("})
            if (install.status != 0 || install.out.find(name) == std::string::npos)
                out += std::string("missing ") + name + ": " + install.out + install.err;
        // The two packages conflict with each other, so apt must find no solution and exit with an
        // error.
        const wxtest::RunResult both = apt({"-s", "install", "talvo-websrv-classic", "talvo-websrv-light"});
        if (both.status == 0) out += "both alternatives installable: " + both.out;
        // Unlike the simulation, this transfers the file, so a wrong path, size or checksum in the
        // index would show here.
        const wxtest::RunResult download = apt({"-y", "--download-only", "install", "talvo-base"});
        const std::string fetched = state / "cache/archives/talvo-base_18.0.2-1_amd64.deb";
        // The file is read only after its existence is known; then its bytes must equal those of
        // the tree.
        if (download.status != 0 || !wxtest::exists(fetched) ||
            wxtest::readFile(fetched) != wxtest::readFile(source("talvo/18.0.2/dist-debian-12-x86_64/talvo-base_18.0.2-1_amd64.deb")))
            out += "download: " + download.out + download.err;
        return out;
    });
    EXPECT_EQ(result, "");
}

// A second run of the generator gives the same bytes, file for file, but
// for the address of its own tree where the catalogue links to its files.
TEST_F(SampleSource, RegenerationGivesTheSameBytes) {
    wxtest::TempDir again;
    wxtest::generateSampleSource(std::string(WX_TEST_DATA_DIR) + "/sample-source", again / "sample");
    const auto files = filesBelow(sampleSourceDirectory());
    EXPECT_EQ(filesBelow(again / "sample"), files);
    // Each tree has an address of its own; replacing the new one by the old leaves only real
    // differences.
    const std::string otherUrl = wxtest::sampleSourceUrl(again / "sample");
    const std::string ownUrl = wxtest::sampleSourceUrl(sampleSourceDirectory());
    // The comparison is made before EXPECT_EQ sees it, so a failure names the file instead of
    // printing its contents, which may be binary.
    for (const std::string& file : files)
        EXPECT_EQ(wxtest::replacedEvery(wxtest::readFile(again / ("sample/" + file)), otherUrl, ownUrl) ==
                      wxtest::readFile(source(file)),
                  true)
            << file;
}

// The product's icons are the checked-in images, copied byte for byte, and
// its product file links them by the tree's own address; a product without
// icons names none.
TEST_F(SampleSource, ProductIconsAreFilesOfTheTree) {
    struct Row {
        std::string productFile;
        std::string element;
        std::string image;  // relative to the source, "" for no element
    };
    const Row rows[] = {
        {"talvo/versions.inf3", "active_icon", "talvo/icons/talvo.png"},
        {"talvo/versions.inf3", "disabled_icon", "talvo/icons/talvo-disabled.png"},
        {"ovq/versions.inf3", "active_icon", ""},
    };
    const std::string checkedIn = std::string(WX_TEST_DATA_DIR) + "/sample-source/";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.productFile + " " + row.element);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(source(row.productFile)));
        const TiXmlElement* link = document.RootElement()->FirstChildElement(row.element);
        // A row without an image is settled once the element is known to be absent; the checks
        // below would need the link.
        if (row.image.empty()) {
            EXPECT_EQ(link, nullptr);
            continue;
        }
        ASSERT_NE(link, nullptr);
        EXPECT_STREQ(link->Attribute("src"), (wxtest::sampleSourceUrl(sampleSourceDirectory()) + row.image).c_str());
        const std::string bytes = wxtest::readFile(source(row.image));
        // A PNG file starts with these eight bytes, so an empty or replaced image is caught even
        // if both copies are the same.
        EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_TRUE(bytes == wxtest::readFile(checkedIn + row.image));
    }
    // If the two images were equal, a mix-up of the active and the disabled one could not be
    // noticed by the byte comparisons above.
    EXPECT_FALSE(wxtest::readFile(source("talvo/icons/talvo.png")) ==
                 wxtest::readFile(source("talvo/icons/talvo-disabled.png")));
}

// The installed state: dpkg installed the chosen packages into a database of
// their own; the installed-package source reads it, and the records say the same.
TEST_F(SampleSource, InstalledStateReadsLikeItsRecords) {
    // Has to live to the end of the test, as the source below reads from its directories.
    wxtest::InstalledSamplePackages installed;
    EXPECT_TRUE(wxtest::exists(installed.root() + "/opt/sample-payload/talvo-base/VERSION"));
    Repository fromDpkg;
    SourceSysDeb system(&fromDpkg, installed.adminDirectory());
    system.loadFull();
    Repository fromRecords;
    std::istringstream records(installed.cacheRecords());
    fromRecords.addFromCache(records, 's', Repository::DUPS_KEEP_ALL, nullptr);
    // Both repositories are reduced to a set of lines, so their order does not matter. The lines
    // hold name, version, architecture and provides; requirements and conflicts are not compared.
    auto describe = [](const Repository& repository) {
        std::set<std::string> lines;
        for (const Package* p : repository.getPkgList())
            lines.insert(std::string(p->getName()) + " " + p->getVersion().toString() + " " + p->getArch() + " [" +
                         dependencies(*p, &Package::getProvide) + "]");
        return lines;
    };
    const std::set<std::string> expected = {
        "talvo-base 17.8.11-1 amd64 [talvo-base = 17.8.11-1]",
        "talvo-websrv-classic 17.8.11-1 all [talvo-websrv, talvo-websrv-classic = 17.8.11-1]"};
    // Each side is compared with the written-out lines, not just with the other, so two readings
    // that are empty or wrong in the same way do not pass.
    EXPECT_EQ(describe(fromDpkg), expected);
    EXPECT_EQ(describe(fromRecords), expected);
}

// The generator refuses a broken input with a message that names the fault
// (one edit each to a one-package source).
TEST(SampleGenerator, RefusesBrokenInput) {
    struct Case {
        const char* what;
        const char* recipeName;
        const char* recipe;
        const char* element;
        const char* message;
    };
    const char* control = "Package: wx-one\nVersion: 1.0-1\nArchitecture: all\nDescription: one\n";
    const char* element = R"(<package name="wx-one" file="wx-one_1.0-1_all.deb" md5="@MD5@"/>)";
    // The good row shows that the unedited source is accepted, so the errors of the later rows
    // come from their one edit. An empty message stands for success.
    const Case cases[] = {
        {"good", "wx-one.control", control, element, ""},
        {"element names a file no recipe makes", "wx-one.control", control,
         R"(<package name="wx-one" file="wx-two_1.0-1_all.deb" md5="@MD5@"/>)", "no recipe makes p/dist/wx-two_1.0-1_all.deb"},
        {"alternative dependency", "wx-one.control",
         "Package: wx-one\nVersion: 1.0-1\nArchitecture: all\nDepends: a | b\nDescription: one\n", element,
         "unsupported dependency (no alternatives, please): a | b"},
        {"unknown spec tag", "wx-one.spec", "Name: wx-one\nVersion: 1.0\nPatch0: x.patch\n", element, "unknown tag Patch0"},
        {"recipe of another kind", "wx-one.txt", control, element, "not a recipe"},
    };
    for (const Case& c : cases) {
        wxtest::TempDir dir;
        fs::create_directories(dir / "in/recipes/p/dist");
        fs::create_directories(dir / "in/p");
        wxtest::writeFile(dir / ("in/recipes/p/dist/" + std::string(c.recipeName)), c.recipe);
        // The recipe directory "recipes/p/dist" matches the product "p" and its build_dir "dist";
        // the expected message puts the same parts before the file name.
        wxtest::writeFile(dir / "in/p/build.xml", std::string("<build build_dir=\"dist\">\n") + c.element + "\n</build>\n");
        std::string message;
        try {
            wxtest::generateSampleSource(dir / "in", dir / "out");
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        if (std::string(c.message).empty()) {
            EXPECT_EQ(message, "") << c.what;
            // Success also requires that the placeholder was replaced in the written description.
            EXPECT_EQ(wxtest::readFile(dir / "out/p/build.xml").find("@MD5@"), std::string::npos) << c.what;
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // A refused input must leave neither the target nor the "out.new" beside it.
        EXPECT_FALSE(wxtest::exists(dir / "out")) << c.what;
        EXPECT_FALSE(wxtest::exists(dir / "out.new")) << c.what;
    }
}

} // namespace
