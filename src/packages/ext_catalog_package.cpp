/*
 * Defines the keys under which an extension-catalogue package's code, display name and download
 * address are kept among its properties.
 */
#include "packages/ext_catalog_package.h"

const std::string ExtCatalogPackage::CODE = "EXT_CODE";
const std::string ExtCatalogPackage::DISPLAY_NAME = "EXT_DISPLAY_NAME";
const std::string ExtCatalogPackage::DOWNLOAD_URL = "EXT_DOWNLOAD_URL";

ExtCatalogPackage::ExtCatalogPackage(std::string_view name, std::string_view versionText) : Package(name, versionText) {}

ExtCatalogPackage::~ExtCatalogPackage() = default;
