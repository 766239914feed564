#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "messages/messages.h"
#include "packages/deb_package.h"
#include "packages/dependency.h"
#include "packages/file_dependency.h"
#include "packages/interned.h"
#include "packages/package.h"
#include "packages/package_pool.h"
#include "support/error_text.h"
#include "support/test_support.h"

namespace {

typedef DependencyLogical DL;

DependencyPtr logical(const std::string& text, const Package* owner = nullptr) {
    return DependencyPtr(new DependencyLogical(text, owner));
}

const DL& asLogical(const DependencyPtr& d) { return static_cast<const DL&>(*d); }

// Sets the resolvers as the repository does: from pointers to the provides,
// which stay where they are.
void setResolvers(const DependencyPtr& requirement, const std::vector<DependencyPtr>& provides, ResolverShares& shares,
                  size_t key) {
    std::vector<const DependencyPtr*> pointers;
    for (const DependencyPtr& provide : provides) pointers.push_back(&provide);
    requirement->setResolvers(pointers.data(), pointers.size(), shares, key);
}

struct ParseRow {
    const char* text;
    const char* name;
    DL::Relation relation;
    const char* version;  // null: no version
    const char* printed;
};

const ParseRow kParses[] = {
    {"bar", "bar", DL::REL_NONE, nullptr, "bar"},
    {"bar >= 2.0", "bar", DL::REL_GE, "2.0", "bar >= 2.0"},
    {"bar  2.0", "bar  2.0", DL::REL_NONE, nullptr, "bar  2.0"},  // no flags: all name
    {"name 1.0", "name 1.0", DL::REL_NONE, nullptr, "name 1.0"},
    {"a b c", "a b c", DL::REL_NONE, nullptr, "a b c"},
    {"b>= 1.0", "b", DL::REL_GE, "1.0", "b >= 1.0"},
    {"bar   >=   2.0", "bar", DL::REL_GE, "2.0", "bar >= 2.0"},
    {"bar = 1:2.0-3", "bar", DL::REL_EQ, "1:2.0-3", "bar = 1:2.0-3"},
    {"bar < 2", "bar", DL::REL_LT, "2", "bar < 2"},
    {"bar <= 2", "bar", DL::REL_LE, "2", "bar <= 2"},
    {"bar > 2", "bar", DL::REL_GT, "2", "bar > 2"},
    {"bar == 2", "bar", DL::REL_EQ, "2", "bar = 2"},
    {"bar =< 2", "bar", DL::REL_EQ, "2", "bar = 2"},
    {"bar << 2", "bar", DL::REL_LE, "2", "bar <= 2"},  // the rpm form reads only the first flag
    {"x y <= 3", "x y", DL::REL_LE, "3", "x y <= 3"},
    {"perl(Foo::Bar) >= 1.0", "perl(Foo::Bar)", DL::REL_GE, "1.0", "perl(Foo::Bar) >= 1.0"},
    {"perl(Foo::Bar)", "perl(Foo::Bar)", DL::REL_NONE, nullptr, "perl(Foo::Bar)"},
    {"foo (bar)", "foo (bar)", DL::REL_NONE, nullptr, "foo (bar)"},
    // Longer texts: the last blank in the last sixteen bytes, before them, or none after the first byte.
    {"a-rather-long-name >= 1.2.3-4.el9", "a-rather-long-name", DL::REL_GE, "1.2.3-4.el9", "a-rather-long-name >= 1.2.3-4.el9"},
    {"x >= 12345678901234567890", "x", DL::REL_GE, "12345678901234567890", "x >= 12345678901234567890"},
    {"a-name-of-sixteen >= 1", "a-name-of-sixteen", DL::REL_GE, "1", "a-name-of-sixteen >= 1"},
    {" sixteen-bytes-x", " sixteen-bytes-x", DL::REL_NONE, nullptr, " sixteen-bytes-x"},
    {" seventeen-bytes-x", " seventeen-bytes-x", DL::REL_NONE, nullptr, " seventeen-bytes-x"},
    // Debian's "name (relation version)"
    {"foo (= 1.0)", "foo", DL::REL_EQ, "1.0", "foo = 1.0"},
    {"foo (<< 1.0)", "foo", DL::REL_LT, "1.0", "foo < 1.0"},
    {"foo (>> 1.0)", "foo", DL::REL_GT, "1.0", "foo > 1.0"},
    {"foo (<= 1.0)", "foo", DL::REL_LE, "1.0", "foo <= 1.0"},
    {"foo (>= 1:1.0-2)", "foo", DL::REL_GE, "1:1.0-2", "foo >= 1:1.0-2"},
    {"foo (< 1.0)", "foo", DL::REL_LE, "1.0", "foo <= 1.0"},  // Debian's old "<" is "<="
    {"foo (> 1.0)", "foo", DL::REL_GE, "1.0", "foo >= 1.0"},
    {"foo (>=1.0)", "foo", DL::REL_GE, "1.0", "foo >= 1.0"},
    {"foo ( = 1.0 )", "foo", DL::REL_EQ, "1.0", "foo = 1.0"},
};

TEST(DependencyTest, ParsePrintAndParseAgain) {
    for (const ParseRow& row : kParses) {
        const DependencyPtr d = logical(row.text);
        const DL& l = asLogical(d);
        EXPECT_EQ(l.getName(), row.name) << row.text;
        EXPECT_EQ(l.getInternedNamePtr(), internString(row.name)) << row.text;
        EXPECT_EQ(d->getInternedName(), internString(row.name)) << row.text;
        EXPECT_EQ(l.getRelation(), row.relation) << row.text;
        if (row.version == nullptr) {
            EXPECT_EQ(l.getVersion(), nullptr) << row.text;
        } else {
            ASSERT_NE(l.getVersion(), nullptr) << row.text;
            EXPECT_EQ(l.getVersion()->toString(), row.version) << row.text;
        }
        EXPECT_EQ(d->toString(), row.printed) << row.text;
        const DependencyPtr again = logical(d->toString());
        EXPECT_TRUE(d->equals(again)) << row.text;
        EXPECT_TRUE(again->equals(d)) << row.text;
        EXPECT_EQ(again->toString(), row.printed) << row.text;
    }
}

TEST(DependencyTest, EmptyTextsAreErrors) {
    {
        wxtest::StderrCapture err;
        EXPECT_THAT(wxtest::failureOf([&] { DependencyLogical d("", nullptr); }),
                    testing::AllOf(testing::StartsWith("3,1,1,3|"),
                                   testing::HasSubstr("An internal error occured in wendrix, rev.")));
        EXPECT_NE(err.text().find("Error: empty data for dependency of package "), std::string::npos) << err.text();
    }
    {
        Package owner("owner", "1.0-1");
        owner.setArch("x86_64");
        wxtest::StderrCapture err;
        EXPECT_THROW(DependencyLogical("", &owner), error);
        EXPECT_NE(err.text().find(" owner-1.0-1.x86_64\n"), std::string::npos) << err.text();
    }
    // A flag with nothing after it: the version text is empty.
    EXPECT_EQ(wxtest::failureOf([&] { DependencyLogical d("bar >= ", nullptr); }),
              "1,1,1,3|" + Messages::get("err_empty_version") + "\n");
}

struct MatchRow {
    const char* a;  // the requirement
    const char* b;  // the candidate provide
    bool matches;
};

const MatchRow kMatches[] = {
    {"bar", "bar = 1.0", true},
    {"bar = 1.0", "bar", true},
    {"bar", "bar", true},
    {"bar", "baz", false},
    {"bar = 1.0", "baz = 1.0", false},
    {"bar >= 2.0", "bar = 1.0", false},
    {"bar >= 2.0", "bar = 2.0", true},
    {"bar >= 2.0", "bar > 1.0", true},
    {"bar >= 2.0", "bar < 3.0", true},
    {"bar < 2.0", "bar > 2.0", false},
    {"bar <= 2.0", "bar >= 2.0", true},
    {"bar < 2.0", "bar >= 2.0", false},
    {"bar < 1.0", "bar < 2.0", true},
    {"bar > 2.0", "bar > 1.0", true},
    {"bar = 1.0", "bar > 1.0", false},
    {"bar >= 1.0", "bar > 1.0", true},
    {"bar >= 1:1.0", "bar = 2.0", false},  // a non-zero epoch on one side only
    {"bar = 2.0", "bar >= 1:1.0", false},
    {"bar >= 0:1.0", "bar = 1.0", true},   // epoch 0 counts as none
    {"bar = 2:1.0", "bar = 2:1.0", true},
    {"bar = 1:1.0", "bar = 2:0.5", false},
    {"bar = 1.0", "bar = 1.0-5", true},    // a release only on one side matches any release
    {"bar = 1.0-4", "bar = 1.0-5", false},
    {"bar > 1.0-4", "bar = 1.0-5", true},
    {"bar = 1.01", "bar = 1.1", true},
    {"foo >= 1.0", "foo (= 1.0)", true},
};

TEST(DependencyTest, MatchingFollowsOverlappingRanges) {
    for (const MatchRow& row : kMatches) {
        const DependencyPtr a = logical(row.a), b = logical(row.b);
        EXPECT_EQ(a->matches(b), row.matches) << "'" << row.a << "' against '" << row.b << "'";
    }
}

TEST(DependencyTest, LogicalNeverMatchesAFile) {
    const DependencyPtr path = logical("/usr/bin/tool");
    const DependencyPtr file(new DependencyFile("/usr/bin/tool", 0, "", nullptr));
    EXPECT_FALSE(path->matches(file));
    EXPECT_FALSE(path->sameName(file));
    EXPECT_FALSE(path->equals(file));
    EXPECT_FALSE(file->matches(path));
    EXPECT_EQ(file->getInternedName(), nullptr);
}

TEST(DependencyTest, NamesHashesAndEquality) {
    const DependencyPtr a = logical("bar >= 1.0"), b = logical("bar < 3"), c = logical("baz");
    EXPECT_TRUE(a->sameName(b));
    EXPECT_FALSE(a->sameName(c));
    EXPECT_EQ(a->hash(), b->hash());
    const uint32_t p = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(internString("bar")));
    EXPECT_EQ(a->hash(), ((p >> 11) | (p << 21)) * 5u);

    const struct {
        const char* x;
        const char* y;
        bool equal;
    } rows[] = {
        {"bar >= 1.0", "bar >= 1.0", true},
        {"bar >= 1.0", "bar > 1.0", false},
        {"bar >= 1.0", "bar >= 1.0-0", false},
        {"bar = 1.01", "bar = 1.1", true},
        {"bar", "bar", true},
        {"bar", "bar = 1", false},
        {"bar = 1", "bar", false},
        {"bar", "baz", false},
    };
    for (const auto& row : rows) EXPECT_EQ(logical(row.x)->equals(logical(row.y)), row.equal) << row.x << " / " << row.y;
}

TEST(DependencyTest, CloneAndResolvers) {
    Package owner("owner", "1.0");
    DependencyPtr req = logical("bar >= 1.0", &owner);
    DependencyPtr provide = logical("bar = 2.0");
    std::vector<DependencyPtr> others;
    req->addResolver(provide);
    for (const char* text : {"bar = 3.0", "bar = 4.0", "bar = 5.0", "bar = 6.0", "bar = 7.0"}) {
        others.push_back(logical(text));
        req->addResolver(others.back());
    }

    const DependencyPtr copy = req->clone();
    EXPECT_TRUE(copy->equals(req));
    EXPECT_EQ(copy->getOwner(), &owner);
    EXPECT_EQ(copy->resolverCount(), 0u);

    // Kept in order across the growth of their array.
    ASSERT_EQ(req->resolverCount(), 6u);
    EXPECT_EQ(req->getResolver(0), provide);
    for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(req->getResolver(i + 1), others[i]) << i;
    EXPECT_FALSE(req->getResolver(6));
    provide.reset();  // the requirement does not keep its resolvers alive
    EXPECT_FALSE(req->getResolver(0));
    EXPECT_EQ(req->getResolver(1), others[0]);
    req->clearResolvers();
    EXPECT_EQ(req->resolverCount(), 0u);
    EXPECT_FALSE(req->getResolver(0));
    req->addResolver(others[4]);
    EXPECT_EQ(req->getResolver(0), others[4]);

    // The copy shares what the text reads as, and keeps it when the original goes.
    req.reset();
    EXPECT_EQ(copy->toString(), "bar >= 1.0");
    EXPECT_TRUE(copy->matches(others[0]));
}

// Requirements that find the same providers share one list of them: each
// still answers its own list after the other changed or dropped its own,
// and after the table they were shared through went.
TEST(DependencyTest, SharedResolversStayEachRequirementsOwn) {
    std::vector<DependencyPtr> provides = {logical("bar = 1.0"), logical("bar = 2.0")};
    DependencyPtr a = logical("bar");
    DependencyPtr b = logical("bar >= 1.0");
    DependencyPtr c = logical("bar");
    DependencyPtr d = logical("bar");
    const auto resolversOf = [](const DependencyPtr& requirement) {
        std::vector<DependencyPtr> found;
        for (size_t i = 0; i < requirement->resolverCount(); ++i) found.push_back(requirement->getResolver(i));
        return found;
    };
    const DependencyPtr extra = logical("bar = 3.0");
    {
        ResolverShares shares(2);
        setResolvers(a, provides, shares, 0);
        setResolvers(b, provides, shares, 0);
        setResolvers(c, {provides[1]}, shares, 0);  // another list under the same key
        setResolvers(d, provides, shares, 1);
        b->addResolver(extra);
        a->reserveResolvers(4);
        setResolvers(c, {}, shares, 0);
    }
    EXPECT_EQ(resolversOf(a), provides);
    EXPECT_EQ(resolversOf(b), (std::vector<DependencyPtr>{provides[0], provides[1], extra}));
    EXPECT_EQ(c->resolverCount(), 0u);
    EXPECT_EQ(resolversOf(d), provides);
    a.reset();
    b->clearResolvers();
    EXPECT_EQ(resolversOf(d), provides);
    provides[0].reset();  // a shared list does not keep its providers either
    EXPECT_FALSE(d->getResolver(0));
    EXPECT_TRUE(d->getResolver(1));
}

// The resolver reads a resolver's owner without the provide: it must be the
// provide's owner at every place, through growth and copies of shared
// lists, and null once the provide is gone or past the end.
TEST(DependencyTest, ResolverOwnersFollowTheirProvides) {
    std::vector<std::unique_ptr<Package>> owners;
    std::vector<DependencyPtr> provides;
    for (const char* version : {"1.0", "2.0", "3.0", "4.0", "5.0"}) {
        owners.push_back(std::make_unique<Package>("bar", version));
        provides.push_back(logical(std::string("bar = ") + version, owners.back().get()));
    }
    const auto expectOwners = [&](const DependencyPtr& requirement, const std::vector<const Package*>& expected) {
        ASSERT_EQ(requirement->resolverCount(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(requirement->getResolverOwner(i), expected[i]) << i;
            const DependencyPtr provide = requirement->getResolver(i);
            EXPECT_EQ(provide ? provide->getOwner() : nullptr, expected[i]) << i;
        }
        EXPECT_EQ(requirement->getResolverOwner(expected.size()), nullptr);
    };
    const DependencyPtr grown = logical("bar");
    for (const DependencyPtr& provide : provides) grown->addResolver(provide);
    const DependencyPtr shared = logical("bar >= 2.0");
    const DependencyPtr copied = logical("bar >= 2.0");
    {
        ResolverShares shares(1);
        setResolvers(shared, {provides[1], provides[2]}, shares, 0);
        setResolvers(copied, {provides[1], provides[2]}, shares, 0);
    }
    copied->addResolver(provides[3]);  // its own copy of the shared list, then one more
    expectOwners(grown, {owners[0].get(), owners[1].get(), owners[2].get(), owners[3].get(), owners[4].get()});
    expectOwners(shared, {owners[1].get(), owners[2].get()});
    expectOwners(copied, {owners[1].get(), owners[2].get(), owners[3].get()});

    provides[2].reset();  // gone: no owner, though the owner itself still lives
    expectOwners(grown, {owners[0].get(), owners[1].get(), nullptr, owners[3].get(), owners[4].get()});
    expectOwners(shared, {owners[1].get(), nullptr});
    expectOwners(copied, {owners[1].get(), nullptr, owners[3].get()});
}

// Equal texts of different packages share one name, relation and version;
// what a text reads as lives while any dependency of it does, and goes with
// the generation of packages that held it last.
TEST(DependencyTest, EqualTextsShareTheirTermsUntilTheLastGoes) {
    Dependency::dummyMaster();  // made once, with a version it keeps
    const size_t terms = DependencyLogical::sharedTermsCount();
    const size_t versions = DependencyLogical::sharedVersionsCount();
    auto older = std::make_shared<PackagePool::Generation>();
    auto newer = std::make_shared<PackagePool::Generation>();
    Package* a = older->keep(std::make_unique<Package>("shared-a", "7.7.1"));
    Package* b = newer->keep(std::make_unique<Package>("shared-b", "7.7.1"));
    a->addRequire("shared-lib >= 2.5.77");
    a->addRequire("only-in-a (>= 2.5.77)");
    b->addRequire("shared-lib >= 2.5.77");
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms + 2);
    // One "2.5.77" for both texts, one "7.7.1" for both packages and a text of that version.
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions + 2);
    EXPECT_EQ(&a->getVersion(), &b->getVersion());
    EXPECT_EQ(&a->getVersion(), asLogical(logical("shared-a = 7.7.1")).getVersion());

    DependencyPtr kept = b->getRequire(0);
    EXPECT_EQ(asLogical(kept).getVersion(), asLogical(a->getRequire(0)).getVersion());
    EXPECT_EQ(asLogical(kept).getVersion(), asLogical(a->getRequire(1)).getVersion());
    EXPECT_EQ(kept->getOwner(), b);  // the owner stays each dependency's own
    EXPECT_EQ(a->getRequire(0)->getOwner(), a);

    // A text that does not read leaves nothing behind.
    EXPECT_THROW(a->addRequire("shared-broken >= "), error);
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms + 2);

    older.reset();
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms + 1);
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions + 2);  // b still holds "7.7.1"
    EXPECT_EQ(b->getVersion().toString(), "7.7.1");
    EXPECT_EQ(kept->toString(), "shared-lib >= 2.5.77");
    EXPECT_TRUE(kept->matches(logical("shared-lib = 2.6")));
    EXPECT_FALSE(kept->matches(logical("shared-lib = 2.5.76")));

    newer.reset();
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms + 1);  // `kept` still holds it
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions + 1);
    kept.reset();
    EXPECT_EQ(DependencyLogical::sharedTermsCount(), terms);
    EXPECT_EQ(DependencyLogical::sharedVersionsCount(), versions);
}

// How many more texts and versions the shared tables hold than when it was made.
class SharedGrowth {
public:
    SharedGrowth() {
        Dependency::dummyMaster();  // made once, with a version it keeps
        terms = DependencyLogical::sharedTermsCount();
        versions = DependencyLogical::sharedVersionsCount();
    }
    size_t moreTerms() const { return DependencyLogical::sharedTermsCount() - terms; }
    size_t moreVersions() const { return DependencyLogical::sharedVersionsCount() - versions; }

private:
    size_t terms = 0;
    size_t versions = 0;
};

// A reader finds the texts it has seen through its own table: the terms it
// gives are those of the shared table, held as long as they are anywhere.
TEST(DependencyTest, TextsFoundThroughAReaderAreTheSharedOnes) {
    const SharedGrowth shared;
    const char* const texts[] = {
        "reader-bar", "reader-bar >= 2.0.71", "reader-bar (>= 2.0.71)", "reader-lib.so.6(GLIBC_2.2.5)(64bit)",
        "reader-a = 1:2.0.71-3", "reader-x < 5.71", "reader-x <= 5.71", "reader-bar  2.0", "r",
    };
    std::vector<DependencyPtr> made;
    {
        DependencyTexts reader;
        for (int round = 0; round < 2; ++round) {
            for (const char* text : texts) {
                SCOPED_TRACE(text);
                const DependencyPtr direct = logical(text);
                const DependencyPtr found(new DependencyLogical(text, nullptr, reader));
                EXPECT_EQ(found->toString(), direct->toString());
                EXPECT_EQ(found->getInternedName(), direct->getInternedName());
                EXPECT_EQ(asLogical(found).getRelation(), asLogical(direct).getRelation());
                EXPECT_EQ(asLogical(found).getVersion(), asLogical(direct).getVersion());
                EXPECT_TRUE(found->equals(direct));
                made.push_back(found);
            }
        }
        EXPECT_EQ(reader.size(), std::size(texts));
        // "2.0.71" and "5.71" are shared by two texts each.
        EXPECT_EQ(shared.moreTerms(), std::size(texts));
        EXPECT_EQ(shared.moreVersions(), 3u);

        // A text that does not read leaves nothing behind, in the reader or the shared tables.
        EXPECT_THROW(DependencyLogical("reader-broken >= ", nullptr, reader), error);
        EXPECT_THROW(DependencyLogical(std::string("reader-nul >= 1\0x", 17), nullptr, reader), error);
        EXPECT_THROW(DependencyLogical("", nullptr, reader), error);
        EXPECT_EQ(reader.size(), std::size(texts));
        EXPECT_EQ(shared.moreTerms(), std::size(texts));
        EXPECT_EQ(shared.moreVersions(), 3u);

        // What only the reader holds goes with it.
        { const DependencyPtr gone(new DependencyLogical("reader-only-here >= 9.9.71", nullptr, reader)); }
        EXPECT_EQ(shared.moreTerms(), std::size(texts) + 1);
    }
    EXPECT_EQ(shared.moreTerms(), std::size(texts));
    EXPECT_EQ(made[3]->toString(), "reader-lib.so.6(GLIBC_2.2.5)(64bit)");
    EXPECT_EQ(made.back()->getInternedName(), internString("r"));
    made.clear();
    EXPECT_EQ(shared.moreTerms(), 0u);
    EXPECT_EQ(shared.moreVersions(), 0u);
}

// A reader that has kept as many texts as it may lets go of them and starts
// afresh; the dependencies made keep what they read.
TEST(DependencyTest, AFullReaderStartsAfresh) {
    const SharedGrowth shared;
    std::vector<DependencyPtr> made;
    {
        DependencyTexts reader(3);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 10; ++i) {
                const std::string text = "afresh-" + std::to_string(i) + " = " + std::to_string(i % 4) + ".0.913";
                made.emplace_back(new DependencyLogical(text, nullptr, reader));
                EXPECT_LE(reader.size(), 3u);
            }
        }
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->toString(), "afresh-" + std::to_string(i % 10) + " = " + std::to_string(i % 10 % 4) + ".0.913");
            EXPECT_EQ(asLogical(made[i]).getVersion(), asLogical(made[i % 10]).getVersion());
        }
        EXPECT_EQ(shared.moreTerms(), 10u);
        EXPECT_EQ(shared.moreVersions(), 4u);
        made.clear();
        // The reader still holds the last three texts it kept.
        EXPECT_EQ(shared.moreTerms(), 3u);
    }
    EXPECT_EQ(shared.moreTerms(), 0u);
    EXPECT_EQ(shared.moreVersions(), 0u);
}

TEST(DependencyTest, DummyMasterOwnsOrphans) {
    const DependencyPtr a = logical("a"), b = logical("b");
    const Package* master = a->getOwner();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(b->getOwner(), master);
    EXPECT_EQ(master, Dependency::dummyMaster());
    EXPECT_STREQ(master->getName(), "dummy_masterpackage_for_dependency");
    EXPECT_EQ(master->getVersion().toString(), "1.2.3");
    EXPECT_EQ(master->getType(), 'd');
}

// The kind and the owner share a word: each must come back as it was made,
// for packages at any address and for the dummy master.
// What differs by kind is answered by the kind's own functions, reached
// through the kind bit: asked through a plain dependency, each answers as
// its kind.
TEST(DependencyTest, KindOwnerAndTextComeBackAsMade) {
    Package first("first", "1.0");
    Package second("second", "1.0");
    PackagePool::Generation generation;
    const Package* master = Dependency::dummyMaster();
    const struct {
        const char* name;
        DependencyPtr dependency;
        Dependency::Kind kind;
        const Package* owner;
        const char* text;
    } rows[] = {
        {"logical", logical("bar >= 1", &first), Dependency::LOGICAL, &first, "bar >= 1"},
        {"logical without owner", logical("bar"), Dependency::LOGICAL, master, "bar"},
        {"logical of a generation", generation.makeLogical("bar = 2", &second), Dependency::LOGICAL, &second, "bar = 2"},
        {"logical clone", logical("bar", &second)->clone(), Dependency::LOGICAL, &second, "bar"},
        {"file", DependencyPtr(new DependencyFile("/usr/bin/bar", 0100755, "", &first)), Dependency::FILE, &first,
         "/usr/bin/bar"},
        {"file without owner", DependencyPtr(new DependencyFile("/usr/bin/bar", 0, "", nullptr)), Dependency::FILE, master,
         "/usr/bin/bar"},
        {"file clone", DependencyPtr(new DependencyFile("/bar", 0, "", &second))->clone(), Dependency::FILE, &second, "/bar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Dependency& d = *row.dependency;
        EXPECT_EQ(d.kind(), row.kind);
        EXPECT_EQ(d.isLogical(), row.kind == Dependency::LOGICAL);
        EXPECT_EQ(d.isFile(), row.kind == Dependency::FILE);
        EXPECT_EQ(d.getOwner(), row.owner);
        EXPECT_EQ(d.getInternedName() != nullptr, row.kind == Dependency::LOGICAL);
        EXPECT_EQ(d.getName(), row.kind == Dependency::LOGICAL ? "bar" : row.text);
        EXPECT_EQ(d.toString(), row.text);
        std::string appended = "[";
        d.appendTo(appended);
        EXPECT_EQ(appended, std::string("[") + row.text);
        const uint32_t ownHash = row.kind == Dependency::LOGICAL ? static_cast<const DependencyLogical&>(d).hash()
                                                                  : static_cast<const DependencyFile&>(d).hash();
        EXPECT_EQ(d.hash(), ownHash);
        const DependencyPtr copy = d.clone();
        EXPECT_EQ(copy->kind(), row.kind);
        EXPECT_EQ(copy->toString(), row.text);
        EXPECT_TRUE(d.equals(copy));
        EXPECT_TRUE(d.sameName(copy));
        EXPECT_TRUE(d.matches(copy));
        for (const auto& other : rows) {
            if (other.kind == row.kind) continue;
            EXPECT_FALSE(d.matches(other.dependency)) << other.name;
        }
    }
}

TEST(DependencyTest, SatisfactionByProvidesOrSelfProvide) {
    Package kernel("kernel", "5.10-1");
    EXPECT_TRUE(logical("kernel")->isSatisfiedBy(&kernel));
    EXPECT_TRUE(logical("kernel >= 5")->isSatisfiedBy(&kernel));
    EXPECT_FALSE(logical("kernel >= 6")->isSatisfiedBy(&kernel));

    Package image("linux-image", "6.1");
    image.addProvide("kernel = 6.1");
    EXPECT_TRUE(logical("kernel >= 6")->isSatisfiedBy(&image));
    EXPECT_TRUE(logical("linux-image")->isSatisfiedBy(&image));
    EXPECT_FALSE(logical("kernel < 6")->isSatisfiedBy(&image));

    // The self-provide of a Debian package compares by rpm's rules, where "~" is a separator.
    DebPackage deb("foo", new DebVersion("1.0~rc1"));
    EXPECT_TRUE(logical("foo > 1.0")->isSatisfiedBy(&deb));
}

TEST(DependencyTest, RpmFeatureRequirementsAreIgnored) {
    struct Case {
        const char* text;
        bool ignored;
    };
    const Case cases[] = {
        {"rpmlib(VersionedDependencies) <= 3.0.3-1", true},
        {"rpmlib(PayloadIsXz)", true},
        {"rpmlib(", true},
        {"rpmlibfoo", false},
        {"rpmlibfoo >= 1", false},
        {"rpmlib", false},
        {" rpmlib(x)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ignored, Dependency::isIgnored(c.text)) << c.text;
        // A dependency read from the text answers the same from its name.
        EXPECT_EQ(c.ignored, logical(c.text)->isIgnored()) << c.text;
    }
    EXPECT_FALSE(DependencyFile("/usr/lib/rpmlib(x)", 0, "", nullptr).isIgnored());
}

} // namespace
