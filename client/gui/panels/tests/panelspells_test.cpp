// The spell memorisation panel and the spell book: rows, slot boxes, the bounds on what the server
// names, the messages of preparing and forgetting, which spells the book lists for a class, the
// book's page (its column of metamagic rows and spell entries, the class tabs, the arrow and the
// help panels) and dragging spells between slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientgui/panelfeatdescription.h"
#include "clientgui/panelspellbook.h"
#include "clientgui/panelspellmemorize.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guidragtracker.h"
#include "partyfixture.h"
#include "testsupport/fontwriter.h"

namespace party_test {
namespace {

constexpr uint8_t kIntelligence = CQDCCreatureStats::kIntelligence;
// Valid spell ids are therefore 0 to 7; the tests stay inside this range.
constexpr int32_t kSpells = 8;

// Builds the rules in memory instead of reading them from files, so the tests know exactly which
// spells, classes and domains exist. The player starts as a level 1 character of class 10, with
// one class and an intelligence of 18. Panels are made on request by Memorize() and Book(), after
// a test has set the slots and known spells it needs.
class SpellPanelTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        m_pRules = std::make_unique<CQDRules>();
        // The global is a plain pointer into the fixture's own object, so TearDown must clear it
        // before the rules are freed.
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpells;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpells);
        for (int32_t i = 0; i < kSpells; ++i) {
            CQDSpell& r_spell = l_pSpells->m_pSpells[i];
            // 255 marks a spell as not on a class's list. Filling the table first means that only
            // the levels set below can put a spell in front of a paladin or cleric.
            std::fill(std::begin(r_spell.m_lstSpellLevel), std::end(r_spell.m_lstSpellLevel), uint8_t{255});
            r_spell.m_cIcon = CResRef(("is_" + std::to_string(i)).c_str());
        }
        // Spells 0-2 are paladin spells of level 1, 3 a level-1 spell that takes empower; 5 and 6
        // are the domains' spells.
        for (int32_t i : {0, 1, 2}) {
            l_pSpells->m_pSpells[i].m_lstSpellLevel[CQDSpell::LEVEL_PALADIN] = 1;
            l_pSpells->m_pSpells[i].m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 1;
        }
        // Bit 1 allows empower. It is the only spell that has it, so an empowered list can hold
        // nothing but spell 3.
        l_pSpells->m_pSpells[3].m_nAllowedMetamagic = 1;
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        m_pRules->m_nNumClasses = 11;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(11);
        for (int32_t i = 0; i < 11; ++i) {
            // The classes share one ability, so a single score decides which levels can be cast
            // whatever class a test picks.
            m_pRules->m_lstClasses[i].m_nPrimaryAbility = kIntelligence;
            m_pRules->m_lstClasses[i].m_bIsSpellCasterClass = 1;
        }
        m_pRules->m_nNumDomains = 3;
        m_pRules->m_lstDomains = std::make_unique<CQDDomain[]>(3);
        for (int32_t i = 0; i < 3; ++i) {
            m_pRules->m_lstDomains[i].m_bValid = 1;
            // -1 means that the domain gives no spell at that level. Zero would not do, since it
            // is a valid spell id.
            std::fill(std::begin(m_pRules->m_lstDomains[i].m_lstSpells), std::end(m_pRules->m_lstDomains[i].m_lstSpells), -1);
        }
        // The index is the spell level: domain 1 gives spell 5 at level 1, domain 2 gives spell 6.
        // Neither is on a class list, so where they show up they came from the domain.
        m_pRules->m_lstDomains[1].m_lstSpells[1] = 5;
        m_pRules->m_lstDomains[2].m_lstSpells[1] = 6;
        SetClass(10, 1);
        Stats().m_anAbilities[kIntelligence] = 18;
    }
    // The order matters: the panels go while the rules they work with still exist, then the global
    // pointer, then the rules themselves.
    void TearDown() override
    {
        m_pMemorize.reset();
        m_pBook.reset();
        g_pRules = nullptr;
        m_pRules.reset();
        // The highlighted level is shared by the slots and outlives the panels, so a level left
        // here would light the slots of the next test.
        CGuiSpellSlot::HighlightedLevel() = -1;
    }
    CQDCCreatureStatsFull& Stats() { return *m_pPlayer->GetStats(); }
    // Writes the class at index 0 and makes it the only one. The panels' own SetClass and
    // SelectClass take that index, not the class id.
    void SetClass(uint8_t a_nClassId, uint8_t a_nLevel)
    {
        Stats().m_nNumClasses = 1;
        Stats().m_ClassInfo[0].m_nClass = a_nClassId;
        Stats().m_ClassInfo[0].m_nLevel = a_nLevel;
    }
    // Makes a new panel every time and frees the one before, so a reference from an earlier call
    // must not be used after this.
    CPanelSpellMemorize& Memorize()
    {
        m_pMemorize = std::make_unique<CPanelSpellMemorize>();
        m_pMemorize->OnModelLoaded();
        return *m_pMemorize;
    }
    // Expands the level as a click on its row does.
    void Expand(CPanelSpellMemorize& r_panel, int32_t a_nLevel)
    {
        // ToggleLevel flips the row, so it is unchecked first; an already expanded level would
        // otherwise collapse.
        r_panel.GetRow(a_nLevel).SetChecked(0);
        r_panel.ToggleLevel(&r_panel.GetRow(a_nLevel));
    }
    // The book does not own the memorisation panel. It opens, closes and finds it through these
    // three callbacks, which the fixture answers with its own panel and counts. The book made here
    // has no model, which is enough for the tests of lists and levels.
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
        // An open panel is kept, so the levels the book has expanded in it survive; the call is
        // counted either way.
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
    // Null while no memorisation panel is open.
    CPanel* GetMemorize() { return m_pMemorize.get(); }
    // The models of the book's page, rows and entries and of the memorisation slots, with the
    // nodes and states the panels use.
    void WriteSpellModels()
    {
        // The states of a check box, shared by the tabs, the tree rows and the spell entries; a
        // panel asks its model for a state by these names.
        const std::vector<std::string> l_box = {"uncheckedup", "checkedup", "uncheckeddown", "checkeddown",
                                                "hilite",      "checkedhilite", "disabled"};
        WriteQuad("PNL_SPELLBOOK", 400, 470, {30, 40, 110}, {"default"},
                  {{"root", 0, 0, 0}, {"Title", 200, 455, 0}, {"tabs", 10, 430, 0}, {"pages", 10, 10, 0}, {"xbutton", 370, 440, 0}});
        WriteQuad("CTL_WIZARDPAGE", 380, 400, {40, 50, 130}, {"default"},
                  {{"root", 0, 0, 0},        {"treeview", 8, 360, 0},   {"view0", 8, 8, 0},      {"view1", 352, 360, 0},
                   {"scrollmin", 360, 360, 0}, {"scrollmax", 360, 8, 0}, {"scrollpane", 0, 0, 0}, {"scrolldown", 8, 380, 0},
                   {"scrollup", 352, 380, 0}, {"classname", 190, 392, 0}, {"leveltabs", 26, 366, 0}});
        WriteQuad("CTL_SB_BTN_SPTAB", 32, 32, {60, 80, 160}, l_box, {{"next", 34, 0, 0}, {"text", 16, 16, 0}});
        // NextLink sits one row height below the origin, here 32, and 36 on the spell entry, so
        // that the next item of the column starts where this one ends.
        WriteQuad("CTL_TREEBTN_ROOT", 340, 32, {70, 90, 170}, l_box,
                  {{"root", 0, 0, 0}, {"NextLink", 0, -32, 0}, {"text", 40, -16, 0}, {"DescButton", 310, -16, 0}});
        WriteQuad("CTL_TREEBTN_SPEL", 320, 36, {80, 100, 180}, l_box,
                  {{"root", 0, 0, 0},      {"NextLink", 0, -36, 0},    {"icon", 4, -32, 0},
                   {"text0", 44, -4, 0},    {"text1", 260, -32, 0},     {"ArrowButton", 270, -18, 0},
                   {"DescriptionButton", 296, -18, 0}});
        WriteQuad("GUI_ICON_0X0L", 32, 32, {60, 160, 60}, {}, {{"icon", 0, 0, 0}});
        WriteQuad("CTL_SPL_BTN_AROW", 20, 20, {200, 200, 250}, {"up", "down", "hilite", "disabled"});
        WriteQuad("CTL_CG_BTN_HELP", 20, 20, {200, 250, 200}, {"up", "down", "hilite", "disabled"});
        WriteQuad("CTL_SPELLS_TMP", 340, 40, {50, 60, 140}, {}, {{"root", 0, 0, 0}, {"NextLink", 0, -40, 0}, {"Next", 2, -38, 0}});
        // The boxes are 36 wide and the Next node lies at 38, which leaves a gap of 2 between
        // neighbouring slots.
        for (const char* l_pSlot : {"CTL_SPELBX_FIRST", "CTL_SPELBX_NEXT"}) {
            WriteQuad(l_pSlot, 36, 36, {90, 110, 200}, {"default", "hilite"}, {{"icon", 2, 2, 0}, {"Next", 38, 0, 0}});
        }
        // The description panels' text font: a font the engine cannot find stays missing for the
        // tests after this one.
        qdv::test::GeneratedFont l_font;
        l_font.m_nWidth = 16;
        l_font.m_nHeight = 16;
        l_font.m_fFontHeight = 0.16f;
        l_font.m_fBaselineHeight = 0.12f;
        l_font.m_fTextureWidth = 0.16f;
        // Blank and line feed are the only glyphs, enough for a font that loads; no test compares
        // drawn text.
        l_font.m_glyphs.push_back({' ', 0, 0, 4, 16});
        l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_console", l_font));
    }
    // The book on its own model, as its layout loads it, for the wizard of the fixture.
    CPanelSpellBook& BookWithPage()
    {
        WriteSpellModels();
        CPanelSpellBook& r_book = Book();
        r_book.LoadModel("PNL_SPELLBOOK");
        r_book.OnModelLoaded();
        return r_book;
    }
    // The spells of the column in order, rows as -1 - row.
    std::vector<int32_t> Column(CPanelSpellBook& r_book)
    {
        std::vector<int32_t> l_column;
        for (int32_t i = 0; i < r_book.m_chain.GetCount(); ++i) {
            CGuiObject* l_pItem = r_book.m_chain.GetAt(i);
            if (auto* l_pEntry = dynamic_cast<CGuiSpellEntry*>(l_pItem)) {
                l_column.push_back(l_pEntry->GetSpell());
            } else {
                // Subtracting the array's start from the item's address gives the row's index.
                // This holds because whatever in the chain is not a spell entry is one of m_aRows.
                l_column.push_back(-1 - static_cast<int32_t>(static_cast<CGuiTreeRow*>(l_pItem) - r_book.m_aRows));
            }
        }
        return l_column;
    }
    // Walks GetNextSpell as the book does: the iterator starts at 0, the call moves it on, and a
    // negative spell ends the walk. The domain flags, when asked for, come out in step with the
    // spells.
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

// A box holds nine slots, so the tenth needs a second box and dropping back to nine removes it
// again.
TEST_F(SpellPanelTest, ALevelOfTenSlotsShowsTwoBoxesAndNineOne)
{
    Stats().SetNumMemorizedSpells(0, 1, 10);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    EXPECT_EQ(r_panel.GetSlotCount(1), 10);
    EXPECT_EQ(r_panel.GetBoxCount(1), 2);
    // Changing the count in the stats does not touch the panel; RefreshLevel brings the open level
    // in line with it.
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
    // A spell of level n needs a score of 10 + n.
    uint8_t intelligence;
    int32_t rows;
};

void PrintTo(const RowsCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class SpellRowsTest : public SpellPanelTest, public ::testing::WithParamInterface<RowsCase> {};

// Two limits apply, the slots and the ability. With 18 the slots decide: levels 0 to 3 make four
// rows. With 11 only levels 0 and 1 can be cast, so two rows remain, and with 9 not even level 0.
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

// The message carries class index, spell, slot level, slot index and metamagic, in this order and
// with these widths. The reader moves on with each read, so the lines below cannot be reordered.
TEST_F(SpellPanelTest, APreparedSpellNamesItsSlotByLevelAndIndexAsTheServerReadsThem)
{
    Stats().SetNumMemorizedSpells(0, 5, 1);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 5);
    r_panel.SetSlot(0, 5, 4, 0, 1, 1, 1);
    // Asserted rather than expected, since the next line takes the first message of this kind.
    ASSERT_EQ(m_pMessage->Count(6, 16), 1u);
    qdv::test::RecordedMessageReader l_reader(m_pMessage->Sent(6, 16)[0]);
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "class index";
    EXPECT_EQ(l_reader.ReadDword(32), 4u);
    // A domain spell with empower in a level-5 slot: the slot's level, not the spell's own.
    EXPECT_EQ(l_reader.ReadByte(8), 5) << "slot level";
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "slot index";
    EXPECT_EQ(l_reader.ReadByte(8), 1) << "metamagic";
    // The slot shows the spell at once, without waiting for an answer from the server.
    EXPECT_EQ(r_panel.GetSlot(5, 0)->m_nSpell, 4);
    // Dragged out (cleared with a message), the server hears 6/17.
    r_panel.SetSlot(0, 5, -1, 0, 1, 0, 0);
    EXPECT_EQ(m_pMessage->Count(6, 17), 1u);
    EXPECT_EQ(r_panel.GetSlot(5, 0)->m_nSpell, -1);
}

// Level and index can come from the server, so they are checked before anything is written. Level
// 1 has slots 0 and 1 here: 2 is the first index too many, 5000 must not make the panel grow slots
// up to it, and -1 lies below the range in either place.
TEST_F(SpellPanelTest, SetSlotIgnoresALevelOrSlotTheClassCannotHave)
{
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    // The pairs are index first, then level, as SetSlot takes them.
    for (const auto& [l_nIndex, l_nLevel] : std::vector<std::pair<int32_t, int32_t>>{{0, 12}, {5000, 1}, {2, 1}, {-1, 1}, {0, -1}}) {
        r_panel.SetSlot(l_nIndex, l_nLevel, 3, 1, 1, 0, 0);
        EXPECT_EQ(r_panel.GetSlotCount(1), 2) << l_nIndex << " " << l_nLevel;
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // A collapsed level takes nothing either, and has no free slot to fill.
    r_panel.ToggleLevel(&r_panel.GetRow(1));
    r_panel.SetSlot(0, 1, 3, 1, 1, 0, 0);
    // 0 tells the caller that no slot took the spell.
    EXPECT_EQ(r_panel.AddToFirstFreeSlot(1, 3, 0, 0, 0), 0);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(SpellPanelTest, SlotsOfTheHighlightedLevelLightUpWhenEmptiedAndDarkenWhenFilled)
{
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    // The second 1 limits the highlight to empty slots, which is why the state changes as soon as
    // a slot is filled or cleared.
    r_panel.HighlightLevel(1, 1);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "hilite");
    EXPECT_EQ(r_panel.AddToFirstFreeSlot(1, 3, 0, 0, 0), 1);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "default");
    // Only the first free slot took the spell; the second is still empty.
    EXPECT_EQ(r_panel.GetSlot(1, 1)->m_nSpell, -1);
    r_panel.GetSlot(1, 0)->Clear(0);
    EXPECT_STREQ(r_panel.GetSlot(1, 0)->m_pShownState, "hilite");
}

struct ListCase {
    const char* name;
    uint8_t classId;
    uint8_t classLevel;
    uint8_t domain1;
    // Set beside domain1 for any class, but only the cleric cases list spells from them.
    uint8_t domain2;
    std::vector<int32_t> spells;
    // One flag for each entry of spells: 1 where the spell comes from a domain, 0 where it comes
    // from the class.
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
    // Given to every class in the table and out of numerical order. Classes that learn spells must
    // return 3 before 1, while paladin and cleric must ignore this list and use the one in the
    // rules.
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3, 1};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    std::vector<int32_t> l_domain;
    EXPECT_EQ(Listed(r_book, 1, &l_domain), r_case.spells);
    EXPECT_EQ(l_domain, r_case.domain);
}

// Paladins and rangers list nothing below level 4. The cleric gets the class spells 0, 1 and 2
// first and then the domain spells 5 and 6. Two domains with the same spell list it once, and
// domain 200, beyond the three in the rules, is skipped while the second domain still counts.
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

// HasSpells takes the metamagic and the level shown. Spell 3 is known at level 1, so empowered it
// is found at 1 + 2 = 3, and only once feat 11 is there.
TEST_F(SpellPanelTest, TheEmpowerRowNeedsItsFeat)
{
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    // Empower raises the level by two: a level-1 spell shows at level 3.
    EXPECT_FALSE(r_book.HasSpells(1, 3));
    Stats().m_aFeats.push_back(11);
    EXPECT_TRUE(r_book.HasSpells(1, 3));
    // Empower at level 1 would look for spells of level -1, so the answer is no before any list is
    // read.
    EXPECT_FALSE(r_book.HasSpells(1, 1)) << "below the adjustment";
    EXPECT_TRUE(r_book.HasSpells(0, 1));
}

// Slots at levels 0, 1 and 2 enable three levels. Down at 0 and up at 2 stop there instead of
// wrapping round or reaching a level without slots.
TEST_F(SpellPanelTest, TheLevelButtonsAtEitherEndDoNothing)
{
    Stats().SetNumMemorizedSpells(0, 0, 1);
    Stats().SetNumMemorizedSpells(0, 1, 1);
    Stats().SetNumMemorizedSpells(0, 2, 1);
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    // The enabled levels are worked out in Update, so one frame must pass before they can be
    // checked.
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
    // The same level again keeps what the book expanded: the next level still collapses it.
    r_book.OnLevelSelected(2);
    r_book.OnLevelSelected(1);
    EXPECT_EQ(m_pMemorize->GetRow(1).IsChecked(), 1);
    EXPECT_EQ(m_pMemorize->GetRow(2).IsChecked(), 0);
}

// A bard casts from known spells without preparing them, so there is nothing to memorise: no panel
// opens and a selected spell gets no arrow.
TEST_F(SpellPanelTest, ABardOpensNoMemorisationPanelAndShowsNoArrow)
{
    SetClass(1, 5);
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    CPanelSpellBook& r_book = Book();
    r_book.SelectClass(0);
    EXPECT_EQ(m_nOpened, 0);
    // Choosing such a class closes the memorisation panel, which would otherwise show the slots of
    // the class before; the call comes even when none is open.
    EXPECT_EQ(m_nDestroyed, 1);
    EXPECT_EQ(r_book.PreparesSpells(), 0);
    r_book.SelectSpell(3, 0, 0);
    EXPECT_EQ(r_book.IsArrowShown(), 0);

    // A wizard prepares the selected spell with the arrow.
    SetClass(10, 1);
    // The arrow needs a free slot to fill, and this provides the only one at level 1.
    Stats().SetNumMemorizedSpells(0, 1, 1);
    r_book.SelectClass(0);
    EXPECT_EQ(m_nOpened, 1);
    r_book.OnLevelSelected(1);
    r_book.SelectSpell(3, 0, 0);
    EXPECT_EQ(r_book.IsArrowShown(), 1);
    // The arrow puts the spell into the first free slot of the open level and sends the same 6/16
    // message as a slot set by hand.
    r_book.OnArrowClicked();
    EXPECT_EQ(m_pMessage->Count(6, 16), 1u);
    ASSERT_NE(m_pMemorize, nullptr);
    EXPECT_EQ(m_pMemorize->GetSlot(1, 0)->m_nSpell, 3);
}

// ---- The book's page ----

TEST_F(SpellPanelTest, TheColumnListsTheRowsWithSpellsAndTheEntriesOfExpandedRows)
{
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3, 1};
    Stats().m_aFeats.push_back(11);
    // Levels 1 and 3 get a slot so that both can be selected: one for the plain spells, the other
    // for the empowered ones.
    for (uint8_t l_nLevel : {1, 3}) {
        Stats().SetNumMemorizedSpells(0, l_nLevel, 1);
    }
    CPanelSpellBook& r_book = BookWithPage();
    r_book.SelectClass(0);
    r_book.OnLevelSelected(1);
    // Selecting a level only asks for a new column; it is built in the next Update.
    r_book.Update(0.02f);
    // Row 1 (no metamagic) starts expanded; empower needs two levels more.
    EXPECT_EQ(Column(r_book), (std::vector<int32_t>{-1, 3, 1}));
    CGuiSpellEntry* l_pFirst = r_book.GetEntry(0, 0);
    ASSERT_NE(l_pFirst, nullptr);
    // The slot inside a book entry is locked, so the entry keeps showing its own spell.
    EXPECT_EQ(l_pFirst->m_slot.m_bLocked, 1);
    EXPECT_EQ(l_pFirst->m_slot.m_nLevel, 1);
    EXPECT_NE(l_pFirst->m_slot.m_pIcon, nullptr) << "the entry shows the spell's icon";
    EXPECT_GT(r_book.m_scrollBar.m_nRange, -1);

    // The same list again keeps its entries.
    r_book.RequestRebuild();
    r_book.Update(0.02f);
    // Comparing the address shows that an unchanged list is not built again, which would lose the
    // selection and any pointer to an entry.
    EXPECT_EQ(r_book.GetEntry(0, 0), l_pFirst);

    // At level 3 only the empowered level-1 spells show, under a collapsed empower row.
    r_book.OnLevelSelected(3);
    r_book.Update(0.02f);
    EXPECT_EQ(Column(r_book), (std::vector<int32_t>{-2}));
    EXPECT_EQ(r_book.GetEntryCount(0), 0) << "a row that leaves the column takes its entries";
    r_book.ToggleRow(1);
    // Toggling a row changes the column at once, without an Update in between.
    EXPECT_EQ(Column(r_book), (std::vector<int32_t>{-2, 3})) << "spell 1 takes no empower";
    EXPECT_EQ(r_book.GetEntry(1, 0)->GetMetaMagic(), 1);
    // The entry stands at the raised level, 1 + 2, because that is the level of the slot the
    // empowered spell will need.
    EXPECT_EQ(r_book.GetEntry(1, 0)->m_slot.m_nLevel, 3);
    r_book.ToggleRow(1);
    EXPECT_EQ(Column(r_book), (std::vector<int32_t>{-2}));
    EXPECT_EQ(r_book.m_aRows[1].IsChecked(), 0);
}

TEST_F(SpellPanelTest, ASelectedEntryCarriesTheArrowAndTheHelpButtonAndItsHelpDescribesTheSpell)
{
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3, 1};
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellBook& r_book = BookWithPage();
    r_book.SelectClass(0);
    r_book.OnLevelSelected(1);
    r_book.Update(0.02f);
    ASSERT_NE(m_pMemorize, nullptr);
    ASSERT_EQ(r_book.m_spellGroup.GetCount(), 2);
    // The second entry is spell 1, after 3 in the known list. Using the second one shows that
    // arrow and help follow the selection and not simply the first entry.
    CGuiSpellEntry* l_pSecond = r_book.GetEntry(0, 1);
    // The group selects by tab index, so the entry's own index is passed instead of its position
    // in the row.
    r_book.OnSpellSelected(l_pSecond->m_nTabIndex);
    EXPECT_EQ(r_book.IsArrowShown(), 1);
    EXPECT_EQ(r_book.m_arrowButton.m_pParent, l_pSecond);
    EXPECT_EQ(r_book.m_helpButton.m_pParent, l_pSecond);
    EXPECT_EQ(m_pMemorize->m_nHighlightLevel, 1) << "the empty slots of the level light up";
    r_book.OnArrowClicked();
    // Spell 1 lands in slot 0 of level 1, the first free one of the two.
    EXPECT_EQ(m_pMemorize->GetSlot(1, 0)->m_nSpell, 1);
    EXPECT_EQ(m_pMessage->Count(6, 16), 1u);

    r_book.OnHelpClicked();
    auto* l_pHelp = dynamic_cast<CPanelSpellDescription*>(m_pGui->GetTopPanel());
    ASSERT_NE(l_pHelp, nullptr);
    EXPECT_EQ(l_pHelp->m_nSpellId, 1);
    l_pHelp->CloseOnTop(0);

    // An entry that leaves the list takes the buttons off with it.
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    // The book does not watch the stats; after a change the rebuild has to be requested and then
    // done by Update.
    r_book.RequestRebuild();
    r_book.Update(0.02f);
    EXPECT_EQ(r_book.GetEntryCount(0), 1);
    EXPECT_EQ(r_book.IsArrowShown(), 0);
    // Arrow and help button are single members of the book that are hung on whichever entry is
    // selected. They must come off before that entry is destroyed, or their parent pointers would
    // be left pointing at it.
    EXPECT_EQ(r_book.m_arrowButton.m_pParent, nullptr);
    EXPECT_EQ(r_book.m_helpButton.m_pParent, nullptr);
    EXPECT_EQ(m_pMemorize->m_nHighlightLevel, -1);
}

// Row 0 lists spells without metamagic and has nothing to describe, so its button never gets a
// model. Row 1 is empower, whose help opens the description of feat 11.
TEST_F(SpellPanelTest, AMetamagicRowsHelpButtonDescribesItsFeat)
{
    Stats().m_ClassInfo[0].m_aKnownSpells[1] = {3};
    CPanelSpellBook& r_book = BookWithPage();
    EXPECT_EQ(r_book.m_aRows[0].m_helpButton.GetModel(), nullptr) << "the plain row has no feat";
    ASSERT_NE(r_book.m_aRows[1].m_helpButton.GetModel(), nullptr);
    r_book.m_aRows[1].OnHelpClicked();
    auto* l_pHelp = dynamic_cast<CPanelFeatDescription*>(m_pGui->GetTopPanel());
    ASSERT_NE(l_pHelp, nullptr);
    EXPECT_EQ(l_pHelp->m_nFeat, 11);
    l_pHelp->CloseOnTop(0);
}

TEST_F(SpellPanelTest, TheBooksTitleAndClassNameHangOnTheirNodesAndDraw)
{
    CPanelSpellBook& r_book = BookWithPage();
    // A text that hangs on nothing is never drawn: each must follow its node.
    EXPECT_NE(r_book.m_title.m_text.GetString()->GetAttachBehavior(-1), nullptr) << "the title";
    EXPECT_NE(r_book.m_className.m_text.GetString()->GetAttachBehavior(-1), nullptr) << "the class name";
}

// The fighter at index 0 casts nothing and gets no tab, so tab number and class index differ: tab
// 0 stands for class index 1 and tab 1 for index 2. A tab's m_nValue holds this translation.
TEST_F(SpellPanelTest, ClassTabsAreTheCastingClassesAndOpeningShowsTheFirst)
{
    constexpr uint8_t kFighter = 4;
    // The fixture makes every class a caster, so the fighter has to be taken out here, before the
    // book counts its tabs.
    m_pRules->m_lstClasses[kFighter].m_bIsSpellCasterClass = 0;
    Stats().m_nNumClasses = 3;
    Stats().m_ClassInfo[0].m_nClass = kFighter;
    Stats().m_ClassInfo[1].m_nClass = 10;
    Stats().m_ClassInfo[1].m_nLevel = 1;
    Stats().m_ClassInfo[2].m_nClass = 2;
    Stats().m_ClassInfo[2].m_nLevel = 1;
    CPanelSpellBook& r_book = BookWithPage();
    ASSERT_EQ(r_book.GetPageCount(), 2);
    EXPECT_EQ(r_book.m_aClassTabs[0].m_nValue, 1);
    EXPECT_EQ(r_book.m_aClassTabs[1].m_nValue, 2);
    EXPECT_EQ(r_book.m_aClassTabs[2].IsEnabled(), 0) << "a tab no class uses";
    EXPECT_STREQ(r_book.m_asClassCaptions[2].CStr(), "");
    r_book.OnOpened();
    // Opening selects the first tab, which is class index 1 with class id 10, not the fighter at
    // index 0.
    EXPECT_EQ(r_book.GetShownPage(), &r_book.m_page);
    EXPECT_EQ(r_book.m_nClassIndex, 1);
    EXPECT_EQ(r_book.m_nClassId, 10);
    r_book.OnClassTabSelected(1);
    EXPECT_EQ(r_book.m_nClassId, 2);
    // The third tab exists but has no class, so choosing it keeps the cleric shown.
    r_book.OnClassTabSelected(2);
    EXPECT_EQ(r_book.m_nClassId, 2) << "no class behind the third tab";
}

// ---- Dragging spells ----

enum class DropSource { kBookEntry, kSlot };
// kItself is whatever the source is, and kNothing means that no slot lies under the pointer at the
// release.
enum class DropTarget { kEmptySlot, kFilledSlot, kOtherLevel, kBookEntry, kItself, kNothing };

struct DropCase {
    const char* name;
    DropSource source;
    DropTarget target;
    // The target's answer to the drop (none without a target).
    int32_t answer;
    // Compared only when the target is a slot other than the source; in the rows with no target or
    // with the source itself it has no effect.
    int32_t targetSpell;
    int32_t sourceSpell;
    // Number of 6/16 messages, one for each slot that gets a spell; erased counts the 6/17
    // messages, one for each slot that loses its spell.
    size_t memorized;
    size_t erased;
};

void PrintTo(const DropCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class SpellDropTest : public SpellPanelTest, public ::testing::WithParamInterface<DropCase> {};

// Level 1 has two slots (slot 1 holds spell 1), level 2 one; the book's entry is spell 3 at level 1,
// a dragged slot is slot 0 of level 1 holding spell 3.
TEST_P(SpellDropTest, ADroppedSpellLandsAsTheDropTargetSays)
{
    const DropCase& r_case = GetParam();
    Stats().SetNumMemorizedSpells(0, 1, 2);
    Stats().SetNumMemorizedSpells(0, 2, 1);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    Expand(r_panel, 2);
    // Filling slots by SetSpell with these arguments sends nothing, so the counts at the end hold
    // only what the drop itself caused.
    r_panel.GetSlot(1, 1)->SetSpell(1, 0, 0, 0, 0);
    CGuiSpellEntry l_entry(1, 0);
    l_entry.Build(3, 0, 0);
    CGuiSpellSlot* l_pSource = &l_entry.m_slot;
    if (r_case.source == DropSource::kSlot) {
        l_pSource = r_panel.GetSlot(1, 0);
        l_pSource->SetSpell(3, 0, 0, 0, 0);
        l_pSource->SetReady(1);
    }
    CGuiSpellSlot* l_pTarget = nullptr;
    switch (r_case.target) {
    case DropTarget::kEmptySlot:
        l_pTarget = r_panel.GetSlot(1, 0);
        break;
    case DropTarget::kFilledSlot:
        l_pTarget = r_panel.GetSlot(1, 1);
        break;
    case DropTarget::kOtherLevel:
        l_pTarget = r_panel.GetSlot(2, 0);
        break;
    case DropTarget::kBookEntry:
        l_pTarget = &l_entry.m_slot;
        break;
    case DropTarget::kItself:
        l_pTarget = l_pSource;
        break;
    case DropTarget::kNothing:
        break;
    }
    // What the tracker does at the release: the slot under the pointer hears the drop first, then
    // the dragged slot hears the answer.
    l_pSource->OnLeftButtonDown();
    // Without a target the flags reach the source unchanged, and a source slot then treats the
    // spell as dragged out. With a target its answer takes their place.
    int32_t l_nFlags = CGuiDragTracker::kNoticeDropped;
    if (l_pTarget != nullptr) {
        l_nFlags = l_pTarget->OnDragNotice(l_nFlags, nullptr, nullptr);
        EXPECT_EQ(l_nFlags, r_case.answer);
    }
    l_pSource->OnDragReport(l_nFlags, nullptr, nullptr);
    if (l_pTarget != nullptr && l_pTarget != l_pSource) {
        EXPECT_EQ(l_pTarget->m_nSpell, r_case.targetSpell);
    }
    EXPECT_EQ(l_pSource->m_nSpell, r_case.sourceSpell);
    EXPECT_EQ(m_pMessage->Count(6, 16), r_case.memorized);
    EXPECT_EQ(m_pMessage->Count(6, 17), r_case.erased);
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr) << "the drag is over";
    // The press above made the real tracker take the mouse, but the drop was played by hand. The
    // capture is given back without a second report, before the local entry goes out of scope.
    m_pGui->m_dragTracker.ReleaseCaptureOnly();
}

// Slot 0 with spell 3 dropped on slot 1 with spell 1 swaps them, so the server hears two 6/16
// messages and no 6/17. A target of another level or a book entry refuses with 0x40; the dragged
// slot then forgets its spell with one 6/17, while a book entry keeps its spell and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    SpellPanels, SpellDropTest,
    ::testing::Values(DropCase{"BookEntryOnAnEmptySlotPreparesIt", DropSource::kBookEntry, DropTarget::kEmptySlot, 0xC8, 3, 3, 1, 0},
                      DropCase{"BookEntryOnAFilledSlotReplacesItsSpell", DropSource::kBookEntry, DropTarget::kFilledSlot, 0xC8, 3, 3, 1, 0},
                      DropCase{"BookEntryOnAnotherLevelChangesNothing", DropSource::kBookEntry, DropTarget::kOtherLevel, 0x40, -1, 3, 0, 0},
                      DropCase{"BookEntryDroppedNowhereStaysAndSendsNothing", DropSource::kBookEntry, DropTarget::kNothing, 0, -1, 3, 0, 0},
                      DropCase{"SlotOnAFilledSlotSwapsTheSpells", DropSource::kSlot, DropTarget::kFilledSlot, 0x48, 3, 1, 2, 0},
                      DropCase{"SlotOnAnotherLevelLeavesItAndForgetsItsSpell", DropSource::kSlot, DropTarget::kOtherLevel, 0x40, -1, -1, 0, 1},
                      DropCase{"SlotOnABookEntryLeavesItAndForgetsItsSpell", DropSource::kSlot, DropTarget::kBookEntry, 0x40, 3, -1, 0, 1},
                      DropCase{"SlotOnItselfChangesNothing", DropSource::kSlot, DropTarget::kItself, 0x48, 3, 3, 0, 0},
                      DropCase{"SlotDroppedNowhereForgetsItsSpell", DropSource::kSlot, DropTarget::kNothing, 0, -1, -1, 0, 1}),
    [](const ::testing::TestParamInfo<DropCase>& a_info) { return std::string(a_info.param.name); });

// Goes through the GUI's own drag tracker from press to release, where the drop cases above call
// the two handlers themselves.
TEST_F(SpellPanelTest, ADraggedSlotLightsItsLevelAndDraggedOutThroughTheTrackerIsForgotten)
{
    WriteSpellModels();
    Stats().SetNumMemorizedSpells(0, 1, 2);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    CGuiSpellSlot* l_pSlot = r_panel.GetSlot(1, 0);
    l_pSlot->SetSpell(3, 0, 0, 0, 0);
    r_panel.HighlightLevel(1, 1);
    EXPECT_STRNE(r_panel.GetSlot(1, 0)->m_pShownState, "hilite") << "only empty slots while choosing";
    EXPECT_STREQ(r_panel.GetSlot(1, 1)->m_pShownState, "hilite");

    // A press on an empty slot drags nothing.
    r_panel.GetSlot(1, 1)->OnLeftButtonDown();
    // The tracker takes the mouse only when there is a spell to carry.
    EXPECT_NE(m_pGui->GetCapture(), &m_pGui->m_dragTracker);

    m_pGui->OnMouseMove(100, 100);
    // The frame's hover names the slot the press lands on, and keeps naming it while the drag
    // holds the capture: where the drop ends is picked anew.
    m_pGui->m_pHovered = l_pSlot;
    l_pSlot->OnLeftButtonDown();
    ASSERT_EQ(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
    // A drag can also end on a filled slot, so the limit to empty slots is lifted while it lasts
    // and put back afterwards.
    EXPECT_EQ(r_panel.m_bHighlightEmptyOnly, 0) << "the drag lights every slot of the level";
    EXPECT_STREQ(l_pSlot->m_pShownState, "hilite");
    // A point well away from the slots, so that the release finds no target.
    m_pGui->OnMouseMove(1000, 700);
    m_pGui->m_dragTracker.OnCapturedMouseMove(1000, 700);
    m_pGui->m_dragTracker.OnLeftButtonUp();
    EXPECT_EQ(l_pSlot->m_nSpell, -1);
    ASSERT_EQ(m_pMessage->Count(6, 17), 1u);
    // Forgetting names only class index, level and slot index; unlike preparing, it carries no
    // spell.
    qdv::test::RecordedMessageReader l_reader(m_pMessage->Sent(6, 17)[0]);
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "class index";
    EXPECT_EQ(l_reader.ReadByte(8), 1) << "level";
    EXPECT_EQ(l_reader.ReadByte(8), 0) << "slot index";
    EXPECT_EQ(r_panel.m_nHighlightLevel, 1);
    EXPECT_EQ(r_panel.m_bHighlightEmptyOnly, 1) << "the highlight before the drag is back";

    // Escape during a drag changes nothing.
    l_pSlot->SetSpell(3, 0, 0, 0, 0);
    l_pSlot->OnLeftButtonDown();
    m_pGui->m_dragTracker.OnCapturedMouseMove(100, 300);
    // Losing the capture ends the drag without a drop, so the slot keeps spell 3 and the count of
    // 6/17 messages stays at the one from before.
    m_pGui->m_dragTracker.OnCaptureLost();
    EXPECT_EQ(l_pSlot->m_nSpell, 3);
    EXPECT_EQ(m_pMessage->Count(6, 17), 1u);
}

// The dragged slot is kept in a static pointer, and the tracker reports to it at the release. A
// slot destroyed in between must take itself out of both, or the release would call into freed
// memory.
TEST_F(SpellPanelTest, ASlotThatDiesWhileDraggedIsNoLongerHeard)
{
    Stats().SetNumMemorizedSpells(0, 1, 1);
    CPanelSpellMemorize& r_panel = Memorize();
    r_panel.SetClass(0);
    Expand(r_panel, 1);
    r_panel.GetSlot(1, 0)->SetSpell(3, 0, 0, 0, 0);
    r_panel.GetSlot(1, 0)->OnLeftButtonDown();
    ASSERT_NE(CGuiSpellSlot::DraggedSlot(), nullptr);
    // The server's update takes the level's slots away mid-drag.
    r_panel.ToggleLevel(&r_panel.GetRow(1));
    EXPECT_EQ(CGuiSpellSlot::DraggedSlot(), nullptr);
    m_pGui->m_dragTracker.OnCapturedMouseMove(1000, 700);
    m_pGui->m_dragTracker.OnLeftButtonUp();
    // The release lands on nothing, which would normally forget the spell; with the slot gone
    // there is no one left to send the message.
    EXPECT_EQ(m_pMessage->Count(6, 17), 0u);
}

}  // namespace
}  // namespace party_test
