/*
 * Prints a plain-text summary of what an installation would do: a release section, then a table of
 * components. put walks the catalogue and the component tree with one visitor each, and both write
 * straight to the stream it was given. Errors raised while the later columns of a line are formed
 * are printed in that line, and the walk goes on.
 */
#include "reports/to_install_report.h"

#include <iomanip>
#include <string>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "core/error.h"

namespace {

// The error's lines as one stretch of the line they stand in.
std::string inLine(const error& failure) {
    std::string text = failure.getMessages();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return "< " + text + " >";
}

class ReleaseLines : public BuildManager::Visitor {
public:
    explicit ReleaseLines(std::ostream& out) : out(out) {}

    void visitRelease(std::shared_ptr<Release> release) override {
        // A release whose installed state was never checked raises here and
        // ends the summary.
        const std::string prefix = release->selected ? "Selected  " : release->isCurrent() ? "Installed " : "";
        if (prefix.empty()) return;
        // Both prefixes are ten characters long, so the columns line up. setw holds for one output
        // and must be repeated, while the left alignment set in put persists.
        out << prefix << std::setw(15) << release->product->id << " " << std::setw(15) << release->id << " ";
        try {
            // Both calls are made before this part of the line is written, so an error text
            // follows the finished columns without a half-written bracket.
            const std::string suffix = release->isProductInstalled() ? "" : " (release not installable!)";
            out << "[" + release->getUpdateModeName() + "]" + suffix << std::endl;
        } catch (const error& failure) {
            out << inLine(failure) << std::endl;
        }
    }
    void visitAddon(Addon&) override {}
    void visitBuild(Build&) override {}

private:
    std::ostream& out;
};

class ComponentLines : public ComponentManager::Visitor {
public:
    explicit ComponentLines(std::ostream& out) : out(out) {}

    void visit(WxComponent* component) override {
        const RequestMode request = component->getRequest();
        const char* letter = request == REQ_INSTALL ? "I" : request == REQ_REMOVE ? "R" : "L";
        out << letter << " [" << statusMark(*component) << "] " << std::setw(25) << component->getName();
        try {
            const std::string mode = component->getInstallModeName();
            std::string shown;
            // A removal leaves the column blank when the mode is install, and an installation
            // shows the mode itself. Any other request shows nothing but upgrade, so a line marked
            // L can still carry that word.
            if (request == REQ_REMOVE)
                shown = mode != "install" ? "remove" : "";
            else if (request == REQ_INSTALL)
                shown = mode;
            else
                shown = mode == "upgrade" ? "upgrade" : "";
            const std::string versions =
                "'" + component->getInstalledVersion() + " => " + component->getAvailableVersion() + "'";
            out << "[" << std::setw(7) << shown << "] " << std::setw(70) << versions << " - "
                << component->getDescription() << std::endl;
        } catch (const error& failure) {
            out << inLine(failure) << std::endl;
        }
    }

private:
    // The mark of a component whose state was never checked is a blank: its
    // line carries the error instead, and the walk goes on.
    static char statusMark(const WxComponent& component) {
        try {
            return component.getStatusChar();
        } catch (const error&) {
            return ' ';
        }
    }

    std::ostream& out;
};

} // namespace

// The pointers are kept as given and put uses them without a check, so both must be non-null and
// valid while the report is printed.
ToInstallReporter::ToInstallReporter(BuildManager* catalogue_, ComponentManager* components_)
    : Reporter(STATUS_OK, ""), catalogue(catalogue_), components(components_) {}

std::ostream& ToInstallReporter::put(std::ostream& out) const {
    out << std::left;
    out << "==== Releases ======================" << std::endl;
    ReleaseLines releases(out);
    catalogue->visit(releases);
    out << "==== Components ====================" << std::endl;
    // The widths match the component lines: letter, mark and brackets take 6, the name 25, the
    // bracketed mode 1 + 7 + 2 = 10, the versions 70.
    out << std::setw(6) << "chked" << std::setw(25) << "component" << std::setw(10) << "mode" << std::setw(70)
        << "'from => to' versions (use only as a hint)"
        << "   description" << std::endl;
    ComponentLines lines(out);
    components->visit(lines);
    return out;
}
