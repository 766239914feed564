#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/release.h"
#include "catalogue/tinybind.h"

class FileFetcher;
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

    // Per release: visitRelease, visitBuild per build, leaveRelease; then
    // visitAddon per add-on. Add-on builds are not visited.
    void visit(Visitor& visitor);
    void unselectAllReleases();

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
    std::string current_file;   // the product or add-on file being read
    std::vector<std::string> os_support_notes;

private:
    void load(FileFetcher& fetcher, const std::string& path);
};
