/*
 * Runs the item property commands by number: arguments go onto the script stack, the command runs,
 * and the answer is popped and compared. SetUp replaces the rule tables with small ones, so each
 * accepted or refused argument can be traced to a row written here. Construct yields a property
 * that the test owns; it is then read back through the query commands, or put on an item, found
 * again by the item walk and removed. The effect handler is swapped for one that does nothing, so
 * the items' effect lists show just what the commands did.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "scriptcallhelpers.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "gamerules/qdplayoptions.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"

namespace qdv::test {
namespace {

// The type that a valid property carries. A refused constructor still pushes a structure, but with
// type 0, so the tests tell the two apart by this field and not by a null pointer.
constexpr uint16_t kItemProperty = 91;

// Definition rows 0-90; the ones the tests use have their own subtype, cost and parameter tables.
std::string DefinitionTable()
{
    // Rows not picked out below keep **** in each column, so they name no table to check against.
    // A property on such a row, like 26 for command 640, is valid with int1 to int5 all at -1.
    std::string l_sText = "   Label  SubTypeResRef  CostTableResRef  Param1ResRef\n";
    for (int i = 0; i <= 90; ++i) {
        std::string l_sRow = "Row  ****  ****  ****";
        switch (i) {
        case 0:
        case 2: l_sRow = "Bonus  qd_subs  1  ****"; break;
        case 1: l_sRow = "Plain  ****  1  ****"; break;
        case 3: l_sRow = "NoCost  qd_subs  ****  ****"; break;
        case 17: l_sRow = "WithParam  qd_subs  1  0"; break;
        case 18: l_sRow = "SubParam  qd_subs  1  ****"; break;
        case 48: l_sRow = "BySub  ****  1  ****"; break;
        case 82: l_sRow = "Less  ****  1  ****"; break;
        default: break;
        }
        l_sText += std::to_string(i) + "  " + l_sRow + "\n";
    }
    return l_sText;
}

// Items keep every effect they are given; what a property does on an item is not these tests'.
class KeepingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/) override { return 0; }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/) override { return 1; }
};

// Base for the tests below. It owns nothing itself: properties from Construct are deleted by the
// test that asked for them.
class ItemPropsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        // The handler made by the base SetUp is freed first, because the assignment overwrites the
        // only pointer used to reach it here.
        delete m_pMaster->m_pEffectListHandler;
        m_pMaster->m_pEffectListHandler = new KeepingHandler;
        InstallRules();
        // The tables have to be on disk before OVERRIDE: is taken out and added again, and that
        // has to come before MakeRules, so that the rules are built with these tables in place.
        WriteTable("itempropdef", DefinitionTable());
        // Subtype rows: 0-6 named, 7 without a name; row 3 names parameter table 0.
        WriteTable("qd_subs", "   Name  Param1ResRef\n0  10  ****\n1  11  ****\n2  12  ****\n3  13  0\n4  14  ****\n"
                              "5  15  ****\n6  16  ****\n7  ****  ****\n");
        // Parameters are found in two steps. Definition row 17 names entry 0 directly, while row
        // 18 leaves it to the subtype row, where only row 3 names entry 0. Entry 0 leads to
        // qd_params, whose rows 0 to 2 are the accepted values.
        WriteTable("iprp_paramtable", "   Name  TableResRef\n0  20  qd_params\n");
        WriteTable("qd_params", "   Name\n0  30\n1  31\n2  32\n");
        // Cost table 1 of the list: rows 1 and 2 named, row 0 not.
        WriteTable("iprp_bonuscost", "   Name  Label  Cost  Value\n0  ****  Random  0  ****\n1  700  Plus1  1.0  1\n"
                                     "2  701  Plus2  2.0  2\n");
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
    }

    // The property a constructor pushes; the test owns it.
    CGameEffect* Construct(int32_t a_nCommand, const std::vector<int32_t>& a_args)
    {
        std::vector<Arg> l_args;
        for (int32_t l_n : a_args) {
            l_args.push_back(I(l_n));
        }
        Call(a_nCommand, l_args);
        void* l_pStructure = nullptr;
        EXPECT_TRUE(m_vm.PopEngineStructure(CQDSScriptCommands::STRUCTURE_ITEM_PROPERTY, l_pStructure));
        // One structure is the whole answer, so an argument left behind by the command would show
        // up here.
        EXPECT_EQ(StackSize(), 0);
        return static_cast<CGameEffect*>(l_pStructure);
    }
    // Pushing leaves the property with the caller: tests push the same pointer several times, push
    // the address of a local effect, and delete their property afterwards. A failed ASSERT ends
    // only this helper, not the test that called it.
    void PushProperty(CGameEffect* a_pProperty)
    {
        ASSERT_EQ(m_vm.PushEngineStructure(CQDSScriptCommands::STRUCTURE_ITEM_PROPERTY, a_pProperty), 1);
    }
    int32_t Query(int32_t a_nCommand, CGameEffect* a_pProperty)
    {
        PushProperty(a_pProperty);
        EXPECT_EQ(Run(a_nCommand, 1), 0);
        // No expected answer has this value, so a pop that fails cannot be mistaken for a right
        // result.
        int32_t l_n = -12345;
        EXPECT_TRUE(m_vm.PopInteger(l_n));
        return l_n;
    }
};

// The argument order differs from the slot order. For 632 with {1, 2, 1} the subtype 1 goes to
// int1, the parameter 2 to int5 and the cost row 1 to int3, while int0 holds definition row 17 and
// int2 the cost table number 1.
TEST_F(ItemPropsTest, ConstructorsCheckEveryRowAgainstItsTable)
{
    struct Case {
        const char* m_pName;
        int32_t m_nCommand;
        std::vector<int32_t> m_args;
        bool m_bValid;
        // int0 to int5 when valid.
        std::vector<int32_t> m_slots;
    };
    // Rows written as one less take the given number minus one as the cost row. For 658 with
    // subtype 17, a 1 means row 0, which has no name, so the property is refused; a 0 means no
    // cost row, so int3 stays -1 and the property is valid. The lowest int has no value one below
    // it, and has to end as a refusal too.
    const Case l_cases[] = {
        {"subtype and cost", 616, {1, 2}, true, {0, 1, 1, 2, -1, -1}},
        {"cost row without a name", 616, {1, 0}, false, {}},
        {"cost row past the table", 616, {1, 3}, false, {}},
        {"subtype without a name", 616, {7, 1}, false, {}},
        {"subtype past the table", 616, {8, 1}, false, {}},
        {"negative subtype", 616, {-1, 1}, false, {}},
        {"negative cost", 617, {-1}, false, {}},
        {"cost only", 617, {1}, true, {1, -1, 1, 1, -1, -1}},
        {"subtype must be 1-5: 0", 618, {0, 1}, false, {}},
        {"subtype must be 1-5: 6", 618, {6, 1}, false, {}},
        {"subtype must be 1-5: 5", 618, {5, 1}, true, {2, 5, 1, 1, -1, -1}},
        {"no cost table", 619, {1, 1}, false, {}},
        {"parameter in its table", 632, {1, 2, 1}, true, {17, 1, 1, 1, -1, 2}},
        {"parameter past its table", 632, {1, 3, 1}, false, {}},
        {"parameter table through the subtype", 633, {3, 3, 1}, false, {}},
        {"parameter subtype row names the table", 633, {3, 2, 1}, true, {18, 3, 1, 1, -1, 2}},
        {"parameter without a table", 633, {1, 9, 1}, true, {18, 1, 1, 1, -1, 9}},
        {"one less: 0 skips the cost check", 658, {17, 0, 0}, true, {48, 17, 1, -1, -1, -1}},
        {"one less: 1 checks row 0", 658, {17, 1, 0}, false, {}},
        {"subtype 4 writes nothing more", 658, {4, 9, 9}, true, {48, 4, 1, -1, -1, -1}},
        {"subtype 4 called without the values it does not use", 658, {4}, true, {48, 4, 1, -1, -1, -1}},
        {"subtype 8 writes the cost", 658, {8, 2, 9}, true, {48, 8, 1, 2, -1, -1}},
        {"subtype 30 writes nothing more", 658, {30, 9, 9}, true, {48, 30, 1, -1, -1, -1}},
        {"subtype and parameter alike", 680, {5}, true, {72, 5, -1, -1, -1, 5}},
        {"subtype only", 680, {4}, true, {72, 4, -1, -1, -1, -1}},
        {"cost one less skips at 0", 733, {1, 0}, true, {82, 1, 1, -1, -1, -1}},
        {"cost one less of the lowest int", 733, {1, INT32_MIN}, false, {}},
        {"never valid", 676, {}, false, {}},
        {"no arguments", 640, {}, true, {26, -1, -1, -1, -1, -1}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        CGameEffect* l_pProperty = Construct(l_case.m_nCommand, l_case.m_args);
        ASSERT_NE(l_pProperty, nullptr);
        EXPECT_EQ(l_pProperty->m_nType, l_case.m_bValid ? kItemProperty : 0);
        // These values are the same for valid and refused properties, so they are compared in each
        // case.
        EXPECT_EQ(l_pProperty->GetDurationType(), CGameEffect::DURATION_PERMANENT);
        EXPECT_EQ(l_pProperty->GetInteger(7), 100);
        EXPECT_EQ(l_pProperty->GetInteger(8), 1);
        EXPECT_EQ(l_pProperty->m_bExposed, 1);
        // Refused cases list no slots, so this loop does nothing for them.
        for (size_t i = 0; i < l_case.m_slots.size(); ++i) {
            EXPECT_EQ(l_pProperty->GetInteger(static_cast<int32_t>(i)), l_case.m_slots[i]) << "int" << i;
        }
        delete l_pProperty;
    }
}

TEST_F(ItemPropsTest, QueriesAnswerOnlyForItemProperties)
{
    // Its slots are 17, 1, 1, 1, -1 and 2, as the constructor test shows. The -1 expected from 771
    // is therefore the property's own value in int4, not a refusal.
    CGameEffect* l_pProperty = Construct(632, {1, 2, 1});
    CGameEffect l_effect(1);
    l_effect.m_nType = 12;
    // Nine integers give the effect slots 0 to 8, as many as a property needs, so it is the type
    // and not a short list that makes the queries refuse it.
    l_effect.SetNumIntegers(9);
    CGameEffect l_invalid(1);
    l_invalid.SetNumIntegers(9);
    struct Case {
        int32_t m_nCommand;
        int32_t m_nProperty;
        int32_t m_nOther;
    };
    for (const Case& l_case : {Case{611, 1, 0}, Case{614, 17, -1}, Case{615, 2, -1}, Case{734, 1, -1},
                               Case{769, 1, -1}, Case{770, 1, -1}, Case{771, -1, -1}, Case{772, 2, -1}}) {
        SCOPED_TRACE(l_case.m_nCommand);
        // The property is queried again for each command, which works because a query leaves the
        // caller's copy as it was.
        EXPECT_EQ(Query(l_case.m_nCommand, l_pProperty), l_case.m_nProperty);
        EXPECT_EQ(Query(l_case.m_nCommand, &l_effect), l_case.m_nOther);
        EXPECT_EQ(Query(l_case.m_nCommand, &l_invalid), l_case.m_nOther);
    }
    delete l_pProperty;
}

TEST_F(ItemPropsTest, AddingNeedsATemporaryOrPermanentDurationAndAnItem)
{
    auto* l_pItem = new CQDSItem;
    CQDSCreature* l_pCreature = NewCreature();
    CGameEffect* l_pProperty = Construct(617, {1});
    struct Case {
        int32_t m_nDurationType;
        uint32_t m_oidTarget;
        size_t m_nEffectsAfter;
    };
    // The counts are running totals on one item, so the order matters: duration types 0 and 3 and
    // the creature target add nothing, then type 1 brings the list to 1 and type 2 to 2.
    for (const Case& l_case : {Case{0, l_pItem->m_idSelf, 0}, Case{3, l_pItem->m_idSelf, 0},
                               Case{1, l_pCreature->m_idSelf, 0}, Case{1, l_pItem->m_idSelf, 1},
                               Case{2, l_pItem->m_idSelf, 2}}) {
        SCOPED_TRACE(l_case.m_nDurationType);
        // Arguments are pushed last one first, so the duration in seconds goes in at the bottom
        // and the duration type ends on top.
        m_vm.PushFloat(30.0f);
        m_vm.PushObject(l_case.m_oidTarget);
        PushProperty(l_pProperty);
        m_vm.PushInteger(l_case.m_nDurationType);
        ASSERT_EQ(Run(609, 4), 0);
        EXPECT_EQ(StackSize(), 0);
        EXPECT_EQ(static_cast<size_t>(l_pItem->m_lstEffects.num), l_case.m_nEffectsAfter);
    }
    EXPECT_TRUE(l_pCreature->m_lstEffects.num == 0);
    ASSERT_EQ(l_pItem->m_lstEffects.num, 2);
    // Both entries come from one property yet differ in duration type, so each add gives the item
    // an effect of its own and leaves the pushed property alone.
    EXPECT_EQ(l_pItem->m_lstEffects[0]->GetDurationType(), CGameEffect::DURATION_TEMPORARY);
    EXPECT_FLOAT_EQ(l_pItem->m_lstEffects[0]->m_fDuration, 30.0f);
    EXPECT_EQ(l_pItem->m_lstEffects[1]->GetDurationType(), CGameEffect::DURATION_PERMANENT);

    // Removal marks every effect with the property's id and queues one removal.
    RunAs(l_pCreature->m_idSelf);
    // A new effect has an id of its own that matches nothing on the item, so no event may be
    // queued for it.
    CGameEffect l_stranger(1);
    m_vm.PushEngineStructure(CQDSScriptCommands::STRUCTURE_ITEM_PROPERTY, &l_stranger);
    m_vm.PushObject(l_pItem->m_idSelf);
    ASSERT_EQ(Run(610, 2), 0);
    EXPECT_TRUE(Events().empty());
    PushProperty(l_pProperty);
    m_vm.PushObject(l_pItem->m_idSelf);
    ASSERT_EQ(Run(610, 2), 0);
    const auto l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_REMOVE_EFFECT);
    EXPECT_EQ(l_events[0]->m_oidObject, l_pItem->m_idSelf);
    EXPECT_EQ(l_events[0]->m_oidCaller, l_pCreature->m_idSelf);
    // Two effects share the id but one event covers them. Removal itself waits in the queue, while
    // the exposed flag is cleared at once, which already hides them from scripts.
    for (int32_t i = 0; i < l_pItem->m_lstEffects.num; ++i) {
        EXPECT_EQ(l_pItem->m_lstEffects[i]->m_bExposed, 0);
    }
    delete l_pProperty;
}

// The ring comes off only when three things hold together: spell 419, restrictions switched on and
// a permanent duration. The first case meets all three, and each later case changes one of them.
TEST_F(ItemPropsTest, LevelCheckedPropertyTakesTheItemOffAnUnderLevelledHolder)
{
    auto* l_pOptions = new CQDPlayOptions;
    m_app.GetInternal()->m_pServerOptions = l_pOptions;
    CQDSCreature* l_pHolder = NewCreature();
    l_pHolder->m_pStats->m_aClasses[0].m_nLevel = 0;
    auto* l_pRing = new CQDSItem;
    l_pRing->m_oidPossessor = l_pHolder->m_idSelf;
    struct Case {
        const char* m_pName;
        int32_t m_nSpell;
        int32_t m_bRestrictions;
        int32_t m_nDurationType;
        bool m_bStaysOn;
    };
    const Case l_cases[] = {
        {"level-checked spell", 419, 1, 2, false},
        {"other spell", 418, 1, 2, true},
        {"restrictions off", 419, 0, 2, true},
        {"temporary", 419, 1, 1, true},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        l_pOptions->m_bItemLevelRestrictions = l_case.m_bRestrictions;
        // The first case leaves the ring unequipped, so it is put back on for the next one. It is
        // taken out of the repository first, so that it is not held in the inventory and in a slot
        // at once.
        if (l_pHolder->m_pEquippedItems->IsItemEquipped(l_pRing) == 0) {
            l_pHolder->m_pItemRepository->RemoveItem(l_pRing);
            l_pHolder->m_pEquippedItems->EquipItem(0x80, l_pRing);
        }
        // A fresh property for each case keeps the spell id of one case from reaching the next.
        CGameEffect* l_pProperty = Construct(617, {1});
        l_pProperty->m_nSpellId = l_case.m_nSpell;
        m_vm.PushFloat(10.0f);
        m_vm.PushObject(l_pRing->m_idSelf);
        PushProperty(l_pProperty);
        m_vm.PushInteger(l_case.m_nDurationType);
        ASSERT_EQ(Run(609, 4), 0);
        delete l_pProperty;
        EXPECT_EQ(l_pHolder->m_pEquippedItems->IsItemEquipped(l_pRing) != 0, l_case.m_bStaysOn);
    }
}

// Of the five effects added, the walk hands out the second and the fifth. The first is not
// exposed, the third has type 67, and the fourth is a property of instant duration.
TEST_F(ItemPropsTest, WalkHandsOutWhatScriptsMaySeeOfAnItem)
{
    auto* l_pItem = new CQDSItem;
    auto l_add = [&](uint16_t a_nType, uint16_t a_nDuration, int32_t a_bExposed) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetDurationType(a_nDuration);
        l_pEffect->m_bExposed = a_bExposed;
        l_pItem->m_lstEffects.Add(l_pEffect);
        // The id is what links an answer to its entry, since the walk hands out a separate
        // structure that is deleted after reading.
        return l_pEffect->m_nId;
    };
    l_add(kItemProperty, CGameEffect::DURATION_PERMANENT, 0);
    const uint64_t l_nFirst = l_add(12, CGameEffect::DURATION_TEMPORARY, 1);
    l_add(67, CGameEffect::DURATION_PERMANENT, 1);
    l_add(kItemProperty, CGameEffect::DURATION_INSTANT, 1);
    const uint64_t l_nSecond = l_add(kItemProperty, CGameEffect::DURATION_PERMANENT, 1);
    auto l_walk = [&](int32_t a_nCommand, uint32_t a_oidObject) {
        m_vm.PushObject(a_oidObject);
        EXPECT_EQ(Run(a_nCommand, 1), 0);
        void* l_pStructure = nullptr;
        // A structure is pushed even when the walk has nothing to hand out; its type is then 0, so
        // the pop is expected to succeed in each case.
        EXPECT_TRUE(m_vm.PopEngineStructure(CQDSScriptCommands::STRUCTURE_ITEM_PROPERTY, l_pStructure));
        auto* l_pEffect = static_cast<CGameEffect*>(l_pStructure);
        const std::pair<uint64_t, uint16_t> l_answer{l_pEffect->m_nId, l_pEffect->m_nType};
        delete l_pEffect;
        return l_answer;
    };
    EXPECT_EQ(l_walk(612, l_pItem->m_idSelf), std::make_pair(l_nFirst, uint16_t{12}));
    EXPECT_EQ(l_walk(613, l_pItem->m_idSelf), std::make_pair(l_nSecond, kItemProperty));
    // The walk is finished here, and 612 on the next line starts it again from the front of the
    // list.
    EXPECT_EQ(l_walk(613, l_pItem->m_idSelf).second, 0);
    EXPECT_EQ(l_walk(612, l_pItem->m_idSelf).first, l_nFirst);
    EXPECT_EQ(l_walk(612, NewCreature()->m_idSelf).second, 0);
    EXPECT_EQ(l_walk(613, 0x4444).second, 0);
}

}  // namespace
}  // namespace qdv::test
