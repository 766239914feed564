/*
 * Checks the ParamManager itself: how it turns the XML of settings into typed objects with
 * branches, how it expands [name] references in texts, and how it walks the result for a visitor.
 * Settings are created from XML literals and then looked up by id or position; failures come back
 * from creationFailure as one string. Two states outlive a single call and matter for the order of
 * steps: the current locale, which decides localized texts and [LOCALE], and the newest living
 * manager, which the static expandText uses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/param_manager.h"
#include "settings/param_types.h"
#include "messages/messages.h"
#include "settings_fixture.h"
#include "support/error_text.h"

namespace {

using settingstest::SettingsTest;

// Gives the tests one component, so that most of them pass just XML.
class ParamManagerTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        component = settingstest::installing("base", "prod");
    }
    // Hides the base's create, which also takes a component; tests with several components have to
    // name SettingsTest::create.
    void create(ParamManager& m, const std::string& xml) { SettingsTest::create(m, *component, xml); }

    std::unique_ptr<WxComponent> component;
};

// The exception a creation raised: an `error` as wxtest::failureOf describes
// it, or "tinybind code: text".
std::string creationFailure(const std::function<void()>& action) {
    // Two kinds of exception come from a creation: failureOf describes the class error and lets
    // tinybind's own pass through to this handler.
    try {
        return wxtest::failureOf(action);
    } catch (const tinybind::err& e) {
        return "tinybind " + std::to_string(e.code) + ": " + e.text;
    }
}

// Guards the mapping from the type attribute to the class. The first check compares the types as
// the settings report them, the casts below reach the fields of each class.
TEST_F(ParamManagerTest, EveryTypeOfTheCatalogueMakesItsClass) {
    ParamManager m;
    create(m, R"(
        <setting id="i" type="integer" min="1" max="9"/>
        <setting id="b" type="boolean"/>
        <setting id="s" type="string" min-length="2" max-length="4" regex="^x"/>
        <setting id="p" type="password" min-length="8" max-length="16" regex="[0-9]" validate-with-login="login"/>
        <setting id="f" type="float" min="0.5" max="1.5"/>
        <setting id="e" type="email"/>
        <setting id="d" type="domain-name"/>
        <setting id="h" type="host-name"/>
        <setting id="t" type="static-text"/>
        <setting id="x" type="hidden"/>
        <setting id="n" type="enum"><choice id="a"><name>A</name></choice><choice id="b"><name>B</name></choice></setting>
        <setting id="a" type="path" exists="yes"/>
        <setting id="u" type="url"/>
        <group><description>G</description></group>)");
    std::string types;
    // getParams keeps the order of the XML, so the whole list can be compared as one string.
    for (const ParamPtr& p : m.getParams()) types += p->getId() + ":" + p->getType() + " ";
    EXPECT_EQ(types,
              "i:integer b:boolean s:string p:password f:float e:email d:domain-name h:host-name t:static-text "
              "x:__type_hidden__tei9Rae9__ n:enum a:path u:url __SUBGROUP:__group_no_type__doh1Oolo__ ");

    auto i = boost::dynamic_pointer_cast<ParamInteger>(byId(m, "i"));
    // The limits are kept as the text of the attributes and not as numbers.
    EXPECT_EQ(i->min + "," + i->max, "1,9");
    auto s = boost::dynamic_pointer_cast<ParamString>(byId(m, "s"));
    EXPECT_EQ(s->minLength + "," + s->maxLength + "," + s->regex, "2,4,^x");
    auto p = boost::dynamic_pointer_cast<ParamPassword>(byId(m, "p"));
    EXPECT_EQ(p->minLength + "," + p->maxLength + "," + p->regex + "," + p->validateWithLogin, "8,16,[0-9],login");
    auto f = boost::dynamic_pointer_cast<ParamFloat>(byId(m, "f"));
    EXPECT_EQ(f->min + "," + f->max, "0.5,1.5");
    auto n = boost::dynamic_pointer_cast<ParamEnum>(byId(m, "n"));
    // A choice becomes a pair of its id and its name.
    EXPECT_EQ(n->getChoices(), (ParamEnum::choices_t{{"a", "A"}, {"b", "B"}}));
    // "yes" is accepted as true here, while "TRUE" is refused in the table of errors below.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ParamPath>(byId(m, "a"))->mustExist);
    ParamPtr g = m.getParams().back();
    // A group has a description but no name or error message, and reports fixed texts in their
    // place.
    EXPECT_EQ(g->getName() + "|" + g->getDescription() + "|" + g->getErrorMessage(),
              "__group_cant_have_name__|G|__group_cant_have_errmsg__");
}

TEST_F(ParamManagerTest, TextsDefaultAndBehaviour) {
    ParamManager m;
    create(m, R"(
        <setting id="port" type="integer" default-value="8443">
            <name>Port</name><description>The port</description><error-message>Not a port</error-message>
        </setting>
        <setting id="empty" type="string" default-value=""/>
        <setting id="none" type="string" behaviour="regular"/>
        <setting id="pw" type="password" behaviour="secure"/>
        <setting id="ver" type="string" behaviour="detectable" lock="true"><read-setting-value cmd="x"/></setting>)");
    ParamPtr port = byId(m, "port");
    EXPECT_EQ(port->getName() + "|" + port->getDescription() + "|" + port->getErrorMessage(),
              "Port|The port|Not a port");
    // No value was set, so getValue falls back to the default.
    EXPECT_EQ(port->getValue(), "8443");
    // An empty default is still a default; what counts is that the attribute is there.
    EXPECT_TRUE(byId(m, "empty")->hasDefault());
    EXPECT_FALSE(byId(m, "none")->hasDefault());
    EXPECT_EQ(byId(m, "none")->getBehaviour(), Param::REGULAR);
    EXPECT_EQ(byId(m, "pw")->getBehaviour(), Param::SECURE);
    EXPECT_EQ(byId(m, "ver")->getBehaviour(), Param::DETECTABLE);
    // Detection is not done: the lock of a detectable setting changes nothing.
    EXPECT_FALSE(byId(m, "ver")->is_readonly());
}

// The failures have two forms: errors of the manager begin with their four numbers, errors of the
// XML binding with "tinybind" and a code. An absent id is reported like an empty one, and &#10;
// becomes a real newline in the id, which is refused.
TEST_F(ParamManagerTest, ErrorsOfTheSettingsXml) {
    struct Row {
        std::string xml;
        std::string failure;
    } rows[] = {
        {"<option id=\"a\" type=\"string\"/>", "1,1,1,3|Unsupported tag <option> in config.\n"},
        {"<setting id=\"a.b\" type=\"string\"/>", "1,1,1,3|invalid '<setting id=' in config: 'a.b'\n"},
        {"<setting id=\"\" type=\"string\"/>", "1,1,1,3|invalid '<setting id=' in config: ''\n"},
        {"<setting type=\"string\"/>", "1,1,1,3|invalid '<setting id=' in config: ''\n"},
        {"<setting id=\"a&#10;b\" type=\"string\"/>", "1,1,1,3|invalid '<setting id=' in config: 'a\nb'\n"},
        {"<setting id=\"a\" type=\"text\"/>", "1,1,1,3|Unsupported 'setting type' in config: text\n"},
        {"<setting id=\"a\" type=\"\"/>", "1,1,1,3|Unsupported 'setting type' in config: \n"},
        {"<setting id=\"a\" type=\"string\" behaviour=\"Secure\"/>",
         "1,1,1,3|Unsupported attribute 'behaviour' value Secure\n"},
        {"<setting id=\"a\" type=\"path\"/>",
         "tinybind 1: There is no attribute 'exists' in element setting (row:1 col:11)"},
        {"<setting id=\"a\" type=\"path\" exists=\"TRUE\"/>",
         "tinybind 1: There is incorrect boolean attribute 'exists' in element setting (row:1 col:11). Must be "
         "'true' or 'false'."},
        {"<setting id=\"a\" type=\"string\" behaviour=\"detectable\"/>",
         "tinybind 1: There is no child element 'read-setting-value' in tag 'setting'"},
        {"<setting id=\"a\" type=\"boolean\"><setting id=\"b\" type=\"nope\"/></setting>",
         "1,1,1,3|Unsupported 'setting type' in config: nope\n"},
        {"<setting id=\"a\" type=\"string\"><name/></setting>",
         "tinybind 1: Text node not found in element 'name' (row:1 col:41)"},
    };
    // The columns include ten characters that stand before the row's XML when it is parsed: in the
    // last row <name/> starts at character 31 and is reported as column 41.
    for (const Row& r : rows) {
        // A new manager for each row, so that settings made before a failure do not carry over to
        // the next.
        ParamManager m;
        EXPECT_EQ(creationFailure([&] { create(m, r.xml); }), r.failure) << r.xml;
    }
}

// The counterpart of the refused "a.b": a hyphen, even alone, an underscore and a digit in front
// are accepted.
TEST_F(ParamManagerTest, IdsMayHoldHyphensUnderscoresAndLeadingDigits) {
    ParamManager m;
    create(m, R"(<setting id="db-name" type="string"/><setting id="db_user" type="string"/>
                 <setting id="2nd" type="string"/><setting id="-" type="string"/>)");
    EXPECT_EQ(m.getParams().size(), 4u);
}

TEST_F(ParamManagerTest, NullElementsAndInternalErrors) {
    ParamManager m;
    EXPECT_EQ(creationFailure([&] { m.createFromNode(component.get(), nullptr); }), "tinybind 0: no element pointer");
    // A default-constructed Element has no node behind it and fails like the null pointer above.
    EXPECT_EQ(creationFailure([&] { m.create(component.get(), tinybind::Element(), ParamPtr(), ""); }),
              "tinybind 0: no element pointer");

    // createParam makes a single setting and does not accept a group, so this is an internal error
    // and not one of the catalogue.
    TiXmlElement* group = parse("<group/>");
    const std::string failure = creationFailure([&] { m.createParam(component.get(), group); });
    // Start and end are looked for separately because the revision between them is not fixed here.
    // The line number is compared literally, so it has to be changed along with the manager's.
    EXPECT_NE(failure.find("3,1,1,3|An internal error occured in wendrix, rev."), std::string::npos);
    EXPECT_NE(failure.find(" ParamManager, line 167."), std::string::npos) << failure;

    // A string setting has no branches, so it cannot be the parent that "v" would be a branch of.
    ParamPtr plain(new ParamString(component.get(), "s", "", "", ""));
    TiXmlElement* setting = parse("<setting id=\"x\" type=\"string\"/>");
    const std::string parentFailure = creationFailure([&] { m.create(component.get(), setting, plain, "v"); });
    EXPECT_NE(parentFailure.find(" ParamManager, line 108."), std::string::npos) << parentFailure;
}

// A nested setting is kept only where its parent can hold it: directly in a boolean or a group, or
// inside a choice of an enum. "ignored" sits in the enum outside a choice, "lost" in a string, and
// "lost2" in a choice within a group; none of them appears below.
TEST_F(ParamManagerTest, NestedSettingsFormBranches) {
    ParamManager m;
    create(m, R"(
        <setting id="ssl" type="boolean">
            <name>SSL</name>
            <setting id="cert" type="path" exists="false"/>
            <group><setting id="key" type="string"/></group>
        </setting>
        <setting id="db" type="enum">
            <setting id="ignored" type="string"/>
            <choice id="pgsql"><name>PostgreSQL</name><setting id="pgport" type="integer"/></choice>
            <choice id="mysql"><setting id="socket" type="string"/><setting id="myport" type="integer"/></choice>
        </setting>
        <setting id="plain" type="string"><setting id="lost" type="string"/></setting>
        <group><setting id="g1" type="string"/><choice id="c"><setting id="lost2" type="string"/></choice></group>)");
    // Only top-level settings are the manager's; a branch holds the rest.
    std::string top;
    for (const ParamPtr& p : m.getParams()) top += p->getId() + " ";
    EXPECT_EQ(top, "ssl db plain __SUBGROUP ");

    auto ssl = boost::dynamic_pointer_cast<SubParams>(byId(m, "ssl"));
    // Settings nested in a boolean belong to the value "true"; there is no branch for "false".
    EXPECT_EQ(ssl->getBranchValues(), std::vector<std::string>{"true"});
    auto sslBranch = ssl->getBranch("true");
    // Stops the test before the indexing below, which would be undefined on a shorter branch.
    ASSERT_EQ(sslBranch.size(), 2u);
    EXPECT_EQ(sslBranch[0]->getId(), "cert");
    auto inner = boost::dynamic_pointer_cast<SubParams>(sslBranch[1]);
    ASSERT_TRUE(inner);
    // A group has no value to choose by, so its settings are in a single branch under the empty
    // string.
    EXPECT_EQ(inner->getBranch("")[0]->getId(), "key");

    auto db = boost::dynamic_pointer_cast<SubParams>(byId(m, "db"));
    // Branches are ordered by their value and not by the XML, where pgsql comes first.
    EXPECT_EQ(db->getBranchValues(), (std::vector<std::string>{"mysql", "pgsql"}));
    EXPECT_EQ(db->getBranch("mysql").size(), 2u);
    EXPECT_EQ(db->getBranch("pgsql")[0]->getId(), "pgport");

    auto group = boost::dynamic_pointer_cast<SubParams>(m.getParams().back());
    EXPECT_EQ(group->getBranchValues(), std::vector<std::string>{""});
    // Just "g1" is counted, which shows that the choice beside it added nothing.
    EXPECT_EQ(group->getBranch("").size(), 1u);
}

class LocalizedTexts : public ParamManagerTest {
protected:
    std::string nameUnder(const std::string& locale, const std::string& xml) {
        // The locale stays set after the call, so each lookup sets its own first.
        Messages::setLocale(locale);
        return ParamManager::get_localized_text_from_subnode(parse(xml), "name");
    }
};

TEST_F(LocalizedTexts, ExactLocaleWinsElseTheFirstText) {
    const std::string xml = "<setting><name>Default</name><name lang=\"de_DE\">Deutsch</name>"
                            "<name lang=\"fr_FR\">Francais</name><description>d</description></setting>";
    // The encoding is cut off for the comparison: "de_DE.UTF-8" is looked up as lang "de_DE".
    EXPECT_EQ(nameUnder("de_DE.UTF-8", xml), "Deutsch");
    EXPECT_EQ(nameUnder("fr_FR.UTF-8", xml), "Francais");
    EXPECT_EQ(nameUnder("ja_JP.UTF-8", xml), "Default");
    // Without a single name element the result is empty and no error is raised.
    EXPECT_EQ(nameUnder("ja_JP.UTF-8", "<setting><description>d</description></setting>"), "");
    // The last match wins; the fallback is the first text whatever its lang.
    EXPECT_EQ(nameUnder("de_DE.UTF-8", "<s><name lang=\"de_DE\">A</name><name lang=\"de_DE\">B</name></s>"), "B");
    EXPECT_EQ(nameUnder("ja_JP.UTF-8", "<s><name lang=\"fr_FR\">F</name><name>D</name></s>"), "F");
    EXPECT_NE(log().find("DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=ja_JP\n"),
              std::string::npos);
}

TEST_F(LocalizedTexts, MatchingEmptyTextIsAnError) {
    // The empty element matches the locale, so it is used and fails; the earlier text "D" does not
    // step in. Here the XML is parsed without anything in front, so column 18 is the element's
    // real position.
    EXPECT_EQ(creationFailure([&] { nameUnder("de_DE.UTF-8", "<s><name>D</name><name lang=\"de_DE\"/></s>"); }),
              "tinybind 1: Text node not found in element 'name' (row:1 col:18)");
}

class Expansion : public ParamManagerTest {};

// The underscore of the locale becomes a hyphen, and each occurrence in a text is replaced.
// Unknown names, an unclosed bracket, a doubled one and an empty pair come back unchanged.
TEST_F(Expansion, LocaleVariableFollowsTheCurrentLocale) {
    struct Row {
        std::string locale, text, result;
    } rows[] = {
        {"en_US.UTF-8", "[LOCALE]", "en-US"},
        {"de_DE.UTF-8", "http://x/[LOCALE]/a[LOCALE]b", "http://x/de-DE/ade-DEb"},
        {"en_US.UTF-8", "[OTHER] [LOCALE", "[OTHER] [LOCALE"},
        {"en_US.UTF-8", "[[LOCALE]", "[[LOCALE]"},
        {"en_US.UTF-8", "no refs", "no refs"},
        {"en_US.UTF-8", "[]", "[]"},
    };
    for (const Row& r : rows) {
        Messages::setLocale(r.locale);
        std::string text = r.text;
        // Changes the string in place, hence the copy taken from the row.
        expandVariables(text);
        EXPECT_EQ(text, r.result) << r.locale << " " << r.text;
    }
}

TEST_F(Expansion, LocaleInTheCLocaleStaysC) {
    std::string text = "[LOCALE]";
    expandVariables(text);
    EXPECT_EQ(text, "C");
}

// Covers what a reference can lead to. "[dflt]" gives a default that is itself expanded, so
// "d-[host]" becomes "d-h1". "[none]" is known but has neither value nor default and becomes
// nothing, whereas "[missing]" and "[inner]", which sits in a branch, are not found at the top
// level and stay as written.
TEST_F(Expansion, ReferencesToTopLevelSettings) {
    ParamManager m;
    create(m, R"(
        <setting id="host" type="string"/>
        <setting id="dflt" type="string" default-value="d-[host]"/>
        <setting id="none" type="string"/>
        <setting id="empty" type="string"/>
        <setting id="flag" type="boolean"><setting id="inner" type="string" default-value="in"/></setting>)");
    ASSERT_TRUE(byId(m, "host")->setValue("h1"));
    ASSERT_TRUE(byId(m, "empty")->setValue(""));
    struct Row {
        std::string text, result;
    } rows[] = {
        {"[host]", "h1"},
        {"[dflt]", "d-h1"},
        {"<[none]>", "<>"},
        {"[inner]", "[inner]"},
        {"[missing]/[host]", "[missing]/h1"},
        // An empty value does not hide the reference after it.
        {"[empty][host]", "h1"},
        {"[empty][empty][LOCALE]", "C"},
        {"[host][host]", "h1h1"},
    };
    for (const Row& r : rows) {
        std::string text = r.text;
        m.expandReferences(text);
        EXPECT_EQ(text, r.result) << r.text;
        // The static form works without a manager at hand: it uses the newest one, which is m
        // here, and so has to agree with the call above.
        EXPECT_EQ(ParamManager::expandText(r.text), r.result) << r.text;
    }
}

// A default is expanded, a value that was set is not: the text "[b]" entered for "a" comes out
// literally, although "b" has a value.
TEST_F(Expansion, ValuesAreNotExpandedAgain) {
    ParamManager m;
    create(m, R"(<setting id="a" type="string"/><setting id="b" type="string"/>)");
    ASSERT_TRUE(byId(m, "a")->setValue("[b]"));
    ASSERT_TRUE(byId(m, "b")->setValue("B"));
    EXPECT_EQ(ParamManager::expandText("[a]"), "[b]");
}

TEST_F(Expansion, DefaultsReferringToEachOtherStop) {
    ParamManager m;
    // The raw string needs a delimiter of its own, because the defaults contain a parenthesis
    // followed by a quote, which would end a plain one.
    create(m, R"xml(
        <setting id="a" type="string" default-value="a([b])"/>
        <setting id="b" type="string" default-value="b([a])"/>
        <setting id="self" type="string" default-value="[self][self][self][self][self][self][self][self]"/>)xml");
    // Starting from a's default, [b] becomes b's default, and the [a] in that becomes a's default
    // once more. The [b] inside it is already being expanded and is left, which gives
    // a(b(a([b]))).
    EXPECT_EQ(byId(m, "a")->getValue(), "a(b(a([b])))");
    std::string selfValue;
    // Eight references are each replaced once by a default with eight references, and those are
    // left: 8 times 8 makes 64. Without this stop the text would grow eightfold with each level.
    for (int i = 0; i < 64; ++i) selfValue += "[self]";
    EXPECT_EQ(byId(m, "self")->getValue(), selfValue);
    EXPECT_NE(log().find("ParamManager: the reference [b] is left unexpanded: default values refer to each other\n"),
              std::string::npos)
        << log();
}

TEST_F(Expansion, LongChainsStopAtTheDepthLimit) {
    ParamManager m;
    std::string xml;
    // Each default refers to the next setting, s0 to s1 and so on, until s30 ends the chain.
    for (int i = 0; i < 30; ++i)
        xml += "<setting id=\"s" + std::to_string(i) + "\" type=\"string\" default-value=\"[s" + std::to_string(i + 1) +
               "]\"/>";
    xml += "<setting id=\"s30\" type=\"string\" default-value=\"end\"/>";
    create(m, xml);
    // From s20 it takes ten steps to s30, which is within the limit of 16; from s0 it would take
    // thirty.
    EXPECT_EQ(byId(m, "s20")->getValue(), "end");
    // s0's chain is cut where it gets too deep; the reference stays.
    const std::string value = byId(m, "s0")->getValue();
    // Checks just that a reference is left, and not which one, so the exact place of the cut is
    // not fixed here.
    EXPECT_EQ(value.front(), '[') << value;
    EXPECT_NE(log().find("default values refer deeper than 16 levels"), std::string::npos);
}

TEST_F(Expansion, TheNewestManagerExpandsUntilItIsGone) {
    auto older = std::make_unique<ParamManager>();
    create(*older, R"(<setting id="who" type="string" default-value="older"/>)");
    {
        ParamManager newer;
        create(newer, R"(<setting id="who" type="string" default-value="newer"/>)");
        EXPECT_EQ(ParamManager::expandText("[who]"), "newer");
        // Destroying the older manager must not disturb the newer one, which is still the one in
        // use.
        older.reset();
        EXPECT_EQ(ParamManager::expandText("[who]"), "newer");
    }
    // With no manager left, the reference is unknown and stays as it is.
    EXPECT_EQ(ParamManager::expandText("[who]"), "[who]");
}

// Records a walk as a compact trace.
class Trace : public ParamManager::Visitor {
public:
    void start() override { text += "start "; }
    void visit(const ParamPtr& p) override { text += p->getId() + " "; }
    // Braces enclose the whole setting with its branches and carry its id; angle brackets enclose
    // one branch and carry its value. Opening and closing marks both name their owner, so a leave
    // call without its enter call shows in the trace.
    void enterSubParams(const ParamPtr& p) override { text += "{" + p->getId() + " "; }
    void enterBranch(const ParamPtr&, const std::string& v) override { text += "<" + v + " "; }
    void leaveBranch(const ParamPtr&, const std::string& v) override { text += v + "> "; }
    void leaveSubParams(const ParamPtr& p) override { text += p->getId() + "} "; }
    void finish() override { text += "finish"; }
    std::string text;
};

// One boolean, one enum and one plain setting, enough for the three cases of a walk: one possible
// branch, several, and none.
class Walks : public ParamManagerTest {
protected:
    void SetUp() override {
        ParamManagerTest::SetUp();
        create(m, R"(
            <setting id="ssl" type="boolean"><setting id="cert" type="string"/></setting>
            <setting id="db" type="enum">
                <choice id="pg"><setting id="pgport" type="integer"/></choice>
                <choice id="my"><setting id="socket" type="string"/><setting id="myport" type="integer"/></choice>
            </setting>
            <setting id="last" type="string"/>)");
    }
    // A null start means the whole walk from the first setting. Each call uses a new Trace, so
    // traces do not run together.
    std::string walk(const ParamPtr& from = ParamPtr(), bool skip = false) {
        Trace trace;
        m.visit(trace, from, skip);
        return trace.text;
    }
    // The owner has to be a setting with branches and the index within the branch; nothing is
    // checked here.
    ParamPtr branchParam(const std::string& owner, const std::string& value, size_t index) {
        return boost::dynamic_pointer_cast<SubParams>(byId(m, owner))->getBranch(value)[index];
    }
    // A member of the derived fixture, so it is destroyed before the component that its settings
    // refer to.
    ParamManager m;
};

TEST_F(Walks, UnsetSubParamsWalkEveryBranchInValueOrder) {
    // The setting itself is visited before its branches are entered. "my" comes before "pg"
    // because branches are ordered by value, although the XML has them the other way round.
    EXPECT_EQ(walk(), "start ssl {ssl <true cert true> ssl} db {db <my socket myport my> <pg pgport pg> db} last finish");
}

TEST_F(Walks, ChosenValueWalksItsBranchOnly) {
    ASSERT_TRUE(byId(m, "ssl")->setValue("false"));
    ASSERT_TRUE(byId(m, "db")->setValue("pg"));
    // "false" has no branch, so ssl is entered and left with nothing in between.
    EXPECT_EQ(walk(), "start ssl {ssl ssl} db {db <pg pgport pg> db} last finish");
    ASSERT_TRUE(byId(m, "ssl")->setValue("true"));
    ASSERT_TRUE(byId(m, "db")->setValue("my"));
    EXPECT_EQ(walk(), "start ssl {ssl <true cert true> ssl} db {db <my socket myport my> db} last finish");
}

TEST_F(Walks, StartInsideABranchLeavesWithoutEntering) {
    // Index 1 is "myport". start, the opening of db and of the branch are not repeated, but both
    // are closed on the way out, and since db has no value its remaining branch "pg" is still
    // walked.
    EXPECT_EQ(walk(branchParam("db", "my", 1)), "start myport my> <pg pgport pg> db} last finish");
    EXPECT_EQ(walk(byId(m, "last")), "start last finish");
}

// Mode 3 makes "ro" read-only, and a component that is left alone makes "na" not applicable. With
// the rule on, both are missing from the trace; with it off, both appear at the end.
TEST_F(Walks, SkipRulePassesOverReadOnlyAndNotApplicableTopLevelSettings) {
    WxComponent& installed = makeComponent("web", "prod");
    installed.setInstallMode(3);
    WxComponent& skipped = makeComponent("extra", "prod");
    skipped.setRequest(REQ_LEAVE);
    SettingsTest::create(m, installed, R"(<setting id="ro" type="string"/>)");
    SettingsTest::create(m, skipped, R"(<setting id="na" type="string"/>)");
    EXPECT_EQ(walk(ParamPtr(), true), "start ssl {ssl <true cert true> ssl} db {db <my socket myport my> <pg pgport pg> db} last finish");
    EXPECT_EQ(walk(ParamPtr(), false).find("ro na finish") != std::string::npos, true);
    // A start setting the skip rule passes over is never reached.
    EXPECT_EQ(walk(byId(m, "ro"), true), "start finish");
}

// The components share the product "prod", so the counts go by component and not by product. The
// one to be removed is in neither count, which leaves base and web.
TEST_F(Walks, CountsOfComponentsWithSettings) {
    WxComponent& second = makeComponent("web", "prod");
    WxComponent& notApplicable = makeComponent("extra", "prod");
    notApplicable.setRequest(REQ_REMOVE);
    SettingsTest::create(m, second, R"(<setting id="w" type="string" default-value="x"/>)");
    SettingsTest::create(m, notApplicable, R"(<setting id="e" type="string"/>)");
    EXPECT_EQ(m.countComponentsWithSettings(), 2);
    // The default of "w" does not count as a defined setting, so web is not complete before it has
    // a value of its own.
    EXPECT_EQ(m.countComponentsWithDefinedSettings(), 0);

    ASSERT_TRUE(byId(m, "w")->setValue("web"));
    EXPECT_EQ(m.countComponentsWithDefinedSettings(), 1);

    // base: ssl needs its branch, db its branch, last a value.
    ASSERT_TRUE(byId(m, "ssl")->setValue("no"));
    ASSERT_TRUE(byId(m, "db")->setValue("pg"));
    // Still just web: choosing "pg" makes base depend on "pgport", which is unset, and "last" has
    // no value either.
    EXPECT_EQ(m.countComponentsWithDefinedSettings(), 1);
    ASSERT_TRUE(branchParam("db", "pg", 0)->setValue("5432"));
    ASSERT_TRUE(byId(m, "last")->setValue("x"));
    EXPECT_EQ(m.countComponentsWithDefinedSettings(), 2);
}

} // namespace
