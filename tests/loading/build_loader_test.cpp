#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "catalogue/build_manager.h"
#include "load_run.h"
#include "components/component_manager.h"
#include "settings/param_manager.h"
#include "core/opsys.h"
#include "loading/build_loader.h"
#include "packages/repository.h"
#include "sources/source_config.h"
#include "sources/source_manager.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "updates/micro_update_manager.h"

namespace {

using loadtest::LoadRun;
using loadtest::replaceIn;

std::string node(const std::shared_ptr<WxCompNode>& n) {
    if (auto* c = dynamic_cast<const WxComponent*>(n.get())) return c->getFullName();
    std::string out;
    if (auto* r = dynamic_cast<const WxRadioGroup*>(n.get())) {
        out = "(" + r->name + ":";
        for (const WxComponent* m : r->members) out += " " + m->getFullName();
    } else if (auto* s = dynamic_cast<const WxSubGroup*>(n.get())) {
        out = "[" + s->name + ":";
        for (const auto& child : s->children) out += " " + node(child);
    }
    return out + ")";
}

// The tree, the types, the disk space and the guards, one line each.
std::string describe(const LoadRun& run) {
    std::ostringstream out;
    out << "top:";
    for (const auto& n : run.components.topNodes) out << " " << node(n);
    for (const auto& product : run.components.installationTypes) {
        out << "\ntypes " << product.productId << ":";
        for (const auto& type : product.types) out << " " << type.name << "/" << type.kind;
    }
    out << "\ndisk:";
    for (const auto& entry : run.components.diskSpace) out << " " << entry.first << "=" << entry.second;
    out << "\nguards " << run.guards.size();
    return out.str();
}

const char* const kNewerTalvo =
    "top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates talvo/mailserver talvo/legacy-mail "
    "talvo/mailguard (webserver: talvo/websrv-classic talvo/websrv-light)\n"
    "types talvo: Typical/0 Minimal/0 Full/1 Custom/2\n"
    "disk: /opt/talvo=307200 /var/lib/talvo=102400\n"
    "guards 2";

class BuildLoaderTest : public testing::Test {
protected:
    void TearDown() override { loadtest::runOnThisSystem(); }
    void runOn(const char* vendor, const char* version) { loadtest::runOn(vendor, version); }
};

TEST_F(BuildLoaderTest, NewerReleaseWithItsAddonFromTheDirectory) {
    runOn("Debian", "12");
    wxtest::LogCapture log;
    {
        LoadRun run(wxtest::sampleSourceDirectory() + "/");
        run.select({"TALVO_18_0_2"});
        run.load();
        EXPECT_EQ(kNewerTalvo, describe(run));
        // Removable packages get their removers.
        EXPECT_NE(nullptr, run.repository.addRemoverFor("talvo-legacy-tools"));
    }
    EXPECT_TRUE(log.contains("Attach addon mailguard to release Talvo 18.0.2"));
    EXPECT_EQ(0, log.count("Warning: BuildLoader finish with unsuccess."));
    EXPECT_EQ(1, log.count("BuildLoader: 1 releases processed"));
}

TEST_F(BuildLoaderTest, SameTreeOverHttp) {
    runOn("Debian", "12");
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::SampleSourceServer server;
        LoadRun run(server.url());
        run.select({"TALVO_18_0_2"});
        run.load();
        std::string out = describe(run);
        const std::string access = server.nginx().accessLog();
        for (const char* file : {"/products.inf3", "/talvo/versions.inf3", "/talvo/18.0.2/debian-12-x86_64.xml",
                                 "/mailguard/1.3.0/debian-12-x86_64.xml"})
            if (access.find(file) == std::string::npos) out += std::string("\nnot fetched: ") + file;
        return out;
    });
    EXPECT_EQ(kNewerTalvo, result);
}

TEST_F(BuildLoaderTest, RpmDistributionLoadsItsOwnBuildAndNoAddon) {
    runOn("CentOS", "7");
    wxtest::LogCapture log;
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    run.select({"TALVO_18_0_2"});
    run.load();
    EXPECT_EQ("top: talvo/base talvo/panel talvo/sitebuilder talvo/sitebuilder-templates "
              "(webserver: talvo/websrv-classic talvo/websrv-light)\n"
              "types talvo: Full/1 Custom/2\n"
              "disk: /opt/talvo=307200\n"
              "guards 1",
              describe(run));
    EXPECT_TRUE(log.contains("Addon mailguard have no build for current OS"));
}

TEST_F(BuildLoaderTest, NothingSelectedWarnsAndLeavesTheTreeEmpty) {
    runOn("Debian", "12");
    wxtest::LogCapture log(0);
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    run.select({});
    run.load();
    EXPECT_EQ("top:\ndisk:\nguards 0", describe(run));
    EXPECT_TRUE(log.contains("Warning: no any release selected!"));
}

// Two products' components of one name are two components; each product's
// group finds its own.
TEST_F(BuildLoaderTest, ComponentsOfTwoProductsKeepTheirNames) {
    runOn("Debian", "12");
    wxtest::LogCapture log;
    LoadRun run(wxtest::sampleSourceDirectory() + "/");
    run.select({"TALVO_18_0_2", "OVQ_4_2_1"});
    run.load();
    const std::string tree = describe(run);
    EXPECT_NE(std::string::npos, tree.find("talvo/base")) << tree;
    EXPECT_NE(std::string::npos, tree.find("ovq/base")) << tree;
    EXPECT_EQ(0, log.count("Skip component base"));
}

TEST_F(BuildLoaderTest, VisitErrorsLeaveAsReleaseLoadErrors) {
    runOn("Debian", "12");
    const std::string build = "talvo/18.0.2/debian-12-x86_64.xml";
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* vendor;
        const char* expected;
    } cases[] = {
        {"include", "<component name=\"base\"", "<include config=\"talvo/18.0.2/centos-7-x86_64.xml\"/><component name=\"base\"",
         "Debian", "0,0,0,0|  included components inside .build.inf3 temporary not supported\n"},
        {"no build for the system", "", "", "Fedora",
         "2,1,1,2|The release version you selected is not available for your operating system.\n"},
        {"missing description", "", "", "Debian", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy copy;
        if (*c.from != '\0') replaceIn(copy / build, c.from, c.to);
        if (c.expected == nullptr) {
            ASSERT_EQ(0, ::unlink((copy / build).c_str()));
        }
        runOn(c.vendor, "12");
        wxtest::LogCapture log;
        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        std::string failure = "none";
        std::shared_ptr<Release> failed;
        {
            BuildLoader loader(&run.repository, &run.components, &run.fetcher, &run.sourceManager, &run.params,
                               &run.patches, &run.guards);
            try {
                run.catalogue.visit(loader);
            } catch (const BuildLoader::ErrLoadRelease& e) {
                failure = wxtest::describeError(e);
                failed = e.release.lock();
            }
        }
        if (c.expected != nullptr) {
            EXPECT_EQ(c.expected, failure);
        } else {
            EXPECT_NE("none", failure);
        }
        ASSERT_NE(nullptr, failed);
        EXPECT_EQ("TALVO_18_0_2", failed->id);
        EXPECT_TRUE(log.contains("Warning: BuildLoader finish with unsuccess."));
        EXPECT_TRUE(run.components.topNodes.empty());
    }
}

// An add-on's component of a release component's name takes its place; a
// lazily loaded add-on's components know their build, and its packages go to
// a source of its own, not to the shared one.
TEST_F(BuildLoaderTest, AddonComponentsReplaceAndLazyOnesKeepTheirBuild) {
    runOn("Debian", "12");
    const struct {
        const char* name;
        const char* tag;
        const char* component;
        const char* expectedTop;
        bool linked;
    } cases[] = {
        {"ordinary replaces", "addon", "panel", "talvo/base talvo/panel talvo/sitebuilder", false},
        {"lazy keeps its build", "lazy_addon", "mailguard", "talvo/base talvo/panel talvo/sitebuilder", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxtest::SampleSourceCopy copy;
        replaceIn(copy / "products.inf3", "<addon id=\"mailguard\"", std::string("<") + c.tag + " id=\"mailguard\"");
        replaceIn(copy / "mailguard/1.3.0/debian-12-x86_64.xml", "<component name=\"mailguard\"",
                  std::string("<component name=\"") + c.component + "\"");
        LoadRun run(copy.path() + "/");
        run.select({"TALVO_18_0_2"});
        run.load();
        EXPECT_EQ(0u, describe(run).find(std::string("top: ") + c.expectedTop)) << describe(run);
        const WxComponent* found = nullptr;
        int named = 0;
        for (const auto& n : run.components.topNodes)
            if (auto* comp = dynamic_cast<const WxComponent*>(n.get()))
                if (comp->getName() == c.component) found = comp, ++named;
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(1, named);
        EXPECT_EQ("mailguard", found->build->description->product_id);
        EXPECT_EQ(c.linked, found->lazy_build.lock() == found->build);
        ASSERT_FALSE(found->packages.empty());
        const bool ownSource = dynamic_cast<const SourceConfigLazyAddon*>(found->packages.front()->getSource()) != nullptr;
        EXPECT_EQ(c.linked, ownSource);
    }
}

TEST(LumoTemplateNames, GeneratedOnlyWithoutGivenNames) {
    const struct {
        const char* component;
        std::vector<std::string> given;
        const char* prefix;
        std::vector<std::string> expected;
    } cases[] = {
        {"base", {}, "", {"talvo8"}},
        {"mail", {}, "", {"talvo8-mail"}},
        {"mail", {}, "tmpl", {"tmpl-mail"}},
        {"base", {}, "tmpl", {"tmpl"}},
        {"mail", {"a", "b"}, "tmpl", {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, makeLumoTemplateNames(c.component, c.given, c.prefix)) << c.component;
}

} // namespace
