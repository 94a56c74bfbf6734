/*
 * Checks the campaign database against real files: values go in through the Set calls, where 1
 * means stored and 0 refused, and come back through the getters or through a direct SQL query that
 * goes around the tested object. The file path and the query take a name that is already
 * normalized, while the tested calls take any spelling. Several tests depend on the order of their
 * steps, since later checks read what earlier sets and deletes left in the file.
 */
#include "serverscript/qdcampaigndb.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db.h"
#include "scriptvm/virtualmachine.h"
#include "serverobject/qdslocation.h"
#include "testsupport/rulestest.h"

namespace qdv::test {
namespace {

// Given as the player where a variable belongs to none; Records then shows nothing between the
// slashes, as in Key//F;.
const CTavString kNoPlayer;

class CampaignDBTest : public RulesTest {
protected:
    // Nothing here lowers case or drops characters, so callers pass mycampaign for what the
    // database was told as My Campaign!.
    std::string File(const std::string& a_sName) const { return "database/" + a_sName + ".sqlite3"; }
    // The records of a database file as "name/key/type" in key order, read past the front end.
    std::string Records(const std::string& a_sName)
    {
        // A connection of its own shows what is really in the file, whatever the tested object
        // keeps open or remembers.
        auto l_pDb = qdv::db::Database::Open(m_install.Path(File(a_sName)), false, 100);
        auto l_pSelect = l_pDb != nullptr ? l_pDb->Prepare("SELECT VARNAME, PLAYERID, VARTYPE FROM variables "
                                                           "ORDER BY VARNAME, PLAYERID")
                                          : nullptr;
        // A file that does not open and a table that cannot be queried give the same marker, which
        // stays distinct from the empty text of a table without rows.
        if (l_pSelect == nullptr) {
            return "<no table>";
        }
        std::string l_sText;
        while (l_pSelect->Step() == qdv::db::Statement::StepResult::kRow) {
            l_sText += l_pSelect->ColumnBytes(0) + "/" + l_pSelect->ColumnBytes(1) + "/" + l_pSelect->ColumnBytes(2) + ";";
        }
        return l_sText;
    }
};

TEST_F(CampaignDBTest, NamesKeepOnlyTheAllowedCharactersInLowerCase)
{
    // Characters that are not allowed are dropped, not replaced, so a path shrinks to one plain
    // name without separators. Bytes above 0x7F pass unchanged: \xC9 is not lowered to \xE9.
    const std::pair<const char*, const char*> l_cases[] = {
        {"My Campaign!", "mycampaign"},
        {"../../etc/passwd", "etcpasswd"},
        {"Kal's_Tale-2", "kal's_tale-2"},
        {"\xC9t\xE9", "\xC9t\xE9"},
        {"***", ""},
    };
    for (const auto& [l_pIn, l_pOut] : l_cases) {
        EXPECT_STREQ(CQDCampaignDB::NormalizeName(CTavString(l_pIn)).CStr(), l_pOut) << l_pIn;
    }
}

TEST_F(CampaignDBTest, ANewTypeReplacesTheRecordAndGettersOfOtherTypesAnswerEmpty)
{
    CQDCampaignDB l_db;
    ASSERT_EQ(l_db.SetInt("My Campaign!", "Key", kNoPlayer, 7), 1);
    EXPECT_TRUE(m_install.Exists(File("mycampaign")));
    EXPECT_EQ(l_db.GetInt("mycampaign", "Key", kNoPlayer), 7);
    ASSERT_EQ(l_db.SetFloat("MYCAMPAIGN", "Key", kNoPlayer, 2.5f), 1);
    EXPECT_EQ(Records("mycampaign"), "Key//F;");
    // Getters do not convert: the stored 2.5 gives 0 as an integer, the same answer as for a
    // missing variable.
    EXPECT_EQ(l_db.GetInt("mycampaign", "Key", kNoPlayer), 0);
    EXPECT_EQ(l_db.GetFloat("mycampaign", "Key", kNoPlayer), 2.5f);
    EXPECT_EQ(l_db.GetString("mycampaign", "Key", kNoPlayer), nullptr);
    EXPECT_EQ(l_db.GetVector("mycampaign", "Key", kNoPlayer), nullptr);
    EXPECT_EQ(l_db.GetLocation("mycampaign", "Key", kNoPlayer), nullptr);
    // Nothing is made for a database that is only read.
    EXPECT_EQ(l_db.GetInt("Elsewhere", "Key", kNoPlayer), 0);
    EXPECT_EQ(l_db.DeleteVariable("Elsewhere", "Key", kNoPlayer), 0);
    EXPECT_FALSE(m_install.Exists(File("elsewhere")));
    // A name with nothing allowed in it has no file.
    EXPECT_EQ(l_db.SetInt("!!!", "Key", kNoPlayer, 1), 0);
}

TEST_F(CampaignDBTest, LookUpsMatchTheWholeKey)
{
    CQDCampaignDB l_db;
    ASSERT_EQ(l_db.SetInt("c", "GoldenKey", kNoPlayer, 5), 1);
    // Gold is the start of GoldenKey, so a comparison over the searched length alone would answer
    // 5 here.
    EXPECT_EQ(l_db.GetInt("c", "Gold", kNoPlayer), 0);
    ASSERT_EQ(l_db.SetInt("c", "Gold", kNoPlayer, 1), 1);
    ASSERT_EQ(l_db.SetInt("c", "Gold", "PlayerOneHeroOfTheNorth", 2), 1);
    EXPECT_EQ(l_db.GetInt("c", "GoldenKey", kNoPlayer), 5);
    EXPECT_EQ(l_db.GetInt("c", "Gold", kNoPlayer), 1);
    EXPECT_EQ(l_db.GetInt("c", "Gold", "PlayerOneHeroOfTheNorth"), 2);
    // The player id is matched whole too: the start of a stored id finds neither that player's 2
    // nor the 1 kept without a player.
    EXPECT_EQ(l_db.GetInt("c", "Gold", "PlayerOne"), 0);

    // Names are kept to 32 characters: longer ones are the variable of their first 32.
    const CTavString l_sLong("A23456789012345678901234567890123_tail");
    ASSERT_EQ(l_db.SetInt("c", l_sLong, kNoPlayer, 9), 1);
    EXPECT_EQ(l_db.GetInt("c", "A2345678901234567890123456789012", kNoPlayer), 9);
    // The row itself carries the cut name: of the 33 characters before _tail the last digit is
    // lost with the tail. For Gold, the row without a player sorts before the one with a player.
    EXPECT_EQ(Records("c"), "A2345678901234567890123456789012//I;Gold//I;Gold/PlayerOneHeroOfTheNorth/I;GoldenKey//I;");
}

TEST_F(CampaignDBTest, DeletingAMissingVariableAnswersZeroAndLeavesTheFile)
{
    CQDCampaignDB l_db;
    ASSERT_EQ(l_db.SetInt("c", "Here", kNoPlayer, 1), 1);
    // Comparing the whole file byte for byte shows that a delete without a match writes nothing at
    // all, even when the name exists under another player.
    const std::string l_sBefore = m_install.ReadFile(File("c"));
    EXPECT_EQ(l_db.DeleteVariable("c", "Gone", kNoPlayer), 0);
    EXPECT_EQ(l_db.DeleteVariable("c", "Here", "SomePlayer"), 0);
    EXPECT_EQ(m_install.ReadFile(File("c")), l_sBefore);
    EXPECT_EQ(l_db.DeleteVariable("c", "Here", kNoPlayer), 1);
    EXPECT_EQ(l_db.GetInt("c", "Here", kNoPlayer), 0);
    // Empty text and not the <no table> marker: deleting the last row leaves the table in place.
    EXPECT_EQ(Records("c"), "");
}

TEST_F(CampaignDBTest, EveryTypeSurvivesARestart)
{
    CQDSLocation l_location;
    l_location.m_vPosition[0] = 1.5f;
    l_location.m_vPosition[2] = -3.25f;
    l_location.m_vOrientation[1] = 1.0f;
    l_location.m_oidArea = 0x1234;
    // The length of 5 must be given, or the text would end at the zero byte after a'b.
    const std::string l_sBytes("a'b\0c", 5);
    {
        CQDCampaignDB l_db;
        ASSERT_EQ(l_db.SetVector("c", "V", kNoPlayer, CScriptVector{1.0f, -2.0f, 0.125f}), 1);
        ASSERT_EQ(l_db.SetLocation("c", "L", kNoPlayer, l_location), 1);
        ASSERT_EQ(l_db.SetString("c", "S", kNoPlayer, "It's \"quoted\"; --"), 1);
        ASSERT_EQ(l_db.SetObjectData("c", "O", kNoPlayer, 'O', reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                     static_cast<int32_t>(l_sBytes.size())),
                  1);
    }
    // The first object died with the block above, so all that follows is read from the file by a
    // new one.
    CQDCampaignDB l_db;
    const auto l_pVector = l_db.GetVector("c", "V", kNoPlayer);
    ASSERT_NE(l_pVector, nullptr);
    EXPECT_EQ(l_pVector->x, 1.0f);
    EXPECT_EQ(l_pVector->y, -2.0f);
    EXPECT_EQ(l_pVector->z, 0.125f);
    const auto l_pLocation = l_db.GetLocation("c", "L", kNoPlayer);
    ASSERT_NE(l_pLocation, nullptr);
    EXPECT_EQ(l_pLocation->m_vPosition[0], 1.5f);
    EXPECT_EQ(l_pLocation->m_vPosition[2], -3.25f);
    EXPECT_EQ(l_pLocation->m_vOrientation[1], 1.0f);
    EXPECT_EQ(l_pLocation->m_oidArea, 0x1234u);
    const auto l_pText = l_db.GetString("c", "S", kNoPlayer);
    ASSERT_NE(l_pText, nullptr);
    EXPECT_STREQ(l_pText->CStr(), "It's \"quoted\"; --");

    // Neither start value is a right answer, so the checks show that the call writes both outputs.
    char l_cType = 0;
    int32_t l_nLength = -1;
    const auto l_pBytes = l_db.GetObjectData("c", "O", kNoPlayer, l_cType, l_nLength);
    ASSERT_NE(l_pBytes, nullptr);
    EXPECT_EQ(l_cType, 'O');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pBytes.get()), static_cast<size_t>(l_nLength)), l_sBytes);
    // The buffer is one byte longer than the length it reports, here 6 for 5, and ends in a zero.
    EXPECT_EQ(l_pBytes[l_nLength], 0);
    // A type without bytes gives its letter and none.
    const auto l_pNone = l_db.GetObjectData("c", "V", kNoPlayer, l_cType, l_nLength);
    // A pointer with length 0 means the variable exists but has no bytes; a missing one gives
    // null, as checked last.
    ASSERT_NE(l_pNone, nullptr);
    EXPECT_EQ(l_cType, 'V');
    EXPECT_EQ(l_nLength, 0);
    EXPECT_EQ(l_db.GetObjectData("c", "missing", kNoPlayer, l_cType, l_nLength), nullptr);
}

TEST_F(CampaignDBTest, DestroyRemovesTheFileAndOtherDatabasesOpenAgain)
{
    CQDCampaignDB l_db;
    ASSERT_EQ(l_db.SetInt("First", "A", kNoPlayer, 1), 1);
    ASSERT_EQ(l_db.SetInt("Second", "B", kNoPlayer, 2), 1);
    // SQLite keeps its journal beside the database under this suffix; one left behind could be
    // taken for that of a later database of the same name.
    ASSERT_TRUE(m_install.WriteFile(File("first") + "-journal", "left over"));
    l_db.DestroyDatabase("FIRST");
    EXPECT_FALSE(m_install.Exists(File("first")));
    EXPECT_FALSE(m_install.Exists(File("first") + "-journal"));
    EXPECT_TRUE(m_install.Exists(File("second")));
    EXPECT_EQ(l_db.GetInt("Second", "B", kNoPlayer), 2);
    EXPECT_EQ(l_db.GetInt("First", "A", kNoPlayer), 0);
    ASSERT_EQ(l_db.SetInt("Second", "B", kNoPlayer, 3), 1);
    EXPECT_EQ(l_db.GetInt("Second", "B", kNoPlayer), 3);
}

TEST_F(CampaignDBTest, ASetOnALockedFileFailsAfterTheTimeOutAndKeepsTheOldValue)
{
    CQDCampaignDB l_db(20);
    ASSERT_EQ(l_db.SetInt("c", "K", kNoPlayer, 1), 1);
    auto l_pHolder = qdv::db::Database::Open(m_install.Path(File("c")), false, 0);
    ASSERT_NE(l_pHolder, nullptr);
    // Begin has to take the write lock at once. A deferred SQLite transaction would hold nothing
    // yet, and the set below would succeed.
    ASSERT_TRUE(l_pHolder->Begin());
    EXPECT_EQ(l_db.SetInt("c", "K", kNoPlayer, 2), 0);
    // The holder wrote nothing, so the 1 read next shows that the refused set left no trace. The
    // same object can then store again.
    l_pHolder->Rollback();
    EXPECT_EQ(l_db.GetInt("c", "K", kNoPlayer), 1);
    EXPECT_EQ(l_db.SetInt("c", "K", kNoPlayer, 2), 1);
    EXPECT_EQ(l_db.GetInt("c", "K", kNoPlayer), 2);
}

}  // namespace
}  // namespace qdv::test
