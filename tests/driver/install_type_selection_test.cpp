/*
 * Checks which components an installation type marks for installation. The fixture builds two
 * products in memory, fills one ComponentManager with their components and type tables, and hands
 * it to driver::selectComponentsByInstallationType. The outcome is read back as one line of text
 * made from the components' requests, and from the captured log or the failure text. Components
 * have to be in the manager before the types are added and the selection runs.
 */
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "driver/install_type_selection.h"
#include "support/error_text.h"
#include "support/log_capture.h"

namespace {

std::shared_ptr<Build> buildOf(const std::string& productId) {
    auto product = std::make_shared<Product>(productId, productId, false);
    auto release = std::make_shared<Release>(product, productId + "-1", "", "", "1.0", "1.0");
    return std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
}

// Products p (web, base, mail) and q (tools), none installed; p declares
// the types given.
class TypeSelection : public testing::Test {
protected:
    // Both products get a type table, q from an empty list, so "full" can reach q/tools although
    // the call names only p. The order of the addComponent calls fixes the order of names in
    // selected().
    void load(const std::vector<BuildInfFile::insttype_t>& declared) {
        for (const char* name : {"web", "base", "mail"}) addComponent(p, name);
        addComponent(q, "tools");
        InstTypesData::addBuildTypes(manager.installationTypes, *p, declared);
        InstTypesData::addBuildTypes(manager.installationTypes, *q, {});
    }
    void addComponent(const std::shared_ptr<Build>& build, const std::string& name) {
        auto c = std::make_shared<WxComponent>(build, name);
        c->setInstallMode(WxComponent::MODE_INSTALL);
        manager.topNodes.push_back(c);
    }
    // "product/name" of each component to be installed ("+" when directly selected).
    std::string selected() const {
        std::string text;
        for (const auto& slot : manager.topNodes) {
            // The cast needs no null check because addComponent puts nothing but WxComponent
            // objects into topNodes.
            const auto* c = dynamic_cast<const WxComponent*>(slot.get());
            if (c->getRequest() != REQ_INSTALL) continue;
            // With web and mail directly selected the text grows from "p/web+" to "p/web+
            // p/mail+"; a component taken without direct selection has no plus, as in "p/web
            // p/base".
            text += (text.empty() ? "" : " ") + c->getFullName() + (c->isDirectlySelected() ? "+" : "");
        }
        return text;
    }

    std::shared_ptr<Build> p = buildOf("p");
    std::shared_ptr<Build> q = buildOf("q");
    ComponentManager manager;
};

TEST_F(TypeSelection, EachKindSelectsItsComponents) {
    const BuildInfFile::insttype_t typical{"Typical", "Web and mail", {"web", "mail"}};
    // No component is called "nope", so this type must still select base and log a warning for the
    // missing name.
    const BuildInfFile::insttype_t minimal{"Minimal", "Base only", {"base", "nope"}};
    const struct {
        const char* name;
        std::vector<BuildInfFile::insttype_t> declared;
        const char* type;
        const char* expected;
        const char* warning;
    } rows[] = {
        // The added "Full" takes every product's components, written directly.
        {"full", {typical}, "full", "p/web p/base p/mail q/tools", nullptr},
        {"custom from the first type", {typical, minimal}, "Custom", "p/web+ p/mail+", nullptr},
        {"custom from the base component", {}, "CUSTOM", "p/base+", nullptr},
        {"declared", {typical, minimal}, "minimal", "p/base+",
         "Warning: following component(s) not found in product p:  'nope'"},
    };
    for (const auto& row : rows) {
        // The rows share one fixture, so components and types of the previous row must go before
        // load adds them again.
        manager.topNodes.clear();
        manager.installationTypes.clear();
        load(row.declared);
        wxtest::LogCapture log(2);
        EXPECT_EQ(wxtest::failureOf([&] { driver::selectComponentsByInstallationType(&manager, row.type, "p"); }),
                  "none")
            << row.name;
        EXPECT_EQ(selected(), row.expected) << row.name;
        EXPECT_TRUE(log.contains(std::string("Select components by installation type: product = p, installation type = ") +
                                 row.type))
            << row.name;
        if (row.warning != nullptr) {
            EXPECT_TRUE(log.contains(row.warning)) << row.name;
        }
    }
}

TEST_F(TypeSelection, UnknownProductOrTypeChangesNothing) {
    load({});
    // Product ids match by exact case, so "P" does not find p, while the rows above find "Minimal"
    // through "minimal".
    EXPECT_EQ(wxtest::failureOf([&] { driver::selectComponentsByInstallationType(&manager, "Full", "P"); }),
              "3,1,1,3|InstTypes data: can't get product by id='P'\n");
    // "Typical" is unknown here because load was given no declared types.
    EXPECT_EQ(wxtest::failureOf([&] { driver::selectComponentsByInstallationType(&manager, "Typical", "p"); }),
              "3,1,1,3|InstTypes data: can't get install type from product: p/Typical\n");
    EXPECT_EQ(selected(), "");
}

} // namespace
