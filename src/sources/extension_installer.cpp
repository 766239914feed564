/*
 * Installs, removes and queries extension packages by passing each request to extension_tool. The
 * two list methods filter the packages they are given, log the selection and then handle the
 * chosen ones one at a time through the single-package methods. A failing tool result is logged as
 * a warning and not raised, so the remaining packages are still handled and the caller gets no
 * sign of the failure.
 */
#include "sources/extension_installer.h"

#include <tinyxml.h>

#include <sstream>
#include <vector>

#include "core/log.h"
#include "packages/ext_catalog_package.h"
#include "packages/interned.h"
#include "packages/repository.h"
#include "sources/extension_tool.h"

namespace {

// "name-version.arch " for each package, or "(empty)".
std::string listing(const cpkgs_t& packages) {
    // The entries are dereferenced below, so the list must hold no null pointer; both callers
    // filter them out first.
    if (packages.empty()) return "(empty)";
    std::ostringstream text;
    for (const Package* package : packages) text << *package << " ";
    return text.str();
}

void warnOnFailure(const char* what, const Package& package, const extension_tool::Result& result) {
    // Status 0 is success and logs nothing; any other value is logged with the tool's error
    // output, and control returns normally.
    if (result.status == 0) return;
    LogRecord(1, LOG_LINE) << "WARNING failed to " << what << " extension package " << package.getName() << " ("
                           << result.status << ") : " << result.errorOutput;
}

} // namespace

ExtensionSteps::~ExtensionSteps() = default;

// The repository is not tested for null here or in removePackages, which looks installed packages
// up in it, so it must be valid whenever that method runs.
ExtensionInstaller::ExtensionInstaller(Repository* repository_) : repository(repository_) {}

ExtensionStepsFactory ExtensionInstaller::factory() {
    return [](Repository* repository) { return std::make_unique<ExtensionInstaller>(repository); };
}

void ExtensionInstaller::uninstallPackage(const ExtCatalogPackage* package) {
    if (package == nullptr) return;
    LogRecord(3, LOG_LINE) << "DEBUG uninstalling extension package " << package->getName();
    // The tool is given the package's code; the name serves only for the log.
    warnOnFailure("remove", *package, extension_tool::uninstall(package->getCode()));
}

void ExtensionInstaller::installPackage(const ExtCatalogPackage* package) {
    if (package == nullptr) return;
    LogRecord(3, LOG_LINE) << "DEBUG installing extension package " << package->getName();
    warnOnFailure("install", *package, extension_tool::upgrade(package->getDownloadUrl()));
}

// An empty string stands for every case without a version: no package, a failed query, output
// without a root element, or a root without the attribute.
std::string ExtensionInstaller::getInstalledVersion(const ExtCatalogPackage* package) {
    if (package == nullptr) return std::string();
    const extension_tool::Result result = extension_tool::xmlInfo(package->getCode());
    if (result.status != 0) {
        LogRecord(1, LOG_LINE) << "WARNING failed to detect extension package '" << package->getName()
                               << "' version: " << result.errorOutput;
        return std::string();
    }
    TiXmlDocument document;
    document.Parse(result.output.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    LogRecord(3, LOG_LINE) << "DEBUG detect extension package " << package->getName()
                           << " version: " << result.output;
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr) return std::string();
    const char* version = root->Attribute("fullVersion");
    // The attribute text belongs to the document, which is destroyed on return, so it is copied.
    // The null test is needed because a std::string cannot be built from a null pointer.
    return version == nullptr ? std::string() : std::string(version);
}

void ExtensionInstaller::removePackages(const cpkgs_t& packages) {
    cpkgs_t removers;
    for (const Package* package : packages) {
        // A remover is a 'd' package with a first obsoleted entry. The null test comes first
        // because the other two call into the package.
        if (package != nullptr && package->getType() == 'd' && package->getObsolete(0)) removers.push_back(package);
    }
    LogRecord(3, LOG_LINE) << "DEBUG remove extension packages: " << listing(removers);
    for (const Package* remover : removers) {
        // The package to uninstall is the one the remover obsoletes, not the remover itself: if A
        // obsoletes B, the installed B is looked up by name and removed.
        const std::string name = remover->getObsolete(0)->getName();
        const Package* installed = repository->findInstalled(internString(name));
        // The cast gives null when nothing was found or the installed package is of another class,
        // and uninstallPackage then does nothing.
        uninstallPackage(dynamic_cast<const ExtCatalogPackage*>(installed));
    }
}

void ExtensionInstaller::installPackages(const cpkgs_t& packages) {
    std::vector<const ExtCatalogPackage*> selected;
    cpkgs_t printed;
    for (const Package* package : packages) {
        const auto* extension = dynamic_cast<const ExtCatalogPackage*>(package);
        // The cast also turns a null entry into null, so such entries are skipped along with
        // packages of other classes.
        if (extension == nullptr || extension->getType() == 's') continue;
        // A 'd' package is passed over when it has a first requirement; one without any is
        // installed like the rest.
        if (extension->getType() == 'd' && extension->getRequire(0)) continue;
        selected.push_back(extension);
        // The same packages are kept a second time as base pointers because listing takes a
        // cpkgs_t, while installPackage needs the derived type.
        printed.push_back(extension);
    }
    LogRecord(3, LOG_LINE) << "DEBUG install extension packages: " << listing(printed);
    for (const ExtCatalogPackage* extension : selected) installPackage(extension);
}
