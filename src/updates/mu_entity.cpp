#include "updates/mu_entity.h"

#include "core/error.h"

// ---------------------------------------------------------------- MUEntityCmd

// Commands are not run yet: no patch is applied.
void MUEntityCmd::check() { throw WX_INTERNAL_ERROR("MUEntityCmd"); }
void MUEntityCmd::prepare() { throw WX_INTERNAL_ERROR("MUEntityCmd"); }
void MUEntityCmd::apply() { throw WX_INTERNAL_ERROR("MUEntityCmd"); }

// ---------------------------------------------------------------- MUEntityFile

MUEntityFile::MUEntityFile(FileFetcher* fetcher, const std::string& source, const std::string& target,
                           const std::string& md5, bool createNew, const ProgressValuePtr& patchingCounter,
                           const ProgressValuePtr& downloadCounter)
    : MUEntity(patchingCounter), fetcher(fetcher), source(source), target(target), md5(md5), createNew(createNew),
      downloadCounter(downloadCounter) {}

void MUEntityFile::setPermissions(const std::string& owner_, const std::string& group_, unsigned setMask_,
                                  unsigned clearMask_) {
    owner = owner_;
    group = group_;
    setMask = setMask_;
    clearMask = clearMask_;
}

// Files are not replaced yet: no patch is applied.
void MUEntityFile::check() { throw WX_INTERNAL_ERROR("MUEntityFile"); }
void MUEntityFile::prepare() { throw WX_INTERNAL_ERROR("MUEntityFile"); }
void MUEntityFile::apply() { throw WX_INTERNAL_ERROR("MUEntityFile"); }
