#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/tinybind.h"
#include "transfer/file_fetcher.h"
#include "transfer/progress_value.h"
#include "updates/mu_patch.h"

class Build;
class BuildManager;
class ComponentManager;
class Installer;
class MUEntityFile;
class Release;
class Repository;
class WxComponent;

// The micro-updates (patches) of the loaded builds: the build loader hands
// over every loaded build, whose patch lists are read into the store at
// once; the drivers then ask which patches a product needs, mark the
// components that have some, and install them after the packages.
class MicroUpdateManager {
public:
    // Why the selection walk accepted a patch.
    enum AcceptReason {
        MU_ACCEPT_NEW = 0,         // nothing of this version or newer is installed
        MU_ACCEPT_REINSTALL = 1,   // this very version is installed; force reinstall
        MU_ACCEPT_OLDER = 2,       // a newer one is installed; force reinstall and force old
    };

    // Told of every patch that the selection walk accepts, with the base
    // component of its product.
    class Visitor {
    public:
        explicit Visitor(ComponentManager* components) : components(components) {}
        virtual ~Visitor() = default;
        virtual void visit(const std::weak_ptr<MUPatch>& patch, WxComponent* base, int reason) = 0;

        ComponentManager* components;
    };

    // Which reasons the walk met.
    class PatchesCheck : public Visitor {
    public:
        using Visitor::Visitor;
        void visit(const std::weak_ptr<MUPatch>& patch, WxComponent* base, int reason) override;

        bool acceptedNew = false;
        bool acceptedReinstall = false;
        bool acceptedOlder = false;
    };

    // The stored patches of one product release.
    struct ProductPatches {
        std::string productId;
        std::string productVersion;   // the list's "version" text
        PatchSet patches;
    };
    typedef std::list<ProductPatches> Store;

    // `fetcher` fetches the patch lists (kept, not owned); a copy of it
    // fetches the items' contents.
    MicroUpdateManager(FileFetcher* fetcher, ComponentManager* components);
    // Saves the installed-patches database; never raises.
    ~MicroUpdateManager();
    MicroUpdateManager(const MicroUpdateManager&) = delete;
    MicroUpdateManager& operator=(const MicroUpdateManager&) = delete;

    // Saves what the current run recorded in the installed-patches database
    // (patches applied before a failure stopped the run); a failure to read
    // or save it is logged, never raised.
    static void saveRecordedPatches();

    // --- Reading ---------------------------------------------------------------
    // Reads every patch list of the build. A list that is not a patch list
    // at all (not XML, another root) raises tinybind::err; any other failure
    // of a list is logged and ends only that list.
    void addBuildPatchLists(const std::weak_ptr<Build>& build);
    void parseUrl(const std::weak_ptr<Build>& build, const std::string& location);
    // Reads "id" and "version"; whether they name the build's release.
    bool readProductElement(const tinybind::Element& product, const std::weak_ptr<Build>& build,
                            std::string& productId, std::string& productVersion);
    void parsePatchItems(const std::shared_ptr<MUPatch>& patch, const tinybind::Element& element,
                         const std::string& baseDir);
    // The store's entry of the release, appended empty when missing.
    ProductPatches& findOrAddProduct(const std::string& productId, const std::string& productVersion);

    // --- Selection ---------------------------------------------------------------
    // Accept installed patches again; with `forceOld` also older ones than
    // the installed. Nothing turns the flags off.
    void setForceReinstall(bool forceOld);
    // Walks the stored patches of the products (all with an empty filter)
    // and tells the visitor of each accepted one, oldest first.
    void accept(Visitor& visitor, const std::string& productIdFilter);
    bool needsPatch(const std::string& productIdFilter);
    // Whether some product would get a patch older than its installed one.
    bool isPatchUnsafe();
    void markComponentsWithMicroUpdates();
    // The newest stored patch of the release; empty when none.
    std::shared_ptr<const MUPatch> getLatestPatch(const std::string& productId, const std::string& productVersion) const;
    PatchSet getPatches(const std::string& productId, const std::string& productVersion) const;
    // Records the selected, current releases in the installed-patches
    // database and saves it when it changed.
    void cleanInstalledMUDB(BuildManager* catalogue);
    // The product version under which the release's patches are stored and
    // recorded: the text of the store's entry whose version equals the
    // release's, else the release's version without epoch and release.
    std::string productVersionKey(const Release& release) const;

    // --- Application -------------------------------------------------------------
    // What shows the patching steps: made for the patching counter when the
    // patches of a product are applied, kept while they are (the driver
    // hands down the console renderer; none shows nothing).
    typedef std::function<std::shared_ptr<ProgressValueObserver>(const ProgressValuePtr& counter)> ProgressMaker;
    void setPatchingProgress(ProgressMaker maker) { makeProgress = std::move(maker); }

    // After the packages: applies the accepted patches of every installed,
    // up-to-date product, runs its post-patch actions, saves the database and
    // restarts the product's service; true when some product was patched. A
    // patch with failed items, and a patch list of an installed release that
    // was refused, raise after all that, naming them. A damaged
    // installed-patches database applies nothing (said on the console).
    bool installPatches(Installer* installer, Repository* repository);
    // Checks, then prepares, then applies the accepted patches of the
    // product. A product's patches after one with failed items are left for
    // the next run; the names of those patches and their failed counts are
    // added to `failures`.
    void apply(Installer* installer, Repository* repository, const std::string& productId,
               std::vector<std::string>& failures);
    void runPostPatchActions(const ProductPatches& entry, const std::shared_ptr<Build>& build);
    // "/etc/init.d/qvx restart" when the product installed that script.
    void restartProductService();

    bool isForceReinstall() const { return forceReinstall; }
    bool isForceOld() const { return forceOld; }
    const Store& store() const { return patchStore; }

private:
    // A patch list that an item refused for the file it names or the target
    // it would write (not a place of the source, not a plain absolute path):
    // none of the list's patches is read.
    struct RefusedList {
        std::weak_ptr<Release> release;   // the release the list was read for
        std::string location;
        std::string reason;
    };

    // The refused lists of releases that are installed, each as the patch
    // step's failure names it.
    std::vector<std::string> refusedListsOfInstalledReleases() const;

    friend void parse_file_entity(MicroUpdateManager& manager, const std::weak_ptr<MUPatch>& patch,
                                  const tinybind::Element& element, const std::string& baseDir);
    void warnOfUnauthenticatedLists();

    FileFetcher* listFetcher;
    FileFetcher itemFetcher;
    ProgressValuePtr patchingCounter;
    ProgressValuePtr downloadCounter;
    ComponentManager* components;
    Store patchStore;
    bool forceReinstall = false;
    bool forceOld = false;
    bool warnedUnauthenticated = false;
    ProgressMaker makeProgress;
    std::vector<RefusedList> refusedLists;
    // Set while parse_file_entity checks an item's checksum and paths.
    bool itemRefused = false;
};

// Adds the file item of the element to the patch.
void parse_file_entity(MicroUpdateManager& manager, const std::weak_ptr<MUPatch>& patch,
                       const tinybind::Element& element, const std::string& baseDir);
// Sets the owner, group and mode masks of the "permissions" element on the item.
void parsePermissions(MicroUpdateManager& manager, MUEntityFile& item, const tinybind::Element& element);
