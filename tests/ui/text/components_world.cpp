/*
 * Edits a copied build and runs the components page over the tree loaded from it. The edit helpers
 * read the build file, change it in memory and write it back, so the tests call them before making
 * the LoadedTree. A session then joins the page's result and the requests left on the tree into
 * one line, which lastLine cuts out for comparison.
 */
#include "ui/text/components_world.h"

#include <regex>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "ui/text/dialog_session.h"
#include "ui/text/text_dlg_components.h"

namespace wxtest {

std::string newerTalvo(const std::string& package) { return "talvo/18.0.2/dist-debian-12-x86_64/" + package; }

void editDebianBuild(const SampleSourceCopy& copy, const std::string& from, const std::string& to) {
    const std::string file = copy / "talvo/18.0.2/debian-12-x86_64.xml";
    std::string build = readFile(file);
    const size_t at = build.find(from);
    // The assertion leaves only this helper; the caller goes on with an unedited build, though the
    // test is marked failed.
    ASSERT_NE(at, std::string::npos) << from;
    build.replace(at, from.size(), to);
    writeFile(file, build);
}

void addPackageSettings(const SampleSourceCopy& copy, const std::string& package, const std::string& settings) {
    const std::string file = copy / "talvo/18.0.2/debian-12-x86_64.xml";
    const std::string build = readFile(file);
    // Only a self-closing package element matches. The name is read as a regular expression, and
    // `settings` below as a replacement format in which "$" is special.
    const std::regex element("(<package name=\"" + package + "\"[^>]*)/>");
    ASSERT_TRUE(std::regex_search(build, element)) << package;
    writeFile(file, std::regex_replace(build, element, "$1>" + settings + "</package>"));
}

void allowUninstall(const SampleSourceCopy& copy) {
    editDebianBuild(copy, "<build os_name=", "<build uninstall_support=\"true\" os_name=");
}

std::string requests(listingstest::LoadedTree& run) {
    struct Collect : ComponentManager::Visitor {
        void visit(WxComponent* component) override {
            // The request value is the index: 1 gives L, 2 I, 3 R and 0 "?". The mask keeps it
            // within the four letters.
            const char* const letters = "?LIR";
            text += (text.empty() ? "" : " ") + component->getName() + "=" + letters[component->getRequest() & 3];
        }
        std::string text;
    } collect;
    run.components.visit(collect);
    return collect.text;
}

std::string componentsSession(listingstest::LoadedTree& run, const std::set<std::string>& products,
                              const std::vector<TerminalStep>& steps,
                              const std::function<void(listingstest::LoadedTree&)>& prepare) {
    return dialogSession(
        [&] {
            TextDlgComponents page(run.components, run.catalogue);
            page.productIds = products;
            // Runs after the constructor, which may itself place requests, and before the page is
            // drawn. It runs in the session's child, so its changes to the tree don't reach the
            // next session.
            if (prepare) prepare(run);
            // A statement of its own, because the requests must be read after the page has run.
            const int result = page.run();
            return std::to_string(result) + " " + requests(run);
        },
        steps);
}

std::string lastLine(const std::string& shown) {
    // Only one line end is dropped: "a\n=> 202 b\n" gives "=> 202 b", and a text without any other
    // line end comes back whole.
    std::string text = shown;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

} // namespace wxtest
