// The installation types page over the sample's loaded builds, each case a
// scripted session on a pseudo-terminal; the outcome shows the chosen types
// and the customize flag the driver reads afterwards.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listings/loaded_tree.h"
#include "messages/messages.h"
#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/text_dlg_inst_types.h"

namespace {

using listingstest::EmptyDpkg;
using listingstest::LoadedTree;
using wxtest::dialogSession;
using wxtest::TerminalStep;

std::string typesGolden(const std::string& name) { return wxtest::readFile(WX_TEST_DATA_DIR "/wizard/inst_types/" + name); }

// "product=type ..." and "customize" when the flag is set.
std::string chosen(const DlgInstTypes& page) {
    std::string text;
    for (const auto& entry : page.productTypes) text += entry.first + "=" + entry.second + " ";
    return text + (page.customize ? "customize" : "no customize");
}

std::string session(TextDlgInstTypes& page, const std::vector<TerminalStep>& steps) {
    return dialogSession(
        [&] {
            const int result = page.run();
            return std::to_string(result) + " " + chosen(page);
        },
        steps);
}

class InstTypesPage : public listingstest::ListingTest {
protected:
    EmptyDpkg none;
};

TEST_F(InstTypesPage, OneProduct) {
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {"TALVO_18_0_2"});
    TextDlgInstTypes page(nullptr, &run.components);
    EXPECT_EQ(chosen(page), "talvo=Typical no customize");
    // 2 marks the second type; 5 and a word name nothing; L, not in the
    // legend, goes forward with the customize flag.
    EXPECT_EQ(session(page, {{" [F/b/q/1-4]: ", "2\n"},
                             {" [F/b/q/1-4]: ", "5\n"},
                             {" [F/b/q/1-4]: ", "full\n"},
                             {" [F/b/q/1-4]: ", "l\n"}}),
              typesGolden("one_product.txt"));
    const struct {
        const char* typed;
        std::string outcome;
    } table[] = {
        {"", "=> 200 talvo=Typical no customize\n"},  {"n", "=> 200 talvo=Typical no customize\n"},
        {"3\nF", "=> 200 talvo=Full no customize\n"}, {"4\nb", "=> 201 talvo=Custom no customize\n"},
        {"P", "=> 201 talvo=Typical no customize\n"}, {"1\nq", "=> 202 talvo=Typical no customize\n"},
    };
    for (const auto& row : table) {
        std::vector<TerminalStep> steps;
        std::string typed = row.typed;
        for (size_t end; (end = typed.find('\n')) != std::string::npos; typed.erase(0, end + 1))
            steps.push_back({" [F/b/q/1-4]: ", typed.substr(0, end + 1)});
        steps.push_back({" [F/b/q/1-4]: ", typed + "\n"});
        const std::string shown = session(page, steps);
        EXPECT_EQ(shown.substr(shown.rfind("=> ")), row.outcome) << row.typed;
    }
}

// Lines 1 and 2 are the products with their types; 2 switches to the second
// product, whose types follow from 3.
TEST_F(InstTypesPage, TwoProducts) {
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {"TALVO_18_0_2", "OVQ_4_2_1"});
    TextDlgInstTypes page(nullptr, &run.components);
    EXPECT_EQ(chosen(page), "talvo=Typical ovq=Full no customize");
    EXPECT_EQ(session(page, {{" [F/b/q/1-6]: ", "4\n"},
                             {" [F/b/q/1-6]: ", "2\n"},
                             {" [F/b/q/1-4]: ", "4\n"},
                             {" [F/b/q/1-4]: ", "F\n"}}),
              typesGolden("two_products.txt"));
    // Every run starts from the first product again; the table keeps what
    // earlier runs chose.
    const std::string shown = dialogSession(
        [&] {
            const int first = page.run();
            const int second = page.run();
            return std::to_string(first) + ", " + std::to_string(second) + " " + chosen(page);
        },
        {{" [F/b/q/1-6]: ", "2\n"}, {" [F/b/q/1-4]: ", "4\n"}, {" [F/b/q/1-4]: ", "b\n"}, {" [F/b/q/1-6]: ", "q\n"}});
    const std::string secondPage = shown.substr(shown.rfind(Messages::get("insttypes_page_hdr")));
    EXPECT_NE(secondPage.find(" 1. (*) Talvo (Typical installation)\n 2. ( ) OVQ (Custom installation)\n"),
              std::string::npos)
        << secondPage;
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 201, 202 talvo=Typical ovq=Custom no customize\n");
}

// Without types to choose the page is passed over: nothing is written. A
// product record without any type gets no entry, so no line: the page of
// two products shows the one with types alone.
TEST_F(InstTypesPage, NothingToChooseAndProductWithoutTypes) {
    {
        LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {});
        TextDlgInstTypes page(nullptr, &run.components);
        EXPECT_EQ(session(page, {}), "=> 200 no customize\n");
    }
    LoadedTree run(wxtest::sampleSourceDirectory(), none.path(), {"TALVO_18_0_2", "OVQ_4_2_1"});
    InstTypesData::getProduct(run.components.installationTypes, "ovq").types.clear();
    TextDlgInstTypes page(nullptr, &run.components);
    EXPECT_EQ(chosen(page), "talvo=Typical no customize");
    const std::string shown = session(page, {{" [F/b/q/1-4]: ", "\n"}});
    EXPECT_EQ(shown.find("OVQ"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Select the installation type for Talvo\n===="), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.rfind("=> ")), "=> 200 talvo=Typical no customize\n");

    // Without a component manager: the checked pointer's internal error.
    EXPECT_THROW(TextDlgInstTypes(nullptr, nullptr), error);
    // A product not in the table is added with an empty type name.
    page.typeOf("mailguard") = "";
    page.typeOf("talvo") = "Minimal";
    EXPECT_EQ(chosen(page), "talvo=Minimal mailguard= no customize");
}

} // namespace
