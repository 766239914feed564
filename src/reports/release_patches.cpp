/*
 * Describes the patch state of the current release in its XML element. The installed-patches
 * database supplies what is installed and when, the micro-update manager what is on offer. Each
 * source may be absent, and its attributes are then left out while the other's still appear. Both
 * are asked with the same product id and version key.
 */
#include "reports/release_patches.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml.h>

#include "catalogue/product.h"
#include "catalogue/release.h"
#include "core/tinybind.h"
#include "core/error.h"
#include "core/log.h"
#include "updates/micro_update_manager.h"
#include "updates/mu_installed_db.h"
#include "updates/mu_patch.h"

namespace {

// Special values include not_a_date_time and the infinities, none of which can be printed as a
// date.
bool ordinary(const MUInstalledDB::Time& time) { return !time.is_special(); }

} // namespace

const MUInstalledDB* installedPatchesDatabase() {
    try {
        return &MUInstalledDB::instance();
    } catch (const tinybind::err& failure) {
        LogRecord(2, LOG_LINE) << "Installed patches unknown: " << failure.text;
    } catch (const error& failure) {
        LogRecord(2, LOG_LINE) << "Installed patches unknown: " << errorMessages(failure);
    }
    return nullptr;
}

void addInstalledPatchData(TiXmlElement& element, const Release& release, MicroUpdateManager* microUpdates) {
    if (!release.isCurrent()) return;
    const std::string& productId = release.product->id;
    // With a manager, the key its store and the database share.
    const std::string productVersion =
        microUpdates != nullptr ? microUpdates->productVersionKey(release) : release.version.getVersionString();
    // Stays null both when the database can't be read and when it returns no patch for this key.
    const MUInstalledDB::PatchRecord* patch = nullptr;
    MUInstalledDB::Time installedAt(boost::posix_time::not_a_date_time);
    if (const MUInstalledDB* db = installedPatchesDatabase()) {
        patch = db->getInstalledPatch(productId, productVersion);
        installedAt = db->getProductInstalledAt(productId, productVersion);
    }
    if (patch != nullptr) element.SetAttribute("installed_patch", patch->version.getVersionString());
    MUInstalledDB::Time last(boost::posix_time::not_a_date_time);
    if (patch != nullptr && ordinary(patch->installedAt)) last = patch->installedAt;
    // The later time wins: a patch of 1 March and a product installed on 5 March give 5 March. A
    // special `last` is tested first because not_a_date_time has no usable order against a real
    // time.
    if (ordinary(installedAt) && (last.is_special() || installedAt > last)) last = installedAt;
    if (ordinary(last)) element.SetAttribute("last_update", boost::posix_time::to_simple_string(last));
    if (microUpdates == nullptr) return;
    if (const std::shared_ptr<const MUPatch> latest = microUpdates->getLatestPatch(productId, productVersion))
        element.SetAttribute("available_patch", latest->version.toString());
    TiXmlElement patches("patches");
    for (const std::shared_ptr<const MUPatch>& patch : microUpdates->getPatches(productId, productVersion)) {
        TiXmlElement item("patch");
        item.SetAttribute("version", patch->version.toString());
        if (!patch->timestamp.empty()) item.SetAttribute("timestamp", patch->timestamp);
        if (!patch->type.empty()) item.SetAttribute("type", patch->type);
        if (patch->security) item.SetAttribute("security", "true");
        if (patch->forced) item.SetAttribute("forced", "true");
        patches.InsertEndChild(item);
    }
    // Inserted even when the loop added nothing, so with a manager the element is present, if
    // empty. TinyXML stores a copy, so the local may go.
    element.InsertEndChild(patches);
}
