// The spell memorisation panel and the spell book: rows, slot boxes, the bounds on what the server
// names, the messages of preparing and forgetting, and which spells the book lists for a class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientgui/panelspellbook.h"
#include "clientgui/panelspellmemorize.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "partyfixture.h"

namespace party_test {
namespace {

constexpr uint8_t kIntelligence = CQDCCreatureStats::kIntelligence;
constexpr int32_t kSpells = 8;

class SpellPanelTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpells;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpells);
        for (int32_t i = 0; i < kSpells; ++i) {
            CQDSpell& r_spell = l_pSpells->m_pSpells[i];
            std::fill(std::begin(r_spell.m_lstSpellLevel), std::end(r_spell.m_lstSpellLevel), uint8_t{255});
            r_spell.m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
        }
        // Spells 0-2 are paladin spells of level 1, 3 a level-1 spell that takes empower; 5 and 6
        // are the domains' spells.
        for (int32_t i : {0, 1, 2}) {
            l_pSpells->m_pSpells[i].m_lstSpellLevel[CQDSpell::LEVEL_PALADIN] = 1;
            l_pSpells->m_pSpells[i].m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 1;
        }
        l_pSpells->m_pSpells[3].m_nAllowedMetamagic = 1;
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        m_pRules->m_nNumClasses = 11;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(11);
        for (int32_t i = 0; i < 11; ++i) {
            m_pRules->m_lstClasses[i].m_nPrimaryAbility = kIntelligence;
            m_pRules->m_lstClasses[i].m_bIsSpellCasterClass = 1;
        }
        m_pRules->m_nNumDomains = 3;
        m_pRules->m_lstDomains = std::make_unique<CQDDomain[]>(3);
        for (int32_t i = 0; i < 3; ++i) {
            m_pRules->m_lstDomains[i].m_bValid = 1;
            std::fill(std::begin(m_pRules->m_lstDomains[i].m_lstSpells), std::end(m_pRules->m_lstDomains[i].m_lstSpells), -1);
        }
        m_pRules->m_lstDomains[1].m_lstSpells[1] = 5;
        m_pRules->m_lstDomains[2].m_lstSpells[1] = 6;
        SetClass(10, 1);
        Stats().m_anAbilities[kIntelligence] = 18;
    }
    void TearDown() override
    {
        m_pMemorize.reset();
        m_pBook.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        CGuiSpellSlot::HighlightedLevel() = -1;
    }
    CQDCCreatureStatsFull& Stats() { return *m_pPlayer->GetStats(); }
    void SetClass(uint8_t a_nClassId, uint8_t a_nLevel)
    {
        Stats().m_nNumClasses = 1;
        Stats().m_ClassInfo[0].m_nClass = a_nClassId;
        Stats().m_ClassInfo[0].m_nLevel = a_nLevel;
    }
    CPanelSpellMemorize& Memorize()
    {
        m_pMemorize = std::make_unique<CPanelSpellMemorize>();
        m_pMemorize->OnModelLoaded();
        return *m_pMemorize;
    }
    // Expands the level as a click on its row does.
    void Expand(CPanelSpellMemorize& r_panel, int32_t a_nLevel)
    {
        r_panel.GetRow(a_nLevel).SetChecked(0);
        r_panel.ToggleLevel(&r_panel.GetRow(a_nLevel));
    }
    CPanelSpellBook& Book()
    {
        m_pBook = std::make_unique<CPanelSpellBook>();
        m_pBook->m_openMemorize.Set(this, &SpellPanelTest::OpenMemorize);
        m_pBook->m_destroyMemorize.Set(this, &SpellPanelTest::DestroyMemorize);
        m_pBook->m_getMemorize.Set(this, &SpellPanelTest::GetMemorize);
        return *m_pBook;
    }
    int32_t OpenMemorize()
    {
        ++m_nOpened;
        if (m_pMemorize == nullptr) {
            Memorize();
        }
        return 0;
    }
    void DestroyMemorize()
    {
        ++m_nDestroyed;
        m_pMemorize.reset();
    }
    CPanel* GetMemorize() { return m_pMemorize.get(); }
    std::vector<int32_t> Listed(CPanelSpellBook& r_book, int32_t a_nLevel, std::vector<int32_t>* a_pDomain = nullptr)
    {
        std::vector<int32_t> l_spells;
        int32_t l_nIterator = 0;
        int32_t l_bDomain = 0;
        for (int32_t l_nSpell; (l_nSpell = r_book.GetNextSpell(a_nLevel, l_nIterator, l_bDomain, 0)) >= 0;) {
            l_spells.push_back(l_nSpell);
            if (a_pDomain != nullptr) {
                a_pDomain->push_back(l_bDomain);
            }
        }
        return l_spells;
    }

    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CPanelSpellMemorize> m_pMemorize;
    std::unique_ptr<CPanelSpellBook> m_pBook;
    int32_t m_nOpened = 0;
    int32_t m_nDestroyed = 0;
};

TEST_F(SpellPanelTest, ALevelOfTenSlotsShowsTwoBoxesAndNineOne)
{
    Stats().SetNumMemorizedSpells(0, 1, 10);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    EXPECT_EQ(r_panel.GetSlotCount(1), 10);
    EXPECT_EQ(r_panel.GetBoxCount(1), 2);
    Stats().SetNumMemorizedSpells(0, 1, 9);
    r_panel.RefreshLevel(1);
    EXPECT_EQ(r_panel.GetSlotCount(1), 9);
    EXPECT_EQ(r_panel.GetBoxCount(1), 1);
    // Collapsing takes every slot and box of the level away.
    r_panel.ToggleLevel(&r_panel.GetRow(1));
    EXPECT_EQ(r_panel.GetSlotCount(1), 0);
    EXPECT_EQ(r_panel.GetBoxCount(1), 0);
}

struct RowsCase {
    const char* name;
    uint8_t intelligence;
    int32_t rows;
};

void PrintTo(const RowsCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class SpellRowsTest : public SpellPanelTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(SpellRowsTest, SetClassShowsARowUpToTheHighestCastableLevelWithSlots)
{
    for (uint8_t l_nLevel = 0; l_nLevel <= 3; ++l_nLevel) {
        Stats().SetNumMemorizedSpells(0, l_nLevel, 1);
    }
    Stats().m_anAbilities[kIntelligence] = GetParam().intelligence;
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    EXPECT_EQ(r_panel.GetRowsShown(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(SpellPanels, SpellRowsTest,
                         ::testing::Values(RowsCase{"SlotsAtLevelsZeroToThree", 18, 4},
                                           RowsCase{"AbilityElevenCastsUpToLevelOne", 11, 2},
                                           RowsCase{"AbilityNineCastsNothing", 9, 0}),
                         [](const ::testing::TestParamInfo<RowsCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SpellPanelTest, APreparedSpellNamesItsSlotByLevelAndIndexAsTheServerReadsThem)
{
    Stats().SetNumMemorizedSpells(0, 5, 1);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 5);
    r_panel.SetSlot(0, 5, 4, 0, 1, 1, 1);
    ASSERT_EQ(m_pMessage->Count(6, 16), 1u);
    qdv::test::RecordedMessageReader l_reader(m_pMessage->Sent(6, 16)[0]);
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "class index";
    EXPECT_EQ(l_reader.ReadDword(32), 4u);
    // A domain spell with empower in a level-5 slot: the slot's level, not the spell's own.
    EXPECT_EQ(l_reader.ReadByte(8), 5) << "slot level";
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "slot index";
    EXPECT_EQ(l_reader.ReadByte(8), 1) << "metamagic";
    EXPECT_EQ(r_panel.GetSlot(5, 0)->m_nSpell, 4);
    // Dragged out (cleared with a message), the server hears 6/17.
    r_panel.SetSlot(0, 5, -1, 0, 1, 0, 0);
    EXPECT_EQ(m_pMessage->Count(6, 17), 1u);
    EXPECT_EQ(r_panel.GetSlot(5, 0)->m_nSpell, -1);
}

TEST_F(SpellPanelTest, SetSlotIgnoresALevelOrSlotTheClassCannotHave)
{
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    for (const auto& [l_nIndex, l_nLevel] : std::vector<std::pair<int32_t, int32_t>>{{0, 12}, {5000, 1}, {2, 1}, {-1, 1}, {0, -1}}) {
        r_panel.SetSlot(l_nIndex, l_nLevel, 3, 1, 1, 0, 0);
        EXPECT_EQ(r_panel.GetSlotCount(1), 2) << l_nIndex << " " << l_nLevel;
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // A collapsed level takes nothing either, and has no free slot to fill.
    r_panel.ToggleLevel(&r_panel.GetRow(1));
    r_panel.SetSlot(0, 1, 3, 1, 1, 0, 0);
    EXPECT_EQ(r_panel.AddToFirstFreeSlot(1, 3, 0, 0, 0), 0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(SpellPanelTest, SlotsOfTheHighlightedLevelLightUpWhenEmptiedAndDarkenWhenFilled)
{
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    r_panel.HighlightLevel(1, 1);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "hilite");
    EXPECT_EQ(r_panel.AddToFirstFreeSlot(1, 3, 0, 0, 0), 1);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "default");
    EXPECT_EQ(r_panel.GetSlot(1, 1)->m_nSpell, -1);
    r_panel.GetSlot(1, 0)->Clear(0);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "hilite");
}

struct ListCase {
    const char* name;
    uint8_t classId;
    uint8_t classLevel;
    uint8_t domain1;
    uint8_t domain2;
    std::vector<int32_t> spells;
    std::vector<int32_t> domain;
};

void PrintTo(const ListCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class SpellListTest : public SpellPanelTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SpellListTest, ListsTheSpellsOfLevelOne)
{
    const ListCase& r_case = GetParam();
    SetClass(r_case.classId, r_case.classLevel);
    Stats().m_ClassInfo[0].m_nDomain1 = r_case.domain1;
    Stats().m_ClassInfo[0].m_nDomain2 = r_case.domain2;
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3, 1};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    std::vector<int32_t> l_domain;
    EXPECT_EQ(Listed(r_book, 1, &l_domain), r_case.spells);
    EXPECT_EQ(l_domain, r_case.domain);
}

INSTANTIATE_TEST_SUITE_P(
    SpellPanels, SpellListTest,
    ::testing::Values(ListCase{"BardKnownSpells", 1, 5, 0, 0, {3, 1}, {0, 0}},
                      ListCase{"SorcererKnownSpells", 9, 5, 0, 0, {3, 1}, {0, 0}},
                      ListCase{"WizardKnownSpells", 10, 5, 0, 0, {3, 1}, {0, 0}},
                      ListCase{"PaladinBelowLevelFour", 6, 3, 0, 0, {}, {}},
                      ListCase{"RangerBelowLevelFour", 7, 3, 0, 0, {}, {}},
                      ListCase{"PaladinFromLevelFour", 6, 4, 0, 0, {0, 1, 2}, {0, 0, 0}},
                      ListCase{"ClericWithBothDomains", 2, 1, 1, 2, {0, 1, 2, 5, 6}, {0, 0, 0, 1, 1}},
                      ListCase{"ClericDomainsSharingASpell", 2, 1, 1, 1, {0, 1, 2, 5}, {0, 0, 0, 1}},
                      ListCase{"ClericUnknownDomain", 2, 1, 200, 2, {0, 1, 2, 6}, {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<ListCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(SpellPanelTest, TheEmpowerRowNeedsItsFeat)
{
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    // Empower raises the level by two: a level-1 spell shows at level 3.
    EXPECT_FALSE(r_book.HasSpells(1, 3));
    Stats().m_aFeats.push_back(11);
    EXPECT_TRUE(r_book.HasSpells(1, 3));
    EXPECT_FALSE(r_book.HasSpells(1, 1)) << "below the adjustment";
    EXPECT_TRUE(r_book.HasSpells(0, 1));
}

TEST_F(SpellPanelTest, TheLevelButtonsAtEitherEndDoNothing)
{
    Stats().SetNumMemorizedSpells(0, 0, 1);
    Stats().SetNumMemorizedSpells(0, 1, 1);
    Stats().SetNumMemorizedSpells(0, 2, 1);
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    r_book.Update(0.02f);
    ASSERT_EQ(r_book.m_nEnabledLevels, 3);
    r_book.OnLevelDown();
    EXPECT_EQ(r_book.GetSelectedLevel(), 0);
    r_book.OnLevelUp();
    r_book.OnLevelUp();
    EXPECT_EQ(r_book.GetSelectedLevel(), 2);
    r_book.OnLevelUp();
    EXPECT_EQ(r_book.GetSelectedLevel(), 2);
    // Selecting a level expands it in the memorisation panel and collapses the one before.
    ASSERT_NE(m_pMemorize, nullptr);
    EXPECT_EQ(m_pMemorize->GetRow(2).IsChecked(), 1);
    EXPECT_EQ(m_pMemorize->GetRow(1).IsChecked(), 0);
}

TEST_F(SpellPanelTest, ABardOpensNoMemorisationPanelAndShowsNoArrow)
{
    SetClass(1, 5);
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    EXPECT_EQ(m_nOpened, 0);
    EXPECT_EQ(m_nDestroyed, 1);
    EXPECT_EQ(r_book.PreparesSpells(), 0);
    r_book.SelectSpell(3, 0, 0);
    EXPECT_EQ(r_book.IsArrowShown(), 0);

    // A wizard prepares the selected spell with the arrow.
    SetClass(10, 1);
    Stats().SetNumMemorizedSpells(0, 1, 1);
    r_book.SelectClass(0);
    EXPECT_EQ(m_nOpened, 1);
    r_book.OnLevelSelected(1);
    r_book.SelectSpell(3, 0, 0);
    EXPECT_EQ(r_book.IsArrowShown(), 1);
    r_book.OnArrowClicked();
    EXPECT_EQ(m_pMessage->Count(6, 16), 1u);
    ASSERT_NE(m_pMemorize, nullptr);
    EXPECT_EQ(m_pMemorize->GetSlot(1, 0)->m_nSpell, 3);
}

}  // namespace
}  // namespace party_test
