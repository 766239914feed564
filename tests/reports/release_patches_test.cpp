/*
 * Checks which attributes addInstalledPatchData adds to a release's XML element from the database
 * of installed patches. Each case writes a small database file, or none, runs the function on a
 * release of version 18.0 and compares the element as flat text. Data appears only if the release
 * is the installed one and the database knows that same version.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/run_records.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/fileops.h"
#include "reports/release_patches.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"
#include "xml_text.h"

namespace {

// With current false the product counts as installed but in version 1.0, so this release is not
// the installed one.
std::shared_ptr<Release> installedRelease(const std::string& version, bool current) {
    auto product = std::make_shared<Product>("talvo", "Talvo", false);
    auto release = std::make_shared<Release>(product, "talvo-" + version, "Talvo " + version, "", version, "0");
    release->setInstallationState(Release::STATE_ACTUAL);
    release->setInstalledVersion(current ? version : "1.0");
    return release;
}

// Child elements are appended by name, so a child added by mistake would show up in the comparison
// too.
std::string attributes(const TiXmlElement& element) {
    std::string text = reportstest::attributeText(element);
    for (const TiXmlElement* c = element.FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
        text += "<" + c->ValueStr() + ">";
    return text;
}

TEST(ReleasePatches, TheInstalledReleaseShowsItsLastPatchAndLastUpdate) {
    struct Case {
        const char* name;
        const char* db;   // nullptr: no database
        bool current;
        // The last update is the later of the product's and the patch's time: 1 March beats 1
        // January in the first case, 1 April beats 1 March in the second. Of the patch version
        // only the part before the dash is shown, so 3-1 becomes 3. A time that cannot be read
        // leaves out last_update but not the patch number.
        std::string shown;
    } cases[] = {
        {"patch newer than the product",
         "<patches><product id='talvo' version='18.0' installed-at='20240101T000000'>"
         "<patch version='3-1' timestamp='t' installed-at='20240301T101112'/></product></patches>",
         true, "id=x installed_patch=3 last_update=2024-Mar-01 10:11:12 "},
        {"product newer than the patch",
         "<patches><product id='talvo' version='18.0' installed-at='20240401T000000'>"
         "<patch version='2' timestamp='t' installed-at='20240301T000000'/></product></patches>",
         true, "id=x installed_patch=2 last_update=2024-Apr-01 00:00:00 "},
        {"neither an ordinary time",
         "<patches><product id='talvo' version='18.0' installed-at='bad'>"
         "<patch version='2' timestamp='t' installed-at=''/></product></patches>",
         true, "id=x installed_patch=2 "},
        {"product only", "<patches><product id='talvo' version='18.0' installed-at='20240401T000000'/></patches>",
         true, "id=x last_update=2024-Apr-01 00:00:00 "},
        {"no database", nullptr, true, "id=x "},
        {"another version of the product",
         "<patches><product id='talvo' version='17.0' installed-at='20240401T000000'/></patches>", true, "id=x "},
        {"not the installed release",
         "<patches><product id='talvo' version='18.0' installed-at='20240401T000000'/></patches>", false, "id=x "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecords run;
        const std::string path = MUInstalledDB::dbPath();
        // Removes what the previous case wrote; otherwise the case without a database would read
        // it.
        fileops::remove(path);
        if (c.db != nullptr) {
            // The directory may not exist yet in this run, and writing the file needs it.
            fileops::create_directory(fileops::dirname(path));
            wxtest::writeFile(path, c.db, 0600);
        }
        TiXmlElement element("release");
        element.SetAttribute("id", "x");
        addInstalledPatchData(element, *installedRelease("18.0", c.current), nullptr);
        EXPECT_EQ(attributes(element), c.shown);
    }
}

} // namespace
