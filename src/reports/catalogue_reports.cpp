/*
 * Writes the products or the releases of a catalogue as a padded text table or as one XML element,
 * as the run's xmlOutput switch decides. Both put methods first let putEmpty answer an empty
 * catalogue, so the upgrade error is raised only when there are releases. Under the upgrade
 * command XML output throws before anything is written, while text output writes and flushes its
 * table and then throws.
 */
#include "reports/catalogue_reports.h"

#include <iomanip>
#include <set>
#include <string>

#include <tinyxml.h>

#include "catalogue/build_manager.h"
#include "config/config_records.h"
#include "config/options.h"
#include "core/error.h"
#include "messages/messages.h"
#include "reports/release_patches.h"

namespace {

bool upgradeCommand() { return Options::instance().command == "upgrade"; }

error upgradeNeeds(const char* what) {
    // The + binds tighter than <<, so both messages reach the error as one joined text.
    return error(2, 1, 1, 2) << Messages::get("err_cmd_upgrade_no_smth") + Messages::get(what);
}

// `text` left-aligned in a column of `width`; a longer text is written whole.
void column(std::ostream& out, const std::string& text, int width) {
    // The width holds for the next output only and must be set for each column; the left alignment
    // stays set on the stream.
    out << std::left << std::setw(width) << text;
}

// Listings that answer an empty catalogue with a plain report.
bool putEmpty(std::ostream& out, const BuildManager& catalogue, int status, const char* key) {
    // True tells the caller that the answer is already written and that it must return at once.
    if (!catalogue.releases.empty()) return false;
    Reporter(status, Messages::get(key), "").put(out);
    return true;
}

} // namespace

ProductsReporter::ProductsReporter(BuildManager* catalogue_) : Reporter(STATUS_OK, ""), catalogue(catalogue_) {}

std::ostream& ProductsReporter::put(std::ostream& out) const {
    if (putEmpty(out, *catalogue, STATUS_ERROR, "releases_reporter_list_empty")) return out;
    if (runSwitches().xmlOutput && upgradeCommand()) throw upgradeNeeds("err_cmd_upgrade_no_product");

    std::set<std::string> written;
    TiXmlElement products("products");
    if (!runSwitches().xmlOutput) {
        column(out, "--- prod_id", 12);
        // A text of 12 or more characters fills its column, so this blank is what keeps it apart
        // from the next one.
        out << " ";
        column(out, "(description) ---", 40);
        out << "\n";
    }
    for (const auto& release : catalogue->releases) {
        const Product& product = *release->product;
        // insert answers false for an id already written: releases of products A, B, A give the
        // lines A, B.
        if (!written.insert(product.id).second) continue;
        if (runSwitches().xmlOutput) {
            TiXmlElement element("product");
            element.SetAttribute("id", product.id);
            element.SetAttribute("description", product.name);
            products.InsertEndChild(element);
        } else {
            column(out, product.id, 12);
            out << " ";
            column(out, "(" + product.name + ")", 40);
            out << "\n";
        }
    }
    if (runSwitches().xmlOutput) return putXml(out, &products);
    // Flushed before the throw below, so that the table is out before the error is handled.
    out.flush();
    if (upgradeCommand()) throw upgradeNeeds("err_cmd_upgrade_no_product");
    return out;
}

ReleasesReporter::ReleasesReporter(BuildManager* catalogue_, MicroUpdateManager* microUpdates_, int mode_)
    : Reporter(STATUS_OK, ""), catalogue(catalogue_), microUpdates(microUpdates_), mode(mode_) {}

std::ostream& ReleasesReporter::put(std::ostream& out) const {
    // No releases is a good result when updates are asked for, but an error for a plain listing.
    if (mode == MODE_UPDATES ? putEmpty(out, *catalogue, STATUS_OK, "releases_reporter_no_updates")
                             : putEmpty(out, *catalogue, STATUS_ERROR, "releases_reporter_list_empty"))
        return out;
    if (runSwitches().xmlOutput && upgradeCommand()) throw upgradeNeeds("err_cmd_upgrade_no_release");

    const Options& options = Options::instance();
    const bool productsChosen = !options.releaseSelectors.empty();
    auto passes = [&](const Release& release) {
        // Without selectors every release passes; with them, the release's product id must be
        // selected.
        return !productsChosen || options.isProdIDSelected(release.product->id);
    };

    if (runSwitches().xmlOutput) {
        TiXmlElement releases("releases");
        for (const auto& release : catalogue->releases) {
            if (!passes(*release)) continue;
            // A release whose product is not installed gets "none" and so stays in the updates
            // list; only "up2date" is dropped there.
            const std::string action = release->isProductInstalled() ? release->getUpdateModeName() : "none";
            if (mode == MODE_UPDATES && action == "up2date") continue;
            TiXmlElement element("release");
            element.SetAttribute("id", release->id);
            element.SetAttribute("action", action);
            if (mode == MODE_UPDATES) {
                const int kind = release->getUpdateKind();
                // Any other kind leaves the attribute out.
                if (kind == 1) element.SetAttribute("update_grade", "minor");
                if (kind == 2) element.SetAttribute("update_grade", "major");
            }
            addInstalledPatchData(element, *release, microUpdates);
            // InsertEndChild stores a copy, so the local node may go away when the lambda returns.
            auto child = [&](const char* name, const std::string& text) {
                TiXmlElement node(name);
                node.InsertEndChild(TiXmlText(text));
                element.InsertEndChild(node);
            };
            child("description", release->name);
            child("version", release->version.getVersion());
            if (!release->zrv_api_version.empty()) child("zrv_api_version", release->zrv_api_version);
            if (!release->dispatcher_api_version.empty())
                child("dispatcher_api_version", release->dispatcher_api_version);
            // This copies the element too: attributes and children added to it afterwards would
            // not reach the output.
            releases.InsertEndChild(element);
        }
        // When no release passes, an empty "releases" element is still written.
        return putXml(out, &releases);
    }

    column(out, "--- prod_id", 12);
    out << " ";
    column(out, "release_id", 20);
    out << " ";
    column(out, "(description)", 40);
    out << " (tiers) ---\n";
    for (const auto& release : catalogue->releases) {
        if (!passes(*release)) continue;
        column(out, release->product->id, 12);
        out << " ";
        column(out, release->id, 20);
        out << " ";
        column(out, "(" + release->name + ")", 40);
        if (release->isShown(4)) out << " (" << release->getTiersText() << ")";
        out << "\n";
    }
    out.flush();
    if (upgradeCommand()) throw upgradeNeeds("err_cmd_upgrade_no_release");
    return out;
}
