// The product rows of the release selection pages: which releases a product
// offers and which is preselected, the row's controls, and the script data,
// which must stay data whatever the catalogue's texts hold.

#include <sstream>
#include <string>
#include <vector>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <tinyxml.h>

#include <gtest/gtest.h>

#include "messages/messages.h"
#include "reply_buffer.h"
#include "support/test_support.h"
#include "web/embedded_files.h"
#include "web/page_template.h"
#include "web/product_rows.h"

namespace {

using wxtest::contains;

// Attribute texts go in as they are, so a caller with markup or quotes must encode them first, and
// a non-empty extra must begin with a space. The codename is K plus the id, so release "b" is
// called "Kb" in the expectations. Without types the element closes itself and has no
// installation_types child at all.
std::string release(const std::string& id, const std::string& version, const std::string& extra = "",
                    const std::string& types = "") {
    std::string xml = "<release id=\"" + id + "\" version=\"" + version + "\" codename=\"K" + id + "\"" + extra;
    if (types.empty()) return xml + " />";
    return xml + "><installation_types>" + types + "</installation_types></release>";
}

// Both texts are pasted unescaped; the tests with awkward texts pass them already XML-encoded.
std::string type(const std::string& name, const std::string& description) {
    return "<type name=\"" + name + "\" description=\"" + description + "\" />";
}

// Name and id are fixed, so a test that needs a second product, or one lacking either attribute,
// writes its element out by hand. The attributes text must start with a space, since it follows
// the id directly.
std::string product(const std::string& attributes, const std::string& releases) {
    return "<product name=\"Talvo\" id=\"talvo\"" + attributes + "><releases>" + releases + "</releases></product>";
}

// The fields are started once and then added to by each product in turn, so the order of the list
// is the order of the rows. Each parsed document lives for one pass of the loop only, so what ends
// up in the fields must not point into it. With no products the result is just the starting
// values, which other tests use as their baseline.
PageFields render(const std::vector<std::string>& products) {
    PageFields fields;
    beginProductRows(fields);
    for (const std::string& xml : products) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        renderProductRow(document.RootElement(), fields);
    }
    return fields;
}

std::vector<ReleaseEntry> entries(const std::vector<std::pair<std::string, bool>>& versions) {
    std::vector<ReleaseEntry> list;
    for (const auto& [version, selected] : versions) {
        ReleaseEntry entry;
        // The id comes from the size before the entry is added, giving r0, r1 and so on, so
        // entries of equal version still differ.
        entry.id = "r" + std::to_string(list.size());
        entry.version = version;
        entry.selected = selected;
        list.push_back(entry);
    }
    return list;
}

// The choice falls on the first release marked selected, even if a later marked one is newer. With
// none marked the highest version wins, and among equal versions the first in the list. An empty
// list gives a null pointer.
TEST(ProductRows, TheDefaultReleaseAndItsLabel) {
    struct Row {
        std::vector<std::pair<std::string, bool>> versions;
        int chosen;   // index, -1 for none
    };
    // In the second row 2.0 wins over 3.0 because both are marked and it comes first. In the
    // third, 10.0 beats 9.0, which a comparison as text would get the other way round. The last
    // two have 2.0 twice and expect the earlier one, at index 0 and index 1.
    const std::vector<Row> rows = {
        {{}, -1},
        {{{"1.0", false}, {"2.0", true}, {"3.0", true}}, 1},
        {{{"1.0", false}, {"10.0", false}, {"9.0", false}}, 1},
        {{{"2.0", false}, {"2.0", false}, {"1.0", false}}, 0},
        {{{"1.0", false}, {"2.0", false}, {"2.0", false}}, 1},
    };
    for (const Row& row : rows) {
        const std::vector<ReleaseEntry> list = entries(row.versions);
        const ReleaseEntry* chosen = chooseDefaultRelease(list);
        // Addresses are compared, not versions: the result points into the caller's list, and only
        // the address tells two entries with the same version apart. The pointer is good only as
        // long as that list is.
        EXPECT_EQ(row.chosen < 0 ? nullptr : &list[static_cast<std::size_t>(row.chosen)], chosen) << row.chosen;
    }

    // One entry is filled in step by step. The version alone is the label until a name is set,
    // which then takes its place; the display tag follows in brackets in both cases.
    ReleaseEntry entry;
    entry.version = "18.0";
    EXPECT_EQ("18.0", releaseLabel(entry));
    entry.displayTag = "beta";
    EXPECT_EQ("18.0 (beta)", releaseLabel(entry));
    entry.name = "Talvo 18";
    EXPECT_EQ("Talvo 18 (beta)", releaseLabel(entry));
}

// With 3.1 installed, 3.0 is older and 3.1 is the same, so 3.2 alone is offered. Release b still
// matters: its version equals the installed one, and its codename Kb appears in the row's heading.
TEST(ProductRows, AnInstalledProductIsOfferedOnlyNewerReleases) {
    const PageFields fields = render({product(" current_version=\"3.1\"",
                                              release("a", "3.0") + release("b", "3.1") + release("c", "3.2"))});
    const std::string& row = fields.at("products_list");
    EXPECT_TRUE(contains(row, "<div><b>Talvo</b> Kb</div>")) << row;
    EXPECT_TRUE(contains(row, "<div>" + Messages::get("web_product_version") + " 3.1</div>")) << row;
    // The select goes out disabled, although its one option is already marked selected. The
    // whitespace is part of the expectation, so a change to the row's layout must be made here
    // too.
    EXPECT_TRUE(contains(row, "<th>" + Messages::get("web_upgrade_to") + "</th>\n\t\t\t\t\t<td><select disabled=\"\" "
                                                                          "name=\"rel_talvo\" id=\"rels_talvo\">\n"
                                                                          "\t\t\t\t\t\t\t<option value=\"c\" "
                                                                          "selected=\"\">3.2</option>\n\t\t\t\t\t\t</select>"))
        << row;
    EXPECT_FALSE(contains(row, "value=\"a\"")) << row;
    EXPECT_FALSE(contains(row, "value=\"b\"")) << row;
    EXPECT_TRUE(contains(row, "url('/get_enabled_product_icon?prod_id=talvo')")) << row;
    EXPECT_EQ("\tprodSelect(\"talvo\");\n", fields.at("recheck_calls"));
    // Each product adds such a block to the submit check. The ids of the checked products are
    // joined with a space that is left out before the first, so talvo and ovq together would give
    // "talvo ovq".
    EXPECT_EQ("\tif (document.getElementById(\"checker_talvo\").checked) {\n\t\tsubmitDisabled = false;\n"
              "\t\tif (0 != selectedProducts.length)\n\t\t\tselectedProducts += ' ';\n"
              "\t\tselectedProducts += \"talvo\";\n\t}\n",
              fields.at("recheck_submit_code"));
    EXPECT_EQ("{\n}", fields.at("product_config"));
}

// In turn: no id, no name, an installed product with nothing newer, releases lacking a codename or
// an id, an empty version, and no releases. The installed product's release b even has an
// installation type, which must not bring the product back.
TEST(ProductRows, ProductsWithoutARowAddNothing) {
    const std::vector<std::string> products = {
        "<product name=\"A\"><releases>" + release("a", "1.0") + "</releases></product>",
        "<product id=\"a\"><releases>" + release("a", "1.0") + "</releases></product>",
        product(" current_version=\"3.1\"", release("a", "3.0") + release("b", "3.1", "", type("T", "D"))),
        product("", "<release id=\"a\" version=\"1.0\" /><release version=\"1.0\" codename=\"k\" />"),
        product("", release("a", "")),
        product("", ""),
    };
    for (const std::string& xml : products) {
        const PageFields fields = render({xml});
        const PageFields empty = render({});
        // The whole field maps are compared, so a leftover script call or configuration entry for
        // a product without a row fails as much as a stray piece of HTML.
        EXPECT_EQ(empty, fields) << xml;
    }
    // Fixes the baseline itself: without products the configuration is still a complete, empty
    // object that a script can read.
    EXPECT_EQ("{\n}", render({}).at("product_config"));
}

TEST(ProductRows, InstallationTypesFollowTheDefaultRelease) {
    // The third type has no description and is dropped, which is why the expected configuration
    // below lists only Typical and Full.
    const std::string types = type("Typical", "Most used") + type("Full", "All") + "<type name=\"No description\" />";
    // Neither release is marked selected, so b is the default through its higher version. Its
    // types then decide the form of the row: a label instead of a visible release list, a type
    // select and a preview box.
    const PageFields withTypes =
        render({product("", release("a", "1.0") + release("b", "2.0", " name=\"Talvo 2\" display_tag=\"beta\"", types))});
    const std::string& row = withTypes.at("products_list");
    EXPECT_TRUE(contains(row, "<input class=\"chbox\" type=\"checkbox\" disabled=\"\" value=\"talvo\" "
                              "id=\"checker_talvo\" onclick=\"prodSelect(&quot;talvo&quot;)\" />"))
        << row;
    EXPECT_TRUE(contains(row, "<td colspan=\"2\"><label>Talvo 2 (beta)</label><select disabled=\"\" hidden=\"\" "
                              "name=\"rel_talvo\" id=\"rels_talvo\">"))
        << row;
    EXPECT_TRUE(contains(row, "<option value=\"b\" selected=\"\">Talvo 2 (beta)</option>")) << row;
    // The type select goes out without options; the page script fills it from the product
    // configuration. The quotes in the onclick call are entities because the attribute itself
    // stands in double quotes.
    EXPECT_TRUE(contains(row, "<th>" + Messages::get("web_installation_type") +
                                  "</th>\n\t\t\t\t\t<td><select disabled=\"\" name=\"itypes_talvo\" id=\"itypes_talvo\" "
                                  "onclick=\"setITypeDesc(&quot;talvo&quot;)\"></select></td>"))
        << row;
    EXPECT_TRUE(contains(row, "<input class=\"chbox\" type=\"checkbox\" disabled=\"\" value=\"true\" "
                              "name=\"preview_talvo\" id=\"preview_talvo\" />"))
        << row;
    EXPECT_TRUE(contains(row, "<tr class=\"type-description\">\n\t\t\t\t\t<th>&nbsp;</th>\n\t\t\t\t\t<td colspan=\"2\" "
                              "id=\"talvo_itypes_desc\">Install the most used components</td>"))
        << row;
    EXPECT_TRUE(contains(row, "url('/get_disabled_product_icon?prod_id=talvo')")) << row;
    // Only a product with installation types gets the second call, and it comes after prodSelect.
    EXPECT_EQ("\tprodSelect(\"talvo\");\n\tsetInstallationTypes(\"talvo\");\n", withTypes.at("recheck_calls"));
    // The configuration maps product id to release id to a list of types, which keeps the order of
    // the XML. Release a has no types and so no entry.
    EXPECT_EQ("{\n\t\"talvo\": {\"b\": [{\"name\": \"Typical\", \"description\": \"Most used\"}, "
              "{\"name\": \"Full\", \"description\": \"All\"}]}\n}",
              withTypes.at("product_config"));

    // The default release has no types while another has: a plain row.
    const PageFields defaultWithout =
        render({product("", release("a", "1.0", " selected=\"true\"") + release("b", "2.0", "", types))});
    // The selected mark makes 1.0 the default over 2.0. The types belong to 2.0, so neither the
    // type controls nor the hidden release list may appear.
    EXPECT_FALSE(contains(defaultWithout.at("products_list"), "itypes_")) << defaultWithout.at("products_list");
    EXPECT_FALSE(contains(defaultWithout.at("products_list"), "hidden")) << defaultWithout.at("products_list");
    // The checkbox of a plain row is not disabled in the HTML, unlike the one in the row with
    // types above.
    EXPECT_FALSE(contains(defaultWithout.at("products_list"), "disabled=\"\" value=\"talvo\""));
    EXPECT_EQ("\tprodSelect(\"talvo\");\n", defaultWithout.at("recheck_calls"));
    EXPECT_EQ("{\n}", defaultWithout.at("product_config"));

    // An installed product never gets installation-type controls.
    const PageFields installed = render({product(" current_version=\"1.0\"", release("b", "2.0", "", types))});
    EXPECT_FALSE(contains(installed.at("products_list"), "itypes_"));
    EXPECT_EQ("{\n}", installed.at("product_config"));
}

TEST(ProductRows, CheckedStateSeveralReleaseListsAndSeveralProducts) {
    // Cuts out the row's first checkbox tag, so that a match elsewhere in the row doesn't count.
    // If there were no checkbox, find would give npos and substr would throw, which fails the
    // test.
    const auto checkbox = [](const PageFields& fields) {
        const std::string& row = fields.at("products_list");
        const std::size_t at = row.find("<input class=\"chbox\"");
        return row.substr(at, row.find("/>", at) - at);
    };
    EXPECT_TRUE(contains(checkbox(render({product(" selected=\"true\"", release("a", "1.0"))})), " checked=\"\""));
    // The attribute must be exactly "true"; the capitalised form leaves the box unchecked.
    EXPECT_FALSE(contains(checkbox(render({product(" selected=\"True\"", release("a", "1.0"))})), "checked"));

    // Two releases lists with another element between them are gathered into one select, and the
    // default is chosen across both, here 2.0 from the second list.
    const PageFields lists = render({"<product name=\"P\" id=\"p\"><releases>" + release("a", "1.0") +
                                     "</releases><other /><releases>" + release("b", "2.0") + "</releases></product>"});
    const std::string& row = lists.at("products_list");
    EXPECT_TRUE(contains(row, "<option value=\"a\">1.0</option>\n\t\t\t\t\t\t\t<option value=\"b\" selected=\"\">2.0</option>"))
        << row;
    // The first and the last match are the same, so there is a single select in the row.
    EXPECT_EQ(row.find("<select"), row.rfind("<select")) << row;

    const PageFields two = render({product("", release("a", "1.0", "", type("T", "D"))),
                                   "<product name=\"O\" id=\"ovq\"><releases>" + release("o", "1.0", "", type("U", "E")) +
                                       "</releases></product>"});
    // The comma belongs between two products and not after the last, otherwise the object would be
    // no JSON. Each product brings its own release ids.
    EXPECT_EQ("{\n\t\"talvo\": {\"a\": [{\"name\": \"T\", \"description\": \"D\"}]},\n"
              "\t\"ovq\": {\"o\": [{\"name\": \"U\", \"description\": \"E\"}]}\n}",
              two.at("product_config"));
    EXPECT_EQ(0u, two.at("products_list").find("<tr id=\"row_talvo\">"));
    EXPECT_TRUE(contains(two.at("products_list"), "</tr>\n<tr id=\"row_ovq\">"));
}

// Texts with markup, quotes, backslashes, "</script>" and line breaks stay
// text in the HTML and data in the script.
TEST(ProductRows, HostileCatalogueTextsStayText) {
    // Holds what could end a context early: both quotes, a closing script tag, a backslash, a
    // newline and the line separator U+2028 in UTF-8.
    const std::string hostile = "x'\"</script><b>\\\n\xe2\x80\xa8";
    std::string attributeValue;
    // Encoding it for XML lets the parser hand back exactly the hostile text, so whatever changes
    // it afterwards is the row code.
    TiXmlBase::EncodeString(hostile, &attributeValue);
    const std::string xml = "<product name=\"" + attributeValue + "\" id=\"" + attributeValue + "\"><releases>"
                            "<release id=\"" + attributeValue + "\" version=\"1.0\" codename=\"" + attributeValue +
                            "\" name=\"" + attributeValue + "\" display_tag=\"" + attributeValue +
                            "\"><installation_types>" + type(attributeValue, attributeValue) +
                            "</installation_types></release></releases></product>";
    const PageFields fields = render({xml});
    for (const auto& [name, value] : fields) {
        EXPECT_FALSE(contains(value, "</script>")) << name << "\n" << value;
        // The backslash is part of the searched text because the row has b elements of its own
        // around the product name; only the hostile text has a backslash right after the tag.
        EXPECT_FALSE(contains(value, "<b>\\")) << name << "\n" << value;
        // A raw line separator ends a script line in older engines.
        if (name != "products_list") {
            EXPECT_FALSE(contains(value, "\xe2\x80\xa8")) << name << "\n" << value;
        }
    }
    const std::string& row = fields.at("products_list");
    // Attribute values never end early: every quote in the row belongs to markup.
    EXPECT_TRUE(contains(row, "id=\"row_x&apos;&quot;&lt;/script&gt;&lt;b&gt;\\&#x0A;\xe2\x80\xa8\"")) << row;
    // Two layers of escaping, the script literal first and the attribute around it second: a
    // double quote becomes backslash and quote, and then that quote becomes an entity. The browser
    // undoes them in the opposite order, so swapping the layers would break the call.
    EXPECT_TRUE(contains(row, "onclick=\"prodSelect(&quot;x&apos;\\&quot;\\u003c/script\\u003e\\u003cb\\u003e\\\\\\n"
                              "\\u2028&quot;)\""))
        << row;
    // The id sits in a query string inside a single-quoted url(), so the apostrophe must be
    // percent-encoded as well, as %27.
    EXPECT_TRUE(contains(row, "prod_id=x%27%22%3C%2Fscript%3E%3Cb%3E%5C%0A%E2%80%A8')")) << row;
    // The script pieces hold the id as one string literal.
    EXPECT_TRUE(contains(fields.at("recheck_calls"),
                         "\tprodSelect(\"x'\\\"\\u003c/script\\u003e\\u003cb\\u003e\\\\\\n\\u2028\");\n"));

    // The configuration is JSON that gives the texts back unchanged.
    boost::property_tree::ptree config;
    std::istringstream in(fields.at("product_config"));
    boost::property_tree::read_json(in, config);
    // Must stop the test on failure, since the next lines dereference begin().
    ASSERT_EQ(1u, config.size());
    const boost::property_tree::ptree& releases = config.begin()->second;
    EXPECT_EQ(hostile, config.begin()->first);
    ASSERT_EQ(1u, releases.size());
    EXPECT_EQ(hostile, releases.begin()->first);
    // The property tree keeps the elements of a JSON array as children, so the first child of the
    // release's node is its first type.
    const boost::property_tree::ptree& firstType = releases.begin()->second.begin()->second;
    EXPECT_EQ(hostile, firstType.get<std::string>("name"));
    EXPECT_EQ(hostile, firstType.get<std::string>("description"));
}

// Gives an empty string for an unknown name. The length comes from the file's size and not from a
// terminator, so null bytes would be kept.
std::string embedded(const std::string& name) {
    const EmbeddedFile* file = findEmbeddedFile(name.c_str());
    if (file == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(file->bytes), static_cast<std::size_t>(file->size));
}

// The release page's script on real rows in Chromium: after the load
// handler the chosen products' controls are enabled, the type selects are
// filled from the configuration, and hostile texts neither break the script
// nor become markup.
TEST(ProductRows, ThePageScriptRunsOnTheRowsInABrowser) {
    // If this ever became an element, its failing image would run the handler and change the page
    // title, which the title check below would notice.
    const std::string hostile = "x'\"</script><img src=\"none\" onerror=\"document.title='pwned'\">\\\n\xe2\x80\xa8";
    std::string value;
    TiXmlBase::EncodeString(hostile, &value);
    const std::string types = type("Typical", "Most used") + type("Full", "Everything");
    // Three kinds of row on one page: a chosen product with types, an installed one that isn't
    // chosen, and a chosen one whose texts are all hostile.
    PageFields fields = render({
        product(" selected=\"true\"", release("a", "1.0") + release("b", "2.0", " selected=\"true\"", types)),
        "<product name=\"Ovq\" id=\"ovq\" current_version=\"1.0\"><releases>" + release("o", "1.1") +
            "</releases></product>",
        "<product name=\"" + value + "\" id=\"" + value + "\" selected=\"true\"><releases><release id=\"" + value +
            "\" version=\"1.0\" codename=\"" + value + "\"><installation_types>" + type(value, value) +
            "</installation_types></release></releases></product>",
    });
    setVersionField(fields);
    for (const char* name : {"csrf_token", "error_message", "bestwith_notice", "customer_feedback_block", "page_caption"})
        fields[name] = "";
    const std::string page = embedded("templates/releases.html");
    ASSERT_FALSE(page.empty());
    webtest::ReplyBuffer reply;
    // Fills the template into a buffer with no server involved; the result is then opened as a
    // plain file.
    send_html_chunk(&reply.arg, page.data(), static_cast<int>(page.size()), fields);

    // The scripts go into a js directory beside the page, because a page opened from a file
    // resolves relative addresses against its own directory. The directory object must live until
    // the browser has ended.
    wxtest::TempDir dir;
    wxtest::writeFile(dir / "releases.html", reply.text());
    wxtest::runChecked({"mkdir", dir / "js"});
    wxtest::writeFile(dir / "js/prototype.js", embedded("js/prototype.js"));
    wxtest::writeFile(dir / "js/gui.js", embedded("js/gui.js"));
    // The timeout ends a hung browser with a non-zero status. HOME points into the temporary
    // directory, so no existing profile is used. The DOM comes on standard output and script
    // errors on standard error, where "Uncaught" is searched for.
    const wxtest::RunResult browser = wxtest::run(
        {"timeout", "120", "chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync", "--enable-logging=stderr",
         "--v=0", "--dump-dom", "file://" + dir / "releases.html"},
        "", {"HOME=" + dir.path()});
    ASSERT_EQ(0, browser.status) << browser.err;
    const std::string& dom = browser.out;
    EXPECT_FALSE(contains(browser.err, "Uncaught")) << browser.err;
    EXPECT_TRUE(contains(dom, "<title>" + Messages::get("web_caption") + "</title>")) << dom;
    EXPECT_FALSE(contains(dom, "<img src=\"none\"")) << dom;

    // The chosen product with types: its row marked, its controls enabled,
    // the types of its release offered, the first one described.
    EXPECT_TRUE(contains(dom, "<tr id=\"row_talvo\" class=\"selected\">")) << dom;
    // The disabled attribute is gone and the options are there, neither of which was so in the
    // HTML sent.
    EXPECT_TRUE(contains(dom, "<select name=\"itypes_talvo\" id=\"itypes_talvo\" "
                              "onclick=\"setITypeDesc(&quot;talvo&quot;)\"><option value=\"Typical\">Typical</option>"
                              "<option value=\"Full\">Full</option></select>"))
        << dom;
    EXPECT_TRUE(contains(dom, "id=\"talvo_itypes_desc\">Most used</td>")) << dom;
    // The select stays hidden but is enabled, which matters because a browser doesn't submit
    // disabled controls.
    EXPECT_TRUE(contains(dom, "<select hidden=\"\" name=\"rel_talvo\" id=\"rels_talvo\">")) << dom;
    EXPECT_TRUE(contains(dom, "name=\"preview_talvo\" id=\"preview_talvo\">")) << dom;
    // The product not chosen keeps its controls off; the submit button is on.
    EXPECT_TRUE(contains(dom, "<tr id=\"row_ovq\" class=\"\">")) << dom;
    EXPECT_TRUE(contains(dom, "<select disabled=\"\" name=\"rel_ovq\" id=\"rels_ovq\">")) << dom;
    EXPECT_TRUE(contains(dom, "<input type=\"submit\" id=\"submitProds\" value=\"")) << dom;
    EXPECT_FALSE(contains(dom, "id=\"submitProds\" value=\"" + Messages::get("web_continue") + "\" disabled")) << dom;
    // The hostile product's type, offered under its own name, as text.
    EXPECT_TRUE(contains(dom, "&lt;/script&gt;&lt;img src=\"none\" onerror=\"document.title='pwned'\"&gt;\\\n"
                              "\xe2\x80\xa8</option></select>"))
        << dom;
}

} // namespace
