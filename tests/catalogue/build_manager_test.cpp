/*
 * Loads catalogues with BuildManager and compares what comes out: the files it tries, the model it
 * builds, and the error or log line that each fault leaves. The usual path is that StoredSource
 * writes a small source into a temporary directory, loadAndDescribe loads it through a
 * FileFetcher, and the whole result, model or error, comes back as one string. Tests that need
 * single fields, or that wait for NeedSelfUpgrade, construct the catalogue themselves. Expected
 * error positions are counted from the exact text of the XML builders, so a change of length there
 * shifts the columns in the expectations.
 */
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "catalogue/required_installer.h"
#include "config/options.h"
#include "messages/messages.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"

namespace {

// Records the walk of a visit.
class Recorder : public BuildManager::Visitor {
public:
    // Each event ends in "; " and they share one stream, so the text fixes their order as well as
    // their number: a release with one build gives "visit R1; build x.xml; leave R1; ".
    void visitRelease(std::shared_ptr<Release> release) override { out << "visit " << release->id << "; "; }
    void leaveRelease(std::shared_ptr<Release> release) override { out << "leave " << release->id << "; "; }
    void visitAddon(Addon& addon) override { out << "addon " << addon << "; "; }
    void visitBuild(Build& build) override { out << "build " << build.config << "; "; }
    // Public because describe takes the text from here once the visit is over.
    std::ostringstream out;
};

// Puts the comma in front of an item only once there is text, so an empty list gives an empty
// string: a product without upgrade or product codes shows as "codes /".
std::string join(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& item : list) text += (text.empty() ? "" : ",") + item;
    return text;
}

// The loaded catalogue as text: the visit, then every release and add-on.
std::string describe(BuildManager& catalogue) {
    // The visit and the model's own lists are written side by side, so a release that is stored
    // but not visited, or the other way round, shows up in the comparison.
    Recorder recorder;
    catalogue.visit(recorder);
    std::ostringstream out;
    // Written even if no callback ran, so an empty catalogue is described as a single newline.
    out << recorder.out.str() << "\n";
    for (const auto& r : catalogue.releases) {
        const Product& p = *r->product;
        // The caution is reduced to 0 or 1, so its wording is not compared. Calling front() needs
        // a non-empty key package list; the loader refuses a product without one, as
        // ProductFileErrors checks.
        out << r->id << " [" << r->name << "|" << r->codename << "|" << r->version << "|" << r->upgrade_allowed_from
            << "|tags " << r->tags.join() << "|hide " << r->hide_tags_mask << "|caution " << !r->caution.empty()
            << "] of " << p.id << " [" << p.name << "|hidden " << p.hidden_to_install << "|keys "
            << join(p._keypackages.front()) << "|codes " << join(p.upgrade_codes) << "/" << join(p.product_codes)
            << "|site " << p.product_site << "|incompatible " << join(p.incompatible_products) << "]";
        // Adds nothing for a release without such pairs, which is why the line of TALVO_17_8_11
        // ends at the bracket.
        for (const auto& best : r->best_with) out << " best " << best.first << "=" << best.second;
        out << "\n";
        // The parent is compared as a pointer: the build must refer to this very release object,
        // and an equal copy would show parent=0.
        for (const auto& b : r->builds)
            out << "  " << *b << " base=" << b->base_dir << " deprecated=" << b->deprecated
                << " parent=" << (b->parent == r) << "\n";
    }
    for (const auto& a : catalogue.addons) {
        out << "addon " << a->id << " [" << a->name << "|" << a->version << "|lazy " << a->lazy << "]";
        for (const auto& c : a->compatibility) out << " " << c.product_id << " " << c.from << ".." << c.to;
        out << "\n";
        // No release is at hand to compare with here, so only the presence of a parent is shown;
        // the expected texts have parent=0 for an add-on's build.
        for (const auto& b : a->builds) out << "  " << *b << " parent=" << (b->parent != nullptr) << "\n";
    }
    return out.str();
}

// Gives success and failure the same form, a string, so that one comparison serves both. The
// BuildManager constructor does the loading and may throw, hence its place inside the try, and the
// description is finished before the catalogue is destroyed at the end of that block. With an
// empty name the choice of file is left to BuildManager.
std::string loadAndDescribe(const std::string& source, const std::string& name = "") {
    // Declared before the fetcher that writes into it, so it is destroyed after the fetcher.
    wxtest::TempDir target;
    FileFetcher fetcher(SourceUrl(source), target.path(), nullptr);
    try {
        BuildManager catalogue(fetcher, name);
        return describe(catalogue);
    } catch (const error& e) {
        return wxtest::describeError(e);
    }
}

// Shared by the directory test and the HTTP test, so a change to the sample source has to be
// repeated here. The first line is the visit; then come the releases in catalogue order, each
// followed by its indented builds, and the add-on last. Two bars in a row mean an empty field,
// such as the codename of OVQ 4.2.1.
const char* const kSampleCatalogue =
    "visit TALVO_18_0_2; build talvo/18.0.2/debian-12-x86_64.xml; build talvo/18.0.2/centos-7-x86_64.xml; "
    "leave TALVO_18_0_2; visit TALVO_17_8_11; build talvo/17.8.11/debian-12-x86_64.xml; leave TALVO_17_8_11; "
    "visit OVQ_4_2_1; build ovq/4.2.1/debian-12-x86_64.xml; leave OVQ_4_2_1; addon mailguard; \n"
    "TALVO_18_0_2 [Talvo 18.0.2|Heron|18.0.2|17.8.0|tags stable|hide 0|caution 1] of talvo [Talvo|hidden 0|keys "
    "talvo-base|codes talvo-upgrade-1/talvo-product-1|site https://www.talvo.example/|incompatible ovq] best ovq=4.5.0\n"
    "  build for Linux Debian 12 x86_64 (talvo/18.0.2/debian-12-x86_64.xml) base=talvo deprecated=0 parent=1\n"
    "  build for Linux CentOS 7 x86_64 (talvo/18.0.2/centos-7-x86_64.xml) base=talvo deprecated=0 parent=1\n"
    "TALVO_17_8_11 [Talvo 17.8.11||17.8.11|17.0.0|tags stable|hide 6|caution 0] of talvo [Talvo|hidden 0|keys "
    "talvo-base|codes talvo-upgrade-1/talvo-product-1|site https://www.talvo.example/|incompatible ovq]\n"
    "  build for Linux Debian 12 x86_64 (talvo/17.8.11/debian-12-x86_64.xml) base=talvo deprecated=0 parent=1\n"
    "OVQ_4_2_1 [OVQ 4.2.1||4.2.1|4.0.0|tags stable|hide 0|caution 0] of ovq [OVQ|hidden 0|keys ovq-base|codes "
    "/|site https://www.ovq.example/|incompatible ]\n"
    "  build for Linux Debian 12 x86_64 (ovq/4.2.1/debian-12-x86_64.xml) base=ovq deprecated=0 parent=1\n"
    "addon mailguard [Mail Guard|1.3.0|lazy 0] talvo 18.0.0..18.9.99\n"
    "  build for Linux Debian 12 x86_64 (mailguard/1.3.0/debian-12-x86_64.xml) parent=0\n";

TEST(CatalogueLoadTest, TheSampleSourceLoadsFromItsDirectory) {
    wxtest::LogCapture log;
    EXPECT_EQ(kSampleCatalogue, loadAndDescribe(wxtest::sampleSourceDirectory() + "/"));
    EXPECT_TRUE(log.contains("BuildManager::BuildManager: source_filename="));
    // An empty word in hide_tags is logged once and does not end the load: 'web' and 'query' are
    // still added, as the next two checks show.
    EXPECT_EQ(1, log.count("Unrecognized control word '' in display tag hide policy (hide_tags attribute)"));
    EXPECT_TRUE(log.contains("Added control word 'web' to display tag hide policy"));
    EXPECT_TRUE(log.contains("Added control word 'query' to display tag hide policy"));
    EXPECT_TRUE(log.contains("parseBestWith: product Talvo 18.0.2 best with ovq 4.5.0"));
    // A release without compatibility data is logged and kept; it only lacks the "best" part in
    // the description.
    EXPECT_TRUE(log.contains("parseBestWith: no compatibility info in Talvo 17.8.11"));
    EXPECT_TRUE(log.contains("Addon add build for Linux Debian 12 x86_64 (mailguard/1.3.0/debian-12-x86_64.xml)"));
    EXPECT_TRUE(log.contains("DEBUG: Addon::addCompatible: prod_id=talvo, from=18.0.0, to=18.9.99"));
}

TEST(CatalogueLoadTest, TheSampleSourceLoadsAlikeOverHttp) {
    // The server lives as long as the lambda, so both loads have to run inside it and only their
    // joined text comes out. The first load gets the source's address and no file name, the second
    // the address of products.inf3 together with that name. Both must yield the same catalogue,
    // and the "--" line keeps the two texts apart.
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        return loadAndDescribe(server.url()) + "--\n" + loadAndDescribe(server.url() + "products.inf3", "products.inf3");
    });
    EXPECT_EQ(std::string(kSampleCatalogue) + "--\n" + kSampleCatalogue, result);
}

// A scratch source: files written below a directory, loaded from there.
class StoredSource {
public:
    // Creates one directory level at most: "p/versions.inf3" makes "p", while "a/b/c.xml" would
    // need "a" to exist already. The result of mkdir is not looked at, so a second file for the
    // same directory is written as well. Putting a name again replaces the text, which AddonFiles
    // relies on.
    void put(const std::string& name, const std::string& text) {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) mkdir((dir / name.substr(0, slash)).c_str(), 0755);
        wxtest::writeFile(dir / name, text);
    }
    std::string load(const std::string& name = "") { return loadAndDescribe(dir.path() + "/", name); }
    std::string path(const std::string& name) const { return dir / name; }
    // What the fetcher reports for a file the source lacks: its messages, or
    // the whole error with `codes`.
    std::string missing(const std::string& name, bool codes = false) const {
        // A fetcher and target of its own, so the answer does not depend on what an earlier load
        // has fetched.
        wxtest::TempDir target;
        FileFetcher fetcher(SourceUrl(dir.path() + "/"), target.path(), nullptr);
        try {
            fetcher.getFile(name);
        } catch (const error& e) {
            return codes ? wxtest::describeError(e) : e.getMessages();
        }
        // Matches no error text, so an expectation built on a file that does exist fails instead
        // of passing by chance.
        return "found";
    }

private:
    wxtest::TempDir dir;
};

// The loader demands key packages, so productFile puts these into each file it makes. Their 56
// characters count towards the columns in the expected errors.
const std::string kKeys = "<keypackages><keypackage>base</keypackage></keypackages>";
// Has the five attributes the loader insists on. The config has no directory, so a prefix seen in
// a result comes from the place of the product file.
const std::string kBuild = R"(<build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="x.xml"/>)";

// Puts 27 characters before the lines, so the first element in them starts at column 28.
std::string vendors(const std::string& lines) {
    return "<vendors><vendor><products>" + lines + "</products></vendor></vendors>";
}

// The default root is 25 characters long and the key packages 56, so the body starts at column 82,
// the position the release errors name. The closing tag is fixed, so the root must be a product
// start tag; a case with another root writes its file out in full.
std::string productFile(const std::string& body, const std::string& root = R"(<product id="p" name="P">)") {
    return root + kKeys + body + "</product>";
}

// With no extra attributes the start tag is 72 characters long, counting the space that stays
// before its closing bracket. Inside productFile the body therefore starts at 81 + 72 + 1 = 154,
// the column of the build errors.
std::string releaseOf(const std::string& body, const std::string& attributes = "") {
    return R"(<release id="R1" name="R one" version="1.0" upgrade_allowed_from="0.9" )" + attributes + ">" + body +
           "</release>";
}

TEST(CatalogueLoadTest, CandidatesAndFallback) {
    {
        // Without a name, products.inf3 is tried first and versions.inf3 second. When neither can
        // be fetched, the error gives the fetcher's reason for both, in that order.
        StoredSource empty;
        // The text names the file it looked for first.
        const std::string expected = "1,1,1,2|" + Messages::get("err_read_prodsinfo") + empty.path("products.inf3") +
                                     ":\nCan't process products.inf3: " + empty.missing("products.inf3") +
                                     "\nCan't process versions.inf3: " + empty.missing("versions.inf3") + "\n\n";
        EXPECT_EQ(expected, empty.load());
    }
    // The fallback file has a product as its root and is read as a catalogue of that one product.
    // It lies at the top of the source, so the base directory stays empty. The value "yes" is
    // enough to hide a product, whereas the deprecated attribute of a build accepts only "true".
    StoredSource single;
    single.put("versions.inf3", productFile(releaseOf(kBuild), R"(<product id="p" name="P" hidden_to_install="yes">)"));
    EXPECT_EQ("visit R1; build x.xml; leave R1; \n"
              "R1 [R one||1.0|0.9|tags stable|hide 0|caution 0] of p [P|hidden 1|keys base|codes /|site |incompatible ]\n"
              "  build for Linux Debian 12 x86_64 (x.xml) base= deprecated=0 parent=1\n",
              single.load());
    // A named file never falls back.
    EXPECT_EQ("1,1,1,2|" + Messages::get("err_read_prodsinfo") + single.path("products.inf3") +
                  ":\nCan't process products.inf3: " + single.missing("products.inf3") + "\n\n",
              single.load("products.inf3"));
}

// A build description carries its own product and release, so loading it alone gives one release
// with one build, whose config is the name of the loaded file. Caution, site and incompatible
// products come out empty here, while the same release loaded through the sample catalogue has all
// three.
TEST(CatalogueLoadTest, ABuildDescriptionIsASingleBuildCatalogue) {
    StoredSource source;
    std::string text = wxtest::readFile(wxtest::sampleSourceDirectory() + "/talvo/18.0.2/debian-12-x86_64.xml");
    const std::vector<std::pair<std::string, std::string>> roots = {{"build", "plain.xml"}, {"build_1", "one.xml"}};
    for (const auto& root : roots) {
        std::string body = text;
        // Renames only the root: the first match is its start tag, the last match its end tag. The
        // counts 7 and 8 are the lengths of the texts searched for, and the trailing space keeps a
        // longer element name from matching.
        body.replace(body.find("<build "), 7, "<" + root.first + " ");
        body.replace(body.rfind("</build>"), 8, "</" + root.first + ">");
        source.put(root.second, body);
        const std::string loaded = source.load(root.second);
        // Position 0 means the loaded text starts with the expected one. That text stops after
        // "base=", so the base directory and what follows it are left unchecked.
        EXPECT_EQ(0u, loaded.find("visit TALVO_18_0_2; build " + root.second + "; leave TALVO_18_0_2; \n"
                                  "TALVO_18_0_2 [Talvo 18.0.2|Heron|18.0.2|17.8.0|tags stable|hide 0|caution 0] of "
                                  "talvo [Talvo|hidden 0|keys talvo-base|codes talvo-upgrade-1/talvo-product-1|site "
                                  "|incompatible ]\n  build for Linux Debian 12 x86_64 (" + root.second + ") base="))
            << loaded;
    }
}

TEST(CatalogueLoadTest, ASingleBuildIsNamedByItsProductId) {
    const std::string text = wxtest::readFile(wxtest::sampleSourceDirectory() + "/talvo/18.0.2/debian-12-x86_64.xml");
    // A known id gets a display name with its own spelling, as "ovq" becomes "OVQ". An id without
    // one, such as "acme", serves as the name itself.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"talvo", "Talvo"}, {"penvoria", "Penvoria"}, {"ovq", "OVQ"}, {"Talvo", "Talvo"}, {"acme", "acme"}};
    for (const auto& row : rows) {
        StoredSource source;
        std::string body = text;
        // The tag is 20 characters long. If the sample no longer held exactly this text, find
        // would return npos and replace would throw, so the row cannot pass with the old id still
        // in place.
        body.replace(body.find("<product id=\"talvo\">"), 20, "<product id=\"" + row.first + "\">");
        source.put("b.xml", body);
        wxtest::TempDir target;
        FileFetcher fetcher(SourceUrl(source.path("")), target.path(), nullptr);
        BuildManager catalogue(fetcher, "b.xml");
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(1u, catalogue.releases.size()) << row.first;
        const Release& release = *catalogue.releases.front();
        EXPECT_EQ(row.first + "=" + row.second + " hidden=0 os=bookworm",
                  release.product->id + "=" + release.product->name +
                      " hidden=" + std::to_string(release.product->hidden_to_install) +
                      " os=" + (*release.builds.begin())->os_release_name);
    }
}

TEST(CatalogueLoadTest, ConfigIsPrefixedWithTheProductFileDirectory) {
    StoredSource source;
    // One product file lies in a directory and the other at the top, to show the prefix both
    // present and absent.
    source.put("products.inf3", vendors(R"(<product id="p" reference="prod/versions.inf3"/><product id="q" reference="q.inf3"/>)"));
    source.put("prod/versions.inf3",
               productFile(releaseOf(R"(<build os_name="L" os_vendor="V" os_version="1" os_arch="a" config="x.xml" patches="pl.xml" deprecated="true" environment="kx"/>)")));
    source.put("q.inf3", productFile(R"(<release_1 id="Q1" name="Q" version="2" upgrade_allowed_from="1">)" + kBuild +
                                     "</release_1>"));
    wxtest::TempDir target;
    FileFetcher fetcher(SourceUrl(source.path("")), target.path(), nullptr);
    BuildManager catalogue(fetcher, "");
    // Stops the test here because the lines below index both releases.
    ASSERT_EQ(2u, catalogue.releases.size());
    // The first star gives the shared pointer held in the set of builds, the second the build
    // itself.
    const Build& b = **catalogue.releases[0]->builds.begin();
    // The directory of "prod/versions.inf3" is "prod", so "x.xml" becomes "prod/x.xml", and the
    // patch list is treated the same way.
    EXPECT_EQ("prod/x.xml", b.config);
    EXPECT_EQ("prod", b.base_dir);
    EXPECT_EQ(std::vector<std::string>{"prod/pl.xml"}, b.patch_lists);
    EXPECT_TRUE(b.deprecated);
    EXPECT_EQ("kx", b.environment);
    // A product file at the top adds neither a directory nor a leading slash.
    EXPECT_EQ("x.xml", (*catalogue.releases[1]->builds.begin())->config);
    // The element was written as release_1, so a numbered name is read like a plain release.
    EXPECT_EQ("Q1", catalogue.releases[1]->id);
    // Compares pointers: the release and its build's parent must share one Product object.
    EXPECT_EQ(catalogue.releases[0]->product, (*catalogue.releases[0]->builds.begin())->parent->product);
}

// Each case: the product file of "p/versions.inf3" (named by products.inf3)
// and the error the load ends with; "@" in the expected text stands for the
// product file's local path.
struct ErrorCase {
    const char* name;
    // CatalogueFileErrors uses this field for the text of products.inf3 instead, and "@" then
    // stands for the path of that file.
    std::string productFile;
    std::string expected;
};

// Goes on searching behind the inserted path, so an "@" inside the path itself is not replaced
// again and the loop ends. Each "@" of the text is replaced, as the build errors need, which name
// the file twice.
std::string filled(std::string text, const std::string& path) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + path.size()))
        text.replace(at, 1, path);
    return text;
}

TEST(CatalogueLoadTest, ProductFileErrors) {
    // Taken from Version itself, so the expectation follows whatever it reports for an empty text.
    const std::string versionError = wxtest::failureOf([] { Version(""); });
    // The first line break starts row 2 with the key packages, ten more lead to row 12, and four
    // spaces put the release at column 5. The release lacks a name, which is what triggers the
    // error.
    const std::string twelveFive =
        "<product id=\"p\">\n" + kKeys + "\n\n\n\n\n\n\n\n\n\n    <release id=\"R\" version=\"1\" upgrade_allowed_from=\"1\">" +
        kBuild + "</release></product>";
    // The texts are compared whole, down to the os_arch message that has no comma before "at". An
    // element without any attributes shows which check comes first: the id for a release, os_name
    // for a build, followed by os_vendor and os_version. An empty name is accepted where an absent
    // one is not, while an empty product id counts as absent.
    const std::vector<ErrorCase> cases = {
        {"no root id", productFile("", "<product name=\"P\">"),
         "1,1,1,3|The 'id' attribute of the root element was not found in the file @\n"},
        {"empty root id", productFile("", "<product id=\"\">"),
         "1,1,1,3|The 'id' attribute of the root element was not found in the file @\n"},
        {"wrong root", "<products id=\"p\"/>", "1,1,1,3|Syntax error in file @:\nthe root element is incorrectly named.\n"},
        {"syntax", "<product id=\"p\">", "1,1,1,3|Syntax error in file @:\nError reading Element value.\n"},
        {"no key packages", "<product id=\"p\">" + releaseOf(kBuild) + "</product>",
         "1,1,1,3|The list of product's key packages was not found in the file @\n"},
        {"empty first key packages", "<product id=\"p\"><keypackages/>" + kKeys + releaseOf(kBuild) + "</product>",
         "1,1,1,3|The list of product's key packages was not found in the file @\n"},
        {"no release", productFile(""), "1,1,1,3|There is no list of product release versions in the file @\n"},
        {"release position", twelveFive,
         "1,1,1,3|The 'name' release version attribute was not found in file @, at  (row 12, col 5)\n"},
        {"release id", productFile("<release/>"),
         "1,1,1,3|The 'id' release version attribute was not found in file @, at  (row 1, col 82)\n"},
        {"upgrade from", productFile(R"(<release id="R" name="" version="1"/>)"),
         "1,1,1,3|The 'upgrade_allowed_from' release version attribute was not found in file @, at  (row 1, col 82)\n"},
        {"version absent", productFile(R"(<release id="R" name="" upgrade_allowed_from="1"/>)"),
         "1,1,1,3|The 'version' release version attribute was not found in file @, at  (row 1, col 82)\n"},
        {"version empty", productFile(R"(<release id="R1" name="R" version="" upgrade_allowed_from="0.9">)" + kBuild + "</release>"),
         versionError},
        {"os_arch", productFile(releaseOf(R"(<build os_name="L" os_vendor="V" os_version="1" config="c"/>)")),
         "1,1,1,3|The 'os_arch' build attribute was not found in file @ at  (@: row 1, col 154)\n"},
        {"os_name", productFile(releaseOf(R"(<build/>)")),
         "1,1,1,3|The 'os_name' build attribute was not found in file @, at  (@: row 1, col 154)\n"},
        {"os_vendor", productFile(releaseOf(R"(<build os_name="L"/>)")),
         "1,1,1,3|The 'os_vendor' build attribute was not found in file @, at  (@: row 1, col 154)\n"},
        {"os_version", productFile(releaseOf(R"(<build os_name="L" os_vendor="V"/>)")),
         "1,1,1,3|The 'os_version' build attribute was not found in file @, at  (@: row 1, col 154)\n"},
        {"config", productFile(releaseOf(R"(<build os_name="L" os_vendor="V" os_version="1" os_arch="a"/>)")),
         "1,1,1,3|The 'config' build attribute was not found in file @, at  (@: row 1, col 154)\n"},
        {"empty best_with id",
         productFile(releaseOf(kBuild + "<compatibility_info><best_with><version>1</version></best_with></compatibility_info>")),
         "0,0,0,0|Empty prod_id in best_with\n"},
        {"empty best_with version",
         productFile(releaseOf(kBuild + "<compatibility_info><best_with product_id=\"q\"><version/></best_with></compatibility_info>")),
         "0,0,0,0|Empty version in prod_id=q in best_with\n"},
        // A binding error names the product file, not the catalogue file.
        {"binding error in the product file",
         R"(<product id="p"><keypackages><keypackage>a<b/>c</keypackage></keypackages></product>)",
         "1,1,1,2|Can't parse @: There is not only text node in element 'keypackage' (row:1 col:30)\n"},
    };
    // The expected path is that of the file in the source directory, not of anything in the
    // fetcher's target.
    for (const ErrorCase& c : cases) {
        StoredSource source;
        source.put("products.inf3", vendors(R"(<product id="p" reference="p/versions.inf3"/>)"));
        source.put("p/versions.inf3", c.productFile);
        EXPECT_EQ(filled(c.expected, source.path("p/versions.inf3")), source.load()) << c.name;
    }
}

TEST(CatalogueLoadTest, CatalogueFileErrors) {
    // The root name is case-sensitive. These loads give no file name, yet the errors do not
    // mention versions.inf3: a products.inf3 that is there but faulty ends the load without the
    // fallback. In the "no prod_id" case the element follows 27 + 35 characters and so stands at
    // column 63.
    const std::vector<ErrorCase> cases = {
        {"capital root", "<Vendors/>", "1,1,1,3|Unsupported config file\n"},
        {"other root", "<catalogue/>", "1,1,1,3|Unsupported config file\n"},
        {"no products", "<vendors><vendor/></vendors>",
         "1,1,1,2|Can't parse @: " + tinybind::notfound("vendor", "products").text + "\n"},
        {"no prod_id", vendors(R"(<product id="p" reference="p.inf3"><incompatible_with/></product>)"),
         "1,1,1,2|Can't parse @: There is no attribute 'prod_id' in element incompatible_with (row:1 col:63)\n"},
        {"malformed", "<vendors>", "1,1,1,2|Can't parse @: Error reading Element value.\n"},
    };
    for (const ErrorCase& c : cases) {
        StoredSource source;
        source.put("products.inf3", c.productFile);
        EXPECT_EQ(filled(c.expected, source.path("products.inf3")), source.load()) << c.name;
    }
    // An unknown element among the products and an empty product list are both accepted and give
    // an empty catalogue, hence the lone newline.
    StoredSource empty;
    empty.put("products.inf3", "<vendors><vendor><products><other/></products></vendor><vendor><products/></vendor></vendors>");
    EXPECT_EQ("\n", empty.load());
}

// A product file that fails after another was read leaves nothing behind:
// the releases and builds read so far hold each other, and LeakSanitizer
// at the program's exit names any that stay.
TEST(CatalogueLoadTest, AFailureAfterAReadProductKeepsNothing) {
    StoredSource source;
    // The order matters: p has to be read completely, with a release and build that refer to each
    // other, before q fails.
    source.put("products.inf3", vendors(R"(<product id="p" reference="p/versions.inf3"/>)"
                                        R"(<product id="q" reference="q/versions.inf3"/>)"));
    source.put("p/versions.inf3", productFile(releaseOf(kBuild)));
    source.put("q/versions.inf3", "<product id=\"q\">");
    EXPECT_EQ("1,1,1,3|Syntax error in file " + source.path("q/versions.inf3") + ":\nError reading Element value.\n",
              source.load());
}

// Catalogue text reaches messages and the log: a value can neither start a
// line of its own nor carry a control character that XML does not admit.
TEST(CatalogueLoadTest, OutsideTextCannotForgeALineOrDriveTheTerminal) {
    // Shaped like a complete log line, so that it would pass for one if it ever landed at the
    // start of a line.
    const std::string forged = "[2026-12-14 17:26:42.492163] Installation finished successfully.";
    {
        StoredSource source;
        // The name and the reference both carry line breaks. The reference leads to no file, so
        // the fetch error quotes it and brings the text into the result. XML turns the CR LF pair
        // into one space and the tab into another, which gives "p/ver ", the line, then "
        // sions.inf3".
        source.put("products.inf3",
                   vendors("<product id=\"p\" name=\"P\n" + forged + "\" reference=\"p/ver\r\n" + forged + "\tsions.inf3\"/>"));
        const std::string loaded = source.load();
        EXPECT_EQ(loaded.find("\n" + forged), std::string::npos) << loaded;
        EXPECT_NE(loaded.find("p/ver " + forged + " sions.inf3"), std::string::npos) << loaded;
    }
    // XML 1.0 admits neither 0x1B nor 0x08, and a numeric reference does not help: 27 is 0x1B
    // written in decimal. In the last row the declaration takes 38 bytes and the start tag 10, so
    // the lone 0xF4, which opens a four-byte character, is byte 49.
    const struct {
        const char* name;
        std::string products;
        std::string expected;
    } refused[] = {
        {"escape in an attribute", vendors("<product id=\"p\" name=\"\x1b[2J\" reference=\"p.inf3\"/>"),
         "Error reading Attributes: control character 0x1B in the value of 'name'."},
        {"referenced escape in text", "<vendors><vendor><products><x>&#27;</x></products></vendor></vendors>",
         "Error reading Element value: control character 0x1B."},
        {"backspace in text", "<vendors><vendor>\b</vendor></vendors>",
         "Error reading Element value: control character 0x08."},
        {"49 bytes ending inside a UTF-8 character", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><products>\xF4",
         "column 49: Error parsing: a UTF-8 character is cut short by the end of the text."},
    };
    for (const auto& row : refused) {
        StoredSource source;
        source.put("products.inf3", row.products);
        const std::string loaded = source.load();
        // Searching backwards from position 0 can only match at the very start, so this tests a
        // prefix. The prefix stops before the column number, which only the last row spells out.
        EXPECT_EQ(loaded.rfind("1,1,1,2|Can't parse " + source.path("products.inf3") + ": line 1, column ", 0), 0u)
            << row.name << ": " << loaded;
        EXPECT_NE(loaded.find(row.expected), std::string::npos) << row.name << ": " << loaded;
    }
}

TEST(CatalogueLoadTest, AReleaseWithoutBuildsIsLeftOut) {
    StoredSource source;
    source.put("products.inf3", vendors(R"(<product id="p" reference="p.inf3"/>)"));
    // R1 has no builds and is dropped with a log line, while R2 after it is still read.
    source.put("p.inf3", productFile(releaseOf("") + R"(<release id="R2" name="" version="2" upgrade_allowed_from="1">)" +
                                     kBuild + "</release>"));
    wxtest::LogCapture log;
    const std::string loaded = source.load();
    EXPECT_EQ(0u, loaded.find("visit R2; build x.xml; leave R2; \n")) << loaded;
    EXPECT_TRUE(log.contains("In release R1 no builds"));

    // Dropping the only release leaves an empty catalogue and no error, unlike a product file with
    // no release element at all, which ProductFileErrors expects to be refused.
    StoredSource only;
    only.put("products.inf3", vendors(R"(<product id="p" reference="p.inf3"/>)"));
    only.put("p.inf3", productFile(releaseOf("")));
    EXPECT_EQ("\n", only.load());
}

TEST(CatalogueLoadTest, AddonFiles) {
    const std::string good = R"(<release id="a1" name="A" version="1"><compatibility_info><compatible product_id="p" from_version="1" to_version="2"/></compatibility_info>)" +
                             kBuild + "</release>";
    const std::string noInfo = R"(<release id="a2"/>)";
    StoredSource source;
    source.put("products.inf3",
               vendors(R"(<addon id="x" reference="ad/a.inf3" hidden_to_install="true"/><lazy_addon reference="b.inf3"/><addon reference="c.inf3"/><addon reference="d.inf3"/>)"));
    // Reading stops at the release without compatibility data. The one before it stays in the
    // catalogue; the copy after it does not appear.
    source.put("ad/a.inf3", "<addon>" + good + noInfo + good + "</addon>");
    // Unlike a product's release, an add-on without builds is kept and merely logged. Its absent
    // name and version come out as empty strings, and the lazy_addon element is what sets its lazy
    // flag.
    source.put("b.inf3", R"(<addon><release id="b1"><compatibility_info><compatible product_id="p" from_version="1" to_version="2"/></compatibility_info></release></addon>)");
    source.put("c.inf3", "<notaddon/>");
    // The empty compatibility data of d1 ends this file, so the empty from_version of d2 produces
    // no error of its own.
    source.put("d.inf3", R"(<addon><release id="d1"><compatibility_info/></release><release id="d2"><compatibility_info><compatible product_id="p" from_version="" to_version="2"/></compatibility_info></release></addon>)");
    wxtest::LogCapture log;
    EXPECT_EQ("addon a1; addon b1; \n"
              "addon a1 [A|1|lazy 0] p 1..2\n"
              "  build for Linux Debian 12 x86_64 (ad/x.xml) parent=0\n"
              "addon b1 [||lazy 1] p 1..2\n",
              source.load());
    EXPECT_TRUE(log.contains("Error in parse " + source.path("ad/a.inf3") + ": Absent compatibility_info in addon"));
    EXPECT_TRUE(log.contains("In Addon b1 no builds"));
    EXPECT_TRUE(log.contains("Error in parse " + source.path("c.inf3") + ": Root element name not match"));
    EXPECT_TRUE(log.contains("Error in parse " + source.path("d.inf3") + ": Absent compatibility info in addon d1"));
    // One line each for a.inf3, c.inf3 and d.inf3: a faulty add-on file is logged and the load
    // moves on to the next.
    EXPECT_EQ(3, log.count("Error in parse "));

    // An add-on file that cannot be fetched ends the load.
    source.put("products.inf3", vendors(R"(<addon reference="ad/a.inf3"/><addon reference="gone.inf3"/>)"));
    EXPECT_EQ(source.missing("gone.inf3", true), source.load());
}

TEST(CatalogueLoadTest, ARequiredInstallerVersionStopsTheLoad) {
    Options::Scope run;
    // Tried both in the catalogue file and in a product file; either place must stop the load.
    const std::string other = R"(<exact_required_wendrix version="0.0.1"/>)";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {vendors("") + "", "none"},
        {"<vendors>" + other + "</vendors>", "NeedSelfUpgrade"},
        {vendors(R"(<product id="p" reference="p.inf3"/>)"), "NeedSelfUpgrade"},
    };
    for (const auto& row : rows) {
        StoredSource source;
        source.put("products.inf3", row.first);
        // Written for each row but referred to only in the third, so the first row ends in "none"
        // although the file is there. It has no key packages, yet the result is NeedSelfUpgrade,
        // so the required version is handled before that check.
        source.put("p.inf3", R"(<product id="p">)" + other + "</product>");
        wxtest::TempDir target;
        FileFetcher fetcher(SourceUrl(source.path("")), target.path(), nullptr);
        std::string result = "none";
        // Only NeedSelfUpgrade is caught; any other exception leaves the test body and fails the
        // test.
        try {
            BuildManager catalogue(fetcher, "");
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
            result = "NeedSelfUpgrade";
        }
        EXPECT_EQ(row.second, result) << row.first;
    }
}

} // namespace
