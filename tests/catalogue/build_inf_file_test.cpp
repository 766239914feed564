/*
 * Writes small XML build descriptions to a temporary file, loads them with BuildInfFile::load and
 * compares the resulting record, the log lines and the error texts. The fixture opens a scope for
 * the options before each test and owns the BuildFileObjects that loading fills; the record only
 * points into it, so the objects must live as long as the record is used. Failures of different
 * kinds are folded into one string, with "none" for success, so that tables of cases can compare
 * them directly. Further tests call the installer version check on its own, read an extension feed
 * from a local nginx, and load the descriptions of the generated sample source.
 */
#include <gtest/gtest.h>

#include <optional>
#include <algorithm>

#include <boost/filesystem.hpp>

#include <tinyxml.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/required_installer.h"
#include "core/tinybind.h"
#include "common/version.h"
#include "config/options.h"
#include "core/opsys.h"
#include "packages/ext_catalog_package.h"
#include "packages/package.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/nginx.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"

namespace {

// The root's required attributes.
const std::string kTarget =
    R"(os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" environment="" build_dir="dist-12")";
// Later tests see these values again: the yum log line names the release TV_18, and the address of
// the extension feed carries the version 18.0.1.
const std::string kProduct = R"(<product id="talvo"><release id="TV_18" version="18.0.1"/></product>)";
// The key package matters: a component with neither packages nor key packages is dropped, and a
// description left without components is refused.
const std::string kBase = R"(<component name="base" description="Base"><keypackages><keypackage name="base"/></keypackages></component>)";

// A package element that the package factory accepts.
std::string rpm(const std::string& name, const std::string& inner = "") {
    // The file name follows from the name, so "boot" gives boot-1.0-1.x86_64.rpm, which the
    // component test looks for in the log. `inner` becomes the content of the element, for example
    // its settings.
    return R"(<package name=")" + name + R"(" file=")" + name + R"(-1.0-1.x86_64.rpm" version="1.0" release="1" arch="x86_64" md5="0123456789abcdef0123456789abcdef" buildtime="7" size="9">)" +
           inner + "</package>";
}

// A build description with the target, the product, the base component and `body`.
std::string build(const std::string& body, const std::string& attributes = "", const std::string& tag = "build") {
    // The pieces are joined without a line break, so that for a body on one line the binding's
    // errors speak of row 1, as the expected texts do. `tag` lets a test change the name of the
    // root.
    return "<" + tag + " " + kTarget + " " + attributes + ">" + kProduct + kBase + body + "</" + tag + ">";
}

// Any failure of a load, also the binding's own errors and a self-upgrade
// request, as one line.
template <typename F>
std::string anyFailure(F&& action) {
    // failureOf turns the installer's own errors into text. The two kinds caught below pass
    // through it and are given a form that cannot be mistaken for those: a "tinybind|" prefix, or
    // a bare name for the upgrade request.
    try {
        return wxtest::failureOf(action);
    } catch (const tinybind::err& e) {
        return "tinybind|" + e.text;
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        return "NeedSelfUpgrade";
    }
}

// Gives each test its own directory, options and object owner. The members are built in the order
// they are declared, which `path` relies on.
class BuildInfFileTest : public testing::Test {
protected:
    // The options and the operating system of the case's run.
    std::optional<Options::Scope> runOptions;
    // Stays empty unless a test wants to pretend to run on another system. Such a test opens the
    // scope itself and then sets the overrides.
    std::optional<Opsys::Scope> opsysScope;

    void SetUp() override {
        // The scope must be open before the options are changed, so that the changes belong to
        // this test's run.
        runOptions.emplace();
        Options::argc = 0;
        Options::argv = nullptr;
    }
    void TearDown() override {
        // The scopes are closed in the reverse of the order in which they were opened. Resetting
        // an optional that was never filled does nothing.
        opsysScope.reset();
        runOptions.reset();
    }

    // Each call overwrites the same file, so a test can load several descriptions one after the
    // other but has only the latest on disk.
    std::string write(const std::string& xml) {
        wxtest::writeFile(path, xml);
        return path;
    }
    // The record points to packages and elements held by `objects`, which keeps gathering them
    // over all loads of a test. The name "build.xml" is what some errors show in place of the full
    // path.
    BuildInfFile load(const std::string& xml) { return BuildInfFile::load(write(xml), "build.xml", objects); }
    // The record is thrown away and only the outcome is kept. What a successful load made stays in
    // `objects` until the test ends.
    std::string failure(const std::string& xml) {
        return anyFailure([&] { BuildInfFile::load(write(xml), "build.xml", objects); });
    }
    // The failure with the file's path written as PATH.
    std::string failureAt(const std::string& xml) {
        std::string text = failure(xml);
        // The temporary directory has another name in each run, so it cannot stand in an expected
        // text. An error can name the file more than once, hence the loop; each turn removes one
        // occurrence.
        for (size_t at = text.find(path); at != std::string::npos; at = text.find(path)) text.replace(at, path.size(), "PATH");
        return text;
    }

    wxtest::TempDir dir;
    // Set from `dir`, and so declared after it.
    std::string path = dir / "build.xml";
    BuildFileObjects objects;
};

// Each row spoils one thing in a description that otherwise loads. The row names note which errors
// get the sentence with the file's path added and which reach the caller as they were thrown.
TEST_F(BuildInfFileTest, FileAndFormatErrors) {
    struct Row {
        const char* name;
        std::string xml;
        std::string failure;
    };
    // The ending that load adds to errors from most of the sections. Errors about the root's own
    // attributes, the yum element and the binding come without it.
    const std::string annotated = ". Error while parse PATH\n";
    // A plain failure is written as four numbers, a bar and the text. Rows that start with
    // "tinybind|" stop after "col:" and are compared only that far, so the column is left open.
    const Row rows[] = {
        {"build", build(""), "none"},
        {"build_1 read alike", build("", "", "build_1"), "none"},
        {"root named Build", build("", "", "Build"), "1,1,1,3|The root element is named incorrectly in the file PATH\n"},
        {"not XML", "<build><x></build>",
         "1,1,1,3|Syntax error in file PATH:\nline 1, column 11: Error reading end tag.\n"},
        {"missing os_arch, not annotated",
         "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" environment=\"\" build_dir=\"d\">" + kBase +
             "</build>",
         "1,1,1,3|The attribute os_arch was not found.\n"},
        {"missing build_dir, not annotated",
         "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x\" environment=\"\">" + kBase +
             "</build>",
         "1,1,1,3|The attribute build_dir was not found.\n"},
        {"yum without minimal_version", build(R"(<yum source="http://y/"/>)"),
         "1,1,1,3|The attribute minimal_version was not found.\n"},
        {"build examine without script", build(R"(<examine scope="build" name="check"/>)"),
         "1,1,1,3|The attribute script was not found." + annotated},
        {"every component dropped", "<build " + kTarget + "><component name=\"x\" description=\"X\"><requires>y</requires></component></build>",
         "1,1,1,3|The list of product components was not found in the file build.xml" + annotated},
        {"empty keypackages",
         build(R"(<component name="web" description="Web"><keypackages/></component>)"),
         "1,1,1,3|The list of key packages of the component web is empty." + annotated},
        {"classes the splitter refuses",
         build(R"(<component name="x" description="X" classes="a b,c"><keypackages><keyprovide name="p"/></keypackages></component>)"),
         "1,1,1,3|Failed to parse list of classes for product component 'x'." + annotated +
             "Malformed comma-separated list.\nWhen specifying values that contain spaces,\nenclose the values in double quotes.\n"},
        {"installation type without component", build(R"(<installation_types><type name="T"/></installation_types>)"),
         "3,1,1,3|An internal error occured in wendrix, rev.REV BuildInfFile, line 258." + annotated},
        {"installation type component with empty text",
         build(R"(<installation_types><type name="T"><component><![CDATA[]]></component></type></installation_types>)"),
         "3,1,1,3|An internal error occured in wendrix, rev.REV BuildInfFile, line 253." + annotated},
        {"installation type component without text, not annotated",
         build(R"(<installation_types><type name="T"><component/></type></installation_types>)"),
         "tinybind|Text node not found in element 'component' (row:1 col:"},
        {"group component without name, not annotated",
         build(R"(<component_groups><group><component/></group></component_groups>)"),
         "tinybind|There is no attribute 'name' in element component (row:1 col:"},
        {"gpg_public_key without text, not annotated", build("<gpg_public_key/>"),
         "tinybind|Text node not found in element 'gpg_public_key' (row:1 col:"},
        {"removable package without name", build("<removable_packages><package/></removable_packages>"),
         "1,1,1,3|The attribute name was not found." + annotated},
        {"preferred package without name", build("<preferred_packages><package/></preferred_packages>"),
         "1,1,1,3|The attribute name was not found." + annotated},
        {"updates without updates_dir", build("<updates/>"), "1,1,1,3|The attribute updates_dir was not found." + annotated},
        {"update option without value",
         build(R"(<updates updates_dir="u"><package name="p"><option name="o"/></package></updates>)"),
         "1,1,1,3|The attribute value was not found." + annotated},
        {"thirdparty without thirdparty_dir", build("<thirdparty/>"),
         "1,1,1,3|The attribute thirdparty_dir was not found." + annotated},
        {"diskspace entry without value", build(R"(<diskspace><directory_use path="/"/></diskspace>)"),
         "1,1,1,3|The attribute value was not found." + annotated},
        {"ext_catalog without url or option", build("<ext_catalog/>"),
         "1,1,1,3|The attribute url was not found." + annotated},
        {"include without config", build("<include/>"), "1,1,1,3|The attribute config was not found." + annotated},
    };
    const std::string revision = revisionText();
    for (const Row& row : rows) {
        std::string expected = row.failure;
        const size_t rev = expected.find("rev.REV");
        // The revision changes with the source, so the table has a placeholder. Adding 4 steps
        // over "rev." and the length 3 covers "REV", which leaves "rev." followed by the real
        // revision.
        if (rev != std::string::npos) expected.replace(rev + 4, 3, revision);
        const std::string got = failureAt(row.xml);
        // Only the beginning is compared for the binding's errors. A shorter result, such as
        // "none", is taken whole and still fails.
        if (expected.rfind("tinybind|", 0) == 0)
            EXPECT_EQ(got.substr(0, expected.size()), expected) << row.name;
        else
            EXPECT_EQ(got, expected) << row.name;
    }
}

TEST_F(BuildInfFileTest, EmptyPathOrMissingFile) {
    // An empty path has its own error about the 'config' attribute, while a path to a missing file
    // is reported in the form of a syntax error that names the file twice.
    EXPECT_EQ(anyFailure([&] { BuildInfFile::load("", "c", objects); }), "1,1,1,3|The 'config' build attribute is empty.\n");
    EXPECT_EQ(anyFailure([&] { BuildInfFile::load(dir / "none.xml", "c", objects); }),
              "1,1,1,3|Syntax error in file " + dir / "none.xml" + ":\nFile " + dir / "none.xml" + " not exists\n");
}

// The product section is optional, so a fault in it is logged and the build still loads. The rows
// also show how much of the section survives such a fault.
TEST_F(BuildInfFileTest, ProductSection) {
    struct Row {
        const char* name;
        std::string product;
        // Ten values joined by nine bars. In the second one a semicolon closes each keypackages
        // element, so "a,b;;" means one list of two names followed by an empty list.
        std::string fields;
        std::string warning;   // "" for none
    };
    const std::string warning = "Warning: There is some error during read optional config section 'product': ";
    // Values read before the fault are kept: without a release the id and the list "a;" remain. A
    // key package without text loses its whole list, and the release after it is not read either,
    // which is why only "p" is left in that row.
    const Row rows[] = {
        {"whole", R"(<product id="p"><keypackages><keypackage>a</keypackage><keypackage>b</keypackage><upgrade_code>U</upgrade_code><product_code>P</product_code></keypackages><keypackages/><release id="r" name="n" codename="c" version="v" upgrade_allowed_from="1" parameters_file="f"/></product>)",
         "p|a,b;;|U|P|r|n|c|v|1|f", ""},
        {"no product", "", "|||||||||", warning + "no element pointer"},
        {"no release", R"(<product id="p"><keypackages><keypackage>a</keypackage></keypackages></product>)",
         "p|a;||||||||", warning + "no element pointer"},
        {"keypackage without text", R"(<product id="p"><keypackages><keypackage/></keypackages><release id="r"/></product>)",
         "p|||||||||", warning + "Text node not found in element 'keypackage' (row:1 col:"},
    };
    auto join = [](const std::vector<std::string>& list) {
        std::string out;
        for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
        return out;
    };
    for (const Row& row : rows) {
        wxtest::LogCapture log;
        // The root is put together by hand because build() would add its own product section.
        const BuildInfFile f = load("<build " + kTarget + ">" + row.product + kBase + "</build>");
        std::string keys;
        for (const auto& list : f.product_keypackages) keys += join(list) + ";";
        EXPECT_EQ(f.product_id + "|" + keys + "|" + join(f.upgrade_codes) + "|" + join(f.product_codes) + "|" +
                      f.release_id + "|" + f.release_name + "|" + f.release_codename + "|" + f.release_version + "|" +
                      f.upgrade_allowed_from + "|" + f.parameters_file,
                  row.fields)
            << row.name;
        std::string logged;
        // The loop keeps the last matching line, and `logged` stays empty if there is none.
        for (const std::string& line : log.lines())
            if (line.rfind("Warning: There is", 0) == 0) logged = line;
        // The expected text is a beginning only, since the binding's error goes on with a column
        // number.
        EXPECT_EQ(logged.substr(0, row.warning.size()), row.warning) << row.name;
        // Needed besides the comparison above: for a row without a warning that one compares two
        // empty texts and would pass whatever was logged.
        EXPECT_EQ(logged.empty(), row.warning.empty()) << row.name;
    }
}

TEST_F(BuildInfFileTest, BuildAttributesAndFlags) {
    // The plain build shows the defaults: values that are not given are empty and flags that are
    // not given are false.
    const BuildInfFile plain = load(build(""));
    EXPECT_EQ(plain.build.os_name + "|" + plain.build.os_vendor + "|" + plain.build.os_version + "|" +
                  plain.build.os_arch + "|" + plain.build_dir + "|" + plain.build.yum_source + "|" +
                  plain.build.yum_minimal_version,
              "Linux|Debian|12|x86_64|dist-12||");
    EXPECT_FALSE(plain.build.repodata || plain.build.send_feedback || plain.build.uninstall_support ||
                 plain.build.gpgcheck);
    // A null element tells that there was no bootstrapper section, as opposed to one without
    // packages, which is checked further down.
    EXPECT_EQ(plain.build.bootstrapper.element, nullptr);

    const BuildInfFile full = load(build(
        R"(<yum source="http://y/" minimal_version="3.2"/><gpg_public_key>KEY</gpg_public_key><examine scope="build" name="n" script="s.sh" launcher="sh"/><bootstrapper><action/></bootstrapper>)",
        R"(os_release_name="bookworm" lumo-template-prefix="pre" lumo-template-suffix="suf" deprecated="old" headers_file="h.gz" apt_repository="ar" apt_source="as")"));
    EXPECT_EQ(full.build.os_release_name + "|" + full.build.lumo_template_prefix + "|" + full.build.lumo_template_suffix +
                  "|" + full.build.deprecated + "|" + full.headers_file + "|" + full.build.apt_repository + "|" +
                  full.build.apt_source + "|" + full.build.yum_source + "|" + full.build.yum_minimal_version + "|" +
                  full.build.gpg_public_key,
              "bookworm|pre|suf|old|h.gz|ar|as|http://y/|3.2|KEY");

    // An armoured key keeps its line breaks.
    const std::string armoured = "\n-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQINBGZ\nAbC=\n-----END PGP PUBLIC KEY BLOCK-----\n";
    const BuildInfFile keyed = load(build("<gpg_public_key>" + armoured + "</gpg_public_key>"));
    EXPECT_EQ(keyed.build.gpg_public_key, armoured);
    ASSERT_EQ(full.build.examine.size(), 1u);
    // The first four values run together, "build", "n", "s.sh" and "sh", and the two empty ones
    // after the bars are the options and the context that the element did not give.
    EXPECT_EQ(full.build.examine[0].scope + full.build.examine[0].name + full.build.examine[0].script +
                  full.build.examine[0].launcher + "|" + full.build.examine[0].options + "|" + full.build.examine[0].context,
              "buildns.shsh||");
    ASSERT_NE(full.build.bootstrapper.element, nullptr);
    EXPECT_EQ(full.build.bootstrapper.element->FirstChildElement()->ValueStr(), "action");
    // The section holds an action and no package, so the element is kept while the package list
    // stays empty.
    EXPECT_TRUE(full.build.bootstrapper.packages.empty());

    // Flags count only the values named for them; gpgcheck "deb" and "rpm" follow the running system's family.
    struct Row {
        std::string attribute;
        std::string vendor;
        bool repodata, sendFeedback, uninstall, gpgcheck;
    };
    // The accepted words differ by flag: "true" does not turn repodata on, while the other three
    // take both "yes" and "true". Case counts, so "Yes" and "TRUE" are not accepted, and neither
    // is "1".
    const Row rows[] = {
        {R"(repodata="yes" send_feedback="yes" uninstall_support="true" gpgcheck="yes")", "Debian", true, true, true, true},
        {R"(repodata="true" send_feedback="true" uninstall_support="yes" gpgcheck="true")", "Debian", false, true, true, true},
        {R"(repodata="Yes" send_feedback="TRUE" uninstall_support="1" gpgcheck="1")", "Debian", false, false, false, false},
        {R"(gpgcheck="deb")", "Debian", false, false, false, true},
        {R"(gpgcheck="deb")", "Ubuntu", false, false, false, true},
        {R"(gpgcheck="deb")", "CentOS", false, false, false, false},
        {R"(gpgcheck="rpm")", "CentOS", false, false, false, true},
        {R"(gpgcheck="rpm")", "Debian", false, false, false, false},
    };
    for (const Row& row : rows) {
        // emplace closes the scope of the row before and opens a new one, so the overrides must be
        // set after it, and before the load that reads them.
        opsysScope.emplace();
        // The root says Debian in each row, so the CentOS rows show that gpgcheck goes by the
        // running system and not by the system the build is made for.
        Opsys::overrideOsVendor = row.vendor;
        Opsys::overrideOsVersion = "9";
        const BuildInfFile f = load(build("", row.attribute));
        EXPECT_EQ(f.build.repodata, row.repodata) << row.attribute;
        EXPECT_EQ(f.build.send_feedback, row.sendFeedback) << row.attribute;
        EXPECT_EQ(f.build.uninstall_support, row.uninstall) << row.attribute;
        EXPECT_EQ(f.build.gpgcheck, row.gpgcheck) << row.attribute << " on " << row.vendor;
    }
}

// Compares the lines as a list, so their order is checked too. Moving the reading of one section
// before another, or adding a log line, changes the result.
TEST_F(BuildInfFileTest, LogLines) {
    wxtest::LogCapture log;
    // The empty bootstrapper is there for the last two expected lines. The sections not given
    // account for the lines between them and the first.
    load(build("<bootstrapper/>"));
    const std::vector<std::string> expected = {
        "Load and parse component list from " + path,
        "Warning: no 'diskspace' section in config",
        "No updates section in this build",
        "No thirdparty section in this build",
        "No ext_catalog section in this build",
        "No removers section in this build.",
        "No force remove packages list in this build.",
        "No preferrers section in this build.",
        "parse bootstrapper for build",
        "0 build packages added from bootstrapper",
    };
    std::vector<std::string> lines;
    for (const std::string& line : log.lines())
        if (line.find("SelfUpgrade") == std::string::npos) lines.push_back(line);
    EXPECT_EQ(lines, expected);

    // Present but empty sections log nothing; the yum line names the release.
    wxtest::LogCapture second;
    load(build(R"(<yum source="s" minimal_version="1"/><diskspace/><removable_packages/><force_remove_packages/><preferred_packages/>)"));
    EXPECT_TRUE(second.contains("DEBUG: release TV_18 have facilities for install/update and use yum."));
    // Counts cannot be negative, so a sum of 0 means that none of the four lines was logged.
    EXPECT_EQ(second.count("No removers") + second.count("No force") + second.count("No preferrers") +
                  second.count("Warning: no 'diskspace'"),
              0);
}

TEST_F(BuildInfFileTest, Components) {
    wxtest::LogCapture log;
    // The root is written out without the product and the base component, so that f.components
    // starts with "web".
    const BuildInfFile f = load("<build " + kTarget + ">" + R"(
<component name="web" description="" uninstall_support="no" hidden="yes" legacy="true" environment="env" classes="a, &quot;b c&quot;">
  <keypackages><keyprovide name="httpd"/></keypackages>
  <keypackages><keypackage name="k1"/><nokeypackage name="n1"/></keypackages>
  <requires/><requires>a</requires><requires>b</requires><hardwired_with>h</hardwired_with><conflicts>c</conflicts>
  <expackages><expackage name="e1"/><expackage/></expackages><expackages><expackage name="e2"/></expackages>
  <rmpackages><rmpackage name="r1"/></rmpackages>
  <examine scope="component" name="x" script="x.sh" options="-v"/>
</component>
<component_1 name="mail" description="Mail" uninstall_support="false" hidden="true" show_installed_hidden="true" deny_implicit_removal="true">
  <bootstrapper>)" + rpm("boot") + R"(</bootstrapper>
  )" + rpm("m1", "<settings><first/></settings>") + rpm("m2") + rpm("m3", "<settings><third/></settings>") + R"(
</component_1>
<component name="tpl" description="T"><lumotemplate name="L"/></component>
<component name="ports" description="P"><comp_ports_options><port name="p"><option name="o" value="1"/></port><port name="p"><option name="o" value="2"/><option name="o" value="3"/><option name="q"/></port></comp_ports_options></component>
<component name="lonely" description="L"><requires>web</requires></component>
<include config="more.xml"/>
</build>)");
    // Six components and one include are given. "lonely" has nothing to install and is dropped,
    // and the include takes a place of its own, which leaves five in the order of the file.
    ASSERT_EQ(f.components.size(), 5u);
    const auto& web = *f.components[0];
    // An empty description is filled from the component's name, with a note that it was empty.
    EXPECT_EQ(web.description, "web (description empty)");
    // Only "false" switches uninstall support off, as "mail" shows, so "no" leaves it on. In the
    // same way "yes" does not hide a component.
    EXPECT_TRUE(web.uninstall_support);
    EXPECT_FALSE(web.hidden);
    EXPECT_TRUE(web.legacy);
    EXPECT_FALSE(web.is_component_1);
    EXPECT_EQ(web.environment, "env");
    // The splitter takes a comma as the end of a class and drops the space after it. The quotes
    // keep "b c" together; without them a value with a space is refused, as in the error table.
    EXPECT_EQ(web.classes, (std::vector<std::string>{"a", "b c"}));
    // Each keypackages element stays a set of its own and is not merged with the next. Inside it,
    // provides, packages and packages that must be absent go to separate lists.
    ASSERT_EQ(web.keypackages.size(), 2u);
    EXPECT_EQ(web.keypackages[0].keyprovides, std::vector<std::string>{"httpd"});
    EXPECT_EQ(web.keypackages[1].keypackages, std::vector<std::string>{"k1"});
    EXPECT_EQ(web.keypackages[1].nokeypackages, std::vector<std::string>{"n1"});
    // There are three requires elements, but the empty one adds nothing.
    EXPECT_EQ(web.requires_, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(web.hardwired_with, std::vector<std::string>{"h"});
    EXPECT_EQ(web.conflicts, std::vector<std::string>{"c"});
    // Only the first expackages element is read, so "e2" is missing. An entry without a name is
    // kept as an empty string.
    EXPECT_EQ(web.expackages, (std::vector<std::string>{"e1", ""}));
    EXPECT_EQ(web.rmpackages, std::vector<std::string>{"r1"});
    ASSERT_EQ(web.examine.size(), 1u);
    EXPECT_EQ(web.examine[0].options, "-v");
    EXPECT_EQ(web.settings, nullptr);

    const auto& mail = *f.components[1];
    // The older element name is read like "component", but the record remembers which of the two
    // it was.
    EXPECT_TRUE(mail.is_component_1);
    EXPECT_FALSE(mail.uninstall_support);
    EXPECT_TRUE(mail.hidden && mail.show_installed_hidden && mail.deny_implicit_removal);
    EXPECT_FALSE(mail.legacy);
    // The package inside the bootstrapper is not counted here; it has its own list, checked below.
    ASSERT_EQ(mail.packages.size(), 3u);
    // Build packages are marked 'b', also those of a bootstrapper. Updates, third-party and
    // extension packages carry 'u', 't' and 'e' in the tests further down.
    for (const Package* p : mail.packages) EXPECT_EQ(p->getType(), 'b');
    EXPECT_EQ(std::string(mail.packages[2]->getName()), "m3");
    // The component has one settings element for all its packages, and a later one replaces an
    // earlier one. m1 brings "first", m2 brings none and changes nothing, m3 brings "third".
    ASSERT_NE(mail.settings, nullptr);
    EXPECT_EQ(mail.settings->FirstChildElement()->ValueStr(), "third");
    ASSERT_EQ(mail.bootstrapper.packages.size(), 1u);
    EXPECT_EQ(mail.bootstrapper.packages[0]->getType(), 'b');
    EXPECT_NE(mail.bootstrapper.element, nullptr);
    EXPECT_TRUE(log.contains("parse bootstrapper for component mail"));
    EXPECT_TRUE(log.contains(" add package boot-1.0-1.x86_64.rpm"));

    EXPECT_EQ(f.components[2]->lumo_templates, std::vector<std::string>{"L"});
    // The two elements for port "p" are merged. Option "o" goes from 1 to 2 to 3 and the last
    // value stays, and "q" without a value is stored as empty text.
    EXPECT_EQ(f.components[3]->port_options,
              (BuildInfFile::options_map_t{{"p", {{"o", "3"}, {"q", ""}}}}));
    EXPECT_TRUE(log.contains("Warning: component lonely have no build or keypackages, ignore."));
    // An include is kept in the component list under this fixed name, with the file to include as
    // its description. Code that goes through the components will therefore meet entries that are
    // not components.
    EXPECT_EQ(f.components[4]->name, "dummy_component_name_for_include");
    EXPECT_EQ(f.components[4]->description, "more.xml");

    // A file of includes only loads.
    const BuildInfFile includes = load("<build " + kTarget + "><include config=\"a.xml\"/><include config=\"b.xml\"/></build>");
    ASSERT_EQ(includes.components.size(), 2u);
    EXPECT_EQ(includes.components[1]->description, "b.xml");
}

TEST_F(BuildInfFileTest, GroupsAndInstallationTypes) {
    const BuildInfFile f = load(build(R"(
<installation_types>
  <type name="Typical" description="Most"><component>base</component><component>web</component></type>
  <type name="Min"><component>base</component></type>
</installation_types>
<component_groups>
  <group name="g1" description="G1" type="Radio"><component name="a" default="true"/><component name="b" default="true"/><component name="c" default="yes"/><switch_rules/></group>
  <group name="g2" type="radio"><switch_rules><allow from="a" to="b"/><allow/></switch_rules>
    <group name="g21"><group name="g211"><component name="z"/></group></group>
  </group>
</component_groups>)"));
    // The types come in the order of the file, and each keeps its component names as written.
    // "web" is not among the components of this build and is still accepted.
    ASSERT_EQ(f.installation_types.size(), 2u);
    EXPECT_EQ(f.installation_types[0].name + "|" + f.installation_types[0].description, "Typical|Most");
    EXPECT_EQ(f.installation_types[0].components, (std::vector<std::string>{"base", "web"}));
    ASSERT_EQ(f.component_groups.size(), 2u);
    const auto& g1 = f.component_groups[0];
    // Only the exact word "radio" counts, so "Radio" gives an ordinary group.
    EXPECT_FALSE(g1.radio);
    // Both "a" and "b" are marked as default, and the later one wins. "c" comes last but says
    // "yes", which does not count.
    EXPECT_EQ(g1.default_component, "b");
    EXPECT_EQ(g1.components, (std::vector<std::string>{"a", "b", "c"}));
    // An empty switch_rules element and a missing one both give an empty list; this flag tells
    // them apart.
    EXPECT_TRUE(g1.has_switch_rules);
    EXPECT_TRUE(g1.switch_rules.empty());
    const auto& g2 = f.component_groups[1];
    EXPECT_TRUE(g2.radio);
    // A rule without its attributes is kept as a pair of empty strings.
    EXPECT_EQ(g2.switch_rules, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"", ""}}));
    ASSERT_EQ(g2.subgroups.size(), 1u);
    EXPECT_FALSE(g2.subgroups[0].has_switch_rules);
    // Groups may be nested more than one level deep, and a component belongs only to the group
    // directly around it.
    ASSERT_EQ(g2.subgroups[0].subgroups.size(), 1u);
    EXPECT_EQ(g2.subgroups[0].subgroups[0].name, "g211");
    EXPECT_EQ(g2.subgroups[0].subgroups[0].components, std::vector<std::string>{"z"});
}

// Disk space is read in megabytes and kept in KiB; a value that gives no
// number, or none that fits, is logged and skipped.
TEST_F(BuildInfFileTest, Diskspace) {
    wxtest::LogCapture log;
    // The highest value that fits is 2097151: times 1024 it gives 2147482624, while 2097152 would
    // give 2147483648, one more than an int holds. Both sides of that limit are in the list, with
    // a number too long for any integer type.
    const BuildInfFile f = load(build(R"(<diskspace>
  <directory_use path="/a" value="2G"/><directory_use path="/b" value="1024M"/>
  <directory_use path="/c" value="1M"/><directory_use path="/c" value="3"/>
  <directory_use path="/d" value=" +5M"/><directory_use path="/e" value="2097151M"/><directory_use path="/f" value="0"/>
  <directory_use path="/g" value="-500M"/><directory_use path="/h" value="3000000M"/><directory_use path="/i" value="M"/>
  <directory_use path="/j" value="2097152M"/><directory_use path="/k" value="99999999999999999999999M"/>
</diskspace>)"));
    // The leading number is taken as megabytes and multiplied by 1024, so 1024M gives 1048576.
    // Leading space and a plus sign are allowed, and 0 is a valid value. For "/c" the later entry
    // replaces the earlier one, 3 * 1024 = 3072. Skipped entries leave no key in the map at all.
    EXPECT_EQ(f.diskspace, (std::map<std::string, int>{{"/a", 2048}, {"/b", 1048576}, {"/c", 3072}, {"/d", 5120},
                                                        {"/e", 2147482624}, {"/f", 0}}));
    for (const char* skipped : {"'-500M' for the path '/g'", "'3000000M' for the path '/h'", "'M' for the path '/i'",
                                "'2097152M' for the path '/j'", "'99999999999999999999999M' for the path '/k'"})
        EXPECT_TRUE(log.contains(std::string("Warning: ignored the disk space value ") + skipped +
                                 ": not a number of megabytes from 0 to 2097151"))
            << skipped;
}

TEST_F(BuildInfFileTest, UpdatesThirdpartyAndPackageLists) {
    const BuildInfFile f = load(build(R"(
<updates updates_dir="upd" headers_file="uh.gz">)" + rpm("u1") + R"(
  <package name="opt"><option name="a" value="1"/><option name="a" value="2"/><option name="b" value=""/></package>
  <package name="bare"/>
</updates>
<thirdparty thirdparty_dir="tp">)" + rpm("t1") + rpm("t2") + R"(</thirdparty>
<removable_packages><package name="r"/></removable_packages>
<force_remove_packages><package name="f"/><package/></force_remove_packages>
<preferred_packages><package name="p1"/><package name="p2"/></preferred_packages>)"));
    // A missing headers_file is no error and leaves the field empty, here for the third-party
    // section.
    EXPECT_EQ(f.updates_dir + "|" + f.updates_headers_file + "|" + f.thirdparty_dir + "|" + f.thirdparty_headers_file,
              "upd|uh.gz|tp|");
    // Three package elements are given, but "opt" and "bare" have only a name and no file. They
    // set options for a package of that name instead of becoming packages.
    ASSERT_EQ(f.update_packages.size(), 1u);
    EXPECT_EQ(f.update_packages[0]->getType(), 'u');
    // The last value given for "a" stays, an empty value is kept, and a package without options
    // still gets its entry.
    EXPECT_EQ(f.update_package_options,
              (BuildInfFile::options_map_t{{"opt", {{"a", "2"}, {"b", ""}}}, {"bare", {}}}));
    ASSERT_EQ(f.thirdparty_packages.size(), 2u);
    EXPECT_EQ(f.thirdparty_packages[1]->getType(), 't');
    EXPECT_EQ(f.removable_packages, std::vector<std::string>{"r"});
    // This list keeps an entry without a name as an empty string, whereas the removable and
    // preferred lists refuse one, as the error table shows.
    EXPECT_EQ(f.force_remove_packages, (std::vector<std::string>{"f", ""}));
    EXPECT_EQ(f.preferred_packages, (std::vector<std::string>{"p1", "p2"}));
}

// The record only points to what it made: the caller's object owner holds it
// after a good read, and a failed read frees it (the sanitizer build reports leaks).
TEST_F(BuildInfFileTest, Ownership) {
    const BuildInfFile f = load(build("<component name=\"c\" description=\"C\">" + rpm("c1", "<settings/>") + "</component><thirdparty thirdparty_dir=\"t\">" + rpm("t") + "</thirdparty><bootstrapper>" + rpm("b") + "</bootstrapper>"));
    // One package each from the component, the third-party section and the bootstrapper: all kinds
    // go to the same owner.
    EXPECT_EQ(objects.packageCount(), 3u);
    EXPECT_EQ(objects.elementCount(), 2u);   // the bootstrapper and the settings copies
    // Taking a package moves the ownership to the caller and leaves the object where it was, so
    // the pointer in the record still matches. From then on `taken` decides how long it lives.
    std::unique_ptr<Package> taken = objects.take(f.thirdparty_packages[0]);
    EXPECT_EQ(taken.get(), f.thirdparty_packages[0]);
    EXPECT_EQ(objects.packageCount(), 2u);
    // The owner no longer holds this package, so a second request gives null and there can be no
    // second owner.
    EXPECT_EQ(objects.take(taken.get()), nullptr);

    // A fresh owner is used, since `objects` still holds what the first load made and could not
    // show a count of 0.
    BuildFileObjects untouched;
    EXPECT_NE(anyFailure([&] {
                  // The fault comes late on purpose: the component with its package and settings
                  // is read before the nameless removable package makes the load fail.
                  BuildInfFile::load(write(build("<component name=\"c\" description=\"C\">" + rpm("c1", "<settings/>") +
                                                 "</component><removable_packages><package/></removable_packages>")),
                                     "b", untouched);
              }),
              "none");
    // Both counts are sizes, so their sum is 0 only if neither a package nor an element was handed
    // over.
    EXPECT_EQ(untouched.packageCount() + untouched.elementCount(), 0u);
}

// The required installer version is checked on the root before its name.
TEST_F(BuildInfFileTest, SelfUpgradeCheck) {
    struct Row {
        const char* name;
        std::string element;
        bool disabled;
        std::string result;
        std::string version;   // the record's version afterwards
    };
    // The installer's own version is 3.18.12. The requirement is exact, so an older version asks
    // for an exchange just as a newer one does. The order of the rows matters for the last one,
    // which follows a row that recorded 3.19.0 and expects the version to be empty again.
    const Row rows[] = {
        {"no element", "", false, "none", ""},
        {"own version", R"(<exact_required_wendrix version="3.18.12"/>)", false, "none", "3.18.12"},
        {"newer", R"(<exact_required_wendrix version="3.19.0"/>)", false, "NeedSelfUpgrade", "3.19.0"},
        {"older", R"(<exact_required_wendrix version="3.18.11"/>)", false, "NeedSelfUpgrade", "3.18.11"},
        {"disabled", R"(<exact_required_wendrix version="3.19.0" md5="abc"/>)", true, "none", "3.19.0"},
        {"empty version forgets the earlier one", R"(<exact_required_wendrix version=""/>)", false, "none", ""},
    };
    for (const Row& row : rows) {
        // New options for each row, so that the disabled check of one row does not carry over to
        // the next.
        runOptions.emplace();
        Options::instance().disableSelfUpgrade = row.disabled;
        wxtest::LogCapture log;
        // "Build" would fail the read after the check.
        EXPECT_EQ(failure("<Build " + kTarget + ">" + row.element + kBase + "</Build>"),
                  row.result == "none" ? "1,1,1,3|The root element is named incorrectly in the file " + path + "\n"
                                       : row.result)
            << row.name;
        // The required version is recorded even when the check ends in an upgrade request, because
        // whoever handles that request needs it.
        EXPECT_EQ(SelfUpgrade::requiredBinary().version, row.version) << row.name;
        // The line must appear when the check is disabled and must not appear in the other rows.
        EXPECT_EQ(log.contains("Current wendrix version '3.18.12', required = '3.19.0', but won't upgrade self due "
                               "--disable-self-upgrade"),
                  row.disabled)
            << row.name;
    }
    // The last row gave no directory, so the default one is in the record.
    EXPECT_EQ(SelfUpgrade::requiredBinary().binary_directory, "Orventhal_Installer");
}

TEST_F(BuildInfFileTest, SelfUpgradeRecord) {
    struct Row {
        std::string vendor, version, arch, element, directory, name;
    };
    // Without a name in the element, one is made from vendor, version and architecture. CentOS
    // keeps only the major version, 7.9 giving 7; Debian gets ".0" after it, 7.8 giving 7.0;
    // Ubuntu keeps 14.04 and fills 16 up to 16.0. i586 and i686 become i386. Attributes that are
    // present but empty count as not given, while filled ones are used unchanged.
    const Row rows[] = {
        {"CentOS", "7.9", "x86_64", R"(version="3.18.12")", "Orventhal_Installer", "orventhal_installer_CentOS_7_x86_64"},
        {"Debian", "7.8", "i686", R"(version="3.18.12" binary_directory="" binary_name="")", "Orventhal_Installer",
         "orventhal_installer_Debian_7.0_i386"},
        {"Debian", "8", "x86_64", R"(version="3.18.12")", "Orventhal_Installer", "orventhal_installer_Debian_8.0_x86_64"},
        {"Ubuntu", "14.04", "x86_64", R"(version="3.18.12")", "Orventhal_Installer", "orventhal_installer_Ubuntu_14.04_x86_64"},
        {"Ubuntu", "16", "i586", R"(version="3.18.12")", "Orventhal_Installer", "orventhal_installer_Ubuntu_16.0_i386"},
        {"Other", "1.2.3", "armv7", R"(version="3.18.12" binary_directory="bin" binary_name="wx")", "bin", "wx"},
    };
    for (const Row& row : rows) {
        // A new scope for each row, so that no override of the row before is left.
        opsysScope.emplace();
        Opsys::overrideOsVendor = row.vendor;
        Opsys::overrideOsVersion = row.version;
        Opsys::overrideOsArch = row.arch;
        TiXmlDocument document;
        // The document is parsed from memory and the root has another name, as the check looks
        // only at the element inside it. The version equals the installer's own, since another one
        // would end the test with an upgrade request.
        document.Parse(("<products><exact_required_wendrix " + row.element + "/></products>").c_str());
        SelfUpgrade::check_required_WX_version(*document.RootElement());
        EXPECT_EQ(SelfUpgrade::requiredBinary().binary_directory, row.directory) << row.vendor;
        EXPECT_EQ(SelfUpgrade::requiredBinary().binary_name, row.name) << row.vendor;
    }
}

// The extension catalogue against a feed served by nginx.
class ExtCatalogSectionTest : public BuildInfFileTest {
protected:
    // Runs `body` beside nginx serving the feed; gives its result.
    std::string withFeed(const std::string& feed, const std::function<std::string(const std::string& url)>& body) {
        // The feed lies in the fixture's directory, which nginx serves as its root, so the file
        // name alone completes the address. It is written before the server starts.
        wxtest::writeFile(dir / "feed.json", feed);
        // The body gives its findings back as one string, and the tests compare that string after
        // the private host has returned.
        return wxtest::inPrivateHost({}, [&] {
            // The server lives as long as this variable, so everything that fetches the feed must
            // happen inside `body`.
            wxtest::Nginx nginx(dir.path());
            return body(nginx.url() + "/feed.json");
        });
    }
};

TEST_F(ExtCatalogSectionTest, ItemsBecomePackagesAndNameComponents) {
    const std::string feed =
        R"([{"code":"42","name":"Blog","version":"1.2","release":"3","download_url":"http://x/blog.zip"},
            {"code":"7","name":"","version":"2","release":"1","download_url":"http://x/7.zip"}])";
    const std::string result = withFeed(feed, [&](const std::string& url) {
        // Four components have an extension as key package and three of them no description, which
        // shows who gets the extension's name. The package inside ext_catalog is a template for
        // the packages made from the feed.
        const BuildInfFile f = load(build(R"(
<component name="blog" description=""><keypackages><keypackage name="ext-42"/></keypackages></component>
<component name="blog2" description=""><keypackages><keypackage name="ext-42"/></keypackages></component>
<component name="own" description="Own"><keypackages><keypackage name="ext-42"/></keypackages></component>
<component name="seven" description=""><keypackages><keypackage name="ext-7"/></keypackages></component>
<ext_catalog url=")" + url + R"("><package name="tpl" file="x.rpm" version="0" release="0" arch="x86_64" extra="kept"><requires>talvo-base</requires></package></ext_catalog>)"));
        std::string out;
        for (const Package* p : f.ext_catalog_packages) {
            // The cast gives null for a package of another class, which would then appear as "?"
            // in the result instead of crashing the test.
            const auto* e = dynamic_cast<const ExtCatalogPackage*>(p);
            out += std::string(p->getName()) + " " + p->getVersion().toString() + " " + p->getArch() + " " +
                   p->getType() + " " + (e ? e->getCode() + "/" + e->getDisplayName() + "/" + e->getDownloadUrl() : "?") +
                   " file=" + (p->hasFileName() ? p->getFileName() : "") + " extra=" +
                   *p->getXmlNode().Attribute(std::string("extra")) + " requires=" +
                   std::to_string(p->requireList().size()) + "\n";
        }
        for (const auto& c : f.components) out += c->name + "=" + c->description + "\n";
        return out;
    });
    // Name, version and architecture come from the feed, while the extra attribute and the
    // requirement are carried over from the template. Its file name is not. "Blog" goes to the
    // first component with an empty description only: "blog2" falls back to its own name, and
    // "own" keeps what it had. "seven" falls back as well, because the feed's name for that
    // extension is empty.
    EXPECT_EQ(result,
              "ext-42 1.2-3 noarch e 42/Blog/http://x/blog.zip file= extra=kept requires=1\n"
              "ext-7 2-1 noarch e 7//http://x/7.zip file= extra=kept requires=1\n"
              "base=Base\nblog=Blog\nblog2=blog2 (description empty)\nown=Own\nseven=seven (description empty)\n");
}

TEST_F(ExtCatalogSectionTest, OptionUrlBareElementsAndUnreachableFeed) {
    const std::string feed = R"([{"code":"9","name":"N","version":"1","release":"1","download_url":"u"}])";
    const std::string result = withFeed(feed, [&](const std::string& url) {
        std::string out;
        // The option's URL wins over the element's, and an element needs none then.
        Options::instance().extCatalogUrl = url;
        // The second address has no feed behind it, so a package can only appear if the option's
        // address was used.
        for (const std::string& section : {std::string("<ext_catalog/>"), std::string("<ext_catalog url=\"http://127.0.0.1:1/\"/>")}) {
            const BuildInfFile f = load(build(section));
            for (const Package* p : f.ext_catalog_packages) {
                const TiXmlElement& e = p->getXmlNode();
                int attributes = 0;
                // Without a template the element is made from nothing, and the count shows that it
                // has just the five attributes the loader sets itself.
                for (const TiXmlAttribute* a = e.FirstAttribute(); a != nullptr; a = a->Next()) ++attributes;
                out += std::string(p->getName()) + " attributes=" + std::to_string(attributes) + "\n";
            }
        }
        // Unreachable: logged, and the build still loads.
        Options::instance().extCatalogUrl.clear();
        wxtest::LogCapture log;
        // Nothing listens on port 1 of the private host, so the connection is refused at once and
        // the test need not wait for a timeout.
        const BuildInfFile f = load(build("<ext_catalog url=\"http://127.0.0.1:1/feed\"/>"));
        out += std::to_string(f.ext_catalog_packages.size()) + "\n";
        // The download error goes on with the time the attempt took, which differs in each run, so
        // the line is cut at " after ". A line without that word is kept whole.
        for (const std::string& line : log.lines())
            if (line.rfind("Failed to collect", 0) == 0) out += line.substr(0, line.find(" after ")) + "\n";
        return out;
    });
    // The download's error, a value of the line, stays on it.
    EXPECT_EQ(result,
              "ext-9 attributes=5\next-9 attributes=5\n0\n"
              "Failed to collect Extension Catalog packages: Failed to download extension catalog feed by URL "
              "http://127.0.0.1:1/feed?platform=unix&version=18.0.1&wx-compatible:\\nFailed to connect to 127.0.0.1 "
              "port 1\n");
}

// A feed of 100,000 nested arrays (200 kB) is refused like any unreadable
// feed: the build loads without extensions.
TEST_F(ExtCatalogSectionTest, AFeedNestedWithoutEndIsLeftOut) {
    // The brackets are balanced, so the feed is refused for its depth and not for being cut short.
    const std::string feed = std::string(100000, '[') + std::string(100000, ']');
    const std::string result = withFeed(feed, [&](const std::string& url) {
        wxtest::LogCapture log;
        const BuildInfFile f = load(build("<ext_catalog url=\"" + url + "\"/>"));
        // The two numbers are the packages from the feed and the components of the build: "0 1"
        // means that the extensions are gone and the base component is still there.
        std::string out = std::to_string(f.ext_catalog_packages.size()) + " " + std::to_string(f.components.size()) + "\n";
        for (const std::string& line : log.lines())
            if (line.rfind("Failed to collect", 0) == 0) out += line + "\n";
        return out;
    });
    EXPECT_EQ(result,
              "0 1\n"
              "Failed to collect Extension Catalog packages: Failed to parse Extensions Catalog feed: "
              "<unspecified file>(1): nested deeper than 512 levels..\n");
}

} // namespace

namespace {

// Every build description of the generated sample source loads, each with components.
TEST(SampleBuildDescriptions, AllLoad) {
    namespace fs = boost::filesystem;
    std::vector<std::string> loaded;
    // The directory walk gives the files in no fixed order, so the names are collected and sorted
    // before they are compared.
    for (fs::recursive_directory_iterator it(wxtest::sampleSourceDirectory()), end; it != end; ++it) {
        // XML files under a "recipes" directory are left out by their path, before they are
        // opened.
        if (it->path().extension() != ".xml" || it->path().string().find("/recipes/") != std::string::npos) continue;
        TiXmlDocument document;
        // A file that is not readable XML is passed over without a failure. If one of the expected
        // descriptions became unreadable, the list at the end would miss it.
        if (!document.LoadFile(it->path().string()) || document.RootElement() == nullptr) continue;
        const std::string root = document.RootElement()->ValueStr();
        if (root != "build" && root != "build_1") continue;
        // Each file gets its own owner, which frees the packages and elements of that description
        // before the next one is read.
        BuildFileObjects objects;
        const std::string file = it->path().string();
        std::string failure = anyFailure([&] {
            const BuildInfFile f = BuildInfFile::load(file, it->path().filename().string(), objects);
            // Throwing from here turns a description that loads but lacks components, a build
            // directory or a release into a failure text like any other, so that the message names
            // the file.
            if (f.components.empty() || f.build_dir.empty() || f.release_id.empty()) throw error(3, 1, 1, 3) << "incomplete";
        });
        EXPECT_EQ(failure, "none") << file;
        // The name is noted even if the load failed, so the list shows which files were tried.
        // Paths are relative, as the sample source may lie anywhere.
        loaded.push_back(fs::relative(it->path(), wxtest::sampleSourceDirectory()).string());
    }
    std::sort(loaded.begin(), loaded.end());
    // The full list is compared so that the test cannot pass by finding no files. A new
    // description in the sample source has to be added here, in sorted order.
    EXPECT_EQ(loaded, (std::vector<std::string>{"mailguard/1.3.0/debian-12-x86_64.xml", "ovq/4.2.1/debian-12-x86_64.xml",
                                                 "talvo/17.8.11/debian-12-x86_64.xml", "talvo/18.0.2/centos-7-x86_64.xml",
                                                 "talvo/18.0.2/debian-12-x86_64.xml",
                                                 "yum-catalogue/yum/3.4.4/centos-7-x86_64.xml"}));
}

} // namespace
