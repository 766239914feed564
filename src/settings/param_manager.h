#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

#include "core/tinybind.h"
#include "config/variables.h"
#include "settings/param.h"

class Repository;
struct SettingsRecord;
class TiXmlNode;

// Per-product setting values: product id -> setting id -> value text, as the
// options read them from the settings file and the command line.
using ProductSettings = std::map<std::string, std::map<std::string, std::string>>;


// The installation settings of a run: built from the "settings" elements of
// the components of the loaded builds, walked by the user interfaces and the
// walkers that load, save and export values. The newest manager is the
// run's, which defaults use to expand references.
class ParamManager {
public:
    // A walk over the settings. The SubParams calls bracket the branches of a
    // boolean, enum or group setting.
    class Visitor {
    public:
        virtual void start() {}
        virtual void visit(const ParamPtr& param) = 0;
        virtual void enterSubParams(const ParamPtr&) {}
        virtual void enterBranch(const ParamPtr&, const std::string&) {}
        virtual void leaveBranch(const ParamPtr&, const std::string&) {}
        virtual void leaveSubParams(const ParamPtr&) {}
        virtual void finish() {}
        // Some visitors finish their work here.
        virtual ~Visitor() = default;
    };

    class ParamLoader;
    class ParamFileSaver;
    class ParamFileExport;

    ParamManager();
    // Saves the settings file, then removes the files the export wrote;
    // never throws (failures are logged).
    ~ParamManager();
    ParamManager(const ParamManager&) = delete;
    ParamManager& operator=(const ParamManager&) = delete;

    // Creates the settings of one component from its "settings" element.
    void createFromNode(checked_pointer<WxComponent> component, TiXmlNode* node);
    // A component that leaves the tree (or never reaches it) takes its
    // settings with it: the settings hold a pointer to it, and no setting
    // of a component outside the tree may be offered, loaded or saved. A
    // setting that another component owns too stays with that one.
    void removeComponent(const WxComponent* component);
    // Creates the setting or group of one element and its nested ones; with
    // a parent it joins the parent's branch `branchValue`, else the top level.
    void create(checked_pointer<WxComponent> component, const tinybind::Element& element, const ParamPtr& parent,
                const std::string& branchValue);
    // The factory for one "setting" element.
    ParamPtr createParam(checked_pointer<WxComponent> component, const tinybind::Element& element);
    // The text of the children `childName` for the current locale (see the .cpp).
    static std::string get_localized_text_from_subnode(const tinybind::Element& element, const std::string& childName);

    // Which branches of a boolean or enum that holds a value a walk takes:
    // only the value's own (the settings that count), or every one (a form
    // that lets the value change must hold the settings of every value).
    enum class Branches { CHOSEN, ALL };
    // Whether the boolean's or enum's value chooses its branch `value`: every
    // branch of one that holds no value does, else its value's own alone.
    static bool choosesBranch(const Param& param, const std::string& value);

    // Walks the settings from `startParam` (null: from the beginning); with
    // `skip`, top-level settings that are read-only or not applicable are
    // passed over.
    void visit(Visitor& visitor, const ParamPtr& startParam, bool skip, Branches branches = Branches::CHOSEN) const;
    void visitParam(Visitor& visitor, const ParamPtr& param, const ParamPtr& startParam, bool& started,
                    Branches branches = Branches::CHOSEN) const;

    int countComponentsWithSettings() const;
    int countComponentsWithDefinedSettings() const;

    // Called by the drivers before the values are loaded; nothing to do yet.
    void prepare(Repository& repository);

    // Puts the given per-product values into the settings (every setting is
    // visited, a boolean's or enum's value choosing which branch is loaded
    // next). All refused values are raised together as one user error.
    void loadValues(const ProductSettings& values);
    // loadValues with the options' per-product settings (the settings file
    // and the command line).
    void loadFromOptions();

    // Saves the values of the settings that apply to this run in the
    // settings file ".wendrix/options.ini" of the home directory, for the
    // next run; products this run did not deal with keep their saved
    // values. With nothing to save the file is left alone. A directory that
    // cannot be created raises its error; other failures are logged, leave
    // the file as it was and are kept for unsavedSettings.
    void saveToFile();
    // What kept the settings of the current run from being saved ("" when
    // nothing did): the destructor saves, after the run's own report, so the
    // driver asks here before it reports success.
    static const std::string& unsavedSettings();
    // Makes `failure` (an unsavedSettings() text, "" for none) the current
    // run's, when it is not empty: a run that outlives the run its settings
    // were saved in (a wizard over its steps) reports it at its end.
    static void noteUnsavedSettings(const std::string& failure);

    // Writes the parameters files of the products; the files written are
    // removed when the manager is destroyed. A file that could not be
    // written whole raises error (4, 2, 1, 2) with err_filewrite2, after
    // every file of the export was removed.
    void exportToFiles();
    const std::vector<std::string>& getExportedFiles() const { return exportedFiles; }

    // Expands variables and references to top-level settings in place.
    void expandReferences(std::string& text) const;
    // expandReferences through the current run's manager (the text
    // unchanged when there is none).
    static std::string expandText(const std::string& text);

    const std::vector<ParamPtr>& getParams() const { return params; }
    // The manager the current run made last, null when none exists.
    static const ParamManager* getCurrent();
    // The values the current run's secret settings were given (Param::setValue)
    // or had when their manager was destroyed, whichever manager held them.
    static const std::set<std::string>& secretValues();
    static void noteSecretValue(const std::string& value);

private:
    // A file the export wrote, and which file it was: only that file is removed.
    struct ExportedFile {
        dev_t device;
        ino_t inode;
    };

    void removeExportedFiles();

    std::vector<ParamPtr> params;
    std::vector<std::string> exportedFiles;
    std::vector<ExportedFile> exportedIdentities;

    // The current run's record (settings/settings_records.h).
    static SettingsRecord& runRecord();
};
