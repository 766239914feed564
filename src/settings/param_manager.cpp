/*
 * Builds the tree of settings from configuration XML, walks it with visitors, and moves values in
 * from the saved settings and out to parameters files. Top-level settings stand in `params`;
 * nested ones hang in the branches of their parent and are reached through the recursive walk.
 * Loading and exporting are both such walks. The run's record holds what must be reachable without
 * the object or after it: the current manager, the reason for a failed save and the secret values.
 * Destruction saves the settings, removes the exported files and then gives up the place as
 * current manager.
 */
#include "settings/param_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include "components/wx_component.h"
#include "config/options.h"
#include "settings/param_export.h"
#include "settings/param_loader.h"
#include "settings/param_types.h"
#include "settings/settings_records.h"
#include "core/error.h"
#include "core/fileops.h"
#include "core/log.h"
#include "core/message_format.h"
#include "core/replace_file.h"
#include "core/run_records.h"
#include "core/util.h"
#include "messages/messages.h"

SettingsRecord& ParamManager::runRecord() { return RunRecords::current<SettingsRecord>(); }

const std::string& ParamManager::unsavedSettings() { return runRecord().saveFailure; }

// An empty text means no failure and leaves an earlier reason in place, so a later success does
// not wipe it out.
void ParamManager::noteUnsavedSettings(const std::string& failure) {
    if (!failure.empty()) runRecord().saveFailure = failure;
}

const ParamManager* ParamManager::getCurrent() { return runRecord().current; }

const std::set<std::string>& ParamManager::secretValues() { return runRecord().secretValues; }

// The empty string is kept out of the set, as there is nothing in it to mask; a repeated value is
// stored once.
void ParamManager::noteSecretValue(const std::string& value) {
    if (!value.empty()) runRecord().secretValues.insert(value);
}

namespace {

// Defaults may refer to settings whose defaults refer further. The settings
// being expanded on this thread, innermost last: a setting met again means
// the defaults refer to each other, and the chain is cut at a depth limit.
constexpr size_t kMaxExpansionDepth = 16;
// One stack per thread, so expansions on different threads do not take each other's settings for a
// cycle.
thread_local std::vector<const Param*> expanding;

// Keeps a setting on the stack for exactly one expansion. The destructor pops it even when reading
// the value throws; a setting left behind would look like a cycle to every later reference to it
// on this thread.
class ExpansionStep {
public:
    explicit ExpansionStep(const Param* param) { expanding.push_back(param); }
    ~ExpansionStep() { expanding.pop_back(); }
    ExpansionStep(const ExpansionStep&) = delete;
    ExpansionStep& operator=(const ExpansionStep&) = delete;
};

bool isSettingOrGroup(const TiXmlElement* e) { return e->ValueStr() == "setting" || e->ValueStr() == "group"; }

// The whole id is letters, digits, "_" and "-".
bool isValidId(const std::string& id) {
    if (id.empty()) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Accepts exactly "true", "yes", "false" and "no", in lower case. Other text is an error that
// names the element with its row and column, instead of counting as false.
bool readExistsFlag(const tinybind::Element& element) {
    const std::string text = tinybind::getRequiredAttribute(element, "exists");
    if (text == "true" || text == "yes") return true;
    if (text == "false" || text == "no") return false;
    throw tinybind::err(1, "There is incorrect boolean attribute 'exists' in element " + element->ValueStr() +
                               " (row:" + std::to_string(element->Row()) + " col:" +
                               std::to_string(element->Column()) + "). Must be 'true' or 'false'.");
}

ParamEnum::choices_t readChoices(const tinybind::Element& element) {
    ParamEnum::choices_t choices;
    for (tinybind::ChildIterator choice(element, "choice"); choice; ++choice)
        choices.emplace_back(tinybind::attributeOrEmpty(*choice, "id"),
                             ParamManager::get_localized_text_from_subnode(*choice, "name"));
    return choices;
}

// Chooses the class by an exact match of the type name. Limits and patterns are handed over as
// attribute text, so reading them is left to the constructors. A type without a match throws,
// which ends the creation of the setting before it is attached anywhere.
ParamPtr makeTyped(checked_pointer<WxComponent> component, const tinybind::Element& element, const std::string& id,
                   const std::string& type) {
    auto attr = [&](const char* name) { return tinybind::attributeOrEmpty(element, name); };
    if (type == "integer") return boost::make_shared<ParamInteger>(component, id, attr("min"), attr("max"));
    if (type == "boolean") return boost::make_shared<ParamBool>(component, id);
    if (type == "string")
        return boost::make_shared<ParamString>(component, id, attr("min-length"), attr("max-length"), attr("regex"));
    if (type == "password")
        return boost::make_shared<ParamPassword>(component, id, attr("min-length"), attr("max-length"),
                                                 attr("regex"), attr("validate-with-login"));
    if (type == "float") return boost::make_shared<ParamFloat>(component, id, attr("min"), attr("max"));
    if (type == "email") return boost::make_shared<ParamEmail>(component, id);
    if (type == "domain-name") return boost::make_shared<ParamDomain>(component, id);
    if (type == "host-name") return boost::make_shared<ParamHostname>(component, id);
    if (type == "static-text") return boost::make_shared<ParamStatic>(component, id);
    if (type == "hidden") return boost::make_shared<ParamHidden>(component, id);
    if (type == "enum") {
        ParamEnum::choices_t choices = readChoices(element);
        auto param = boost::make_shared<ParamEnum>(component, id);
        param->setChoices(choices);
        return param;
    }
    if (type == "path") {
        // Read for this type alone, and before the object is made: a path setting with a bad flag
        // is never constructed.
        const bool mustExist = readExistsFlag(element);
        return boost::make_shared<ParamPath>(component, id, mustExist);
    }
    if (type == "url") return boost::make_shared<ParamUrl>(component, id);
    throw error(1, 1, 1, 3) << "Unsupported 'setting type' in config: " << type;
}

} // namespace

// The newest manager becomes the current one, and replaces any that was registered before it.
ParamManager::ParamManager() { runRecord().current = this; }

namespace {

// A failure inside the destructor, which may run while another error is on
// its way up: logged, never thrown.
void logFailure(const char* step) {
    // Rethrows the exception being handled to sort it by type, so this may be called only from
    // inside a catch block; elsewhere the bare throw would end the process.
    try {
        throw;
    } catch (const error& e) {
        LogRecord(0, LOG_LINE) << trim(e.getMessages());
    } catch (const std::exception& e) {
        LogRecord(0, LOG_LINE) << "ERROR: " << step << ": " << e.what();
    } catch (...) {
        LogRecord(0, LOG_LINE) << "ERROR: " << step << " failed";
    }
}

} // namespace

// The object stays registered while it saves, cleans up and collects its secrets, so code reached
// from these steps still finds it through getCurrent, unless a newer manager has taken its place.
ParamManager::~ParamManager() {
    // Two separate steps: the parameters files hold passwords and go even
    // when saving failed.
    try {
        saveToFile();
    } catch (...) {
        try {
            // Set before the logging, so that the reason is on record even if writing the log
            // throws as well.
            runRecord().saveFailure = "the settings file could not be written";
            logFailure("saving the settings file");
        } catch (...) {
        }
    }
    try {
        removeExportedFiles();
    } catch (...) {
        // Nothing may leave a destructor; each failure was logged on the way.
    }
    SettingsRecord& record = runRecord();
    try {
        for (const ParamPtr& param : params)
            if (param && param->isSecret() && !param->getValue().empty()) record.secretValues.insert(param->getValue());
    } catch (...) {
        // A value that cannot be read is none to mask.
    }
    // A newer manager may have registered since; its entry must not be cleared by the end of this
    // one.
    if (record.current == this) record.current = nullptr;
}

// Each child element becomes a top-level setting: an empty parent pointer sends it to `params`,
// and the branch value is then unused.
void ParamManager::createFromNode(checked_pointer<WxComponent> component, TiXmlNode* node) {
    if (node == nullptr) throw tinybind::err(0, "no element pointer");
    for (TiXmlElement* child = node->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        create(component, tinybind::Element(child), ParamPtr(), std::string());
}

void ParamManager::removeComponent(const WxComponent* component) {
    for (auto it = params.begin(); it != params.end();) {
        // The ownership test comes first, so a setting of other components is not touched. For an
        // owned one, a true result from removeComponent means that it stays. Erasing already
        // yields the next position, which is why only the keeping path advances the iterator.
        if (!(*it)->isOwnedBy(component) || (*it)->removeComponent(component)) {
            ++it;
            continue;
        }
        LogRecord(3, LOG_LINE) << "ParamManager: setting " << (*it)->getId() << " leaves with its component";
        it = params.erase(it);
    }
}

// Makes one setting or group, attaches it, and then calls itself for the elements nested in it. A
// tag other than these two throws, though the nested calls filter their children first and so pass
// over elements such as names and descriptions.
void ParamManager::create(checked_pointer<WxComponent> component, const tinybind::Element& element,
                          const ParamPtr& parent, const std::string& branchValue) {
    if (element.element == nullptr) throw tinybind::err(0, "no element pointer");

    ParamPtr param;
    const std::string& tag = element->ValueStr();
    if (tag == "group") {
        // Groups share one fixed id and have placeholder texts for name and error message; only
        // the description comes from the configuration.
        param = boost::make_shared<ParamGroup>(component, "__SUBGROUP");
        param->setTexts("__group_cant_have_name__", get_localized_text_from_subnode(element, "description"),
                        "__group_cant_have_errmsg__");
    } else if (tag == "setting") {
        param = createParam(component, element);
    } else {
        throw error(1, 1, 1, 3) << "Unsupported tag <" << tag << "> in config.";
    }

    // A nested setting goes to its parent's branch and not to `params`. Loops that run over
    // `params` directly therefore see top-level settings only, while visit also reaches the nested
    // ones.
    if (parent) {
        SubParams* owner = dynamic_cast<SubParams*>(parent.get());
        if (owner == nullptr) throw internalError("ParamManager", 108);
        owner->addBranchParam(branchValue, param);
    } else {
        LogRecord(3, LOG_LINE) << "ParamManager::create: push back " << param->getId();
        params.push_back(param);
    }

    if (dynamic_cast<SubParams*>(param.get()) == nullptr) return;
    const std::string type = tinybind::attributeOrEmpty(element, "type");
    // The settings nested in a choice form the branch named by that choice's id. For example, a
    // setting inside the choice with id "b" is created with branch value "b", and the walk over
    // chosen branches enters it when the stored value is "b".
    if (type == "enum") {
        for (tinybind::ChildIterator choice(element, "choice"); choice; ++choice) {
            const std::string value = tinybind::attributeOrEmpty(*choice, "id");
            for (tinybind::ChildIterator child(*choice, ""); child; ++child)
                if (isSettingOrGroup(child.current)) create(component, *child, param, value);
        }
        return;
    }
    // A boolean has its nested settings under "true", so there is no branch here for "false".
    // Other types that can hold settings, groups among them, put all of theirs under the empty
    // branch value.
    const std::string nestedBranch = type == "boolean" ? "true" : "";
    for (tinybind::ChildIterator child(element, ""); child; ++child)
        if (isSettingOrGroup(child.current)) create(component, *child, param, nestedBranch);
}

// Reads one setting element in full or throws, so the caller never attaches a half-configured
// setting. The id is checked before the type is looked at. The default comes last, when type,
// texts and behaviour are already in place.
ParamPtr ParamManager::createParam(checked_pointer<WxComponent> component, const tinybind::Element& element) {
    if (element.element == nullptr || element->ValueStr() != "setting") throw internalError("ParamManager", 167);

    const std::string id = tinybind::attributeOrEmpty(element, "id");
    const std::string type = tinybind::attributeOrEmpty(element, "type");
    if (!isValidId(id)) throw error(1, 1, 1, 3) << "invalid '<setting id=' in config: '" << id << "'";

    const std::string name = get_localized_text_from_subnode(element, "name");
    const std::string description = get_localized_text_from_subnode(element, "description");
    const std::string errorMessage = get_localized_text_from_subnode(element, "error-message");

    ParamPtr param = makeTyped(component, element, id, type);
    param->setTexts(name, description, errorMessage);

    const std::string behaviour = tinybind::attributeOrEmpty(element, "behaviour");
    if (behaviour == "secure") {
        param->setBehaviour(Param::SECURE);
    } else if (behaviour == "detectable") {
        param->setBehaviour(Param::DETECTABLE);
        // Detection settings are read for this behaviour alone. The lock holds only for the exact
        // text "true"; anything else counts as unlocked.
        tinybind::Element detection = tinybind::getChild(element, "read-setting-value");
        param->setDetection(detection.element, tinybind::attributeOrEmpty(element, "lock") == "true");
    } else if (!behaviour.empty() && behaviour != "regular") {
        throw error(1, 1, 1, 3) << "Unsupported attribute 'behaviour' value " << behaviour;
    }

    if (const std::string* defaultValue = element->Attribute(std::string("default-value")))
        param->setDefault(*defaultValue);
    return param;
}

// Returns the text of the child whose language equals the current locale, else the first text that
// is not empty. With children "en" then "de", locale "de" gives the second and locale "fr" the
// first. Without such a child the result is empty.
std::string ParamManager::get_localized_text_from_subnode(const tinybind::Element& element,
                                                         const std::string& childName) {
    const std::string locale = localeBase();
    LogRecord(3, LOG_LINE) << "DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=" << locale;
    std::string result;
    for (tinybind::ChildIterator child(element, childName); child; ++child) {
        if (result.empty()) result = tinybind::getText(*child, false);
        const std::string* lang = child->Attribute(std::string("lang"));
        if (lang != nullptr && *lang == locale) result = tinybind::getText(*child, false);
    }
    return result;
}

// A setting without a value has not decided between its branches, so all of them count as chosen.
bool ParamManager::choosesBranch(const Param& param, const std::string& value) {
    return param.isUnset() || param.getStoredValue() == value;
}

// Walks the tree depth first in the order of `params`, reporting from `startParam` on, or from the
// beginning when it is null. The `skip` test applies to top-level settings; a skipped one takes
// its whole subtree with it. The visitor's start and finish are called even when no setting is
// reported.
void ParamManager::visit(Visitor& visitor, const ParamPtr& startParam, bool skip, Branches branches) const {
    bool started = !startParam;
    visitor.start();
    for (const ParamPtr& param : params) {
        // A run that ended before the status check (a refused source, a
        // product already installed) decided nothing about the setting: the
        // file keeps what it holds for it.
        if (skip && (!param->isDecided() || param->is_readonly() || param->isNotApplicable())) continue;
        if (param == startParam) started = true;
        visitParam(visitor, param, startParam, started, branches);
    }
    visitor.finish();
}

// `started` is shared by the whole recursion: once the start setting is met, everything after it
// is reported, including later siblings of its parents. Until then the walk still descends,
// silently. When the start lies inside a branch, the visitor gets the leave calls of the enclosing
// levels without having had the enter calls.
void ParamManager::visitParam(Visitor& visitor, const ParamPtr& param, const ParamPtr& startParam, bool& started,
                              Branches branches) const {
    if (started) visitor.visit(param);
    const SubParams* sub = dynamic_cast<const SubParams*>(param.get());
    if (sub == nullptr) return;

    if (started) visitor.enterSubParams(param);
    for (const std::string& value : sub->getBranchValues()) {
        if (branches == Branches::CHOSEN && !choosesBranch(*param, value)) continue;
        if (started) visitor.enterBranch(param, value);
        for (const ParamPtr& nested : sub->getBranch(value)) {
            if (nested == startParam) started = true;
            visitParam(visitor, nested, startParam, started, branches);
        }
        if (started) visitor.leaveBranch(param, value);
    }
    if (started) visitor.leaveSubParams(param);
}

// The set counts a component once however many settings it has: two components with three settings
// each give 2.
int ParamManager::countComponentsWithSettings() const {
    std::set<const WxComponent*, NodeOrderLess> components;
    for (const ParamPtr& param : params) {
        if (param->is_readonly() || param->isNotApplicable()) continue;
        for (const auto& component : param->getComponents()) components.insert(component.get());
    }
    return static_cast<int>(components.size());
}

// Counts components whose settings have values, by score. Each setting with a value adds 1 and
// each without takes 100 away: three with values give 3, which counts, but one more without makes
// it 3 - 100 = -97, which does not.
int ParamManager::countComponentsWithDefinedSettings() const {
    std::map<const WxComponent*, int, NodeOrderLess> score;
    for (const ParamPtr& param : params) {
        if (param->is_readonly() || param->isNotApplicable()) continue;
        const int points = param->hasValue() ? 1 : -100;
        for (const auto& component : param->getComponents()) score[component.get()] += points;
    }
    return static_cast<int>(std::count_if(score.begin(), score.end(), [](const auto& s) { return s.second > 0; }));
}

void ParamManager::prepare(Repository&) {}

// The walk runs to its end before anything is thrown, so one error lists all refused values.
// Values that were accepted stay set even when this throws.
void ParamManager::loadValues(const ProductSettings& values) {
    std::string errors;
    {
        ParamLoader loader(values);
        visit(loader, ParamPtr(), false);
        errors = loader.getErrors();
    }
    if (!errors.empty()) throw error(2, 1, 1, 1) << errors;
}

void ParamManager::loadFromOptions() {
    const Options& options = Options::instance();
    // A problem noted when the options were read is raised before any value is applied, so the
    // settings remain untouched.
    if (!options.componentSettingsProblem.empty()) throw error(2, 1, 1, 2) << options.componentSettingsProblem;
    loadValues(options.componentSettings);
}

void ParamManager::exportToFiles() {
    ParamFileExport exporter;
    visit(exporter, ParamPtr(), true);
    // The record of written files is replaced before the first finish call. If one of them fails,
    // removeExportedFiles already knows every file that was opened, including those not yet
    // finished.
    exportedFiles.clear();
    exportedIdentities.clear();
    for (const auto& file : exporter.getFiles()) {
        if (!file->isWritten()) continue;
        exportedFiles.push_back(file->path);
        exportedIdentities.push_back({file->device, file->inode});
    }
    // A file that lost lines (a full disk) would give the product's
    // installation some of its settings and defaults for the rest: the
    // installation does not start, and no file of the export stays.
    for (const auto& file : exporter.getFiles()) {
        const int failure = file->finish();
        if (failure == 0) continue;
        removeExportedFiles();
        exportedFiles.clear();
        exportedIdentities.clear();
        throw error(4, 2, 1, 2) << messageFormat("err_filewrite2") % file->path % strerror(failure);
    }
}

// Deletes the files listed by exportToFiles. The two lists run in parallel: entry i of one belongs
// to entry i of the other. They are not cleared here, so a caller that goes on has to do that. A
// directory that cannot be opened or a file that cannot be examined is passed over, and the rest
// are still handled.
void ParamManager::removeExportedFiles() {
    for (size_t i = 0; i < exportedFiles.size(); ++i) {
        const std::string& path = exportedFiles[i];
        // Through real directories, as the file was written.
        std::string why;
        const UniqueFd directory = openRealDirectory(fileops::dirname(path), why);
        const std::string name = fileops::basename(path);
        // Examining and deleting both go through the same open directory, so a change to the path
        // in between cannot lead the deletion elsewhere. Links are not followed: a link under this
        // name is compared by its own identity.
        struct stat st;
        if (!directory.valid() || fstatat(directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Device and inode together identify the file this run opened. Another file put under the
        // same name has a different pair and is not deleted.
        if (st.st_dev != exportedIdentities[i].device || st.st_ino != exportedIdentities[i].inode) {
            LogRecord(1, LOG_LINE) << "Warning: " << path
                                   << " is no longer the parameters file this run wrote; it is left in place";
            continue;
        }
        if (unlinkat(directory.get(), name.c_str(), 0) != 0)
            LogRecord(0, LOG_LINE) << messageFormat("err_rmfile2") % path % strerror(errno);
        else
            LogRecord(3, LOG_LINE) << "ParamManager: removed the parameters file " << path;
    }
}

// Expands variables first and bracketed names second, so a name that a variable brings in is
// looked up too. Names are matched against top-level settings, and the first match wins. Returning
// false from the callback leaves the reference as it stands.
void ParamManager::expandReferences(std::string& text) const {
    expandVariables(text);
    expandBracketed(text, [&](const std::string& name, std::string& value) {
        auto found = std::find_if(params.begin(), params.end(), [&](const ParamPtr& p) { return p->getId() == name; });
        if (found == params.end()) return false;
        const Param* param = found->get();
        // If the default of "a" is "[b]" and that of "b" is "[a]", expanding "[a]" puts a and then
        // b on the stack; the inner "[a]" is found there and stays as text, which ends the
        // recursion.
        if (std::find(expanding.begin(), expanding.end(), param) != expanding.end()) {
            LogRecord(2, LOG_LINE) << "ParamManager: the reference [" << name
                                   << "] is left unexpanded: default values refer to each other";
            return false;
        }
        // With 16 settings on the stack, a reference to a seventeenth is refused.
        if (expanding.size() >= kMaxExpansionDepth) {
            LogRecord(2, LOG_LINE) << "ParamManager: the reference [" << name
                                   << "] is left unexpanded: default values refer deeper than "
                                   << kMaxExpansionDepth << " levels";
            return false;
        }
        // Must be on the stack before getValue runs, since that call may expand further references
        // and come back here.
        ExpansionStep step(param);
        value = param->getValue();
        return true;
    });
}

// Works on a copy. Without a current manager the text comes back unchanged, its variables
// included.
std::string ParamManager::expandText(const std::string& text) {
    std::string expanded = text;
    if (const ParamManager* current = getCurrent()) current->expandReferences(expanded);
    return expanded;
}
