// Selector words and command validators against the sample catalogue
// (products "talvo" with releases 18.0.2 and 17.8.11, "ovq" with 4.2.1; the
// sample's releases carry no tags, so the fixture tags 18.0.2 "release").

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "config/command_values.h"
#include "config/options.h"
#include "packages/repository.h"
#include "transfer/file_fetcher.h"
#include "support/error_text.h"
#include "support/sample_source.h"

namespace {

// These two sentences end several of the selector refusals below. The expected texts are compared
// whole, so a change of wording in the program has to be repeated here.
const std::string kUseList = "Use either 'list' or 'list-all' command to list known entities.";
const std::string kOnlyOne = "Please specify only one of them on the command line.";

// A refusal as wxtest::failureOf gives it: a fixed prefix, the message and a newline. The tables
// hold either this or the text of describe(), so one string comparison covers both outcomes.
std::string user(const std::string& message) { return "2,1,1,2|" + message + "\n"; }

// Each case gets its own catalogue read from the sample source, with nothing installed. run()
// turns a command line into one line of text, and installed() sets up the state that the commands
// on installed products depend on.
class Selectors : public ::testing::Test {
protected:
    Selectors()
        : fetcher(SourceUrl(wxtest::sampleSourceDirectory() + "/"), target.path(), nullptr), catalogue(fetcher, "") {
        // Checking against an empty repository puts the catalogue in the "nothing installed" state
        // that the cases start from.
        Repository nothing;
        catalogue.checkInstalledReleases(&nothing);
        // Without this tag the word "release" would match nothing and be refused, as "stable" is
        // in the first table.
        catalogue.findRelease("TALVO_18_0_2")->tags.add("release");
    }

    // Makes a release the installed one of its product.
    void installed(const std::string& releaseId) {
        // The id must be in the catalogue, as the result is used unchecked. All releases of the
        // product get the same installed version, and only the installed one is up to date. With
        // TALVO_17_8_11, both talvo releases carry 17.8.11, 18.0.2 is in MODE_UPDATE and ovq is
        // not touched. The mode says nothing of newer or older: with 18.0.2 installed, 17.8.11
        // would be in MODE_UPDATE too.
        const std::shared_ptr<Release> current = catalogue.findRelease(releaseId);
        for (const auto& release : catalogue.releases) {
            if (release->product != current->product) continue;
            release->setInstalledVersion(current->version.getVersion());
            release->setUpdateMode(release == current ? Release::MODE_UP2DATE : Release::MODE_UPDATE);
        }
    }

    // The command line's result after the selectors were interpreted, or its failure.
    std::string run(std::vector<std::string> args) {
        // The program's name takes the place of argv[0], so the tables list only the words after
        // it. It goes in before the pointers are taken, because argv points into these strings and
        // a later insertion could move them.
        args.insert(args.begin(), "wendrix");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        // Declared outside the lambda so that the parsed options are still there for describe().
        std::unique_ptr<Options> options;
        const std::string failure = wxtest::failureOf([&] {
            options = std::make_unique<Options>(static_cast<int>(argv.size()), argv.data());
            options->interpretSelectors(catalogue);
        });
        // When the constructor itself throws, options stays null; the failure is then not "none",
        // so the pointer is not used.
        return failure == "none" ? describe(*options) : failure;
    }

    // Writes the options as "action N;", the selectors as product:kind:release, ";", the requests,
    // and then the optional parts. "action 9; ovq:2:OVQ_4_2_1; ovq op 4 ..." is action 9 with one
    // selector of kind 2. Actions, kinds and operations appear as the numbers of their
    // enumerators, so renumbering those changes the expected texts. Empty lists still leave their
    // labels, hence the space at the end of many expected lines.
    static std::string describe(const Options& o) {
        std::string text = "action " + std::to_string(o.action) + ";";
        for (const ReleaseSelector& s : o.releaseSelectors)
            text += " " + s.productId + ":" + std::to_string(s.kind) + ":" + s.releaseId;
        text += ";";
        for (const auto& request : o.productRequests) {
            const ProductRequest& r = request.second;
            text += " " + request.first + " op " + std::to_string(r.operation) + " type '" + r.installationType +
                    "' +" + join(r.install) + " -" + join(r.remove) + " classes " + join(r.classes);
        }
        // An empty list that was asked for differs from the default: "list talvo all" gives ";
        // tiers " with nothing after it, while "list ovq" gives no tiers part at all.
        if (!o.tiersAreDefault) text += "; tiers " + join(o.releaseTiers);
        if (!o.releaseIds.empty()) text += "; ids " + join(o.releaseIds);
        for (const auto& product : o.componentSettings)
            for (const auto& setting : product.second)
                text += "; set " + product.first + "." + setting.first + "=" + setting.second;
        return text;
    }

    static std::string join(const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& item : list) text += (text.empty() ? "" : ",") + item;
        return text;
    }

    // The order of these three matters: members are constructed as declared, the fetcher takes the
    // directory's path and the catalogue takes the fetcher.
    wxtest::TempDir target;
    FileFetcher fetcher;
    BuildManager catalogue;
};

TEST_F(Selectors, ClassificationOfTheWords) {
    struct Case {
        std::vector<std::string> args;
        std::string result;
    };
    const Case cases[] = {
        {{"list", "nosuch"},
         user("Selector 'nosuch' does not match any product ID, release ID, release tier, or release version. " +
              kUseList)},
        {{"list", "STABLE"},
         user("Selector 'STABLE' does not match any product ID, release ID, release tier, or release version. " +
              kUseList)},
        {{"list", "talvo", "ovq"}, user("Cannot select multiple products at once: talvo, ovq. " + kOnlyOne)},
        {{"list", "TALVO_18_0_2", "OVQ_4_2_1"},
         user("Cannot select multiple release IDs at once: TALVO_18_0_2, OVQ_4_2_1. " + kOnlyOne)},
        {{"list", "18.0.2", "4.2.1"}, user("Cannot select multiple versions at once: 18.0.2, 4.2.1. " + kOnlyOne)},
        // The release id and the version are checked after the three counts.
        {{"list", "17.8.11", "TALVO_18_0_2"},
         user("Cannot select release ID 'TALVO_18_0_2' and version '17.8.11' at once. " + kOnlyOne)},
        {{"list", "talvo", "all"}, "action 4; talvo:1:;; tiers "},
        {{"list", "release"}, "action 4; talvo:1:;; tiers release"},
        // An untagged release counts as "stable" when cropping, but offers no tag word.
        {{"list", "stable"},
         user("Selector 'stable' does not match any product ID, release ID, release tier, or release version. " +
              kUseList)},
        {{"list", "18.0.2"}, user("A product ID must be specified along with the version '18.0.2' to specify a release")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(c.result, run(c.args));
    }

    // A word that is a product id and a release id at once.
    catalogue.releases[2]->id = "talvo";
    // The word now fits two kinds and is refused instead of one kind winning. The changed id goes
    // away with this case's fixture.
    EXPECT_EQ(user("Selector 'talvo' is ambiguous. " + kUseList), run({"list", "talvo"}));
}

// Nothing is installed here, so "install" without a product falls to talvo. Naming components
// gives operation 5 with an empty type; otherwise it is operation 4 with the preset's name or
// 'Custom'. Lists split at commas, take further words and add up over repeated options ("y,z" "w"
// becomes y,z,w), but the values of --options keep their commas: "A=1,2" stays one setting.
// --dry-run changes only the action, from 9 to 8.
TEST_F(Selectors, ListAndInstall) {
    struct Case {
        std::vector<std::string> args;
        std::string result;
    };
    const Case cases[] = {
        {{"list"}, "action 5;;"},
        {{"list", "ovq"}, "action 4; ovq:1:;"},
        {{"list", "TALVO_18_0_2"}, "action 7; talvo:2:TALVO_18_0_2;; ids TALVO_18_0_2"},
        {{"list", "talvo", "17.8.11", "--presets"}, "action 6; talvo:2:TALVO_17_8_11;; ids TALVO_17_8_11"},
        {{"list", "OVQ_4_2_1", "--presets"}, "action 6; ovq:2:OVQ_4_2_1;; ids OVQ_4_2_1"},
        {{"list", "ovq", "9.9"},
         user("Selector '9.9' does not match any product ID, release ID, release tier, or release version. " + kUseList)},
        {{"list", "--components"},
         user("Options --presets, --components, and --options require exact release to be specified either as "
              "release ID or product ID and version")},
        {{"install"}, "action 9; talvo:0:; talvo op 4 type 'Custom' + - classes "},
        // A release id alone names its own product, not the default one.
        {{"install", "OVQ_4_2_1"}, "action 9; ovq:2:OVQ_4_2_1; ovq op 4 type 'Custom' + - classes ; ids OVQ_4_2_1"},
        {{"install", "TALVO_17_8_11"},
         "action 9; talvo:2:TALVO_17_8_11; talvo op 4 type 'Custom' + - classes ; ids TALVO_17_8_11"},
        {{"install", "ovq", "OVQ_4_2_1"}, "action 9; ovq:2:OVQ_4_2_1; ovq op 4 type 'Custom' + - classes ; ids OVQ_4_2_1"},
        {{"install", "talvo", "--components", "a,b", "--components", "c"},
         "action 9; talvo:0:; talvo op 5 type '' +a,b,c - classes "},
        {{"install", "--preset", "Full", "--with", "x", "--without", "y,z", "w"},
         "action 9; talvo:0:; talvo op 4 type 'Full' +x -y,z,w classes "},
        {{"install", "ovq", "--options", "A=1,2", "B=3"},
         "action 9; ovq:0:; ovq op 4 type 'Custom' + - classes ; set ovq.A=1,2; set ovq.B=3"},
        {{"install", "--dry-run"}, "action 8; talvo:0:; talvo op 4 type 'Custom' + - classes "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        EXPECT_EQ(c.result, run(c.args));
    }
}

// Here the installed products fill in what the command line leaves out. "upgrade 18.0.2" finds its
// product because only talvo is installed, while "add" and "remove" need one named as soon as
// there are two. In the row that updates both, the requests come out as ovq, talvo although the
// selectors are talvo, ovq.
TEST_F(Selectors, UpgradeUpdateAddRemove) {
    struct Case {
        std::vector<std::string> installedReleases;
        std::vector<std::string> args;
        std::string result;
    };
    const std::string none = user("No products are installed yet. Use the 'install' command to install one first.");
    const Case cases[] = {
        {{"TALVO_17_8_11"}, {"upgrade"}, "action 4; talvo:1:;"},
        {{"TALVO_17_8_11"}, {"upgrade", "release"}, "action 9; talvo:0:; talvo op 3 type '' + - classes ; tiers release"},
        {{"TALVO_17_8_11"}, {"upgrade", "talvo", "release", "--dry-run"},
         "action 8; talvo:0:; talvo op 3 type '' + - classes ; tiers release"},
        {{"TALVO_17_8_11"}, {"upgrade", "18.0.2"},
         "action 9; talvo:2:TALVO_18_0_2; talvo op 3 type '' + - classes ; ids TALVO_18_0_2"},
        {{"TALVO_17_8_11"}, {"upgrade", "ovq", "17.8.11"},
         user("Cannot find the release with version '17.8.11' in the product 'ovq'")},
        {{"TALVO_17_8_11", "OVQ_4_2_1"}, {"upgrade"}, "action 5;;"},
        {{}, {"upgrade", "OVQ_4_2_1"}, "action 9; ovq:2:OVQ_4_2_1; ovq op 3 type '' + - classes ; ids OVQ_4_2_1"},
        {{}, {"update"}, none},
        {{}, {"update", "--panel-only"}, "action 9; talvo:1:; talvo op 3 type '' + - classes aspect=panel"},
        {{}, {"update", "ovq", "--panel-only"},
         user("The --panel-only option requires the product ID selector to be 'talvo', specified: 'ovq'")},
        {{}, {"update", "release"}, user("Only the product ID selector is allowed for the 'update' command.")},
        {{"TALVO_17_8_11", "OVQ_4_2_1"}, {"update"},
         "action 9; talvo:1: ovq:1:; ovq op 3 type '' + - classes  talvo op 3 type '' + - classes "},
        {{"OVQ_4_2_1"}, {"update"}, "action 9; ovq:1:; ovq op 3 type '' + - classes "},
        {{"OVQ_4_2_1"}, {"add", "--components", "a,b", "--components", "c"},
         "action 9; ovq:1:; ovq op 5 type '' +a,b,c - classes "},
        {{"TALVO_17_8_11", "OVQ_4_2_1"}, {"remove", "--components", "x"},
         user("Specify a product to change by adding product ID selector to the command line. The following "
              "products are currently installed: talvo, ovq.")},
        {{"TALVO_17_8_11", "OVQ_4_2_1"}, {"remove", "talvo", "--components", "x"},
         "action 9; talvo:1:; talvo op 5 type '' + -x classes "},
        {{}, {"add", "--components", "x"}, none},
        {{"OVQ_4_2_1"}, {"add", "OVQ_4_2_1", "--components", "x"},
         user("Only the product ID selector is allowed for the 'add' command.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " with " + join(c.installedReleases) + " installed");
        for (const std::string& id : c.installedReleases) installed(id);
        EXPECT_EQ(c.result, run(c.args));
        // Takes the row's installed releases away again, as all rows share one catalogue.
        // Otherwise the plain "update" row, which expects the refusal for no products, would still
        // see those of the rows before it.
        Repository nothing;
        catalogue.checkInstalledReleases(&nothing);
    }
}

} // namespace
