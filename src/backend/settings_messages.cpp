/*
 * Writes the installation settings as nested XML by walking them with a visitor. ParamManager
 * calls ParamSender: visit writes one setting, while the enter and leave callbacks push and pop
 * the tag stack that says where the next one goes. currentElement finds that place again from the
 * root each time, so no pointer to a container is kept between callbacks. A setting must be
 * visited before its sub-settings are entered, because descend finds levels but never creates
 * them. branchChosen runs alongside and decides whether a rejected value counts as an error.
 */
#include "backend/settings_messages.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <tinyxml.h>

#include "backend/answer_elements.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "components/wx_component.h"
#include "core/error.h"
#include "core/log.h"
#include "settings/param_manager.h"
#include "settings/param_types.h"

namespace {

// Finds the element of `name` below `parent`, appending one (with the
// attribute, when given) when there is none.
TiXmlElement& findOrAppend(TiXmlElement& parent, const std::string& name, const std::string& attribute = std::string(),
                           const std::string& value = std::string()) {
    // The search moves `node` onto the child it finds, so the result is read from `node`.
    tinybind::Element node(&parent);
    if (tinybind::findChildByAttribute(node, name, attribute, value)) return *node.element;
    TiXmlElement& created = answer::appendElement(parent, name);
    if (!attribute.empty()) created.SetAttribute(attribute, value);
    return created;
}

// Writes the settings. Each setting's container is found again from the
// answer's root: product, component (for a setting of one component),
// "settings", then one level per entry of the tag stack.
class ParamSender : public ParamManager::Visitor {
public:
    // One level of the path: the child's element name and, unless `attribute` is empty, the
    // attribute value that tells it from its siblings.
    struct tag_t {
        std::string name;
        std::string attribute;
        std::string value;
    };

    // "products" is appended up front: currentElement expects it, and an answer without any
    // setting still carries it.
    ParamSender(BackendProtocol& answer) : answer(answer), root(*answer.getAnswerRoot().element) {
        answer::appendElement(root, "products");
    }

    void visit(const ParamPtr& param) override {
        // A group gets no "setting" element; enterSubParams writes its own.
        if (dynamic_cast<const ParamGroup*>(param.get()) != nullptr) return;
        TiXmlElement& container = currentElement(*param);
        auto setting = std::make_unique<TiXmlElement>("setting");
        std::string value;
        // The stored value goes before the default, and with neither the value is empty. The
        // qualified call uses Param's own hasValue even where a derived type overrides it.
        if (param->Param::hasValue())
            value = param->getStoredValue();
        else if (param->hasDefault())
            value = param->getDefault();
        setting->SetAttribute("id", param->getId());
        setting->SetAttribute("type", param->getType());
        setting->SetAttribute("value", value);
        answer::appendTextElement(*setting, "name", param->getName());
        answer::appendTextElement(*setting, "description", param->getDescription());
        const std::string message = param->describeError();
        answer::appendTextElement(*setting, "error-message", message);
        // A value refused while its branch was chosen is no longer judged
        // once another value of the parent leaves that branch aside.
        if (!param->isValid() && !inDormantBranch()) {
            // The entered value replaces the one written above, so the answer shows what was
            // refused. The local `value` is unchanged: with "a" stored and "x" refused, an enum
            // with choices shows value "x" and default "a".
            answer.setStatus("bad_values");
            answer::appendTextElement(*setting, "error", message);
            setting->SetAttribute("value", param->getEnteredValue());
        }
        if (const auto* choices = dynamic_cast<const ParamEnum*>(param.get())) {
            if (!choices->getChoices().empty()) setting->SetAttribute("default", value);
            for (const auto& choice : choices->getChoices()) {
                TiXmlElement& element = answer::appendElement(*setting, "choice");
                element.SetAttribute("id", choice.first);
                answer::appendTextElement(element, "name", choice.second);
            }
        }
        // Linked before the walk reaches the sub-settings, which look up this element, and an
        // enum's choices in it, by id.
        container.LinkEndChild(setting.release());
    }

    void enterSubParams(const ParamPtr& param) override {
        if (dynamic_cast<const ParamGroup*>(param.get()) != nullptr) {
            TiXmlElement& container = currentElement(*param);
            answer::appendTextElement(answer::appendElement(container, "group"), "description", param->getDescription());
            tags.push_back({"group", "", ""});
        } else if (dynamic_cast<const ParamEnum*>(param.get()) != nullptr) {
            tags.push_back({"setting", "id", param->getId()});
        } else if (dynamic_cast<const ParamBool*>(param.get()) != nullptr) {
            tags.push_back({"setting", "id", param->getId()});
            // Appended while only the "setting" tag is pushed; with "settings" pushed first,
            // currentElement would look for an element that does not exist yet.
            answer::appendElement(currentElement(*param), "settings");
            tags.push_back({"settings", "", ""});
        }
    }

    void enterBranch(const ParamPtr& param, const std::string& value) override {
        // Recorded for each kind of parent, before the enum check; leaveBranch pops it just as
        // early, so the two stay balanced.
        branchChosen.push_back(ParamManager::choosesBranch(*param, value));
        if (dynamic_cast<const ParamEnum*>(param.get()) == nullptr) return;
        // With the tag from enterSubParams, choice "b" of enum "e" makes three levels: the setting
        // with id "e", the choice with id "b", and its "settings".
        tags.push_back({"choice", "id", value});
        answer::appendElement(currentElement(*param), "settings");
        tags.push_back({"settings", "", ""});
    }

    void leaveBranch(const ParamPtr& param, const std::string&) override {
        branchChosen.pop_back();
        if (dynamic_cast<const ParamEnum*>(param.get()) == nullptr) return;
        tags.pop_back();
        tags.pop_back();
    }

    // Pops as many tags as enterSubParams pushed: one for a group or an enum, two for a boolean,
    // none otherwise.
    void leaveSubParams(const ParamPtr& param) override {
        if (dynamic_cast<const ParamGroup*>(param.get()) != nullptr || dynamic_cast<const ParamEnum*>(param.get()) != nullptr) {
            tags.pop_back();
        } else if (dynamic_cast<const ParamBool*>(param.get()) != nullptr) {
            tags.pop_back();
            tags.pop_back();
        }
    }

private:
    bool inDormantBranch() const {
        // One unchosen branch anywhere above is enough: a chosen branch inside an unchosen one,
        // {false, true}, is dormant. Outside any branch the result is false.
        return std::find(branchChosen.begin(), branchChosen.end(), false) != branchChosen.end();
    }

    TiXmlElement& currentElement(const Param& param) {
        const auto& owners = param.getComponents();
        // Needs at least one owner. The first one decides the product, also when several
        // components share the setting.
        const WxComponent& owner = *owners.front();
        const Build& build = *checked_pointer<Build>(owner.build.get());
        const Release& release = *checked_pointer<Release>(build.parent.get());
        const Product& product = *checked_pointer<Product>(release.product.get());
        const tinybind::Element products = tinybind::getChild(tinybind::Element(&root), "products");
        TiXmlElement* node = &findOrAppend(*products.element, "product", "id", product.id);
        if (node->Attribute("name") == nullptr) node->SetAttribute("name", product.name);
        if (owners.size() == 1) {
            node = &findOrAppend(*node, "components");
            TiXmlElement& component = findOrAppend(*node, "component", "id", owner.getName());
            if (component.Attribute("description") == nullptr)
                component.SetAttribute("description", owner.getDescription());
            node = &component;
        }
        node = &findOrAppend(*node, "settings");
        // The path starts from this setting's own owners, so a nested setting must belong under
        // the same container as its parent for the tags to be found.
        for (const tag_t& tag : tags) node = &descend(*node, tag);
        return *node;
    }

    // One level of the tag stack. A group has no name to be found by: the
    // open one is the last group of its container, as the walk appends each
    // group just before it walks the group's settings.
    static TiXmlElement& descend(TiXmlElement& parent, const tag_t& tag) {
        TiXmlElement* found = nullptr;
        if (tag.attribute.empty() && tag.name == "group") {
            for (TiXmlElement* child = parent.FirstChildElement(tag.name); child != nullptr;
                 child = child->NextSiblingElement(tag.name))
                found = child;
        } else {
            tinybind::Element node(&parent);
            found = tinybind::findChildByAttribute(node, tag.name, tag.attribute, tag.value).element;
        }
        if (found != nullptr) return *found;
        // A miss means that the walk and the tree disagree, so it is raised instead of creating
        // the level. The text names the tag, for example setting[id]='port'.
        error failure(3, 1, 1, 3);
        failure << "in iterate tag stack: can't find node <" << tag.name;
        if (!tag.attribute.empty()) failure << "[" << tag.attribute << "]='" << tag.value << "'";
        failure << ">";
        throw failure;
    }

    BackendProtocol& answer;
    TiXmlElement& root;
    // The path from the owner's "settings" to the place of the next setting; empty at the top
    // level.
    std::vector<tag_t> tags;
    // Per open branch: whether its parent's value chose it.
    std::vector<bool> branchChosen;
};

} // namespace

void sendComponentParams(BackendProtocol& answer, ParamManager* settings) {
    LogRecord(3, LOG_LINE) << "DEBUG: BackendProtocol::sendComponentParams entry";
    // Checked before ParamSender is built, as its constructor already changes the answer.
    if (settings == nullptr) throw WX_INTERNAL_ERROR("BackendProtocol");
    ParamSender sender(answer);
    // Every branch: the page lets a boolean or enum change, and the
    // settings of the value chosen there must be on it.
    settings->visit(sender, ParamPtr(), true, ParamManager::Branches::ALL);
}
