#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/release.h"
#include "core/tinybind.h"

class FileFetcher;
class Repository;
class TiXmlDocument;
class TiXmlElement;

// The loaded catalogue of a source: its releases in catalogue order and its
// add-ons. Built by the constructor from the source's catalogue file, a
// product list, a single product file or a single build description.
class BuildManager {
public:
    class Visitor {
    public:
        virtual void visitRelease(std::shared_ptr<Release> release) = 0;
        virtual void leaveRelease(std::shared_ptr<Release> release) { (void)release; }
        virtual void visitAddon(Addon& addon) = 0;
        virtual void visitBuild(Build& build) = 0;
        virtual ~Visitor() = default;
    };

    // One line of the product list while it is being read.
    struct ProductEntry {
        std::string id;
        std::string name;
        std::string reference;
        bool hidden_to_install = false;
        bool lazy = false;
        std::vector<std::string> incompatible_products;
    };

    // `source_filename`: the file the source names, empty for a directory.
    BuildManager(FileFetcher& fetcher, const std::string& source_filename);
    // Lets go of the builds of its releases and add-ons: a build holds its
    // release, so the two would keep each other alive after the catalogue.
    ~BuildManager();

    // Per release: visitRelease, visitBuild per build, leaveRelease; then
    // visitAddon per add-on. Add-on builds are not visited.
    void visit(Visitor& visitor);
    void unselectAllReleases();

    // Every release's installed version, state and update mode, from the
    // repository's packages.
    void checkInstalledReleases(Repository* repository);

    // Queries. Each walks the release list in order, and the first matching
    // release answers; not found is "", an empty pointer or an empty list.
    // Those that read the installed state raise on an unchecked release.
    std::shared_ptr<Product> findProduct(const std::string& productId) const;
    std::shared_ptr<Release> findRelease(const std::string& releaseId) const;
    std::shared_ptr<Release> findReleaseByVersion(const std::string& productId, const std::string& version) const;
    std::string getCurrentReleaseId(const std::string& productId) const;
    std::string getCurrentVersion(const std::string& productId) const;
    std::string getInstalledVersion(const std::string& productId) const;
    // The first release of the highest version above "0".
    std::string getLatestReleaseId(const std::string& productId) const;
    std::string getSelectedReleaseId(const std::string& productId) const;
    std::string getSelectedVersion(const std::string& productId) const;
    bool isProductSelected(const std::string& productId) const;
    void unselectProductReleases(const std::string& productId);
    std::vector<std::string> getSelectedReleaseIds() const;
    std::vector<std::string> getInstalledProductIds() const;
    // Drops the release from the list; nothing when it is not there.
    void removeRelease(const std::weak_ptr<Release>& release);

    // Pruning and checks, in the drivers' order.
    // Rebuilds os_support_notes: upgrade paths the source no longer offers
    // from an installed version, and systems no longer supported.
    void checkOsSupport(const std::vector<std::string>& tiers);
    // Keeps the actual releases, less those of products in conflict with an
    // installed product; rebuilds conflict_notes.
    void removeNotActualReleases();
    // Drops releases that would newly install a product hidden to install.
    void removeHiddenForInstall();
    // Keeps per product the first release of each tier (labelled with it),
    // the current release and the releases in `keep`. No tiers: no change.
    void cropReleasesByTags(const std::vector<std::string>& tiers, const std::vector<std::string>& keep);
    // Selects release `releaseId` (of `productId`, or of any product when
    // empty) and unselects the product's other releases; a user error for
    // an unknown id.
    void checkProductAndReleaseIds(const std::string& productId, const std::string& releaseId);
    // Without a current release: selects the latest release of the default product.
    void selectDefaultProductRelease();

    std::vector<ProductEntry> parseVendors(const tinybind::Element& root, std::vector<ProductEntry>& addons);
    void parseProductFile(const ProductEntry& entry, const std::string& path);
    int parseReleases(const tinybind::Element& root, const std::shared_ptr<Product>& product, const std::string& baseDir);
    void parseRelease(const tinybind::Element& element, const std::shared_ptr<Product>& product,
                      const std::string& baseDir);
    std::shared_ptr<Build> parseBuild(const tinybind::Element& element, const std::shared_ptr<Release>& parent,
                                      const std::string& baseDir);
    void parseBestWith(const tinybind::Element& element, Release& release);
    void parseAddon(const ProductEntry& entry, const std::string& path);
    void parseSingleBuild(const std::string& path);
    static int32_t parseHideTags(const std::string& text);
    void parseIncompatibleWith(ProductEntry& entry, const tinybind::Element& element);

    std::vector<std::shared_ptr<Release>> releases;
    std::vector<std::shared_ptr<Addon>> addons;
    // Every release read, the removed ones too, whose builds go with the
    // catalogue.
    std::vector<std::weak_ptr<Release>> readReleases;
    std::string current_file;   // the product or add-on file being read
    std::vector<std::string> os_support_notes;
    // Why products the source offers are not offered here: one note per
    // installed product and product dropped for conflicting with it.
    std::vector<std::string> conflict_notes;

private:
    void load(FileFetcher& fetcher, const std::string& path);
    // Parts the releases and builds read, which hold each other.
    void releaseBuilds();
};
