// Real readers of what the yum and up2date roads write: dnf reads the
// repository file of the yum configurator and installs the sample's packages
// from the local nginx into a root of its own, checking their signatures;
// the Python scripts the installer carries keep to the syntax of Python 2.4,
// the oldest Python of the systems they run on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_file_objects.h"
#include "catalogue/build_inf_file.h"
#include "config/source_url.h"
#include "installer_fixture.h"
#include "installers/gpg_key_manager.h"
#include "installers/up2date_configurator.h"
#include "installers/yum_configurator.h"
#include "installers/yum_helper.h"
#include "packages/repository.h"
#include "rpm_keys.h"
#include "sources/source_manager.h"
#include "support/private_host.h"
#include "support/sample_source.h"
#include "support/test_support.h"
#include "tools/package_builders.h"
#include "transfer/file_fetcher.h"

namespace {

namespace fs = std::filesystem;
using wxtest::contains;

const std::string kConfig = "talvo/18.0.2/centos-7-x86_64.xml";
const std::string kBuildDir = "talvo/18.0.2/dist-centos-7-x86_64";
const std::string kBase = "talvo-base-18.0.2-1.x86_64.rpm";

enum Signer { NAMED, UNSIGNED, FOREIGN };

// dnf over the repository file of the yum configurator: the sample's CentOS
// build, served by nginx, whose description names a key made here; its
// talvo-base package is signed with that key, left unsigned or signed with
// another key. What this does not show: that the yum 3 interface the yum
// helper drives reads the file the same way (yum is not in Debian's
// archive; the helper is checked against a stand-in of it).
TEST(DnfReadsTheYumRepositoryFile, AndInstallsOnlyWhatVerifies) {
    wxtest::freshOptions();
    const wxtest::RpmSigningKey named(makerKeyOwners().at(0));
    const wxtest::RpmSigningKey foreign("Somebody Else <else@elsewhere.test>");
    wxtest::SampleSourceCopy copy;
    const std::string pristine = copy / "talvo-base.unsigned";
    fs::copy_file(copy / (kBuildDir + "/" + kBase), pristine);
    struct Case {
        const char* name;
        Signer signer;
        bool installed;
        const char* said;   // in dnf's output when refused
    };
    const std::vector<Case> cases = {
        {"signed by the named key", NAMED, true, ""},
        {"unsigned", UNSIGNED, false, "is not signed"},
        {"signed by another key", FOREIGN, false, "GPG check FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = copy / (kBuildDir + "/" + kBase);
        fs::copy_file(pristine, package, fs::copy_options::overwrite_existing);
        if (c.signer == NAMED) named.sign({package});
        if (c.signer == FOREIGN) foreign.sign({package});
        wxtest::runChecked({"createrepo_c", "--quiet", "--no-database", copy / kBuildDir});

        const std::string result = wxtest::inPrivateHost({}, [&] {
            wxtest::SampleSourceServer server(copy.path());
            BuildFileObjects objects;
            auto build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7", "x86_64", "", "", kConfig, "");
            build->description = std::make_shared<BuildInfFile>(BuildInfFile::load(copy / kConfig, kConfig, objects));
            build->gpg_public_key = named.armoured();
            wxtest::TempDir downloads, rpmRoot, dnfRoot;
            Repository repository;
            SourceManager sources(&repository);
            sources.addBuildSources(FileFetcher(SourceUrl(server.url()), downloads.path(), nullptr), build);
            fs::create_directories(fs::path(YumConfigurator::kRepositoryFile).parent_path());
            YumConfigurator yum(server.url(), &sources, &repository, InstallChoices());
            const std::string root = rpmRoot.path();
            wxtest::initRpmRoot(root);
            yum.setKeyManagerFactory([root] {
                return std::unique_ptr<GpgKeyManager>(
                    new YumGpgKeyManager({}, {"rpm", "--root", root, "--dbpath", "/var/lib/rpm"}));
            });
            yum.configureSystem();

            const std::string scratch = dnfRoot / "scratch";
            fs::create_directories(scratch + "/log");
            const wxtest::RunResult dnf = wxtest::run(
                {"dnf", "-y", "--installroot=" + dnfRoot / "root", "--releasever=7",
                 "--setopt=reposdir=" + fs::path(YumConfigurator::kRepositoryFile).parent_path().string(),
                 "--setopt=cachedir=" + scratch + "/cache", "--setopt=logdir=" + scratch + "/log",
                 "--disablerepo=*", "--enablerepo=TALVO_18_0_2-dist", "install", "talvo-base"});
            const std::string installed = wxtest::run({"rpm", "--root", dnfRoot / "root", "-qa", "talvo-base"}).out;
            yum.restoreIfConfigured();
            std::string findings;
            if ((dnf.status == 0) != c.installed) findings += "dnf exited with " + std::to_string(dnf.status) + "\n";
            if (contains(installed, "talvo-base-18.0.2-1") != c.installed) findings += "rpm lists: " + installed + "\n";
            if (!c.installed && !contains(dnf.out + dnf.err, c.said)) findings += "dnf did not say: " + std::string(c.said) + "\n";
            return findings.empty() ? findings : findings + dnf.out + dnf.err;
        });
        EXPECT_EQ(result, "");
    }
}

// The carried scripts' text, each in a file of its own.
struct CarriedScripts {
    CarriedScripts() {
        wxtest::writeFile(yumHelper(), yum_helper::kText);
        wxtest::writeFile(up2dateScript(), Up2dateConfigurator::scriptText);
    }
    std::string yumHelper() const { return dir / "yum_install.py"; }
    std::string up2dateScript() const { return dir / "wendrix_up2date_configure.py"; }
    wxtest::TempDir dir;
};

const std::string kChecker = std::string(WX_TEST_DATA_DIR) + "/python24/check_python24.py";

TEST(CarriedScripts, KeepToPython24) {
    const CarriedScripts scripts;
    const wxtest::RunResult check = wxtest::run({"python3", kChecker, scripts.yumHelper(), scripts.up2dateScript()});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out, "");
}

// The check itself: what Python 2.4 lacks is found, with the version that
// brought it; what 2.4 accepts passes.
TEST(CarriedScripts, TheCheckFindsWhatCameAfter24) {
    struct Case {
        const char* code;
        const char* finding;   // "" for none
    };
    const std::vector<Case> cases = {
        {"with open('f') as f:\n    pass\n", ":1: 'with' statement (since 2.5)"},
        {"x = 1 if y else 2\n", ":1: conditional expression (since 2.5)"},
        {"try:\n    a()\nexcept:\n    b()\nfinally:\n    c()\n", ":1: 'except' and 'finally' in one 'try' (since 2.5)"},
        {"try:\n    a()\nexcept E as e:\n    pass\n", ":3: 'except ... as' (since 2.6)"},
        {"from . import x\n", ":1: relative import (since 2.5)"},
        {"import os, hashlib\n", ":1: module hashlib (since 2.5)"},
        {"from json import loads\n", ":1: module json (since 2.6)"},
        {"s = {1, 2}\n", ":1: set literal (since 2.7)"},
        {"d = {k: v for k, v in x}\n", ":1: dict or set comprehension (since 2.7)"},
        {"@deco\nclass A:\n    pass\n", ":1: class decorator (since 2.6)"},
        {"def g():\n    x = yield 1\n", ":2: 'yield' as an expression (since 2.5)"},
        {"x = 0o777\n", ":1: octal or binary literal 0o777 (since 2.6)"},
        {"x = b'abc'\n", ":1: bytes literal (since 2.6)"},
        {"if any(x):\n    pass\n", ":1: builtin any (since 2.5)"},
        {"def f(a: int):\n    pass\n", ":1: argument annotation (since 3.0)"},
        {"print(x, end='')\n", ":1: syntax error"},
        {"try:\n    a()\nexcept (A, B), e:\n    pass\n", ""},
        {"print 'x'\nexec 'y'\n", ""},
        {"d = {1: 2}\ne = {}\n", ""},
        {"def g():\n    yield 1\n", ""},
        {"@deco\ndef f():\n    pass\n", ""},
        {"try:\n    try:\n        a()\n    except:\n        b()\nfinally:\n    c()\n", ""},
        {"x = u'a' + r'b'\nany = 0777\n", ""},
    };
    wxtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string file = dir / "code.py";
        wxtest::writeFile(file, c.code);
        const wxtest::RunResult check = wxtest::run({"python3", kChecker, file});
        EXPECT_EQ(check.out, std::string(c.finding).empty() ? "" : file + c.finding + "\n") << check.err;
        EXPECT_EQ(check.status, std::string(c.finding).empty() ? 0 : 1);
    }
}

} // namespace
