// Use-on-target: which target kinds and cursors each picker sets up, the actions done at once, the
// filters, the messages the completions send (byte for byte) and that every path frees the picker.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientcontrol/qdcmousecursor.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/panelinventory.h"
#include "clientworld/qdcitem.h"
#include "controlfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace usetarget_test {

// Starts item, action and spell pickers against a small hand-built rule set and checks what they
// set up, what they send and that they go away afterwards. A picker is made with new and never
// deleted here: Start either acts at once and answers 0, or takes the capture and answers 1, after
// which a click or a cancel frees it. The fixture supplies the world those starts read, namely
// rules, another creature, three items and the GUI manager. Two parameter tables cover the starts
// that pick and those that act at once, and the remaining tests cover filters, completions and
// cancelling. Sent messages are recorded by the base fixture and compared as raw bytes or read
// field by field.
constexpr uint32_t kInvalid = 0x7f000000u;
constexpr uint32_t kOther = 0x80000020u;
constexpr uint32_t kItem = 0x80000030u;
constexpr uint32_t kSelfItem = 0x80000031u;
constexpr uint32_t kLyingItem = 0x80000032u;

using Bytes = std::vector<uint8_t>;
using Kinds = std::vector<std::pair<int32_t, int32_t>>;

// Spells by id: what their "TargetType" allows.
enum : int32_t {
    kSpellHeal = 1,         // 0x3 self and creature
    kSpellCreature = 2,     // 0x2 creature only
    kSpellSelfOrItem = 3,   // 0x9
    kSpellSelf = 4,         // 0x1
    kSpellGround = 5,       // 0x4
    kSpellMaster = 6,       // sub-spells 7 and 8
    kSpellSubFirst = 7,     // 0x2, feat choice 3
    kSpellSubSecond = 8,    // 0x30, feat choice 4
    kSpellEverything = 9,   // 0x7f
    // Sizes the spell array and the target table in BuildRules, so a new id needs an entry in that
    // table too. Ids from 10 up, such as the 99 used below, count as unknown spells.
    kSpellCount = 10
};
// The named feats are written into expected messages as single bytes inside braces, so an id above
// 255 would not compile there. The count must stay above 947, the highest feat BuildRules marks
// valid.
enum : uint16_t { kFeatCreatures = 50, kFeatSelf = 51, kFeatSpell = 52, kFeatCount = 1000 };

class UseTargetTest : public ControlTest {
protected:
    // The GUI manager, cursor and rules are in place before any test body runs a Start. The other
    // creature stands at (30, 40, 0), away from the player's (10, 20, 0.3), so a position taken
    // from the wrong creature would show up in the bytes.
    void SetUp() override
    {
        ControlTest::SetUp();
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        In().m_pMouseCursor = new CQDCMouseCursor();
        In().m_pGuiInGame = new CQDGuiInGame();
        BuildRules();
        m_pOther = new CQDCCreature(kOther);
        m_pOther->m_vPosition = Vector{30.0f, 40.0f, 0.0f};
        ASSERT_EQ(App().AddClientObject(m_pOther), 0);
        // An item of plain base item 0 with three powers (spell 3, unlock, spell 2), one of base
        // item 1 whose power always acts on its user, and one that lies on the ground.
        m_pItem = AddItem(kItem, 0, {{15, 0}, {55, 0}, {15, 1}, {70, 0}, {80, 0}, {15, 3}});
        m_pSelfItem = AddItem(kSelfItem, 1, {{15, 1}});
        m_pLyingItem = AddItem(kLyingItem, 0, {});
        m_pLyingItem->m_vPosition = Vector{7.0f, 8.0f, 0.0f};
        // Only this item is given a possessor. The lying item gets a position instead, which a
        // completion is expected to send.
        m_pItem->SetPossessor(kPlayer);
    }
    // Runs even when an assertion in SetUp or in a test has failed, so it has to cope with a
    // half-built fixture.
    void TearDown() override
    {
        // OpenInventory writes the open state straight into the panel, so it is put back by hand
        // while the in-game GUI still exists.
        for (CPanelInventory* l_pPanel : {App().GetInventoryPanel(), App().GetOtherInventoryPanel()}) {
            if (l_pPanel != nullptr) {
                l_pPanel->m_nOpenState = 0;
            }
        }
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        delete m_pOther;
        delete m_pItem;
        delete m_pSelfItem;
        delete m_pLyingItem;
        delete In().m_pMouseCursor;
        In().m_pMouseCursor = nullptr;
        GetClientProgram().m_pGuiMan.reset();
        // The global only borrows the rules, so it is cleared before their owner frees them.
        g_pRules = nullptr;
        m_pRules.reset();
        ControlTest::TearDown();
    }

    // Builds just enough rules for the starts: ten spells, a feat table that is mostly invalid,
    // two base items and the table that turns an item's cast-spell subtype into a spell. It
    // returns void because the assertion at its end needs that.
    void BuildRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = kSpellCount;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(kSpellCount);
        // Indexed by spell id, so the order must match the enum: entry 3 is 0x9 for
        // kSpellSelfOrItem and entry 8 is 0x30 for kSpellSubSecond.
        const uint16_t l_aTargets[kSpellCount] = {0, 0x3, 0x2, 0x9, 0x1, 0x4, 0x2, 0x2, 0x30, 0x7f};
        for (int32_t i = 0; i < kSpellCount; ++i) {
            l_pSpells->m_pSpells[i].m_nTargetType = l_aTargets[i];
            l_pSpells->m_pSpells[i].m_bHostile = 0;
        }
        // The one hostile spell. Picked through the spell picker it sets m_bOrdinaryPick to 1,
        // whereas the same spell from an item's power leaves it 0.
        l_pSpells->m_pSpells[kSpellCreature].m_bHostile = 1;
        CQDSpell& r_master = l_pSpells->m_pSpells[kSpellMaster];
        r_master.m_nSubRadialSpellCount = 2;
        // Allocated at the full column count although two are used; make_unique zeroes the rest.
        r_master.m_pSubRadialSpell = std::make_unique<int32_t[]>(CQDSpell::kSubRadialColumns);
        r_master.m_pSubRadialSpell[0] = kSpellSubFirst;
        r_master.m_pSubRadialSpell[1] = kSpellSubSecond;
        // A sub-spell's feat id carries the choice in its high half and the feat in its low half:
        // (3 << 16) | 52 is 196660. A feat start given (4 << 16) | 52 therefore matches the second
        // sub-spell, not this one.
        l_pSpells->m_pSpells[kSpellSubFirst].m_nFeatId = (3 << 16) | kFeatSpell;
        l_pSpells->m_pSpells[kSpellSubSecond].m_nFeatId = (4 << 16) | kFeatSpell;
        m_pRules->m_pSpellArray = std::move(l_pSpells);

        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(kFeatCount);
        m_pRules->m_nNumFeats = kFeatCount;
        // Marks the whole table invalid first, so an id that is in range but not listed below,
        // such as 77, behaves as an unknown feat.
        for (uint16_t i = 0; i < kFeatCount; ++i) {
            m_pRules->m_lstFeats[i].m_bValid = 0;
        }
        for (uint16_t l_nFeat : {uint16_t{19}, uint16_t{28}, uint16_t{30}, uint16_t{204}, uint16_t{389},
                                 uint16_t{390}, uint16_t{425}, uint16_t{866}, uint16_t{899}, uint16_t{947},
                                 uint16_t{kFeatCreatures}, uint16_t{kFeatSelf}, uint16_t{kFeatSpell}}) {
            CQDFeat& r_feat = m_pRules->m_lstFeats[l_nFeat];
            r_feat.m_bValid = 1;
            r_feat.m_bTargetSelf = 0;
            // No spell behind the feat; kFeatSpell alone gets one, a few lines down.
            r_feat.m_nSpellId = -1;
        }
        m_pRules->m_lstFeats[kFeatSelf].m_bTargetSelf = 1;
        m_pRules->m_lstFeats[kFeatSpell].m_nSpellId = kSpellMaster;

        auto l_pBaseItems = std::make_unique<CQDBaseItemArray>();
        l_pBaseItems->m_nNumBaseItems = 2;
        l_pBaseItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(2);
        // The behaviour value decides between picking and acting at once: the same creature-only
        // power starts a pick on an item of base 0 and is used on the player straight away on one
        // of base 1.
        l_pBaseItems->m_pBaseItems[0].m_nQBBehaviourType = 0;
        l_pBaseItems->m_pBaseItems[1].m_nQBBehaviourType = 2;
        m_pRules->m_pBaseItemArray = std::move(l_pBaseItems);

        // Cast-spell subtypes: 0 casts spell 3 (self or item), 1 spell 2 (creatures), 3 the
        // spell with sub-spells.
        const char* l_pTable = "\n\n   Label  SpellIndex\n0  SelfOrItem  3\n1  Creature  2\n2  Heal  1\n3  Master  6\n";
        // The row number is the property's subtype. A property {15, 3} reads row 3 and finds spell
        // 6, the one with sub-spells.
        m_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
        ASSERT_EQ(m_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                      l_pTable, static_cast<uint32_t>(std::strlen(l_pTable))),
                  1);
    }

    // Makes an item whose properties are given as id and subtype. Their position in the list is
    // the index a use-item selector names in its low half: for kItem, 1 is {55, 0} and 5 is {15,
    // 3}. The caller owns the result, and TearDown deletes it.
    CQDCItem* AddItem(uint32_t a_oid, uint32_t a_nBase, const std::vector<std::pair<uint16_t, uint16_t>>& a_props)
    {
        auto* l_pItem = new CQDCItem(a_oid, a_nBase);
        // The count comes first, since the loop writes into the properties by index.
        l_pItem->SetPropertyCount(static_cast<int32_t>(a_props.size()));
        for (size_t i = 0; i < a_props.size(); ++i) {
            CQDCItemProperty* l_pProperty = l_pItem->GetItemProperty(static_cast<int32_t>(i));
            l_pProperty->m_nPropertyId = a_props[i].first;
            l_pProperty->m_nSubtype = a_props[i].second;
        }
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(App().AddClientObject(l_pItem), 0);
        return l_pItem;
    }
    void OpenInventory() { App().GetInventoryPanel()->m_nOpenState = CPanel::kOpen; }

    // Keeps order and duplicates, so a spell that adds kind 5 twice must be expected to show it
    // twice.
    Kinds KindsOf(const CGuiTargetPicker& a_picker) const
    {
        Kinds l_kinds;
        for (const CGuiTargetPicker::CTargetKind& r_kind : a_picker.GetTargetKinds()) {
            l_kinds.emplace_back(r_kind.m_nKind, r_kind.m_nCursor);
        }
        return l_kinds;
    }
    // The picker the GUI holds now (null when none is active).
    CGuiTargetPicker* Active() const { return CGuiTargetPicker::GetActive(); }
    // Insists on exactly one message in total, not just one of the given kind, so an extra message
    // of another kind fails too. On a mismatch it returns no bytes, which makes the caller's
    // comparison fail instead of reading a missing element.
    Bytes Only(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        EXPECT_EQ(m_pMessage->m_aSent.size(), 1u);
        std::vector<RecordedMessage> l_sent = m_pMessage->Sent(a_nMajor, a_nMinor);
        return l_sent.size() == 1 ? l_sent[0].m_aBytes : Bytes{};
    }

    std::unique_ptr<CQDRules> m_pRules;
    // The pointers start null so that TearDown can delete them even if SetUp stopped at a failed
    // assertion.
    CQDCCreature* m_pOther = nullptr;
    CQDCItem* m_pItem = nullptr;
    CQDCItem* m_pSelfItem = nullptr;
    CQDCItem* m_pLyingItem = nullptr;
};

// ---- What each start sets up ----

struct StartCase {
    // Becomes the last part of the test's name through the lambda that ends the table, so it has
    // to be unique there and made of letters, digits and underscores.
    const char* m_pName;
    // A function rather than a finished picker, because the table's values are built before SetUp
    // has made the GUI manager and the rules that Start uses.
    std::function<int()> m_start;
    int m_nAnswer;
    Kinds m_kinds;
    // Shown over anything that fits no pair or is refused by the filter.
    int32_t m_nDefaultCursor;
    int32_t m_bOrdinaryPick;
};

// GoogleTest finds this through the type's namespace and prints the name instead of a dump of the
// object's bytes.
void PrintTo(const StartCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class UseTargetStartTable : public UseTargetTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(UseTargetStartTable, StartSetsUpThePick)
{
    const StartCase& r_case = GetParam();
    EXPECT_EQ(r_case.m_start(), r_case.m_nAnswer);
    CGuiTargetPicker* l_pPicker = Active();
    // Stops here on null, since the checks below read through the pointer.
    ASSERT_NE(l_pPicker, nullptr);
    EXPECT_EQ(KindsOf(*l_pPicker), r_case.m_kinds);
    EXPECT_EQ(l_pPicker->m_nDefaultCursor, r_case.m_nDefaultCursor);
    EXPECT_EQ(l_pPicker->m_bOrdinaryPick, r_case.m_bOrdinaryPick);
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "nothing is sent before a target is chosen";
    // A right click cancels: nothing is sent and the picker is freed.
    SafePointer<CGuiObjectLife> l_alive(&l_pPicker->m_life);
    // Sent through the manager rather than to the picker, which also proves that the picker holds
    // the capture. The picker is gone afterwards, so only the safe pointer may be asked about it.
    GetGuiMan()->OnRightButtonDown();
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

// The pair expected for spells aimed at creatures: kind 5 with cursor 29.
const Kinds kCast{{5, 29}};

// Where pairs are expected, the default cursor is two above theirs, such as 29 and 31 or 41 and
// 43; the feat that casts a spell is the exception with 29 and 39. A start that finds nothing to
// pick still answers 1 and leaves an empty list with default 39. Spell 9 allows 0x7f and yields
// seven pairs, one for each bit from the lowest up, so kind 5 comes twice, for self and for
// creature.
INSTANTIATE_TEST_SUITE_P(
    Starts, UseTargetStartTable,
    ::testing::Values(
        StartCase{"ItemSpellForCreatures", [] { return (new CGuiUseItemPicker)->Start(kItem, 2, "is_icon"); }, 1,
                  kCast, 31, 0},
        StartCase{"ItemUnlockPicksDoorsAndPlaceables", [] { return (new CGuiUseItemPicker)->Start(kItem, 1, ""); },
                  1, {{10, 41}, {9, 41}}, 43, 0},
        StartCase{"ItemDisarm", [] { return (new CGuiUseItemPicker)->Start(kItem, 3, ""); }, 1,
                  {{2, 33}, {5, 33}, {10, 33}, {9, 33}}, 35, 0},
        StartCase{"ItemHeal", [] { return (new CGuiUseItemPicker)->Start(kItem, 4, ""); }, 1,
                  {{2, 55}, {5, 55}, {10, 55}, {9, 55}}, 57, 0},
        StartCase{"ItemSubSpellByTheSelectorsHighHalf",
                  [] { return (new CGuiUseItemPicker)->Start(kItem, (1u << 16) | 5u, ""); }, 1,
                  {{10, 29}, {9, 29}}, 31, 0},
        StartCase{"AttackPicksOtherCreaturesInTheOrdinaryOrder",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_ATTACK, 0, ""); }, 1, {{5, 7}},
                  9, 1},
        StartCase{"FeatWithoutSpellPicksCreatures",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, kFeatCreatures, ""); },
                  1, {{5, 37}}, 39, 0},
        StartCase{"FeatSpellTakesTheSubSpellOfItsChoice",
                  [] {
                      // Choice 4 leads to sub-spell 8 with 0x30, hence kinds 10 and 9. Choice 3
                      // would lead to sub-spell 7, which aims at creatures.
                      return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, (4 << 16) | kFeatSpell, "");
                  },
                  1, {{10, 29}, {9, 29}}, 39, 0},
        StartCase{"UnknownFeatPicksNothing",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, 77, ""); }, 1, {}, 39, 0},
        StartCase{"SkillNinePicksOnlyDoorsAndPlaceables",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_SKILL, 9, ""); }, 1,
                  {{10, 37}, {9, 37}}, 39, 0},
        StartCase{"OtherSkillsPickCreatures",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_SKILL, 6, ""); }, 1,
                  {{5, 37}}, 39, 0},
        StartCase{"CombatModeFivePicksACreature",
                  [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_COMBAT_MODE, 5, ""); }, 1,
                  {{5, 37}}, 39, 0},
        StartCase{"Talk", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_TALK, 0, ""); }, 1,
                  {{5, 11}}, 13, 0},
        StartCase{"Examine", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_EXAMINE, 0, ""); },
                  1, {{5, 17}, {6, 17}, {9, 17}, {10, 17}}, 19, 0},
        StartCase{"Barter", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_BARTER, 0, ""); },
                  1, {{5, 37}}, 39, 0},
        StartCase{"AnUnknownActionPicksNothing", [] { return (new CGuiActionPicker)->Start(4, 0, ""); }, 1, {}, 39,
                  0},
        StartCase{"SpellKindsFollowEveryTargetBitInOrder",
                  [] { return (new CGuiSpellPicker)->Start(kSpellEverything, "", 0); }, 1,
                  {{5, 29}, {5, 29}, {2, 29}, {6, 29}, {10, 29}, {9, 29}, {7, 29}}, 31, 0},
        StartCase{"AHostileSpellPicksInTheOrdinaryOrder",
                  [] { return (new CGuiSpellPicker)->Start(kSpellCreature, "", 0); }, 1, kCast, 31, 1},
        StartCase{"AGroundSpell", [] { return (new CGuiSpellPicker)->Start(kSpellGround, "", 1); }, 1, {{2, 29}},
                  31, 0},
        StartCase{"ASpellWithSubSpellsAimsLikeItsFirst",
                  [] { return (new CGuiSpellPicker)->Start(kSpellMaster, "", 0); }, 1, kCast, 31, 0},
        StartCase{"AnUnknownSpellPicksNothing", [] { return (new CGuiSpellPicker)->Start(99, "", 0); }, 1, {}, 39,
                  0}),
    [](const ::testing::TestParamInfo<StartCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Done at once ----

struct AtOnceCase {
    const char* m_pName;
    std::function<int()> m_start;
    uint8_t m_nMajor;
    uint8_t m_nMinor;
    // The whole message, header and closing byte included.
    Bytes m_bytes;
};

void PrintTo(const AtOnceCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class UseTargetAtOnceTable : public UseTargetTest, public ::testing::WithParamInterface<AtOnceCase> {};

// An answer of 0 means the work is done: no picker may be left active or holding the capture, and
// the one message must already be out.
TEST_P(UseTargetAtOnceTable, ActsWithoutAPickAndFreesThePicker)
{
    const AtOnceCase& r_case = GetParam();
    EXPECT_EQ(r_case.m_start(), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(GetGuiMan()->GetCapture(), nullptr);
    EXPECT_EQ(Only(r_case.m_nMajor, r_case.m_nMinor), r_case.m_bytes);
}

// The fourth byte of a message counts the bytes ahead of the closing one: a combat mode message
// has 9 bytes and says 8. Ids and floats go lowest byte first, so the player's x of 10.0,
// 0x41200000, appears as 0, 0, 0x20, 0x41. In an item selector the low half is the property index
// and 0xff above it means no sub-spell, so 0xff0000 is property 0 without one.
INSTANTIATE_TEST_SUITE_P(
    AtOnce, UseTargetAtOnceTable,
    ::testing::Values(
        // Feat 28 switches combat mode 3 with no target.
        AtOnceCase{"FeatTwentyEightSetsCombatModeThree",
                   [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, 28, ""); }, 6, 10,
                   {'p', 6, 10, 8, 0, 0, 0, 3, 0x60}},
        AtOnceCase{"FeatNineFortySevenSetsModeTwelve",
                   [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, 947, ""); }, 6, 10,
                   {'p', 6, 10, 8, 0, 0, 0, 12, 0x60}},
        AtOnceCase{"SkillTenSetsCombatModeTwo",
                   [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_SKILL, 10, ""); }, 6, 10,
                   {'p', 6, 10, 8, 0, 0, 0, 2, 0x60}},
        AtOnceCase{"AnotherCombatModeIsSetAtOnce",
                   [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_COMBAT_MODE, 1, ""); }, 6, 10,
                   {'p', 6, 10, 8, 0, 0, 0, 1, 0x60}},
        // Feat 51 acts on its user: the player's own creature, no position.
        AtOnceCase{"ASelfFeatActsOnThePlayer",
                   [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, kFeatSelf, ""); }, 6, 6,
                   {'p', 6, 6, 15, 0, 0, 0, kFeatSelf, 0, 0, 0, 9, 0, 0, 0x80, 0x60}},
        // Spell 3 (0x9) from item power 0 with the inventory closed: used on the player.
        AtOnceCase{"ItemSelfOrItemSpellWithTheInventoryClosed",
                   [] { return (new CGuiUseItemPicker)->Start(kItem, 0xff0000u, ""); }, 6, 9,
                   {'p', 6, 9, 16, 0, 0, 0, 0x30, 0, 0, 0x80, 0, 9, 0, 0, 0x80, 0xC8}},
        // The base item's "QBBehaviour" 2 uses a creature-only power on its user.
        AtOnceCase{"ItemBaseBehaviourTwoActsOnTheUser",
                   [] { return (new CGuiUseItemPicker)->Start(kSelfItem, 0xff0000u, ""); }, 6, 9,
                   {'p', 6, 9, 16, 0, 0, 0, 0x31, 0, 0, 0x80, 0, 9, 0, 0, 0x80, 0xC8}},
        // Spell 4 (0x1): cast on the player at the player's position (10, 20, 0.3).
        AtOnceCase{"ASelfSpellIsCastOnThePlayer",
                   [] {
                       // Packs several fields into one number: spell 4 in the low half, 1 from bit
                       // 16, 2 from bit 20 and 5 from bit 23. The message carries the spell as
                       // four bytes and then 2, 1, 5, so the fields are not sent in the order of
                       // their bits.
                       return (new CGuiSpellPicker)->Start(kSpellSelf | (1u << 16) | (2u << 20) | (5u << 23), "", 0);
                   },
                   6, 18,
                   {'p', 6,    18,   33,   0,    0,    0,    4,    0,    0,    0,    2,    1,    5,    3, 9, 0,
                    0,   0x80, 0,    0,    0x20, 0x41, 0,    0,    0xa0, 0x41, 0x9a, 0x99, 0x99, 0x3e, 1, 0, 0x60}},
        // Spell 3 (0x9) with both inventory panels closed: cast on the player, its target type 9.
        AtOnceCase{"ASelfOrItemSpellWithTheInventoryClosed",
                   [] { return (new CGuiSpellPicker)->Start(kSpellSelfOrItem, "", 0); }, 6, 18,
                   {'p', 6,    18,   33,   0,    0,    0,    3,    0,    0,    0,    0,    0,    0,    3, 9, 0,
                    0,   0x80, 0,    0,    0x20, 0x41, 0,    0,    0xa0, 0x41, 0x9a, 0x99, 0x99, 0x3e, 9, 0, 0x60}},
        // Ability 4 at caster level 7 on the player and at its position.
        AtOnceCase{"ASelfAbilityIsUsedOnThePlayer",
                   [] { return (new CGuiSpellPicker)->Start(kSpellSelf | (7u << 16), "", 1); }, 6, 35,
                   {'p', 6,    35, 29, 0, 0,    0,    4,    0,    0,    0,    7, 3, 9, 0,
                    0,   0x80, 0,  0,  0x20, 0x41, 0, 0, 0xa0, 0x41, 0x9a, 0x99, 0x99, 0x3e, 0x60}}),
    [](const ::testing::TestParamInfo<AtOnceCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- The filters ----

TEST_F(UseTargetTest, SpellTargetsTheOwnCreatureOnlyWithTheSelfBit)
{
    struct FilterCase {
        int32_t m_nSpell;
        uint32_t m_oidTarget;
        int32_t m_nRejected;
    };
    // Spell 2 (0x2) lacks the self bit, so the player is refused; spell 4 (0x1) lacks the creature
    // bit, so the other creature is. Spell 2 still lets the lying item through: it is the list of
    // kinds that keeps items out of that pick, not this filter. Spell 99 has no entry and refuses
    // its target.
    const FilterCase l_aCases[] = {
        {kSpellHeal, kPlayer, 0},       {kSpellHeal, kOther, 0},     {kSpellCreature, kPlayer, 1},
        {kSpellCreature, kOther, 0},    {kSpellSelf, kPlayer, 0},    {kSpellSelf, kOther, 1},
        {kSpellCreature, kLyingItem, 0}, {99, kOther, 1},
    };
    for (const FilterCase& r_case : l_aCases) {
        SCOPED_TRACE(std::to_string(r_case.m_nSpell) + " on " + std::to_string(r_case.m_oidTarget));
        // The filter is static and takes the spell itself, so no picker needs to be started.
        const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(r_case.m_nSpell);
        EXPECT_EQ(CGuiUseTargetPicker::RejectSpellTarget(l_pSpell, r_case.m_oidTarget), r_case.m_nRejected);
    }
}

TEST_F(UseTargetTest, AHealingSpellAcceptsTheOwnCreatureAndACreatureOnlySpellRejectsIt)
{
    ASSERT_EQ((new CGuiSpellPicker)->Start(kSpellHeal, "", 0), 1);
    EXPECT_EQ(Active()->ChooseTarget(5, kPlayer, Vector{0, 0, 0}), 1);
    EXPECT_EQ(m_pMessage->Count(6, 18), 1u);
    EXPECT_EQ(Active(), nullptr);

    // Only counts everything recorded so far, so the first cast has to be dropped before the next
    // one is compared.
    m_pMessage->Clear();
    ASSERT_EQ((new CGuiSpellPicker)->Start(kSpellCreature, "", 0), 1);
    EXPECT_EQ(Active()->ChooseTarget(5, kPlayer, Vector{0, 0, 0}), 0) << "the picker stays";
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The refused click left the same pick running, so it can be completed without another Start.
    EXPECT_EQ(Active()->ChooseTarget(5, kOther, Vector{0, 0, 0}), 1);
    // Spell 2 at the other creature, no position, with its target type 0x2.
    EXPECT_EQ(Only(6, 18), (Bytes{'p', 6, 18, 21, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0x20, 0, 0, 0x80, 2, 0, 0x60}));
}

TEST_F(UseTargetTest, SelfOrItemWithTheInventoryOpenPicksAnItemOrTheOwnCreature)
{
    // With the inventory closed this same power is used on the player at once; the open panel is
    // what turns it into a pick.
    OpenInventory();
    ASSERT_EQ((new CGuiUseItemPicker)->Start(kItem, 0xff0000u, ""), 1);
    EXPECT_EQ(KindsOf(*Active()), (Kinds{{5, 29}, {6, 29}}));
    // Kind 5 is in the list for the player's sake. Spell 3 allows 0x9, self and item, so the
    // filter turns away another creature of that kind.
    EXPECT_EQ(Active()->ChooseTarget(5, kOther, Vector{0, 0, 0}), 0) << "no other creature";
    // An item lying on the ground is aimed at where it lies.
    EXPECT_EQ(Active()->ChooseTarget(6, kLyingItem, Vector{0, 0, 0}), 1);
    ASSERT_EQ(m_pMessage->Count(6, 9), 1u);
    // Fields have to be read in the order they were written: item, property index, target, then
    // the position.
    RecordedMessageReader l_reader(m_pMessage->Sent(6, 9)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kItem);
    EXPECT_EQ(l_reader.ReadByte(), 0);
    EXPECT_EQ(l_reader.ReadObjectId(), kLyingItem);
    // The click passed (0, 0, 0), so 7 and 8 can only come from the item's own position.
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 7.0f);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 8.0f);

    m_pMessage->Clear();
    ASSERT_EQ((new CGuiSpellPicker)->Start(kSpellSelfOrItem, "", 0), 1) << "the spell picker asks the same";
    EXPECT_EQ(KindsOf(*Active()), (Kinds{{5, 29}, {6, 29}}));
    GetGuiMan()->OnRightButtonDown();
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(UseTargetTest, AttackAndTalkNeverTakeTheOwnCreature)
{
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_ATTACK, 0, ""), 1);
    EXPECT_EQ(Active()->ChooseTarget(5, kPlayer, Vector{0, 0, 0}), 0);
    EXPECT_EQ(Active()->ChooseTarget(5, kOther, Vector{0, 0, 0}), 1);
    EXPECT_EQ(Only(6, 2), (Bytes{'p', 6, 2, 11, 0, 0, 0, 0x20, 0, 0, 0x80, 0x60}));

    m_pMessage->Clear();
    // Value 2 makes the creature one that can't be talked to. Changing it to 1 below, while the
    // pick is running, is enough for the next click to succeed, so the filter reads it at the
    // click and not at Start.
    m_pOther->m_nReactionByte = 2;
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_TALK, 0, ""), 1);
    EXPECT_EQ(Active()->ChooseTarget(5, kPlayer, Vector{0, 0, 0}), 0);
    EXPECT_EQ(Active()->ChooseTarget(5, kOther, Vector{0, 0, 0}), 0) << "a creature that cannot talk";
    m_pOther->m_nReactionByte = 1;
    EXPECT_EQ(Active()->ChooseTarget(5, kOther, Vector{0, 0, 0}), 1);
    EXPECT_EQ(m_pMessage->Count(6, 8), 1u);
}

TEST_F(UseTargetTest, AnAttackingPlayerAttacksAtOnce)
{
    // In this stance an attack needs no pick. The message goes out at once with the invalid id
    // 0x7f000000 as its target, seen as 0, 0, 0, 0x7f.
    m_pCreature->m_nStanceByte = CQDCCreature::kActionModeAttack;
    EXPECT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_ATTACK, 0, ""), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(Only(6, 2), (Bytes{'p', 6, 2, 11, 0, 0, 0, 0, 0, 0, 0x7f, 0x60}));
}

TEST_F(UseTargetTest, CombatModeFiveWhileInAModeIsSetAtOnce)
{
    // Already being in a combat mode skips the pick for mode 5. Its message still has room for a
    // target, filled with the invalid id, so its length is 12 where the modes without a target
    // have 8.
    m_pCreature->m_bCombatMode = 1;
    EXPECT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_COMBAT_MODE, 5, ""), 0);
    EXPECT_EQ(Only(6, 10), (Bytes{'p', 6, 10, 12, 0, 0, 0, 5, 0, 0, 0, 0x7f, 0x60}));
}

// ---- The completions' messages ----

TEST_F(UseTargetTest, CompletionsSendTheChosenTarget)
{
    struct CompletionCase {
        const char* m_pName;
        std::function<int()> m_start;
        int32_t m_nKind;
        uint32_t m_oidTarget;
        Vector m_vHit;
        uint8_t m_nMajor;
        uint8_t m_nMinor;
        // Left empty where only the number of messages is checked; the fields of those messages
        // are read in the next test.
        Bytes m_bytes;
    };
    const CompletionCase l_aCases[] = {
        // Feat 50 with sub-choice 1 on the other creature: no position.
        {"FeatOnACreature",
         [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, (1 << 16) | kFeatCreatures, ""); },
         5, kOther, Vector{1, 1, 1}, 6, 6, {'p', 6, 6, 15, 0, 0, 0, kFeatCreatures, 0, 1, 0, 0x20, 0, 0, 0x80, 0x60}},
        // The master spell's first sub-spell allows creatures only.
        {"SkillSixOnACreature", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_SKILL, 6, ""); }, 5,
         kOther, Vector{0, 0, 0}, 6, 7, {}},
        {"CombatModeFiveOnACreature",
         [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_COMBAT_MODE, 5, ""); }, 5, kOther,
         Vector{0, 0, 0}, 6, 10, {'p', 6, 10, 12, 0, 0, 0, 5, 0x20, 0, 0, 0x80, 0x60}},
        {"ExamineAnItem", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_EXAMINE, 0, ""); }, 6,
         kLyingItem, Vector{0, 0, 0}, 6, 5, {}},
        {"BarterWithACreature", [] { return (new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_BARTER, 0, ""); },
         5, kOther, Vector{0, 0, 0}, 35, 1, {}},
        {"AbilityOnTheGround", [] { return (new CGuiSpellPicker)->Start(kSpellGround | (3u << 16), "", 1); }, 2,
         kInvalid, Vector{1, 2, 0}, 6, 35, {}},
        // Unlock power 1 of the item on a door: item, property 1, no sub-spell, the door, no position.
        {"ItemPowerOnADoor", [] { return (new CGuiUseItemPicker)->Start(kItem, 0xff0001u, ""); }, 10, 0x80000040u,
         Vector{0, 0, 0}, 6, 9, {'p', 6, 9, 16, 0, 0, 0, 0x30, 0, 0, 0x80, 1, 0x40, 0, 0, 0x80, 0xC8}},
        // A selector whose high half is 0 names sub-spell 0, which goes with the message.
        {"ItemPowerWithSubSpellZero", [] { return (new CGuiUseItemPicker)->Start(kItem, 1, ""); }, 10, 0x80000040u,
         Vector{0, 0, 0}, 6, 9, {'p', 6, 9, 17, 0, 0, 0, 0x30, 0, 0, 0x80, 1, 0, 0x40, 0, 0, 0x80, 0xD8}},
    };
    // The cases share one fixture, so the recorder is cleared on each round to keep the count at
    // 1. The trace names the case in a failure.
    for (const CompletionCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        m_pMessage->Clear();
        ASSERT_EQ(r_case.m_start(), 1);
        CGuiTargetPicker* l_pPicker = Active();
        ASSERT_NE(l_pPicker, nullptr);
        // Taken before the click because the picker frees itself inside ChooseTarget; the plain
        // pointer must not be used after that call.
        SafePointer<CGuiObjectLife> l_alive(&l_pPicker->m_life);
        EXPECT_EQ(l_pPicker->ChooseTarget(r_case.m_nKind, r_case.m_oidTarget, r_case.m_vHit), 1);
        EXPECT_EQ(l_alive.Get(), nullptr) << "the completion frees the picker";
        ASSERT_EQ(m_pMessage->Count(r_case.m_nMajor, r_case.m_nMinor), 1u);
        if (!r_case.m_bytes.empty()) {
            EXPECT_EQ(m_pMessage->Sent(r_case.m_nMajor, r_case.m_nMinor)[0].m_aBytes, r_case.m_bytes);
        }
    }
}

// Reads single fields where the table above leaves the bytes empty. The recorder isn't cleared
// between the four picks, which works because their messages differ in major and minor, so index 0
// is the right one. A missing message makes at() throw, which fails the test.
TEST_F(UseTargetTest, TheFieldsOfSkillExamineBarterAndAbilityMessages)
{
    // The high half of the selector is the sub-choice: (2 << 16) | 6 is sent as skill 6 followed
    // by 2.
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_SKILL, (2 << 16) | 6, ""), 1);
    Active()->ChooseTarget(5, kOther, Vector{0, 0, 0});
    {
        RecordedMessageReader l_reader(m_pMessage->Sent(6, 7).at(0));
        EXPECT_EQ(l_reader.ReadByte(), 6);
        EXPECT_EQ(l_reader.ReadByte(), 2);
        EXPECT_EQ(l_reader.ReadObjectId(), kOther);
    }
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_BARTER, 0, ""), 1);
    Active()->ChooseTarget(5, kOther, Vector{0, 0, 0});
    {
        RecordedMessageReader l_reader(m_pMessage->Sent(35, 1).at(0));
        EXPECT_EQ(l_reader.ReadObjectId(), kOther);
        // Barter sends two ids, and the second is the invalid one when a creature is picked.
        EXPECT_EQ(l_reader.ReadObjectId(), kInvalid);
    }
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_EXAMINE, 0, ""), 1);
    Active()->ChooseTarget(9, 0x80000041u, Vector{0, 0, 0});
    {
        RecordedMessageReader l_reader(m_pMessage->Sent(6, 5).at(0));
        EXPECT_EQ(l_reader.ReadObjectId(), 0x80000041u);
    }
    ASSERT_EQ((new CGuiSpellPicker)->Start(kSpellGround | (3u << 16), "", 1), 1);
    Active()->ChooseTarget(2, kInvalid, Vector{1.0f, 2.0f, 0.0f});
    {
        RecordedMessageReader l_reader(m_pMessage->Sent(6, 35).at(0));
        // The low half alone is the ability: 5 | (3 << 16) is 196613, yet the message holds 5 and,
        // as a separate byte, 3.
        EXPECT_EQ(l_reader.ReadDword(), static_cast<uint32_t>(kSpellGround));
        EXPECT_EQ(l_reader.ReadByte(), 3);
    }
}

// ---- Nothing to do, and the cancel paths ----

TEST_F(UseTargetTest, AMissingItemOrPropertyEndsTheStartAndFreesThePicker)
{
    EXPECT_EQ((new CGuiUseItemPicker)->Start(0x80000099u, 0, ""), 0);
    // The item exists but has six properties, so index 40 finds none. Both starts answer 0 as a
    // finished action does, but send nothing.
    EXPECT_EQ((new CGuiUseItemPicker)->Start(kItem, 40, ""), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(UseTargetTest, WithoutAPlayerCreatureActionsDoneAtOnceSendNothing)
{
    // Takes away the creature that self-targeted actions are used on. The starts still answer 0
    // and end, without a message.
    App().SetPlayerCreatureId(kInvalid);
    EXPECT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_FEAT, kFeatSelf, ""), 0);
    EXPECT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_COMBAT_MODE, 1, ""), 0);
    EXPECT_EQ((new CGuiUseItemPicker)->Start(kSelfItem, 0xff0000u, ""), 0);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The spell pick begins with nothing to pick and ends with a cancel.
    EXPECT_EQ((new CGuiSpellPicker)->Start(kSpellSelf, "", 0), 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_TRUE(Active()->GetTargetKinds().empty());
    // Key 18 pressed, sent through the manager, cancels the pick. With an empty list no click
    // could complete it, so a cancel is the way out.
    GetGuiMan()->OnKeyDown(18, 1);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

TEST_F(UseTargetTest, AnotherObjectTakingTheMouseCancelsAndFreesThePicker)
{
    ASSERT_EQ((new CGuiActionPicker)->Start(CGuiActionPicker::ACTION_TALK, 0, "is_icon"), 1);
    CGuiTargetPicker* l_pPicker = Active();
    ASSERT_NE(l_pPicker, nullptr);
    EXPECT_NE(l_pPicker->GetAttachedIcon(), nullptr);
    SafePointer<CGuiObjectLife> l_alive(&l_pPicker->m_life);
    CGuiObject l_other;
    // The picker frees itself while the manager is handing over the capture. The new holder must
    // still have it afterwards, so the dying picker may not release a capture that is no longer
    // its own.
    GetGuiMan()->SetCapture(&l_other, 0);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(GetGuiMan()->GetCapture(), &l_other);
    EXPECT_EQ(In().m_pCurrentTargetPicker, nullptr);
    // The other object is a local and must not stay registered with the manager after the test
    // body ends.
    GetGuiMan()->ReleaseCapture(&l_other);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

}  // namespace usetarget_test
}  // namespace qdv::test
