/*
 * Prepares what the listing tests work on: an edited copy of the sample's build description and a
 * component tree loaded from it. The edits change the text of the build file, so they have to be
 * done before a LoadedTree is constructed from that copy. The constructor then runs the whole
 * load, from the dpkg database to the components' installed state, and the lookups search the
 * result by name or id. The fixture's SetUp sets the operating system that the tests see and
 * removes the record of installed patches.
 */
#include "loaded_tree.h"

#include <algorithm>
#include <regex>

#include "loading/build_loader.h"
#include "config/options.h"
#include "core/fileops.h"
#include "core/opsys.h"
#include "reports/reporter.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"

namespace listingstest {

namespace {

const std::string kBuildFile = "talvo/18.0.2/debian-12-x86_64.xml";

const char* const kPanelSettings = R"(<settings>
  <setting id="db" type="enum" default-value="mysql">
    <description>Database server</description>
    <choice id="mysql"><name>MySQL</name></choice>
    <choice id="pgsql"><name>PostgreSQL</name></choice>
  </setting>
  <setting id="ssl" type="boolean">
    <description>Serve the panel over SSL</description>
    <setting id="cert" type="string" default-value="/etc/talvo/cert.pem"><description>Certificate</description></setting>
  </setting>
  <setting id="admin_pw" type="password"><description>Administrator password</description></setting>
  <setting id="token" type="hidden" default-value="t"/>
  <group><description>Notifications</description>
    <setting id="notify" type="email"><description>Address</description></setting>
  </group>
</settings>)";

std::string withPanelSettings(const std::string& text) {
    // Matches the package element only in its self-closing form and opens it to hold the settings;
    // text without a match comes back unchanged. A $ in kPanelSettings would be read as a group
    // reference.
    const std::regex panelPackage(R"((<package name="talvo-panel"[^>]*)/>)");
    return std::regex_replace(text, panelPackage, std::string("$1>") + kPanelSettings + "</package>");
}

void replaceIn(std::string& text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. The assertion leaves just this function, so editBuild
    // goes on with the unchanged text.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

} // namespace

void editBuild(const wxtest::SampleSourceCopy& copy, bool withSettings) {
    std::string text = wxtest::readFile(copy / kBuildFile);
    replaceIn(text, R"(<component name="panel" description="Control panel">)",
              R"(<component name="panel" description="Control panel" classes="b,a">)");
    replaceIn(text, R"(<component name="legacy-mail")", R"(<component name="legacy-mail-server")");
    replaceIn(text, "<conflicts>legacy-mail</conflicts>", "<conflicts>legacy-mail-server</conflicts>");
    replaceIn(text, "<hardwired_with>sitebuilder-templates</hardwired_with>",
              "<conflicts>legacy-mail-server</conflicts><hardwired_with>sitebuilder-templates</hardwired_with>");
    const size_t mail = text.find(R"(<component name="mailserver")");
    ASSERT_NE(mail, std::string::npos);
    // 10 is the length of the opening tag up to its name and 12 that of the whole closing tag. The
    // closing tag is sought from the opening one on, so both belong to the mail server.
    text.replace(mail, 10, "<component_1");
    const size_t end = text.find("</component>", mail);
    text.replace(end, 12, "</component_1>");
    if (withSettings) text = withPanelSettings(text);
    wxtest::writeFile(copy / kBuildFile, text);
}

void addPanelSettings(const wxtest::SampleSourceCopy& copy) {
    wxtest::writeFile(copy / kBuildFile, withPanelSettings(wxtest::readFile(copy / kBuildFile)));
}

// Members are constructed in the order the header declares them, which matters here: fetcher needs
// target, system the repository, and catalogue the fetcher.
LoadedTree::LoadedTree(const std::string& source, const std::string& dpkgDirectory,
                       const std::vector<std::string>& selected)
    : system(&repository, dpkgDirectory),
      fetcher(SourceUrl(source + "/"), target.path(), nullptr),
      sourceManager(&repository),
      patches(&fetcher, &components),
      catalogue(fetcher, "") {
    system.loadFull();
    catalogue.checkInstalledReleases(&repository);
    // Sets the flag both ways, so a release that is not named is deselected; an id that no release
    // has is ignored.
    for (const auto& release : catalogue.releases)
        release->selected = std::find(selected.begin(), selected.end(), release->id) != selected.end();
    {
        BuildLoader loader(&repository, &components, &fetcher, &sourceManager, &settings, &patches, &guards);
        catalogue.visit(loader);
        loader.commit();
    }
    // Comes last because it walks the tree that the loader has just filled.
    ComponentManager::CheckInstalled check(&repository);
    components.visit(check);
}

ParamPtr LoadedTree::setting(const std::string& id) const {
    for (const ParamPtr& p : settings.getParams())
        if (p->getId() == id) return p;
    return ParamPtr();
}

namespace {

class FindByName : public ComponentManager::Visitor {
public:
    explicit FindByName(const std::string& name) : name(name) {}
    void visit(WxComponent* component) override {
        // The walk goes on after a match, and the null check keeps the first one when two releases
        // share a name such as base.
        if (found == nullptr && component->getName() == name) found = component;
    }
    std::string name;
    WxComponent* found = nullptr;
};

} // namespace

WxComponent* LoadedTree::component(const std::string& name) {
    FindByName finder(name);
    components.visit(finder);
    return finder.found;
}

std::shared_ptr<Release> LoadedTree::release(const std::string& id) const {
    for (const auto& release : catalogue.releases)
        if (release->id == id) return release;
    return nullptr;
}

EmptyDpkg::EmptyDpkg() {
    fileops::create_directory(dir / "updates");
    fileops::create_directory(dir / "info");
    wxtest::writeFile(dir / "status", "");
}

void ListingTest::SetUp() {
    Opsys::overrides().name = "Linux";
    Opsys::overrides().vendor = "Debian";
    Opsys::overrides().version = "12";
    Opsys::overrides().arch = "x86_64";
    fileops::remove(MUInstalledDB::dbPath());
}

} // namespace listingstest
