#include "sources/source_directory.h"

#include <memory>
#include <vector>

#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/system_cmd.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/package.h"
#include "packages/repository.h"
#include "packages/system/system_query.h"

namespace {

// One package-cache record per file; "\\n" is the two characters that rpm
// turns into a line end. The fixed name ends in ".rpm", so the record
// reader makes an rpm package of it; the real path replaces it.
const char kQueryFormat[] =
    "F:dummy_filename_in_SourceDirectory.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\nL:%{RELEASE}\\n"
    "A:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\nX:\\n";

void announce(const std::string& id, const std::string& title) {
    Progress().step(id, title);
    LogRecord(0, LOG_LINE) << title;
}

} // namespace

SourceDirectory::SourceDirectory(Repository* repository_, const std::string& dir_)
    : Source(repository_, SourceOrigin{SourceOrigin::DIRECTORY, {}}), dir(dir_) {}

SourceDirectory::~SourceDirectory() = default;

void SourceDirectory::doGetBrief() {
    announce("read_dir_pkglist", Messages::get("read_dir_pkglist") + dir);
    if (!fileops::exists(dir)) throw error(4, 1, 1, 2) << (messageFormat("err_open_missingdir") % dir);

    // The directory and each path are one word of the command lines,
    // whatever characters they hold.
    const std::vector<std::string> paths =
        getProgramOutput({"find", dir, "-type", "f", "-name", "*.rpm"});
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // rpm reads the package from its standard input: given as an
        // argument, rpm itself would expand quotes and wildcards in the
        // name. The command checks rpm's exit status when it is closed,
        // unless the record reader's error is already on its way out.
        SystemCmd query(shellCommand({"rpm", "-qp", "--queryformat", kQueryFormat, "-"}) + " < " +
                            shellQuote(absolutePath(path)),
                        SystemCmd::OPEN_READ, true);
        int lineCounter = 0;
        Package* package = keepPackage(std::unique_ptr<Package>(Package::createFromCache(query.file(), &lineCounter)));
        package->setFileName(path);
        package->setType('u');
        addPackage(package);
    }
}

void SourceDirectory::doGetFull() {
    const std::string title = (messageFormat("read_dir_pkginfo") % dir).str();
    announce("read_dir_pkginfo", title);
    // Reading a header changes no list entry, so the list can be walked as it is.
    for (Package* package : repository->getPkgList())
        if (package->getSource() == this) package->readInfo();
}
