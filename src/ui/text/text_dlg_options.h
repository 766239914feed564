#pragma once

// The component settings page: how many components need settings and how
// many have them all, then the questions, component by component, each
// answer stored through Param::setValue, with a redo after each component.

#include "settings/param_manager.h"
#include "ui/text/dialog_bases.h"
#include "ui/text/text_dialog.h"

class TextDlgOptions : public DlgOptions, public TextDialog {
public:
    // The repository is not used.
    TextDlgOptions(ParamManager& settings, Repository* repository);

    // FORWARD, BACK or QUIT.
    int run() override;

    // Asks the settings of one walk; a redo walks again from the first
    // setting of the component to redo.
    class Asker : public ParamManager::Visitor, public TextDialog {
    public:
        // Undefined only: settings that have a value are not asked, except
        // in a component that is being redone.
        explicit Asker(bool undefinedOnly) : undefinedOnly(undefinedOnly) {}

        void visit(const ParamPtr& param) override;
        void finish() override;
        // Clears the state of one walk; the start setting stays.
        void restart();

        void askSetting(const ParamPtr& param);
        // Offers to redo the current component; R sets the stop flag.
        void confirmComponent();

        WxComponent* currentComponent = nullptr;   // not owned
        int componentNumber = 0;
        ParamPtr firstOfComponent;   // where the current component's settings begin
        bool stop = false;

    private:
        bool skipped(const ParamPtr& param) const;
        void storeUntilAccepted(const ParamPtr& param, const std::string& shownDefault, bool password);

        bool undefinedOnly;
        WxComponent* redoing = nullptr;   // the component being redone, asked whole
        const WxComponent* lastSeen = nullptr;
        ParamPtr firstSeen;   // the first setting of lastSeen in this walk
    };

private:
    void showPage();
    std::string actionHint() const;
    int askSettings(bool undefinedOnly);

    int mode = 0;   // 0 all components' settings defined, 1 none, 2 some
};
