#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/build_file_objects.h"

class Package;
class TiXmlElement;

// One examination script of a build or a component.
struct ExamineEntry {
    std::string scope;
    std::string name;
    std::string script;
    std::string launcher;
    std::string options;
    std::string context;   // left empty by the build description reader
};

// One key-package section of a component: the packages whose presence shows
// that the component is installed.
struct ComponentPackageSet {
    std::vector<std::string> keypackages;
    std::vector<std::string> nokeypackages;
    std::vector<std::string> keyprovides;
};

// A build description file after reading: target system, product and release
// identity, components, groups, installation types and the build-wide lists.
// Made complete by load() or not at all, and never changed afterwards.
//
// The packages and XML element copies it points to are not its own: load()
// hands them to the caller's BuildFileObjects, and whoever uses them keeps
// that alive.
class BuildInfFile {
public:
    typedef std::map<std::string, std::map<std::string, std::string>> options_map_t;

    struct bootstrapper_t {
        std::vector<Package*> packages;      // type 'b', in element order
        TiXmlElement* element = nullptr;     // copy of the whole element; null without one
    };

    struct build_t {
        std::string os_name;
        std::string os_vendor;
        std::string os_version;
        std::string os_release_name;
        std::string os_arch;
        std::string environment;
        std::string lumo_template_prefix;
        std::string lumo_template_suffix;
        std::string apt_repository;
        std::string apt_source;
        bool repodata = false;
        std::string deprecated;
        std::string yum_source;
        std::string yum_minimal_version;
        bool send_feedback = false;
        bool uninstall_support = false;
        std::vector<ExamineEntry> examine;
        bootstrapper_t bootstrapper;
        bool gpgcheck = false;
        std::string gpg_public_key;
    };

    struct component_t {
        std::string name;
        std::string description;
        std::string environment;
        std::vector<std::string> requires_;
        std::vector<std::string> hardwired_with;
        std::vector<std::string> conflicts;
        std::vector<ComponentPackageSet> keypackages;
        std::vector<std::string> expackages;
        std::vector<std::string> rmpackages;
        std::vector<std::string> lumo_templates;
        bool legacy = false;
        bool is_component_1 = false;
        options_map_t port_options;
        bootstrapper_t bootstrapper;
        std::vector<Package*> packages;       // type 'b'
        std::vector<std::string> classes;
        std::vector<ExamineEntry> examine;
        TiXmlElement* settings = nullptr;     // copy of the last package's `settings` child
        bool uninstall_support = true;
        bool hidden = false;
        bool show_installed_hidden = false;
        bool deny_implicit_removal = false;
    };

    struct group_t {
        std::string name;
        std::string description;
        bool radio = false;
        std::string default_component;
        std::vector<std::string> components;
        std::vector<group_t> subgroups;
        bool has_switch_rules = false;
        std::vector<std::pair<std::string, std::string>> switch_rules;   // (from, to)
    };

    struct insttype_t {
        std::string name;
        std::string description;
        std::vector<std::string> components;   // never empty
    };

    // Reads the local file `path`; `config_name` is the catalogue's name for
    // it, used in the message for a file without components. The packages and
    // element copies go to `objects` when the whole file has been read; after
    // a failure, those made so far are already freed.
    static BuildInfFile load(const std::string& path, const std::string& config_name, BuildFileObjects& objects);

    std::vector<group_t> component_groups;
    std::vector<insttype_t> installation_types;
    std::string config_name;
    std::string product_id;
    std::vector<std::vector<std::string>> product_keypackages;
    std::vector<std::string> upgrade_codes;
    std::vector<std::string> product_codes;
    std::string release_id;
    std::string release_name;
    std::string release_codename;
    std::string release_version;
    std::string upgrade_allowed_from;
    std::string parameters_file;
    build_t build;
    std::string build_dir;
    std::string headers_file;
    std::string updates_dir;
    std::string updates_headers_file;
    std::string thirdparty_dir;
    std::string thirdparty_headers_file;
    std::vector<Package*> update_packages;        // type 'u'
    std::vector<Package*> thirdparty_packages;    // type 't'
    std::vector<Package*> ext_catalog_packages;   // type 'e'
    options_map_t update_package_options;
    std::vector<std::shared_ptr<component_t>> components;
    std::vector<std::string> preferred_packages;
    std::vector<std::string> force_remove_packages;
    std::vector<std::string> removable_packages;
    std::map<std::string, int> diskspace;   // directory -> KiB
};
