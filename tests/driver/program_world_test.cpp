// The test world for the built program's installations: it gives the
// program what a real run needs, and each of its parts is what it says.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "program_world.h"
#include "support/private_host.h"

namespace {

const std::string kDebianBuild = "talvo/18.0.2/dist-debian-12-x86_64";
const std::string kOlderBuild = "talvo/17.8.11/dist-debian-12-x86_64";
const std::vector<std::string> kCentOs = {"--override-os-vendor", "CentOS", "--override-os-version", "7",
                                          "--override-os-arch", "x86_64"};

using wxtest::contains;

std::string statusLine(const char* what, const wxtest::RunResult& run) {
    return std::string(what) + ": " + std::to_string(run.status) + "\n" + (run.status == 0 ? "" : run.out + run.err);
}

// The program lists the served source, reads the private dpkg database and
// changes neither it nor the rpm database by listing.
TEST(ProgramWorldTest, TheProgramListsTheServedSourceAndTheInstalledState) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::ProgramWorld world;
        std::string text = "dpkg: [" + wxtest::ProgramWorld::dpkgList() + "] rpm: [" + wxtest::ProgramWorld::rpmList() + "]\n";
        const std::string status = wxtest::ProgramWorld::dpkgStatus();
        const std::string rpmBytes = wxtest::ProgramWorld::rpmDatabase();
        const wxtest::RunResult fresh = world.run({"list", "--source", world.url()});
        text += statusLine("list", fresh);
        text += std::string("talvo offered: ") + (contains(fresh.out, "talvo") ? "yes" : "no: " + fresh.out + fresh.err) + "\n";
        text += std::string("catalogue fetched: ") + (world.requested("products.inf3") ? "yes" : "no") + "\n";
        text += std::string("unchanged: ") + (status == wxtest::ProgramWorld::dpkgStatus() ? "dpkg" : "") +
                (rpmBytes == wxtest::ProgramWorld::rpmDatabase() ? " rpm" : "") + "\n";

        // The older release, installed by dpkg from the served copy.
        wxtest::AptWorld::dpkgInstall({world.source() / (kOlderBuild + "/talvo-base_17.8.11-1_amd64.deb"),
                                       world.source() / (kOlderBuild + "/talvo-websrv-classic_17.8.11-1_all.deb")});
        text += "dpkg:\n" + wxtest::ProgramWorld::dpkgList();
        const wxtest::RunResult releases = world.run({"list-all", "--source", world.url()});
        text += statusLine("list-all", releases);
        for (const std::string& line : {std::string("TALVO_17_8_11"), std::string("TALVO_18_0_2")}) {
            const auto at = releases.out.find(line);
            const auto end = releases.out.find('\n', at);
            text += at == std::string::npos ? "missing " + line + "\n"
                                            : std::string(contains(releases.out.substr(at, end - at), "currently installed")
                                                              ? "installed "
                                                              : "offered ") +
                                                  line + "\n";
        }
        return text;
    });
    EXPECT_EQ(result,
              "dpkg: [] rpm: []\n"
              "list: 0\n"
              "talvo offered: yes\n"
              "catalogue fetched: yes\n"
              "unchanged: dpkg rpm\n"
              "dpkg:\n"
              "talvo-base 17.8.11-1\n"
              "talvo-websrv-classic 17.8.11-1\n"
              "list-all: 0\n"
              "installed TALVO_17_8_11\n"
              "offered TALVO_18_0_2\n");
}

// The served Debian builds are signed: the build description carries the
// armoured key as plain text, and apt accepts the repository with it alone.
TEST(ProgramWorldTest, DebianBuildsAreSignedWithTheKeyTheirDescriptionCarries) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::ProgramWorld world;
        BuildFileObjects objects;
        const BuildInfFile description = BuildInfFile::load(world.source() / "talvo/18.0.2/debian-12-x86_64.xml",
                                                            "talvo/18.0.2/debian-12-x86_64.xml", objects);
        std::string text = std::string("gpgcheck: ") + (description.build.gpgcheck ? "yes" : "no") + "\n";
        text += std::string("key as armoured: ") + (contains(description.build.gpg_public_key, "\n" + world.key().armoured()) ? "yes" : "no") + "\n";
        wxtest::writeFile("/etc/apt/keyrings/sample.asc", description.build.gpg_public_key);
        wxtest::writeFile("/etc/apt/sources.list.d/sample.list", "deb [signed-by=/etc/apt/keyrings/sample.asc] " +
                                                                     world.url() + kDebianBuild + " bookworm main\n");
        const wxtest::RunResult update = wxtest::run({"apt-get", "update"});
        text += statusLine("apt-get update", update);
        text += std::string("signature accepted: ") +
                (contains(update.out + update.err, "NO_PUBKEY") || contains(update.out + update.err, "not signed") ? "no" : "yes") + "\n";
        text += std::string("InRelease fetched: ") + (world.requested(kDebianBuild + "/dists/bookworm/InRelease") ? "yes" : "no") + "\n";
        return text;
    });
    EXPECT_EQ(result,
              "gpgcheck: yes\n"
              "key as armoured: yes\n"
              "apt-get update: 0\n"
              "signature accepted: yes\n"
              "InRelease fetched: yes\n");
}

// The worlds share the signed source and its key as a fixture made once:
// each serves a copy of its own, and its key can sign what the case changes.
// What one world changes, the next one does not see.
TEST(ProgramWorldTest, EachWorldServesItsOwnCopyAndSignsWithItsOwnKey) {
    const std::string release = kDebianBuild + "/dists/bookworm/Release";
    const std::string result = wxtest::inPrivateHost({}, [&] {
        std::string text;
        std::string original;
        {
            wxtest::ProgramWorld world;
            original = wxtest::readFile(world.source() / release);
            world.replaceInServed(release, "Origin: Talvo sample", "Origin: Changed by the first world");
            world.key().signRelease(world.source() / (kDebianBuild + "/dists/bookworm"));
            const std::string signedText = wxtest::readFile(world.source() / (kDebianBuild + "/dists/bookworm/InRelease"));
            text += std::string("first world signs its change: ") +
                    (contains(signedText, "Origin: Changed by the first world") ? "yes" : "no") + "\n";
        }
        wxtest::ProgramWorld next;
        const std::string served = wxtest::readFile(next.source() / release);
        text += std::string("next world serves the original: ") + (served == original ? "yes" : "no:\n" + served) + "\n";
        const wxtest::RunResult fetched = wxtest::run({"curl", "-s", "-f", next.url() + release});
        text += std::string("and nginx serves it: ") + (fetched.out == original ? "yes" : "no") + "\n";
        return text;
    });
    EXPECT_EQ(result,
              "first world signs its change: yes\n"
              "next world serves the original: yes\n"
              "and nginx serves it: yes\n");
}

// One file trickles while the others come at full speed, until the world
// serves everything at full speed again.
TEST(ProgramWorldTest, OneFileTrickles) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::ProgramWorld world;
        const std::string slow = kDebianBuild + "/talvo-panel_18.0.2-1_all.deb";
        const std::string fast = kDebianBuild + "/talvo-base_18.0.2-1_amd64.deb";
        auto fetch = [&](const std::string& path) {
            return std::to_string(wxtest::run({"curl", "-s", "-o", "/dev/null", "--max-time", "2", world.url() + path}).status);
        };
        world.trickle(slow, "1");
        std::string text = "trickled: " + fetch(slow) + ", other: " + fetch(fast) + "\n";
        world.trickle("");
        text += "afterwards: " + fetch(slow) + "\n";
        return text;
    });
    // curl's 28: the time ran out.
    EXPECT_EQ(result, "trickled: 28, other: 0\nafterwards: 0\n");
}

// The rc file is the program's: it reads the settings from it.
TEST(ProgramWorldTest, TheProgramReadsTheRcFile) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::ProgramWorld world;
        world.writeRc("HOLD_PACKAGES=^legacy-tool$\n");
        const wxtest::RunResult run = world.run({"list", "--source", world.url()});
        const std::string log = wxtest::readFile("/var/log/talvo/install/wendrix3.log");
        return statusLine("list", run) +
               (contains(log, "Option from rc file:: 'HOLD_PACKAGES' = '^legacy-tool$'") ? "read" : "not read:\n" + log);
    });
    EXPECT_EQ(result, "list: 0\nread");
}

// The rpm road's database is the world's own: rpm installs into it, the
// program reads it with the overrides that choose the RPM build.
TEST(ProgramWorldTest, RpmDatabaseIsPrivate) {
    const std::string result = wxtest::inPrivateHost({}, [] {
        wxtest::ProgramWorld world;
        wxtest::runChecked({"rpm", "--dbpath", "/var/lib/rpm", "-i", "--nodeps", "--noscripts",
                            world.source() / "talvo/18.0.2/dist-centos-7-x86_64/talvo-base-18.0.2-1.x86_64.rpm"});
        std::string text = "rpm:\n" + wxtest::ProgramWorld::rpmList();
        const std::string bytes = wxtest::ProgramWorld::rpmDatabase();
        std::vector<std::string> args = {"list", "--source", world.url()};
        args.insert(args.end(), kCentOs.begin(), kCentOs.end());
        const wxtest::RunResult list = world.run(args);
        text += statusLine("list", list);
        text += std::string("database unchanged: ") + (bytes == wxtest::ProgramWorld::rpmDatabase() ? "yes" : "no") + "\n";
        return text;
    });
    EXPECT_EQ(result, "rpm:\ntalvo-base-18.0.2-1.x86_64\nlist: 0\ndatabase unchanged: yes\n");
}

} // namespace
