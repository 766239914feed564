#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "common/checked_pointer.h"

class TiXmlElement;
class WxComponent;

// One installation setting that a build description declares for a
// component: its texts, default, value, owning components and state. Every
// writer of a value goes through setValue, which refuses read-only settings,
// lets the type validate the text and, when it is valid, store it.
class Param {
public:
    // Behaviours read by the settings file writer.
    enum Behaviour : int { REGULAR = 0, SECURE = 1, DETECTABLE = 2 };

    Param(checked_pointer<WxComponent> owner, const std::string& id);
    virtual ~Param();
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    // The type name ("integer", "path", ...).
    virtual std::string getType() const = 0;
    // True unless the setting is unset.
    virtual bool hasValue() const;
    // Whether the text is an acceptable value; may set the validation error.
    virtual bool validate(const std::string& text) = 0;
    // Stores an already validated text.
    virtual void storeValue(const std::string& text);

    void setTexts(const std::string& name, const std::string& description, const std::string& errorMessage);
    void setDefault(const std::string& text);
    // The detection element and lock flag of a "detectable" setting; detecting
    // a current value from the system is not done, so both are ignored.
    void setDetection(TiXmlElement* element, bool lock);
    void setBehaviour(int value) { behaviour = value; }

    // The default, with variables and references to other settings expanded
    // unless it is literal. Raises when no default was set.
    std::string getDefault() const;
    bool hasDefault() const { return hasDefaultValue; }
    // The value, else the default, else "".
    std::string getValue() const;
    // The stored value alone (meaningful once the setting is set).
    const std::string& getStoredValue() const { return value; }
    // Refuses read-only settings (raises); returns whether the type accepted the text.
    bool setValue(const std::string& text);

    // True when the setting is locked or one of its components is installed.
    bool is_readonly() const;
    // True when some owning component is not to be installed.
    bool isNotApplicable() const;
    // Whether the status check ran for every owning component: until then
    // neither of the two above can be answered.
    bool isDecided() const;

    void addComponent(checked_pointer<WxComponent> owner);
    // Takes a component that leaves the tree out of the owners of this
    // setting and of the settings of its branches. Returns whether an owner
    // is left.
    bool removeComponent(const WxComponent* owner);
    // Whether the component is one of the owners.
    bool isOwnedBy(const WxComponent* owner) const;
    const std::vector<checked_pointer<WxComponent>>& getComponents() const;

    // Secure settings and passwords: their values never appear in logs or messages.
    bool isSecret() const;
    // The value as logs and messages may show it.
    std::string shownValue(const std::string& text) const { return isSecret() ? "***" : text; }

    const std::string& getId() const { return id; }
    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }
    const std::string& getErrorMessage() const { return errorMessage; }
    const std::string& getValidationError() const { return validationError; }
    // What is wrong with the value as the user reads it: the error message,
    // then " - " and the validation's reason when there is one.
    std::string describeError() const {
        return validationError.empty() ? errorMessage : errorMessage + " - " + validationError;
    }
    const std::string& getEnteredValue() const { return enteredValue; }
    bool isValid() const { return valid; }
    bool isUnset() const { return unset; }
    int getBehaviour() const { return behaviour; }

protected:
    std::string value;
    std::string enteredValue;
    std::string validationError;

private:
    std::string id;
    std::string defaultValue;
    bool hasDefaultValue = false;
    bool defaultIsLiteral = false;
    bool lock = false;
    bool valid = true;
    std::vector<checked_pointer<WxComponent>> components;
    std::string name;
    std::string description;
    std::string errorMessage;
    bool unset = true;
    int behaviour = REGULAR;
};

using ParamPtr = boost::shared_ptr<Param>;
