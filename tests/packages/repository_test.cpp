/*
 * Exercises the repository: lookups by name and version, the indexes of provides, requirements,
 * obsoletes and conflicts, copies, resolution on threads, downloads and the loading of sources.
 * Repositories point to packages they do not own, so the fixture and RequirementWorld both keep
 * the packages and let the repository go first. Indexes are built when a lookup needs them, and
 * several tests count log lines to tell a reused index from a rebuilt one. The type letter steers
 * much of this: 's' is an installed package, 'z' one marked for removal and 'd' a dummy the
 * repository made itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "messages/messages.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/package_stage.h"
#include "packages/repository.h"
#include "packages/source.h"
#include "packages/system/work_dir.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/test_support.h"

namespace {

// The start of the debug line of a resolution matched on worker threads.
const std::string kMatchedOnThreads = "debug: Repository::resolveRequires: requirements matched on ";

// Two different sums: files at one path have different contents when one carries the first and the
// other the second.
const char kMd5A[] = "0123456789abcdef0123456789abcdef";
const char kMd5B[] = "fedcba9876543210fedcba9876543210";
// Modes in octal as stat gives them, with the file type in the upper bits and the permissions 0755
// below.
constexpr uint32_t kRegular = 0100755;
constexpr uint32_t kDirectory = 040755;

// A source whose loads run what the test gives them.
class TestSource : public Source {
public:
    // The base constructor registers the source with the repository, so tests never add it by
    // hand. Destroying the source takes it and its packages out again.
    explicit TestSource(Repository* repository, bool downloads = false) : Source(repository), downloads(downloads) {}
    bool needsDownload() const override { return downloads; }
    // Nothing is fetched; the calls are recorded so that a test can compare which packages were
    // asked for and in what order.
    void downloadPackage(Package* package) override { downloaded.push_back(package); }

    // Both do nothing by default, so a source can be loaded without any set-up. Tests replace them
    // with lambdas that add records, note the order or throw.
    std::function<void()> brief = [] {};
    std::function<void()> full = [] {};
    int briefCalls = 0;
    int fullCalls = 0;
    std::vector<const Package*> downloaded;

protected:
    void doGetBrief() override {
        // Counted before the test's function runs, so a load that throws is counted as an attempt
        // too.
        ++briefCalls;
        brief();
    }
    void doGetFull() override {
        ++fullCalls;
        full();
    }

private:
    bool downloads;
};

// Packages made by the test belong to it; the repository never deletes any.
// Member order: the repository goes before the packages it points to.
class RepositoryTest : public testing::Test {
protected:
    // Creates a package that the fixture owns but does not list, for tests that choose the list
    // order or the source themselves. The returned pointer stays valid while more are made,
    // because the vector moves unique_ptrs and not the packages.
    Package* make(const std::string& name, const std::string& version, char type = 'u', const std::string& arch = "noarch") {
        owned.emplace_back(new Package(name, version));
        Package* package = owned.back().get();
        package->setType(type);
        package->setArch(arch);
        return package;
    }
    // Makes the package and lists it at once, without a source.
    Package* add(const std::string& name, const std::string& version, char type = 'u', const std::string& arch = "noarch") {
        Package* package = make(name, version, type, arch);
        repository.addPackage(package, nullptr);
        return package;
    }
    static void addFile(Package* package, const std::string& path, uint32_t mode, const std::string& md5) {
        package->addProvide(DependencyPtr(new DependencyFile(path, mode, md5, package)));
    }
    // Feeds the text to the repository as if it were read from a cache stream. The type goes to
    // all packages of the text, and the source may be null.
    void addRecords(const std::string& text, Repository::dups_mode_t mode, const Source* source, char type = 's') {
        std::istringstream in(text);
        repository.addFromCache(in, type, mode, source);
    }
    // One package in the line format of the cache. Records can be joined with + to make a stream
    // of several, and the file name is built from name and version.
    static std::string record(const std::string& name, const std::string& version, const std::string& arch = "noarch") {
        return "F:" + name + "-" + version + ".rpm\nN:" + name + "\nV:" + version + "\nA:" + arch + "\nX:\n";
    }
    // Copies the range so that it can be compared with a vector in one step, order included, and
    // printed when the comparison fails.
    static std::vector<const Package*> list(const Repository::RelationRange& range) {
        return std::vector<const Package*>(range.begin(), range.end());
    }

    // Members are destroyed in the reverse of their declaration, so this has to stay above the
    // repository.
    std::vector<std::unique_ptr<Package>> owned;
    Repository repository;
};

TEST_F(RepositoryTest, FindInstalledGivesTheNewestInstalled) {
    add("foo", "3.0", 'u');
    // Asked once before an installed foo exists. The answer must not stick: the packages added
    // next have to be found by the same lookup.
    EXPECT_EQ(repository.findInstalled(internString("foo")), nullptr);
    Package* two = add("foo", "2.0", 's');
    add("foo", "1.0", 's');
    // The listed 3.0 is newer but only offered, so it is passed over; of the installed ones 2.0
    // wins over 1.0.
    EXPECT_EQ(repository.findInstalled(internString("foo")), two);
    EXPECT_EQ(repository.findInstalled(internString("unknown")), nullptr);
}

TEST_F(RepositoryTest, FindLatestKeepsTheFirstOfEqualVersions) {
    Package* first = add("foo", "1.0");
    Package* second = add("foo", "1.0");
    add("foo", "0.9");
    EXPECT_EQ(repository.findLatest("foo"), first);

    // A filter that lets everything through but one package. The excluded pointer has no default
    // and must be set before use.
    struct NotFirst : Package::Predicate {
        const Package* excluded;
        bool operator()(const Package* p) const override { return p != excluded; }
    } notFirst;
    notFirst.excluded = first;
    // With the first one filtered out, the second 1.0 is chosen and not 0.9: the filter works on
    // the candidates before the newest of them is picked.
    EXPECT_EQ(repository.findLatestMatching("foo", notFirst), second);
    EXPECT_EQ(repository.findLatest("none"), nullptr);
}

TEST_F(RepositoryTest, FindExactAndNewer) {
    Package* i386 = add("foo", "1.0", 'u', "i386");
    Package* x86 = add("foo", "1.0", 'u', "x86_64");
    Package* newer = add("foo", "2.0", 'u', "x86_64");
    EXPECT_EQ(repository.findExact(internString("foo"), Version("1.0"), "x86_64"), x86);
    EXPECT_EQ(repository.findExact(internString("foo"), Version("1.0"), "i386"), i386);
    // There is no nearest match: 1.5 lies between the listed 1.0 and 2.0 and finds nothing.
    EXPECT_EQ(repository.findExact(internString("foo"), Version("1.5"), "i386"), nullptr);
    // The arch plays no part here: the newer package found for the i386 one is x86_64.
    EXPECT_EQ(repository.findNewer(i386), newer);
    EXPECT_EQ(repository.findNewer(newer), nullptr);
}

TEST_F(RepositoryTest, AddPackageTakesEachObjectOnce) {
    TestSource source(&repository);
    Package* p = make("foo", "1.0");
    EXPECT_TRUE(repository.addPackage(p, &source));
    EXPECT_FALSE(repository.addPackage(p, &source));
    EXPECT_EQ(p->getSource(), &source);
    // Sameness goes by object and not by contents, so another package with the same name and
    // version is accepted.
    EXPECT_TRUE(repository.addPackage(make("foo", "1.0"), &source));
    EXPECT_EQ(repository.getPkgList().size(), 2u);
    // Resolving lets go of the set for the test; the next addition makes it again.
    repository.resolveRequires();
    EXPECT_FALSE(repository.addPackage(p, &source));
    EXPECT_EQ(repository.getPkgList().size(), 2u);

    // Once out of the list, the object may come back; a copy's additions
    // are its own.
    p->setType('z');
    repository.removeMarkedPackages();
    // Copied while p is out of the list. Adding q to the copy must not make the original think
    // that it holds q already.
    Repository copy(repository);
    Package* q = make("bar", "1.0");
    EXPECT_TRUE(copy.addPackage(q, &source));
    EXPECT_TRUE(repository.addPackage(p, &source));
    EXPECT_TRUE(repository.addPackage(q, &source));
    EXPECT_FALSE(copy.addPackage(q, &source));
    // The second foo 1.0 stayed in the list all along, and p and q were added after it.
    EXPECT_EQ(repository.getPkgList().size(), 3u);
}

TEST_F(RepositoryTest, DuplicateRecordsByMode) {
    TestSource mine(&repository);
    TestSource other(&repository);
    addRecords(record("a", "1.0") + record("b", "1.0"), Repository::DUPS_KEEP_ALL, &mine);
    // A copy of the pointers, kept to tell later whether a place in the list holds the old object
    // or a new one.
    const std::vector<Package*> before = repository.getPkgList();
    ASSERT_EQ(before.size(), 2u);

    // Same source, version and arch: the new record takes the old one's place.
    addRecords(record("a", "1.0"), Repository::DUPS_REPLACE_SAME_SOURCE, &mine);
    ASSERT_EQ(repository.getPkgList().size(), 2u);
    // The place is the same but the object is new, and the name index below holds just one "a", so
    // the replaced package is gone from there too.
    EXPECT_NE(repository.getPkgList()[0], before[0]);
    EXPECT_EQ(repository.getPkgList()[0]->getName(), internString("a"));
    EXPECT_EQ(repository.getPkgList()[1], before[1]);
    EXPECT_EQ(repository.equalRangeByName(internString("a")).size(), 1u);

    // Another source's, another arch's or another version's record is appended.
    addRecords(record("a", "1.0"), Repository::DUPS_REPLACE_SAME_SOURCE, &other);
    // One record of the other source and these two make five: neither a different arch nor a
    // different version counts as a duplicate.
    addRecords(record("a", "1.0", "i386") + record("a", "1.1"), Repository::DUPS_REPLACE_SAME_SOURCE, &mine);
    EXPECT_EQ(repository.getPkgList().size(), 5u);
    EXPECT_EQ(repository.getPkgList()[2]->getSource(), &other);

    // Dropped when listed already; two equal records of one stream both stay.
    addRecords(record("b", "1.0"), Repository::DUPS_DROP_NEW, &other);
    EXPECT_EQ(repository.getPkgList().size(), 5u);
    // Duplicates are looked for among what was listed before the stream began, so both c records
    // stay. With the two d records the list grows from five to nine.
    addRecords(record("c", "1.0") + record("c", "1.0"), Repository::DUPS_DROP_NEW, &other);
    addRecords(record("d", "1.0") + record("d", "1.0"), Repository::DUPS_KEEP_ALL, &other);
    EXPECT_EQ(repository.getPkgList().size(), 9u);
    for (const Package* p : repository.getPkgList()) EXPECT_EQ(p->getType(), 's');
}

TEST_F(RepositoryTest, ReadingRecordsMakesEveryIndexStale) {
    add("foo", "1.0")->addProvide(std::string_view("cap"));
    // The two lookups build the name and the provides index, so that there is something to become
    // stale.
    repository.findLatest("foo");
    repository.findProvides(DependencyPtr(new DependencyLogical("cap", nullptr)));
    wxtest::LogCapture log;
    repository.findLatest("foo");
    // The capture started after the index was built, so no line here means the lookup reused it.
    EXPECT_EQ(log.count(" (update package names cache) "), 0);

    // Reading an empty text adds no package and still makes the indexes stale, as the counts below
    // show.
    addRecords("", Repository::DUPS_KEEP_ALL, nullptr);
    repository.findLatest("foo");
    repository.findProvides(DependencyPtr(new DependencyLogical("cap", nullptr)));
    EXPECT_EQ(log.count(" (update package names cache) "), 1);
    EXPECT_EQ(log.count("Regenerate packages provides cache."), 1);
}

TEST_F(RepositoryTest, RecordsReadBeforeABadOneStayFindable) {
    // The failure text is "none" when nothing is thrown, so this asks for an error without fixing
    // its wording.
    EXPECT_NE(wxtest::failureOf([&] {
                  addRecords(record("good", "1.0") + "N:bad\nbroken line\n", Repository::DUPS_KEEP_ALL, nullptr);
              }),
              "none");
    // The half-read "bad" is not listed, while "good" before it stays in the list and is known to
    // the name index.
    ASSERT_EQ(repository.getPkgList().size(), 1u);
    EXPECT_EQ(repository.findLatest("good"), repository.getPkgList()[0]);
}

TEST_F(RepositoryTest, RemoverPackage) {
    Package* installed = add("foo", "1.0", 's');
    installed->addProvide(std::string_view("foo = 1.0"));
    Package* update = add("foo", "2.0", 'u');
    update->addProvide(std::string_view("foo = 2.0"));
    Package* virtualFoo = add("bar", "1.0", 'u');
    virtualFoo->addProvide(std::string_view("foo"));
    add("baz", "1.0", 'u')->addProvide(std::string_view("other"));

    // The dummy obsoletes the name foo and so reaches whatever provides it: both versions of foo,
    // and bar, whose provide has no version. The package baz provides something else and is left
    // alone.
    Package* remover = repository.addRemoverFor("foo");
    // A second request for the same name gives back the same dummy and adds nothing.
    EXPECT_EQ(repository.addRemoverFor("foo"), remover);
    EXPECT_EQ(remover->getName(), internString("dummy_obsoleter_foo"));
    EXPECT_EQ(remover->getVersion().toString(), "0.0");
    EXPECT_EQ(remover->getFileName(), "dummy_remover_for_foo");
    EXPECT_EQ(remover->getType(), 'd');
    EXPECT_EQ(repository.getPkgList().back(), remover);
    EXPECT_EQ(list(repository.findObsoletedBy(remover)), (std::vector<const Package*>{installed, update, virtualFoo}));
    EXPECT_EQ(list(repository.findObsoletersOf(installed)), std::vector<const Package*>{remover});
    EXPECT_EQ(repository.findFirstObsoleterOf(update), remover);
}

TEST_F(RepositoryTest, PackagesNeverObsoleteTheirOwnName) {
    Package* old = add("foo", "1.0", 's');
    old->addProvide(std::string_view("foo = 1.0"));
    Package* next = add("foo", "2.0");
    // The old foo 1.0 fits "foo < 2.0", but it bears the same name as the package that obsoletes
    // it and is skipped. The same text in bar does count.
    next->addObsolete(std::string_view("foo < 2.0"));
    Package* other = add("bar", "1.0");
    other->addObsolete(std::string_view("foo < 2.0"));
    EXPECT_TRUE(repository.findObsoletedBy(next).empty());
    EXPECT_EQ(list(repository.findObsoletersOf(old)), std::vector<const Package*>{other});
}

TEST_F(RepositoryTest, RequirementsSatisfiedWithinThePackageDisappear) {
    Package* p = add("foo", "1.0", 'u');
    p->addProvide(std::string_view("cap = 1.0"));
    // The package provides cap itself, so resolving takes this requirement off its list, and bar
    // gets no requirer although it offers cap as well.
    p->addRequire(std::string_view("cap"));
    // Of the two providers, 1.5 fits and 0.5 does not, which leaves lib as the only resolver.
    p->addRequire(std::string_view("lib >= 1"));
    Package* other = add("bar", "1.0", 'u');
    other->addProvide(std::string_view("cap = 2.0"));
    Package* lib = add("lib", "1.0", 's');
    lib->addProvide(std::string_view("lib = 1.5"));
    add("oldlib", "1.0", 's')->addProvide(std::string_view("lib = 0.5"));

    repository.resolveRequires();
    ASSERT_EQ(p->requireList().size(), 1u);
    EXPECT_EQ(p->getRequire(0)->toString(), "lib >= 1");
    EXPECT_EQ(list(repository.findProvidersFor(p)), std::vector<const Package*>{lib});
    EXPECT_EQ(list(repository.findRequirers(lib)), std::vector<const Package*>{p});
    EXPECT_TRUE(repository.findRequirers(other).empty());
    ASSERT_EQ(p->getRequire(0)->resolverCount(), 1u);
    EXPECT_EQ(p->getRequire(0)->getResolver(0)->getOwner(), lib);
    EXPECT_TRUE(repository.getUnresolvedRequires().empty());
}

// The lookups answer in the order of the list and of each package's
// requirements, whatever the order of the objects in memory; a requirer
// shows once per provider even when it needs several of its provides, and
// relations added later come after the earlier ones.
TEST_F(RepositoryTest, RelationsKeepTheOrderOfTheList) {
    std::vector<Package*> made;
    // Made in one order and listed in another, so that an answer ordered by creation or by address
    // would differ from the expected order of the list.
    for (const char* name : {"c", "b", "a", "lib2", "lib"}) made.push_back(make(name, "1.0"));
    Package* c = made[0];
    Package* b = made[1];
    Package* a = made[2];
    Package* lib2 = made[3];
    Package* lib = made[4];
    // The order that all answers below must follow: lib, a, b, lib2, c.
    for (Package* package : {lib, a, b, lib2, c}) repository.addPackage(package, nullptr);
    lib->addProvide(std::string_view("x"));
    lib->addProvide(std::string_view("y"));
    lib2->addProvide(std::string_view("x"));
    for (Package* requirer : {c, b, a}) requirer->addRequire(std::string_view("x"));
    a->addRequire(std::string_view("y"));
    Package* old = make("old", "1.0", 's');
    old->addProvide(std::string_view("old = 1.0"));
    repository.addPackage(old, nullptr);
    b->addObsolete(std::string_view("old"));
    lib2->addObsolete(std::string_view("old"));
    // A requirer of many providers, each of them twice.
    Package* wide = make("wide", "1.0");
    repository.addPackage(wide, nullptr);
    std::vector<const Package*> wideProviders;
    for (int i = 0; i < 10; ++i) {
        Package* provider = make("w" + std::to_string(i), "1.0");
        repository.addPackage(provider, nullptr);
        provider->addProvide(std::string_view("k" + std::to_string(i)));
        provider->addProvide(std::string_view("k" + std::to_string(i + 10)));
        wideProviders.push_back(provider);
    }
    // The texts k0 to k19 lead to w0 to w9 and then to w0 to w9 again, since each provider offers
    // ki and k(i+10). So wide lists each provider twice, while each provider lists wide once.
    for (int i = 0; i < 20; ++i) wide->addRequire(std::string_view("k" + std::to_string(i)));
    wideProviders.insert(wideProviders.end(), wideProviders.begin(), wideProviders.end());

    repository.resolveRequires();
    // The requirement x gives lib and lib2, and y gives lib again. Providers repeat, once for each
    // requirement they resolve.
    EXPECT_EQ(list(repository.findProvidersFor(a)), (std::vector<const Package*>{lib, lib2, lib}));
    // Here a shows once although it needs both x and y from lib.
    EXPECT_EQ(list(repository.findRequirers(lib)), (std::vector<const Package*>{a, b, c}));
    EXPECT_EQ(repository.findRequirers(lib)[2], c);
    EXPECT_EQ(list(repository.findRequirers(lib2)), (std::vector<const Package*>{a, b, c}));
    EXPECT_EQ(list(repository.findProvidersFor(wide)), wideProviders);
    for (const Package* provider : {wideProviders[0], wideProviders[9]})
        EXPECT_EQ(list(repository.findRequirers(provider)), std::vector<const Package*>{wide});
    EXPECT_EQ(list(repository.findObsoletersOf(old)), (std::vector<const Package*>{b, lib2}));
    // The index of obsoletes exists by now; the dummy is added to its end, behind b and lib2.
    Package* remover = repository.addRemoverFor("old");
    EXPECT_EQ(list(repository.findObsoletersOf(old)), (std::vector<const Package*>{b, lib2, remover}));
    EXPECT_EQ(list(repository.findObsoletedBy(remover)), std::vector<const Package*>{old});
    EXPECT_EQ(list(repository.findObsoletedBy(b)), std::vector<const Package*>{old});
}

TEST_F(RepositoryTest, UnresolvedRequirements) {
    Package* older = add("foo", "1.0", 'u');
    // The only provider is foo 2.0. It cannot stand beside the requirer as an answer, because it
    // is another version of the same package.
    older->addRequire(std::string_view("only-in-newer"));
    add("foo", "2.0", 'u')->addProvide(std::string_view("only-in-newer"));
    Package* installed = add("sys", "1.0", 's');
    installed->addRequire(std::string_view("nowhere"));

    wxtest::LogCapture log;
    repository.resolveRequires();
    // Provided only by another package of the same name: unresolved.
    EXPECT_TRUE(log.contains("Warning: unresolved requires 'only-in-newer' from foo-1.0.noarch"));
    EXPECT_TRUE(log.contains("Warning: unresolved requires 'nowhere' from sys-1.0.noarch"));
    // Both requirements are logged, but just the one of the offered package is recorded. Those of
    // installed packages end in the log.
    ASSERT_EQ(repository.getUnresolvedRequires().size(), 1u);
    EXPECT_EQ(repository.getUnresolvedRequires().begin()->first, older);
    EXPECT_EQ(repository.getUnresolvedRequires().begin()->second->toString(), "only-in-newer");
    EXPECT_TRUE(repository.hasUnresolvedRequire(older));
    EXPECT_FALSE(repository.hasUnresolvedRequire(installed));
}

// The order must not follow the objects' addresses: by name, version and
// arch, and copies of one package in the order they were recorded.
TEST_F(RepositoryTest, UnresolvedRequirementsInPackageOrder) {
    std::vector<Package*> made;
    for (const char* name : {"zeta", "alpha", "mid", "alpha"}) {
        // The fourth package, the second alpha, gets 0.9, so that it must sort before the alpha
        // 1.0 made earlier.
        made.push_back(add(name, made.size() == 3 ? "0.9" : "1.0", 'u'));
        // The size already counts the new package, so the texts are numbered from 1:
        // missing-zeta1, missing-alpha2, missing-mid3, missing-alpha4.
        made.back()->addRequire(std::string_view(std::string("missing-") + name + std::to_string(made.size())));
    }
    // Equal to the earlier mid in name, version and arch, so just the order of recording can
    // decide, and missing-mid3 comes before missing-copy.
    Package* copy = add("mid", "1.0", 'b');
    copy->addRequire(std::string_view("missing-copy"));
    repository.resolveRequires();
    std::vector<std::string> order;
    for (const auto& entry : repository.getUnresolvedRequires()) order.push_back(entry.second->toString());
    EXPECT_EQ(order, (std::vector<std::string>{"missing-alpha4", "missing-alpha2", "missing-mid3", "missing-copy", "missing-zeta1"}));
}

// A repository whose requirements take every road of the resolution: texts
// many packages share, with few and with many providers, providers of the
// requirer's own name, requirements the package provides itself, file
// requirements, unresolved ones of installed and of other packages, rpm's
// own. The packages lie side by side in memory in the order they are made.
class RequirementWorld {
    // Destroys a package and leaves its room to the slab.
    struct Destroy {
        void operator()(Package* package) const { package->~Package(); }
    };
    // Raw room with the size and alignment of a package. An array of it puts packages side by side
    // without constructing any of them beforehand.
    struct alignas(Package) Room {
        unsigned char bytes[sizeof(Package)];
    };
    // First, so that the repository, which points to them, goes before them.
    std::unique_ptr<Room[]> slab;
    // The slab cannot grow, since moving the packages would leave the repository's pointers
    // behind, so make checks against this size.
    size_t slabSize;
    std::vector<std::unique_ptr<Package, Destroy>> owned;

public:
    // `againstMemory`: every other package is listed from the back, so
    // half of them lie in memory against the list's order; otherwise the
    // list follows the order they were made in, which is their order in
    // memory.
    RequirementWorld(int apps, bool againstMemory) : slab(new Room[11 + apps]), slabSize(11 + apps) {
        // Five names in two versions make ten libraries, and with tools they fill the 11 places
        // that the slab has besides the apps. The 2.0 libraries are installed, the 1.0 ones are
        // offered.
        for (int v = 1; v <= 2; ++v) {
            for (int l = 0; l < 5; ++l) {
                Package* lib = make("lib" + std::to_string(l), std::to_string(v) + ".0", v == 1 ? 'u' : 's');
                lib->addProvide(std::string_view("lib" + std::to_string(l) + " = " + std::to_string(v) + ".0"));
                // The text with many providers: all ten libraries offer it, and each app asks for
                // it.
                lib->addProvide(std::string_view("cap-shared"));
                // Fits just the 2.0 library of the same name, which does not count for its own
                // older version, so this stays unresolved.
                if (v == 1) lib->addRequire(std::string_view("lib" + std::to_string(l) + " >= 2.0"));
            }
        }
        Package* tools = make("tools", "1.0", 'u');
        tools->addProvide(DependencyPtr(new DependencyFile("/usr/bin/tool", 0100755, "", tools)));
        for (int i = 0; i < apps; ++i) {
            const std::string n = std::to_string(i);
            // Every fourth app is installed, so that missing requirements occur on both kinds:
            // app0 is installed, app7 is not.
            Package* app = make("app" + n, "1.0", i % 4 == 0 ? 's' : 'u');
            app->addProvide(std::string_view("app" + n + " = 1.0"));
            // Of the two versions just 2.0 reaches 1.5, so this text has a single provider, shared
            // by every fifth app.
            app->addRequire(std::string_view("lib" + std::to_string(i % 5) + " >= 1.5"));
            app->addProvide(std::string_view("self" + n));
            // Met by the provide in the line above it, so resolving has to take it off the list.
            app->addRequire(std::string_view("self" + n));
            app->addRequire(std::string_view("cap-shared"));
            if (i % 3 == 0) app->addRequire(std::string_view("/usr/bin/tool"));
            if (i % 7 == 0) app->addRequire(std::string_view("missing" + n));
            if (i % 5 == 0) app->addRequire(std::string_view("rpmlib(PayloadIsXz) <= 5.2-1"));
            // Chains each app to the one made before it, so relations also run between packages
            // far apart in the list.
            if (i > 0) app->addRequire(std::string_view("app" + std::to_string(i - 1)));
        }
        for (size_t i = 0; i < owned.size(); ++i) {
            // Against memory, even places take packages from the front and odd ones from the back.
            // With 71 packages, places 0, 1, 2 and 3 take the packages made as 0, 70, 1 and 69,
            // and each is taken once.
            const size_t made = !againstMemory ? i : i % 2 == 0 ? i / 2 : owned.size() - 1 - i / 2;
            repository.addPackage(owned[made].get(), nullptr);
        }
    }

    // Lets a test check that the repository accepted each package of the world.
    size_t made() const { return owned.size(); }

    // Everything resolveRequires leaves behind, packages by their place in the list.
    std::string outcome() {
        const std::vector<Package*>& packages = repository.getPkgList();
        // Two worlds hold different objects at different addresses, so packages are named by their
        // place in the list, which is the same in both. One that is not listed would show as the
        // size of the list.
        const auto place = [&](const Package* package) {
            return std::to_string(std::find(packages.begin(), packages.end(), package) - packages.begin());
        };
        std::ostringstream out;
        for (const Package* package : packages) {
            out << place(package) << ":";
            for (const DependencyPtr& requirement : package->requireList()) {
                out << " [" << requirement->toString();
                for (size_t i = 0; i < requirement->resolverCount(); ++i)
                    out << " " << place(requirement->getResolverOwner(i)) << "/" << requirement->getResolver(i)->toString();
                out << "]";
            }
            out << " requirers";
            // These lookups answer from the index, whereas the resolvers above come from the
            // requirements themselves, so a disagreement between the two shows in the text.
            for (const Package* requirer : repository.findRequirers(package)) out << " " << place(requirer);
            out << " providers";
            for (const Package* provider : repository.findProvidersFor(package)) out << " " << place(provider);
            out << (repository.hasUnresolvedRequire(package) ? " unresolved\n" : "\n");
        }
        for (const auto& entry : repository.getUnresolvedRequires())
            out << "unresolved " << place(entry.first) << " " << entry.second->toString() << "\n";
        return out.str();
    }

    // The index both ways as the resolvers say it must be: a package's
    // requirers are the listed packages with a requirement it resolves,
    // each once, in list order; its providers are the owners of its
    // requirements' resolvers, in order.
    void expectIndexFollowsResolvers() {
        const std::vector<Package*>& packages = repository.getPkgList();
        for (const Package* provider : packages) {
            std::vector<const Package*> requirers;
            for (const Package* requirer : packages) {
                // Gathered over all requirements and resolvers, so that a package needing several
                // provides of one provider is added once.
                bool takes = false;
                for (const DependencyPtr& requirement : requirer->requireList()) {
                    for (size_t i = 0; i < requirement->resolverCount(); ++i) takes |= requirement->getResolverOwner(i) == provider;
                }
                if (takes) requirers.push_back(requirer);
            }
            const Repository::RelationRange found = repository.findRequirers(provider);
            EXPECT_EQ(std::vector<const Package*>(found.begin(), found.end()), requirers) << *provider;

            // Built without removing repeats: a provider appears once for each requirement it
            // resolves.
            std::vector<const Package*> providers;
            for (const DependencyPtr& requirement : provider->requireList()) {
                for (size_t i = 0; i < requirement->resolverCount(); ++i) providers.push_back(requirement->getResolverOwner(i));
            }
            const Repository::RelationRange of = repository.findProvidersFor(provider);
            EXPECT_EQ(std::vector<const Package*>(of.begin(), of.end()), providers) << *provider;
        }
    }

    Repository repository;

private:
    Package* make(const std::string& name, const std::string& version, char type) {
        if (owned.size() == slabSize) throw std::logic_error("the slab is full");
        // The size is read before the new entry is added, so the package goes into the next free
        // room, and its place in owned is also its place in the slab.
        owned.emplace_back(new (&slab[owned.size()]) Package(name, version));
        owned.back()->setType(type);
        return owned.back().get();
    }
};

// Matched on threads in ranges of a few packages, the requirements end as
// they do on one thread: the same resolvers in the same order, the same
// requirements gone, the same index both ways, the same unresolved list
// and the same log, line by line (but the line that names the threads); and
// the index is what the resolvers say, whether the packages lie in memory in
// the list's order or not.
TEST(RepositoryRequirements, ThreadedMatchingGivesTheSequentialResult) {
    for (const bool againstMemory : {true, false}) {
        SCOPED_TRACE(againstMemory ? "listed against memory order" : "listed in memory order");
        const auto resolved = [againstMemory](const Repository::RequiresMatching& settings, std::vector<std::string>& logLines) {
            // Each run needs a world of its own, as resolving changes the packages: it removes
            // requirements and sets resolvers.
            RequirementWorld world(60, againstMemory);
            EXPECT_EQ(world.repository.getPkgList().size(), world.made());
            world.repository.setRequiresMatching(settings);
            // Started after the world is built, so that just the lines of the resolution are
            // compared.
            wxtest::LogCapture log;
            world.repository.resolveRequires();
            // Taken before the checks that follow, whose lookups might add lines of their own.
            logLines = log.lines();
            // Threaded settings must have run the workers they name, or
            // the comparison below would compare the sequential path with
            // itself. The log says so in one line, which the sequential log
            // lacks; the rest must be the same.
            const auto threads = std::find_if(logLines.begin(), logLines.end(), [](const std::string& line) {
                return line.find(kMatchedOnThreads) != std::string::npos;
            });
            const std::string said = threads == logLines.end() ? "no line" : *threads;
            // With fromPackages at 0 a list of any length is matched on threads, and the line must
            // name the number of workers asked for. The sequential run must have no such line.
            EXPECT_EQ(said, settings.fromPackages == 0
                                ? kMatchedOnThreads + std::to_string(settings.workers) + " worker thread(s)"
                                : "no line");
            // Taken out after it was checked, because the lines left are compared with the
            // sequential log one by one.
            if (threads != logLines.end()) logLines.erase(threads);
            world.expectIndexFollowsResolvers();
            return world.outcome();
        };
        std::vector<std::string> sequentialLog;
        // The fields are the list length from which threads are used, the packages in a range and
        // the workers. No list reaches SIZE_MAX, so this run stays on one thread and gives the
        // result to compare with.
        const std::string sequential = resolved({SIZE_MAX, 512, 0}, sequentialLog);
        // The world takes every road: lib0 2.0 is listed and provides what
        // lib0 1.0 asks for, but as another version of the requirer itself.
        EXPECT_NE(sequential.find(" lib0 >= 2.0\n"), std::string::npos) << sequential;
        // The requirements met by the package itself must be gone from every list, not merely
        // resolved.
        EXPECT_EQ(sequential.find("[self"), std::string::npos) << sequential;
        EXPECT_NE(sequential.find("[/usr/bin/tool "), std::string::npos) << sequential;
        EXPECT_NE(sequential.find("[app58 "), std::string::npos) << sequential;
        // Since app7 is not installed, its missing requirement is logged and recorded as well; the
        // log must name it once and not once for each worker.
        EXPECT_EQ(std::count_if(sequentialLog.begin(), sequentialLog.end(),
                                [](const std::string& line) { return line.find("'missing7' from app7-") != std::string::npos; }),
                  1);
        // Ranges of 1, 7 and 16 packages on 3, 2 and 1 workers cut the list of 71 at different
        // places, and none of the cuts may show in the result.
        for (const Repository::RequiresMatching threaded :
             {Repository::RequiresMatching{0, 1, 3}, Repository::RequiresMatching{0, 7, 2}, Repository::RequiresMatching{0, 16, 1}}) {
            std::vector<std::string> threadedLog;
            EXPECT_EQ(resolved(threaded, threadedLog), sequential) << threaded.rangePackages;
            EXPECT_EQ(threadedLog, sequentialLog) << threaded.rangePackages;
        }
    }
}

// A cancellation met by a worker stops the resolution with the
// cancellation's error, leaves no thread behind and the index stale: the
// next lookup resolves again.
TEST(RepositoryRequirements, CancelDuringThreadedMatchingStopsIt) {
    RequirementWorld world(200, true);
    // The provides index first: making it checks for a cancellation on
    // the caller's thread, before any worker starts.
    world.repository.findProvides(DependencyPtr(new DependencyLogical("cap-shared", nullptr)));
    world.repository.setRequiresMatching({0, 2, 3});
    // Counted before any worker exists; the later counts must come back to this number.
    const size_t threadsBefore = wxtest::threadsOfThisProcess();
    // Called directly in place of a real signal, so that the cancellation is already pending when
    // the resolution starts.
    onTerminationSignal(0);
    wxtest::LogCapture log;
    EXPECT_EQ(wxtest::failureOf([&] { world.repository.resolveRequires(); }), wxtest::describeError(canceledError()));
    // The cancellation holds for the whole process. It has to be lifted before the lookups below,
    // which would otherwise meet it, and before other tests run.
    resetCancellation();
    EXPECT_TRUE(log.contains(kMatchedOnThreads + "3 worker thread(s)")) << testing::PrintToString(log.lines());
    EXPECT_EQ(wxtest::threadsOfThisProcessOnceAt(threadsBefore), threadsBefore);
    // Met by a worker: the caller stopped before it had set any resolvers.
    for (const Package* package : world.repository.getPkgList()) {
        for (const DependencyPtr& requirement : package->requireList()) EXPECT_EQ(requirement->resolverCount(), 0u) << *package;
    }
    const Package* lib0 = world.repository.findLatest("lib0");
    ASSERT_NE(lib0, nullptr);
    // No resolver was set above, so an answer here means that this lookup resolved the
    // requirements itself. The newest lib0 is 2.0, which every fifth app asks for.
    EXPECT_FALSE(world.repository.findRequirers(lib0).empty());
    EXPECT_EQ(wxtest::threadsOfThisProcessOnceAt(threadsBefore), threadsBefore);
}

TEST_F(RepositoryTest, FileConflictsAreSeenFromBothSides) {
    Package* a = add("a", "1.0");
    Package* b = add("b", "1.0");
    // The same path with different sums is a conflict. The shared path /usr/bin/y of c and d below
    // has equal sums and is none.
    addFile(a, "/usr/bin/x", kRegular, kMd5A);
    addFile(b, "/usr/bin/x", kRegular, kMd5B);
    // Both packages also carry the directory, which must not show as a conflict of its own.
    for (Package* p : {a, b}) addFile(p, "/usr/bin", kDirectory, "");
    Package* same = add("c", "1.0");
    addFile(same, "/usr/bin/y", kRegular, kMd5A);
    addFile(add("d", "1.0"), "/usr/bin/y", kRegular, kMd5A);
    // The same package built for two arches.
    Package* i386 = add("e", "1.0", 'u', "i386");
    addFile(i386, "/usr/lib/z", kRegular, kMd5A);
    // Different sums at one path, yet no conflict, because both packages are e 1.0 and differ just
    // in arch.
    addFile(add("e", "1.0", 'u', "x86_64"), "/usr/lib/z", kRegular, kMd5B);

    wxtest::LogCapture log;
    EXPECT_TRUE(repository.conflicts(a, b));
    EXPECT_TRUE(repository.conflicts(b, a));
    EXPECT_EQ(list(repository.findConflictersOf(a)), std::vector<const Package*>{b});
    // Three questions about the pair have left two lines in the log, so a question does not always
    // log the conflict anew.
    EXPECT_EQ(log.count("Warning: packages conflict by files detected: package "), 2);
    EXPECT_TRUE(repository.findConflictsOf(same).empty());
    EXPECT_TRUE(repository.findConflictsOf(i386).empty());
}

TEST_F(RepositoryTest, DeclaredConflictsAreDirected) {
    Package* a = add("a", "1.0");
    // The provided c = 1.0 falls under "c < 2", while the 3.0 of newc does not.
    a->addConflict(std::string_view("c < 2"));
    Package* c = add("c", "1.0");
    c->addProvide(std::string_view("c = 1.0"));
    add("newc", "1.0")->addProvide(std::string_view("c = 3.0"));
    EXPECT_TRUE(repository.conflicts(a, c));
    // Unlike a conflict by files, a declared one is seen just from the package that declares it.
    // The other side is reached through findConflictersOf.
    EXPECT_FALSE(repository.conflicts(c, a));
    EXPECT_EQ(list(repository.findConflictsOf(a)), std::vector<const Package*>{c});
    EXPECT_EQ(list(repository.findConflictersOf(c)), std::vector<const Package*>{a});
}

TEST_F(RepositoryTest, NewestProvider) {
    Package* old = add("one", "1.0");
    // What counts is the version of the package and not that of the provide: cap 5 from a 1.0
    // package loses to cap 1 from a 2.0 one.
    old->addProvide(std::string_view("cap = 5"));
    Package* newest = add("two", "2.0");
    newest->addProvide(std::string_view("cap = 1"));
    // A name that merely begins with the text asked for must not match, even though this package
    // is the newest of all.
    add("three", "3.0")->addProvide(std::string_view("capability"));
    EXPECT_EQ(repository.findNewestProvider("cap"), newest);
    // The text is taken as a whole name and not parsed as a relation, so "cap >= 1" finds nothing
    // although two packages provide cap.
    EXPECT_EQ(repository.findNewestProvider("cap >= 1"), nullptr);
    EXPECT_EQ(repository.findNewestProvider("missing"), nullptr);
}

// The installed-provider lookup never answers with an offered package, even
// a newer one, and matches the whole text as the general lookup does.
TEST_F(RepositoryTest, NewestInstalledProvider) {
    Package* older = add("one", "1.0", 's');
    older->addProvide(std::string_view("cap = 1"));
    Package* installed = add("two", "2.0", 's');
    installed->addProvide(std::string_view("cap"));
    Package* offered = add("three", "3.0", 'u');
    offered->addProvide(std::string_view("cap"));
    add("four", "1.0", 'u')->addProvide(std::string_view("offered-only"));

    // The general lookup prefers the offered 3.0. The installed one chooses between 1.0 and 2.0
    // and gives the latter.
    EXPECT_EQ(repository.findNewestProvider("cap"), offered);
    EXPECT_EQ(repository.findNewestInstalledProvider("cap"), installed);
    EXPECT_EQ(repository.findNewestInstalledProvider("offered-only"), nullptr);
    EXPECT_EQ(repository.findNewestInstalledProvider("cap >= 1"), nullptr);
    EXPECT_EQ(repository.findNewestInstalledProvider(""), nullptr);
}

TEST_F(RepositoryTest, RequirerDummy) {
    add("foo", "1.0-2");
    add("foo", "1.5-1");
    // With the flag set, the dummy asks for the newest listed version, 1.5-1. For a name that is
    // not listed there is no version to ask for, and the plain name is used.
    Package* versioned = repository.addRequirerFor("comp", "foo", true);
    EXPECT_EQ(versioned->getName(), internString("dummy_requirer_foo"));
    EXPECT_EQ(versioned->getFileName(), "dummy_package_of_comp_comp_for_require_foo");
    EXPECT_EQ(versioned->getType(), 'd');
    EXPECT_EQ(versioned->getRequire(0)->toString(), "foo = 1.5-1");
    Package* plain = repository.addRequirerFor("comp", "unknown", true);
    EXPECT_EQ(plain->getRequire(0)->toString(), "unknown");
    // A request without the version does not get the dummy made for the request with it.
    EXPECT_NE(repository.addRequirerFor("comp", "foo", false), versioned);
}

TEST_F(RepositoryTest, DroppedPackagesLeaveTheLookups) {
    Package* one = add("foo", "1.0");
    Package* two = add("foo", "2.0");
    two->addProvide(std::string_view("newcap"));
    Package* user = add("user", "1.0");
    user->addRequire(std::string_view("newcap"));
    // These lookups and the resolving build the name, provides and requirement indexes before the
    // removal, which then has to deal with all three.
    ASSERT_EQ(repository.findLatest("foo"), two);
    ASSERT_EQ(repository.findNewestProvider("newcap"), two);
    repository.resolveRequires();

    wxtest::LogCapture log;
    two->setType('z');
    repository.removeMarkedPackages();
    EXPECT_EQ(repository.getPkgList(), (std::vector<Package*>{one, user}));
    // The removed package is remembered as dropped. Its object still exists, as the repository
    // does not own it.
    EXPECT_EQ(repository.getDroppedPackages().count(two), 1u);
    EXPECT_EQ(repository.findLatest("foo"), one);
    EXPECT_EQ(repository.findNewestProvider("newcap"), nullptr);
    // The requirement index is left as it was: rebuilding it would resolve
    // every requirement again.
    EXPECT_EQ(list(repository.findRequirers(two)), std::vector<const Package*>{user});
    EXPECT_EQ(log.count("Resolve requires dependencies in repository."), 0);
}

TEST_F(RepositoryTest, LeaveOnlySystemPackages) {
    Package* a = add("a", "1", 's');
    // Both the offered package and the dummy have to go, since just the type 's' is kept.
    add("b", "1", 'u');
    Package* c = add("c", "1", 's');
    add("d", "1", 'd');
    repository.leaveOnlySystemPackages();
    EXPECT_EQ(repository.getPkgList(), (std::vector<Package*>{a, c}));
    EXPECT_EQ(repository.findLatest("b"), nullptr);
    // Unlike the removal by mark, this does not enter the packages it takes out among the dropped
    // ones.
    EXPECT_TRUE(repository.getDroppedPackages().empty());
}

TEST_F(RepositoryTest, CopiesShareIndexesButNotChanges) {
    Package* installed = add("foo", "1.0", 's');
    installed->addProvide(std::string_view("foo = 1.0"));
    add("bar", "1.0")->addObsolete(std::string_view("baz"));
    // Builds the name and the obsoletes index before the copy is made, so that there is something
    // to share.
    repository.findLatest("foo");
    const Repository::RelationRange before = repository.findObsoletersOf(installed);

    wxtest::LogCapture log;
    {
        Repository trial(repository);
        // The copy answers from the indexes it shares: nothing is rebuilt.
        EXPECT_EQ(trial.findLatest("foo"), installed);
        EXPECT_TRUE(trial.findObsoletersOf(installed).empty());
        // From here the copy needs an obsoletes index that differs from the original's, yet the
        // log must show no rebuild.
        Package* remover = trial.addRemoverFor("foo");
        EXPECT_EQ(list(trial.findObsoletersOf(installed)), std::vector<const Package*>{remover});
        EXPECT_EQ(trial.getPkgList().size(), 3u);
        EXPECT_EQ(log.count("Regenerate packages provides cache."), 0);
        EXPECT_EQ(log.count("(regen obsoletes cache) "), 0);
        EXPECT_EQ(log.count(" (update package names cache) "), 0);
    }
    // The dummy was added to the copy's list alone, so the original still holds two packages and
    // finds no obsoleter. The range taken before the copy is empty as before.
    EXPECT_EQ(repository.getPkgList().size(), 2u);
    EXPECT_TRUE(repository.findObsoletersOf(installed).empty());
    EXPECT_TRUE(before.empty());

    // A change of the original never reaches a copy made before it.
    Repository trial(repository);
    Package* remover = repository.addRemoverFor("foo");
    EXPECT_EQ(list(repository.findObsoletersOf(installed)), std::vector<const Package*>{remover});
    EXPECT_TRUE(trial.findObsoletersOf(installed).empty());
    // The copy does not know of the original's dummy and makes one of its own.
    EXPECT_NE(trial.addRemoverFor("foo"), remover);
}

TEST_F(RepositoryTest, AnswersOutliveLaterChanges) {
    Package* installed = add("foo", "1.0", 's');
    installed->addProvide(std::string_view("foo = 1.0"));
    Package* obsoleter = add("bar", "1.0");
    obsoleter->addObsolete(std::string_view("foo"));
    Package* requirer = add("baz", "1.0");
    requirer->addRequire(std::string_view("foo"));
    // The three answers are kept across the changes below and read afterwards, so each has to hold
    // on to the data it walks even when the repository has moved on to a new index.
    const Repository::RelationRange obsoleters = repository.findObsoletersOf(installed);
    const Repository::PackageRange named = repository.equalRangeByName(internString("foo"));
    const Repository::RelationRange requirers = repository.findRequirers(installed);
    // Changes while the answers are walked: a new dummy, a rebuild.
    repository.addRemoverFor("foo");
    add("foo", "2.0");
    repository.findLatest("foo");
    add("qux", "1.0")->addRequire(std::string_view("foo"));
    repository.resolveRequires();
    // A new question sees both requirers, baz and qux, while the range taken earlier still gives
    // baz alone.
    EXPECT_EQ(list(repository.findRequirers(installed)).size(), 2u);
    EXPECT_EQ(list(requirers), std::vector<const Package*>{requirer});
    EXPECT_EQ(list(obsoleters), std::vector<const Package*>{obsoleter});
    // The name range was taken before foo 2.0 was listed and must not grow.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], installed);
}

TEST_F(RepositoryTest, DownloadStep) {
    TestSource local(&repository, false);
    TestSource remote(&repository, true);
    Package* a = make("a", "1");
    Package* b = make("b", "1");
    Package* c = make("c", "1");
    repository.addPackage(a, &local);
    repository.addPackage(b, &remote);
    repository.addPackage(c, nullptr);

    // Neither package needs a download: one has a local source, the other none at all. The stage
    // is still announced, with no steps in it.
    repository.downloadPackages(cpkgs_t{a, c});
    // Progress is published in shared memory, so the test reads a copy of the status block.
    std::unique_ptr<StatusBlock> status = StatusSharedMemory::copy();
    EXPECT_EQ(status->stage, 3);
    EXPECT_EQ(status->step_n, 0u);
    EXPECT_EQ(status->step, 0u);
    EXPECT_TRUE(remote.downloaded.empty());

    repository.downloadPackages(cpkgs_t{a, b, c});
    status = StatusSharedMemory::copy();
    // Just the package of the remote source counts as a step, one out of the three given.
    EXPECT_EQ(status->step_n, 1u);
    EXPECT_EQ(status->step, 1u);
    EXPECT_STREQ(status->step_id, "download");
    EXPECT_EQ(std::string(status->step_title), Messages::get("download_file") + "b");
    EXPECT_EQ(remote.downloaded, std::vector<const Package*>{b});
}

// Each downloaded package is reported to the stage listener when one is set
// (the installer's per-release progress).
class StageRecorder : public PackageStageListener {
public:
    // Not needed for the download step, which is followed through set_progress alone.
    void add_product_package(const std::shared_ptr<Release>&, const std::string&) override {}
    void set_started() override {}
    void set_progress(int stage, const std::string& key) override {
        reached.push_back(key + " stage " + std::to_string(stage));
    }
    std::vector<std::string> reached;
};

// The finder is a plain function that can carry no data, so it reads the recorder from here. Null
// stands for a finder that finds nobody.
StageRecorder* theRecorder = nullptr;
PackageStageListener* findRecorder() { return theRecorder; }

TEST_F(RepositoryTest, DownloadStepReportsToTheStageListener) {
    TestSource remote(&repository, true);
    Package* a = make("a", "1");
    Package* b = make("b", "1");
    repository.addPackage(a, nullptr);
    repository.addPackage(b, &remote);
    repository.downloadPackages(cpkgs_t{a, b});  // no finder: nobody to tell

    StageRecorder recorder;
    PackageStageListener::setFinder(&findRecorder);
    repository.downloadPackages(cpkgs_t{a, b});  // a finder that finds nobody
    theRecorder = &recorder;
    repository.downloadPackages(cpkgs_t{a, b});
    // The recorder is local to this test and the finder is shared by the whole process, so both
    // are cleared before the recorder goes out of scope.
    theRecorder = nullptr;
    PackageStageListener::setFinder(nullptr);
    // Three runs leave one entry: the first two had nobody to tell, and package a has no source to
    // be downloaded from.
    EXPECT_EQ(recorder.reached, std::vector<std::string>{"b stage 1"});
}

TEST_F(RepositoryTest, DumpStatWritesIntoThePrivateDirectory) {
    Package* a = add("a", "1.0", 's');
    const std::string& directory = privateWorkDirectory();
    ASSERT_FALSE(directory.empty());
    struct stat st;
    // Uses lstat so that a link to a directory would not pass for the directory itself.
    ASSERT_EQ(::lstat(directory.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Open to the owner alone, whatever the umask of the test run.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    repository.dumpStat("first");
    std::ostringstream expected;
    // One line for each package: the address, the printed package and the type letter after a
    // tilde.
    expected << static_cast<const void*>(a) << " a-1.0.noarch ~s\n";
    EXPECT_EQ(wxtest::readFile(directory + "/libwx3_package_names_first.txt"), expected.str());

    // A link planted in place of the file is not followed.
    wxtest::TempDir other;
    wxtest::writeFile(other / "victim", "keep");
    // The directory lives as long as the process: a repeated run finds the
    // link of the run before.
    const std::string planted = directory + "/libwx3_package_names_second.txt";
    ::unlink(planted.c_str());
    ASSERT_EQ(::symlink((other / "victim").c_str(), planted.c_str()), 0);
    repository.dumpStat("second");
    // The content behind the link is still what was written above, so the dump did not go through
    // it.
    EXPECT_EQ(wxtest::readFile(other / "victim"), "keep");
    // A suffix cannot lead out of the directory.
    repository.dumpStat("../escape");
    // The slash of the suffix becomes an underscore and the dots stay, which turns "../escape"
    // into part of a plain file name.
    EXPECT_TRUE(wxtest::exists(directory + "/libwx3_package_names_.._escape.txt"));
}

// --- The loading protocol of sources ---------------------------------------------

TEST_F(RepositoryTest, SourcesLoadOnce) {
    TestSource source(&repository);
    // The function runs at load time and not here. Its records are added under this source, so
    // they belong to it.
    source.brief = [&] { addRecords(record("a", "1"), Repository::DUPS_KEEP_ALL, &source); };
    source.loadBrief();
    source.loadBrief();
    EXPECT_EQ(source.briefCalls, 1);
    source.loadFull();
    source.loadFull();
    EXPECT_EQ(source.fullCalls, 1);

    TestSource fresh(&repository);
    // Asking for the full load of a source that has loaded nothing runs the brief load as well,
    // each of them once.
    fresh.loadFull();
    EXPECT_EQ(fresh.briefCalls, 1);
    EXPECT_EQ(fresh.fullCalls, 1);

    // Registered after the others were loaded. Loading through the repository reaches this one and
    // leaves the loaded ones alone, as their counts stay at 1.
    TestSource later(&repository);
    repository.getBriefInfo();
    EXPECT_EQ(later.briefCalls, 1);
    EXPECT_EQ(source.briefCalls, 1);
    repository.getFullInfo();
    EXPECT_EQ(later.fullCalls, 1);
    // The package a is listed as installed, yet this answer is not taken from the list, and with
    // nothing but test sources it is empty.
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("a"), "");
}

TEST_F(RepositoryTest, FailedLoadIsTriedAgain) {
    TestSource source(&repository);
    bool fail = true;
    // Reads the flag by reference, so the same source can be made to fail or succeed between
    // calls.
    source.brief = [&] {
        if (fail) throw error(4, 1, 1, 2) << "no";
    };
    EXPECT_THROW(source.loadBrief(), error);
    EXPECT_FALSE(source.isBriefLoaded());
    fail = false;
    source.loadBrief();
    EXPECT_TRUE(source.isBriefLoaded());
    // One attempt that threw and one that succeeded; a failed load is not remembered as done.
    EXPECT_EQ(source.briefCalls, 2);

    // A reload that fails leaves nothing loaded, so the next request reads again.
    source.loadFull();
    fail = true;
    // The reload gives up the old state before it reads, so its failure leaves neither the brief
    // nor the full load in place.
    EXPECT_THROW(source.reloadBrief(), error);
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_FALSE(source.isFullLoaded());
    fail = false;
    source.loadBrief();
    // Attempts three and four are the failed reload and the load after it. The full load in
    // between found the brief one done.
    EXPECT_EQ(source.briefCalls, 4);
}

TEST_F(RepositoryTest, ReloadAndDestructionDropExactlyTheSourcesPackages) {
    Package* first = add("first", "1");
    // Held by a pointer so that the source can be destroyed in the middle of the test.
    auto mine = std::make_unique<TestSource>(&repository);
    mine->brief = [&] { addRecords(record("a", "1") + record("b", "1"), Repository::DUPS_KEEP_ALL, mine.get()); };
    mine->loadFull();
    Package* last = add("last", "1");
    ASSERT_EQ(repository.getPkgList().size(), 4u);
    // Listed behind first, as the records were read between the two packages added by hand. Kept
    // to see what becomes of the object after the reload.
    const Package* oldA = repository.getPkgList()[1];

    // The old a and b leave the list and new ones are appended, so last moves up to index 1.
    mine->reloadBrief();
    EXPECT_EQ(mine->briefCalls, 2);
    ASSERT_EQ(repository.getPkgList().size(), 4u);
    EXPECT_EQ(repository.getPkgList()[0], first);
    EXPECT_EQ(repository.getPkgList()[1], last);
    EXPECT_NE(repository.findLatest("a"), oldA);
    // The old object can still be read after the reload; it is out of the list and carries the
    // mark of a removed package.
    EXPECT_EQ(oldA->getType(), 'z');
    mine->loadFull();
    // The reload dropped the full state too, so this call has to read again.
    EXPECT_EQ(mine->fullCalls, 2);

    // Destroying the source takes its packages out of the list and the source out of the
    // repository, and leaves the packages without a source where they were.
    mine.reset();
    EXPECT_EQ(repository.getPkgList(), (std::vector<Package*>{first, last}));
    EXPECT_TRUE(repository.getSources().empty());
}

TEST_F(RepositoryTest, SourcesLoadInTheOrderTheyRegistered) {
    std::vector<int> loaded;
    std::vector<std::unique_ptr<TestSource>> sources;
    for (int i = 0; i < 4; ++i) {
        sources.emplace_back(new TestSource(&repository));
        // The number is captured by value, since the loop variable has moved on by the time the
        // source is loaded. Full loads note it plus 10, which keeps the two kinds apart.
        sources.back()->brief = [&loaded, i] { loaded.push_back(i); };
        sources.back()->full = [&loaded, i] { loaded.push_back(10 + i); };
    }
    sources[1].reset();
    // This one may get the memory just freed by the second source. It must still load last, so the
    // order cannot come from addresses.
    sources.emplace_back(new TestSource(&repository));
    sources.back()->brief = [&loaded] { loaded.push_back(4); };
    repository.getBriefInfo();
    EXPECT_EQ(loaded, (std::vector<int>{0, 2, 3, 4}));
    loaded.clear();
    repository.getFullInfo();
    // The source added last has no function for its full load and notes nothing, and 11 is missing
    // with the destroyed source.
    EXPECT_EQ(loaded, (std::vector<int>{10, 12, 13}));
}

TEST_F(RepositoryTest, SourceName) {
    TestSource source(&repository);
    std::ostringstream name;
    source.printName(name);
    // The address is written through a stream as well, because its text form depends on the
    // library and cannot be spelled out here.
    std::ostringstream address;
    address << static_cast<const void*>(&source);
    EXPECT_EQ(name.str(), "Package_source_" + address.str());
}

} // namespace
