/*
 * Fixes, type by type, which texts a setting accepts, what form it stores and which reason it
 * gives for a refusal. Plain accept-or-refuse rules go through check, which takes a factory and a
 * table of texts. Tests of stored values or reasons build the setting themselves, because they
 * need to read it after the call. The path tests also need a scratch directory on disk, made
 * before each of them and removed afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/param_types.h"
#include "messages/messages.h"
#include "settings_fixture.h"
#include "support/error_text.h"

namespace {

using settingstest::SettingsTest;

struct Case {
    std::string text;
    bool valid;
};

class ParamTypes : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        component = settingstest::installing("base", "prod");
    }

    // Validates every row with a fresh setting from `make`.
    void check(const char* type, const std::function<ParamPtr(WxComponent*)>& make, const std::vector<Case>& rows) {
        for (const Case& row : rows) {
            ParamPtr p = make(component.get());
            // The quotes make empty texts and stray blanks visible in a failure message, and
            // EXPECT lets the remaining rows run after a mismatch.
            EXPECT_EQ(p->validate(row.text), row.valid) << type << " '" << row.text << "'";
        }
    }

    std::unique_ptr<WxComponent> component;
};

TEST_F(ParamTypes, TypeNames) {
    WxComponent* c = component.get();
    // Names are compared exactly, including the two marker strings for hidden settings and groups,
    // so changing either one fails here.
    const std::vector<std::pair<ParamPtr, std::string>> rows = {
        {ParamPtr(new ParamInteger(c, "i", "", "")), "integer"},
        {ParamPtr(new ParamBool(c, "b")), "boolean"},
        {ParamPtr(new ParamString(c, "s", "", "", "")), "string"},
        {ParamPtr(new ParamPassword(c, "p", "", "", "", "")), "password"},
        {ParamPtr(new ParamFloat(c, "f", "", "")), "float"},
        {ParamPtr(new ParamEmail(c, "e")), "email"},
        {ParamPtr(new ParamDomain(c, "d")), "domain-name"},
        {ParamPtr(new ParamHostname(c, "h")), "host-name"},
        {ParamPtr(new ParamEnum(c, "n")), "enum"},
        {ParamPtr(new ParamPath(c, "a", false)), "path"},
        {ParamPtr(new ParamUrl(c, "u")), "url"},
        {ParamPtr(new ParamStatic(c, "t")), "static-text"},
        {ParamPtr(new ParamHidden(c, "x")), "__type_hidden__tei9Rae9__"},
        {ParamPtr(new ParamGroup(c, "g")), "__group_no_type__doh1Oolo__"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.first->getType(), row.second);
}

TEST_F(ParamTypes, IntegerFollowsTheNumberRuleOnly) {
    // The catalogue's bounds are carried but not checked.
    auto make = [](WxComponent* c) { return ParamPtr(new ParamInteger(c, "port", "10", "20")); };
    // With bounds 10 and 20, both 0 and 8443 still pass. The limits that do apply are those of a
    // signed 32-bit number: 2147483647 passes and 2147483648 does not. Signs are treated loosely,
    // so "--" and "1-2" pass, as does an empty text, but a leading blank, a decimal point or a hex
    // prefix is refused.
    check("integer", make,
          {{"", true},           {"0", true},           {"8443", true},         {"-5", true},
           {"+7", true},         {"1-2", true},         {"--", true},           {"2147483647", true},
           {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false}, {"99999999999999999999", false},
           {"12a", false},       {"1.5", false},        {" 1", false},          {"0x10", false}});
}

TEST_F(ParamTypes, BooleanAcceptsSixWordsAndStoresTrueOrFalse) {
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"YES", "true"}, {"y", "true"}, {"True", "true"}, {"yes", "true"},
        {"N", "false"},  {"no", "false"}, {"FALSE", "false"}, {"nO", "false"},
    };
    // Case is ignored on entry and the word is translated on storing, so "YES" reads back as
    // "true" and "nO" as "false".
    for (const auto& row : accepted) {
        ParamBool p(component.get(), "b");
        EXPECT_TRUE(p.setValue(row.first)) << row.first;
        EXPECT_EQ(p.getValue(), row.second) << row.first;
    }
    // The whole word has to match: a shortened "t", an extra letter or a leading blank is refused.
    // Unlike an integer, a boolean also refuses the empty text.
    check("boolean", [](WxComponent* c) { return ParamPtr(new ParamBool(c, "b")); },
          {{"1", false}, {"0", false}, {"", false}, {"t", false}, {"yess", false}, {" yes", false}});
}

TEST_F(ParamTypes, BooleanStoreOfAnUncheckedTextIsAnInternalError) {
    ParamBool p(component.get(), "b");
    // Calling storeValue directly skips the validation in setValue. "maybe" has no stored form, so
    // the call raises an error instead of keeping the text.
    EXPECT_THAT(wxtest::failureOf([&] { p.storeValue("maybe"); }),
                testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                               testing::HasSubstr(" ParamBool, line ")));
}

TEST_F(ParamTypes, StringLengthsAndPattern) {
    auto make = [](const std::string& min, const std::string& max, const std::string& regex) {
        // The capture is by value because the returned function runs after make has returned, when
        // references to its arguments could dangle.
        return [=](WxComponent* c) { return ParamPtr(new ParamString(c, "s", min, max, regex)); };
    };
    // Both limits are inclusive: 3 and 5 letters pass, 2 and 6 do not. "ABCD" has a good length
    // and fails on the pattern alone.
    check("string 3..5 ^[a-z]+$", make("3", "5", "^[a-z]+$"),
          {{"ab", false}, {"abc", true}, {"abcd", true}, {"abcde", true}, {"abcdef", false}, {"ABCD", false}});
    check("string min x", make("x", "", ""), {{"", false}, {"abc", false}});
    // The limit is not read as 5 with the rest dropped; otherwise "abc" would fit. A limit that is
    // not wholly a number refuses the value.
    check("string max x", make("", "5x", ""), {{"abc", false}});
    check("string without limits", make("", "", ""), {{"", true}, {"anything at all", true}});
    // The pattern is found anywhere unless anchored; lengths count bytes.
    check("string pattern", make("", "", "[0-9]"), {{"ab1", true}, {"abc", false}});
    // The second text is one accented letter, but it takes two bytes in UTF-8 and so exceeds a
    // maximum of 1.
    check("string bytes", make("", "1", ""), {{"a", true}, {"\xc3\xa9", false}});
    // A pattern that does not compile leads to a plain refusal, not an error, even for the empty
    // text.
    check("string bad pattern", make("", "", "(unclosed"), {{"(unclosed", false}, {"", false}});
}

TEST_F(ParamTypes, PasswordGivesTheReasonOfARefusal) {
    struct Row {
        std::string min, max, regex, text;
        bool valid;
        // Expected texts are taken from the message catalogue, so rewording a message there does
        // not break these rows. It is empty for an accepted password.
        std::string reason;
    } rows[] = {
        {"6", "", "", "ab", false, settingstest::formatted("param_password_too_short", {"6"})},
        {"", "3", "", "abcd", false, settingstest::formatted("param_password_too_long", {"3"})},
        {"", "", "^[a-z]+$", "ab1", false, Messages::get("param_password_contains_invalid_characters")},
        {"six", "", "", "abcdef", false, Messages::get("param_password_validation_failed")},
        {"", "", "[", "abc", false, Messages::get("param_password_validation_failed")},
        {"2", "8", "^[a-z0-9]+$", "abc123", true, ""},
    };
    for (const Row& r : rows) {
        ParamPassword p(component.get(), "pw", r.min, r.max, r.regex, "admin");
        // setValue has to run first, since it produces the reason read on the next line. A limit
        // of "six" or the pattern "[" gives the general failure message, not the one for length or
        // characters.
        EXPECT_EQ(p.setValue(r.text), r.valid) << r.text;
        EXPECT_EQ(p.getValidationError(), r.reason) << r.text;
    }
}

TEST_F(ParamTypes, PasswordClearsAnEarlierReason) {
    ParamPassword p(component.get(), "pw", "6", "", "", "");
    EXPECT_FALSE(p.setValue("ab"));
    EXPECT_NE(p.getValidationError(), "");
    // Seven characters meet the minimum of 6, and this success must wipe the reason left by "ab".
    EXPECT_TRUE(p.setValue("abcdefg"));
    EXPECT_EQ(p.getValidationError(), "");
}

TEST_F(ParamTypes, FloatPatternAndBounds) {
    auto make = [](const std::string& min, const std::string& max) {
        return [=](WxComponent* c) { return ParamPtr(new ParamFloat(c, "f", min, max)); };
    };
    // Both bounds are inclusive, so 1.5 and 2 themselves pass.
    check("float 1.5..2", make("1.5", "2"),
          {{"1.5", true}, {"2", true}, {"1.75", true}, {"2.5", false}, {"1.49", false}, {"abc", false},
           // With a bound, a text that does not begin with a number is refused.
           {"x1", false}});
    // Without bounds it is enough that a number occurs somewhere: "x1" passes, while "abc" and a
    // lone point hold no digit and fail.
    check("float unbounded", make("", ""),
          {{"x1", true}, {"-1e3", true}, {".5", true}, {"5.", true}, {"+2E-2", true}, {"abc", false}, {"", false},
           {".", false}});
    // A missing bound leaves that side open, so 1e30 passes with only a minimum of -1.
    check("float min only", make("-1", ""), {{"-1", true}, {"-1.01", false}, {"1e30", true}});
    // As with string lengths, a bound that is not a number refuses the value, here a plain 1.
    check("float bad bound", make("low", ""), {{"1", false}});
}

TEST_F(ParamTypes, EmailNeedsOneAtSignWithTextAround) {
    // The part after the at sign needs no dot, so "a@b" passes; a second at sign or an empty side
    // is refused.
    check("email", [](WxComponent* c) { return ParamPtr(new ParamEmail(c, "e")); },
          {{"a@b", true}, {"admin@example.test", true}, {"a@@b", false}, {"a@b@c", false}, {"@b", false},
           {"a@", false}, {"", false}, {"ab", false}});
}

TEST_F(ParamTypes, DomainNameRule) {
    // A label may hold 63 characters, so these two lengths sit on either side of the limit.
    const std::string label63(63, 'a');
    const std::string label64(64, 'a');
    // 255 bytes of labels still pass; 256 do not, whatever they hold.
    std::string long255 = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                          std::string(63, 'd');
    std::string long256 = long255 + "e";
    // Four labels of 63 and three dots make 252 + 3 = 255. The assertion stops the test if the
    // text no longer sits on that boundary.
    ASSERT_EQ(long255.size(), 255u);
    // At least two labels are needed, hyphens may stand only inside a label, and empty labels are
    // refused, which rules out a trailing dot. Names used for reverse lookup are refused although
    // their labels are well formed.
    check("domain", [](WxComponent* c) { return ParamPtr(new ParamDomain(c, "d")); },
          {{"example", false},
           {"a.b", true},
           {"example.test", true},
           {"xn--80ak6aa92e.com", true},
           {"a1-b2.c3", true},
           {"-a.b", false},
           {"a-.b", false},
           {"a.-b", false},
           {label63 + ".com", true},
           {label64 + ".com", false},
           {long255, true},
           {long256, false},
           {"localhost.rev", false},
           {"4.3.2.1.in-addr.arpa", false},
           {"a_b.c", false},
           {"a..b", false},
           {"a.b.", false},
           {".a.b", false},
           {"", false},
           {"a b.c", false}});
}

TEST_F(ParamTypes, HostNameIsADomainOrHoldsADottedQuad) {
    check("host", [](WxComponent* c) { return ParamPtr(new ParamHostname(c, "h")); },
          {{"10.0.0.1", true},
           {"host 1.2.3.4", true},
           {"host.example.test", true},
           {"host", false},
           {"localhost.rev", false},
           {"1.0.0.127.in-addr.arpa", false},
           {"1.2.3", true},
           {"a_b", false},
           {std::string(252, 'a') + "1.2.3.4", false}});
}

TEST_F(ParamTypes, UrlNeedsSchemeHostAndSlash) {
    // Scheme and host must both be non-empty, and a slash must follow the host. The scheme may
    // hold digits and underscores, as "ftp_1" shows.
    check("url", [](WxComponent* c) { return ParamPtr(new ParamUrl(c, "u")); },
          {{"http://host/", true}, {"https://host.example.test/path/x", true}, {"ftp_1://h/", true},
           {"http://host", false}, {"://host/", false}, {"http:///", false}, {"", false}});
}

TEST_F(ParamTypes, EnumAcceptsChoiceValuesExactly) {
    auto make = [](WxComponent* c) {
        auto p = new ParamEnum(c, "n");
        // The choices are set through the concrete type before the object is handed to ParamPtr.
        p->setChoices({{"a", "First"}, {"b", "Second"}});
        return ParamPtr(p);
    };
    // The text is compared with the choice's value, not its label, so "First" is refused; case and
    // trailing blanks count too.
    check("enum", make, {{"a", true}, {"b", true}, {"A", false}, {"First", false}, {"", false}, {"a ", false}});
    // An empty list of choices accepts nothing, rather than letting any text through.
    check("enum without choices", [](WxComponent* c) { return ParamPtr(new ParamEnum(c, "n")); },
          {{"", false}, {"a", false}});
}

TEST_F(ParamTypes, AnyTextForStaticHiddenAndGroup) {
    // Each lambda has a type of its own; spelling out std::function gives the list one element
    // type to loop over.
    for (auto make : std::vector<std::function<ParamPtr(WxComponent*)>>{
             [](WxComponent* c) { return ParamPtr(new ParamStatic(c, "t")); },
             [](WxComponent* c) { return ParamPtr(new ParamHidden(c, "x")); },
             [](WxComponent* c) { return ParamPtr(new ParamGroup(c, "g")); },
         })
        check("free", make, {{"", true}, {"any \" text\n", true}});
}

class PathParam : public ParamTypes {
protected:
    void SetUp() override {
        ParamTypes::SetUp();
        // The path pattern allows no ".", which the scratch directory name has.
        ASSERT_EQ(system("rm -rf /tmp/wx_path_cases && mkdir -p '/tmp/wx_path_cases/my dir' && "
                         "touch /tmp/wx_path_cases/file"),
                  0);
    }
    // Cleanup runs in reverse order of SetUp, and GoogleTest calls it even when a test assertion
    // failed. The negation uses the result of system, because a bare cast to void does not silence
    // the unused-result warning in GCC.
    void TearDown() override {
        (void)!system("rm -rf /tmp/wx_path_cases");
        ParamTypes::TearDown();
    }
};

TEST_F(PathParam, ChecksInOrderAndGivesTheReason) {
    struct Row {
        std::string text;
        bool mustExist;
        // Holds a message key, not the message itself; the loop looks it up only when it is not
        // empty.
        std::string reason;   // "" when valid
    } rows[] = {
        {"/usr/local/", false, ""},
        {"/tmp/wx_path_cases/my dir", true, ""},
        {"/opt/my dir", false, ""},
        {"/opt/with\\backslash(1)", false, ""},
        {"usr/local", false, "param_path_not_full"},
        {"", false, "param_path_not_full"},
        {"/tmp/wx_path_cases/file", false, "param_path_not_directory"},
        {"/opt/dir.1", false, "param_path_contains_invalid_characters"},
        {"/opt/caf\xc3\xa9", false, "param_path_contains_invalid_characters"},
        {"/", false, "param_path_contains_invalid_characters"},
        {"/opt/dir.1", true, "param_path_contains_invalid_characters"},
        {"/tmp/wx_path_cases/missing", true, "param_path_not_exists"},
    };
    // The rows fix the order of the checks. "/opt/dir.1" with mustExist set reports bad
    // characters, so the pattern is tried before existence. An existing plain file is refused even
    // when the path need not exist.
    for (const Row& r : rows) {
        ParamPath p(component.get(), "dir", r.mustExist);
        EXPECT_EQ(p.validate(r.text), r.reason.empty()) << r.text;
        EXPECT_EQ(p.getValidationError(), r.reason.empty() ? "" : Messages::get(r.reason)) << r.text;
    }
}

TEST_F(PathParam, StoresWithoutTrailingSlashes) {
    ParamPath p(component.get(), "dir", true);
    // This path must be a directory on the machine running the test, since mustExist is true.
    // Trailing slashes are dropped only from the stored value; the entered text keeps all three.
    EXPECT_TRUE(p.setValue("/usr/local///"));
    EXPECT_EQ(p.getValue(), "/usr/local");
    EXPECT_EQ(p.getEnteredValue(), "/usr/local///");
}

TEST_F(PathParam, LogsThePatternThatDidNotMatch) {
    ParamPath p(component.get(), "dir", false);
    EXPECT_FALSE(p.validate("/opt/dir.1"));
    // The dot in "dir.1" is what fails, as the bracket list has letters, digits, underscore,
    // blanks, parentheses, backslash, slash and hyphen but no dot. The plus sign requires a
    // character after the first slash, which is why "/" alone is refused as well.
    EXPECT_NE(log().find("DEBUG: The regular expression ^/[[:alnum:]_[:blank:]()\\/-]+$ did not match the pattern "
                         "/opt/dir.1\n"),
              std::string::npos)
        << log();
}

} // namespace
