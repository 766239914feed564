#pragma once

#include <string>

#include "packages/package.h"

// A package of the extension catalogue, installed by the product's extension
// tool; it has no package file. Its catalogue data are properties.
class ExtCatalogPackage : public Package {
public:
    ExtCatalogPackage(std::string_view name, std::string_view versionText);
    ~ExtCatalogPackage() override;

    // Each getter gives "" when the property is absent.
    void setCode(const std::string& code) { setProperty(CODE, code); }
    std::string getCode() const { return getProperty(CODE); }
    void setDisplayName(const std::string& text) { setProperty(DISPLAY_NAME, text); }
    std::string getDisplayName() const { return getProperty(DISPLAY_NAME); }
    void setDownloadUrl(const std::string& url) { setProperty(DOWNLOAD_URL, url); }
    std::string getDownloadUrl() const { return getProperty(DOWNLOAD_URL); }

    static const std::string CODE;          // "EXT_CODE"
    static const std::string DISPLAY_NAME;  // "EXT_DISPLAY_NAME"
    static const std::string DOWNLOAD_URL;  // "EXT_DOWNLOAD_URL"
};
