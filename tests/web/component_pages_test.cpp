// The component pages: the script literal of the installer's component
// tree, the three modes, the dependency warning, the request a posted form
// becomes, and the pages behind the real access check.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "backend_listener.h"
#include "core/error.h"
#include "in_process_server.h"
#include "messages/messages.h"
#include "page_request.h"
#include "support/browser_driver.h"
#include "support/installer_runs.h"
#include "support/test_support.h"
#include "web/component_pages.h"
#include "web_mode_installer.h"

namespace {

using webtest::BackendListener;
using webtest::PageRequest;
using wxtest::contains;

using webtest::kDeclaration;

using wxtest::text;

using webtest::answer;

// The literal of the answer's body.
std::string literalOf(const std::string& body) {
    // The body is wrapped in a root element because an XML document has one root, while some rows
    // hold several top-level elements, such as two products elements with an x between them.
    TiXmlDocument document;
    document.Parse(("<wendrix>" + body + "</wendrix>").c_str());
    // An EXPECT is used since a gtest ASSERT returns without a value and so cannot stand in a
    // function that returns a string. The body goes into the message to show which input failed to
    // parse.
    EXPECT_FALSE(document.Error()) << body;
    // Only the first child of the wrapper is handed over. The literal still covers later siblings,
    // as the row with two products elements requires, so the function has to walk on from the
    // element it gets.
    return productsConfigLiteral(document.RootElement()->FirstChildElement());
}

// A product with a group, a radio group inside it and a plain component.
const std::string kTree =
    "<products><product id=\"p\" name=\"Panel\" action=\"install\" uninstall_support=\"true\"><components>"
    "<component id=\"base\" action=\"up2date\" markedForInstall=\"false\" markedForRemove=\"false\" "
    "installed=\"true\" uninstall_support=\"false\" required=\"true\" description=\"Base\" />"
    "<group name=\"web\" description=\"Web\">"
    "<alternative_components name=\"srv\" description=\"Server\" selected=\"true\">"
    "<component id=\"heavy\" action=\"install\" markedForInstall=\"true\" markedForRemove=\"false\" "
    "installed=\"false\" uninstall_support=\"true\" description=\"Heavy\" />"
    "</alternative_components></group>"
    "<unknown id=\"x\" /></components></product></products>";

// Compares whole literals, blanks and line breaks included, so a change of layout in
// productsConfigLiteral shows up here even when the script would read the same value. Each row
// wraps a small tree through literalOf, and its name is printed when it fails.
TEST(ComponentPages, TheTreeBecomesTheScriptLiteral) {
    struct Row {
        std::string name;
        std::string body;
        std::string literal;
    };
    // Gives just an id and a description, so plainItem below shows what missing attributes turn
    // into: an empty action and false for the five booleans.
    const std::string plain = "<component id=\"c\" description=\"C\" />";
    const std::string plainItem =
        "    { type: 'component', id: \"c\", name: \"C\", action: \"\", installed: false, required: false, "
        "uninstallSupport: false, markedForInstall: false, markedForRemove: false}";
    // Watch the separators: items are joined by a comma and products by a comma on its own line,
    // with none before the first or after the last. In kTree the unknown element comes after the
    // web group and leaves no stray comma. In the last row a newline written as &#10; becomes a br
    // tag followed by an escaped \n, a backslash is doubled, and the slash of a closing script tag
    // is escaped so that it cannot end the script block.
    const std::vector<Row> rows = {
        {"no products element", "<other />", "{\n}"},
        {"an empty products element", "<products />", "{\n}"},
        {"a product with an empty components element",
         "<products><product id=\"e\" name=\"E\"><components /></product></products>",
         "{\n\"e\": {\n name: \"E\",\n uninstall: false,\n components: [\n ]\n}\n}"},
        {"groups, radio groups and components nest; other elements are skipped", kTree,
         "{\n\"p\": {\n name: \"Panel\",\n uninstall: true,\n components: [\n"
         "    { type: 'component', id: \"base\", name: \"Base\", action: \"up2date\", installed: true, "
         "required: true, uninstallSupport: false, markedForInstall: false, markedForRemove: false},\n"
         "  { type: 'group', id: \"web\", name: \"Web\", components: [\n"
         "   { type: 'radiogroup', id: \"srv\", name: \"Server\", selected: true, components: [\n"
         "    { type: 'component', id: \"heavy\", name: \"Heavy\", action: \"install\", installed: false, "
         "required: false, uninstallSupport: true, markedForInstall: true, markedForRemove: false}  ]\n"
         "   }  ]\n  } ]\n}\n}"},
        {"two products, and every products element is read",
         "<products><product id=\"a\" name=\"A\"><components>" + plain +
             "</components></product></products><x /><products><product id=\"b\" name=\"B\"><components>" + plain +
             "</components></product></products>",
         "{\n\"a\": {\n name: \"A\",\n uninstall: false,\n components: [\n" + plainItem + " ]\n}\n,\n"
         "\"b\": {\n name: \"B\",\n uninstall: false,\n components: [\n" + plainItem + " ]\n}\n}"},
        {"booleans are true only as the exact word",
         "<products><product id=\"a\" name=\"A\" uninstall_support=\"TRUE\"><components>"
         "<alternative_components name=\"r\" selected=\"True\" /></components></product></products>",
         "{\n\"a\": {\n name: \"A\",\n uninstall: false,\n components: [\n"
         "   { type: 'radiogroup', id: \"r\", name: \"\", selected: false, components: [\n  ]\n   } ]\n}\n}"},
        {"markup, quotes, backslashes and line breaks stay inside the string as HTML text",
         "<products><product id=\"a&amp;&quot;b\" name=\"&lt;/script&gt;&lt;b&gt;'x\\y&#10;z\"><components>"
         "<component id=\"c\" description=\"A &amp; &quot;B&quot;\" /></components></product></products>",
         "{\n\"a&amp;&quot;b\": {\n name: \"&lt;\\/script&gt;&lt;b&gt;&apos;x\\\\y<br>\\nz\",\n uninstall: false,\n"
         " components: [\n    { type: 'component', id: \"c\", name: \"A &amp; &quot;B&quot;\", action: \"\", "
         "installed: false, required: false, uninstallSupport: false, markedForInstall: false, "
         "markedForRemove: false} ]\n}\n}"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.literal, literalOf(row.body)) << row.name;
}

// What show brings back: the raw reply with its status line and headers, and the requests the
// listener received in order. Tests can therefore check both what the browser sees and what the
// installer was asked.
struct Page {
    std::string text;
    std::vector<std::string> requests;
};

// The page of the mode for the installer's answers; a post with `form` as
// its body when given.
Page show(ComponentPageMode mode, const std::string& treeAnswer, const std::string& form = "",
          const std::string& selectionAnswer = answer("ok")) {
    // Both listing commands get the same tree, so the page alone doesn't tell which one was sent;
    // TheThreeModes reads that from the recorded requests. get_current_page names the examine
    // page, which is where an accepted post has to lead.
    BackendListener backend({{"get_components_list", treeAnswer},
                             {"get_components_for_update", treeAnswer},
                             {"component_selection", selectionAnswer},
                             {"get_current_page", answer("ok", "<page id=\"examine\" />")}});
    // The form decides the method: empty text makes a GET, anything else a POST with that body. An
    // empty post can't be made through show.
    PageRequest request("/x.html", "", form, !form.empty());
    handleComponentsPage(request.arg(), request.backend, mode, PageRequest::grant);
    // These two checks run for each page shown, so every test that goes through show also proves
    // that the reply was completed and that its guard was left as it was.
    EXPECT_TRUE(request.reply.finished());
    EXPECT_TRUE(request.reply.guardIntact());
    // Page holds its own string and vector, so the result stays valid after the listener and the
    // request are destroyed at the end of show.
    return {request.text(), backend.requests()};
}

// Runs one GET per mode over the same tree and checks the texts that differ, then the parts the
// modes share. UPDATE_COMPONENTS and ADD_COMPONENTS send the same command, so their difference
// rests wholly on the page.
TEST(ComponentPages, TheThreeModes) {
    struct Row {
        ComponentPageMode mode;
        std::string command;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The two script variables tell the modes apart only as a pair: select has
    // updateComponentsByDefault true and updateComponentsMode false, update has true and true, add
    // has false and false. The absent lists pin the legends: update has no legend at all, and add
    // has one without the entry for available updates.
    const std::vector<Row> rows = {
        {SELECT_COMPONENTS, "get_components_list",
         {"page-header-wrapper install_upgrade_product", "<h1>" + text("web_short_or_intro") + "</h1>",
          "style=\"display: inline\"", "var updateComponentsByDefault = true;", "var updateComponentsMode = false;",
          "<p class=\"page-caption\">" + text("web_components_intro") + "</p>",
          "<span class=\"updates_available\">", ">" + text("web_cancel_installation") + "</a>",
          "confirm('" + text("web_iup_cancel_confirm") + "')"},
         {}},
        {UPDATE_COMPONENTS, "get_components_for_update",
         {"page-header-wrapper update_components", "<h1>" + text("web_update_components_intro") + "</h1>",
          "style=\"display: none\"", "var updateComponentsByDefault = true;", "var updateComponentsMode = true;",
          "<p class=\"page-caption\">" + text("web_components_update") + "</p>",
          ">" + text("web_cancel_updating") + "</a>", "confirm('" + text("web_uc_cancel_confirm") + "')"},
         {"class=\"legend\""}},
        {ADD_COMPONENTS, "get_components_for_update",
         {"page-header-wrapper add_remove_components", "<h1>" + text("web_add_components_intro") + "</h1>",
          "style=\"display: none\"", "var updateComponentsByDefault = false;", "var updateComponentsMode = false;",
          "<p class=\"page-caption\">" + text("web_components_add") + "</p>", "class=\"legend\"",
          ">" + text("web_cancel_modifying") + "</a>", "confirm('" + text("web_ac_cancel_confirm") + "')"},
         {"<span class=\"updates_available\">"}},
    };
    for (const Row& row : rows) {
        const Page page = show(row.mode, answer("ok", kTree));
        const std::string& html = page.text;
        // Finding the text at position 0 means the reply starts with it. A match further in would
        // let stray output before the status line pass.
        EXPECT_EQ(0u, html.find("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << html.substr(0, 200);
        // An ASSERT, because the next check reads requests[0]. A size of one also proves that a
        // GET sends nothing beyond the listing command.
        ASSERT_EQ(1u, page.requests.size());
        EXPECT_EQ(kDeclaration + "\n<request>  <command value=\"" + row.command + "\" /></request>",
                  page.requests[0]);
        // The expected literal comes from the same function the page uses, so this checks only
        // that it lands in the script variable unchanged. Its layout is pinned by
        // TheTreeBecomesTheScriptLiteral.
        EXPECT_TRUE(contains(html, "var products = " + literalOf(kTree) + ";")) << html;
        // The token is compared with a fixed text, so the one the page is given must come out the
        // same on each run.
        EXPECT_TRUE(contains(html, "name=\"csrf_token\" value=\"0f0e0d0c-0b0a-4908-8706-050403020100\""));
        // The two blanks before value are the empty place where a refused page carries the word
        // disabled, as APostGoesToTheInstallerAndOnToItsPage checks. Together the two forms prove
        // that the button is enabled here.
        EXPECT_TRUE(contains(html, "<input type=\"submit\" id=\"continue_button\"  value=")) << html;
        EXPECT_FALSE(contains(html, "msg-warning")) << html;
        EXPECT_FALSE(contains(html, "msg-error")) << html;
        for (const std::string& part : row.present) EXPECT_TRUE(contains(html, part)) << row.command << " " << part;
        for (const std::string& part : row.absent) EXPECT_FALSE(contains(html, part)) << row.command << " " << part;
    }
}

// Follows dependencies_info from the installer's answer to the warning box, first through the
// whole page and then through fillDependenciesWarning alone. After that it checks that the patch
// box depends on needs_confirm.
TEST(ComponentPages, TheDependencyWarningAndTheOldPatchBox) {
    // The two conflicts stand apart to show that items are gathered by type and joined with a
    // comma in document order. The remove item has no description, and the type Install differs
    // from install by its capital, so neither may reach the page.
    const std::string info =
        "<dependencies_info><component id=\"i\" description=\"Templates &lt;b&gt;\" type=\"install\" />"
        "<component id=\"c1\" description=\"One\" type=\"conflict\" /><component id=\"n\" type=\"remove\" />"
        "<component id=\"d\" description=\"Site builder\" type=\"deselect\" />"
        "<component id=\"x\" description=\"Capitalised\" type=\"Install\" />"
        "<component id=\"c2\" description=\"Two\" type=\"conflict\" /></dependencies_info>";
    // The status is warning here, and the tree and the dependencies travel in one answer. With the
    // status ok the same body brings no box, as a later check in this test shows.
    const std::string html = show(SELECT_COMPONENTS, answer("warning", kTree + info)).text;
    EXPECT_TRUE(contains(html, "<div class=\"msg-warning\" id=\"dependencies-warning\">")) << html;
    // The description was written with escaped angle brackets and must appear escaped in the HTML
    // as well. Had it been decoded by the parser and not escaped again, the page would hold a real
    // b tag.
    EXPECT_TRUE(contains(html, text("web_components_deps_intro1") + "\n        <b id=\"deps-add\">Templates &lt;b&gt;</b>"))
        << html;
    EXPECT_TRUE(contains(html, "<b id=\"deps-conflict\">One, Two</b>")) << html;
    EXPECT_TRUE(contains(html, text("web_components_deps_deselect_intro") + "\n        <b id=\"deps-deselect\">Site builder</b>"))
        << html;
    // The one remove item has no description, so its list stays empty and the whole line for it is
    // left out rather than shown with nothing after it.
    EXPECT_FALSE(contains(html, "deps-remove")) << html;
    EXPECT_FALSE(contains(html, "Capitalised")) << html;
    // The tree comes with the warning, so the user confirms by posting again.
    EXPECT_TRUE(contains(html, "var products = " + literalOf(kTree) + ";")) << html;

    // The same elements go through the function without a page around them. The full comparison
    // below also proves that no entry is made for the empty remove list, which the page text can't
    // tell from an entry that is empty.
    PageFields fields;
    TiXmlDocument document;
    document.Parse(info.c_str());
    fillDependenciesWarning(document.RootElement(), fields);
    EXPECT_EQ((PageFields{{"dependencies_also_add_list", "Templates &lt;b&gt;"},
                          {"dependencies_conflict_list", "One, Two"},
                          {"dependencies_deselect_list", "Site builder"},
                          {"show_dependencies_warning", "yes"}}),
              fields);

    // Read only from a warning.
    EXPECT_FALSE(contains(show(SELECT_COMPONENTS, answer("ok", kTree + info)).text, "dependencies-warning"));

    // Just the word true brings the confirmation box; the answer with no below leaves it out. The
    // hidden force_old_patch_mark field lets the next post tell a box left unticked from a box
    // that was never shown, since browsers don't send unticked boxes.
    const std::string patch = show(SELECT_COMPONENTS, answer("ok", kTree + "<reinstall_old_patch needs_confirm=\"true\" />")).text;
    EXPECT_TRUE(contains(patch, "<input type=\"hidden\" name=\"force_old_patch_mark\" value=\"true\">")) << patch;
    EXPECT_TRUE(contains(patch, text("web_confirm_reinstallation_of_old_patch")));
    const std::string noPatch = show(SELECT_COMPONENTS, answer("ok", kTree + "<reinstall_old_patch needs_confirm=\"no\" />")).text;
    EXPECT_FALSE(contains(noPatch, "force_old_patch_mark")) << noPatch;
}

// Calls componentSelectionRequest directly with form bodies. The product list names the products,
// PRODUCT_components lists the ids of one product, and PRODUCT_ID holds the state of one
// component, so a state counts only if both lists lead to it.
TEST(ComponentPages, TheFormBecomesTheSelectionRequest) {
    struct Row {
        std::string name;
        std::string form;
        std::string body;   // after the command
    };
    const std::string longState(100, 's');
    // In the first row product_list=p+q decodes to two ids, p and q. For p the list a b c gives a
    // and c their states, while p_b is empty, and p_z and p_GROUP are not listed, so the three are
    // dropped. In the last row %22a+b%22+c%2Bd decodes to "a b" c+d: the quotes keep the blank
    // inside the first id, and an encoded plus is a real plus, not a separator.
    const std::vector<Row> rows = {
        {"states of two products; an empty state and an unlisted component are left out",
         "csrf_token=t&product_list=p+q&p_components=a+b+c&p_a=install&p_b=&p_c=leave&p_z=install"
         "&q_components=d&q_d=remove&p_GROUP=a",
         "<products><product id=\"p\"><components><component id=\"a\" state=\"install\" />"
         "<component id=\"c\" state=\"leave\" /></components></product><product id=\"q\"><components>"
         "<component id=\"d\" state=\"remove\" /></components></product></products>"},
        {"a product without components still counts", "product_list=p",
         "<products><product id=\"p\"><components /></product></products>"},
        {"nothing posted", "", "<products />"},
        {"the old-patch box shown but not ticked", "force_old_patch_mark=true&product_list=",
         "<reinstall_old_patch confirm=\"false\" /><products />"},
        {"the old-patch box ticked", "force_old_patch_mark=true&force_old_patch=true",
         "<reinstall_old_patch confirm=\"true\" /><products />"},
        {"a tick that is not the word", "force_old_patch_mark=1&force_old_patch=yes",
         "<reinstall_old_patch confirm=\"false\" /><products />"},
        {"a state is cut at 63 bytes", "product_list=p&p_components=a&p_a=" + longState,
         "<products><product id=\"p\"><components><component id=\"a\" state=\"" + longState.substr(0, 63) +
             "\" /></components></product></products>"},
        {"ids a browser encodes, quoted in the lists",
         "product_list=%22a+b%22+c%2Bd&a+b_components=%22x%26%3C%22&a%20b_x%26%3C=install&c%2Bd_components=e%25"
         "&c%2Bd_e%25=remove",
         "<products><product id=\"a b\"><components><component id=\"x&amp;&lt;\" state=\"install\" />"
         "</components></product><product id=\"c+d\"><components><component id=\"e%\" state=\"remove\" />"
         "</components></product></products>"},
    };
    // Each row states just the part after the command. Unlike the request a GET sends, this one
    // has no line break after the declaration and ends with one.
    for (const Row& row : rows)
        EXPECT_EQ(kDeclaration + "<request><command value=\"component_selection\" />" + row.body + "</request>\n",
                  componentSelectionRequest(row.form))
            << row.name;
    // A closing quote must be followed by a blank or the end of the list. The x after it makes the
    // request fail as a whole instead of yielding a guessed id, for the product list and for a
    // component list alike.
    EXPECT_THROW(componentSelectionRequest("product_list=%22p%22x"), error);
    EXPECT_THROW(componentSelectionRequest("product_list=p&p_components=%22a%22b"), error);
}

// Takes one post through the outcomes the installer can give: accepted, a warning to confirm,
// refused and bad values. Between them come a refused GET, a refusal without usable text and a
// form that can't be read. The selection's answer decides between a redirect and a page.
TEST(ComponentPages, APostGoesToTheInstallerAndOnToItsPage) {
    const std::string form = "csrf_token=t&product_list=p&p_components=heavy&p_heavy=install";
    const Page accepted = show(SELECT_COMPONENTS, answer("ok", kTree), form);
    // An accepted post is answered with 303, so the browser fetches the next page with a GET and a
    // reload doesn't post the selection again. The target comes from the page id in the
    // get_current_page answer: examine becomes /examine.html.
    EXPECT_EQ(0u, accepted.text.find("HTTP/1.1 303 See Other\r\n")) << accepted.text;
    EXPECT_TRUE(contains(accepted.text, "Location: /examine.html\r\n")) << accepted.text;
    ASSERT_FALSE(accepted.requests.empty());
    // The selection is the first request, so a post does not fetch the tree beforehand. The ASSERT
    // above it guards the access to requests[0].
    EXPECT_EQ("component_selection", webtest::commandOf(accepted.requests[0]));
    EXPECT_TRUE(contains(accepted.requests[0], "<component id=\"heavy\" state=\"install\" />")) << accepted.requests[0];

    // The installer's warning with the dependencies: the page from the
    // post's answer, asking for confirmation.
    const Page confirm = show(SELECT_COMPONENTS, answer("ok"), form,
                              answer("warning", kTree + "<dependencies_info><component id=\"t\" "
                                                        "description=\"Templates\" type=\"install\" /></dependencies_info>"));
    EXPECT_EQ(0u, confirm.text.find("HTTP/1.1 200 OK\r\n")) << confirm.text;
    EXPECT_TRUE(contains(confirm.text, "<b id=\"deps-add\">Templates</b>")) << confirm.text;
    // The listing answer in this case carries no tree, so the component heavy can only have come
    // from the answer to the selection. That tree holds the installer's new marks, which a fresh
    // listing might not.
    EXPECT_TRUE(contains(confirm.text, "\"heavy\"")) << confirm.text;

    // Refused (a component the build lacks): the reason in the error box,
    // no tree, the Continue button disabled.
    const Page refused = show(UPDATE_COMPONENTS, answer("ok", kTree), "product_list=p&p_components=zz&p_zz=install",
                              answer("error", "", " error_message=\"No component &apos;zz&lt;&apos;\""));
    EXPECT_EQ(0u, refused.text.find("HTTP/1.1 200 OK\r\n")) << refused.text;
    EXPECT_TRUE(contains(refused.text, "<div class=\"msg-error\">No component &apos;zz&lt;&apos;")) << refused.text;
    // The listing would have answered with kTree here. The empty literal shows that a refused
    // selection isn't followed by a second request for the tree to fill the page.
    EXPECT_TRUE(contains(refused.text, "var products = {\n};")) << refused.text;
    EXPECT_TRUE(contains(refused.text, "id=\"continue_button\" disabled value=")) << refused.text;
    EXPECT_TRUE(contains(refused.text, "<p class=\"page-caption\"></p>")) << refused.text;

    // The same on a GET the installer refuses.
    const Page noTree = show(ADD_COMPONENTS, answer("error", "", " error_message=\"releases not selected yet\""));
    EXPECT_TRUE(contains(noTree.text, "<div class=\"msg-error\">releases not selected yet")) << noTree.text;
    // Without a tree there is nothing to continue with, so the button is disabled on a refused GET
    // just as on a refused post.
    EXPECT_TRUE(contains(noTree.text, "id=\"continue_button\" disabled value=")) << noTree.text;
    // A refusal whose warning is no text fails before its redirect: the
    // page shows the error.
    const Page broken = show(ADD_COMPONENTS, answer("bad_page", "<warning><b>w</b></warning>"));
    EXPECT_EQ(0u, broken.text.find("HTTP/1.1 200 OK\r\n")) << broken.text;
    EXPECT_TRUE(contains(broken.text, "<div class=\"msg-error\">")) << broken.text;

    // An unbalanced quote in the form: the error, and nothing sent.
    const Page unbalanced = show(SELECT_COMPONENTS, answer("ok", kTree), "product_list=%22p%22x");
    EXPECT_TRUE(contains(unbalanced.text, "<div class=\"msg-error\">")) << unbalanced.text;
    // The loop looks only for the selection command and lets other requests pass, because what
    // matters is that a half-read form never changes the installer's choice.
    for (const std::string& sent : unbalanced.requests)
        EXPECT_NE("component_selection", webtest::commandOf(sent)) << sent;

    // Bad values: the warning heads the list; the page from the answer.
    const Page bad = show(SELECT_COMPONENTS, answer("ok"), form, answer("bad_values", kTree));
    EXPECT_TRUE(contains(bad.text, "<div class=\"msg-warning\">" + text("web_bad_fields_values"))) << bad.text;
    // As with the warning, the listing answer is bare, so the tree on the page comes from the
    // answer to the post.
    EXPECT_TRUE(contains(bad.text, "\"heavy\"")) << bad.text;
}

} // namespace

namespace {

// One tree for the browser: product a cannot uninstall (check boxes, radio
// buttons, installed components hidden at first), b can (drop-downs), h has
// markup in its texts and a blank in a component id. `marked` gives the
// installer's marks after the selection that sitebuilder needs templates for.
std::string browserTree(bool marked) {
    // The callers pass true, so the result follows marked: browserTree(false) sets these marks to
    // false and browserTree(true) sets them to true.
    const auto flag = [marked](bool whenMarked) { return std::string(whenMarked && marked ? "true" : "false"); };
    // Builds a component that can be uninstalled, with its id in the description. The mail
    // component is written out by hand below because it needs uninstall_support false, which gives
    // it the entry Cannot be removed.
    const auto component = [](const std::string& id, const std::string& action, bool installed,
                              const std::string& more) {
        return "<component id=\"" + id + "\" action=\"" + action + "\" installed=\"" +
               (installed ? "true" : "false") + "\" uninstall_support=\"true\" description=\"" + id + " text\" " +
               more + " />";
    };
    // After parsing this is a closing script tag, a b tag, both kinds of quote, a backslash, a
    // line break and an x. The script in the browser must read back exactly that text, as the
    // hostile name line of the expected output shows.
    const std::string hostile = "&lt;/script&gt;&lt;b&gt;'&quot;\\&#10;x";
    // The component extra is marked for install whatever the argument, and it is the one component
    // of product a with the action upgrade. That is why the update page shows it alone for a, and
    // why the add page, which doesn't update by default, leaves it unselected.
    return "<products><product id=\"a\" name=\"Alpha\" uninstall_support=\"false\"><components>" +
           component("base", "up2date", true, "required=\"true\"") +
           "<group name=\"web\" description=\"Web\"><alternative_components name=\"srv\" description=\"Server\" "
           "selected=\"true\">" +
           component("websrv", "up2date", true, "markedForRemove=\"" + flag(true) + "\"") +
           component("websrv-light", "install", false, "markedForInstall=\"" + flag(true) + "\"") +
           "</alternative_components>" +
           component("sitebuilder", "install", false, "markedForInstall=\"" + flag(true) + "\"") +
           component("templates", "install", false, "markedForInstall=\"" + flag(true) + "\"") + "</group>" +
           component("extra", "upgrade", true, "markedForInstall=\"true\"") +
           "</components></product><product id=\"b\" name=\"Beta\" uninstall_support=\"true\"><components>"
           "<component id=\"mail\" action=\"up2date\" installed=\"true\" uninstall_support=\"false\" "
           "description=\"Mail\" />" +
           component("core", "up2date", true, "required=\"true\"") + component("dns", "up2date", true, "markedForRemove=\"" + flag(true) + "\"") +
           component("log", "install", false, "") +
           "<alternative_components name=\"db\" description=\"Database\" selected=\"false\">" +
           component("pg", "install", false, "") + component("my", "install", false, "") +
           "</alternative_components><alternative_components name=\"mx\" description=\"Exchanger\" "
           "selected=\"true\">" +
           component("old", "up2date", true, "") + component("new", "install", false, "") +
           "</alternative_components></components></product><product id=\"h\" name=\"" + hostile +
           "\"><components><component id=\"q 1\" action=\"install\" installed=\"false\" description=\"" + hostile +
           "\" /></components></product></products>";
}

// Builds the products element the installer should receive, from one word per component: six for a
// and eight for b, in the order browserTree lists them. For a, "leave remove install install leave
// install" means base leave, websrv remove, websrv-light install, and so on. Product h is the same
// in both posts, so it is fixed.
std::string selectionOf(const std::string& a, const std::string& b) {
    const auto states = [](const std::vector<std::string>& ids, const std::string& values) {
        std::istringstream words(values);
        std::string out;
        std::string state;
        for (const std::string& id : ids) {
            words >> state;
            out += "<component id=\"" + id + "\" state=\"" + state + "\" />";
        }
        return out;
    };
    return "<products><product id=\"a\"><components>" +
           states({"base", "websrv", "websrv-light", "sitebuilder", "templates", "extra"}, a) +
           "</components></product><product id=\"b\"><components>" + states({"mail", "core", "dns", "log", "pg", "my", "old", "new"}, b) +
           "</components></product><product id=\"h\"><components><component id=\"q 1\" state=\"leave\" />"
           "</components></product></products>";
}

// In Debian's chromium (playwright-core, tests/web/browser): the tree
// expands and collapses, its radio group switches, a ticked component that
// needs another brings the installer's warning, which a second post
// confirms; the posts carry what the user set. The update and add modes
// show their rules. Screenshots stay in the build tree (tests/browser-shots).
TEST(ComponentPages, InTheBrowser) {
    WX_REQUIRE_BROWSER_DRIVER();
    const std::string browserDir = wxtest::browserScriptDirectory();
    const char secret[] = "zxcvbnmasdfghjklqwer";
    // The variable is set before the server starts, and the same text is passed to the script
    // below, so both sides work with one secret.
    setenv("WEB_SECRET", secret, 1);
    // The key ending in #1 answers the first selection with the warning, and the plain key answers
    // the one after it, so the second post is accepted. The warning carries browserTree(true), the
    // listing browserTree(false), so the page after the first post shows marks it didn't have
    // before.
    BackendListener backend(
        {{"get_components_list", answer("ok", browserTree(false))},
         {"get_components_for_update", answer("ok", browserTree(false))},
         {"component_selection#1",
          answer("warning", browserTree(true) + "<dependencies_info><component id=\"templates\" "
                                                "description=\"Site templates\" type=\"install\" />"
                                                "<component id=\"extra\" description=\"Extra tools\" "
                                                "type=\"deselect\" /></dependencies_info>")},
         {"component_selection", answer("ok")},
         {"get_current_page", answer("ok", "<page id=\"examine\" />")},
         {"*", answer("ok")}});
    webtest::InProcessServer server;
    const std::string shots = std::string(WX_TEST_BUILD_ROOT) + "/tests/browser-shots";
    std::filesystem::create_directories(shots);
    // A fresh HOME for each run keeps the browser from reading or leaving a profile in the user's
    // own directory.
    wxtest::TempDir home;
    const wxtest::RunResult browser =
        wxtest::run({"node", browserDir + "/components.mjs", "http://127.0.0.1:" + std::to_string(server.port),
                     secret, shots},
                    "", {"HOME=" + home.path()});
    // The output is compared only if the script ended well. Otherwise both of its streams are
    // printed, since a half-finished transcript would just add a confusing difference.
    ASSERT_EQ(0, browser.status) << browser.out << browser.err;
    // A transcript of the steps in components.mjs, so the script and this text must change
    // together. The hint "2 of 3 selected" counts the direct children of the group web: the radio
    // group srv as one, sitebuilder, and templates, which is still unticked at that point.
    EXPECT_EQ("products a b h\n"
              "a shows base websrv websrv-light sitebuilder templates extra\n"
              "hostile name \"</script><b>'\\\"\\\\\\nx\"\n"
              "a: extra install sitebuilder visible false\n"
              "expand true collapse false\n"
              "radio group visible false\n"
              "radio group visible true\n"
              "radio: websrv remove websrv-light install\n"
              "sitebuilder install hint \" (install)\" group \" (2 of 3 selected)\"\n"
              "dns remove hint \" (remove)\"\n"
              "mail entries Cannot be removed state leave\n"
              "core opens false\n"
              "db entries Install\n"
              "db: pg install checked true my leave\n"
              "db: pg leave my install\n"
              "mx: old remove new install\n"
              "mx: old leave new leave\n"
              "warning Site templates\n"
              "deselected Extra tools\n"
              "after warning: sitebuilder install templates install\n"
              "after confirm: /examine.html\n"
              "update: a shows extra web group 0 extra install\n"
              "add: extra leave\n"
              "group ticked: sitebuilder install templates install websrv install\n"
              "group unticked: sitebuilder leave templates leave websrv install\n",
              browser.out)
        << browser.err;
    // The listener also records the requests for the tree and the current page, so the selections
    // are picked out first. There must be two, the post that got the warning and the one that
    // confirmed it.
    std::vector<std::string> selections;
    for (const std::string& sent : backend.requests())
        if (webtest::commandOf(sent) == "component_selection") selections.push_back(sent);
    ASSERT_EQ(2u, selections.size()) << browser.out;
    EXPECT_TRUE(contains(selections[0], selectionOf("leave remove install install leave install",
                                                "leave leave remove leave leave install leave leave")))
        << selections[0];
    // Two states differ from the first post. The component templates is now install, as the
    // installer marked it, and my is back to leave, because the page was rebuilt from the
    // warning's tree, where my carries no mark. After a warning the installer's marks count, not
    // what the user had set before.
    EXPECT_TRUE(contains(selections[1], selectionOf("leave remove install install install install",
                                                "leave leave remove leave leave leave leave leave")))
        << selections[1];
}

} // namespace

namespace {

// The installer in web mode over the sample source: after talvo's release
// is chosen, the page shows its component tree, and a selection reaches
// the installer, which either accepts it (the browser follows it to its
// next page) or asks to confirm what it implies (the warning on the page).
TEST(ComponentPages, TheInstallersTreeAndSelection) {
    webtest::WebModeInstaller installer;
    ASSERT_TRUE(installer.answers()) << installer.output();
    // The same call as in show but without a BackendListener, so the requests reach the running
    // installer.
    const auto page = [](ComponentPageMode mode, const std::string& form) {
        PageRequest request("/select_components.html", "", form, !form.empty());
        handleComponentsPage(request.arg(), request.backend, mode, PageRequest::grant);
        return request.text();
    };

    // The release is chosen by a direct request rather than through a page. It has to come before
    // the first listing, as the installer has no component tree to show until a product is
    // selected.
    wxtest::unixExchange(kDeclaration + "<request><command value=\"product_selection\" /><products>"
                                        "<product id=\"talvo\" release_id=\"TALVO_18_0_2\" /></products></request>");
    const std::string tree = page(SELECT_COMPONENTS, "");
    EXPECT_EQ(0u, tree.find("HTTP/1.1 200 OK\r\n")) << tree;
    const std::string form = "csrf_token=t&product_list=talvo&talvo_components=sitebuilder+websrv-light"
                             "&talvo_sitebuilder=install&talvo_websrv-light=install";
    // Which branch runs depends on the machine, so both are full checks: one for a system where
    // the tree could be built, one for a system where it could not.
    if (!contains(tree, "msg-error")) {
        // The tree of the sample's build, and the selection accepted or
        // brought back for confirmation.
        EXPECT_TRUE(contains(tree, "var products = {\n\"talvo\": {\n name: \"Talvo\",")) << tree;
        EXPECT_TRUE(contains(tree, "id: \"sitebuilder\"")) << tree;
        const std::string posted = page(SELECT_COMPONENTS, form);
        // Either reply is right here, since the installer decides whether the choice implies
        // something else. What may not happen is a plain page without the warning, which would
        // mean the selection was lost.
        EXPECT_TRUE(posted.find("HTTP/1.1 303 See Other\r\n") == 0 || contains(posted, "id=\"dependencies-warning\""))
            << posted;
    } else {
        // A system whose package sources the installer cannot find: the
        // reason in the error box, no tree, no way on.
        EXPECT_TRUE(contains(tree, "var products = {\n};")) << tree;
        EXPECT_TRUE(contains(tree, "id=\"continue_button\" disabled value=")) << tree;
        // A selection the installer is not ready for sends the browser back
        // to the installer's page (or shows why), and nothing goes ahead.
        const std::string posted = page(SELECT_COMPONENTS, form);
        // The installer is asked directly where it stands after the post. The redirect alone shows
        // only where the browser was sent, so the two checks below cover the browser and the
        // installer separately.
        const std::string current = wxtest::unixExchange(wxtest::webUiRequest("get_current_page"));
        EXPECT_TRUE(posted.find("HTTP/1.1 303 See Other\r\n") == 0 || contains(posted, "<div class=\"msg-error\">"))
            << posted;
        EXPECT_FALSE(contains(posted, "Location: /examine.html")) << posted;
        EXPECT_FALSE(contains(current, "<page id=\"examine\" />")) << current;
    }
    // The installer has to end with status 0 after either branch, so a crash caused by the
    // selection is noticed even when the pages looked right.
    EXPECT_EQ(0, installer.stop()) << installer.output();
}

} // namespace
