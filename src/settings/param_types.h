#pragma once

#include <string>
#include <utility>
#include <vector>

#include "settings/param.h"
#include "settings/sub_params.h"

// The typed installation settings. Each names its type, decides which texts
// are acceptable and, for booleans and paths, normalises what it stores. The
// catalogue's own attributes stay texts and are read at each validation.

class ParamInteger : public Param {
public:
    ParamInteger(checked_pointer<WxComponent> owner, const std::string& id, const std::string& min,
                 const std::string& max);
    std::string getType() const override { return "integer"; }
    bool validate(const std::string& text) override;

    // Carried from the catalogue; no check reads them.
    const std::string min;
    const std::string max;
};

class ParamBool : public SubParams {
public:
    ParamBool(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "boolean"; }
    bool validate(const std::string& text) override;
    // Stores "true" or "false".
    void storeValue(const std::string& text) override;
};

class ParamString : public Param {
public:
    ParamString(checked_pointer<WxComponent> owner, const std::string& id, const std::string& minLength,
                const std::string& maxLength, const std::string& regex);
    std::string getType() const override { return "string"; }
    bool validate(const std::string& text) override;

    const std::string minLength;
    const std::string maxLength;
    const std::string regex;
};

class ParamPassword : public Param {
public:
    ParamPassword(checked_pointer<WxComponent> owner, const std::string& id, const std::string& minLength,
                  const std::string& maxLength, const std::string& regex, const std::string& validateWithLogin);
    std::string getType() const override { return "password"; }
    // As a string, with the reason of a refusal as the validation error.
    bool validate(const std::string& text) override;

    const std::string minLength;
    const std::string maxLength;
    const std::string regex;
    // Carried from the catalogue; no check reads it.
    const std::string validateWithLogin;
};

class ParamFloat : public Param {
public:
    ParamFloat(checked_pointer<WxComponent> owner, const std::string& id, const std::string& min,
               const std::string& max);
    std::string getType() const override { return "float"; }
    bool validate(const std::string& text) override;

    const std::string min;
    const std::string max;
};

class ParamEmail : public Param {
public:
    ParamEmail(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "email"; }
    bool validate(const std::string& text) override;
};

class ParamDomain : public Param {
public:
    ParamDomain(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "domain-name"; }
    bool validate(const std::string& text) override;
};

class ParamHostname : public Param {
public:
    ParamHostname(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "host-name"; }
    bool validate(const std::string& text) override;
};

class ParamEnum : public SubParams {
public:
    // (value, label) pairs.
    using choices_t = std::vector<std::pair<std::string, std::string>>;

    ParamEnum(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "enum"; }
    // Valid when the text is the value of one choice.
    bool validate(const std::string& text) override;

    void setChoices(const choices_t& list) { choices = list; }
    const choices_t& getChoices() const { return choices; }

private:
    choices_t choices;
};

class ParamPath : public Param {
public:
    ParamPath(checked_pointer<WxComponent> owner, const std::string& id, bool mustExist);
    std::string getType() const override { return "path"; }
    // With the reason of a refusal as the validation error.
    bool validate(const std::string& text) override;
    // Stores the path without its trailing "/".
    void storeValue(const std::string& text) override;

    const bool mustExist;
};

class ParamUrl : public Param {
public:
    ParamUrl(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "url"; }
    bool validate(const std::string& text) override;
};

// A text shown to the user; any value is accepted.
class ParamStatic : public Param {
public:
    ParamStatic(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "static-text"; }
    bool validate(const std::string& text) override;
};

// A value the user does not see; any value is accepted. The type name is a
// sentinel no catalogue type attribute equals (the catalogue says "hidden").
class ParamHidden : public Param {
public:
    ParamHidden(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "__type_hidden__tei9Rae9__"; }
    bool validate(const std::string& text) override;
};

// A "group" element of the catalogue: one branch under the empty value. The
// type name is a sentinel no catalogue type attribute equals.
class ParamGroup : public SubParams {
public:
    ParamGroup(checked_pointer<WxComponent> owner, const std::string& id);
    std::string getType() const override { return "__group_no_type__doh1Oolo__"; }
    bool validate(const std::string& text) override;
};

// Whether the text is a domain name: below 256 bytes, not "localhost.rev",
// not under ".in-addr.arpa", and at least two dot-separated labels of 1 to 63
// letters, digits and hyphens that begin and end with a letter or digit.
bool isValidDomainName(const std::string& text);
// A domain name, or a text holding a dotted quad of digit runs.
bool isValidHostName(const std::string& text);
