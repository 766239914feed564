// The listings of the command line over the sample source, with the
// machine's package database (the sandbox's copy) as it is and with the
// older "talvo" installed into it.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/fileops.h"
#include "core/lock.h"
#include "reports/status_server.h"
#include "support/installer_runs.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"

namespace {

// The tests rewrite this file in place, so they need write access to it, and TearDown must put its
// text back before another test reads it.
const std::string kDpkgStatus = "/var/lib/dpkg/status";

// The blanks at the end are part of the expected output, because the tests compare the whole text
// exactly.
const std::string kProductsHeader = "--- prod_id  (description) ---                       \n";
const std::string kReleasesTableHeader =
    "--- prod_id  release_id           (description)                            (tiers) ---\n";

// Builds one line of the "list" table: the product padded to 12 characters, a blank, then the
// bracketed text padded to 40. "talvo" gets 7 blanks and "(Talvo)" gets 33. resize() also cuts, so
// a product ID longer than 12 characters would lose its end here.
std::string row(const std::string& product, const std::string& text) {
    std::string line = product;
    line.resize(12, ' ');
    std::string column = "(" + text + ")";
    column.resize(40, ' ');
    return line + " " + column + "\n";
}

// Builds one line of the "list-all" table with columns of 12, 20 and 40 characters, a blank
// between them. "TALVO_17_8_11" has 13 characters and so gets 7 blanks. The tiers come last and
// are not padded, so no blanks follow the closing bracket.
std::string releaseRow(const std::string& product, const std::string& id, const std::string& name,
                       const std::string& tiers) {
    std::string line = product;
    line.resize(12, ' ');
    std::string idColumn = id;
    idColumn.resize(20, ' ');
    std::string nameColumn = "(" + name + ")";
    nameColumn.resize(40, ' ');
    return line + " " + idColumn + " " + nameColumn + " (" + tiers + ")\n";
}

// "release(attributes)[children]" per release of the answer.
std::string releases(const std::string& answer) {
    TiXmlDocument document;
    document.Parse(answer.c_str());
    const TiXmlElement* root = document.RootElement();
    const TiXmlElement* list = root != nullptr ? root->FirstChildElement("releases") : nullptr;
    // An answer without the expected structure comes back whole behind a marker, so the failed
    // comparison shows what the program really printed.
    if (list == nullptr) return "<no releases> " + answer;
    std::string text;
    for (const TiXmlElement* r = list->FirstChildElement(); r != nullptr; r = r->NextSiblingElement()) {
        text += r->ValueStr() + "(";
        // A blank follows each attribute and each child name, the last one included, which is why
        // the expected texts read "action=update )" and "version ]". Of the children only the
        // names are taken, not their content.
        for (const TiXmlAttribute* a = r->FirstAttribute(); a != nullptr; a = a->Next())
            text += a->NameTStr() + "=" + a->ValueStr() + " ";
        text += ")[";
        for (const TiXmlElement* c = r->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            text += c->ValueStr() + " ";
        text += "]\n";
    }
    return text;
}

// Keeps the package database of one test from reaching the next: its text is saved before the test
// body and written back after it, whether or not the test changed it.
class Listing : public ::testing::Test {
protected:
    void SetUp() override { savedStatus = wxtest::readFile(kDpkgStatus); }
    void TearDown() override {
        // The status server is stopped first and its lock slot is then awaited, so that the next
        // test does not start while the server of this one still holds the slot.
        stopStatusServer();
        wxtest::waitUntil([] { return Lock::test(Lock::SLOT_STATUS_SERVER) == 0; }, 10);
        wxtest::writeFile(kDpkgStatus, savedStatus);
    }

    // The sample's older "talvo" in the system's package database.
    void installOlderTalvo() {
        // The sample's records are appended to the saved text, not to the file as it stands, so a
        // second call would not add them twice. The extra newline leaves a blank line between the
        // last old record and the first new one, which is how dpkg separates records.
        wxtest::InstalledSamplePackages installed;
        wxtest::writeFile(kDpkgStatus, savedStatus + "\n" + wxtest::readFile(installed.adminDirectory() + "/status"));
    }

    wxtest::RunResult list(const std::string& command) {
        return wxtest::runWendrix({command, "--source", wxtest::sampleSourceDirectory() + "/"});
    }

    // The text of the status file as SetUp found it: the base for installOlderTalvo and what
    // TearDown writes back.
    std::string savedStatus;
};

TEST_F(Listing, ProductsAndReleasesOfTheSample) {
    const wxtest::RunResult products = list("list");
    EXPECT_EQ(0, products.status) << products.err;
    EXPECT_EQ(kProductsHeader + row("talvo", "Talvo") + row("ovq", "OVQ"), products.out);

    const wxtest::RunResult releases = list("list-all");
    EXPECT_EQ(0, releases.status) << releases.err;
    EXPECT_EQ(kReleasesTableHeader + releaseRow("talvo", "TALVO_18_0_2", "Talvo 18.0.2", "stable") +
                  releaseRow("talvo", "TALVO_17_8_11", "Talvo 17.8.11", "stable") +
                  releaseRow("ovq", "OVQ_4_2_1", "OVQ 4.2.1", "stable"),
              releases.out);
}

// With 17.8.11 installed, "list" loses the OVQ row while "list-all" keeps it. In "list-all" the
// tier of the installed release gives way to "currently installed".
TEST_F(Listing, TheInstalledTalvoDropsTheConflictingProduct) {
    installOlderTalvo();
    const wxtest::RunResult products = list("list");
    EXPECT_EQ(0, products.status) << products.err;
    EXPECT_EQ(kProductsHeader + row("talvo", "Talvo"), products.out);

    const wxtest::RunResult releases = list("list-all");
    EXPECT_EQ(0, releases.status) << releases.err;
    EXPECT_EQ(kReleasesTableHeader + releaseRow("talvo", "TALVO_18_0_2", "Talvo 18.0.2", "stable") +
                  releaseRow("talvo", "TALVO_17_8_11", "Talvo 17.8.11", "currently installed") +
                  releaseRow("ovq", "OVQ_4_2_1", "OVQ 4.2.1", "stable"),
              releases.out);
}

TEST_F(Listing, XmlProductsAndFailures) {
    const wxtest::RunResult xml =
        wxtest::runWendrix({"list", "--xml", "--source", wxtest::sampleSourceDirectory() + "/"});
    EXPECT_EQ(0, xml.status) << xml.err;
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><wendrix status=\"ok\"><products>"
              "<product id=\"talvo\" description=\"Talvo\" /><product id=\"ovq\" description=\"OVQ\" /></products>"
              "</wendrix>\n",
              xml.out);

    const wxtest::RunResult unknown =
        wxtest::runWendrix({"list", "nosuch", "--source", wxtest::sampleSourceDirectory() + "/"});
    EXPECT_EQ(1, unknown.status);
    // The message begins with a newline, so the search for its end starts at position 1 and the
    // comparison covers the text up to and including the next newline. Without a second newline,
    // npos + 1 wraps to 0, the compared text is empty and the check fails, printing the whole
    // output.
    EXPECT_EQ("\nERROR: Selector 'nosuch' does not match any product ID, release ID, release tier, or release "
              "version. Use either 'list' or 'list-all' command to list known entities.\n",
              unknown.out.substr(0, unknown.out.find('\n', 1) + 1))
        << unknown.out;
}

TEST_F(Listing, XmlReleasesCarryTheInstalledReleasesLastPatchAndUpdate) {
    installOlderTalvo();
    // These two releases read the same in every case, since the patch database only speaks of the
    // installed 17.8.11.
    const std::string others = "release(id=TALVO_18_0_2 action=update )[description version ]\n";
    const std::string ovq = "release(id=OVQ_4_2_1 action=install )[description version ]\n";
    // "current" holds the attributes that follow action=up2date. They end in a blank because
    // releases() writes one after each attribute.
    struct Case {
        const char* name;
        const char* db;
        std::string current;
    } cases[] = {
        {"patch newer",
         "<patches><product id='talvo' version='17.8.11' installed-at='20240101T000000'>"
         "<patch version='4' timestamp='t' installed-at='20240301T101112'/></product></patches>",
         "installed_patch=4 last_update=2024-Mar-01 10:11:12 "},
        {"product newer",
         "<patches><product id='talvo' version='17.8.11' installed-at='20240401T000000'>"
         "<patch version='4' timestamp='t' installed-at='20240301T101112'/></product></patches>",
         "installed_patch=4 last_update=2024-Apr-01 00:00:00 "},
        {"neither", "<patches><product id='talvo' version='17.8.11'><patch version='4'/></product></patches>",
         "installed_patch=4 "},
    };
    // last_update is the later of the product's and the patch's installed-at: 20240301T101112
    // beats 20240101T000000 and shows as 2024-Mar-01 10:11:12, while a product time of
    // 20240401T000000 wins over the patch. With neither time the attribute is left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fileops::create_directory(fileops::dirname(MUInstalledDB::dbPath()));
        wxtest::writeFile(MUInstalledDB::dbPath(), c.db, 0600);
        const wxtest::RunResult run =
            wxtest::runWendrix({"list-all", "--xml", "--source", wxtest::sampleSourceDirectory() + "/"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(releases(run.out),
                  others + "release(id=TALVO_17_8_11 action=up2date " + c.current + ")[description version ]\n" + ovq);
    }
    // TearDown restores only the dpkg status, so the patch database has to be removed here. The
    // checks above are EXPECTs, which let a failed case still reach this line.
    fileops::remove(MUInstalledDB::dbPath());
}

TEST_F(Listing, XmlReleasesOverHttp) {
    // The installed package and its patch record are put in place before the private host starts,
    // because the expected action, patch number and time come from them.
    installOlderTalvo();
    fileops::create_directory(fileops::dirname(MUInstalledDB::dbPath()));
    wxtest::writeFile(MUInstalledDB::dbPath(),
                      "<patches><product id='talvo' version='17.8.11' installed-at='20240101T000000'>"
                      "<patch version='4' timestamp='t' installed-at='20240301T101112'/></product></patches>",
                      0600);
    // What happens inside is returned as one text and compared outside. Extra lines are added only
    // when something is wrong, so they show up in the failed comparison.
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        const wxtest::RunResult run = wxtest::runWendrix({"list-all", "--xml", "--source", server.url()});
        std::string text = std::to_string(run.status) + "\n" + releases(run.out);
        if (run.out.find("<wendrix status=\"ok\">") == std::string::npos) text += run.out;
        // The listing alone would not prove where it came from, so the access log must show the
        // catalogue request. The blank after the name ends the path.
        if (server.nginx().accessLog().find("GET /talvo/versions.inf3 ") == std::string::npos)
            text += "versions.inf3 not fetched over HTTP\n";
        return text;
    });
    EXPECT_EQ(result,
              "0\n"
              "release(id=TALVO_18_0_2 action=update )[description version ]\n"
              "release(id=TALVO_17_8_11 action=up2date installed_patch=4 last_update=2024-Mar-01 10:11:12 )"
              "[description version ]\n"
              "release(id=OVQ_4_2_1 action=install )[description version ]\n");
    fileops::remove(MUInstalledDB::dbPath());
}

} // namespace
