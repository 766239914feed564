#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

using MessageMap = std::map<std::string, std::string>;

// Lookup of user-visible texts by message key in the current locale's
// catalogue. The catalogue is built on first use from the process
// environment's locale and replaced by setLocale.
class Messages {
public:
    // The text of the key; a key without text gives key + "_(non_localized)".
    // The reference stays valid for the life of the process.
    static const std::string& get(const char* key);
    static const std::string& get(const std::string& key) { return get(key.c_str()); }
    static const std::string& getLocale();
    static void setLocale(const std::string& name);
    // The interface languages: locale code and English display name.
    static const std::vector<std::pair<std::string, std::string>>& getLanguages();

    // The catalogue of one locale.
    class messages_rep {
    public:
        explicit messages_rep(const std::string& name);
        const std::string& getMessage(const char* key);
        const std::string& getLocaleName() const { return localeName; }
        const MessageMap& getTexts() const { return texts; }

    private:
        friend class Messages;
        // Lookup without logging; `missing` tells that the marker text was stored.
        const std::string& find(const char* key, bool& missing);

        MessageMap texts;
        std::string localeName;
    };

    // From construction to destruction no catalogue is current: the next
    // lookup builds one from the environment, and setLocale replaces it. The
    // catalogue before it is current again afterwards. The texts of every
    // catalogue stay valid for the life of the process.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        messages_rep* previous;
    };
};

// True when the name's part before the first "." is a locale whose console
// handles in-place output.
bool isKnownLocale(const std::string& name);

// The fill functions of the catalogues, each generated at build time from
// its data file (src/messages/<name>.texts, src/messages/locales/<name>.texts;
// see message_file.h). The English catalogue, in the order every catalogue
// stores it; its general texts hold the command-line help too.
void fillMessages_en_US_general(MessageMap& m);
void fillMessages_en_US_usage(MessageMap& m);
void fillMessages_en_US_web(MessageMap& m);
void fillMessages_en_US_errors(MessageMap& m);

// The translated catalogues.
#define WX_DECLARE_LOCALE_FILLS(loc)                    \
    void fillMessages_##loc##_general(MessageMap& m);   \
    void fillMessages_##loc##_web(MessageMap& m);       \
    void fillMessages_##loc##_errors(MessageMap& m);
WX_DECLARE_LOCALE_FILLS(de_DE)
WX_DECLARE_LOCALE_FILLS(es_ES)
WX_DECLARE_LOCALE_FILLS(fr_FR)
WX_DECLARE_LOCALE_FILLS(it_IT)
WX_DECLARE_LOCALE_FILLS(ja_JP)
WX_DECLARE_LOCALE_FILLS(nl_NL)
WX_DECLARE_LOCALE_FILLS(ru_RU)
WX_DECLARE_LOCALE_FILLS(zh_CN)
WX_DECLARE_LOCALE_FILLS(zh_TW)
WX_DECLARE_LOCALE_FILLS(pl_PL)
WX_DECLARE_LOCALE_FILLS(pt_BR)
WX_DECLARE_LOCALE_FILLS(ko_KR)
#undef WX_DECLARE_LOCALE_FILLS
