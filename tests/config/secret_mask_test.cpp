#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/secret_mask.h"

namespace {

TEST(MaskedUrlTest, HidesOnlyThePasswordOfTheUserPart) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://user:secret@host/path/", "http://user:***@host/path/"},
        {"https://user:p@ss:w@rd@host:8080/a@b", "https://user:***@host:8080/a@b"},
        {"ftp://user@host/pub/", "ftp://user@host/pub/"},
        {"http://host/path@with:colon", "http://host/path@with:colon"},
        {"http://u:p@host?x=@", "http://u:***@host?x=@"},
        {"/local/path:with@signs", "/local/path:with@signs"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, maskedUrl(c.url)) << c.url;
}

// Free text: the password of every URL, whatever its length; the rest stays.
TEST(MaskedUrlPasswordsTest, EveryUrlInFreeText) {
    struct Case {
        const char* name;
        const char* text;
        const char* shown;
    } cases[] = {
        {"a sources list line", "deb [signed-by=/k.gpg] http://u:pw@127.0.0.1:8080/talvo/ bookworm main\n",
         "deb [signed-by=/k.gpg] http://u:***@127.0.0.1:8080/talvo/ bookworm main\n"},
        {"two on a line, then one on the next", "Get http://a:b@h/x and ftp://c:d@e:21/y\nhttps://f:gh@i\n",
         "Get http://a:***@h/x and ftp://c:***@e:21/y\nhttps://f:***@i\n"},
        {"percent-encoded", "http://u:p%40ss%3Aw@host/", "http://u:***@host/"},
        {"an '@' in the password", "http://u:p@ss@host/", "http://u:***@host/"},
        {"ends at a blank", "http://u:secret@host said x:y@z", "http://u:***@host said x:y@z"},
        {"ends at a quote", "url='http://u:pw@h' other:o@p'", "url='http://u:***@h' other:o@p'"},
        {"ends with the text", "proxy http://u:pw@h", "proxy http://u:***@h"},
        {"user alone", "ftp://user@host/pub/", "ftp://user@host/pub/"},
        {"'@' and ':' in the path", "http://host/path@with:colon", "http://host/path@with:colon"},
        {"nothing after the scheme", "x://", "x://"},
        {"no URL", "user:pass@host", "user:pass@host"},
    };
    for (const Case& c : cases) EXPECT_EQ(maskedUrlPasswords(c.text), c.shown) << c.name;
}

// Free text: only whole occurrences of secrets of four characters or more;
// a one-letter password must not mask that letter in every word.
TEST(MaskedSecretsTest, WholeOccurrencesOfLongEnoughSecrets) {
    struct Case {
        const char* name;
        std::set<std::string> secrets;
        const char* text;
        const char* shown;
    } cases[] = {
        {"one character", {"a"}, "a cat and a dog", "a cat and a dog"},
        {"three characters", {"abc"}, "abc abc", "abc abc"},
        {"four characters", {"abcd"}, "abcd", "***"},
        {"every whole occurrence", {"t0ken"}, "t0ken,t0ken t0ken.", "***,*** ***."},
        {"inside a longer word", {"cret"}, "secret cretin", "secret cretin"},
        {"joined by an underscore", {"t0ken"}, "my_t0ken t0ken_2", "my_t0ken t0ken_2"},
        {"between punctuation", {"Pw9x"}, "http://u:Pw9x@host", "http://u:***@host"},
        // Its edges are no letters: what surrounds them does not matter.
        {"a secret with punctuation at its edges", {":@s!"}, "ab:@s!cd", "ab***cd"},
        {"the longer of two overlapping first", {"abcd", "abcdefgh"}, "x abcdefgh y abcd", "x *** y ***"},
        {"no secrets", {}, "text", "text"},
    };
    for (const Case& c : cases) EXPECT_EQ(maskedSecrets(c.text, c.secrets), c.shown) << c.name;
}

// The command line masks the values of secret options and of the secret
// installation settings in place, whatever their length.
TEST(MaskedCommandLineTest, SecretSettingsOfAnyLength) {
    const std::vector<std::string> arguments = {"wendrix", "--set-option", "admin_pw=ab", "install", "talvo",
                                                "--options", "admin_pw=a", "other=ab", "--proxy-password", "x"};
    EXPECT_EQ(maskedCommandLine(arguments, {"admin_pw"}),
              "wendrix --set-option admin_pw=*** install talvo --options admin_pw=*** other=ab --proxy-password ***");
    EXPECT_EQ(maskedCommandLine(arguments),
              "wendrix --set-option admin_pw=ab install talvo --options admin_pw=a other=ab --proxy-password ***");
    // Before any setting's type is known, every setting's value.
    EXPECT_EQ(maskedCommandLine(arguments, {}, true),
              "wendrix --set-option admin_pw=*** install talvo --options admin_pw=*** other=*** --proxy-password ***");
}

// A URL's password, in an option's value or a word of its own; a setting's
// value is masked whole.
TEST(MaskedCommandLineTest, PasswordsOfUrls) {
    const std::vector<std::string> arguments = {
        "wendrix", "--source", "https://mirror:Pw-1@m.example/talvo/", "--ext-catalog-url=http://u:p@c.example/",
        "--add-source", "repodata,10,http://a:Pw-2@r.example/", "--set-option", "SOURCE=http://b:Pw-3@s.example/",
        "http://c:Pw-4@t.example/"};
    EXPECT_EQ(maskedCommandLine(arguments),
              "wendrix --source https://mirror:***@m.example/talvo/ --ext-catalog-url=http://u:***@c.example/ "
              "--add-source repodata,10,http://a:***@r.example/ --set-option SOURCE=http://b:***@s.example/ "
              "http://c:***@t.example/");
    EXPECT_NE(maskedCommandLine(arguments, {}, true).find(" --set-option SOURCE=*** "), std::string::npos);
    EXPECT_EQ(maskedSourceDefinition("repodata,10,http://a:Pw-2@r.example/,user,secret"),
              "repodata,10,http://a:***@r.example/,user,***");
}

// The values of password options: overwritten in place in the process's
// own arguments (each word keeps its length), and left out with their
// options from a command line handed to another image.
TEST(SecretOptionValuesTest, WipedInPlaceAndLeftOutOfACopy) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> wiped;
        std::vector<std::string> kept;
        std::string last;
    } cases[] = {
        {{"wendrix", "install", "--proxy-password", "S3cret", "--source", "/s"},
         {"wendrix", "install", "--proxy-password", "xxxxxx", "--source", "/s"},
         {"wendrix", "install", "--source", "/s"},
         "S3cret"},
        {{"wendrix", "--proxy-password=S3cret", "--proxy-user=agent"},
         {"wendrix", "--proxy-password=xxxxxx", "--proxy-user=agent"},
         {"wendrix", "--proxy-user=agent"},
         "S3cret"},
        {{"wendrix", "--proxy-pa", "first", "--proxy-password", "second"},
         {"wendrix", "--proxy-pa", "xxxxx", "--proxy-password", "xxxxxx"},
         {"wendrix"},
         "second"},
        // The value is the next word, whatever it looks like.
        {{"wendrix", "--proxy-password", "--source"}, {"wendrix", "--proxy-password", "xxxxxxxx"}, {"wendrix"},
         "--source"},
        {{"wendrix", "--proxy-password"}, {"wendrix", "--proxy-password"}, {"wendrix", "--proxy-password"}, ""},
        // A setting's value: the catalogue tells which ones are secret only
        // later, so every one goes from the process list; none is an option
        // to leave out of a copy.
        {{"wendrix", "--proxy-port", "3128", "--proxy-user", "agent", "PASSWORD_SETTING=hidden"},
         {"wendrix", "--proxy-port", "3128", "--proxy-user", "agent", "PASSWORD_SETTING=xxxxxx"},
         {"wendrix", "--proxy-port", "3128", "--proxy-user", "agent", "PASSWORD_SETTING=hidden"},
         ""},
        {{"wendrix", "--set-option", "status_key=K3y-v", "--set-option=workers=4", "install", "talvo", "--options",
          "api_token=T0k", "mode="},
         {"wendrix", "--set-option", "status_key=xxxxx", "--set-option=workers=x", "install", "talvo", "--options",
          "api_token=xxx", "mode="},
         {"wendrix", "--set-option", "status_key=K3y-v", "--set-option=workers=4", "install", "talvo", "--options",
          "api_token=T0k", "mode="},
         ""},
        // The password of a URL, wherever the URL is given.
        {{"wendrix", "--source", "http://mirror:Pw-1@m.example/", "--ext-catalog-url=https://u:p@c.example/x",
          "--add-source", "repodata,10,http://a:Pw-2@r.example/,user,VAR_NAME"},
         {"wendrix", "--source", "http://mirror:xxxx@m.example/", "--ext-catalog-url=https://u:x@c.example/x",
          "--add-source", "repodata,10,http://a:xxxx@r.example/,user,xxxxxxxx"},
         {"wendrix", "--source", "http://mirror:Pw-1@m.example/", "--ext-catalog-url=https://u:p@c.example/x",
          "--add-source", "repodata,10,http://a:Pw-2@r.example/,user,VAR_NAME"},
         ""},
        {{"wendrix", "--", "--proxy-password", "word"},
         {"wendrix", "--", "--proxy-password", "word"},
         {"wendrix", "--", "--proxy-password", "word"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        std::string last = "before";
        EXPECT_EQ(c.kept, withoutSecretOptions(c.arguments, last));
        EXPECT_EQ(c.last, last);
        std::vector<std::string> memory = c.arguments;
        std::vector<char*> argv;
        for (std::string& word : memory) argv.push_back(&word[0]);
        argv.push_back(nullptr);
        wipeSecretOptionValues(static_cast<int>(memory.size()), argv.data());
        std::vector<std::string> wiped;
        for (char** word = argv.data(); *word != nullptr; ++word) wiped.emplace_back(*word);
        EXPECT_EQ(c.wiped, wiped);
    }
}

} // namespace
