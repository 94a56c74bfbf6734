// The player's statistics end to end: the client's full statistics record of its own creature,
// read from the character file it uploaded and kept up by the server's sheet and creature
// information records, shows the abilities, hit points, armour class and attack bonus that the
// server's character sheet carries, as the tests' own decoder reads them from the captured messages;
// and the client's own derivation from the file (armour class, attack bonus) agrees with the server.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "client/qdccreaturestats.h"
#include "tavbase/resgff.h"

namespace qdv::test::client_e2e {
namespace {

constexpr const char* kName = "Statsy";
// The sheet's page of the player's own creature.
constexpr int8_t kSheetPage = 0;

class ClientStatsEndToEnd : public ClientEndToEnd {
protected:
    // The file the front end uploads for the character.
    static std::vector<uint8_t> UploadedFile() { return CharacterFileBytes({kName, "Tester", 30, 20, 0}); }

    static bool ReadFile(const std::vector<uint8_t>& a_bytes, CQDCCreatureStats& r_stats)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        if (l_gff.LoadFromMemory(a_bytes.data(), static_cast<uint32_t>(a_bytes.size())) == 0 ||
            l_gff.GetTopLevelStruct(&l_top) == 0) {
            return false;
        }
        r_stats.ReadGff(&l_gff, &l_top);
        return true;
    }

    // The captured messages read again by a scripted player that never connects: its decoder
    // finds the sheet blocks among the other records of the object update.
    void DecodeReceived(ScriptedClient& r_reader)
    {
        const std::vector<CQDPlaybackRecord> l_messages = Received();
        for (size_t i = m_nDecoded; i < l_messages.size(); ++i) {
            const std::vector<uint8_t>& r_bytes = l_messages[i].m_aBytes;
            r_reader.OnMessage(r_bytes.data(), static_cast<uint32_t>(r_bytes.size()));
        }
        m_nDecoded = l_messages.size();
    }

    size_t m_nDecoded = 0;
};

TEST_F(ClientStatsEndToEnd, ThePlayersStatisticsShowWhatTheServersSheetCarries)
{
    StartServer();
    StartClient();
    JoinThroughFrontEnd(kName);
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "the player's creature never arrived";
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    CQDCCreatureStatsFull& r_stats = *l_pOwn->GetStats();

    // The record as the character file gives it, read beside the client's own: the server's updates
    // may have reached the client's record already, and a read into it would undo them.
    CQDCCreatureStatsFull l_fromFile;
    ASSERT_TRUE(ReadFile(UploadedFile(), l_fromFile));
    EXPECT_STREQ(l_fromFile.GetFullName().CStr(), "Statsy Tester");
    EXPECT_EQ(l_fromFile.m_anBaseAbilities[CQDCCreatureStats::kStrength], 30);
    EXPECT_EQ(l_fromFile.m_anBaseAbilities[CQDCCreatureStats::kDexterity], 16);
    EXPECT_EQ(l_fromFile.m_nBaseHitPoints, 20);
    EXPECT_EQ(l_fromFile.GetClass(0), 4);
    EXPECT_EQ(l_fromFile.GetClassLevel(0), 1);
    // What the client derives from the file alone, before the server says anything of it.
    CQDCCreatureStatsFull l_derived;
    ASSERT_TRUE(ReadFile(UploadedFile(), l_derived));
    l_derived.SetDEXBase(l_derived.m_anBaseAbilities[CQDCCreatureStats::kDexterity]);
    const int16_t l_nDerivedArmourClass = l_derived.m_nArmorClass;
    const uint8_t l_nDerivedAttackBonus = l_derived.GetBaseAttackBonus();

    // The player opens the sheet of the own creature: the server keeps its values coming, the
    // abilities and attack bonus in the sheet's blocks; for the own creature the armour class comes
    // in the creature information record and the hit points in the object update.
    ScriptedClient l_reader(&m_rules);
    const uint32_t l_oidOwn = l_pOwn->m_idSelf & ~kSentIdBit;
    ASSERT_TRUE(Message().SendCharacterSheetMessage(kSheetPage, l_pOwn->m_idSelf));
    const auto l_decoded = [&] {
        DecodeReceived(l_reader);
        const SeenSheet& r_sheet = l_reader.LastSheet();
        const SeenObject* l_pSeen = l_reader.Object(l_oidOwn);
        return l_reader.SheetsReceived() > 0 && (r_sheet.mask & 0x21) == 0x21 &&
               l_reader.LastRecord().hasArmourClass && l_pSeen != nullptr && l_pSeen->hasHitPoints;
    };
    ASSERT_TRUE(Play(l_decoded)) << "no sheet, record and hit points reached the client; received " << ReceivedKeys()
                                 << "; sheets " << l_reader.SheetsReceived() << " with sections " << std::hex
                                 << l_reader.LastSheet().mask << std::dec;
    const SeenSheet& r_sheet = l_reader.LastSheet();
    const SeenObject& r_seen = *l_reader.Object(l_oidOwn);
    const int16_t l_nArmourClass = l_reader.LastRecord().armourClass;
    // The client applies what it reads as it arrives; frames until its record shows all of it.
    ASSERT_TRUE(Play([&] {
        DecodeReceived(l_reader);
        return r_stats.m_nArmorClass == l_reader.LastRecord().armourClass &&
               r_stats.GetMaxHitPoints() == static_cast<uint16_t>(r_seen.maximumHitPoints) &&
               r_stats.m_nBaseAttackBonus == r_sheet.baseAttack;
    })) << "the client's record never showed the server's armour class, hit points and attack bonus";

    EXPECT_EQ(r_sheet.creature & ~kSentIdBit, l_oidOwn);
    EXPECT_EQ(l_reader.LastRecord().creature & ~kSentIdBit, l_oidOwn);
    for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        EXPECT_EQ(r_stats.m_anAbilities[i], r_sheet.abilities[i]) << "ability " << i;
        EXPECT_EQ(r_stats.m_anBaseAbilities[i], static_cast<uint8_t>(r_sheet.baseAbilities[i])) << "ability " << i;
    }
    EXPECT_EQ(r_sheet.baseAbilities[CQDCCreatureStats::kStrength], 30) << "the uploaded file's strength";
    EXPECT_EQ(r_stats.m_nCurrentHitPoints, r_seen.currentHitPoints);
    EXPECT_EQ(r_stats.GetMaxHitPoints(), r_seen.maximumHitPoints);
    EXPECT_GT(r_seen.maximumHitPoints, 0);
    EXPECT_EQ(r_stats.m_nArmorClass, l_nArmourClass);
    EXPECT_EQ(r_stats.GetBaseAttackBonus(), r_sheet.baseAttack);
    // The client's own rules reach the server's numbers for this unarmoured first-level fighter.
    EXPECT_EQ(l_nDerivedArmourClass, l_nArmourClass);
    EXPECT_EQ(l_nDerivedAttackBonus, r_sheet.baseAttack);
}

}  // namespace
}  // namespace qdv::test::client_e2e
