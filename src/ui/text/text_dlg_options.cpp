/*
 * Asks for the settings of the components, either all of them or only those still undefined.
 * showPage compares the number of components with settings to the number already defined and
 * stores the result in mode, which decides the actions that run offers and accepts, so it has to
 * come first. askSettings then sends an Asker through the settings; it asks for each value and has
 * the user confirm each component once its settings are done. A wish to redo a component sets
 * stop, which ends the asking and makes askSettings start another walk from that component.
 */
#include "ui/text/text_dlg_options.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "core/message_format.h"
#include "messages/messages.h"
#include "settings/param_types.h"

TextDlgOptions::TextDlgOptions(ParamManager& settings_, Repository*) : DlgOptions(settings_) {}

void TextDlgOptions::showPage() {
    std::ostringstream page;
    const int withSettings = settings.countComponentsWithSettings();
    const int defined = settings.countComponentsWithDefinedSettings();
    page << withSettings << Messages::get("options_page_body1");
    std::vector<const char*> legend;
    // Tested first, so that having no components with settings at all also gives mode 1.
    if (defined == 0) {
        page << Messages::get("options_page_body3");
        mode = 1;
        legend = {"wizard_legend_f_forward_specify_params"};
    } else if (defined == withSettings) {
        page << Messages::get("options_page_body4");
        mode = 0;
        legend = {"wizard_legend_f_forward_skip_params", "wizard_legend_r_redefine_params_all"};
    } else {
        // Some are defined and some not: with 5 components that have settings and 3 defined, the
        // page reports 2.
        page << (messageFormat("options_page_body2") % (withSettings - defined));
        mode = 2;
        legend = {"wizard_legend_f_forward_specify_params", "wizard_legend_u_specify_undefined_params"};
    }
    page << "\n" << Messages::get("wizard_legend_header") << "\n";
    for (const char* key : legend) page << Messages::get(key) << "\n";
    page << Messages::get("wizard_legend_b_back") << "\n"
         << Messages::get("wizard_legend_q_quit") << "\n"
         << "\n"
         << Messages::get("wizard_prompt_action");
    writePage(Messages::get("options_page_hdr"), page.str());
}

std::string TextDlgOptions::actionHint() const {
    switch (mode) {
    case 0: return "F/r/b/q";
    case 1: return "F/b/q";
    case 2: return "F/u/b/q";
    default: return "b/q";
    }
}

int TextDlgOptions::run() {
    showPage();
    for (;;) {
        const Answer answer = askActionOrNumber(actionHint(), 'F');
        if (!answer.isNumber) {
            switch (answer.action) {
            case 'F':
            case 'N':
                if (mode == 0) return FORWARD;
                // In modes 1 and 2 going forward means being asked for all settings, the defined
                // ones included.
                return askSettings(false);
            case 'R':
                if (mode == 0) return askSettings(false);
                break;
            case 'U':
                if (mode == 0) return askSettings(false);
                if (mode == 2) return askSettings(true);
                break;
            case 'B':
            case 'P': return BACK;
            case 'Q': return QUIT;
            default: break;
            }
        }
        writeQuestion(Messages::get("wizard_prompt_action_retry"));
    }
}

int TextDlgOptions::askSettings(bool undefinedOnly) {
    Asker asker(undefinedOnly);
    do {
        asker.restart();
        // restart leaves firstOfComponent and redoing as they are, so after a redo the new walk is
        // given the first setting of the component to ask again. The loop ends with the first walk
        // that nobody stopped.
        settings.visit(asker, asker.firstOfComponent, true);
    } while (asker.stop);
    return FORWARD;
}

void TextDlgOptions::Asker::restart() {
    stop = false;
    currentComponent = nullptr;
    componentNumber = 0;
    lastSeen = nullptr;
    firstSeen.reset();
}

namespace {

// A group counts as defined when every setting under it is.
bool defined(const ParamPtr& param) {
    // Goes down through nested groups and stops at the first setting without a value. A group with
    // no settings under it counts as defined.
    const auto* group = dynamic_cast<const ParamGroup*>(param.get());
    if (group == nullptr) return param->hasValue();
    for (const auto& branch : group->getBranches())
        for (const ParamPtr& nested : branch.second)
            if (!defined(nested)) return false;
    return true;
}

} // namespace

bool TextDlgOptions::Asker::skipped(const ParamPtr& param) const {
    // A component being redone is asked in full, even when only undefined settings are wanted;
    // otherwise the values just entered would count as defined and be skipped.
    return undefinedOnly && param->getComponents().front().get() != redoing && defined(param);
}

void TextDlgOptions::Asker::visit(const ParamPtr& param) {
    // After a request to redo, the rest of the walk passes through here without a question.
    if (stop) return;
    WxComponent* component = param->getComponents().front().get();
    // Noted before the skip test, so that a redo starts at the component's very first setting. If
    // a is defined and b is not, only b is asked at first, but firstSeen is a, and R then asks for
    // both.
    if (component != lastSeen) {
        lastSeen = component;
        firstSeen = param;
    }
    if (skipped(param)) return;
    if (component != currentComponent) {
        // The finished component is confirmed before the fields move on to the next one, because a
        // redo needs currentComponent and firstOfComponent to be still those of the finished one.
        if (currentComponent != nullptr) {
            confirmComponent();
            if (stop) return;
        }
        ++componentNumber;
        currentComponent = component;
        firstOfComponent = firstSeen;
        std::cout << "\n\n" << componentNumber << ") Component: " << component->getDescription() << "\n\n";
    }
    askSetting(param);
}

void TextDlgOptions::Asker::finish() {
    // No later component follows the last one to trigger its confirmation, so it is done here. If
    // every setting was skipped there is no current component and nothing is asked.
    if (!stop) confirmComponent();
}

void TextDlgOptions::Asker::confirmComponent() {
    if (currentComponent == nullptr) return;
    std::cout << (messageFormat("options_page_body5") % currentComponent->getDescription()) << "\n"
              << Messages::get("wizard_legend_header") << "\n"
              << Messages::get("wizard_legend_f_forward") << "\n"
              << Messages::get("wizard_legend_r_redefine_params_one") << "\n"
              << "\n";
    writeQuestion(Messages::get("wizard_prompt_action"));
    for (;;) {
        const Answer answer = askActionOrNumber("F/r", 'F');
        if (!answer.isNumber && (answer.action == 'F' || answer.action == 'N')) {
            redoing = nullptr;
            return;
        }
        if (!answer.isNumber && answer.action == 'R') {
            stop = true;
            redoing = currentComponent;
            return;
        }
        writeQuestion(Messages::get("wizard_prompt_action_retry"));
    }
}

void TextDlgOptions::Asker::storeUntilAccepted(const ParamPtr& param, const std::string& shownDefault,
                                               bool password) {
    for (;;) {
        const std::string answer =
            password ? askPassword(param->getName(), shownDefault) : askText(param->getName(), shownDefault);
        // Repeats until the setting takes the value. The default offered stays the one passed in,
        // not the refused answer.
        if (param->setValue(answer)) return;
        std::cout << param->describeError() << "\n";
    }
}

void TextDlgOptions::Asker::askSetting(const ParamPtr& param) {
    Param* const setting = param.get();
    const std::string shownDefault = setting->getValue();
    if (const auto* choices = dynamic_cast<const ParamEnum*>(setting)) {
        std::cout << setting->getDescription() << "\n";
        const ParamEnum::choices_t& list = choices->getChoices();
        size_t preselected = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const bool marked = list[i].first == shownDefault;
            if (marked) preselected = i;
            std::cout << std::setw(2) << i + 1 << ". (" << (marked ? '*' : ' ') << ") " << list[i].second << "\n";
        }
        const std::string hint = list.size() == 1 ? "1" : "1-" + std::to_string(list.size());
        writeQuestion(Messages::get("wizard_prompt_number"));
        for (;;) {
            const Answer answer = askActionOrNumber(hint, 'F');
            if (answer.isNumber && answer.number >= 1 && static_cast<size_t>(answer.number) <= list.size()) {
                setting->setValue(list[answer.number - 1].first);
                break;
            }
            if (!answer.isNumber && answer.action == 'F' && !list.empty()) {
                setting->setValue(list[preselected].first);
                break;
            }
            writeQuestion(Messages::get("wizard_prompt_number_retry"));
        }
    } else if (dynamic_cast<const ParamBool*>(setting) != nullptr) {
        std::cout << setting->getDescription() << "\n";
        const std::string shown = shownDefault == "true" ? "yes" : shownDefault == "false" ? "no" : shownDefault;
        storeUntilAccepted(param, shown, false);
    } else if (dynamic_cast<const SubParams*>(setting) != nullptr) {
        std::cout << "\n --- " << setting->getDescription() << " ---\n";
    } else if (dynamic_cast<const ParamPassword*>(setting) != nullptr) {
        std::cout << setting->getDescription() << "\n";
        storeUntilAccepted(param, shownDefault, true);
    } else if (dynamic_cast<const ParamStatic*>(setting) != nullptr) {
        std::cout << setting->getDescription() << "\n" << setting->getName() << ": " << setting->getDefault() << "\n";
        // Nothing is asked here: the default is shown and stored, replacing any value held before.
        setting->setValue(setting->getDefault());
    } else if (dynamic_cast<const ParamHidden*>(setting) != nullptr) {
        // Stored without any output; the early return also avoids the blank line that ends the
        // other kinds.
        setting->setValue(setting->getDefault());
        return;
    } else {
        std::cout << setting->getDescription() << "\n";
        storeUntilAccepted(param, shownDefault, false);
    }
    std::cout << "\n";
}
