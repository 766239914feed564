// The releases list over the sample source's catalogue and the
// "product_selection" request.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/releases_messages.h"
#include "golden.h"
#include "listings/loaded_tree.h"

#include "reports/feedback.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using backendtest::canonicalAnswer;
using backendtest::canonicalXml;
using backendtest::outcomeOf;
using backendtest::ParsedRequest;
using listingstest::LoadedTree;

// Checks the releases exchange in both directions: sendReleasesList, whose answer over a loaded
// catalogue is compared with golden files, canonical XML or single attributes, and
// parseProductSelection, which turns a request into a list of ReleaseSelection. The list tests
// need a LoadedTree and use this fixture, which adds nothing to ListingTest; the request tests are
// plain and take their texts from tables. The feedback choice is kept in files and outlasts a
// call, so one list test sets it before sending and the request test clears it for each case.
class ReleasesList : public listingstest::ListingTest {};

// The attribute of the release's element in the answer, "-" when absent.
std::string releaseAttribute(BackendProtocol& protocol, const std::string& id, const char* name) {
    // Expects an answer that already has "products", and a "releases" element in every product it
    // passes, even an empty one, because the results of these lookups are used without a null
    // check.
    for (TiXmlElement* product = protocol.getAnswerRoot()->FirstChildElement("products")->FirstChildElement("product");
         product != nullptr; product = product->NextSiblingElement("product")) {
        for (TiXmlElement* release = product->FirstChildElement("releases")->FirstChildElement("release");
             release != nullptr; release = release->NextSiblingElement("release")) {
            // The std::string overload of Attribute returns a pointer to the string, null when the
            // attribute is absent. That keeps an empty value, returned as "", apart from a missing
            // one, returned as "-".
            if (*release->Attribute(std::string("id")) != id) continue;
            const std::string* value = release->Attribute(std::string(name));
            return value == nullptr ? "-" : *value;
        }
    }
    // Differs from "-" on purpose: a release missing from the answer must not pass for a release
    // without the attribute.
    return "no release " + id;
}

// A fresh system, the newer release selected: talvo's two releases in one
// product, the selected one with the build's installation types, then ovq;
// the feedback choice is still open.
TEST_F(ReleasesList, FreshSystemWithSelectedRelease) {
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(wxtest::sampleSourceDirectory(), nothing.path(), {"TALVO_18_0_2"});
    BackendProtocol protocol;
    protocol.startAnswer();
    sendReleasesList(protocol, &run.catalogue, &run.components.installationTypes);
    backendtest::expectGolden(protocol, "releases_list_fresh.xml");

    // Without installation-types data no release carries them.
    protocol.startAnswer();
    // Starting the answer again lets the same protocol serve a second call. The null pointer is a
    // valid argument here and means that there are no installation types to list.
    sendReleasesList(protocol, &run.catalogue, nullptr);
    EXPECT_EQ(std::string::npos, canonicalAnswer(protocol).find("installation_types"));
}

// The older core installed: the product's installed version, and the
// current release's count of components it lacks (also "0").
TEST_F(ReleasesList, InstalledProduct) {
    {
        // The installed state comes from the base fixture. The newer release is selected here, so
        // the golden file shows an upgrade situation, while the second tree below selects the
        // release that is installed.
        LoadedTree run(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_18_0_2"});
        BackendProtocol protocol;
        protocol.startAnswer();
        sendReleasesList(protocol, &run.catalogue, &run.components.installationTypes);
        backendtest::expectGolden(protocol, "releases_list_installed.xml");
    }
    // The current release itself loaded: its panel and light web server are
    // not installed.
    LoadedTree current(wxtest::sampleSourceDirectory(), installed.adminDirectory(), {"TALVO_17_8_11"});
    BackendProtocol protocol;
    protocol.startAnswer();
    sendReleasesList(protocol, &current.catalogue, &current.components.installationTypes);
    EXPECT_EQ("up2date", releaseAttribute(protocol, "TALVO_17_8_11", "action"));
    // The expected count is taken from the catalogue rather than written down, so the sample may
    // gain components without breaking the test. The next check keeps the comparison from passing
    // with nothing missing on both sides.
    EXPECT_EQ(std::to_string(current.release("TALVO_17_8_11")->getNotInstalledComponents().size()),
              releaseAttribute(protocol, "TALVO_17_8_11", "num_of_not_installed_components"));
    EXPECT_NE("0", releaseAttribute(protocol, "TALVO_17_8_11", "num_of_not_installed_components"));
    // The count belongs to the current release alone; the newer one must not carry the attribute
    // at all, not even as "0".
    EXPECT_EQ("-", releaseAttribute(protocol, "TALVO_18_0_2", "num_of_not_installed_components"));
}

TEST_F(ReleasesList, FreshSystemAndDecidedFeedback) {
    // A private copy, because the test rewrites a file that the other tests read from the sample
    // source.
    wxtest::SampleSourceCopy copy;
    // ovq offered only for another system: listed without releases.
    std::string ovq = wxtest::readFile(copy / "ovq/versions.inf3");
    // The 18 characters are the whole of os_vendor="Debian": 9 for the name, 1 for the equals sign
    // and 8 for the quoted value. Only the first occurrence is changed. If the sample no longer
    // holds this text, find gives npos and replace throws, so the test cannot go on with an
    // unchanged file.
    ovq.replace(ovq.find("os_vendor=\"Debian\""), 18, "os_vendor=\"CentOS\"");
    wxtest::writeFile(copy / "ovq/versions.inf3", ovq);
    const listingstest::EmptyDpkg nothing;
    LoadedTree run(copy.path(), nothing.path(), {});
    // Must come before sendReleasesList; with the choice made, the answer expected below holds the
    // products and nothing about feedback.
    setFeedbackEnabled(false);
    BackendProtocol protocol;
    protocol.startAnswer();
    sendReleasesList(protocol, &run.catalogue, &run.components.installationTypes);
    // Installation types are passed in, yet no release carries them, since none is selected. An
    // empty codename is still written as an attribute, while a release without a details address
    // has no details_url at all.
    EXPECT_EQ(canonicalXml(R"(<wendrix status="ok"><products>)"
                           R"(<product name="Talvo" id="talvo"><product_site src="https://www.talvo.example/"/><releases>)"
                           R"(<release id="TALVO_18_0_2" version="18.0.2" name="Talvo 18.0.2" codename="Heron")"
                           R"( display_tag="stable" action="install" details_url="https://docs.talvo.example/en-US/release-notes/18.0.2/"/>)"
                           R"(<release id="TALVO_17_8_11" version="17.8.11" name="Talvo 17.8.11" codename="" display_tag="stable")"
                           R"( action="install"/>)"
                           R"(</releases></product>)"
                           R"(<product name="OVQ" id="ovq"><product_site src="https://www.ovq.example/"/><releases/></product>)"
                           R"(</products></wendrix>)"),
              canonicalAnswer(protocol));
}

TEST(ProductSelectionRequest, ReadsEveryProductInOrder) {
    struct Case {
        const char* name;
        std::string products;   // the request's "products"
        std::string outcome;
        std::string selections;   // product/release/type/customize;...
    };
    // Missing attributes become empty strings and a missing customize becomes false, so the last
    // product of the first row gives "talvo///0;". Elements with other names are skipped, and a
    // product named twice gives two entries. The position in an error is where the element starts,
    // counted from 1: in the "customize empty" row the request and command tags take 45 characters
    // and the opening products tag 10, so the product begins at column 56.
    const std::vector<Case> cases = {
        {"customize absent, yes and false",
         R"(<products><product id="talvo" release_id="TALVO_18_0_2" installation_type="Typical"/>)"
         R"(<product id="ovq" release_id="OVQ_4_2_1" installation_type="Custom" customize="yes"/>)"
         R"(<other id="x"/><product id="talvo" customize="false"/></products>)",
         "none", "talvo/TALVO_18_0_2/Typical/0;ovq/OVQ_4_2_1/Custom/1;talvo///0;"},
        {"no product", "<products/>", "none", ""},
        {"customize 1 names its element's place",
         "<products>\n  <product id=\"talvo\"\n    customize=\"1\"/></products>",
         "tinybind: There is incorrect boolean attribute 'customize' in element product (row:2 col:3). Must be 'true' or 'false'.",
         ""},
        {"customize empty", R"(<products><product id="a" customize=""/></products>)",
         "tinybind: There is incorrect boolean attribute 'customize' in element product (row:1 col:56). Must be 'true' or 'false'.",
         ""},
        {"no products", "<product id=\"a\"/>", "tinybind: There is no child element 'products' in tag 'request'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedRequest parsed(R"(<request><command value="product_selection"/>)" + c.products + "</request>");
        // Lives outside the lambda so that it can still be looked at after the parser has thrown.
        std::vector<ReleaseSelection> selections;
        EXPECT_EQ(c.outcome, outcomeOf([&] { parseProductSelection(selections, parsed.request.root); }));
        std::string listed;
        for (const ReleaseSelection& s : selections)
            listed += s.productId + "/" + s.releaseId + "/" + s.installationType + "/" + (s.customize ? "1" : "0") + ";";
        // After an error the list must be empty: the product with the wrong attribute is not added
        // half-read.
        EXPECT_EQ(c.outcome == "none" ? c.selections : std::string(), listed);
    }
}

TEST(ProductSelectionRequest, FeedbackChoiceIsRecordedBeforeTheProducts) {
    struct Case {
        std::string attribute;
        int state;
        std::string outcome;
    };
    // Each attribute text starts with a blank because it is joined directly to the tag name. The
    // product in the request always has a wrong customize, so the first three rows fail there,
    // after the choice has been stored. In the last row the feedback attribute itself is wrong,
    // and the choice stays undecided.
    const std::vector<Case> cases = {
        {R"( customer_feedback_enabled="false")", FEEDBACK_DISABLED, "tinybind: "},
        {R"( customer_feedback_enabled="yes")", FEEDBACK_ENABLED, "tinybind: "},
        {"", FEEDBACK_UNDECIDED, "tinybind: "},
        {R"( customer_feedback_enabled="0")", FEEDBACK_UNDECIDED,
         "tinybind: There is incorrect boolean attribute 'customer_feedback_enabled' in element products (row:1 col:46)."
         " Must be 'true' or 'false'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The choice of the previous row would otherwise carry over, and the rows that expect an
        // undecided state would fail. Removing a file that does not exist is no error.
        std::filesystem::remove(kFeedbackEnabledFile);
        std::filesystem::remove(kFeedbackDisabledFile);
        ParsedRequest parsed(R"(<request><command value="product_selection"/><products)" + c.attribute +
                             R"(><product id="talvo" customize="bad"/></products></request>)");
        std::vector<ReleaseSelection> selections;
        const std::string outcome = outcomeOf([&] { parseProductSelection(selections, parsed.request.root); });
        // Compares only the beginning: for the first three rows any tinybind failure will do, and
        // the state checked next is what matters.
        EXPECT_EQ(0u, outcome.find(c.outcome)) << outcome;
        EXPECT_EQ(c.state, getFeedbackState());
    }
}

} // namespace
