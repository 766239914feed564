#include "catalogue_check.h"

// The frames of the translated catalogues and the checker's row for each
// locale: the rules on which the families of locales differ. The keys every
// locale holds are not the frames' business: they are those of the English
// catalogue, group by group (catalogueKeys).

namespace catalogue_check {

namespace {

// In usage_header and usage_commands the command synopsis is for the reader.
const std::vector<std::pair<std::string, std::string>> kSynopsisWords = {
    {"usage_header", "OPTIONS"},
    {"usage_commands", "OPTIONS"},
    {"usage_commands", "COMMAND"},
};

Frame makeFrameJaNlRuZh() {
    Frame f;
    f.name = "ja_JP, nl_NL, ru_RU, zh_CN";
    f.sameAsEnglish = {"error_rep_none", "web_warn_server_end", "web_copyright"};
    return f;
}

Frame makeFrameTwPlBrKoDe() {
    Frame f;
    f.name = "zh_TW, pl_PL, pt_BR, ko_KR, de_DE";
    f.numberedInAnyOrder = true;
    f.sameAsEnglish = {"error_rep_none", "web_copyright"};
    f.translatableTokens = kSynopsisWords;
    return f;
}

Frame makeFrameEsFrIt() {
    Frame f;
    f.name = "es_ES, fr_FR, it_IT";
    f.sameAsEnglish = {"error_rep_none"};
    f.escapedApostrophes = true;
    f.keepsLineCount = true;
    f.latin1Only = true;
    f.translatableTokens = kSynopsisWords;
    return f;
}

Frame makeFrameFr() {
    Frame f = makeFrameEsFrIt();
    f.name = "fr_FR";
    f.frenchSpacing = true;
    return f;
}

// A Chinese locale's frame: its family's with the rule of its script.
Frame withScript(Frame f, const char* name, HanScript han) {
    f.name = name;
    f.han = han;
    return f;
}

} // namespace

const Frame& frameJaNlRuZh() {
    static const Frame frame = makeFrameJaNlRuZh();
    return frame;
}

const Frame& frameTwPlBrKoDe() {
    static const Frame frame = makeFrameTwPlBrKoDe();
    return frame;
}

const Frame& frameEsFrIt() {
    static const Frame frame = makeFrameEsFrIt();
    return frame;
}

const Frame& frameFr() {
    static const Frame frame = makeFrameFr();
    return frame;
}

const Frame& frameZhCN() {
    static const Frame frame = withScript(makeFrameJaNlRuZh(), "zh_CN", HanScript::Simplified);
    return frame;
}

const Frame& frameZhTW() {
    static const Frame frame = withScript(makeFrameTwPlBrKoDe(), "zh_TW", HanScript::Traditional);
    return frame;
}

#define WX_LOCALE_ROW(loc, frame) \
    {#loc ".UTF-8", &frame(), {fillMessages_##loc##_general, fillMessages_##loc##_web, fillMessages_##loc##_errors}}

const std::vector<LocaleRow>& locales() {
    static const std::vector<LocaleRow> rows = {
        WX_LOCALE_ROW(ja_JP, frameJaNlRuZh),   WX_LOCALE_ROW(nl_NL, frameJaNlRuZh),
        WX_LOCALE_ROW(ru_RU, frameJaNlRuZh),   WX_LOCALE_ROW(zh_CN, frameZhCN),
        WX_LOCALE_ROW(zh_TW, frameZhTW), WX_LOCALE_ROW(pl_PL, frameTwPlBrKoDe),
        WX_LOCALE_ROW(pt_BR, frameTwPlBrKoDe), WX_LOCALE_ROW(ko_KR, frameTwPlBrKoDe),
        WX_LOCALE_ROW(de_DE, frameTwPlBrKoDe), WX_LOCALE_ROW(es_ES, frameEsFrIt),
        WX_LOCALE_ROW(fr_FR, frameFr),     WX_LOCALE_ROW(it_IT, frameEsFrIt),
    };
    return rows;
}

#undef WX_LOCALE_ROW

} // namespace catalogue_check
