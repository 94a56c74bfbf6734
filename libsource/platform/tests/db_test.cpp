/*
 * Tests the SQLite wrapper: opening a file, binding and reading values, transactions, and two
 * connections competing for one file. Each test gets its own temporary folder through DbTest,
 * whose helpers create one table and write or read a row by key.
 */
#include "platform/db.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/tempinstall.h"

namespace {

using qdv::db::Database;
using qdv::db::Statement;


// The helpers report failure by their return value, so a test can also expect a write to fail.
class DbTest : public ::testing::Test {
protected:
    std::string Path() const { return m_install.Path("campaign.sqlite3"); }
    // A failed open is recorded here and still returns null, so callers assert on the result
    // before using it.
    std::unique_ptr<Database> OpenWithTable(int32_t a_nBusyMs = 1000)
    {
        auto l_pDb = Database::Open(Path(), true, a_nBusyMs);
        EXPECT_NE(l_pDb, nullptr);
        if (l_pDb != nullptr) {
            l_pDb->Execute("CREATE TABLE IF NOT EXISTS t (k TEXT PRIMARY KEY, v BLOB, n INTEGER, d REAL)");
        }
        return l_pDb;
    }
    // Replaces the row when the key exists. n and d get fixed values that the round-trip test
    // reads back; 0.25 is exact in binary, so it can be compared with ==. Parameters count from 1,
    // while result columns count from 0.
    bool Put(Database& a_db, const std::string& a_sKey, const std::string& a_sValue)
    {
        auto l_pInsert = a_db.Prepare("INSERT OR REPLACE INTO t (k, v, n, d) VALUES (?1, ?2, ?3, ?4)");
        return l_pInsert != nullptr && l_pInsert->BindText(1, a_sKey) &&
               l_pInsert->BindBlob(2, a_sValue.data(), a_sValue.size()) && l_pInsert->BindInt(3, -5) &&
               l_pInsert->BindDouble(4, 0.25) && l_pInsert->Step() == Statement::StepResult::kDone;
    }
    std::string Get(Database& a_db, const std::string& a_sKey)
    {
        auto l_pSelect = a_db.Prepare("SELECT v FROM t WHERE k = ?1");
        if (l_pSelect == nullptr || !l_pSelect->BindText(1, a_sKey) || l_pSelect->Step() != Statement::StepResult::kRow) {
            return "<none>";
        }
        return l_pSelect->ColumnBytes(0);
    }
    qdv::test::TempInstall m_install;
};

TEST_F(DbTest, OpeningWithoutCreateLeavesAMissingFileMissing)
{
    EXPECT_EQ(Database::Open(Path(), false, 100), nullptr);
    EXPECT_FALSE(m_install.Exists("campaign.sqlite3"));
    EXPECT_EQ(Database::Open(m_install.Path("no/such/folder/x.sqlite3"), true, 100), nullptr);
    // SQLite itself takes an empty name as a request for a temporary database, so the refusal has
    // to come from the wrapper.
    EXPECT_EQ(Database::Open("", true, 100), nullptr);
}

TEST_F(DbTest, BoundValuesRoundTripByteForByte)
{
    auto l_pDb = OpenWithTable();
    ASSERT_NE(l_pDb, nullptr);
    // Text that would break a statement built by splicing, and a zero byte inside.
    const std::string l_sKey = "a'; DROP TABLE t; --";
    // The length 9 is given because the literal would otherwise end at the zero byte: 4 bytes, the
    // zero, then 4 more.
    const std::string l_sValue("it's\0here", 9);
    ASSERT_TRUE(Put(*l_pDb, l_sKey, l_sValue));
    EXPECT_EQ(l_pDb->GetChanges(), 1);
    EXPECT_EQ(Get(*l_pDb, l_sKey), l_sValue);
    ASSERT_TRUE(Put(*l_pDb, "empty", ""));
    EXPECT_EQ(Get(*l_pDb, "empty"), "");

    auto l_pSelect = l_pDb->Prepare("SELECT n, d FROM t WHERE k = ?1");
    ASSERT_NE(l_pSelect, nullptr);
    ASSERT_TRUE(l_pSelect->BindText(1, l_sKey));
    ASSERT_EQ(l_pSelect->Step(), Statement::StepResult::kRow);
    EXPECT_EQ(l_pSelect->ColumnInt(0), -5);
    EXPECT_EQ(l_pSelect->ColumnDouble(1), 0.25);
    EXPECT_EQ(l_pSelect->Step(), Statement::StepResult::kDone);
    // The statement has just one parameter, so index 9 is out of range.
    EXPECT_FALSE(l_pSelect->BindText(9, "x"));

    // A fresh connection reads what was committed.
    l_pDb.reset();
    // Opened without the create flag, so this also shows that the file is really on disk.
    auto l_pAgain = Database::Open(Path(), false, 100);
    ASSERT_NE(l_pAgain, nullptr);
    EXPECT_EQ(Get(*l_pAgain, l_sKey), l_sValue);
    // SQLite looks up tables while preparing, so an unknown one fails here and not at the first
    // step.
    EXPECT_EQ(l_pAgain->Prepare("SELECT * FROM missing"), nullptr);
}

TEST_F(DbTest, RolledBackWritesLeaveTheEarlierValue)
{
    auto l_pDb = OpenWithTable();
    ASSERT_NE(l_pDb, nullptr);
    ASSERT_TRUE(Put(*l_pDb, "k", "old"));
    ASSERT_TRUE(l_pDb->Begin());
    ASSERT_TRUE(Put(*l_pDb, "k", "new"));
    l_pDb->Rollback();
    EXPECT_EQ(Get(*l_pDb, "k"), "old");
    // Must also leave the connection able to start the transaction that follows.
    l_pDb->Rollback();  // nothing open: harmless
    ASSERT_TRUE(l_pDb->Begin());
    ASSERT_TRUE(Put(*l_pDb, "k", "new"));
    ASSERT_TRUE(l_pDb->Commit());
    EXPECT_EQ(Get(*l_pDb, "k"), "new");
}

// The holder has written nothing inside its transaction when the second connection is refused, so
// Begin itself has to take the write lock. The 20 ms limit keeps the two expected failures short.
TEST_F(DbTest, AWriterWaitsForALockedFileOnlyUpToItsTimeOut)
{
    auto l_pHolder = OpenWithTable();
    ASSERT_NE(l_pHolder, nullptr);
    ASSERT_TRUE(Put(*l_pHolder, "k", "old"));
    ASSERT_TRUE(l_pHolder->Begin());

    auto l_pOther = Database::Open(Path(), false, 20);
    ASSERT_NE(l_pOther, nullptr);
    EXPECT_FALSE(l_pOther->Begin());
    // A write outside a transaction is held off by the same lock.
    EXPECT_FALSE(Put(*l_pOther, "k", "mine"));
    // Readers are not kept out by a writer that has not committed.
    EXPECT_EQ(Get(*l_pOther, "k"), "old");

    // Frees the lock, after which the second connection can write and the first one sees the
    // committed value.
    l_pHolder->Rollback();
    ASSERT_TRUE(l_pOther->Begin());
    ASSERT_TRUE(Put(*l_pOther, "k", "mine"));
    ASSERT_TRUE(l_pOther->Commit());
    EXPECT_EQ(Get(*l_pHolder, "k"), "mine");
}

}  // namespace
