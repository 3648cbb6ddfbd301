// What opening does with the store file: where it lives, an older store migrated after a
// backup, a newer one refused untouched, a damaged one kept aside.

#include "app/store/LibraryStore.h"
#include "app/store/Schema.h"
#include "app/store/StorePath.h"
#include "tests/app/store/StoreTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace quavera::store {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope and then puts back what was there. The
// environment belongs to the whole process, so without this a later test would see the changed
// value. The name is kept as a pointer and has to outlive the object; string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change below, since setenv may invalidate the pointer getenv returned.
        // An empty optional means the variable was not set, which differs from being set to an
        // empty string.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A null xdgDataHome stands for a variable that is not set.
struct PathCase {
    const char* name;
    const char* xdgDataHome;
    const char* expected;
};

class StorePathFollowsXdg : public ::testing::TestWithParam<PathCase> {};

// HOME is fixed as well, so the fallback path does not depend on the account that runs the tests.
TEST_P(StorePathFollowsXdg, PathIsUnderTheDataHome) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    EXPECT_EQ(defaultStorePath(), GetParam().expected);
}

// The trailing slash of "/data/x/" must not be doubled in the result. A relative value counts as
// not set, as the XDG base directory rules ask, and falls back to the folder under HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorePathFollowsXdg,
    ::testing::Values(PathCase{"Set", "/data/x/", "/data/x/quavera/library.sqlite"},
                      PathCase{"Unset", nullptr, "/home/u/.local/share/quavera/library.sqlite"},
                      PathCase{"Relative", "rel", "/home/u/.local/share/quavera/library.sqlite"}),
    [](const auto& info) { return info.param.name; });

// Neither "a" nor "a/b" exists yet, so opening has to make both folders before SQLite can create
// the file.
TEST(StoreOpening, NewStoreIsMadeWithItsFolderAndPassesTheIntegrityCheck) {
    test::TempDir dir;
    const std::string path = dir.file("a/b/library.sqlite");
    OpenOutcome opened = LibraryStore::open(path);
    ASSERT_EQ(opened.status, OpenStatus::Created) << opened.message;
    EXPECT_EQ(opened.store->integrityCheck(), "ok");
    EXPECT_TRUE(fs::exists(path));
}

// A version 1 store is built by hand, then opened the ordinary way. Afterwards both files are
// looked at: the backup has to be still at version 1, and the store at the current version with
// the old change in it.
TEST(StoreOpening, VersionOneStoreIsBackedUpThenMigrated) {
    test::TempDir dir;
    const std::string path = dir.file("library.sqlite");
    {
        // The inner scope closes this connection before the store is opened below.
        Database v1(path, Database::Mode::ReadWrite);
        v1.useWal();
        // Stops at version 1, so the rows below go into the tables as that version had them.
        migrateTo(v1, 1);
        // The id is given outright because the song_values row below refers to library 1.
        Statement(v1, "INSERT INTO libraries(id, key) VALUES (1, ?)").bind(1, "pid:AB").run();
        Statement(v1, "INSERT INTO song_values(library_id, song, field, value) VALUES (1,?,?,?)")
            .bind(1, std::int64_t{0xA1})
            .bind(2, "rating")
            .bind(3, std::int64_t{80})
            .run();
    }
    OpenOutcome opened = LibraryStore::open(path);
    ASSERT_EQ(opened.status, OpenStatus::Migrated) << opened.message;

    // For a migrated store, keptAside is the path of the backup. Read-only mode keeps the check
    // itself from changing it.
    Database backup(opened.keptAside, Database::Mode::ReadOnly);
    EXPECT_EQ(schemaVersion(backup), 1);
    EXPECT_EQ(backup.integrityCheck(), "ok");
    // The version 1 change is still there, and what version 2 adds works.
    SongProperties imported;
    imported.history.persistentID = 0xD1;
    imported.name = "New";
    opened.store->addImportedSong("pid:AB", imported);
    const StoredChanges changes = opened.store->readChanges("pid:AB");
    ASSERT_EQ(changes.songValues.at(0xA1).size(), 1u);
    EXPECT_EQ(changes.songValues.at(0xA1)[0].value, StoredValue(std::int64_t{80}));
    ASSERT_EQ(changes.imported.size(), 1u);
    EXPECT_EQ(changes.imported[0].name, "New");
    // Closes the store before the file is opened directly to read its version.
    opened.store.reset();
    Database migrated(path, Database::Mode::ReadOnly);
    EXPECT_EQ(schemaVersion(migrated), currentSchemaVersion);
}

// The version is raised by one behind the store's back, which is how a file written by a later
// release would look to this one.
TEST(StoreOpening, StoreOfNewerVersionIsRefusedAndLeftUnchanged) {
    test::TempDir dir;
    const std::string path = dir.file("library.sqlite");
    {
        OpenOutcome made = LibraryStore::open(path);
        // Gives the file a user's change to lose, so the byte comparison covers more than an empty
        // store.
        made.store->hideSong("pid:AB", 7);
    }
    {
        Database db(path, Database::Mode::ReadWrite);
        Statement(db, "UPDATE schema_version SET version = ?")
            .bind(1, std::int64_t{currentSchemaVersion + 1})
            .run();
    }
    // Taken after both connections above are closed, so the bytes are those of a store at rest.
    const std::string bytes = test::readBytes(path);
    OpenOutcome opened = LibraryStore::open(path);
    EXPECT_EQ(opened.status, OpenStatus::NewerVersion);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.message.find("newer version of Quavera"), std::string::npos);
    EXPECT_EQ(test::readBytes(path), bytes);
    // Nothing moved aside or backed up; only SQLite's own journal files may sit beside it.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // A backup or a moved file would show up here under another name.
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name == "library.sqlite" || name == "library.sqlite-wal" ||
                    name == "library.sqlite-shm")
            << name;
    }
}

struct DamageCase {
    const char* name;
    // Damages the closed store file in place.
    void (*damage)(const std::string& path);
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

// Each kind of damage must lead to the same result: a message that names the kept file, an exact
// copy of the damaged bytes, and an empty store that works.
TEST_P(DamagedStore, IsKeptAsideAndAFreshStoreStarts) {
    test::TempDir dir;
    const std::string path = dir.file("library.sqlite");
    {
        OpenOutcome made = LibraryStore::open(path);
        // A hundred names of 40 characters give at least 4,000 bytes of text, so there is real
        // data in the pages that PagesOverwritten spoils.
        for (std::int64_t song = 1; song <= 100; ++song) {
            made.store->setSongValue("pid:AB", static_cast<std::uint64_t>(song), "name",
                                     std::string(40, 'x'));
        }
    }
    GetParam().damage(path);
    // Read before opening, because afterwards this path holds the fresh store.
    const std::string damagedBytes = test::readBytes(path);

    OpenOutcome opened = LibraryStore::open(path);
    ASSERT_EQ(opened.status, OpenStatus::DamagedKeptAside) << opened.message;
    EXPECT_NE(opened.message.find(opened.keptAside), std::string::npos);
    EXPECT_EQ(test::readBytes(opened.keptAside), damagedBytes);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ(opened.store->integrityCheck(), "ok");
    // The hundred names stay in the kept file and are not carried over.
    EXPECT_TRUE(opened.store->readChanges("pid:AB").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore,
                         ::testing::Values(DamageCase{"PagesOverwritten",
                                                      [](const std::string& path) {
                                                          std::string bytes = test::readBytes(path);
                                                          // Past the first page (the schema), so
                                                          // SQLite still opens the file.
                                                          for (std::size_t i = 4096;
                                                               i < bytes.size(); i += 7) {
                                                              // The cast keeps the low byte, so the values vary: i
                                                              // = 4096 gives 0, 4103 gives 0xD9 and 4110 gives
                                                              // 0xB2. Writing every seventh byte spreads the
                                                              // damage over all later pages.
                                                              bytes[i] = static_cast<char>(i * 31);
                                                          }
                                                          test::writeBytes(path, bytes);
                                                      }},
                                           DamageCase{"NotADatabase",
                                                      [](const std::string& path) {
                                                          // Here even the header SQLite looks for at the start
                                                          // of a file is gone, so the failure comes at another
                                                          // point than in the case above.
                                                          test::writeBytes(path,
                                                                           std::string(8192, 'Q'));
                                                      }}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace quavera::store
