/*
 * Turns one installation run into an XML element and adds it to a history file. Both report
 * overloads go through complete, which sets duration and status, walks the catalogue to fill the
 * release list, collects the components and calls save. save sorts the releases, builds the
 * element, loads the earlier history, appends to it and replaces the file as a whole. The two
 * lists are members that no step clears first, so a second report on the same object would repeat
 * its releases.
 */
#include "reports/time_report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml.h>

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "packages/version.h"

namespace {

bool countedProduct(const std::string& productId) {
    return productId == "talvo" || productId == "zeq" || productId == "zeqmn";
}

// Reads the file into the document when it is a regular file. O_NONBLOCK:
// a FIFO at the name would otherwise hold the run there until a writer came.
bool loadRegularFile(TiXmlDocument& document, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Once fdopen succeeds the stream owns the descriptor and fclose closes both; when it fails,
    // the descriptor must still be closed by hand. The deleter does not run for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(fd, "rb"), std::fclose);
    if (!file) {
        ::close(fd);
        return false;
    }
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that is then parsed, even if the name changes in between.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return document.LoadFile(file.get());
}

// The file's document, or a new one. What cannot be read as ours is kept
// beside it, never silently lost.
void loadOrStart(TiXmlDocument& document, const std::string& path) {
    if (!fileops::exists(path)) return;
    if (loadRegularFile(document, path) && document.RootElement() != nullptr &&
        document.RootElement()->ValueStr() == "reports")
        return;
    const std::string kept = path + ".bak";
    if (std::rename(path.c_str(), kept.c_str()) == 0)
        LogRecord(2, LOG_LINE) << "Unreadable time statistics kept as " << kept;
    // A failed parse, or a file with another root, may have left nodes in the document. Clearing
    // them makes the root null again, so save starts a new history instead of appending to foreign
    // content.
    document = TiXmlDocument();
}

// The components the run changed, in tree order. A component whose state
// was never checked raises and the run is not recorded.
class ChangedComponents : public ComponentManager::Visitor {
public:
    explicit ChangedComponents(std::vector<TimeReport::ComponentRecord>& records) : records(records) {}
    void visit(WxComponent* component) override {
        if (component->isToBeRemoved())
            records.push_back({component->getFullName(), "R", "", ""});
        else if (component->isToBeInstalled() && component->isInstalled())
            records.push_back({component->getFullName(), "U", component->getInstalledVersion(),
                               component->getAvailableVersion()});
        else if (component->isToBeInstalled())
            records.push_back({component->getFullName(), "I", "", ""});
    }

private:
    std::vector<TimeReport::ComponentRecord>& records;
};

} // namespace

void TimeReport::BuildReporter::visitRelease(std::shared_ptr<Release> release) {
    if (!release || !release->product || !countedProduct(release->product->id)) return;
    if (!release->selected && !release->isCurrent()) return;
    releases.push_back(ReleaseRecord{release->id, release->getActionName(), release->getUpdateMode()});
}

TimeReport::TimeReport() : startTime(std::time(nullptr)) {}

std::string TimeReport::logDirectory() { return "/var/log/talvo/install"; }

std::string TimeReport::fileName() { return logDirectory() + "/wx_action_time.xml"; }

// Strictly greater, so equal versions compare false both ways, as std::stable_sort requires of its
// comparison; such releases keep the order in which the catalogue gave them.
bool TimeReport::newerRelease(const ReleaseRecord& a, const ReleaseRecord& b) {
    return Version(a.id).compare(Version(b.id)) > 0;
}

void TimeReport::report(BuildManager* catalogue, ComponentManager* tree, bool success) {
    complete(catalogue, success, [&] {
        if (tree == nullptr) return;
        ChangedComponents changed(components);
        tree->visit(changed);
    });
}

void TimeReport::report(BuildManager* catalogue, const std::vector<ComponentRecord>& changedComponents, bool success) {
    complete(catalogue, success, [&] { components = changedComponents; });
}

void TimeReport::complete(BuildManager* catalogue, bool success, const std::function<void()>& collectComponents) {
    // duration_cast drops the fraction: a run of 59.9 seconds is recorded as 59.
    duration = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
    status = success ? "success" : "failed";
    try {
        if (catalogue != nullptr) {
            BuildReporter reporter(releases);
            catalogue->visit(reporter);
        }
        collectComponents();
        save();
    } catch (const std::exception& failure) {
        LogRecord(2, LOG_LINE) << "Unable to save time statistics to file - " << failure.what();
    } catch (...) {
        LogRecord(2, LOG_LINE) << "Unable to save time statistics to log file: unexpected error";
    }
}

// Used when no component changed. The list is sorted by then, so the first entry is the highest
// version; with no release at all, at() raises std::out_of_range and nothing is written.
void TimeReport::patchReleaseElement(TiXmlElement& release) const {
    release.SetAttribute("version", releases.at(0).id);
    release.SetAttribute("mode", "mu_install");
}

void TimeReport::releaseElement(TiXmlElement& release) const {
    // Relies on the newest-first order set in save. Two releases, 5 and 4, give version 4 and
    // new_version 5. A single release 5 becomes new_version with an empty version when its update
    // mode is 1, else it is given as version alone.
    if (releases.size() == 1 && releases[0].updateMode == 1) {
        release.SetAttribute("version", "");
        release.SetAttribute("new_version", releases[0].id);
    } else if (releases.size() == 1) {
        release.SetAttribute("version", releases[0].id);
    } else if (releases.size() == 2) {
        release.SetAttribute("version", releases[1].id);
        release.SetAttribute("new_version", releases[0].id);
    } else {
        throw std::runtime_error("unexpected releases quantity");
    }
    release.SetAttribute("mode", releases[0].action == "up2date" ? std::string("update") : releases[0].action);
}

void TimeReport::save() {
    const std::string now = boost::posix_time::to_iso_string(boost::posix_time::second_clock::local_time());
    TiXmlElement action("action");
    action.SetAttribute("version", "1.0.0");
    action.SetAttribute("timestamp", now);
    action.SetAttribute("duration", duration);
    action.SetAttribute("status", status);

    std::stable_sort(releases.begin(), releases.end(), newerRelease);
    TiXmlElement release("release");
    if (components.empty())
        patchReleaseElement(release);
    else
        releaseElement(release);
    action.InsertEndChild(release);

    TiXmlElement list("components");
    for (const ComponentRecord& record : components) {
        TiXmlElement component("component");
        component.SetAttribute("name", record.name);
        component.SetAttribute("mode", record.mode);
        if (record.mode == "U") {
            component.SetAttribute("from", record.from);
            component.SetAttribute("to", record.to);
        }
        list.InsertEndChild(component);
    }
    action.InsertEndChild(list);

    // The element is complete by now, so a missing release or a wrong number of them has raised
    // before the file is touched. A missing or distrusted directory is logged instead, and the
    // call returns normally.
    const std::string directory = logDirectory();
    if (!fileops::is_directory(directory)) {
        LogRecord(2, LOG_LINE) << "Unable to save time statistics: missed directory " << directory;
        return;
    }
    const std::string distrust = directoryDistrust(directory);
    if (!distrust.empty()) {
        LogRecord(2, LOG_LINE) << "Unable to save time statistics to file: " << distrust;
        return;
    }
    TiXmlDocument document;
    loadOrStart(document, fileName());
    if (document.RootElement() == nullptr) {
        // LinkEndChild takes ownership of the node, hence the new; InsertEndChild below stores a
        // copy, so the local action may go out of scope.
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
        document.LinkEndChild(new TiXmlElement("reports"));
    }
    document.RootElement()->InsertEndChild(action);
    TiXmlPrinter printer;
    document.Accept(&printer);
    try {
        replaceFile(fileName(), printer.Str(), 0600);
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Unable to save time statistics to file: " << errorMessages(failure);
    }
}
