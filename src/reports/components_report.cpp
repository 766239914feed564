/*
 * Lists components as text lines or as XML grouped by release; put chooses the form.
 * ComponentManager drives both by handing its components to a visitor. The text visitor can start
 * a walk over the settings for each component, in which OptionsPrinter writes those that belong to
 * it. The XML form runs the component walk once per selected release, and CompNodeInserter keeps
 * the components of that release. The XML tree is built in full before putXml writes it.
 */
#include "reports/components_report.h"

#include <iomanip>
#include <set>

#include <tinyxml.h>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "config/config_records.h"
#include "config/options.h"
#include "settings/param_types.h"
#include "core/error.h"
#include "core/log.h"
#include "messages/messages.h"
#include "reports/release_patches.h"
#include "updates/mu_installed_db.h"

namespace {

bool showOptions() { return Options::instance().showOptions; }

void textChild(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    // The comma goes before every name but the first, and the set keeps the names sorted: b and a
    // give "a,b".
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// One line per component, each followed by its settings when asked.
class TextComponentsReporter : public ComponentManager::Visitor {
public:
    TextComponentsReporter(std::ostream& out, ParamManager& settings) : out(out), settings(settings) {}

    void visit(WxComponent* component) override {
        out << "  " << std::left << std::setw(18) << component->getName() << "[" << component->getInstallModeName()
            << "] - " << component->getDescription() << "\n";
        if (!showOptions()) return;
        // A new printer for each component starts with the base indent and a zero count; it sees
        // all settings that the walk offers and picks out its own.
        ComponentsReporter::OptionsPrinter printer(component, out);
        settings.visit(printer, ParamPtr(), false);
        printed += printer.count();
    }

    // The total over all components, which putText reads after the walk; it stays 0 when settings
    // were not asked for.
    int printed = 0;

private:
    std::ostream& out;
    ParamManager& settings;
};

// The "component" elements of one release's components.
class CompNodeInserter : public ComponentManager::Visitor {
public:
    CompNodeInserter(TiXmlElement& list, const Release& release) : list(list), release(release) {}

    void visit(WxComponent* component) override {
        const std::shared_ptr<Release> own = component->getRelease();
        // Releases are matched by id, not by object; a component without a release appears under
        // none.
        if (!own || own->id != release.id) return;
        TiXmlElement element(component->is_component_1 ? "component_1" : "component");
        if (component->legacy) element.SetAttribute("legacy", "true");
        element.SetAttribute("id", component->getName());
        element.SetAttribute("classes", joined(component->classes));
        putComponentState(element, *component);
        if (component->isRequired()) element.SetAttribute("required", "true");
        textChild(element, "description", component->getDescription());
        TiXmlElement dependencies("dependencies");
        auto add = [&](const std::vector<std::string>& names, const char* type) {
            for (const std::string& name : names) {
                TiXmlElement dependency("dependency");
                dependency.SetAttribute("id", name);
                dependency.SetAttribute("type", type);
                dependencies.InsertEndChild(dependency);
            }
        };
        add(component->hardwired_with, "hardwired");
        add(component->requires_, "required");
        add(component->conflicts, "conflict");
        // Inserted even when empty, so each component element has a "dependencies" child. It must
        // be filled first, because InsertEndChild copies it.
        element.InsertEndChild(dependencies);
        list.InsertEndChild(element);
        if (showOptions())
            throw error(3, 1, 1, 3) << "ComponentsReporter: --show-options with --enable-xml-output is not implemented.";
    }

private:
    TiXmlElement& list;
    const Release& release;
};

} // namespace

ComponentsReporter::ComponentsReporter(Repository*, BuildManager* catalogue_, ComponentManager* components_,
                                       ParamManager* settings_)
    : Reporter(STATUS_OK, ""), catalogue(catalogue_), components(components_), settings(settings_) {}

std::ostream& ComponentsReporter::put(std::ostream& out) const {
    return runSwitches().xmlOutput ? putXmlReleases(out) : putText(out);
}

std::ostream& ComponentsReporter::putText(std::ostream& out) const {
    TextComponentsReporter lines(out, *settings);
    components->visit(lines);
    out.flush();
    // A notice for the administrator, not part of the listing.
    if (showOptions() && lines.printed == 0) LogRecord(0, LOG_LINE) << Messages::get("comps_no_options");
    return out;
}

std::ostream& ComponentsReporter::putXmlReleases(std::ostream& out) const {
    TiXmlElement releases("releases");
    for (const std::shared_ptr<Release>& release : catalogue->releases) {
        if (!release->selected) continue;
        // The text without the release part, also used as the key for the patch lookup below:
        // epoch 1, version 2.3, release 4 gives "1:2.3".
        const std::string version = release->version.getVersionString();
        TiXmlElement element("release");
        element.SetAttribute("id", release->id);
        element.SetAttribute("version", version);
        // The attribute is left out both when there is no patch database and when it has no record
        // for this product and version.
        if (const MUInstalledDB* db = installedPatchesDatabase())
            if (const MUInstalledDB::PatchRecord* patch = db->getInstalledPatch(release->product->id, version))
                element.SetAttribute("installed_patch", patch->version.getVersionString());
        textChild(element, "description", release->name);
        TiXmlElement list("components");
        CompNodeInserter inserter(list, *release);
        components->visit(inserter);
        element.InsertEndChild(list);
        releases.InsertEndChild(element);
    }
    return putXml(out, &releases);
}

void ComponentsReporter::OptionsPrinter::visit(const ParamPtr& param) {
    const auto& owners = param->getComponents();
    if (owners.empty()) throw WX_INTERNAL_ERROR("components_report.cpp");
    // Only the first owner counts, so a setting shared by several components is printed under one
    // of them instead of being repeated. The result is kept in a member because enterBranch and
    // leaveBranch depend on it.
    own = owners.front().get() == component;
    if (!own) return;
    // Returns after own is set, so a subgroup still gets its heading from enterBranch. Neither
    // subgroups nor hidden settings are counted.
    if (param->getId() == "__SUBGROUP" || dynamic_cast<const ParamHidden*>(param.get()) != nullptr) return;
    out << blanks() << "Option: " << param->getId() << " - " << param->getDescription() << "\n";
    if (const auto* choices = dynamic_cast<const ParamEnum*>(param.get()))
        for (const auto& choice : choices->getChoices())
            out << blanks() << "  " << choice.first << " - " << choice.second << "\n";
    printValue(param);
    // Counts the setting even when printValue found neither a value nor a default and wrote no
    // line.
    ++printed;
}

void ComponentsReporter::OptionsPrinter::printValue(const ParamPtr& param) {
    std::string label;
    std::string text;
    // A current value wins over the default; the label tells the reader which of the two is shown.
    if (param->hasValue()) {
        label = "Current: ";
        text = param->getValue();
    } else if (param->hasDefault()) {
        label = "Default: ";
        text = param->getDefault();
    } else {
        return;
    }
    // Switches are held as "true" or "false" and shown as yes or no; any other text is an internal
    // error.
    if (dynamic_cast<const ParamBool*>(param.get()) != nullptr) {
        if (text == "true")
            text = "yes";
        else if (text == "false")
            text = "no";
        else
            throw WX_INTERNAL_ERROR("components_report.cpp");
    } else if (dynamic_cast<const ParamPassword*>(param.get()) != nullptr) {
        // Replaces each character, for a default as well as for a current value: "abcd" is shown
        // as "****".
        text = std::string(text.size(), '*');
    }
    out << blanks() << "  " << label << text << "\n";
}

void ComponentsReporter::OptionsPrinter::enterBranch(const ParamPtr& param, const std::string& value) {
    // Relies on visit having just run for this same setting, since own describes the setting
    // visited last.
    if (!own) return;
    if (param->getId() == "__SUBGROUP")
        out << blanks() << "=== " << param->getDescription() << " ===\n";
    else
        out << blanks() << "For variant '" << (dynamic_cast<const ParamBool*>(param.get()) ? "yes" : value)
            << "' following sub-options available:\n";
    // Settings in the branch start two blanks deeper: 6 in a first branch, 8 in one nested inside
    // it.
    indent += 2;
}

void ComponentsReporter::OptionsPrinter::leaveBranch(const ParamPtr&, const std::string&) {
    // Undoes the step of enterBranch. The two balance as long as the last setting visited inside
    // the branch has the same first owner as the branch's setting.
    if (own) indent -= 2;
}

void putComponentState(TiXmlElement& element, const WxComponent& component) {
    element.SetAttribute("action", component.getInstallModeName());
    // Passed as text because TinyXML's integer overload takes an int, which could cut a wider time
    // value.
    element.SetAttribute("serverbuildtime", std::to_string(component.getAvailableBuildTime()));
    element.SetAttribute("localbuildtime", std::to_string(component.getInstalledBuildTime()));
    element.SetAttribute("serverversion", component.getAvailableVersion());
    element.SetAttribute("localversion", component.getInstalledVersion());
    element.SetAttribute("kernelupdate", "false");
}
