/*
 * Reports one snapshot of the installation's progress as XML or text. All values come from the
 * same copy of the status block, so the stage, step and end shown belong together.
 */
#include "reports/status_reporter.h"

#include <cstring>
#include <memory>

#include <tinyxml.h>

#include "config/config_records.h"
#include "core/progress.h"
#include "reports/status_server.h"

StatusReporter::StatusReporter(int status_, const std::string& message_) : Reporter(status_, message_) {}

std::ostream& StatusReporter::put(std::ostream& out) const {
    // Copied before the stop request, since the server removes the segment when it ends.
    const std::unique_ptr<StatusBlock> block = StatusSharedMemory::copy();
    if (block->finished != 0) stopStatusServer();
    if (runSwitches().xmlOutput) {
        const TiXmlElement progress = makeProgressElement(*block);
        return putXml(out, &progress);
    }
    Reporter::put(out);
    out << "\n";
    if (block->finished != 0) {
        if (block->failed != 0)
            out << "Wendrix failed: " << statusText(block->error) << "\n";
        else
            out << "Wendrix finished. \n";
        out << "\n";
    }
    // Stage 0 leaves out both progress lines in plain text; the XML form has no such test.
    if (block->stage != 0) {
        out << "Overall progress: " << block->stage << "/" << block->stage_n << ": - " << statusText(block->stage_title)
            << "\n";
        out << "Current step: " << block->step << "/" << block->step_n << ": - " << statusText(block->step_title)
            << "\n";
    }
    out.flush();
    return out;
}
