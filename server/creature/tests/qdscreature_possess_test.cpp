/*
 * Tests the creatures a player can call or take over: summoning companions and familiars,
 * possessing and leaving a familiar or another creature, and saving quick bars to the vault. The
 * summon tests write small blueprints to disk and load rule tables naming them, so a summon goes
 * through the real resource lookup. The possession tests link an owner, a familiar and a player,
 * then check which creature the player controls and what was sent to it. Sent messages gather as
 * text lines in m_relations.m_lines, which must be cleared between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "relationsfixture.h"

namespace qdv::test {
namespace {

class SummonTest : public RelationsTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, as the install directory and the rule loading used
        // below belong to it.
        RelationsTest::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        // A blueprint's name is the BASERESREF of the table row followed by the level in two
        // digits, so these cover a wolf at 5 and 12 and a raven at 11. A wrongly computed level
        // finds no file and yields no creature.
        for (const char* l_pName : {"wolf05", "wolf12", "raven11"}) {
            WriteBlueprint(l_pName);
        }
        LoadRules({{"hen_companion", "   LABEL  BASERESREF\n0  Wolf   wolf\n"},
                   {"hen_familiar", "   LABEL  BASERESREF\n0  Raven  raven\n"}});
    }
    // Writes the smallest creature file that still loads. It returns void because ASSERT_EQ can be
    // used only in such functions.
    void WriteBlueprint(const char* a_pName)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
        l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
        l_gff.WriteFieldWORD(&l_root, 1, "FactionID");
        // A race and a class of the data set: a blueprint without them does not read.
        l_gff.WriteFieldBYTE(&l_root, 7, "Race");
        CResGFFListRef l_classes;
        CResGFFStructRef l_class;
        l_gff.AddList(&l_classes, &l_root, "ClassList");
        l_gff.AddListElement(&l_class, &l_classes, 2);
        l_gff.WriteFieldINT(&l_class, 0, "Class");
        l_gff.WriteFieldSHORT(&l_class, 1, "ClassLevel");
        l_gff.WriteFieldCResRef(&l_root, CResRef("on_spawn"), "ScriptSpawn");
        // The file name without its extension is the name a summon looks up.
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(std::string("override/") + a_pName + ".utc").c_str())),
                  1);
    }
    // A player's master with two class entries.
    CQDSCreature* Master(uint8_t a_nClass1, uint8_t a_nLevel1, uint8_t a_nClass2, uint8_t a_nLevel2)
    {
        // Both class entries are always filled in, so a test that needs one class gives the other
        // a class that grants nothing.
        CQDSCreature* l_pMaster = Pc(1, m_pArea);
        CQDSCreatureStats* l_pStats = l_pMaster->m_pStats;
        l_pStats->m_nNumClasses = 2;
        l_pStats->m_aClasses[0].m_nClass = a_nClass1;
        l_pStats->m_aClasses[0].m_nLevel = a_nLevel1;
        l_pStats->m_aClasses[1].m_nClass = a_nClass2;
        l_pStats->m_aClasses[1].m_nLevel = a_nLevel2;
        return l_pMaster;
    }
    CQDSCreature* Summoned(CQDSCreature* a_pMaster, uint16_t a_nType)
    {
        // Type 2 is the animal companion and type 3 the familiar; the 1 asks for the first of that
        // type. With none summoned the result is expected to be null, so tests assert on it before
        // use.
        return m_app.GetCreatureById(a_pMaster->GetAssociateId(a_nType, 1));
    }
    // Creatures made after the probe creature (the test server hands ids out downwards).
    int32_t CreaturesAfter(const CQDSCreature* a_pProbe)
    {
        int32_t l_nCount = 0;
        // Looks at the 15 ids directly below the probe's. The probe must therefore be made after
        // the other creatures of the test and before the summon, or the count takes in the wrong
        // ones.
        for (uint32_t l_oid = a_pProbe->m_idSelf - 1; l_oid > a_pProbe->m_idSelf - 16; --l_oid) {
            l_nCount += m_app.GetCreatureById(l_oid) != nullptr ? 1 : 0;
        }
        return l_nCount;
    }
};

TEST_F(SummonTest, CompanionTakesTheBestClassAndFamiliarTheSum)
{
    // Levels 3 and 5 give a companion of level 5, the better of the two, so wolf05. A sum would
    // ask for level 8, for which no blueprint exists.
    CQDSCreature* l_pMaster = Master(3, 3, 7, 5);
    // Far longer than the limit: both the stored name and the first name given to the wolf must be
    // cut to 250.
    l_pMaster->m_pStats->m_sAnimalCompanionName = std::string(300, 'w').c_str();
    l_pMaster->SummonAnimalCompanion();
    CQDSCreature* l_pWolf = Summoned(l_pMaster, 2);
    ASSERT_NE(l_pWolf, nullptr);
    EXPECT_EQ(std::string(l_pWolf->m_sTemplateResRef.CStr()), "wolf05");
    EXPECT_EQ(l_pMaster->m_bAnimalCompanionSummoned, 1);
    EXPECT_EQ(l_pMaster->GetAnimalCompanionName().GetLength(), 250);
    CTavString l_sName;
    l_pWolf->m_pStats->m_sFirstName.GetString(0, l_sName);
    EXPECT_EQ(l_sName.GetLength(), 250);
    EXPECT_EQ(l_pWolf->m_oidArea, m_pArea->m_idSelf);
    ASSERT_EQ(m_pArea->m_visuals.size(), 1u);
    EXPECT_EQ(m_pArea->m_visuals[0].m_nNumber, 36);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{154}));
    EXPECT_NE(LogText().find("Summoning Animal Companion wolf05"), std::string::npos);

    // A second summon sends the first companion away before the new one comes.
    l_pMaster->m_pStats->m_aClasses[0].m_nLevel = 12;
    l_pMaster->SummonAnimalCompanion();
    // Visual 99 marks the departure and comes straight after the 36 of the first arrival, so the
    // old companion is sent off before the new one appears.
    EXPECT_EQ(m_pArea->m_visuals[1].m_nNumber, 99);
    // The old wolf is destroyed by a queued event and not during the summon, so its id can still
    // be read here.
    EXPECT_EQ(EventsOf(l_pWolf->m_idSelf, QD_AI_EVENT_DESTROY), 1);

    // Here the levels add up: 6 + 5 = 11 gives raven11.
    CQDSCreature* l_pWizard = Master(9, 6, 10, 5);
    l_pWizard->SummonFamiliar();
    CQDSCreature* l_pRaven = Summoned(l_pWizard, 3);
    ASSERT_NE(l_pRaven, nullptr);
    EXPECT_EQ(std::string(l_pRaven->m_sTemplateResRef.CStr()), "raven11");
    EXPECT_EQ(l_pWizard->m_bFamiliarSummoned, 1);
}

TEST_F(SummonTest, NothingIsLeftBehindWhenTheSummonCannotBePlaced)
{
    CQDSCreature* l_pMaster = Master(3, 5, 0, 1);
    // A master outside any area has nowhere to put the companion. The level is valid, so the
    // placement is the only thing that can stop this summon.
    l_pMaster->m_oidArea = QD_OBJECT_INVALID;
    const CQDSCreature* l_pProbe = NewCreature();
    l_pMaster->SummonAnimalCompanion();
    // The associate list alone would miss a creature that was made and then left unlinked, which
    // is why the ids are searched as well.
    EXPECT_EQ(CreaturesAfter(l_pProbe), 0);
    EXPECT_EQ(l_pMaster->m_lstAssociates.num, 0);

    l_pMaster->m_oidArea = m_pArea->m_idSelf;
    // Now the area exists but offers no place to stand, a second way for placement to fail that
    // also writes to the log.
    m_pArea->m_bStandable = 0;
    l_pMaster->SummonAnimalCompanion();
    EXPECT_EQ(CreaturesAfter(l_pProbe), 0);
    EXPECT_NE(LogText().find("Unable to find any position to spawn summoned Associate"), std::string::npos);
    m_pArea->m_bStandable = 1;
    l_pMaster->SummonAnimalCompanion();
    EXPECT_EQ(CreaturesAfter(l_pProbe), 1);  // the probe does see a placed one
    // No level in the granting classes summons nothing at all.
    CQDSCreature* l_pFighter = Master(0, 5, 1, 1);
    l_pFighter->SummonFamiliar();
    EXPECT_EQ(l_pFighter->m_lstAssociates.num, 0);
    EXPECT_EQ(l_pFighter->m_bFamiliarSummoned, 0);
}

// ---- Possession ----

class PossessTest : public RelationsTest {
protected:
    // A master with a player in the area and its familiar placed in the given area.
    void MakePair(CQDSArea* a_pFamiliarArea, int32_t a_nPlayerId = 1)
    {
        // Creates the owner with its player, then the familiar, and links them as associate type
        // 3. A test that calls this twice must pass different player ids.
        m_pOwner = Pc(a_nPlayerId, m_pArea);
        m_pFamiliar = Npc(1, a_pFamiliarArea);
        m_pOwner->AddAssociate(m_pFamiliar->m_idSelf, 3);
        // The player is looked up while it still controls its owner. Once a possession has begun
        // its object id is the familiar's, and this lookup by the owner's id would no longer fit.
        m_pPlayer = m_app.GetPlayerByObjectId(m_pOwner->m_idSelf);
    }
    void Explore(CQDSCreature* a_pCreature, std::initializer_list<uint32_t> a_areas, uint8_t a_nFill)
    {
        const std::vector<uint32_t> l_areas(a_areas);
        // Passing no map data still creates one block per area; the loop then fills each with a
        // byte that is easy to recognise.
        a_pCreature->SetExploredMap(static_cast<int32_t>(l_areas.size()), l_areas.data(), nullptr);
        for (auto& l_pBlock : a_pCreature->m_lstExploredBlocks) {
            std::memset(l_pBlock.get(), a_nFill, CQDSCreature::kExploredBlock);
        }
    }
    uint8_t Block(CQDSCreature* a_pCreature, uint32_t a_oidArea)
    {
        for (int32_t i = 0; i < a_pCreature->m_aExploredAreas.num; ++i) {
            if (a_pCreature->m_aExploredAreas[i] == a_oidArea) {
                // Areas and blocks are parallel lists, so the index found in one is used in the
                // other. The first byte stands for the whole block, as the tests fill blocks
                // evenly.
                return a_pCreature->m_lstExploredBlocks[i][0];
            }
        }
        // Marks an area that is not in the list. No test fills a block with this value, so it
        // cannot be mistaken for map data.
        return 0xee;
    }

    // Set by MakePair and null before it. The fixture's base owns what they point to, so nothing
    // is released here.
    CQDSCreature* m_pOwner = nullptr;
    CQDSCreature* m_pFamiliar = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
};

TEST_F(PossessTest, ReleaseInAnotherAreaTakesThePlayerBackWithALoadingScreen)
{
    struct Case {
        const char* m_pName;
        bool m_bElsewhere;
        int32_t m_nPlayerId;
    };
    // The owner's area shows loading screen 7.
    m_pArea->m_nLoadScreenId = 7;
    for (const Case& l_case : {Case{"same area", false, 1}, Case{"other area", true, 2}}) {
        SCOPED_TRACE(l_case.m_pName);
        // Both cases share one fixture, so the lines of the first would otherwise be searched in
        // the second.
        m_relations.m_lines.clear();
        MakePair(l_case.m_bElsewhere ? m_pOtherArea : m_pArea, l_case.m_nPlayerId);
        m_pOwner->PossessFamiliar();
        EXPECT_EQ(m_pPlayer->GetGameObjectId(), m_pFamiliar->m_idSelf);
        EXPECT_TRUE(m_pFamiliar->GetIsPossessedFamiliar());
        EXPECT_NE(m_pFamiliar->m_pQuickBar, nullptr);
        // Possession leaves a marker effect on the owner. Asserting that it is there gives meaning
        // to the later check that it is gone.
        ASSERT_GT(m_pOwner->m_lstEffects.num, 0);
        m_pOwner->ReceiveAssociateCommand(0);  // not from a master: nothing
        // Command -13, received by the possessed familiar, ends the possession.
        m_pFamiliar->ReceiveAssociateCommand(-13);
        EXPECT_EQ(m_pPlayer->GetGameObjectId(), m_pOwner->m_idSelf);
        EXPECT_FALSE(m_pFamiliar->GetIsPossessedFamiliar());
        EXPECT_EQ(m_pOwner->m_lstEffects.num, 0);  // the marker went
        const std::string l_sChange = "area " + std::to_string(l_case.m_nPlayerId) + " " + std::to_string(m_pArea->m_idSelf);
        const bool l_bChanged =
            std::find(m_relations.m_lines.begin(), m_relations.m_lines.end(), l_sChange) != m_relations.m_lines.end();
        // The comparison works both ways: the area change must be sent when the familiar was
        // elsewhere and must not be sent when it was in the owner's area. The two checks below
        // follow the same pattern.
        EXPECT_EQ(l_bChanged, l_case.m_bElsewhere);
        EXPECT_EQ(m_pPlayer->m_nTransitionPictureKind == 7, l_case.m_bElsewhere);
        EXPECT_EQ(m_pOwner->m_oidDesiredArea == m_pArea->m_idSelf, l_case.m_bElsewhere);
    }
}

TEST_F(PossessTest, APlayerHeldInAStateIsToldWhenItLeavesItsBody)
{
    MakePair(m_pArea);
    auto* l_pState = new CGameEffect(1);
    l_pState->m_nType = 8;
    l_pState->SetDurationType(CGameEffect::DURATION_INNATE);
    l_pState->SetNumIntegers(1);
    l_pState->SetInteger(0, 8);
    // The state is applied before the possession, because the message is sent at the moment the
    // player leaves a body that is held.
    m_pOwner->ApplyEffect(l_pState, 0, 0);
    m_pOwner->PossessFamiliar();
    EXPECT_EQ(m_relations.m_lines, (std::vector<std::string>{"state 1 0"}));
    m_relations.m_lines.clear();
    // Going back leaves the familiar's body, which carries no state, so no line may appear.
    m_pOwner->UnpossessFamiliar();  // the state is on the master, not on the familiar
    EXPECT_TRUE(m_relations.m_lines.empty());
    // Without a familiar there is nothing to possess.
    CQDSCreature* l_pLoner = Pc(2, m_pArea);
    l_pLoner->PossessFamiliar();
    EXPECT_EQ(m_app.GetPlayerByObjectId(l_pLoner->m_idSelf)->GetGameObjectId(), l_pLoner->m_idSelf);
}

TEST_F(PossessTest, ExploredMapsOfDifferentLengthsAndOrderCopyByArea)
{
    MakePair(m_pArea);
    // The two lists share just area 0x12, at index 2 for the owner and index 0 for the familiar.
    // Copying by index would fill the familiar's blocks from the wrong areas.
    Explore(m_pOwner, {0x10, 0x11, 0x12}, 0x0f);
    Explore(m_pFamiliar, {0x12, 0x30}, 0x00);
    m_pOwner->PossessCreature(m_pFamiliar->m_idSelf);
    // The familiar keeps its own two areas. Those it lacks are not added, and 0x30, unknown to the
    // owner, stays at 0x00.
    EXPECT_EQ(m_pFamiliar->m_aExploredAreas.num, 2);
    EXPECT_EQ(Block(m_pFamiliar, 0x12), 0x0f);
    EXPECT_EQ(Block(m_pFamiliar, 0x30), 0x00);
    // Block 0 is area 0x12. The new fill stands for ground explored during the possession, which
    // must reach the owner on return while its other areas keep 0x0f.
    std::memset(m_pFamiliar->m_lstExploredBlocks[0].get(), 0xff, CQDSCreature::kExploredBlock);
    m_pOwner->UnpossessFamiliar();
    EXPECT_EQ(Block(m_pOwner, 0x12), 0xff);
    EXPECT_EQ(Block(m_pOwner, 0x10), 0x0f);

    // A creature without maps gets the possessor's areas.
    CQDSCreature* l_pBlank = Npc(1, m_pArea);
    m_pOwner->PossessCreature(l_pBlank->m_idSelf);
    ASSERT_EQ(l_pBlank->m_aExploredAreas.num, 3);
    EXPECT_EQ(Block(l_pBlank, 0x11), 0x0f);
}

TEST_F(PossessTest, GameMasterPossessionGivesControlAndBack)
{
    // The table supplies the script names that replace a creature's own while it is possessed.
    LoadRules({{"statescripts", StateScriptsTable()}});
    CQDSCreature* l_pAvatar = Pc(1, m_pArea);
    CQDSPlayer* l_pPlayer = m_app.GetPlayerByObjectId(l_pAvatar->m_idSelf);
    CQDSCreature* l_pOgre = Npc(1, m_pArea);
    // A script of its own lets the test tell a restored name from one that was merely cleared.
    l_pOgre->SetScript(0, CTavString("ogre_beat"));
    l_pAvatar->GameMasterPossess(l_pOgre->m_idSelf, 7);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pOgre->m_idSelf);
    EXPECT_EQ(l_pOgre->m_oidMaster, l_pAvatar->m_idSelf);
    EXPECT_EQ(l_pOgre->m_nAssociateType, 7);
    // Slot 0 holds the table's script during the possession. The original has to be kept somewhere
    // meanwhile, as the last check expects it back.
    EXPECT_EQ(std::string(l_pOgre->m_sScripts[0].CStr()), "st23");
    l_pOgre->GameMasterUnpossess();
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pAvatar->m_idSelf);
    EXPECT_EQ(l_pOgre->m_oidMaster, QD_OBJECT_INVALID);
    EXPECT_EQ(std::string(l_pOgre->m_sScripts[0].CStr()), "ogre_beat");
}

TEST_F(PossessTest, QuickBarRoundTripsThroughTheLocalVaultAndOddNamesAreRefused)
{
    // Writing a file puts the directory in place before it is registered as a resource location.
    ASSERT_TRUE(m_install.WriteFile("localvault/keep.txt", "x"));
    ASSERT_EQ(m_pResMan->AddResourceDirectory("LOCALVAULT:"), 1);
    CQDSCreature* l_pSaver = Npc(2);
    l_pSaver->InitQuickBar();
    l_pSaver->SetQuickBarCommand(4, CTavString("Hail"), CTavString("/say hail"));
    l_pSaver->SetQuickBarTypeAndParam(35, 4, 28);
    ASSERT_EQ(l_pSaver->SaveQuickBarToVault(CTavString("my_bar_2")), 1);
    // A fresh creature, so that its buttons can only have come from the stored file.
    CQDSCreature* l_pLoader = Npc(2);
    ASSERT_EQ(l_pLoader->LoadQuickBarFromVault(CTavString("my_bar_2")), 1);
    for (uint8_t i = 0; i < CQDSCreature::kQuickBarButtons; ++i) {
        // The index is cast for the message because a uint8_t would be printed as a character.
        EXPECT_EQ(l_pLoader->GetQuickBarButton(i)->m_nType, l_pSaver->GetQuickBarButton(i)->m_nType) << int(i);
    }
    EXPECT_EQ(std::string(l_pLoader->GetQuickBarButton(4)->m_sCommandLine.CStr()), "/say hail");
    EXPECT_EQ(l_pLoader->GetQuickBarButton(35)->m_nParameter, 28);

    // Refused are path separators, a drive prefix, dots, capitals, the empty name and one of 17
    // characters. Lower-case letters, digits and underscores pass, as my_bar_2 above shows, and 16
    // characters is the longest length accepted.
    for (const char* l_pName : {"../x", "a/b", "abcdefghijklmnopq", "", "Upper", "a.b", "c:\\x"}) {
        EXPECT_EQ(l_pSaver->SaveQuickBarToVault(CTavString(l_pName)), 0) << l_pName;
        EXPECT_EQ(l_pLoader->LoadQuickBarFromVault(CTavString(l_pName)), 0) << l_pName;
    }
    // Had "../x" been used as a path, the file would have landed here, one level above the vault
    // directory.
    EXPECT_FALSE(m_install.Exists("x.gff"));
    EXPECT_NE(LogText().find("is no plain vault name"), std::string::npos);
    EXPECT_EQ(l_pSaver->SaveQuickBarToVault(CTavString("abcdefghijklmnop")), 1);  // 16 characters
}

}  // namespace
}  // namespace qdv::test
