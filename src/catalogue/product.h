#pragma once

#include <string>
#include <vector>

class Package;
class Repository;

// A product of the catalogue, shared by its releases.
class Product {
public:
    Product(const std::string& id, const std::string& name, bool hidden_to_install)
        : id(id), name(name), hidden_to_install(hidden_to_install) {}

    // Where the installed version of one package comes from.
    class GetSystemPackage {
    public:
        virtual ~GetSystemPackage() = default;
        // The installed version of the package, or "".
        virtual std::string operator()(const std::string& packageName) = 0;
    };
    // Asks the system's package database directly, past the repository's lists.
    class GetPkgVerDirectlyFromSystem : public GetSystemPackage {
    public:
        explicit GetPkgVerDirectlyFromSystem(Repository* repository) : repository(repository) {}
        std::string operator()(const std::string& packageName) override;

    private:
        Repository* repository;
    };

    // The first non-empty answer of `strategy` for the key packages, group
    // by group and name by name; "" when none answers.
    std::string detectInstalledVersion(GetSystemPackage& strategy) const;
    // The installed package that tells the product's installed version: the
    // first key package installed, group by group and name by name; null
    // when none is. A package the sources only offer is not installed.
    Package* installedKeyPackage(Repository& repository) const;

    std::string id;
    std::string name;
    bool hidden_to_install;
    // One inner list per key-package section; after loading the outer list
    // and its first inner list are never empty.
    std::vector<std::vector<std::string>> _keypackages;
    std::vector<std::string> upgrade_codes;
    std::vector<std::string> product_codes;
    std::string active_icon;
    std::string disabled_icon;
    std::string product_site;
    std::string kb_article_upgrade_from_not_supported_versions;
    std::vector<std::string> incompatible_products;
};
