// Components of the extension catalogue, as the built program installs and
// removes them on the APT road and on the rpm road: the served build keys two
// components by the packages the catalogue feed offers, and the product's
// extension tool is a stand-in that keeps what it installed.

#include <sys/mount.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/fuzz/rpm_road.h"
#include "program_world.h"
#include "sources/stand_in_tool.h"
#include "support/private_host.h"
#include "support/test_support.h"

namespace {

using wxtest::contains;

// Installs an archive's extension (its file name less ".zip" is the code) at
// 2.0-1, removes one, and tells the installed version of one.
const std::string kToolAnswers =
    "case \"$1\" in\n"
    "--get-xml-info) [ -f /usr/local/qvx/installed-$2 ] || { echo 'not installed' >&2; exit 1; }\n"
    "  printf '<?xml version=\"1.0\"?>\\n<extension fullVersion=\"%s\"/>\\n' \"$(cat /usr/local/qvx/installed-$2)\";;\n"
    "--upgrade-url) code=${2##*/}; echo 2.0-1 > /usr/local/qvx/installed-${code%.zip};;\n"
    "--uninstall) rm /usr/local/qvx/installed-$2;;\n"
    "esac\n";

const std::string kComponents = "  <component name=\"x1\" description=\"\">\n"
                                "    <keypackages><keypackage name=\"ext-alpha\"/></keypackages>\n"
                                "    <requires>base</requires>\n  </component>\n"
                                "  <component name=\"x2\" description=\"\">\n"
                                "    <keypackages><keypackage name=\"ext-beta\"/></keypackages>\n"
                                "    <requires>base</requires>\n  </component>\n";

struct Road {
    const char* name;
    std::string description;  // the served build that offers the components
    std::string before;       // where they go in it
    bool rpm;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

struct Step {
    const char* name;
    std::vector<std::string> words;
    std::string calls;  // what the tool was asked, in order
    std::string x1;     // the components' modes in the listing after
    std::string x2;
};

class ExtensionComponents : public testing::TestWithParam<Road> {};

TEST_P(ExtensionComponents, AreInstalledAndRemovedThroughTheExtensionTool) {
    const Road road = GetParam();
    const std::string result = wxtest::inPrivateHost({}, [&] {
        if (::mount("tmpfs", "/usr/local/qvx", "tmpfs", 0, "mode=0755") != 0) return std::string("no tmpfs");
        wxtest::ProgramWorld world;
        const std::string feedUrl = world.url() + "ext/feed.json";
        const std::string alphaUrl = world.url() + "ext/alpha.zip";
        wxtest::runChecked({"mkdir", "-p", world.source() / "ext"});
        wxtest::writeFile(world.source() / "ext/feed.json",
                          "[{\"code\": \"alpha\", \"name\": \"Alpha tools\", \"version\": \"2.0\", \"release\": \"1\", "
                          "\"download_url\": \"" + alphaUrl + "\"},\n"
                          " {\"code\": \"beta\", \"name\": \"Beta tools\", \"version\": \"2.0\", \"release\": \"1\", "
                          "\"download_url\": \"" + world.url() + "ext/beta.zip\"}]\n");
        world.replaceInServed(road.description, road.before,
                              kComponents + "  <ext_catalog url=\"" + feedUrl + "\"/>\n" + road.before);
        if (road.rpm) wxtest::serveForRpm(world);
        standin::writeTool(kToolAnswers);
        const auto withSource = [&](std::vector<std::string> words) {
            if (road.rpm) return wxtest::onRpmRoad(world, words);
            words.insert(words.end(), {"--source", world.url()});
            return words;
        };
        // What the package manager holds of the product is left as it was.
        const auto productMissing = [&] {
            return road.rpm ? wxtest::talvoRpmsMissing() : wxtest::talvoStateMismatch(true);
        };
        wxtest::Findings findings;
        const wxtest::RunResult before = world.run(withSource({"install", "talvo", "--components", "base,panel"}));
        findings.expect(before.status == 0, "install base,panel", &before);

        const std::string queries = standin::call("--get-xml-info", "alpha") + standin::call("--get-xml-info", "beta");
        const std::vector<Step> steps = {
            {"add x1", {"add", "talvo", "--components", "x1"}, queries + standin::call("--upgrade-url", alphaUrl),
             "[up2date] - Alpha tools", "[install] - Beta tools"},
            {"remove x1", {"remove", "talvo", "--components", "x1"}, queries + standin::call("--uninstall", "alpha"),
             "[install] - Alpha tools", "[install] - Beta tools"},
        };
        for (const Step& step : steps) {
            wxtest::writeFile(standin::kCalls, "");
            const wxtest::RunResult run = world.run(withSource(step.words));
            findings.expect(run.status == 0, std::string(step.name) + ": status", &run);
            findings.expect(standin::calls() == step.calls,
                            std::string(step.name) + ": the tool was asked\n" + standin::calls());
            findings.expect(productMissing().empty(), std::string(step.name) + ": " + productMissing());
            const wxtest::RunResult listing = world.run(withSource({"list", "TALVO_18_0_2", "--components"}));
            findings.expect(contains(listing.out, "  x1                " + step.x1 + "\n") &&
                                contains(listing.out, "  x2                " + step.x2 + "\n"),
                            std::string(step.name) + ": the listing", &listing);
        }
        return findings.result();
    });
    EXPECT_EQ(result, "");
}

INSTANTIATE_TEST_SUITE_P(Roads, ExtensionComponents,
                         testing::Values(Road{"Apt", "talvo/18.0.2/debian-12-x86_64.xml", "  <installation_types>", false},
                                         Road{"Rpm", wxtest::kCentOsDescription, "  <component name=\"base\"", true}),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

} // namespace
