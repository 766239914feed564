/*
 * Keeps the value and state of a setting and works out from its owning components whether it may
 * be changed. setValue asks is_readonly, then the type's validate, then storeValue, and only then
 * clears unset, which hasValue and getValue depend on. SubParams adds branches, lists of further
 * settings keyed by a value, and counts as set only when the branch chosen by its own value is set
 * too.
 */
#include "settings/param.h"

#include "components/wx_component.h"
#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "settings/sub_params.h"
#include "core/log.h"

Param::Param(checked_pointer<WxComponent> owner, const std::string& id_) : id(id_), components{owner} {}

Param::~Param() = default;

bool Param::hasValue() const { return !unset; }

void Param::storeValue(const std::string& text) { value = text; }

void Param::setTexts(const std::string& name_, const std::string& description_, const std::string& errorMessage_) {
    name = name_;
    description = description_;
    errorMessage = errorMessage_;
}

void Param::setDefault(const std::string& text) {
    defaultValue = text;
    hasDefaultValue = true;
}

void Param::setDetection(TiXmlElement*, bool) {}

std::string Param::getDefault() const {
    if (!hasDefaultValue) throw error(3, 1, 1, 3) << "Param::getDefault - default value is not set for opton " << id;
    // A literal default is returned untouched; any other is expanded anew on each call and the
    // result is not stored.
    if (defaultIsLiteral) return defaultValue;
    return ParamManager::expandText(defaultValue);
}

std::string Param::getValue() const {
    // hasValue is virtual, so a SubParams whose chosen branch is incomplete gets its default here,
    // even though a value is stored.
    if (hasValue()) return value;
    if (hasDefaultValue) return getDefault();
    return std::string();
}

bool Param::setValue(const std::string& text) {
    if (is_readonly()) throw error(3, 1, 1, 2) << "Param::setValue: try to change read-only param";
    // Kept before validation, so a refused text can still be read back. A refusal leaves value and
    // unset alone, and an earlier accepted value stays in force.
    enteredValue = text;
    if (!validate(text)) {
        valid = false;
        return false;
    }
    storeValue(text);
    unset = false;
    valid = true;
    if (isSecret()) ParamManager::noteSecretValue(text);
    return true;
}

bool Param::is_readonly() const {
    if (lock) return true;
    bool readonly = false;
    // One owner in either mode is enough to make the setting read-only for all its owners.
    for (const auto& component : components) {
        const int mode = component->getInstallMode();
        if (mode == 2 || mode == 3) {
            readonly = true;
            break;
        }
    }
    LogRecord(3, LOG_LINE) << "Param::is_readonly: " << id << " return " << (readonly ? "true" : "false");
    return readonly;
}

bool Param::isDecided() const {
    for (const auto& component : components)
        if (!component->isChecked()) return false;
    return true;
}

bool Param::isNotApplicable() const {
    for (const auto& component : components)
        if (!component->isToBeInstalled()) return true;
    return false;
}

void Param::addComponent(checked_pointer<WxComponent> owner) {
    // Owners are compared by address, and a duplicate raises before the list changes.
    for (const auto& component : components)
        if (component.get() == owner.get())
            throw error(3, 1, 1, 2) << "Component " << owner->getName() << " contains param " << id << " twice";
    components.push_back(owner);
}

bool Param::removeComponent(const WxComponent* owner) {
    // erase returns the next position, so the iterator is advanced only when nothing was removed.
    for (auto it = components.begin(); it != components.end();) {
        if (it->get() == owner)
            it = components.erase(it);
        else
            ++it;
    }
    // Nested settings have owner lists of their own. Their results are ignored: the return value
    // speaks for this setting's owners alone.
    if (const SubParams* sub = dynamic_cast<const SubParams*>(this))
        for (const auto& branch : sub->getBranches())
            for (const ParamPtr& nested : branch.second) nested->removeComponent(owner);
    return !components.empty();
}

bool Param::isOwnedBy(const WxComponent* owner) const {
    for (const auto& component : components)
        if (component.get() == owner) return true;
    return false;
}

const std::vector<checked_pointer<WxComponent>>& Param::getComponents() const {
    // An empty list is possible once removeComponent has returned false, so callers must drop such
    // a setting before asking.
    if (components.empty()) throw WX_INTERNAL_ERROR("Param");
    return components;
}

bool Param::isSecret() const {
    return behaviour == SECURE || dynamic_cast<const ParamPassword*>(this) != nullptr;
}

SubParams::SubParams(checked_pointer<WxComponent> owner, const std::string& id) : Param(owner, id) {}

SubParams::~SubParams() = default;

// A value without a branch needs nothing more. With a branch of two settings, both must be set,
// and a nested SubParams applies the same rule to its own branch.
bool SubParams::hasValue() const {
    if (isUnset()) return false;
    auto branch = branches.find(value);
    if (branch == branches.end()) return true;
    for (const auto& param : branch->second)
        if (!param->hasValue()) return false;
    return true;
}

void SubParams::addBranchParam(const std::string& branchValue, const ParamPtr& param) {
    branches[branchValue].push_back(param);
}

std::vector<std::string> SubParams::getBranchValues() const {
    std::vector<std::string> values;
    values.reserve(branches.size());
    for (const auto& branch : branches) values.push_back(branch.first);
    return values;
}

// Returns a copy of the list that shares the settings themselves. An unknown branch raises here,
// whereas hasValue accepts it.
std::vector<ParamPtr> SubParams::getBranch(const std::string& branchValue) const {
    LogRecord(3, LOG_LINE) << "DEBUG: SubParams::getBranch: br=" << branchValue << ", param ID " << getId();
    auto branch = branches.find(branchValue);
    if (branch == branches.end()) throw WX_INTERNAL_ERROR("Param");
    return branch->second;
}
