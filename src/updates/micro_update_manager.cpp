/*
 * Reads the patch lists of builds, decides which patches suit the loaded products and applies
 * them. parseUrl fills patchStore, with one entry per product id and version text; accept walks
 * that store and hands each patch that qualifies, with a reason, to a visitor. The query, marking
 * and application methods all go through accept, so they share one selection rule. installPatches
 * drives the application product by product, collects failures and raises them together at the
 * end. What is already installed is recorded in MUInstalledDB; when that record is damaged, no
 * patch is selected.
 */
#include "updates/micro_update_manager.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include <tinyxml.h>

#include "catalogue/build.h"
#include "config/secret_mask.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "config/options.h"
#include "core/child_process.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/progress.h"
#include "core/util.h"
#include "messages/messages.h"
#include "packages/package_stage.h"
#include "sources/mirror.h"
#include "updates/bootstrapper.h"
#include "updates/mu_entity.h"
#include "updates/mu_installed_db.h"

namespace {

using tinybind::Element;

// Gives back an owning pointer whose release and product are known to be set, so callers can
// follow parent->product without their own tests. An expired build counts as an internal error.
std::shared_ptr<Build> held(const std::weak_ptr<Build>& build) {
    std::shared_ptr<Build> locked = build.lock();
    if (!locked || !locked->parent || !locked->parent->product) throw WX_INTERNAL_ERROR("MicroUpdateManager");
    return locked;
}

// The directory of a list location with its trailing "/"; empty for a bare
// file name, so that its items lie beside it.
std::string baseDirectory(const std::string& location) {
    const std::string::size_type slash = location.rfind('/');
    return slash == std::string::npos ? std::string() : location.substr(0, slash + 1);
}

// A text shorter than the prefix compares unequal, so no length check is needed. The comparison is
// case-sensitive.
bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// A target is where a file of the system is written as root: an absolute,
// normalised path outside the kernel's own trees.
void checkTarget(const std::string& target) {
    // The size test refuses an empty target and the bare "/".
    bool refused = target.size() < 2 || target[0] != '/';
    // The text for the error message: control characters are replaced, so that a refused target
    // cannot act on the terminal that shows it.
    std::string shown;
    for (unsigned char c : target) {
        if (c >= 0x20 && c != 0x7f) {
            shown += static_cast<char>(c);
            continue;
        }
        refused = true;
        static const char kHex[] = "0123456789abcdef";
        // The high and the low half of the byte pick one digit each: 0x1b becomes "\x1b".
        shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xf];
    }
    std::string::size_type start = 1;
    // The bound includes target.size() so that a trailing slash is caught: for "/etc/" the first
    // segment ends at 4, start becomes 5, equal to the size, and the empty segment found there
    // refuses the path.
    while (!refused && start <= target.size()) {
        std::string::size_type end = target.find('/', start);
        if (end == std::string::npos) end = target.size();
        const std::string segment = target.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") refused = true;
        // Whole segments are compared, and just the first one: "/proc/x" is refused, while
        // "/srv/proc" and "/devices" pass.
        if (start == 1 && (segment == "proc" || segment == "sys" || segment == "dev")) refused = true;
        start = end + 1;
    }
    if (refused)
        throw error(1, 1, 1, 2) << "target: " << Messages::get("param_path_not_valid") << " '" << shown << "'";
}

// Runs a check of a path read from the list; its refusal becomes an item error.
template <typename Check>
void checkItemPath(Check check, const Element& element) {
    try {
        check();
    } catch (const error& refused) {
        // Keeps the first line of the refusal and adds the element's position, since the check
        // itself knows nothing of the XML.
        throw error(1, 1, 1, 3) << "parse error: " << refused.lines.front() << " at "
                                << tinybind::positionText(element);
    }
}

// Tri-state: "true" sets the bit, "false" clears it, anything else keeps it.
void permissionBit(const Element& element, const char* attribute, unsigned bit, unsigned& setMask,
                   unsigned& clearMask) {
    const std::string value = tinybind::attributeOrEmpty(element, attribute);
    if (value == "true") setMask |= bit;
    if (value == "false") clearMask |= bit;
}

struct PermissionBits {
    const char* element;
    unsigned read, write, exec, suid;   // suid 0: not read
};

// Octal mode bits as chmod takes them. The last column is set-user-id for the user and
// set-group-id for the group; others have no such bit, and the 0 keeps a "suid" attribute there
// from being read.
const PermissionBits kPermissionBits[] = {
    {"user", 0400, 0200, 0100, 04000},
    {"group", 040, 020, 010, 02000},
    {"others", 04, 02, 01, 0},
};

const char* yesNo(bool answer) { return answer ? "true" : "false"; }

} // namespace

// ---------------------------------------------------------------- life

MicroUpdateManager::MicroUpdateManager(FileFetcher* fetcher, ComponentManager* components_)
    : listFetcher(fetcher), itemFetcher(*checked_pointer<FileFetcher>(fetcher)),
      patchingCounter(std::make_shared<ProgressValue<unsigned int>>()),
      downloadCounter(std::make_shared<ProgressValue<unsigned int>>()), components(components_) {
    // The option allows superseded patches as well as installed ones, because the argument
    // switches on forceOld too.
    if (Options::instance().reinstallPatch) setForceReinstall(true);
}

MicroUpdateManager::~MicroUpdateManager() {
    LogRecord(3, LOG_LINE) << "MicroUpdateManager::~MicroUpdateManager entry";
    // Runs in a destructor, where an exception that got out would end the process;
    // saveRecordedPatches therefore catches everything and logs it.
    saveRecordedPatches();
}

void MicroUpdateManager::saveRecordedPatches() {
    try {
        MUInstalledDB::instance().flush();
    } catch (const error& failure) {
        LogRecord(1, LOG_LINE) << "Error: failed to read or save microupdates.xml: " << errorMessages(failure);
    } catch (const tinybind::err& failure) {
        LogRecord(1, LOG_LINE) << "Error: failed to read or save microupdates.xml: " << failure.text;
    } catch (...) {
        LogRecord(1, LOG_LINE) << "Error: failed to read or save microupdates.xml: unexpected error";
    }
}

// ---------------------------------------------------------------- reading

void MicroUpdateManager::addBuildPatchLists(const std::weak_ptr<Build>& build) {
    // The order of the lists counts: when two of them give the same patch version for one product
    // version, the patch read first stays.
    for (const std::string& location : held(build)->patch_lists) parseUrl(build, location);
}

void MicroUpdateManager::warnOfUnauthenticatedLists() {
    // Warns at most once per manager. A missing fetcher is passed over here and left to the
    // checked pointer in parseUrl.
    if (warnedUnauthenticated || listFetcher == nullptr) return;
    const std::string& source = listFetcher->mainSourceUrl;
    // Another kind of source returns before the flag is set, so a later list is tested again.
    if (!startsWith(source, "http://") && !startsWith(source, "ftp://")) return;
    warnedUnauthenticated = true;
    LogRecord(1, LOG_LINE) << "Warning: patch lists are fetched from " << maskedUrl(source)
                           << " without authentication; use an HTTPS source to have them checked";
}

void MicroUpdateManager::parseUrl(const std::weak_ptr<Build>& build, const std::string& location) {
    LogRecord(3, LOG_LINE) << "MicroUpdateManager::parseUrl: " << location;
    // A list that cannot be read is logged and skipped, but the user's
    // cancellation, raised once by the download, must end the run.
    const bool cancelledBefore = cancelReported();
    std::string local;
    try {
        checkRemotePath(location, "patches");
        warnOfUnauthenticatedLists();
        local = checked_pointer<FileFetcher>(listFetcher)->getCatalogueFile(location);
    } catch (const error& failure) {
        // Rethrown just when the cancellation was reported while this list was being fetched; one
        // reported earlier must not turn an ordinary failure of this list into the end of the run.
        if (!cancelledBefore && cancelReported()) throw;
        LogRecord(0, LOG_LINE) << "Unable to process patch config: " << location << ": " << errorMessages(failure);
        return;
    }
    // Not a patch list at all: the release's loading fails (tinybind::err),
    // naming the list.
    std::unique_ptr<tinybind::Document> parsed;
    // The document is held by pointer so that it can be created inside the try block and still be
    // used after it.
    try {
        parsed = std::make_unique<tinybind::Document>(local);
    } catch (const tinybind::err& failure) {
        throw tinybind::err(failure.code, "Unable to process patch config: " + location + ": " +
                                              tinybind::describe(failure));
    }
    tinybind::Document& document = *parsed;
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) throw tinybind::err(document.ErrorId(), document.ErrorDesc());
    if (root->ValueStr() != "patches") throw tinybind::err(1, "Root element name not match");

    // An `error` from here on ends the reading of this list, but patches stored before it stay in
    // patchStore. A tinybind::err is not caught and passes to the caller.
    try {
        for (tinybind::ChildIterator product(Element(root), "product"); product; ++product) {
            std::string productId, productVersion;
            if (!readProductElement(*product, build, productId, productVersion)) {
                std::ostringstream buildText;
                buildText << *held(build);
                LogRecord(2, LOG_LINE) << "Skipping the patch from " << location << " for " << productId
                                       << " version " << productVersion << " because it is incompatible with "
                                       << buildText.str();
                continue;
            }
            for (tinybind::ChildIterator element(*product, "patch"); element; ++element) {
                auto patch = std::make_shared<MUPatch>(
                    productId, productVersion, tinybind::attributeOrEmpty(*element, "version"),
                    tinybind::attributeOrEmpty(*element, "timestamp"),
                    toBool(tinybind::attributeOrEmpty(*element, "security")),
                    toBool(tinybind::attributeOrEmpty(*element, "forced")), tinybind::attributeOrEmpty(*element, "type"));
                // The items are read before the patch is inserted, so a patch that fails halfway
                // is never stored.
                parsePatchItems(patch, *element, baseDirectory(location));
                // An equal version stored before stays; this one is dropped.
                findOrAddProduct(productId, productVersion).patches.insert(patch);
            }
        }
    } catch (const error& failure) {
        if (!cancelledBefore && cancelReported()) throw;
        // A refused file item is also kept in refusedLists, from which installPatches makes a
        // failure of the run; other errors, such as an unsupported item kind, are just logged.
        LogRecord(0, LOG_LINE) << "Unable to process patch config: " << location << ": " << errorMessages(failure);
        if (itemRefused)
            refusedLists.push_back(RefusedList{held(build)->parent, location, failure.lines.front()});
        // The failure left the flag set. Without this reset, a later list that fails for another
        // reason would be recorded as refused too.
        itemRefused = false;
    }
}

bool MicroUpdateManager::readProductElement(const Element& product, const std::weak_ptr<Build>& build,
                                            std::string& productId, std::string& productVersion) {
    // Both outputs are filled before the tests, because the caller logs them when the answer is
    // false.
    productId = tinybind::attributeOrEmpty(product, "id");
    productVersion = tinybind::attributeOrEmpty(product, "version");
    const Release& release = *held(build)->parent;
    if (productId != release.product->id) return false;
    // Compared as versions, not as text, while patchStore keeps the text of the list;
    // productVersionKey finds that text again for a release.
    return Version(productVersion) == release.version;
}

void MicroUpdateManager::parsePatchItems(const std::shared_ptr<MUPatch>& patch, const Element& element,
                                         const std::string& baseDir) {
    // A patch without child nodes is valid and has no entities. One with content must have a
    // "package" element, or an internal error is raised.
    if (element->FirstChild() == nullptr) return;
    TiXmlElement* package = element->FirstChildElement("package");
    if (package == nullptr) throw internalError("MicroUpdateManager", 200);
    // Declared outside the try block so that the handlers can name the position of the item being
    // read.
    Element item;
    try {
        for (tinybind::ChildIterator child(Element(package), ""); child; ++child) {
            item = *child;
            const std::string& kind = child->ValueStr();
            if (kind == "file") {
                parse_file_entity(*this, patch, item, baseDir);
            } else if (kind == "shell") {
                patch->addEntity(std::make_shared<MUEntityCmd>(patchingCounter, tinybind::attributeOrEmpty(item, "cmd")));
            } else {
                throw error(1, 1, 1, 3) << "Unsupported item type: " << kind << " " << tinybind::positionText(item);
            }
        }
    } catch (error& failure) {
        // The same error object goes on with a line added, so its earlier lines are kept.
        failure.addLine(1, 1, 1, 3) << "Failed to parse the patch file at " << tinybind::positionText(item);
        throw;
    } catch (...) {
        // Turns other exceptions, such as tinybind::err, into an `error`: parseUrl then skips the
        // list instead of letting the release's loading fail.
        throw error(1, 1, 1, 3) << "Failed to parse the patch file at " << tinybind::positionText(item);
    }
}

MicroUpdateManager::ProductPatches& MicroUpdateManager::findOrAddProduct(const std::string& productId,
                                                                          const std::string& productVersion) {
    // Both keys are compared as text, so two spellings of one version get separate entries.
    for (ProductPatches& entry : patchStore)
        if (entry.productId == productId && entry.productVersion == productVersion) return entry;
    // The new entry is empty. parseUrl inserts a patch right after the call, which accept relies
    // on when it takes the last patch of an entry.
    patchStore.push_back(ProductPatches{productId, productVersion, {}});
    return patchStore.back();
}

void parse_file_entity(MicroUpdateManager& manager, const std::weak_ptr<MUPatch>& patch, const Element& element,
                       const std::string& baseDir) {
    // A refusal here refuses the whole list, and fails the run's patch step:
    // a file without its checksum could be any bytes the source sends.
    manager.itemRefused = true;
    const std::string md5 = tinybind::attributeOrEmpty(element, "md5");
    if (md5.empty())
        throw error(1, 1, 1, 3) << "parse error: attribute 'md5' is empty at " << tinybind::positionText(element);
    const std::string name = tinybind::attributeOrEmpty(element, "name");
    const std::string target = tinybind::attributeOrEmpty(element, "target");
    // The name is checked as written in the list, before the list's directory is put in front of
    // it.
    checkItemPath([&] { checkRemotePath(name, "name"); }, element);
    checkItemPath([&] { checkTarget(target); }, element);
    // The checks that count as a refusal are over; a failure after this point is an ordinary error
    // of the list and is not recorded in refusedLists.
    manager.itemRefused = false;
    auto item = std::make_shared<MUEntityFile>(&manager.itemFetcher, baseDir + name, target, md5,
                                               toBool(tinybind::attributeOrEmpty(element, "create_new")),
                                               manager.patchingCounter, manager.downloadCounter);
    LogRecord(3, LOG_LINE) << "DEBUG: parse_file_entity: " << name;
    if (TiXmlElement* permissions = element->FirstChildElement("permissions"))
        parsePermissions(manager, *item, Element(permissions));
    std::shared_ptr<MUPatch> owner = patch.lock();
    if (!owner) throw WX_INTERNAL_ERROR("MicroUpdateManager");
    // Added last, so that the patch receives the item with its permissions already set.
    owner->addEntity(item);
}

void parsePermissions(MicroUpdateManager&, MUEntityFile& item, const Element& element) {
    std::string owner, group;
    // A bit ends up in the set mask, in the clear mask or in neither. For a "user" element with
    // write="true" and exec="false", setMask becomes 0200 and clearMask 0100, and the read bit is
    // in neither.
    unsigned setMask = 0, clearMask = 0;
    permissionBit(element, "sticky", 01000, setMask, clearMask);
    for (const PermissionBits& bits : kPermissionBits) {
        TiXmlElement* found = element->FirstChildElement(bits.element);
        if (found == nullptr) continue;
        const Element child(found);
        // Converting to std::string compares the characters; two plain pointers would be compared
        // by address. Without the element the name stays empty.
        if (bits.element == std::string("user")) owner = tinybind::attributeOrEmpty(child, "name");
        if (bits.element == std::string("group")) group = tinybind::attributeOrEmpty(child, "name");
        permissionBit(child, "read", bits.read, setMask, clearMask);
        permissionBit(child, "write", bits.write, setMask, clearMask);
        permissionBit(child, "exec", bits.exec, setMask, clearMask);
        if (bits.suid != 0) permissionBit(child, "suid", bits.suid, setMask, clearMask);
    }
    item.setPermissions(owner, group, setMask, clearMask);
}

// ---------------------------------------------------------------- selection

void MicroUpdateManager::PatchesCheck::visit(const std::weak_ptr<MUPatch>&, WxComponent*, int reason) {
    // Notes which reasons came up during a walk and leaves the patches alone; several flags can be
    // set by one walk.
    if (reason == MU_ACCEPT_NEW) acceptedNew = true;
    if (reason == MU_ACCEPT_REINSTALL) acceptedReinstall = true;
    if (reason == MU_ACCEPT_OLDER) acceptedOlder = true;
}

void MicroUpdateManager::setForceReinstall(bool forceOld_) {
    LogRecord(3, LOG_LINE) << "DEBUG: set force reinstall patches flag" << (forceOld_ ? " (force_old)" : "");
    forceReinstall = true;
    // A call with false does not take back an earlier true.
    if (forceOld_) forceOld = true;
}

void MicroUpdateManager::accept(Visitor& visitor, const std::string& productIdFilter) {
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::accept entry: iterate patches";
    // Without a record of what is installed no patch can be judged: none is
    // accepted (the database said why on the console when it was read).
    const auto damaged = [] {
        if (MUInstalledDB::instance().damage().empty()) return false;
        LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::accept: the installed-patches database is damaged";
        return true;
    };
    // Checked before the first product and again before each patch, since the database can become
    // damaged between two visits.
    if (damaged()) return;
    for (const ProductPatches& entry : patchStore) {
        // An empty filter lets the patches of all products through.
        if (!productIdFilter.empty() && productIdFilter != entry.productId) continue;
        WxComponent* base = checked_pointer<ComponentManager>(components)->getBaseComponent(entry.productId);
        const std::shared_ptr<Release> release = base->getRelease();
        if (!release) throw WX_INTERNAL_ERROR("MicroUpdateManager");
        // The component tree holds one release per product, so entries for the product's other
        // versions are passed over.
        if (!(release->version == Version(entry.productVersion))) {
            LogRecord(2, LOG_LINE) << "Skip patches for product " << entry.productId << "-" << entry.productVersion
                                   << " because loaded components for release version " << release->version.toString();
            continue;
        }
        LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::accept: iterate patches for " << entry.productId << "-"
                               << entry.productVersion;
        // Taking the last element needs a non-empty set. The set's order puts the newest patch
        // last, so the walk below goes from old to new.
        const std::shared_ptr<const MUPatch>& newest = *entry.patches.rbegin();
        for (const std::shared_ptr<const MUPatch>& stored : entry.patches) {
            // The run's database as it is now: the visit of a patch before
            // this one may have changed the file (a command of the patch), and
            // the run then reads it again, in a new object.
            if (damaged()) return;
            const MUInstalledDB& db = MUInstalledDB::instance();
            const std::weak_ptr<MUPatch> patch = std::const_pointer_cast<MUPatch>(stored);
            const std::string name = stored->name();
            // With patches 1, 2 and 3 and 2 installed, a plain run accepts just 3 as new. With
            // forceReinstall, 2 is accepted as a reinstallation too, and 1, which 2 supersedes, is
            // still skipped. With forceOld as well, 1 is accepted as older.
            int reason = MU_ACCEPT_NEW;
            if (db.isInstalledOrSuperseded(patch)) {
                if (!forceReinstall) {
                    LogRecord(3, LOG_LINE) << "DEBUG: patch " << name << " is already installed, skip it.";
                    continue;
                }
                // Separates a patch that is itself installed from one that is merely superseded by
                // a later one; the second kind needs both flags.
                if (db.isInstalled(patch)) {
                    LogRecord(3, LOG_LINE) << "DEBUG: accept patch " << name << " because force_reinstall.";
                    reason = MU_ACCEPT_REINSTALL;
                } else if (!forceOld) {
                    LogRecord(3, LOG_LINE) << "DEBUG: patch " << name << " is older than already installed, skip it";
                    continue;
                } else {
                    LogRecord(3, LOG_LINE) << "DEBUG: accept patch " << name
                                           << " because --reinstall-patch forces reinstallation of old patches";
                    reason = MU_ACCEPT_OLDER;
                }
            } else {
                LogRecord(3, LOG_LINE) << "DEBUG: patch " << name << " not installed, accept.";
            }
            // Affects the log alone: the patch is handed to the visitor either way.
            if (!stored->entities.empty() && stored != newest)
                LogRecord(3, LOG_LINE) << "DEBUG: Warning: product " << entry.productId << "-" << entry.productVersion
                                       << " contains non-empty patch " << stored->version.getVersionString()
                                       << " that is not last " << "(among " << entry.patches.size()
                                       << " patches). Will process it anyway.";
            visitor.visit(patch, base, reason);
        }
    }
}

bool MicroUpdateManager::needsPatch(const std::string& productIdFilter) {
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::needsPatch entry";
    // A walk that changes nothing. Because it uses accept, the answer follows the rule that apply
    // uses for the same filter.
    PatchesCheck check(components);
    accept(check, productIdFilter);
    const bool needed = check.acceptedNew || check.acceptedReinstall || check.acceptedOlder;
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::needsPatch(" << productIdFilter << "): exited with "
                           << yesNo(needed);
    return needed;
}

// Tells whether the walk would reach a superseded patch if old ones were allowed. Since accept
// looks at forceReinstall first, the answer is false while that flag is off.
bool MicroUpdateManager::isPatchUnsafe() {
    const bool keptForceOld = forceOld;
    // Switched on for this walk only and put back on both ways out; left on, it would make a later
    // apply install superseded patches.
    forceOld = true;
    PatchesCheck check(components);
    try {
        accept(check, "");
    } catch (...) {
        forceOld = keptForceOld;
        throw;
    }
    forceOld = keptForceOld;
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::isPatchUnsafe: exited with " << yesNo(check.acceptedOlder);
    return check.acceptedOlder;
}

void MicroUpdateManager::markComponentsWithMicroUpdates() {
    struct Mark : Visitor {
        using Visitor::Visitor;
        // Called once per accepted patch, so a base component with several patches is marked
        // several times.
        void visit(const std::weak_ptr<MUPatch>&, WxComponent* base, int) override {
            LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates: mark " << base->name
                                   << " " << base->getDescription();
            base->setMicroUpdateAvailable();
        }
    };
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates entry";
    if (patchStore.empty()) LogRecord(3, LOG_LINE) << "No any patches";
    Mark mark(components);
    accept(mark, "");
    LogRecord(3, LOG_LINE) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates exit";
}

std::shared_ptr<const MUPatch> MicroUpdateManager::getLatestPatch(const std::string& productId,
                                                                  const std::string& productVersion) const {
    // The version must be given in the text form kept in the store, such as productVersionKey
    // returns. Null means that there is no entry or that it has no patches.
    for (const ProductPatches& entry : patchStore)
        if (entry.productId == productId && entry.productVersion == productVersion && !entry.patches.empty())
            return *entry.patches.rbegin();
    return nullptr;
}

PatchSet MicroUpdateManager::getPatches(const std::string& productId, const std::string& productVersion) const {
    PatchSet patches;
    for (const ProductPatches& entry : patchStore)
        if (entry.productId == productId && entry.productVersion == productVersion)
            patches.insert(entry.patches.begin(), entry.patches.end());
    // The set is the caller's own, but the patches in it are shared with the store. It is empty
    // for an unknown product version.
    return patches;
}

// Finds the version text under which the patch lists know a release. The other lookups compare
// texts, so a spelling that differs from the release's own would be missed although the versions
// are equal.
std::string MicroUpdateManager::productVersionKey(const Release& release) const {
    for (const ProductPatches& entry : patchStore) {
        if (entry.productId != release.product->id) continue;
        try {
            if (Version(entry.productVersion) == release.version) return entry.productVersion;
        } catch (const error&) {
            // An empty version text names no release.
        }
    }
    // No list names this release, so there is no spelling to match and the release's own text is
    // used.
    return release.version.getVersion();
}

void MicroUpdateManager::cleanInstalledMUDB(BuildManager* catalogue) {
    struct V : BuildManager::Visitor {
        explicit V(const MicroUpdateManager& manager) : manager(manager) {}
        void visitRelease(std::shared_ptr<Release> release) override {
            // Releases that are merely selected, or current without being selected, are left out.
            if (!release->selected || !release->isCurrent()) return;
            // The product is recorded under the same version text as its patches in the store.
            MUInstalledDB::instance().setProductInstalled(release->product->id, manager.productVersionKey(*release));
        }
        void visitAddon(Addon&) override {}
        void visitBuild(Build&) override {}
        const MicroUpdateManager& manager;
    };
    V visitor(*this);
    checked_pointer<BuildManager>(catalogue)->visit(visitor);
    // An error of this flush reaches the caller, whereas saveRecordedPatches logs its own.
    MUInstalledDB::instance().flush();
}

// ---------------------------------------------------------------- application

namespace {

// A replacement value from the server goes into command lines: version
// characters only.
bool versionCharactersOnly(const std::string& text) {
    // An empty text would remove the placeholder from the command and leave nothing in its place.
    if (text.empty()) return false;
    // "1.2~rc1+b3" passes; a space, a quote, "$" or ";" refuses the whole text. The unsigned type
    // keeps the argument of isalnum in its valid range.
    for (unsigned char c : text)
        if (!std::isalnum(c) && std::strchr(".:~+_-", c) == nullptr) return false;
    return true;
}

// The build's "post-patch" bootstrap actions in list order, each run as a
// copy with "$MICROUPDATE_VERSION" replaced by `version` (left as it is when
// empty). Stage, operation, order and criticality don't matter here, and a
// failed action's answer is not looked at; what execute raises passes on.
void runPostPatchBootstrapActions(const Build& build, const std::string& version) {
    // A copy of the list: running an action must not depend on the build's
    // list staying as it is.
    const Bootstrapper::ActionList actions = build.bootstrapper_actions;
    for (const std::shared_ptr<Bootstrapper::Action>& action : actions) {
        if (action->sequence != Bootstrapper::kSequencePostPatch) continue;
        // The build's own action keeps its placeholder, so a later run can put in another version.
        const std::unique_ptr<Bootstrapper::Action> copy = action->clone();
        if (!version.empty()) copy->replaceInCommand("$MICROUPDATE_VERSION", version);
        copy->execute();
    }
}

} // namespace

// True when patches were applied to at least one product and nothing failed; false when the step
// was skipped or had nothing to apply. Failures raise instead, after the remaining products have
// had their turn.
bool MicroUpdateManager::installPatches(Installer* installer, Repository* repository) {
    if (Options::instance().skipPatch) {
        LogRecord(1, LOG_LINE) << "Patches will not be installed since --skip-patch option was specified.";
        return false;
    }
    const MUInstalledDB& db = MUInstalledDB::instance();
    // Without the record it cannot be told which patches are in place, so none is applied; this is
    // logged and not raised as a failure.
    if (!db.damage().empty()) {
        LogRecord(0, LOG_LINE) << messageFormat("warn_patches_not_applied_db_damaged") % MUInstalledDB::dbPath();
        return false;
    }
    bool patched = false;
    // Starts with the refused lists, so the run fails because of them even when no product needs a
    // patch.
    std::vector<std::string> failures = refusedListsOfInstalledReleases();
    for (const ProductPatches& entry : patchStore) {
        WxComponent* base = checked_pointer<ComponentManager>(components)->getBaseComponent(entry.productId);
        const std::shared_ptr<Release> release = base->getRelease();
        if (!release) throw WX_INTERNAL_ERROR("MicroUpdateManager");
        if (!(release->version == Version(entry.productVersion))) {
            LogRecord(2, LOG_LINE) << "Skip patches for product " << entry.productId << "-" << entry.productVersion
                                   << " because components were loaded for other product version or not loaded at all.";
            continue;
        }
        const std::string installed = base->getInstalledVersion();
        const std::string available = base->getAvailableVersion();
        const bool toBeInstalled = base->isToBeInstalled();
        LogRecord(3, LOG_LINE) << "DEBUG: " << base->name << " v." << installed << " was installed, and we "
                               << (toBeInstalled ? "did" : "did not") << " upgrade to v." << available;
        const std::string product = "Patch for " + entry.productId + " " + entry.productVersion;
        const bool current = release->isCurrent();
        // A product installed in this run counts as up to date. Otherwise the versions must be
        // equal: with 1.0 installed, 1.1 available and no upgrade requested, the patches are held
        // back.
        const bool upToDate = toBeInstalled || installed == available;
        // needsPatch comes last, so the store is not walked for a product that is ruled out
        // anyway, and the final else below can only mean that no patch was needed.
        if (current && upToDate && needsPatch(entry.productId)) {
            LogRecord(1, LOG_LINE) << product << " will be installed.";
            if (!patched) LogRecord(0, LOG_LINE) << Messages::get("process_install_patches");
            // Set before apply, so the flush and the restart below also follow an attempt that
            // failed partway.
            patched = true;
            apply(installer, repository, entry.productId, failures);
            // Runs whether or not apply has just added a failure.
            runPostPatchActions(entry, base->build);
        } else if (!current) {
            LogRecord(1, LOG_LINE) << product << " will not be installed since the product is not installed.";
        } else if (!upToDate) {
            LogRecord(1, LOG_LINE) << product << " will not be installed since the product is not up-to-date.";
        } else {
            LogRecord(1, LOG_LINE) << product << " will not be installed since it is already applied.";
        }
    }
    if (patched) {
        // The record is flushed before the service restarts and before failures are raised, so
        // patches that did succeed are not lost with the exception.
        MUInstalledDB::instance().flush();
        restartProductService();
    }
    if (!failures.empty()) {
        // Reported as the run's failure: scripts and XML callers must see it,
        // and the patch is applied again by the next run.
        error failure(6, 2, 2, 2);
        failure << "Patches failed: ";
        // The separator goes before every entry but the first: "a; b; c".
        for (std::size_t i = 0; i < failures.size(); ++i) failure << (i == 0 ? "" : "; ") << failures[i];
        failure << ". The installed packages stay installed; run the installation again to retry the patches.";
        throw failure;
    }
    if (!patched) return false;
    LogRecord(0, LOG_LINE) << "\n" << Messages::get("process_patches_installed");
    return true;
}

std::vector<std::string> MicroUpdateManager::refusedListsOfInstalledReleases() const {
    std::vector<std::string> failures;
    for (const RefusedList& refused : refusedLists) {
        const std::shared_ptr<Release> release = refused.release.lock();
        // A refused list matters just for a release that is current; one for a product that is not
        // installed must not fail the run.
        if (!release || !release->isCurrent()) continue;
        failures.push_back((messageFormat("err_patch_list_refused") % refused.location % refused.reason).str());
    }
    return failures;
}

// Makes three walks over the product's patches: check, prepare, then apply. Whatever the first two
// raise therefore comes before the first patch is applied. Failed items are added to `failures`
// and do not raise here.
void MicroUpdateManager::apply(Installer* installer, Repository* repository, const std::string& productId,
                               std::vector<std::string>& failures) {
    for (const ProductPatches& entry : patchStore) {
        if (entry.patches.empty()) continue;
        const std::shared_ptr<const MUPatch>& newest = *entry.patches.rbegin();
        for (const std::shared_ptr<const MUPatch>& patch : entry.patches) {
            // A non-empty patch before the newest means that the newest does not stand alone. One
            // such patch is enough for the warning, hence the break.
            if (patch->entities.empty() || patch == newest) continue;
            LogRecord(2, LOG_LINE) << "Warning: patch for product " << entry.productId << "-" << entry.productVersion
                                   << " is not cumulative";
            break;
        }
    }
    // Must come before the prepare walk if downloads made there are to be counted.
    itemFetcher.setProgressValue(downloadCounter);
    // The observer is optional. The local pointer is not used again, but it keeps the observer
    // alive until the method returns.
    const std::shared_ptr<ProgressValueObserver> progress = makeProgress ? makeProgress(patchingCounter) : nullptr;

    // One visitor serves both phases: the member pointer says which const method of the patch is
    // called.
    struct Pass : Visitor {
        Pass(ComponentManager* components, void (MUPatch::*phase)() const) : Visitor(components), phase(phase) {}
        // The temporary from lock() lives until the end of the statement and so keeps the patch
        // alive during the call.
        void visit(const std::weak_ptr<MUPatch>& patch, WxComponent*, int) override { (patch.lock().get()->*phase)(); }
        void (MUPatch::*phase)() const;
    };
    Pass check(components, &MUPatch::check);
    accept(check, productId);
    Pass prepare(components, &MUPatch::prepare);
    accept(prepare, productId);

    struct Apply : Visitor {
        Apply(ComponentManager* components, Installer* installer, Repository* repository,
              std::vector<std::string>& failures)
            : Visitor(components), installer(installer), repository(repository), failures(failures) {}
        void visit(const std::weak_ptr<MUPatch>& weak, WxComponent* base, int) override {
            const std::shared_ptr<MUPatch> patch = weak.lock();
            // Later patches wait for the failed one: recorded, they would
            // supersede it.
            if (stopped) return;
            const std::string title = base->name + " patches";
            PackageStageListener* listener = PackageStageListener::current();
            if (listener != nullptr && base->getRelease()) listener->add_product_package(base->getRelease(), title);
            // The number of items that failed; 0 is success.
            const int failed = patch->apply();
            if (failed != 0) {
                failures.push_back(patch->name() + " (" + std::to_string(failed) + " items failed)");
                stopped = true;
                return;
            }
            if (listener != nullptr) listener->set_progress(3, title);
        }
        Installer* installer;
        Repository* repository;
        std::vector<std::string>& failures;
        // Belongs to one call of apply, so a failed patch holds back later patches of its own
        // product but not those of the next one.
        bool stopped = false;
    };
    Apply applying(components, installer, repository, failures);
    accept(applying, productId);
}

void MicroUpdateManager::runPostPatchActions(const ProductPatches& entry, const std::shared_ptr<Build>& build) {
    // The version comes from the database, not from the list: it is the patch on record as
    // installed after apply.
    const MUInstalledDB::PatchRecord* patch =
        MUInstalledDB::instance().getInstalledPatch(entry.productId, entry.productVersion);
    // Stays empty when there is no record or its text is refused; the actions then run with the
    // placeholder left in their commands. Being a copy, it does not depend on the record, which
    // may be read anew once a command has changed the file.
    std::string version;
    if (patch == nullptr) {
        LogRecord(2, LOG_LINE) << "Warning: apply post-mu actions for product " << entry.productId
                               << " but patch was not found";
    } else if (!versionCharactersOnly(patch->version.getVersionString())) {
        LogRecord(1, LOG_LINE) << "Warning: the patch version '" << patch->version.getVersionString()
                               << "' holds characters other than a version's; post-patch actions run without it";
    } else {
        version = patch->version.getVersionString();
    }
    runPostPatchBootstrapActions(*checked_pointer<Build>(build.get()), version);
}

void MicroUpdateManager::restartProductService() {
    const std::string script = "/etc/init.d/qvx";
    // A system without the init script has nothing to restart, which is no error.
    if (!fileops::exists(script)) return;
    // The command's status is not looked at, so a restart that reports failure does not change the
    // result of the patch step.
    executeCommand(shellQuote(script) + " restart", false, false);
}
