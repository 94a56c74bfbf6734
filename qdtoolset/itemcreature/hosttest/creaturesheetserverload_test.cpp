// The game reads what the creature sheet writes: a creature blueprint edited in the sheet inside
// the demo module and saved with the module is loaded by the server's creature from the saved
// module with the sheet's strength, hit points, class level, skill rank, feat, spawn script and
// faction.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>
#include <vector>

#include <filesystem>
#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/warning.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/demogamecopy.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

namespace fs = std::filesystem;

// Writes the demo goblin through the creature sheet, saves the module and checks what the server's
// creature holds after loading it. Both tests keep the editor's objects in an inner scope, take
// the toolset's global tables down and save before LoadInGame, since the saved archive is the link
// between the halves. The game half then points g_pRules at a local rules object, which has to
// outlive the creature, and restores the former pointer at the end. What the sheet decided, such
// as a skill's ID or the list of written spells, is copied into outer locals before the sheet is
// destroyed.
class CreatureSheetServerLoad : public ::testing::Test, protected qdv::test::DemoGameCopy {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        Open(QDV_DEMO_INSTALL, "creaturesheetserverload");
    }
    void TearDown() override { Close(); }

    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(CreatureSheetServerLoad, TheServerLoadsTheBlueprintTheSheetWroteIntoTheDemoModule)
{
    const std::string l_sArchive = m_install.Path("modules/demo.mod");
    // Holds the ID of the skill in the sheet's first row, which the server is asked for later; the
    // row number need not equal the ID.
    int32_t l_nSkill = 0;
    {
        // The editor reads the rules of the installation's key table.
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        CQDBaseItemArray l_baseItems;
        l_baseItems.Load();
        // The toolset now points at a local array, so the pointer is cleared below before this
        // scope ends.
        SetToolsetBaseItems(&l_baseItems);
        RebuildTwoDimArrays(nullptr);
        {
            // The sheet has a scope of its own, so that it is destroyed before the tables are
            // taken down.
            TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
            l_sheet.SetIsInstance(false);
            l_sheet.SetResRef(CResRef("demo_goblin"), true);
            l_sheet.SetFolder(l_module.WorkFolder);
            l_sheet.FormShow();
            ASSERT_TRUE(l_sheet.IsLoaded());
            l_sheet.PaletteId = 1;
            l_sheet.PortraitId = 1;
            l_sheet.eAbility[0]->setText(QStringLiteral("18"));
            // Qt does not emit editingFinished for setText, so each field changed this way has the
            // signal raised by hand.
            Q_EMIT l_sheet.eAbility[0]->editingFinished();
            // The box's data is one higher than the class ID the server uses: 5 here is read back
            // as class 4, and 11 in the next test as class 10.
            l_sheet.cbClass[0]->setCurrentIndex(l_sheet.cbClass[0]->findData(5));
            l_sheet.eClassLevel[0]->setText(QStringLiteral("2"));
            Q_EMIT l_sheet.eClassLevel[0]->editingFinished();
            l_sheet.eHitPoints->setText(QStringLiteral("12"));
            Q_EMIT l_sheet.eHitPoints->editingFinished();
            ASSERT_GT(l_sheet.sgSkills->rowCount(), 0);
            l_sheet.sgSkills->item(0, 1)->setText(QStringLiteral("3"));
            l_sheet.SetFeatSelected(0, true);
            // The name goes into the box's edit field, so it need not be one of the listed
            // entries. Index 8 is also the slot in which the server's creature is checked.
            l_sheet.cbScript[8]->setEditText(QStringLiteral("demo_spawn"));
            l_sheet.FactionId = 4;
            QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
            ASSERT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
            ASSERT_NE(l_sheet.SavedBlueprint, nullptr);
            // Checking the sheet's own result first tells a sheet that wrote the wrong value from
            // a loss in saving or loading.
            EXPECT_EQ(l_sheet.SavedBlueprint->GetSkillRank(l_sheet.SkillRankRefs[0]), 3);
            EXPECT_TRUE(l_sheet.SavedBlueprint->HasFeat(0));
            l_nSkill = l_sheet.SkillRankRefs[0];
        }
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    ASSERT_EQ(LoadInGame(), 0);
    // The server's rules: those of the installation.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CQDRules l_rules;
    l_rules.LoadFeats();
    l_rules.LoadSkills();
    l_rules.LoadClasses();
    l_rules.LoadRaces();
    CQDRules* l_pFormerRules = g_pRules;
    g_pRules = &l_rules;
    // Made after g_pRules is set and deleted by hand, so that it is gone before l_rules leaves the
    // scope.
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    ASSERT_EQ(l_pCreature->LoadFromTemplate(CResRef("demo_goblin"), CTavString()), 1);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(r_stats.m_aAbilityScores[0], 18);
    EXPECT_EQ(l_pCreature->m_nBaseMaxHitPoints, 12);
    EXPECT_EQ(r_stats.GetClassLevelById(4), 2);
    EXPECT_EQ(r_stats.GetBaseSkillRank(static_cast<uint16_t>(l_nSkill)), 3);
    EXPECT_NE(r_stats.HasFeat(0), 0);
    EXPECT_EQ(std::string(l_pCreature->m_sScripts[8].CStr()), "demo_spawn");
    EXPECT_EQ(r_stats.m_nOriginalFactionId, 4);
    delete l_pCreature;
    g_pRules = l_pFormerRules;
}


// Takes the place of showing the warning: whichever warning the sheet raises is answered with yes,
// so no window waits for a user.
int AnswerYes(TdlgWarning& /*r_dialog*/)
{
    return TdlgWarning::kResultYes;
}

// A wizard of level 17 with plain and metamagic copies, four feats and three records of one
// spell-like ability: the server's creature holds every copy at its level with its metamagic, the
// feats, and the ability three times at the highest level.
TEST_F(CreatureSheetServerLoad, TheServerHoldsTheSpellsFeatsAndAbilitiesTheSheetWrote)
{
    const std::string l_sArchive = m_install.Path("modules/demo.mod");
    std::vector<std::tuple<int, int, int>> l_written;  // level, spell, metamagic
    std::vector<uint16_t> l_feats;
    // The runner is global, so the former one is kept and put back once the editing is over.
    const TWarningRunner l_oldRunner = SetWarningRunner(&AnswerYes);
    {
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        CQDBaseItemArray l_baseItems;
        l_baseItems.Load();
        SetToolsetBaseItems(&l_baseItems);
        RebuildTwoDimArrays(nullptr);
        {
            TdlgCreatureEdit l_sheet(nullptr, false, false, nullptr, nullptr);
            l_sheet.SetIsInstance(false);
            l_sheet.SetResRef(CResRef("demo_goblin"), true);
            l_sheet.SetFolder(l_module.WorkFolder);
            l_sheet.FormShow();
            ASSERT_TRUE(l_sheet.IsLoaded());
            l_sheet.PaletteId = 1;
            l_sheet.PortraitId = 1;
            l_sheet.cbClass[0]->setCurrentIndex(l_sheet.cbClass[0]->findData(11));
            l_sheet.eClassLevel[0]->setText(QStringLiteral("17"));
            Q_EMIT l_sheet.eClassLevel[0]->editingFinished();
            // Sets how many copies of a spell the first class holds in one row, where row 0 is the
            // plain spell. It returns false when the class's list lacks the spell, so the ASSERTs
            // around it catch a setup that would have done nothing.
            auto l_set = [&](uint16_t a_nSpell, int a_nRow, uint8_t a_nCount) {
                for (auto& l_pEntry : l_sheet.ClassSpellLists[0]) {
                    if (l_pEntry->SpellId == a_nSpell) {
                        l_pEntry->Counts[static_cast<size_t>(a_nRow)] = a_nCount;
                        return true;
                    }
                }
                return false;
            };
            // The game holds a metamagic copy only for a creature with its feat: empowering
            // (row 2) needs feat 11, extending (row 3) feat 12.
            ASSERT_TRUE(l_set(0, 0, 2));
            // A metamagic row raises the level at which the copy is held. Row 2 adds two, so spell
            // 0 goes from level 0 to 2 and spell 6 from 3 to 5; row 3 adds one, so spell 2 goes
            // from level 1 to 2.
            ASSERT_TRUE(l_set(0, 2, 1));  // empowered: level 2
            ASSERT_TRUE(l_set(2, 0, 1));
            ASSERT_TRUE(l_set(2, 3, 1));  // extended: level 2
            ASSERT_TRUE(l_set(6, 2, 1));  // empowered: level 5
            for (uint16_t l_nFeat : {3, 0, 12, 11}) {
                l_sheet.SetFeatSelected(l_nFeat, true);
            }
            // The highest level stands in the middle, so a result that merely took the first
            // record (3) or the last (5) would not pass as 7.
            for (uint8_t l_nLevel : {3, 7, 5}) {
                TQDSpecialAbility l_ability;
                l_ability.m_nSpellId = 2;
                l_ability.m_nCasterLevel = l_nLevel;
                l_sheet.AddSpecialAbility(l_ability);
            }
            QTest::mouseClick(l_sheet.bOK, Qt::LeftButton);
            ASSERT_EQ(l_sheet.result(), QDialog::Accepted) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
            ASSERT_NE(l_sheet.SavedBlueprint, nullptr);
            const TQDClass& l_class = l_sheet.SavedBlueprint->GetClass(0);
            // The lists are read by level, 0 to 9, and copied out as plain numbers, because the
            // blueprint is reached through the sheet, which ends with this scope.
            for (int l = 0; l < 10; ++l) {
                for (const auto& l_pSpell : l_class.m_aSpells[l]) {
                    l_written.emplace_back(l, l_pSpell->m_nSpellId, l_pSpell->m_nMetaMagic);
                }
            }
            for (const auto& l_pFeat : l_sheet.SavedBlueprint->m_lFeats) {
                l_feats.push_back(*l_pFeat);
            }
            // The sheet keeps the three records apart; their levels are checked on the server's
            // side.
            ASSERT_EQ(l_sheet.SavedBlueprint->m_lSpecialAbilities.size(), 3u);
        }
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    SetWarningRunner(l_oldRunner);
    // The counts set above add up to 2 + 1 + 1 + 1 + 1 = 6. Checking the sizes here also keeps the
    // later comparisons from passing on empty lists.
    ASSERT_EQ(l_written.size(), 6u);
    ASSERT_EQ(l_feats.size(), 4u);

    ASSERT_EQ(LoadInGame(), 0);
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CQDRules l_rules;
    l_rules.LoadFeats();
    l_rules.LoadSkills();
    l_rules.LoadClasses();
    l_rules.LoadRaces();
    CQDRules* l_pFormerRules = g_pRules;
    g_pRules = &l_rules;
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    ASSERT_EQ(l_pCreature->LoadFromTemplate(CResRef("demo_goblin"), CTavString()), 1);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(r_stats.GetClassLevelById(10), 17);
    std::vector<std::tuple<int, int, int>> l_held;
    for (uint8_t l = 0; l < 10; ++l) {
        const int32_t l_nSlots = r_stats.GetNumMemorizedSpellSlots(0, l);
        // Slots are addressed by a uint8_t while their number is an int32_t, so the loop stops at
        // 254 and the cast below cannot wrap round.
        for (int32_t s = 0; s < l_nSlots && s < 255; ++s) {
            const auto l_nSlot = static_cast<uint8_t>(s);
            l_held.emplace_back(l, r_stats.GetMemorizedSpellId(0, l, l_nSlot), r_stats.GetMemorizedSpellMetaMagic(0, l, l_nSlot));
        }
    }
    // Every copy is the creature's, at its level with its metamagic.
    std::sort(l_held.begin(), l_held.end());
    // The server's slot order need not match the order of writing, so both lists are sorted by
    // level, then spell, then metamagic. Duplicates stay, so a lost second copy of spell 0 would
    // be noticed.
    std::sort(l_written.begin(), l_written.end());
    // The third number is the metamagic value, not the sheet's row: row 2 is stored as 1 and row 3
    // as 2. So l_set(2, 3, 1) becomes {2, 2, 2}, and l_set(6, 2, 1) becomes {5, 6, 1}.
    const std::vector<std::tuple<int, int, int>> l_expected{{0, 0, 0}, {0, 0, 0}, {1, 2, 0},
                                                            {2, 0, 1}, {2, 2, 2}, {5, 6, 1}};
    // The first comparison covers what the sheet wrote and the second what the server loaded, so a
    // failure shows which half went wrong.
    EXPECT_EQ(l_written, l_expected);
    EXPECT_EQ(l_held, l_written);
    for (uint16_t l_nFeat : l_feats) {
        EXPECT_NE(r_stats.HasFeat(l_nFeat), 0) << l_nFeat;
    }
    ASSERT_EQ(r_stats.m_lstSpecialAbilities.num, 3);
    for (int32_t i = 0; i < r_stats.m_lstSpecialAbilities.num; ++i) {
        EXPECT_EQ(r_stats.m_lstSpecialAbilities[i].m_nSpellId, 2u);
        // The records were added with levels 3, 7 and 5, and the server gives all three the
        // highest.
        EXPECT_EQ(r_stats.m_lstSpecialAbilities[i].m_nCasterLevel, 7u);
    }
    // Deleted while its rules are still the global ones; the former pointer is restored after
    // that.
    delete l_pCreature;
    g_pRules = l_pFormerRules;
}

}  // namespace
