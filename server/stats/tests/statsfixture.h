// Shared set-up of the statistics tests: the rules data set with a feat table wide enough for the
// feat numbers the rules name (1100 rows, a few with daily uses and one successor chain), an armour
// table with a dexterity cap, a creature speed table and appearance speeds; a server found through
// the app manager with an object array and play options; and creatures whose effect bonuses come
// from a small table that counts the questions asked of it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Effect bonuses by (kind, save, skill, ability); everything else counts 0. Every question is
// counted, so a test can tell which answers reached for effects.
class StatsCreature : public CQDSCreature {
public:
    StatsCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    int32_t GetTotalEffectBonus(uint8_t a_nKind, CQDSObject* a_pVersus, int /*a_nDamageClass*/, int /*a_nDamageMode*/,
                                uint8_t a_nSaveType, uint8_t /*a_nSaveVersus*/, uint8_t a_nSkill, uint8_t a_nAbility,
                                int /*a_bOffHand*/) override
    {
        ++m_nBonusQuestions;
        m_pLastVersus = a_pVersus;
        auto l_it = m_bonuses.find({a_nKind, a_nSaveType, a_nSkill, a_nAbility});
        return l_it != m_bonuses.end() ? l_it->second : 0;
    }
    int GetBlind() override { return m_bBlind; }
    // Feedback numbers with the record's integer 0.
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        m_feedback.emplace_back(a_nNumber, a_pRecord != nullptr && a_pRecord->m_lstIntegers.num > 0
                                               ? a_pRecord->m_lstIntegers[0]
                                               : 0);
        delete a_pRecord;
    }
    void UpdateEncumbranceState(int /*a_bFeedback*/) override { ++m_nEncumbranceUpdates; }

    void SetAbilityBonus(uint8_t a_nAbility, int32_t a_nAmount) { m_bonuses[{4, 0, 255, a_nAbility}] = a_nAmount; }
    void SetSaveBonus(uint8_t a_nSave, int32_t a_nAmount) { m_bonuses[{3, a_nSave, 255, 255}] = a_nAmount; }
    void SetSkillBonus(uint8_t a_nSkill, int32_t a_nAmount) { m_bonuses[{5, 0, a_nSkill, 255}] = a_nAmount; }

    std::map<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>, int32_t> m_bonuses;
    int m_nBonusQuestions = 0;
    CQDSObject* m_pLastVersus = nullptr;
    int m_bBlind = 0;
    int m_nEncumbranceUpdates = 0;
    std::vector<std::pair<uint16_t, int32_t>> m_feedback;
};

// Feats with daily uses in the generated table, the chain 257 -> 355 -> 356 -> 65000 (feat 5) and
// a chain that loops (1090 -> 1091 -> 1090).
inline std::string StatsFeatTable()
{
    static const std::map<int, std::pair<int, std::string>> kSpecial = {
        {5, {2, "****"}},  {39, {1, "****"}},  {257, {3, "355"}}, {294, {1, "****"}}, {304, {3, "****"}},
        {331, {3, "****"}}, {355, {3, "356"}}, {356, {3, "65000"}}, {441, {1, "****"}}, {871, {1, "****"}},
        {893, {2, "****"}}, {947, {1, "****"}}, {600, {0, "****"}}, {1090, {0, "1091"}}, {1091, {0, "1090"}}};
    std::string l_sText = "   LABEL  FEAT  USESPERDAY  SUCCESSOR  ALLCLASSESCANUSE\n";
    for (int i = 0; i < 1100; ++i) {
        int l_nUses = 0;
        std::string l_sSuccessor = "****";
        if (auto l_it = kSpecial.find(i); l_it != kSpecial.end()) {
            l_nUses = l_it->second.first;
            l_sSuccessor = l_it->second.second;
        }
        l_sText += std::to_string(i) + "  Feat" + std::to_string(i) + "  1  " +
                   (l_nUses != 0 ? std::to_string(l_nUses) : std::string("****")) + "  " + l_sSuccessor + "  1\n";
    }
    return l_sText;
}

class StatsTest : public RulesTest {
protected:
    static constexpr uint32_t kArmour = 0x600;

    void SetUp() override
    {
        RulesTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteTable("feat", StatsFeatTable());
        // Armour class 4 caps dexterity at +1; class 3 names no cap.
        WriteTable("armor", "   ACBONUS  DEXBONUS\n0  0  ****\n1  1  8\n2  2  6\n3  3  0\n4  4  1\n");
        WriteTable("creaturespeed",
                   "   Label  2DAName  WALKRATE  RUNRATE\n0  Immobile  PLAYER  0.5  1.0\n1  Slow  SLOW  1.0  2.0\n"
                   "2  Normal  NORM  1.75  3.5\n3  Fast  FAST  2.25  4.5\n");
        WriteTable("appearance", "   LABEL  MOVERATE\n0  Dwarf  slow\n1  Ghost  DRIFT\n");
        for (const auto& [r_sName, r_sText] : m_ownTables) {
            WriteTable(r_sName, r_sText);
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();

        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pServerOptions = new CQDPlayOptions;
        m_pOptions = l_pInternal->m_pServerOptions;
        m_pOptions->m_nMaxLevel = 40;
        m_manager.SetServerApp(&m_app);
    }
    void TearDown() override
    {
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // A test's own tables (name, rows), written before the override folder is read; a derived
    // fixture fills them in its constructor.
    std::vector<std::pair<std::string, std::string>> m_ownTables;

    // A registered creature that the object array deletes at the end; not a player character.
    StatsCreature* NewCreature()
    {
        auto* l_pCreature = new StatsCreature;
        l_pCreature->m_pStats->m_bIsPC = 0;
        return l_pCreature;
    }

    // Class entries (class, level) from entry 0 on.
    static void SetClasses(CQDSCreatureStats& r_stats, std::initializer_list<std::pair<uint8_t, uint8_t>> a_entries)
    {
        r_stats.m_nNumClasses = 0;
        for (const auto& [l_nClass, l_nLevel] : a_entries) {
            r_stats.m_aClasses[r_stats.m_nNumClasses].m_nClass = l_nClass;
            r_stats.m_aClasses[r_stats.m_nNumClasses].m_nLevel = l_nLevel;
            ++r_stats.m_nNumClasses;
        }
    }

    // One level record per level of the class (hit die 8), the history replaced.
    static void SetHistory(CQDSCreatureStats& r_stats, uint8_t a_nClass, int a_nLevels)
    {
        for (int32_t i = 0; i < r_stats.m_lstLevelStats.num; ++i) {
            delete r_stats.m_lstLevelStats[i];
        }
        r_stats.m_lstLevelStats.SetSize(0);
        for (int i = 0; i < a_nLevels; ++i) {
            auto* l_pRecord = new CQDSLevelStats;
            l_pRecord->m_nClass = a_nClass;
            l_pRecord->m_nHitDie = 8;
            r_stats.m_lstLevelStats.Add(l_pRecord);
        }
    }

    void WearArmour(CQDSCreature* a_pCreature, int32_t a_nArmourClass)
    {
        CQDSItem* l_pArmour = GetServerItem(kArmour);
        if (l_pArmour == nullptr) {
            l_pArmour = new CQDSItem(kArmour);
        }
        l_pArmour->m_nArmorValue = a_nArmourClass;
        a_pCreature->m_pEquippedItems->SetItemIdInSlot(0x2, kArmour);
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CQDPlayOptions* m_pOptions = nullptr;
};

}  // namespace qdv::test
