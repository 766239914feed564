#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "components/components_changeset.h"
#include "components/wx_component.h"
#include "components/wx_radio_group.h"
#include "core/error.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "packages/system_available.h"

namespace comptest {

// Short names for the install modes in the tests' case tables.
namespace modes {
constexpr InstallMode kInstall = WxComponent::MODE_INSTALL;
constexpr InstallMode kUpgrade = WxComponent::MODE_UPGRADE;
constexpr InstallMode kUp2date = WxComponent::MODE_UP2DATE;
constexpr InstallMode kError = WxComponent::MODE_ERROR;
} // namespace modes

// A build of a fresh release "<product>-1" (version 1.0, installed and up to
// date) of a fresh product.
std::shared_ptr<Build> makeBuild(const std::string& productId, const std::string& osVendor = "Debian");

// The components and radio groups of a build description, made as the build
// loader makes them: each component from its element, each radio group with
// its members and switch rules.
class Tree {
public:
    // Reads the description text (a temporary file).
    explicit Tree(const std::string& xml, const std::string& productId = "talvo", const std::string& osVendor = "Debian");
    // Reads the description file.
    Tree(const std::string& path, const std::shared_ptr<Build>& build);

    WxComponent& operator[](const std::string& name);
    WxRadioGroup& group(const std::string& name);
    // Sets the install modes, in component order.
    void setModes(const std::map<std::string, InstallMode>& modes);

    std::shared_ptr<Build> build;
    std::vector<std::unique_ptr<WxComponent>> components;
    std::vector<std::shared_ptr<WxRadioGroup>> groups;

private:
    void load(const std::string& path);

    BuildFileObjects objects;
};

// A build description: the target, the product "talvo" with its release,
// and `body` (components and groups).
std::string description(const std::string& body, const std::string& productId = "talvo");

// The names of the components whose entries imply the change
// (ComponentsChangeset::getImpliedChange), sorted: what the wizard and the
// web interface list besides the components asked for.
std::vector<std::string> impliedNames(const ComponentsChangeset& changes,
                                      ComponentsChangeset::ImpliedChange change);

// A component element with key packages and optional extra children.
std::string component(const std::string& name, const std::string& extra = "");

// Package-cache records, one per word "name-version[@buildtime][+provide...]".
std::string records(const std::vector<std::string>& packages);
void addRecords(Repository& repository, const std::vector<std::string>& packages, char type,
                const Source* source = nullptr);

// What the system's package manager offers, as the repository's source of
// it: offers the packages it was given and records every name it was asked
// for. With `failure` set it raises that instead.
class RecordingOffers : public SystemAvailableSource {
public:
    explicit RecordingOffers(Repository* repository);
    ~RecordingOffers() override;

    // Offers "name-version" (a package of type 'u').
    void offer(const std::string& name, const std::string& version);
    const Package* findAvailable(const std::string& name) override;

    std::vector<std::string> asked;
    std::unique_ptr<error> failure;

private:
    std::map<std::string, std::unique_ptr<Package>> offered;
};

// A source of no behaviour of its own, with the origin it is given.
class TaggedSource : public Source {
public:
    TaggedSource(Repository* repository, SourceOrigin origin) : Source(repository, std::move(origin)) {}

protected:
    void doGetBrief() override {}
    void doGetFull() override {}
};

} // namespace comptest
