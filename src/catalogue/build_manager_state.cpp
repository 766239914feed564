// The catalogue against the installed system: states, queries, pruning and
// the selection of releases.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "catalogue/build_manager.h"
#include "config/options.h"
#include "core/error.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/opsys.h"
#include "messages/messages.h"

namespace {

bool ofProduct(const Release& release, const std::string& productId) { return release.product->id == productId; }

// Removes matching releases and keeps the order of the others, which the first-match queries need.
// A removed release that has builds is still held by them until releaseBuilds runs.
template <typename Predicate>
void removeReleasesIf(std::vector<std::shared_ptr<Release>>& releases, Predicate drop) {
    releases.erase(std::remove_if(releases.begin(), releases.end(), drop), releases.end());
}

bool containsText(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Finds the releases of products that conflict with an installed product:
// each product is handled at its first release; one listing in either
// product's incompatible list suffices, and all releases of the other
// product go.
class to_remove : public BuildManager::Visitor {
public:
    // Keeps a reference, reads the manager's releases and appends to its conflict_notes. The
    // object must therefore not outlive the manager, and the release list has to stay unchanged
    // during the visit.
    explicit to_remove(BuildManager& manager) : manager(manager) {}

    // true: keep the release.
    bool operator()(const std::shared_ptr<Release>& release) const { return dropped.count(release) == 0; }

    void visitRelease(std::shared_ptr<Release> release) override {
        const std::string& productId = release->product->id;
        // insert reports false for a product already seen. Its first release can speak for all of
        // them, because the installed version is looked up over the whole product.
        if (!seenProducts.insert(productId).second) return;
        const std::string installed = manager.getInstalledVersion(productId);
        // A product that is not installed pushes nothing out, so two conflicting products that are
        // both absent stay on offer.
        if (installed.empty()) return;
        for (const auto& other : manager.releases) {
            if (other->product->id == productId) continue;
            // Asked in both directions, since the conflict may be listed on just one side. When
            // both products are installed, each drops the other on its own turn and two notes are
            // made.
            if (!release->isIncompatibleWith(*other) && !other->isIncompatibleWith(*release)) continue;
            if (dropped.insert(other).second) {
                LogRecord(3, LOG_LINE) << "DEBUG: drop " << other->id << " because version " << installed
                                       << " of conflicting product '" << productId << "' is already installed.";
            }
            // Separate from `dropped`, because notes are counted by product and not by release:
            // three dropped releases of one product give one note, while a release in conflict
            // with two installed products is dropped once and noted for each.
            if (notedPairs.insert({productId, other->product->id}).second)
                manager.conflict_notes.push_back(
                    (messageFormat("err_incompatible_products") % release->product->name % other->product->name)
                        .str());
        }
    }
    void visitAddon(Addon&) override {}
    void visitBuild(Build&) override {}

private:
    BuildManager& manager;
    std::set<std::shared_ptr<Release>> dropped;
    std::set<std::string> seenProducts;
    // (installed product, dropped product) pairs already noted.
    std::set<std::pair<std::string, std::string>> notedPairs;
};

} // namespace

// Has to run before the pruning and the installed-state queries, which rely on what each release
// works out here.
void BuildManager::checkInstalledReleases(Repository* repository) {
    for (const auto& release : releases) release->checkAgainstInstalled(repository);
}

std::shared_ptr<Product> BuildManager::findProduct(const std::string& productId) const {
    for (const auto& release : releases) {
        if (ofProduct(*release, productId)) return release->product;
    }
    return nullptr;
}

std::shared_ptr<Release> BuildManager::findRelease(const std::string& releaseId) const {
    for (const auto& release : releases) {
        if (release->id == releaseId) return release;
    }
    return nullptr;
}

std::shared_ptr<Release> BuildManager::findReleaseByVersion(const std::string& productId,
                                                            const std::string& version) const {
    // Parsed once before the loop; the match follows Version's own equality and not a comparison
    // of texts.
    const Version wanted(version);
    for (const auto& release : releases) {
        if (ofProduct(*release, productId) && release->version == wanted) return release;
    }
    return nullptr;
}

std::string BuildManager::getCurrentReleaseId(const std::string& productId) const {
    for (const auto& release : releases) {
        if (ofProduct(*release, productId) && release->isCurrent()) return release->id;
    }
    return std::string();
}

std::string BuildManager::getCurrentVersion(const std::string& productId) const {
    // Goes from product to release id and back to the release. The second search covers all
    // products, so it counts on release ids being unique across the catalogue.
    const std::shared_ptr<Release> current = findRelease(getCurrentReleaseId(productId));
    return current ? current->version.getVersion() : std::string();
}

std::string BuildManager::getInstalledVersion(const std::string& productId) const {
    for (const auto& release : releases) {
        // A release without an installed version is passed over, and the search goes on to the
        // product's next one.
        if (ofProduct(*release, productId) && release->isProductInstalled() && !release->installed_version.empty())
            return release->installed_version;
    }
    return std::string();
}

// Keeps the highest version seen so far. With 1.0, 2.0, 2.0 and 1.5 the result is the first 2.0,
// because the comparison is strict and an equal version does not replace it.
std::string BuildManager::getLatestReleaseId(const std::string& productId) const {
    const Version zero("0");
    // Points at the local zero or into a release of the list; both stay in place during the loop,
    // so no version is copied.
    const Version* best = &zero;
    std::string result;
    for (const auto& release : releases) {
        if (!ofProduct(*release, productId)) continue;
        // A best version without text gives way to the product's next release, whatever the
        // comparison says.
        if (best->getVersion().empty() || *best < release->version) {
            result = release->id;
            best = &release->version;
        }
    }
    return result;
}

std::string BuildManager::getSelectedReleaseId(const std::string& productId) const {
    for (const auto& release : releases) {
        if (ofProduct(*release, productId) && release->selected) return release->id;
    }
    return std::string();
}

std::string BuildManager::getSelectedVersion(const std::string& productId) const {
    for (const auto& release : releases) {
        if (ofProduct(*release, productId) && release->selected) return release->version.getVersion();
    }
    return std::string();
}

bool BuildManager::isProductSelected(const std::string& productId) const {
    return std::any_of(releases.begin(), releases.end(),
                       [&](const std::shared_ptr<Release>& r) { return ofProduct(*r, productId) && r->selected; });
}

void BuildManager::unselectProductReleases(const std::string& productId) {
    for (const auto& release : releases) {
        if (ofProduct(*release, productId)) release->selected = false;
    }
}

std::vector<std::string> BuildManager::getSelectedReleaseIds() const {
    std::vector<std::string> ids;
    for (const auto& release : releases) {
        if (release->selected) ids.push_back(release->id);
    }
    return ids;
}

// Gives one id for each current release, in list order, so a product with two current releases
// would appear twice.
std::vector<std::string> BuildManager::getInstalledProductIds() const {
    std::vector<std::string> ids;
    for (const auto& release : releases) {
        if (release->isCurrent()) ids.push_back(release->product->id);
    }
    return ids;
}

void BuildManager::removeRelease(const std::weak_ptr<Release>& release) {
    for (auto it = releases.begin(); it != releases.end(); ++it) {
        // Compares by identity, not by release id. The pointer passed in must still be live, as
        // converting an expired one throws std::bad_weak_ptr.
        if (*it == std::shared_ptr<Release>(release)) {
            releases.erase(it);
            return;
        }
    }
}

// Takes each installed product once and compares its version with the newer releases in the given
// tiers, then adds notes about the system. Releases that removeNotActualReleases would drop count
// here too, so running it after that method can give other notes.
void BuildManager::checkOsSupport(const std::vector<std::string>& tiers) {
    os_support_notes.clear();
    std::vector<std::string> seenProducts;
    const Version zero("0");
    for (const auto& installedRelease : releases) {
        const std::string& installedText = installedRelease->installed_version;
        if (installedText.empty()) continue;
        const std::string& productId = installedRelease->product->id;
        // The first release with an installed version stands for its product; without this test
        // each further one would repeat the note.
        if (containsText(seenProducts, productId)) continue;
        seenProducts.push_back(productId);

        const Version installed(installedText);
        const Version* best = &zero;
        bool allowed = true;
        for (const auto& newer : releases) {
            // With no tiers given this is false for each release, so no upgrade notes arise.
            const bool tiered = std::any_of(tiers.begin(), tiers.end(),
                                            [&](const std::string& tier) { return newer->tags.contains(tier); });
            if (!tiered || !ofProduct(*newer, productId) || !(installed < newer->version)) continue;
            // One newer release that asks for a higher starting version is enough. With 1.0
            // installed and 3.0 allowing upgrades from 2.0, 1.0 < 2.0 clears the flag, even if
            // another newer release would accept 1.0.
            if (installed < newer->upgrade_allowed_from) allowed = false;
            if (newer->isProductInstalled() && *best < newer->version) best = &newer->version;
        }
        // The note names a target version, so it also needs a newer release that passed
        // isProductInstalled; while `best` is still zero there is none to name.
        if (!allowed && zero < *best) {
            const Product& product = *installedRelease->product;
            os_support_notes.push_back(
                (messageFormat("upgrade_from_not_supported_versions") % (product.name + " " + installedText) %
                 (product.name + " " + best->getVersion()) % product.kb_article_upgrade_from_not_supported_versions)
                    .str());
        }
    }
    // These notes depend on the system and not on the tiers. seenProducts now holds the products
    // with an installed version, which decides the wording of the second note.
    const Opsys running;
    if (Opsys("Windows-server", "Microsoft", "5.2", "", "").matches(running, true))
        os_support_notes.push_back(Messages::get("os_win2003_not_supported"));
    if (Opsys("Windows-server", "Microsoft", "6.0", "", "").matches(running, true)) {
        os_support_notes.push_back(Messages::get(containsText(seenProducts, kDefaultProductId)
                                                     ? "os_win2008_not_supported_product_installed"
                                                     : "os_win2008_not_supported_product_not_installed"));
    }
}

// Prunes in two passes. The first removes releases for which isProductInstalled is false, so the
// conflict search sees only those that remain.
void BuildManager::removeNotActualReleases() {
    LogRecord(3, LOG_LINE) << "DEBUG: Removing not actual releases...";
    removeReleasesIf(releases, [](const std::shared_ptr<Release>& r) { return !r->isProductInstalled(); });
    // Cleared before the visit, because the visitor appends its notes straight to this list.
    conflict_notes.clear();
    to_remove conflicting(*this);
    visit(conflicting);
    // The visitor's call operator is true for releases to keep, hence the negation. The lambda
    // refers to it by reference, so its sets are not copied along with the predicate.
    removeReleasesIf(releases, [&](const std::shared_ptr<Release>& r) { return !conflicting(r); });
    LogRecord(3, LOG_LINE) << "DEBUG: Removing not actual releases: done";
}

void BuildManager::removeHiddenForInstall() {
    LogRecord(3, LOG_LINE) << "DEBUG: Removing releases of products that are hidden for clean installation...";
    removeReleasesIf(releases, [](const std::shared_ptr<Release>& r) {
        const int mode = r->getUpdateMode();
        // The mode must have been worked out by now; without it the release could be neither kept
        // nor dropped with reason.
        if (mode == Release::MODE_NOT_CALCULATED) throw WX_INTERNAL_ERROR("BuildManager");
        // Other modes stay, so a hidden product that is already on the system can still be
        // handled.
        return mode == Release::MODE_INSTALL && r->product->hidden_to_install;
    });
    LogRecord(3, LOG_LINE) << "DEBUG: Removing releases of products that are hidden for clean installation: done";
}

// Walks the releases once and hands each tier of a product to the first release tagged with it.
// The result depends on list order, not on version numbers.
void BuildManager::cropReleasesByTags(const std::vector<std::string>& tiers, const std::vector<std::string>& keep) {
    {
        LogRecord record(3, LOG_LINE);
        record << "DEBUG: Cropping releases by tags (";
        for (const std::string& tier : tiers) record << " '" << tier << "'";
        record << ")";
    }
    if (!keep.empty()) {
        LogRecord record(3, LOG_LINE);
        record << "DEBUG: Keep releases (";
        for (const std::string& id : keep) record << " '" << id << "'";
        record << ")";
    }
    // Stands after the logging, so a call without tiers still leaves a trace. Going on would drop
    // all releases but the current ones and those in `keep`.
    if (tiers.empty()) return;

    std::map<std::string, std::vector<std::string>> remaining;   // product id -> tiers not yet taken
    std::vector<std::shared_ptr<Release>> kept;
    for (const auto& release : releases) {
        auto found = remaining.find(release->product->id);
        // Each product starts with its own copy of the full tier list, so a tier taken in one
        // product stays open in the others.
        if (found == remaining.end()) found = remaining.emplace(release->product->id, tiers).first;
        std::vector<std::string>& open = found->second;
        bool keepIt = false;
        bool labelled = false;
        // With tiers a and b, a first release tagged with both takes both and is labelled a; a
        // later one tagged only b finds b gone and is not kept for it.
        for (auto tier = open.begin(); tier != open.end();) {
            if (!release->tags.contains(*tier)) {
                ++tier;
                continue;
            }
            keepIt = true;
            if (!labelled) {
                release->label = *tier;
                labelled = true;
            }
            // erase makes the old iterator invalid and returns the next one, which is why the loop
            // header does not advance it.
            tier = open.erase(tier);
        }
        // Being current or listed in `keep` saves a release without using up a tier or changing
        // its label.
        if (release->isCurrent()) keepIt = true;
        if (containsText(keep, release->id)) keepIt = true;
        if (keepIt) kept.push_back(release);
    }
    releases = kept;
}

// With an empty product id no release is skipped, so the one choice then holds for the whole
// catalogue and releases of other products are unselected as well.
void BuildManager::checkProductAndReleaseIds(const std::string& productId, const std::string& releaseId) {
    bool productFound = false;
    bool releaseFound = false;
    for (const auto& release : releases) {
        if (!productId.empty() && !ofProduct(*release, productId)) continue;
        productFound = true;
        // Selects and unselects in the same pass. The earlier selection is thus already gone when
        // an unknown release id leads to the error below.
        release->selected = release->id == releaseId;
        if (release->selected) releaseFound = true;
    }
    if (productFound && releaseFound) return;
    // For the message only: an empty product id is shown as the default product, although the
    // search above covered all products.
    const std::string productText =
        productId.empty() ? (boost::format("<default=%s>") % kDefaultProductId).str() : productId;
    error e(2, 1, 1, 2);
    if (!productFound)
        e << messageFormat("err_no_product_id") % productText;
    else
        e << messageFormat("err_no_release_id") % releaseId % productText;
    e << "\n" << Messages::get("err_no_prod_rel_id_advice");
    throw e;
}

void BuildManager::selectDefaultProductRelease() {
    const std::string prefix = "DEBUG: Selecting release of default product if no releases are current";
    LogRecord(3, LOG_LINE) << prefix << "...";
    // A current release of any product counts, not just one of the default product.
    bool anyCurrent = false;
    for (const auto& release : releases) {
        if (release->isCurrent()) anyCurrent = true;
    }
    if (anyCurrent) {
        LogRecord(3, LOG_LINE) << prefix << ": nothing to do, there are current releases";
        return;
    }
    const std::string latest = getLatestReleaseId(kDefaultProductId);
    if (latest.empty()) {
        LogRecord(3, LOG_LINE) << prefix << ": nothing to do, cannot select latest release id for "
                               << kDefaultProductId;
        return;
    }
    // The id was just taken from the same list for the same product, so both are found and the
    // unknown-id error cannot arise here.
    checkProductAndReleaseIds(kDefaultProductId, latest);
    LogRecord(3, LOG_LINE) << prefix << ": done, selected " << kDefaultProductId << "/" << latest;
}
