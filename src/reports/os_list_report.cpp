/*
 * Lists the builds of the selected releases as text, in the order the catalogue holds them, and
 * throws before writing when XML output is on.
 */
#include "reports/os_list_report.h"

#include <iomanip>

#include "config/config_records.h"
#include "catalogue/build_manager.h"
#include "core/error.h"
#include "messages/messages.h"

OSListReporter::OSListReporter(BuildManager* catalogue_) : Reporter(STATUS_OK, ""), catalogue(catalogue_) {}

std::ostream& OSListReporter::put(std::ostream& out) const {
    if (runSwitches().xmlOutput) throw error(2, 1, 1, 2) << Messages::get("err_src_xmlblist");
    for (const auto& release : catalogue->releases) {
        if (!release->selected) continue;
        for (const auto& build : release->builds) {
            const std::string::size_type slash = build->config.rfind('/');
            const std::string file = slash == std::string::npos ? build->config : build->config.substr(slash + 1);
            // Joined into one string first because setw pads only the next output; a longer label
            // is not cut.
            out << std::right << std::setw(15) << (build->os_vendor + build->os_version + ": ") << file << std::endl;
        }
    }
    return out;
}
