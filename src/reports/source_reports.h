#pragma once

#include <vector>

#include "common/checked_pointer.h"
#include "reports/reporter.h"

struct AdditionalSource;

// The kinds of additional package source this system accepts, with the kind
// of location each takes and whether it takes credentials.
class AddSourceTypesReporter : public Reporter {
public:
    AddSourceTypesReporter();
    std::ostream& put(std::ostream& out) const override;
};

// The additional package sources configured for this run, with priorities.
class AddSourcesReporter : public Reporter {
public:
    explicit AddSourcesReporter(const std::vector<AdditionalSource>* sources);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<const std::vector<AdditionalSource>> sources;
};
