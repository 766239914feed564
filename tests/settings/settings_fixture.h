#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "components/wx_component.h"
#include "core/log.h"
#include "messages/messages.h"
#include "settings/param_manager.h"
#include "support/test_support.h"

namespace settingstest {

// A component that is being installed (install mode 1, request install), of
// a build of its own in a release of the product.
std::unique_ptr<WxComponent> installing(const std::string& name, const std::string& productId);

// Sets the parameters file that the component's build names.
void setParametersFile(WxComponent& component, const std::string& path);

// Every test here starts in the C locale with a fresh catalogue, a log file
// that takes every level (log() gives it without time stamps) and no saved
// settings in the home directory.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string log() const;

    // Parses the text (which must be well formed) and keeps the document.
    TiXmlElement* parse(const std::string& xml);
    // A "settings" element holding the given XML, its settings created for
    // the component in the manager.
    void create(ParamManager& manager, WxComponent& component, const std::string& settingsXml);

    // The first top-level setting with the id.
    static ParamPtr byId(const ParamManager& manager, const std::string& id);

    // A component being installed that lives until the fixture goes: a
    // manager saves the settings of its components when it is destroyed, so
    // they must outlive it, as the drivers' component trees do.
    WxComponent& makeComponent(const std::string& name, const std::string& productId);

    wxtest::TempDir dir;

private:
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
    std::vector<std::unique_ptr<WxComponent>> components;
    std::optional<Messages::Scope> messagesScope;
    std::optional<Log::Scope> logScope;
};

// The lenient formatting the settings code uses for message keys.
std::string formatted(const char* key, const std::vector<std::string>& args);

} // namespace settingstest
