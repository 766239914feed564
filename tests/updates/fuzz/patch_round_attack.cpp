// An attack on the micro-updates' round from a patch list to the database
// and back, run by hand in a sanitizer build (no ctest case; it starts in
// the test sandbox as every test program does):
//
//   B/tests/fuzz/patch_round_attack [--gtest_filter=...]
//   WX_ATTACK_SEED=N WX_ATTACK_COUNT=M  (cases N to N+M-1; 1 and 500 by default)
//
// Case N is a patch list drawn from N alone: one to five patches of the
// world's release whose versions and timestamps come from a table of awkward
// texts (epochs, releases, empty parts, huge numbers, blanks, bytes that are
// no UTF-8), in a list declared UTF-8 or Latin-1, with no items or a command
// that succeeds, over a database that records nothing or one of those
// versions. Its patches are applied and the database saved; then a new run
// reads the database again. A finding is a crash or sanitizer report, a
// database that the new run cannot read, or a patch that the new run would
// apply again although it was applied and recorded.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fileops.h"
#include "core/run_records.h"
#include "packages/version.h"
#include "support/test_support.h"
#include "updates/mu_installed_db.h"
#include "../patch_world.h"

namespace {

const char* const kVersions[] = {
    "1", "2", "10", "1.0", "1:2", "2:17.5-3", "3-1", "3-2", "1:", "-5", "0:1", "a", "1.0~rc1", "1_0", "01",
    "1..", "999999999999:1", "99999999999999999999:1", " 1", "1 ", "4\xe9", "\xe9", "1-", "1:2:3", "1-2-3",
    "Z", "+1", "1.0-", ":1", "1:-2", "x:y", "18.0.2", "\xc3\xa9", "1\xc3", "&amp;1", "1&lt;2",
};
const char* const kTimestamps[] = {"", "20260101T000000", "caf\xe9", "a b", "&quot;'", "\xf0\x9f\x98\x80", "\xff\xfe"};

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text == nullptr ? fallback : std::strtoul(text, nullptr, 10);
}

// A finding of case `n`, "" when none.
std::string attack(unsigned long n) {
    std::mt19937 draw(static_cast<std::mt19937::result_type>(n));
    auto pick = [&](auto& table) { return table[draw() % (sizeof table / sizeof table[0])]; };
    const bool latin1 = draw() % 2 == 0;
    std::string patches;
    const unsigned count = 1 + draw() % 5;
    for (unsigned i = 0; i < count; ++i) {
        patches += std::string("<patch version=\"") + pick(kVersions) + "\" timestamp=\"" + pick(kTimestamps) + "\"";
        patches += draw() % 2 == 0 ? "/>" : "><package><shell cmd=\"true\"/></package></patch>";
    }
    const std::string installed = draw() % 3 == 0 ? std::string() : pick(kVersions);
    // Other records of the product, of other versions (also no versions).
    std::string others;
    // A record of a higher version stands for an upgraded product: the
    // release's own records are then dropped at a save by design.
    bool higherRecord = false;
    for (unsigned i = draw() % 3; i > 0; --i) {
        const std::string version = pick(kVersions);
        others += "<product id=\"talvo\" version=\"" + version + "\" installed-at=\"" + pick(kTimestamps) +
                  "\"><patch version=\"" + pick(kVersions) + "\"/></product>";
        try {
            if (Version(version) > Version("18.0.2")) higherRecord = true;
        } catch (const error&) {
        }
    }
    wxtest::PatchWorld world;
    if (!installed.empty() || !others.empty()) {
        std::filesystem::create_directories(fileops::dirname(MUInstalledDB::dbPath()));
        std::string records = others;
        if (!installed.empty())
            records += "<product id=\"talvo\" version=\"18.0.2\" installed-at=\"20260101T000000\">"
                       "<patch version=\"" + installed + "\" timestamp=\"\"/></product>";
        if (draw() % 2 == 0) records = records + others;
        // As the installer writes it: UTF-8 (a byte that is no UTF-8 damages it).
        wxtest::writeFile(MUInstalledDB::dbPath(),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<patches>" + records + "</patches>\n");
    }
    const bool damagedBefore = !MUInstalledDB::instance().damage().empty();
    world.serve({{"list.xml", std::string("<?xml version=\"1.0\" encoding=\"") + (latin1 ? "ISO-8859-1" : "UTF-8") +
                                  "\"?>\n<patches><product id=\"talvo\" version=\"18.0.2\">" + patches +
                                  "</product></patches>\n"}});
    try {
        world.manager->addBuildPatchLists(world.build);
    } catch (...) {
        if (std::getenv("WX_ATTACK_VERBOSE") != nullptr) std::fprintf(stderr, "case %lu: list refused\n", n);
        return "";   // a list the reader refuses as a whole
    }
    if (std::getenv("WX_ATTACK_VERBOSE") != nullptr)
        std::fprintf(stderr, "case %lu: %zu releases stored, database %s\n", n, world.manager->store().size(),
                     damagedBefore ? "damaged" : "read");
    std::vector<std::string> failures;
    try {
        world.manager->apply(nullptr, nullptr, "talvo", failures);
        MUInstalledDB::instance().flush();
    } catch (const error& e) {
        return "apply raised: " + e.getMessages();
    }
    if (damagedBefore || higherRecord) return "";
    RunRecords nextRun;
    const std::string damage = MUInstalledDB::instance().damage();
    if (!damage.empty()) return "the next run cannot read the database: " + damage;
    if (failures.empty() && world.manager->needsPatch("talvo")) return "the next run applies a patch again";
    // A change of the next run is saved over what it read, and a third run
    // still finds what the first recorded.
    const MUInstalledDB::PatchRecord* recorded = MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.2");
    const std::string last = recorded == nullptr ? "none" : recorded->version.toString();
    MUInstalledDB::instance().setProductInstalled("other", "1");
    try {
        MUInstalledDB::instance().flush();
    } catch (const error& e) {
        return "the next run cannot save the database: " + e.getMessages();
    }
    RunRecords thirdRun;
    if (!MUInstalledDB::instance().damage().empty())
        return "the third run cannot read the database: " + MUInstalledDB::instance().damage();
    const MUInstalledDB::PatchRecord* kept = MUInstalledDB::instance().getInstalledPatch("talvo", "18.0.2");
    if ((kept == nullptr ? "none" : kept->version.toString()) != last)
        return "the third run finds the patch " + (kept == nullptr ? "none" : kept->version.toString()) + ", not " + last;
    return "";
}

TEST(PatchRoundAttack, Cases) {
    const unsigned long seed = fromEnvironment("WX_ATTACK_SEED", 1);
    const unsigned long count = fromEnvironment("WX_ATTACK_COUNT", 500);
    unsigned long findings = 0;
    for (unsigned long n = seed; n < seed + count; ++n) {
        const std::string finding = attack(n);
        if (finding.empty()) continue;
        ++findings;
        ADD_FAILURE() << "case " << n << ": " << finding;
    }
    EXPECT_EQ(0u, findings);
}

} // namespace
