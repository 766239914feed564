/*
 * Prepares the state that the settings tests run in and builds the objects they work on. SetUp and
 * TearDown bracket each test: saved settings are removed at both ends, and the message and log
 * scopes opened at the start are closed in reverse order. In between, tests make components and
 * parse XML through the fixture, which owns both, so the pointers and references it hands out hold
 * until it is destroyed.
 */
#include "settings_fixture.h"

#include <cstdlib>
#include <regex>

#include <boost/filesystem.hpp>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "messages/messages.h"

namespace settingstest {

std::unique_ptr<WxComponent> installing(const std::string& name, const std::string& productId) {
    auto product = std::make_shared<Product>(productId, productId, false);
    auto release = std::make_shared<Release>(product, productId + "-release", "", "", "1.0", "1.0");
    auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
    auto component = std::make_unique<WxComponent>(build, name);
    component->setInstallMode(1);
    component->setRequest(REQ_INSTALL);
    return component;
}

void setParametersFile(WxComponent& component, const std::string& path) { component.build->parameters_file = path; }

namespace {

// With an error code passed, remove_all does not throw, and a directory that is absent is no
// error.
void removeSavedSettings() {
    boost::system::error_code ec;
    boost::filesystem::remove_all(get_home_dir() + "/.wendrix", ec);
}

} // namespace

void SettingsTest::SetUp() {
    removeSavedSettings();
    setenv("LC_ALL", "C", 1);
    messagesScope.emplace();
    Messages::getLocale();
    logScope.emplace();
    Log::fileLevel = 3;
    Log::open(dir / "wendrix3.log", true);
}

// Objects local to the test body are gone by now, so settings that a manager saved on its
// destruction are removed here too.
void SettingsTest::TearDown() {
    removeSavedSettings();
    logScope.reset();
    setenv("LC_ALL", "C", 1);
    messagesScope.reset();
}

std::string SettingsTest::log() const {
    static const std::regex stamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )");
    return std::regex_replace(wxtest::readFile(dir / "wendrix3.log"), stamp, "");
}

TiXmlElement* SettingsTest::parse(const std::string& xml) {
    documents.push_back(std::make_unique<TiXmlDocument>());
    documents.back()->Parse(xml.c_str());
    // A failed expectation does not stop the test, so after malformed text the caller may get a
    // null root.
    EXPECT_FALSE(documents.back()->Error()) << documents.back()->ErrorDesc() << " in " << xml;
    return documents.back()->RootElement();
}

void SettingsTest::create(ParamManager& manager, WxComponent& component, const std::string& settingsXml) {
    manager.createFromNode(&component, parse("<settings>" + settingsXml + "</settings>"));
}

ParamPtr SettingsTest::byId(const ParamManager& manager, const std::string& id) {
    for (const ParamPtr& p : manager.getParams())
        if (p->getId() == id) return p;
    // The failure is recorded and the test goes on, with an empty pointer returned.
    ADD_FAILURE() << "no setting " << id;
    return ParamPtr();
}

WxComponent& SettingsTest::makeComponent(const std::string& name, const std::string& productId) {
    components.push_back(installing(name, productId));
    // The component lives on the heap, so the reference stays valid when the vector grows.
    return *components.back();
}

std::string formatted(const char* key, const std::vector<std::string>& args) {
    boost::format fmt = messageFormat(key);
    for (const std::string& a : args) fmt % a;
    return fmt.str();
}

} // namespace settingstest
