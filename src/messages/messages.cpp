/*
 * Keeps message catalogues by locale and answers text lookups from the current one. A lookup takes
 * the installed catalogue or, when there is none, builds one from the environment's locale;
 * setLocale installs another, and Scope sets the current one aside for a while. Each catalogue
 * starts with the English texts and a translation is laid over them, so an untranslated key reads
 * in English. One mutex guards the current pointer, the owning list and the lookups of
 * Messages::get.
 */
#include "messages/messages.h"

#include <cassert>
#include <cstdlib>
#include <locale>
#include <memory>
#include <mutex>

#include "core/log.h"

namespace {

using FillFunction = void (*)(MessageMap&);

struct TranslatedLocale {
    const char* name;
    FillFunction general;
    FillFunction web;
    FillFunction errors;
};

// WX_LOCALE_ROW(de_DE, "de_DE.UTF-8") names fillMessages_de_DE_general, _web and _errors, so a new
// row needs those three declared in messages.h.
#define WX_LOCALE_ROW(loc, name) {name, fillMessages_##loc##_general, fillMessages_##loc##_web, fillMessages_##loc##_errors}
const TranslatedLocale kTranslatedLocales[] = {
    WX_LOCALE_ROW(de_DE, "de_DE.UTF-8"),
    WX_LOCALE_ROW(es_ES, "es_ES.UTF-8"),
    WX_LOCALE_ROW(fr_FR, "fr_FR.UTF-8"),
    WX_LOCALE_ROW(it_IT, "it_IT.UTF-8"),
    WX_LOCALE_ROW(ja_JP, "ja_JP.UTF-8"),
    WX_LOCALE_ROW(nl_NL, "nl_NL.UTF-8"),
    WX_LOCALE_ROW(ru_RU, "ru_RU.UTF-8"),
    WX_LOCALE_ROW(zh_CN, "zh_CN.UTF-8"),
    WX_LOCALE_ROW(zh_TW, "zh_TW.UTF-8"),
    WX_LOCALE_ROW(pl_PL, "pl_PL.UTF-8"),
    WX_LOCALE_ROW(pt_BR, "pt_BR.UTF-8"),
    WX_LOCALE_ROW(ko_KR, "ko_KR.UTF-8"),
};
#undef WX_LOCALE_ROW

const char* const kEnglishNames[] = {"C", "POSIX", "en_US", "en_US.UTF-8"};

// Kept apart from the catalogues: da_DK is listed without a translation, ja_JP has one and is not
// listed.
const char* const kKnownLocales[] = {
    "C", "POSIX", "en_US", "ar", "ca_ES", "cs_CZ", "da_DK", "de_DE", "el_GR", "es_ES",
    "fi_FI", "fr_FR", "he_IL", "hu_HU", "id_ID", "it_IT", "ms_MY", "nb_NO", "nl_NL", "pl_PL",
    "pt_BR", "pt_PT", "ro_RO", "ru_RU", "sv_SE", "tl_PH", "tr_TR", "uk_UA", "vi_VN",
};

// The current catalogue and every catalogue it replaced. Replaced catalogues
// are kept until exit, so a text that a lookup returned stays readable while
// another thread changes the locale. Never destroyed, for the same reason.
struct Catalogues {
    std::mutex mutex;
    Messages::messages_rep* current = nullptr;
    std::vector<std::unique_ptr<Messages::messages_rep>> all;
};

Catalogues& catalogues() {
    static Catalogues* c = new Catalogues;
    return *c;
}

// Set while this thread builds the first catalogue: the log it writes may ask
// for the locale, which must not start a second build.
thread_local bool buildingFirst = false;

// std::locale("") throws when the system lacks the locale the environment names. The name then
// stays empty, which gives the English texts, and the environment is set to "C" so that a later
// attempt succeeds.
std::string environmentLocaleName() {
    std::string name;
    try {
        std::locale env("");
        name = env.name();
        LogRecord(2, LOG_LINE) << "Environment locale name is '" << name << "'";
    } catch (...) {
        LogRecord(1, LOG_LINE) << "Can't create locale object, check your locale settings.\nWendrix will use en_US locale.";
        setenv("LC_ALL", "C", 1);
        setenv("LANG", "C", 1);
    }
    return name;
}

Messages::messages_rep* install(std::unique_ptr<Messages::messages_rep> rep, bool onlyIfNone) {
    Catalogues& c = catalogues();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Two threads may both have built a first catalogue: the later one gets the one installed
    // before, and its own is destroyed on return.
    if (onlyIfNone && c.current != nullptr) return c.current;
    c.current = rep.get();
    c.all.push_back(std::move(rep));
    return c.current;
}

Messages::messages_rep* current() {
    {
        Catalogues& c = catalogues();
        std::lock_guard<std::mutex> guard(c.mutex);
        if (c.current != nullptr) return c.current;
    }
    // Built without the mutex: the build logs, and a thread that holds the log's lock may be
    // waiting for this mutex to learn the locale.
    buildingFirst = true;
    std::string name = environmentLocaleName();
    auto rep = std::make_unique<Messages::messages_rep>(name);
    buildingFirst = false;
    return install(std::move(rep), true);
}

} // namespace

Messages::messages_rep::messages_rep(const std::string& name) : localeName(name) {
    fillMessages_en_US_general(texts);
    fillMessages_en_US_web(texts);
    fillMessages_en_US_errors(texts);

    for (const char* english : kEnglishNames)
        if (name == english) return;

    // Names are compared whole: "de_DE.UTF-8" finds its row, "de_DE" does not and ends in English.
    for (const auto& row : kTranslatedLocales) {
        if (name == row.name) {
            row.general(texts);
            row.web(texts);
            row.errors(texts);
            return;
        }
    }

    // One text: an empty name must leave two blanks, not the log's empty marker.
    LogRecord(1, LOG_LINE) << "Warning: Locale " + name + " is not supported, used en_US.";
    std::string supported = "Supported non-english locales are: en_US.UTF-8";
    for (const auto& row : kTranslatedLocales) supported += std::string(" ") + row.name;
    LogRecord(1, LOG_LINE) << supported;
    localeName = "en_US";
}

// Storing the marker makes the next lookup of the key a hit, so a catalogue reports each missing
// key once. Map nodes never move, so returned references survive later insertions. The caller must
// keep other threads out.
const std::string& Messages::messages_rep::find(const char* key, bool& missing) {
    assert(key != nullptr);
    auto it = texts.find(key);
    missing = it == texts.end();
    if (!missing) return it->second;
    return texts.emplace(key, std::string(key) + "_(non_localized)").first->second;
}

const std::string& Messages::messages_rep::getMessage(const char* key) {
    bool missing = false;
    const std::string& text = find(key, missing);
    if (missing) LogRecord(1, LOG_LINE) << "Warning: unlocalized key " << key;
    return text;
}

const std::string& Messages::get(const char* key) {
    // Another thread may replace the catalogue before the lock below is taken; the text then comes
    // from the older one, which still exists.
    messages_rep* rep = current();
    bool missing = false;
    const std::string* text;
    {
        // A lookup may store the marker text: it must not race another lookup.
        std::lock_guard<std::mutex> guard(catalogues().mutex);
        text = &rep->find(key, missing);
    }
    // Logged outside the catalogue lock: the log asks for the locale while it
    // holds its own lock.
    if (missing) LogRecord(1, LOG_LINE) << "Warning: unlocalized key " << key;
    return *text;
}

const std::string& Messages::getLocale() {
    static const std::string none;
    if (buildingFirst) return none;
    return current()->getLocaleName();
}

void Messages::setLocale(const std::string& requested) {
    std::string name = requested;
    if (!name.empty() && name.find('.') == std::string::npos) name += ".UTF-8";
    LogRecord(2, LOG_LINE) << "Messages::setLocale: try to create object for locale: " + name;
    // "pt-BR" has become "pt-BR.UTF-8" by now and turns into "pt_BR.UTF-8", the spelling of the
    // rows.
    if (name.size() > 3 && name[2] == '-') name[2] = '_';
    install(std::make_unique<messages_rep>(name), false);
    // The first lookup in a later Scope builds from these variables. They get the requested name
    // even where the catalogue fell back to en_US.
    setenv("LC_ALL", name.c_str(), 1);
    setenv("LANG", name.c_str(), 1);
    LogRecord(3, LOG_LINE) << "DEBUG: Messages::setLocale: updated locale in environment to: " + name;
}

const std::vector<std::pair<std::string, std::string>>& Messages::getLanguages() {
    static const std::vector<std::pair<std::string, std::string>> languages = {
        {"en_US", "English"},
        {"de_DE", "German"},
        {"es_ES", "Spanish"},
        {"fr_FR", "French"},
        {"it_IT", "Italian"},
        {"ja_JP", "Japanese"},
        {"nl_NL", "Dutch"},
        {"ru_RU", "Russian"},
        {"zh_CN", "Chinese"},
        {"zh_TW", "Chinese TW"},
        {"pl_PL", "Polish"},
        {"pt_BR", "Brazilian Portuguese"},
        {"ko_KR", "Korean"},
    };
    return languages;
}

// Acts on the whole process, not just this thread. `previous` is null when nothing was built yet.
Messages::Scope::Scope() {
    Catalogues& c = catalogues();
    std::lock_guard<std::mutex> guard(c.mutex);
    previous = c.current;
    c.current = nullptr;
}

Messages::Scope::~Scope() {
    Catalogues& c = catalogues();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Only the pointer goes back: environment changes made by setLocale inside the scope remain.
    c.current = previous;
}

bool isKnownLocale(const std::string& name) {
    // Without a dot find gives npos, and substr then takes the whole name.
    const std::string base = name.substr(0, name.find('.'));
    for (const char* known : kKnownLocales)
        if (base == known) return true;
    return false;
}
