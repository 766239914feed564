#pragma once

#include <memory>

#include "packages/source.h"

class Build;

// The origin of the packages the build loader takes from build descriptions.
// It reads nothing itself: the loader adds the packages (Source::addPackage)
// and they stay in the repository until it loads the full package details,
// when they leave it. The packages themselves belong to the loader.
class SourceConfig : public Source {
public:
    explicit SourceConfig(Repository* repository,
                          SourceOrigin origin = SourceOrigin{SourceOrigin::BUILD_DESCRIPTION, {}});
    ~SourceConfig() override;

protected:
    void doGetBrief() override;
    // Takes the source's packages out of the repository, but for the
    // extension catalogue's offers: the full pass reads no other
    // description of them.
    void doGetFull() override;
};

// The packages of one lazily loaded add-on: the source remembers the
// add-on's build, also as the owner of its origin, so that a component that
// came from the add-on finds it. The build is not kept alive by the source.
class SourceConfigLazyAddon : public SourceConfig {
public:
    SourceConfigLazyAddon(Repository* repository, const std::weak_ptr<Build>& build);
    ~SourceConfigLazyAddon() override;

    // Empty once the build is gone.
    std::weak_ptr<Build> getBuild() const { return build; }

private:
    std::weak_ptr<Build> build;
};
