// Talents: refusals and their feedback, skill timers, item talents and lore.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <ostream>

#include "castfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

// Gives the tests two casters one unit apart, the user acting and the target acted on. Feedback
// numbers pile up over a test, so later checks list the earlier numbers too.
class TalentTest : public CastTest {
public:
    void SetUp() override
    {
        CastTest::SetUp();
        m_pUser = AddCaster(15.0f, 15.0f, 4, 5);
        m_pUser->m_nCreatureSize = 3;
        m_pTarget = AddCaster(16.0f, 15.0f, 4, 5);
    }
    CQDSCreature* m_pUser = nullptr;
    CQDSCreature* m_pTarget = nullptr;
};

// The return value 0 is the only sign of this refusal: no feedback number is sent and nothing is
// queued.
TEST_F(TalentTest, AFeatTheCreatureLacksIsRefusedSilently)
{
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 0);
    EXPECT_TRUE(Feedback().empty());
    EXPECT_TRUE(QueuedIds(m_pUser).empty());
}

TEST_F(TalentTest, AHostileFeatOrSkillOnAFriendSends187)
{
    ASSERT_NE(g_pRules->GetFeat(3), nullptr);
    // Only the feat needs its hostile flag set here; skill 13 is refused on a friend without any
    // preparation. The feat is also given to the user, as a feat the user lacks would be refused
    // without a number.
    g_pRules->GetFeat(3)->m_bHostileFeat = 1;
    m_pUser->m_pStats->m_lstFeats.Add(3);
    Friendly(m_pUser, m_pTarget);
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 0);
    EXPECT_EQ(m_pUser->UseSkill(13, 0, m_pTarget->m_idSelf, nullptr, QD_OBJECT_INVALID, -1), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{187, 187}));
    EXPECT_TRUE(QueuedIds(m_pUser).empty());
}

// The same feat is used twice with only m_bReqAction changed. At 0 the spell event is posted
// during UseFeat and the action queue stays empty; at 1 the call queues action 15 instead.
TEST_F(TalentTest, AFeatWithoutAnActionRunsItsSpellAtOnce)
{
    CQDFeat* l_pFeat = g_pRules->GetFeat(3);
    ASSERT_NE(l_pFeat, nullptr);
    l_pFeat->m_nSpellId = 2;
    l_pFeat->m_bReqAction = 0;
    m_pUser->m_pStats->m_lstFeats.Add(3);
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_TRUE(QueuedIds(m_pUser).empty());
    int l_nSpellEvents = 0;
    for (const PostedEvent& r_event : Events()) {
        // Counts only spell events aimed at the target, so other events in the queue do not
        // disturb the check for exactly one.
        l_nSpellEvents += r_event.m_nEventId == QD_AI_EVENT_SPELL && r_event.m_oidObject == m_pTarget->m_idSelf ? 1 : 0;
    }
    EXPECT_EQ(l_nSpellEvents, 1);

    // With an action it becomes a queued cast at a target the user sees.
    l_pFeat->m_bReqAction = 1;
    m_pUser->SetPerceptionEntry(m_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 1);
    ASSERT_FALSE(QueuedIds(m_pUser).empty());
    EXPECT_EQ(QueuedIds(m_pUser).back(), 15u);
}

// Feats with many rows: the data set holds few (the rows between them empty), so the feat list
// grows to cover them and its empty rows become plain feats.
void CoverFeats(uint16_t a_nLast)
{
    // The new count is one more than the last index: 960 asks for 961 rows. A table that is
    // already longer keeps its size. The sum is cast back to 16 bits, so a_nLast has to stay below
    // 65535.
    const uint16_t l_nCount = std::max<uint16_t>(g_pRules->m_nNumFeats, static_cast<uint16_t>(a_nLast + 1u));
    auto l_lstFeats = std::make_unique<CQDFeat[]>(l_nCount);
    for (uint16_t i = 0; i < g_pRules->m_nNumFeats; ++i) {
        if (g_pRules->m_lstFeats[i].m_bValid != 0) {
            l_lstFeats[i] = g_pRules->m_lstFeats[i];
        }
    }
    // This replaces the array that earlier feat pointers refer to, so call GetFeat only after
    // CoverFeats, as the tests here do.
    g_pRules->m_lstFeats = std::move(l_lstFeats);
    // The copy loop is bounded by the old count, so the count may rise only now; raised earlier,
    // it would send the loop past the end of the old array.
    g_pRules->m_nNumFeats = l_nCount;
}

// UseFeat answers 1 in each step, even when the strike or the mode is refused. What tells the
// outcomes apart is the feedback, the round's list of special attacks and the combat mode, so each
// step checks one or more of these.
TEST_F(TalentTest, WeaponFeatsNeedTheirWeapon)
{
    CoverFeats(960);
    CQDSCombatRound* l_pRound = m_pUser->m_pCombatRound.get();
    // A weapon master's strike needs the weapon chosen (base item 1 goes with feat 928).
    m_pUser->m_pStats->m_lstFeats.Add(882);
    m_pUser->m_pStats->m_aClasses[0].m_nClass = 33;
    CQDSItem* l_pSword = NewItem(0x71, 1, m_pUser->m_idSelf);
    m_pUser->m_pEquippedItems->SetItemIdInSlot(0x10, l_pSword->m_idSelf);
    EXPECT_EQ(m_pUser->UseFeat(882, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), std::vector<int32_t>{243});
    EXPECT_TRUE(l_pRound->m_lstSpecialAttacks.empty());
    // The refused strike still leaves the user attacking its target.
    ASSERT_FALSE(QueuedIds(m_pUser).empty());
    m_pUser->ClearAllActions();
    m_pUser->m_pStats->m_lstFeats.Add(928);
    EXPECT_EQ(m_pUser->UseFeat(882, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_EQ(l_pRound->m_lstSpecialAttacks, std::vector<uint16_t>{882});
    // An unarmed strike with a weapon in hand: refused, but the attack stands.
    m_pUser->ClearAllActions();
    // Strike 882 is still listed from the accepted use before. Without this the check below could
    // not show that feat 39 added nothing.
    l_pRound->m_lstSpecialAttacks.clear();
    m_pUser->m_pStats->m_lstFeats.Add(39);
    EXPECT_EQ(m_pUser->UseFeat(39, 0, m_pTarget->m_idSelf, nullptr), 1);
    // 198 follows 243 directly, so the accepted strike in between sent no feedback.
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{243, 198}));
    EXPECT_TRUE(l_pRound->m_lstSpecialAttacks.empty());
    EXPECT_FALSE(QueuedIds(m_pUser).empty());

    // The unarmed-style mode of a creature no player controls: a melee weapon needs the feat for
    // light weapons and one that is light, or the feat for any weapon.
    m_pUser->m_bPlayerCharacter = 0;
    m_pUser->m_pStats->m_lstFeats.Add(204);
    m_pUser->m_pStats->m_lstFeats.Add(866);
    m_pUser->m_pStats->m_aClasses[0].m_nClass = 5;
    // SetUp gave the user creature size 3. A weapon of size 3 is not light for it and the mode
    // stays 0; at size 2, one below the creature, the same feat switches to mode 5.
    g_pRules->m_pBaseItemArray->m_pBaseItems[1].m_nWeaponSize = m_pUser->m_nCreatureSize;
    EXPECT_EQ(m_pUser->UseFeat(204, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_EQ(m_pUser->m_nCombatMode, 0);
    g_pRules->m_pBaseItemArray->m_pBaseItems[1].m_nWeaponSize = m_pUser->m_nCreatureSize - 1;
    EXPECT_EQ(m_pUser->UseFeat(204, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_EQ(m_pUser->m_nCombatMode, 5);
}

// Keeps every effect and notes the markers of the shapes it sees removed.
class ShapeWatcher : public EffectKeeper {
public:
    // Holds a reference to the caller's vector, not a copy, so the vector must outlive any removal
    // of a type 62 effect reported to this handler.
    explicit ShapeWatcher(std::vector<int32_t>& r_markers) : m_markers(r_markers) {}
    int OnRemoveEffect(CQDSObject*, CGameEffect* a_pEffect) override
    {
        // Effects of other types are removed without a note, so the vector has one entry for each
        // shape that ends.
        if (a_pEffect->m_nType == 62) {
            m_markers.push_back(a_pEffect->GetInteger(2));
        }
        return 1;
    }
    std::vector<int32_t>& m_markers;
};

// Two forms are put on the user, one before and one after it counts as polymorphed. Feats 304 and
// 900 then take one form each, which gives two markers of 1 and leaves no effect behind.
TEST_F(TalentTest, AShapeFeatEndsTheFormTheUserIsIn)
{
    CoverFeats(1061);
    std::vector<int32_t> l_markers;
    m_pMaster->SetEffectListHandler(new ShapeWatcher(l_markers));
    auto l_form = [&] {
        auto* l_pShape = new CGameEffect(1);
        l_pShape->m_nType = 62;
        m_pUser->ApplyEffect(l_pShape, 0, 0);
    };
    for (uint16_t l_nFeat : {304, 900, 3}) {
        g_pRules->GetFeat(l_nFeat)->m_bTargetSelf = 1;
        // Without a required action the feat does its work inside UseFeat, so the markers can be
        // checked right after the call.
        g_pRules->GetFeat(l_nFeat)->m_bReqAction = 0;
        m_pUser->m_pStats->m_lstFeats.Add(l_nFeat);
    }
    l_form();
    // Not polymorphed: the form stays.
    EXPECT_EQ(m_pUser->UseFeat(304, 1004, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_TRUE(l_markers.empty());
    // The flag is set by hand because applying the bare effect is not enough here: the first use
    // of 304 above left the form in place while the flag was unset.
    m_pUser->m_bPolymorphed = 1;
    // Another feat leaves the form alone.
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 1);
    EXPECT_TRUE(l_markers.empty());
    l_form();
    for (uint16_t l_nFeat : {304, 900}) {
        EXPECT_EQ(m_pUser->UseFeat(l_nFeat, 0, m_pTarget->m_idSelf, nullptr), 1);
    }
    // Each shape feat removes one form, marked as replaced.
    EXPECT_EQ(l_markers, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(m_pUser->m_lstEffects.num, 0);
}

// The shape feats that cast one of a family of spells: a sub-value picks the spell, none draws one.
struct ShapeSpellCase {
    const char* m_pName;
    uint16_t m_nFeat;
    int32_t m_nSubValue;
    int m_nDraw;  // -1: no die
    int32_t m_nSpell;
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. Failure messages then show the case name instead of raw bytes.
void PrintTo(const ShapeSpellCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ShapeSpellTest : public TalentTest, public ::testing::WithParamInterface<ShapeSpellCase> {};

// Runs the feat without an action, so that the chosen spell can be read from the posted event. The
// feat must be known to the user, and its row and the expected spell row must exist, before
// UseFeat is called.
TEST_P(ShapeSpellTest, TheSubValueOrTheDieChoosesTheSpell)
{
    const ShapeSpellCase& r_case = GetParam();
    // The highest feat among the cases is 341, which the 343 rows ensured here cover.
    CoverFeats(342);
    // Plain spell rows up to 405.
    constexpr int32_t kRows = 406;
    g_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(kRows);
    // The count has to match the new array; the highest spell expected, 405, is its last row.
    g_pRules->m_pSpellArray->m_nNumSpells = kRows;
    CQDFeat* l_pFeat = g_pRules->GetFeat(r_case.m_nFeat);
    l_pFeat->m_bReqAction = 0;
    m_pUser->m_pStats->m_lstFeats.Add(r_case.m_nFeat);
    // A draw is scripted only where a case expects one. The closing check that no draw is left
    // shows that the die was really used.
    if (r_case.m_nDraw >= 0) {
        m_dice.m_draws.push_back(r_case.m_nDraw);
    }
    ASSERT_EQ(m_pUser->UseFeat(r_case.m_nFeat, r_case.m_nSubValue, m_pTarget->m_idSelf, nullptr), 1);
    std::vector<int32_t> l_spellsCast;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        // The event id tells what kind of data the event carries, so the cast below is valid only
        // behind this check.
        if (l_pEvent->m_nEventId == QD_AI_EVENT_SPELL) {
            l_spellsCast.push_back(static_cast<const CQDSSpellScriptData*>(l_pEvent->m_pEventData)->m_nSpellId);
        }
    }
    // Comparing with a list of one also fails if the feat casts a second spell.
    EXPECT_EQ(l_spellsCast, std::vector<int32_t>{r_case.m_nSpell});
    EXPECT_TRUE(m_dice.m_draws.empty());
}

// A draw counts from the first spell of the family: for feat 304 draw 0 gives 397 and draw 3 gives
// 400, for feat 305 draw 4 gives 401 + 4 = 405. Feat 341 draws from the family of 304, and 336
// from that of 305. Sub-values do not follow the spell order throughout: 1004 gives 399, but 1006
// gives 397.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeSpellTest,
                         ::testing::Values(ShapeSpellCase{"Feat304Sub1004", 304, 1004, -1, 399},
                                           ShapeSpellCase{"Feat304Sub1006", 304, 1006, -1, 397},
                                           ShapeSpellCase{"Feat304Sub1007", 304, 1007, -1, 400},
                                           ShapeSpellCase{"Feat304DrawsFirst", 304, 0, 0, 397},
                                           ShapeSpellCase{"Feat304DrawsLast", 304, 0, 3, 400},
                                           ShapeSpellCase{"Feat341Draws", 341, 0, 1, 398},
                                           ShapeSpellCase{"Feat305Sub1008", 305, 1008, -1, 401},
                                           ShapeSpellCase{"Feat305Sub1012", 305, 1012, -1, 405},
                                           ShapeSpellCase{"Feat305DrawsFirst", 305, 0, 0, 401},
                                           ShapeSpellCase{"Feat305DrawsLast", 305, 0, 4, 405},
                                           ShapeSpellCase{"Feat336Draws", 336, 0, 2, 403}),
                         [](const ::testing::TestParamInfo<ShapeSpellCase>& a_info) { return a_info.param.m_pName; });

// The user has the feat, so the effect state alone causes the refusal. Unlike a feat the creature
// lacks, this one is reported, with number 7 for the feat and again for the skill.
TEST_F(TalentTest, HeldCreaturesUseNoFeatOrSkill)
{
    m_pUser->m_pStats->m_lstFeats.Add(3);
    m_pUser->m_nEffectState = 5;
    EXPECT_EQ(m_pUser->UseFeat(3, 0, m_pTarget->m_idSelf, nullptr), 0);
    EXPECT_EQ(m_pUser->UseSkill(13, 0, m_pTarget->m_idSelf, nullptr, QD_OBJECT_INVALID, -1), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{7, 7}));
}

struct TimerCase {
    const char* m_pName;
    uint8_t m_nSkill;
    int32_t m_nTimer;
    // The timer divided by 1000 with the rest dropped, but at least 1: 2500 gives 2 and 6000 gives
    // 6, while 400 and 999 both give 1 rather than 0.
    int32_t m_nSeconds;
};

void PrintTo(const TimerCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class SkillTimerTest : public TalentTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SkillTimerTest, AWaitingSkillTellsTheWholeSeconds)
{
    const TimerCase& r_case = GetParam();
    m_pUser->m_pSkillTimers[r_case.m_nSkill] = r_case.m_nTimer;
    EXPECT_EQ(m_pUser->UseSkill(r_case.m_nSkill, 0, m_pTarget->m_idSelf, nullptr, QD_OBJECT_INVALID, -1), 0);
    // Has to be an ASSERT: the next line reads the last feedback entry, which must not happen on
    // an empty list.
    ASSERT_EQ(Numbers(m_pUser->m_idSelf), std::vector<int32_t>{1});
    EXPECT_EQ(Feedback().back().m_integers[0], r_case.m_nSeconds);
}

INSTANTIATE_TEST_SUITE_P(Timers, SkillTimerTest,
                         ::testing::Values(TimerCase{"PickPocket2500", 13, 2500, 2},
                                           TimerCase{"PickPocket400", 13, 400, 1},
                                           TimerCase{"Empathy6000", 0, 6000, 6},
                                           TimerCase{"Taunt999", 18, 999, 1}),
                         [](const ::testing::TestParamInfo<TimerCase>& a_info) { return a_info.param.m_pName; });

// The perception that counts is the target's entry about the user, not the user's about the
// target. Once that is set, the taunt queues action 43 and sends no further number.
TEST_F(TalentTest, TauntNeedsTheTargetToNoticeTheUser)
{
    EXPECT_EQ(m_pUser->UseTaunt(m_pTarget->m_idSelf), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), std::vector<int32_t>{6});
    m_pTarget->SetPerceptionEntry(m_pUser->m_idSelf, CQDSPerceptionEntry::kSeen);
    EXPECT_EQ(m_pUser->UseTaunt(m_pTarget->m_idSelf), 1);
    EXPECT_EQ(QueuedIds(m_pUser), std::vector<uint32_t>{43});
    // Animal empathy on the user itself is refused with its own number, 2.
    EXPECT_EQ(m_pUser->UseAnimalEmpathy(m_pUser->m_idSelf), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), (std::vector<int32_t>{6, 2}));
}

TEST_F(TalentTest, AnUnequippedEquippableItemTalentSends244)
{
    // Base item 0 of the rules data goes into the hands.
    CQDSItem* l_pWand = NewItem(QD_OBJECT_INVALID, 0, m_pUser->m_idSelf);
    CQDBaseItem* l_pBase = l_pWand->GetBaseItem();
    ASSERT_NE(l_pBase, nullptr);
    // Granting each feat the base item requires rules out a missing feat as the reason for the
    // refusal, so 244 can only concern the item not being equipped.
    for (uint8_t i = 0; i < l_pBase->m_nRequiredFeatCount; ++i) {
        m_pUser->m_pStats->m_lstFeats.Add(l_pBase->m_pRequiredFeats[i]);
    }
    CQDItemProperty l_property;
    l_property.m_nPropertyName = 15;
    l_property.m_bUseable = 1;
    l_pWand->AddActiveProperty(l_property);
    EXPECT_EQ(m_pUser->UseItemTalent(l_pWand->m_idSelf, 0, 0, m_pTarget->m_idSelf, nullptr, m_pUser->m_oidArea), 0);
    EXPECT_EQ(Numbers(m_pUser->m_idSelf), std::vector<int32_t>{244});
    // Another creature's item is no talent at all.
    l_pWand->m_oidPossessor = m_pTarget->m_idSelf;
    EXPECT_EQ(m_pUser->UseItemTalent(l_pWand->m_idSelf, 0, 0, m_pTarget->m_idSelf, nullptr, m_pUser->m_oidArea), 0);
    // Still one entry, the 244 from before: the refusal over the possessor is silent.
    EXPECT_EQ(Numbers(m_pUser->m_idSelf).size(), 1u);
}

// The wand is never equipped, so an answer of 0 is the equip refusal and not a success. Only a
// protected target changes the answer to 2, which shows that protection is looked at before the
// equipment.
TEST_F(TalentTest, AnItemTalentOnATargetProtectedFromTheUserAnswers2)
{
    CQDSItem* l_pWand = NewItem(QD_OBJECT_INVALID, 0, m_pUser->m_idSelf);
    CQDBaseItem* l_pBase = l_pWand->GetBaseItem();
    ASSERT_NE(l_pBase, nullptr);
    for (uint8_t i = 0; i < l_pBase->m_nRequiredFeatCount; ++i) {
        m_pUser->m_pStats->m_lstFeats.Add(l_pBase->m_pRequiredFeats[i]);
    }
    CQDItemProperty l_property;
    l_property.m_nPropertyName = 15;
    l_property.m_bUseable = 1;
    l_pWand->AddActiveProperty(l_property);
    // Protection state 1 (bits 2-3) is sanctuary against this user; state 2 and the invisible bit
    // are not, so those reach the equip check.
    const struct {
        // Bits 2 and 3 hold the state: 0x04 shifted right by 2 is 1, 0x08 shifted right by 2 is 2.
        uint8_t m_nFlags;
        int m_nAnswer;
    } l_cases[] = {{0x04, 2}, {0x08, 0}, {0x10 | CQDSPerceptionEntry::kSeen, 0}};
    for (const auto& r_case : l_cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(r_case.m_nFlags));
        m_pUser->SetPerceptionEntry(m_pTarget->m_idSelf, r_case.m_nFlags);
        EXPECT_EQ(m_pUser->UseItemTalent(l_pWand->m_idSelf, 0, 0, m_pTarget->m_idSelf, nullptr, m_pUser->m_oidArea),
                  r_case.m_nAnswer);
    }
}

TEST_F(TalentTest, LoreIdentifiesItemsWorthNoMoreThanItsRow)
{
    // Each row holds the highest cost that can be identified. The gem fails while skill 7 has no
    // rank set, and passes with rank 2, whose row allows 100000. The two leading line breaks leave
    // the lines before the column names blank.
    const char* l_pText = "\n\n   DeviceCostMax\n0 0\n1 10\n2 100000\n";
    g_pRules->GetTwoDimArrays()->m_pSkillVsItemCost = std::make_unique<C2DA>();
    g_pRules->GetTwoDimArrays()->m_pSkillVsItemCost->Load2DArrayFromText(l_pText,
                                                                         static_cast<uint32_t>(std::strlen(l_pText)));
    CQDSItem* l_pGem = NewItem(QD_OBJECT_INVALID, 0, m_pUser->m_idSelf);
    // Cleared by hand so that the last check shows IdentifyWithLore setting the flag itself.
    l_pGem->m_bIdentified = 0;
    EXPECT_EQ(m_pUser->IdentifyWithLore(l_pGem), 0);
    m_pUser->m_pStats->SetBaseSkillRank(7, 2);
    EXPECT_EQ(m_pUser->IdentifyWithLore(l_pGem), 1);
    EXPECT_EQ(l_pGem->m_bIdentified, 1);
}

// The two refusals look different. A feat with no target object answers 0, while a feat at a
// location answers 1 and merely queues nothing, so there the queue has to be checked.
TEST_F(TalentTest, TalentOrdersRefuseMissingTargetsAndLocationsForFeats)
{
    EXPECT_EQ(m_pUser->AddUseTalentOnObjectActions(1, 3, QD_OBJECT_INVALID, QD_OBJECT_INVALID, -1, 0, 0, 0, 0), 0);
    const float l_vPoint[3] = {16.0f, 16.0f, 0.0f};
    EXPECT_EQ(m_pUser->AddUseTalentAtLocationActions(1, 0, l_vPoint, 0, 0, QD_OBJECT_INVALID, -1), 1);
    EXPECT_TRUE(QueuedIds(m_pUser).empty());
    // A creature that takes no commands is refused with 0 at a location too. The talent type is 0
    // here, not the feat type 1 used above.
    m_pUser->m_bCommandable = 0;
    EXPECT_EQ(m_pUser->AddUseTalentAtLocationActions(0, 0, l_vPoint, 0, 0, QD_OBJECT_INVALID, -1), 0);
}

}  // namespace
}  // namespace qdv::test
