#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "packages/package.h"
#include "resolver/pkg_manager.h"

class Repository;

// Receives text for the execution summary only (never the log).
typedef std::function<void(const std::string&)> SummaryWriter;

// The resolution of an installation as the rpm back end runs it: the
// repository checks every requirement against its contents, packages with
// unresolved requirements are black-listed and the resolver's passes grow
// `installList` in place into the necessary list, removals included as
// dummy remover packages. Returns the counts and sizes of that list.
//
// On an `error` of the resolver, the error is completed with the dependency
// report (when problems were recorded), the summary receives the report,
// and the error goes on.
//
// A resolution that fails after it ran out of trials is tried once more,
// deciding conflicts in favour of upgrading installed packages
// (PkgManager::Fallback); a resolution that succeeds at once is never
// tried again. When the second try fails as well, its error (and its
// report) is the one raised.
PkgManager::Statistics resolveInstallList(Repository& repository, cpkgs_t& installList, const ResolverOptions& options,
                                          const std::string& osArch, const SummaryWriter& summary,
                                          const PkgManager::TrialLimits& limits = PkgManager::TrialLimits());

// The disk space the packages of the list need, in KiB: build-catalogue
// and repository packages, each group rounded down on its own.
int32_t installSizeKb(const PkgManager::Statistics& statistics);
