/*
 * Checks how bootstrapper actions are read from XML, gathered for a selection of components and
 * run as shell commands. The reading tests turn XML text into owned action lists and compare
 * either the fields or the raised error. The gathering tests use a small tree of components and
 * builds whose actions carry telling command names, so that a list of commands shows which actions
 * were taken and in what order. The running tests build on that tree: commands append to a marker
 * file in a temporary directory, and the file then shows which stages ran. Cancellation and
 * environment variables are state of the whole process, so tests that touch them put them back.
 */
#include <csignal>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "components/component_manager.h"
#include "components/wx_component.h"
#include "core/progress.h"
#include "core/tinybind.h"
#include "core/util.h"
#include "support/error_text.h"
#include "support/installer_runs.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/test_support.h"
#include "updates/bootstrapper.h"

namespace {

using Bootstrapper::Action;
using Bootstrapper::Action_ExecCmd;
using Bootstrapper::ActionList;
using Bootstrapper::ActionSequence;
typedef std::vector<std::string> Lines;

// The actions of a "bootstrapper" element written as text.
ActionList parse(const std::string& children, const std::string& parent = "owner") {
    // The document ends with this function, while the returned list is used long afterwards. The
    // parse check is an EXPECT because an ASSERT can only be used in a function that returns void.
    TiXmlDocument document;
    document.Parse(("<bootstrapper>" + children + "</bootstrapper>").c_str());
    EXPECT_FALSE(document.Error()) << children;
    ActionList actions;
    Bootstrapper::parseActions(actions, *document.RootElement(), parent);
    return actions;
}

// What parsing raised: the error's description, the binding's text, or "none".
std::string parseFailure(const std::string& children, ActionList& actions) {
    // The list belongs to the caller, so what was added before an error can still be examined
    // after the throw. Binding errors pass through failureOf and are caught here. The "binding|"
    // prefix keeps them apart from the numbered errors that failureOf turns into text.
    TiXmlDocument document;
    document.Parse(("<bootstrapper>" + children + "</bootstrapper>").c_str());
    try {
        return wxtest::failureOf([&] { Bootstrapper::parseActions(actions, *document.RootElement(), "owner"); });
    } catch (const tinybind::err& e) {
        return "binding|" + e.text;
    }
}

// The cast is to a reference, so an action of another type raises std::bad_cast instead of giving
// a null pointer.
const std::string& commandOf(const Action* action) { return dynamic_cast<const Action_ExecCmd&>(*action).command; }

// An ActionSequence holds plain pointers. The components, builds or lists that own the actions
// must therefore outlive it.
Lines commandsOf(const ActionSequence& actions) {
    Lines commands;
    for (const Action* action : actions) commands.push_back(commandOf(action));
    return commands;
}

TEST(BootstrapperReading, ActionElements) {
    struct Case {
        const char* name;
        std::string element;
        std::string failure;   // "none" when read
        std::string sequence, stage;
        int order;
        std::string operation;
        bool critical;
        std::string arch;
    };
    // Only the exact text "false" clears critical; "no", "0" and "FALSE" leave it true. An empty
    // order reads as 0, but a trailing letter or blank is refused. Two rows with two mistakes each
    // fix the order of checks: a missing sequence is reported before a bad number, and a bad
    // number before a missing command. The column in the binding errors is 15 because
    // "<bootstrapper>" takes up the first 14 characters.
    const std::vector<Case> cases = {
        {"defaults", R"(<action sequence="prep" exec-cmd="true"/>)", "none", "prep", "execute", 0, "install", true, ""},
        {"every attribute",
         R"(<action sequence="post" stage="commit" sequence-order="12" operation="remove" critical="false"
                    exec-cmd="true" arch="x86_64"/>)",
         "none", "post", "commit", 12, "remove", false, "x86_64"},
        {"critical no", R"(<action sequence="s" critical="no" exec-cmd="c"/>)", "none", "s", "execute", 0, "install",
         true, ""},
        {"critical 0", R"(<action sequence="s" critical="0" exec-cmd="c"/>)", "none", "s", "execute", 0, "install", true,
         ""},
        {"critical FALSE", R"(<action sequence="s" critical="FALSE" exec-cmd="c"/>)", "none", "s", "execute", 0,
         "install", true, ""},
        {"negative order", R"(<action sequence="s" sequence-order="-5" exec-cmd="c"/>)", "none", "s", "execute", -5,
         "install", true, ""},
        {"empty order", R"(<action sequence="s" sequence-order="" exec-cmd="c"/>)", "none", "s", "execute", 0,
         "install", true, ""},
        // Unknown texts are kept: such an action simply never runs.
        {"unknown names", R"(<action sequence="later" stage="someday" operation="upgrade" exec-cmd="c"/>)", "none",
         "later", "someday", 0, "upgrade", true, ""},
        {"order with a letter", R"(<action sequence="s" sequence-order="1a" exec-cmd="c"/>)",
         "0,0,0,0|Invalid number format.\n", "", "", 0, "", true, ""},
        {"order with a blank", R"(<action sequence="s" sequence-order="1 " exec-cmd="c"/>)",
         "0,0,0,0|Invalid number format.\n", "", "", 0, "", true, ""},
        {"no sequence before a bad order", R"(<action sequence-order="x" exec-cmd="c"/>)",
         "binding|There is no attribute 'sequence' in element action (row:1 col:15)", "", "", 0, "", true, ""},
        {"bad order before no command", R"(<action sequence="s" sequence-order="x"/>)",
         "0,0,0,0|Invalid number format.\n", "", "", 0, "", true, ""},
        {"no command", R"(<action sequence="s"/>)",
         "binding|There is no attribute 'exec-cmd' in element action (row:1 col:15)", "", "", 0, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionList actions;
        // ASSERT rather than EXPECT: if the wrong thing was raised, the list may be empty and the
        // element access below would be invalid.
        ASSERT_EQ(parseFailure(c.element, actions), c.failure);
        // A refused element must leave nothing half-read in the list. The remaining columns of
        // such a row are fillers and are not compared.
        if (c.failure != "none") {
            EXPECT_TRUE(actions.empty());
            continue;
        }
        ASSERT_EQ(actions.size(), 1u);
        const auto& action = dynamic_cast<const Action_ExecCmd&>(*actions[0]);
        EXPECT_EQ(action.sequence, c.sequence);
        EXPECT_EQ(action.stage, c.stage);
        EXPECT_EQ(action.sequenceOrder, c.order);
        EXPECT_EQ(action.operation, c.operation);
        EXPECT_EQ(action.critical, c.critical);
        EXPECT_EQ(action.arch, c.arch);
        EXPECT_EQ(action.parentName, "owner");
    }
}

TEST(BootstrapperReading, KeepsDocumentOrderAndWhatCameBeforeARefusal) {
    // The capture has to exist before parsing starts, because the line looked for at the end is
    // written while the second action is added.
    wxtest::LogCapture log(3);
    ActionList actions;
    const std::string failure = parseFailure(R"(<package name="p"/><action sequence="prep" exec-cmd="first"/>)"
                                             R"(<action sequence="validate" sequence-order="-5" exec-cmd="second"/>)"
                                             R"(<action sequence="post" sequence-order="1a" exec-cmd="third"/>)",
                                             actions);
    // The package element is passed over without an error. The order -5 does not move "second"
    // ahead of "first", since reading keeps document order and sorting belongs to gathering. The
    // third action's "1a" stops the reading, yet the two before it stay in the list.
    EXPECT_EQ(failure, "0,0,0,0|Invalid number format.\n");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(commandOf(actions[0].get()), "first");
    EXPECT_EQ(commandOf(actions[1].get()), "second");
    EXPECT_TRUE(log.contains(" add action sequence: validate, sequence_order:-5, operation:install, stage:execute, "
                             "exec_cmd: second"))
        << testing::PrintToString(log.lines());
}

TEST(BootstrapperAction, ReplaceInCommand) {
    struct Case {
        const char* name;
        std::string command, search, replacement, expected;
    };
    // The search goes on behind the inserted text, so replacing "%v" by "%v%v" ends after one step
    // instead of finding its own output again. In "aaa" the match at position 0 uses up two
    // letters and the single "a" left over cannot match, which gives "ba". An empty search text
    // must change nothing, although it could be found at every position.
    const std::vector<Case> cases = {
        {"every occurrence", "cp %v /x/%v", "%v", "1.2", "cp 1.2 /x/1.2"},
        {"inserted text is not searched again", "a%v", "%v", "%v%v", "a%v%v"},
        {"no overlap, left to right", "aaa", "aa", "b", "ba"},
        {"empty search text", "echo x", "", "y", "echo x"},
        {"empty command", "", "%v", "y", ""},
        {"removal", "a-b-c", "-", "", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionList actions = parse(R"(<action sequence="s" exec-cmd="x"/>)");
        auto& action = dynamic_cast<Action_ExecCmd&>(*actions[0]);
        // The command is set directly, so the rows need no XML escaping and can include an empty
        // command. The "x" that was parsed is only there to obtain an action.
        action.command = c.command;
        action.replaceInCommand(c.search, c.replacement);
        EXPECT_EQ(action.command, c.expected);
    }
}

TEST(BootstrapperAction, CloneCopiesEveryField) {
    ActionList actions = parse(R"(<action sequence="post-patch" stage="rollback" sequence-order="7" operation="remove"
                                          critical="false" exec-cmd="run %v" arch="i386"/>)",
                               "talvo-18");
    const std::unique_ptr<Action> copy = actions[0]->clone();
    // The original is changed after the copy was made. The copy must still say "run %v", which
    // shows that the two do not share their command text.
    actions[0]->replaceInCommand("%v", "changed");
    const auto& made = dynamic_cast<const Action_ExecCmd&>(*copy);
    EXPECT_EQ(made.describe(), "parent_name='talvo-18', sequence='post-patch', stage='rollback', sequence_order='7', "
                               "operation='remove', exec_cmd='run %v', m_arch='i386'");
    // Checked on its own because describe() does not print the critical flag.
    EXPECT_FALSE(made.critical);
}

// A component tree over products of their own; each component and each
// build carries actions named after it.
class Selection {
public:
    // Adds a component of the product (its build made on first use).
    WxComponent& add(const std::string& product, const std::string& name, InstallMode mode, RequestMode request) {
        // Components added for the same product share one build, so the build's actions are
        // gathered once however many of its components are selected. The component's "remove" and
        // "post" actions are bait: they show up in a result if the operation or the sequence is
        // not respected. The returned reference stays valid when more components are added,
        // because the tree holds shared pointers and the component itself does not move.
        auto component = std::make_shared<WxComponent>(buildOf(product), name);
        component->setInstallMode(mode);
        component->setRequest(request);
        component->bootstrapper_actions = parse(R"(<action sequence="prep" exec-cmd=")" + name + R"("/>)"
                                                R"(<action sequence="prep" operation="remove" exec-cmd=")" + name +
                                                R"( remove"/><action sequence="post" exec-cmd=")" + name + R"( post"/>)",
                                                name);
        components.topNodes.push_back(component);
        return *component;
    }

    ComponentManager components;

private:
    std::shared_ptr<Build> buildOf(const std::string& productId) {
        for (const auto& build : builds)
            if (build->parent->product->id == productId) return build;
        auto product = std::make_shared<Product>(productId, productId, false);
        auto release = std::make_shared<Release>(product, productId + "-1", "", "", "1.0", "1.0");
        auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "", "");
        // Of the four actions, an install takes the first and the last, and a removal takes only
        // the second. The rollback action must be left out by its stage. The first and the last
        // have equal order numbers, so their order in a result shows whether equal actions keep
        // their document order.
        build->bootstrapper_actions =
            parse(R"(<action sequence="prep" exec-cmd=")" + productId + R"("/>)"
                  R"(<action sequence="prep" operation="remove" exec-cmd=")" + productId + R"( remove"/>)"
                  R"(<action sequence="prep" stage="rollback" exec-cmd=")" + productId + R"( rollback"/>)"
                  R"(<action sequence="prep" exec-cmd=")" + productId + R"( again"/>)",
                  release->id);
        builds.push_back(build);
        return build;
    }

    std::vector<std::shared_ptr<Build>> builds;
};

TEST(BootstrapperGathering, TakesWhatTheSelectionTouches) {
    using M = WxComponent;
    struct Member {
        std::string product, name;
        InstallMode mode;
        RequestMode request;
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
        Lines expected;
    };
    // In the last row beta is added first, yet its build comes after alpha's, because builds go by
    // product id while components keep walk order. There a1 is left alone, so it adds no action
    // itself, but alpha's build still counts as installed. The only component of gamma is being
    // removed, so its build gives "gamma remove". One installed component is enough to keep a
    // product's build on install even when another component goes away.
    const std::vector<Case> cases = {
        {"to be installed", {{"alpha", "a1", M::MODE_INSTALL, REQ_INSTALL}}, {"a1", "alpha", "alpha again"}},
        {"upgraded", {{"alpha", "a1", M::MODE_UPGRADE, REQ_INSTALL}}, {"a1", "alpha", "alpha again"}},
        // An untouched installed component makes its product count as installed.
        {"installed and left", {{"alpha", "a1", M::MODE_UP2DATE, REQ_LEAVE}}, {"alpha", "alpha again"}},
        {"installed, unspecified", {{"alpha", "a1", M::MODE_UP2DATE, REQ_UNSPECIFIED}}, {"alpha", "alpha again"}},
        // A component's own "remove" actions never run, not even now.
        {"to be removed", {{"alpha", "a1", M::MODE_UP2DATE, REQ_REMOVE}}, {"alpha remove"}},
        {"install wins over remove",
         {{"alpha", "a1", M::MODE_UP2DATE, REQ_REMOVE}, {"alpha", "a2", M::MODE_INSTALL, REQ_INSTALL}},
         {"a2", "alpha", "alpha again"}},
        {"untouched product", {{"alpha", "a1", M::MODE_INSTALL, REQ_LEAVE}}, {}},
        {"removal of what is not installed", {{"alpha", "a1", M::MODE_INSTALL, REQ_REMOVE}}, {}},
        // Components in walk order first, then the builds by product id.
        {"order of equal numbers",
         {{"beta", "b1", M::MODE_INSTALL, REQ_INSTALL},
          {"alpha", "a1", M::MODE_UP2DATE, REQ_LEAVE},
          {"beta", "b2", M::MODE_UPGRADE, REQ_INSTALL},
          {"gamma", "g1", M::MODE_UP2DATE, REQ_REMOVE}},
         {"b1", "b2", "alpha", "alpha again", "beta", "beta again", "gamma remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection selection;
        for (const Member& m : c.members) selection.add(m.product, m.name, m.mode, m.request);
        // A new sequence for each row, since gathering adds to what is already there.
        ActionSequence gathered;
        // The operation given is never used.
        Bootstrapper::getActionsSequence(selection.components, {"prep", "execute", "remove"}, gathered);
        EXPECT_EQ(commandsOf(gathered), c.expected);
    }
}

TEST(BootstrapperGathering, SortsByOrderNumberAndAppends) {
    Selection selection;
    WxComponent& component = selection.add("alpha", "a1", WxComponent::MODE_INSTALL, REQ_INSTALL);
    // Replaces the actions given by add(), so only these three and the build's own take part.
    component.bootstrapper_actions =
        parse(R"(<action sequence="prep" sequence-order="3" exec-cmd="late"/>)"
              R"(<action sequence="prep" sequence-order="-5" exec-cmd="early"/>)"
              R"(<action sequence="validate" exec-cmd="never"/>)");
    ActionSequence gathered;
    // Must stay alive until the comparison, because the sequence only points to the action.
    const ActionList before = parse(R"(<action sequence="x" sequence-order="1" exec-cmd="was there"/>)");
    gathered.push_back(before[0].get());
    Bootstrapper::getActionsSequence(selection.components, {"prep", "execute", ""}, gathered);
    // The entry that was there before is sorted together with the new ones. The order numbers are
    // -5, 0, 0, 1 and 3, with the build's two actions at 0 in their document order.
    EXPECT_EQ(commandsOf(gathered), (Lines{"early", "alpha", "alpha again", "was there", "late"}));
}

TEST(BootstrapperGathering, ComponentActionsNeedAnInstallRequest) {
    Selection selection;
    WxComponent& component = selection.add("alpha", "a1", WxComponent::MODE_UP2DATE, REQ_LEAVE);
    Bootstrapper::SequenceMatch match{"post", "execute", "remove"};
    ActionSequence gathered;
    // The match is passed by reference and its operation can be overwritten. With nothing
    // requested it stays "remove"; once an install is requested it becomes "install", which is why
    // "a1 post" is found although the match began with "remove". The mode remains MODE_UP2DATE
    // throughout, so here the request alone makes the difference.
    Bootstrapper::getComponentActions(component, match, gathered);
    EXPECT_TRUE(gathered.empty());
    EXPECT_EQ(match.operation, "remove");
    component.setRequest(REQ_INSTALL);
    Bootstrapper::getComponentActions(component, match, gathered);
    EXPECT_EQ(commandsOf(gathered), Lines{"a1 post"});
    EXPECT_EQ(match.operation, "install");
}

// Actions that append their name to a marker file, so that the order of a
// run can be read back.
class BootstrapperRunning : public testing::Test {
protected:
    // Drops the four actions every new build gets, so that only those added by action() run.
    BootstrapperRunning() { base.build->bootstrapper_actions.clear(); }
    // Runs after a failed assertion too, so a cancelled run does not carry over into the next
    // test.
    void TearDown() override { resetCancellation(); }

    // An action of the selection's product "p", whose command is `command`
    // with MARK replaced by an append of `name` to the marker file.
    void action(const std::string& sequence, const std::string& stage, const std::string& name,
                const std::string& command = "MARK", bool critical = true) {
        // The element is built through the TinyXML interface rather than from text, so commands
        // containing "&", ">" or quotes need no escaping. It is placed in a parent because
        // parseActions reads the children of the element it is given.
        TiXmlElement element("action");
        element.SetAttribute("sequence", sequence);
        element.SetAttribute("stage", stage);
        element.SetAttribute("exec-cmd", command);
        if (!critical) element.SetAttribute("critical", "false");
        TiXmlElement bootstrapper("bootstrapper");
        bootstrapper.InsertEndChild(element);
        ActionList& actions = base.build->bootstrapper_actions;
        Bootstrapper::parseActions(actions, bootstrapper, "p-1");
        // Parsing appends, so the last action is the one just added. A command without MARK stays
        // as it is and leaves no mark, which suits commands that are meant to fail.
        actions.back()->replaceInCommand("MARK", "echo " + name + " >> " + shellQuote(marker()));
    }

    std::string marker() const { return dir / "marker"; }
    Lines marks() const { return wxtest::readLines(marker()); }

    wxtest::TempDir dir;
    Selection selection;
    // Has to be declared after selection, because members are initialised in the order of
    // declaration and this one calls into it. An installed component that is left alone
    // contributes no actions of its own, but it makes the product count as installed, so the
    // build's install actions are run.
    WxComponent& base = selection.add("p", "base", WxComponent::MODE_UP2DATE, REQ_LEAVE);
};

TEST_F(BootstrapperRunning, StagesAfterExecute) {
    struct Case {
        const char* name;
        std::string failing;   // a command of the execute stage
        bool critical;
        bool answer;
        Lines marks;
    };
    // A critical failure ends the execute stage: "two" does not run, rollback takes the place of
    // commit and the answer is false. A non-critical one is passed over, so "two" and commit still
    // run and the answer is true.
    const std::vector<Case> cases = {
        {"success", "", true, true, {"one", "two", "commit"}},
        {"critical failure", "exit 1", true, false, {"one", "rollback"}},
        {"non-critical failure", "exit 3", false, true, {"one", "two", "commit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.build->bootstrapper_actions.clear();
        // The commands append to the file, so marks of the previous row would otherwise be counted
        // again.
        std::remove(marker().c_str());
        action("prep", "execute", "one");
        if (!c.failing.empty()) action("prep", "execute", "failing", c.failing, c.critical);
        action("prep", "execute", "two");
        action("prep", "commit", "commit");
        action("prep", "rollback", "rollback");
        action("post", "execute", "other sequence");
        wxtest::LogCapture log(2);
        EXPECT_EQ(Bootstrapper::performActions(selection.components, "prep"), c.answer);
        EXPECT_EQ(marks(), c.marks);
        if (!c.critical) {
            EXPECT_TRUE(log.contains("Bootstrapper has finished action (exec time: 0 sec.): parent_name='p-1', "
                                     "sequence='prep', stage='execute', sequence_order='0', operation='install', "
                                     "exec_cmd='exit 3', m_arch='', output: ~empty"))
                << testing::PrintToString(log.lines());
        }
    }
}

TEST_F(BootstrapperRunning, NothingToExecuteStillCommits) {
    // With no action in the execute stage there is nothing that could fail, so the run counts as a
    // success and goes on to commit.
    action("prep", "commit", "commit");
    EXPECT_TRUE(Bootstrapper::performActions(selection.components, "prep"));
    EXPECT_EQ(marks(), Lines{"commit"});
}

TEST_F(BootstrapperRunning, PackageFailureRunsThePkgsRollback) {
    // Only the rollback stage of "pkgs" runs here. The second action fails, which stops the third
    // and makes the answer false.
    action("pkgs", "rollback", "first");
    action("pkgs", "rollback", "second", "exit 1");
    action("pkgs", "rollback", "third");
    action("pkgs", "execute", "not this");
    EXPECT_FALSE(Bootstrapper::performPkgsFailureActions(selection.components));
    EXPECT_EQ(marks(), Lines{"first"});
}

TEST_F(BootstrapperRunning, FailuresToRunRaiseWithoutCommitOrRollback) {
    struct Case {
        const char* name;
        std::string command;
        bool cancel;
        std::string failure;
    };
    // Exit code 255 is treated differently from the exit code 1 of the test above: it raises an
    // error instead of leading to rollback and a false answer. A command killed by a signal raises
    // as well. In the cancellation rows the file "started" tells that the command is under way,
    // and the final "wait" keeps the shell alive while its child sleeps.
    const std::vector<Case> cases = {
        {"signal", "kill -9 $$", false, "4,2,0,2|"},
        {"exit 255", "exit 255", false, "4,1,0,3|"},
        // The sleep takes the shell's place; nothing may outlive the case.
        {"cancellation", "touch " + shellQuote(dir / "started") + " && exec sleep 60", true, "2,"},
        // What the command started goes with it.
        {"cancellation of a command with a child", "sleep 1000 & touch " + shellQuote(dir / "started") + "; wait",
         true, "2,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base.build->bootstrapper_actions.clear();
        std::remove(marker().c_str());
        action("prep", "execute", "before");
        action("prep", "execute", "failing", c.command);
        action("prep", "execute", "after");
        action("prep", "commit", "commit");
        action("prep", "rollback", "rollback");
        // Interrupted while the command sleeps, as Ctrl-C would.
        std::thread interrupter;
        if (c.cancel) {
            // performActions blocks until the command ends, so the interruption has to come from a
            // second thread. It calls the handler directly instead of sending a real signal to the
            // test program.
            interrupter = std::thread([this] {
                if (wxtest::waitUntil([this] { return wxtest::exists(dir / "started"); })) onTerminationSignal(SIGINT);
            });
        }
        const std::string failure =
            wxtest::failureOf([&] { Bootstrapper::performActions(selection.components, "prep"); });
        // Rows without cancellation never start the thread and there is nothing to join. A started
        // one must be joined, since destroying a joinable std::thread ends the program.
        if (interrupter.joinable()) interrupter.join();
        // Only the beginning is compared, as the rest of the text is not fixed by the table; a
        // mismatch prints all of it.
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << failure;
        EXPECT_EQ(marks(), Lines{"before"});
        for (const std::string& process : wxtest::processesOfTheCase())
            EXPECT_EQ(process.find("sleep"), std::string::npos) << "left running: " << process;
        // If the file stayed, the next cancellation row would be interrupted before its own
        // command had started.
        std::remove((dir / "started").c_str());
        resetCancellation();
    }
}

// The catalogue's command runs as root; what surrounds it is the installer's.
TEST_F(BootstrapperRunning, CommandsRunFromTheRootWithoutInputOrSecrets) {
    for (const char* name : {"WEB_SECRET", "WENDRIX_STATUS_COOKIE", "WX_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH"})
        setEnv(name, "hidden-value");
    // The counterpart to the hidden names: it must reach the command, so an environment that was
    // simply emptied would not pass.
    setEnv("WX_VISIBLE", "shown-value");
    // Without a file name cat reads its input to the end, so it returns at once with nothing only
    // if the input is empty or closed.
    action("prep", "execute", "", "cat");
    action("prep", "execute", "", "pwd");
    action("prep", "execute", "", "env");
    wxtest::LogCapture log(2);
    EXPECT_TRUE(Bootstrapper::performActions(selection.components, "prep"));
    for (const char* name : {"WEB_SECRET", "WENDRIX_STATUS_COOKIE", "WX_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH"})
        unsetEnv(name);
    unsetEnv("WX_VISIBLE");
    std::string catLine, pwdLine, all;
    for (const std::string& line : log.lines()) {
        if (line.find("exec_cmd='cat'") != std::string::npos) catLine = line;
        if (line.find("exec_cmd='pwd'") != std::string::npos) pwdLine = line;
        all += line + "\n";
    }
    // The empty output is logged as the log writes an empty text.
    EXPECT_TRUE(endsWith(catLine, "m_arch='', output: ~empty")) << catLine;
    // The text before the slash is part of the comparison, so a longer path such as "/tmp" would
    // not match.
    EXPECT_TRUE(endsWith(pwdLine, "m_arch='', output: /")) << pwdLine;
    EXPECT_NE(all.find("WX_VISIBLE=shown-value"), std::string::npos) << all;
    // Searches the whole captured log for the value, so it does not matter which variable or which
    // line would have shown it.
    EXPECT_EQ(all.find("hidden-value"), std::string::npos) << all;
}

} // namespace
