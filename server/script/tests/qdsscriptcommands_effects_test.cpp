#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptcommandsfixture.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;
using Argument = std::variant<int32_t, float, std::string>;
using EffectPtr = std::unique_ptr<CGameEffect>;

enum class Creator { IfFound, Always, IfCreature, ValidOnly };

constexpr uint16_t kMagical = CGameEffect::SUBTYPE_MAGICAL;
constexpr uint16_t kSupernatural = CGameEffect::SUBTYPE_SUPERNATURAL;

struct ConstructorCase {
    int32_t m_nCommand;
    std::vector<Argument> m_arguments;
    uint16_t m_nType;
    uint16_t m_nKind;
    std::vector<std::pair<int32_t, int32_t>> m_slots;
    Creator m_creator;
    uint16_t m_nDuration = 0;
};

void PrintTo(const ConstructorCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << "command " << a_case.m_nCommand << " with " << a_case.m_arguments.size() << " arguments";
}

class EffectCommandsTest : public ScriptCommandsTest {
protected:
    // Arguments are pushed last first so that the first declared one is on top.
    void PushArguments(const std::vector<Argument>& a_arguments)
    {
        for (auto l_it = a_arguments.rbegin(); l_it != a_arguments.rend(); ++l_it) {
            if (const int32_t* l_pInt = std::get_if<int32_t>(&*l_it)) {
                m_vm.PushInteger(*l_pInt);
            } else if (const float* l_pFloat = std::get_if<float>(&*l_it)) {
                m_vm.PushFloat(*l_pFloat);
            } else {
                m_vm.PushString(CTavString(std::get<std::string>(*l_it).c_str()));
            }
        }
    }
    EffectPtr PopEffect()
    {
        void* l_pObject = nullptr;
        EXPECT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_EFFECT, l_pObject), 1);
        return EffectPtr(static_cast<CGameEffect*>(l_pObject));
    }
    void PushEffect(CGameEffect* a_pEffect) { ASSERT_EQ(m_vm.PushEngineStructure(Commands::STRUCTURE_EFFECT, a_pEffect), 1); }
    EffectPtr Build(int32_t a_nCommand, const std::vector<Argument>& a_arguments)
    {
        PushArguments(a_arguments);
        EXPECT_EQ(Run(a_nCommand, static_cast<int32_t>(a_arguments.size())), 0) << "command " << a_nCommand;
        return PopEffect();
    }
    int32_t PopInt()
    {
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }
    // An effect carried by the object as its list keeps it.
    CGameEffect* Carry(CQDSObject* a_pObject, uint16_t a_nType, uint16_t a_nDuration, int32_t a_bExposed)
    {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetDurationType(a_nDuration);
        l_pEffect->m_bExposed = a_bExposed;
        a_pObject->m_lstEffects.Add(l_pEffect);
        return l_pEffect;
    }
};

class ConstructorTable : public EffectCommandsTest, public ::testing::WithParamInterface<ConstructorCase> {};

TEST_P(ConstructorTable, FillsTypeSlotsKindAndCreator)
{
    const ConstructorCase& l_case = GetParam();
    NewArea(0x900);
    // Run once by an object that exists and is no creature, once by an id that names nothing.
    for (const uint32_t l_oidCaller : {0x900u, 0x4444u}) {
        SCOPED_TRACE(l_oidCaller);
        RunAs(l_oidCaller);
        const uint64_t l_nNextId = CGameEffect::GetNextId();
        EffectPtr l_pEffect = Build(l_case.m_nCommand, l_case.m_arguments);
        ASSERT_NE(l_pEffect, nullptr);
        EXPECT_EQ(StackSize(), 0);
        EXPECT_EQ(l_pEffect->m_nId, l_nNextId);
        EXPECT_EQ(l_pEffect->m_nType, l_case.m_nType);
        EXPECT_EQ(l_pEffect->GetSubTypeKind(), l_case.m_nKind);
        EXPECT_EQ(l_pEffect->GetDurationType(), l_case.m_nDuration);
        EXPECT_EQ(l_pEffect->m_bExposed, 1);
        EXPECT_EQ(l_pEffect->m_bShowIcon, 1);
        for (const auto& [l_nSlot, l_nValue] : l_case.m_slots) {
            EXPECT_EQ(l_pEffect->GetInteger(l_nSlot), l_nValue) << "int" << l_nSlot;
        }
        uint32_t l_oidCreator = kInvalid;
        switch (l_case.m_creator) {
        case Creator::IfFound: l_oidCreator = l_oidCaller == 0x900 ? 0x900 : kInvalid; break;
        case Creator::Always: l_oidCreator = l_oidCaller; break;
        case Creator::IfCreature: break;
        case Creator::ValidOnly: l_oidCreator = l_case.m_nType != 0 ? l_oidCaller : kInvalid; break;
        }
        EXPECT_EQ(l_pEffect->m_oidCreator, l_oidCreator);
    }
}

constexpr auto F = Creator::IfFound;
constexpr auto A = Creator::Always;
constexpr auto C = Creator::IfCreature;
constexpr auto V = Creator::ValidOnly;

INSTANTIATE_TEST_SUITE_P(
    Constructors, ConstructorTable,
    ::testing::Values(
        ConstructorCase{82, {}, 4, kMagical, {}, F}, ConstructorCase{148, {}, 8, kMagical, {{0, 8}}, F},
        ConstructorCase{161, {}, 8, kMagical, {{0, 6}}, F},
        ConstructorCase{379, {}, 8, kSupernatural, {{0, 4}}, F},
        ConstructorCase{468, {}, 73, kMagical, {{0, 16}}, A}, ConstructorCase{757, {}, 93, 0, {}, A},
        ConstructorCase{767, {}, 94, kMagical, {}, F}, ConstructorCase{165, {7}, 28, kMagical, {{0, 7}}, F},
        ConstructorCase{451, {7}, 29, kMagical, {{0, 7}}, F},
        ConstructorCase{251, {3}, 5, kSupernatural, {{0, 3}}, A},
        ConstructorCase{454, {3}, 34, kMagical, {{0, 3}}, A},
        ConstructorCase{460, {}, 51, kMagical, {{0, 0}}, F}, ConstructorCase{473, {9}, 52, kMagical, {{0, 9}}, F},
        ConstructorCase{481, {}, 80, 0, {{0, 1}}, A}, ConstructorCase{482, {5}, 81, 0, {{0, 5}}, A},
        ConstructorCase{78, {5}, 39, kMagical, {{0, 5}}, C}, ConstructorCase{78, {0}, 0, kMagical, {{0, 0}}, C},
        ConstructorCase{314, {-2}, 0, kMagical, {{0, 0}}, C}, ConstructorCase{314, {2}, 15, kMagical, {{0, 2}}, C},
        ConstructorCase{80, {6, 3}, 36, kMagical, {{0, 0}, {1, 3}}, F},
        ConstructorCase{446, {5, -3}, 37, kMagical, {{0, 5}, {1, -3}}, F},
        ConstructorCase{81, {4096, 5, 6}, 2, kMagical, {{0, 8}, {1, 5}, {2, 6}}, F},
        ConstructorCase{81, {2048, 5, 6}, 2, kMagical, {{0, 2048}}, F},
        ConstructorCase{115, {2, 5}, 48, kMagical, {{0, 0}, {1, 2}, {2, 28}, {5, 4103}}, F},
        ConstructorCase{450, {1, 3, 9}, 49, kMagical, {{0, 3}, {1, 1}, {2, 28}, {5, 9}}, F},
        ConstructorCase{117, {4, 6}, 26, kMagical, {{0, 6}, {1, 0}, {2, 0}, {3, 28}}, F},
        ConstructorCase{452, {3, 6, 1}, 27, kMagical, {{0, 6}, {1, 3}, {2, 1}, {3, 28}}, F},
        ConstructorCase{118, {3, 8}, 10, kMagical, {{0, 3}, {1, 0}, {2, 28}}, F},
        ConstructorCase{447, {3, 7}, 11, kMagical, {{0, 3}, {1, 7}, {2, 28}}, F},
        ConstructorCase{119, {-1, 23, -5}, 12, kMagical, {{0, 0}, {1, 0}, {2, 0}}, F},
        ConstructorCase{119, {10, 22, 5}, 12, kMagical, {{0, 10}, {1, 22}, {2, 5}}, F},
        // Without a cost table every bonus row is refused.
        ConstructorCase{120, {1, -1}, 13, kMagical, {{0, 0}, {1, 8}, {2, 28}}, F},
        ConstructorCase{133, {}, 19, kMagical, {{0, 0}, {1, 1}}, F},
        ConstructorCase{133, {4}, 19, kMagical, {{0, 4}, {1, 1}}, F},
        ConstructorCase{138, {}, 45, kMagical, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, F},
        ConstructorCase{138, {1, 2, 3, 4, 5, 6}, 45, kMagical, {{0, 1}, {2, 3}, {5, 6}}, F},
        ConstructorCase{164, {2, 1.5f}, 7, kMagical, {{0, 2}, {1, 1500}}, F},
        ConstructorCase{164, {2, 1e30f}, 7, kMagical, {{1, 2147483647}}, F},
        ConstructorCase{180, {4, 6}, 30, kMagical, {{0, 4}, {1, 0}, {2, 6}}, F},
        ConstructorCase{273, {40}, 22, kMagical, {{0, 33}, {1, 28}}, A},
        ConstructorCase{273, {-1}, 22, kMagical, {{0, 0}}, A},
        ConstructorCase{275, {2, 150}, 16, kMagical, {{0, 2}, {1, 100}}, A},
        ConstructorCase{449, {-1, -150}, 17, kMagical, {{0, 8}, {1, -100}}, A},
        ConstructorCase{387, {0.0f}, 0, 0, {}, V}, ConstructorCase{387, {2.5f}, 57, 0, {}, V},
        ConstructorCase{457, {4}, 47, kMagical, {{0, 4}, {1, 28}}, V},
        ConstructorCase{457, {3}, 0, kMagical, {{0, 0}, {1, 0}}, V},
        ConstructorCase{458, {50, 2}, 76, kMagical, {{0, 50}, {1, 28}, {4, 3}}, V},
        ConstructorCase{458, {0}, 0, kMagical, {{0, 0}}, V},
        ConstructorCase{477, {30, 1}, 75, kMagical, {{0, 30}, {1, 2}}, V},
        ConstructorCase{477, {101}, 0, kMagical, {}, V},
        ConstructorCase{462, {-5}, 82, kMagical, {{0, -5}, {1, 0}}, V, CGameEffect::DURATION_TEMPORARY},
        ConstructorCase{462, {101}, 0, kMagical, {}, V},
        ConstructorCase{463, {3, 4}, 62, kMagical, {{0, 3}, {1, 0}, {2, 4}}, F},
        ConstructorCase{464, {2}, 63, kMagical, {{0, 8}, {1, 28}, {4, 2}, {5, 1}}, V},
        ConstructorCase{464, {0}, 0, kMagical, {{0, 0}}, V},
        ConstructorCase{711, {}, 63, kMagical, {{0, 8}, {1, 28}, {4, 0}, {5, 0}}, A},
        // An out-of-range first argument still records whether the second is 0.
        ConstructorCase{472, {10, 0, 3}, 0, kMagical, {{0, 0}, {3, 1}}, V},
        ConstructorCase{472, {-1, 2, 8}, 65, kMagical, {{0, -1}, {1, 2}, {2, 8}, {3, 0}}, V},
        ConstructorCase{485, {-3}, 44, kMagical, {{0, -3}}, V}, ConstructorCase{485, {6}, 0, kMagical, {}, V},
        ConstructorCase{487, {20000, 2, 4}, 61, kMagical, {{0, 1}, {1, 2}, {2, 4}}, A},
        ConstructorCase{690, {1, 2}, 92, 0, {{0, 1}, {1, 2}}, A}, ConstructorCase{130, {}, 18, kMagical, {}, F},
        ConstructorCase{134, {}, 20, kMagical, {}, F}, ConstructorCase{150, {}, 21, kMagical, {}, F},
        ConstructorCase{154, {}, 8, kMagical, {{0, 9}}, F}, ConstructorCase{156, {}, 8, kMagical, {{0, 1}}, F},
        ConstructorCase{157, {}, 8, kMagical, {{0, 2}}, F}, ConstructorCase{158, {}, 8, kMagical, {{0, 3}}, F},
        ConstructorCase{159, {}, 8, kMagical, {{0, 7}}, F}, ConstructorCase{160, {}, 8, kMagical, {{0, 5}}, F},
        ConstructorCase{583, {}, 8, kMagical, {{0, 15}}, F}, ConstructorCase{585, {}, 8, kMagical, {{0, 20}}, F},
        ConstructorCase{604, {}, 8, kMagical, {{0, 21}}, F}, ConstructorCase{212, {-4}, 33, kMagical, {{0, -4}}, A},
        ConstructorCase{250, {6}, 35, kMagical, {{0, 6}}, A}, ConstructorCase{252, {}, 46, kMagical, {}, F},
        ConstructorCase{270, {}, 1, kMagical, {}, F}, ConstructorCase{271, {}, 3, kMagical, {}, F},
        ConstructorCase{459, {}, 74, kMagical, {}, A}, ConstructorCase{461, {}, 71, kMagical, {}, A},
        ConstructorCase{465, {}, 72, kMagical, {}, A}, ConstructorCase{466, {}, 70, kMagical, {}, A},
        ConstructorCase{467, {}, 64, kMagical, {}, F}, ConstructorCase{552, {2}, 88, kMagical, {{0, 2}}, A},
        ConstructorCase{553, {3}, 77, kMagical, {{0, 3}}, A}, ConstructorCase{448, {0, 4}, 14, kMagical, {{1, 4}}, F}));

TEST_F(EffectCommandsTest, DamageLaysTheAmountIntoTheSlotOfTheFlag)
{
    struct Case {
        std::vector<Argument> m_arguments;
        int32_t m_nSlot;
        int32_t m_nAmount;
        int32_t m_nFlag;
        int32_t m_nPower;
    };
    for (const Case& l_case : {Case{{7}, 1, 7, 3, 0}, Case{{7, 4096}, 3, 7, 8, 0}, Case{{20000, 16, 23}, 4, 1, 16, 0},
                               Case{{-1, 1, 5}, 0, 1, 1, 5}, Case{{9, 0, 22}, 0, 9, 0, 22}}) {
        EffectPtr l_pEffect = Build(79, l_case.m_arguments);
        ASSERT_EQ(l_pEffect->GetNumIntegers(), 20);
        EXPECT_EQ(l_pEffect->m_nType, 38);
        for (int32_t i = 0; i < 20; ++i) {
            int32_t l_nExpected = i <= 12 ? -1 : 0;
            if (i == l_case.m_nSlot) {
                l_nExpected = l_case.m_nAmount;
            } else if (i == 14) {
                l_nExpected = 1000;
            } else if (i == 15) {
                l_nExpected = l_case.m_nFlag;
            } else if (i == 16) {
                l_nExpected = l_case.m_nPower;
            }
            EXPECT_EQ(l_pEffect->GetInteger(i), l_nExpected) << "slot " << i << " of case with slot " << l_case.m_nSlot;
        }
    }
}

TEST_F(EffectCommandsTest, RefusedArgumentCountsLeaveTheStackAlone)
{
    for (const int32_t l_nCommand : {78, 165, 451}) {
        m_vm.PushInteger(2);
        m_vm.PushInteger(5);
        EXPECT_EQ(Run(l_nCommand, 2), -639) << l_nCommand;
        EXPECT_EQ(StackSize(), 2);
        m_vm.m_cRunTimeStack.SetStackPointer(0);
    }
    // The six-value constructor takes only the values a call carries, even with more integers of
    // the caller's below them.
    for (int32_t i = 0; i < 6; ++i) {
        m_vm.PushInteger(i);
    }
    ASSERT_EQ(Run(138, 3), 0);
    EXPECT_EQ(StackSize(), 4);
    void* l_pValue = nullptr;
    ASSERT_TRUE(m_vm.PopEngineStructure(CQDSScriptCommands::STRUCTURE_EFFECT, l_pValue));
    EffectPtr l_pEffect(static_cast<CGameEffect*>(l_pValue));
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l_pEffect->GetInteger(i), i < 3 ? 5 - i : 1) << i;
    }
}

TEST_F(EffectCommandsTest, TextsAndLocationLandInTheirSlots)
{
    RunAs(0x4444);
    EffectPtr l_pSummon = Build(83, {std::string("c_wolf")});
    EXPECT_EQ(l_pSummon->m_nType, 6);
    EXPECT_STREQ(l_pSummon->GetString(0).CStr(), "c_wolf");
    EXPECT_EQ(l_pSummon->GetInteger(0), -1);
    EXPECT_EQ(l_pSummon->GetFloat(3), 0.0f);
    l_pSummon = Build(83, {std::string("c_bat"), 4, 2.5f, 9});
    EXPECT_EQ(l_pSummon->GetInteger(0), 4);
    EXPECT_EQ(l_pSummon->GetInteger(1), 9);
    EXPECT_EQ(l_pSummon->GetFloat(3), 2.5f);
    EXPECT_EQ(l_pSummon->m_oidCreator, 0x4444u);

    EffectPtr l_pTexts = Build(171, {3, std::string("a"), std::string("b"), std::string("c")});
    EXPECT_EQ(l_pTexts->m_nType, 31);
    EXPECT_STREQ(l_pTexts->GetString(2).CStr(), "c");

    CQDSLocation l_location;
    l_location.m_oidArea = 0x901;
    l_location.m_vPosition[0] = 4.0f;
    l_location.m_vPosition[2] = 6.0f;
    PushLocation(l_location);
    ASSERT_EQ(Run(480, 1), 0);
    EffectPtr l_pTarget = PopEffect();
    EXPECT_EQ(l_pTarget->m_nType, 79);
    EXPECT_EQ(l_pTarget->GetObjectID(0), 0x901u);
    EXPECT_EQ(l_pTarget->GetFloat(0), 4.0f);
    EXPECT_EQ(l_pTarget->GetFloat(2), 6.0f);
    EXPECT_EQ(l_pTarget->GetInteger(0), 1);
    EXPECT_EQ(l_pTarget->GetSubTypeKind(), 0);
}

TEST_F(EffectCommandsTest, LinkHandsItsIdKindAndCreatorToItsMembers)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    EffectPtr l_pFirst = Build(82, {});
    EffectPtr l_pSecond = Build(78, {0});
    PushEffect(l_pSecond.get());
    PushEffect(l_pFirst.get());
    ASSERT_EQ(Run(199, 2), 0);
    EffectPtr l_pLink = PopEffect();
    ASSERT_EQ(l_pLink->m_nType, 40);
    ASSERT_NE(l_pLink->m_pLinkLeft, nullptr);
    ASSERT_NE(l_pLink->m_pLinkRight, nullptr);
    EXPECT_EQ(l_pLink->m_pLinkLeft->m_nType, 4);
    EXPECT_EQ(l_pLink->m_pLinkRight->m_nType, 0);
    for (const CGameEffect* l_pMember : {l_pLink->m_pLinkLeft, l_pLink->m_pLinkRight}) {
        EXPECT_EQ(l_pMember->m_nId, l_pLink->m_nId);
        EXPECT_EQ(l_pMember->m_oidCreator, l_pCreature->m_idSelf);
    }
    // The kind commands pass the kind on to every member of a link.
    PushEffect(l_pLink.get());
    ASSERT_EQ(Run(114, 1), 0);
    EffectPtr l_pExtraordinary = PopEffect();
    EXPECT_EQ(l_pExtraordinary->GetSubTypeKind(), CGameEffect::SUBTYPE_EXTRAORDINARY);
    EXPECT_EQ(l_pExtraordinary->m_pLinkLeft->GetSubTypeKind(), CGameEffect::SUBTYPE_EXTRAORDINARY);
    EXPECT_EQ(l_pExtraordinary->m_pLinkRight->GetSubTypeKind(), CGameEffect::SUBTYPE_EXTRAORDINARY);
}

TEST_F(EffectCommandsTest, QueriesAndKindSettersOfAnEffectValue)
{
    CGameEffect l_effect(1);
    l_effect.m_nType = 10;
    l_effect.m_nSubType = 0x18 | CGameEffect::DURATION_PERMANENT;
    l_effect.m_oidCreator = 0x77;
    l_effect.m_nSpellId = 42;
    struct Case {
        int32_t m_nCommand;
        int32_t m_nResult;
    };
    for (const Case& l_case : {Case{88, 1}, Case{89, 2}, Case{90, 24}, Case{170, 40}, Case{305, 42}}) {
        PushEffect(&l_effect);
        ASSERT_EQ(Run(l_case.m_nCommand, 1), 0);
        EXPECT_EQ(PopInt(), l_case.m_nResult) << l_case.m_nCommand;
    }
    PushEffect(&l_effect);
    ASSERT_EQ(Run(91, 1), 0);
    uint32_t l_oidCreator = 0;
    EXPECT_EQ(m_vm.PopObject(l_oidCreator), 1);
    EXPECT_EQ(l_oidCreator, 0x77u);

    // A constructor's effect is instant and so not one a script sees on an object.
    EffectPtr l_pFresh = Build(82, {});
    PushEffect(l_pFresh.get());
    ASSERT_EQ(Run(88, 1), 0);
    EXPECT_EQ(PopInt(), 0);

    for (const auto& [l_nCommand, l_nKind] : {std::pair{112, 8}, std::pair{113, 16}, std::pair{114, 24}}) {
        PushEffect(&l_effect);
        ASSERT_EQ(Run(l_nCommand, 1), 0);
        EffectPtr l_pChanged = PopEffect();
        EXPECT_EQ(l_pChanged->GetSubTypeKind(), l_nKind);
        EXPECT_EQ(l_pChanged->GetDurationType(), CGameEffect::DURATION_PERMANENT);
        EXPECT_EQ(l_pChanged->m_nId, l_effect.m_nId);
    }
    PushEffect(&l_effect);
    ASSERT_EQ(Run(357, 1), 0);
    EffectPtr l_pSame = PopEffect();
    EXPECT_EQ(l_pSame->m_nId, l_effect.m_nId);
    EXPECT_EQ(l_pSame->m_nSubType, l_effect.m_nSubType);
}

TEST_F(EffectCommandsTest, VersusAlignmentWritesTheSlotsOfTheEffectType)
{
    struct Case {
        uint16_t m_nType;
        int32_t m_nLawChaos;
        int32_t m_nFirstSlot;
    };
    for (const Case& l_case : {Case{10, 2, 3}, Case{56, 5, 3}, Case{47, 1, 2}, Case{27, 0, 4}, Case{12, 2, -1},
                               Case{10, 6, -1}, Case{10, -1, -1}}) {
        CGameEffect l_effect(1);
        l_effect.m_nType = l_case.m_nType;
        m_vm.PushInteger(4);
        m_vm.PushInteger(l_case.m_nLawChaos);
        PushEffect(&l_effect);
        ASSERT_EQ(Run(355, 3), 0);
        EffectPtr l_pResult = PopEffect();
        for (int32_t i = 0; i < 8; ++i) {
            int32_t l_nExpected = 0;
            if (i == l_case.m_nFirstSlot) {
                l_nExpected = l_case.m_nLawChaos;
            } else if (l_case.m_nFirstSlot >= 0 && i == l_case.m_nFirstSlot + 1) {
                l_nExpected = 4;
            }
            EXPECT_EQ(l_pResult->GetInteger(i), l_nExpected) << "type " << l_case.m_nType << " slot " << i;
        }
    }
}

TEST_F(EffectCommandsTest, IterationWalksScriptVisibleEffectsAndWrapsAround)
{
    CQDSCreature* l_pCreature = NewCreature();
    const uint32_t l_oid = l_pCreature->m_idSelf;
    CGameEffect* l_pFirst = Carry(l_pCreature, 10, CGameEffect::DURATION_TEMPORARY, 1);
    Carry(l_pCreature, 67, CGameEffect::DURATION_PERMANENT, 1);
    Carry(l_pCreature, 10, CGameEffect::DURATION_INSTANT, 1);
    Carry(l_pCreature, 10, CGameEffect::DURATION_PERMANENT, 0);
    CGameEffect* l_pLast = Carry(l_pCreature, 36, CGameEffect::DURATION_PERMANENT, 1);
    auto l_step = [&](int32_t a_nCommand) {
        m_vm.PushObject(l_oid);
        EXPECT_EQ(Run(a_nCommand, 1), 0);
        return PopEffect();
    };
    EXPECT_EQ(l_step(85)->m_nId, l_pFirst->m_nId);
    EXPECT_EQ(l_step(86)->m_nId, l_pLast->m_nId);
    EXPECT_EQ(l_step(86)->m_nType, 0);
    EXPECT_EQ(l_pCreature->m_nEffectCursor, 0);
    EXPECT_EQ(l_step(86)->m_nId, l_pFirst->m_nId);
    // An effect obtained from the object is one a script sees.
    EffectPtr l_pSeen = l_step(85);
    PushEffect(l_pSeen.get());
    ASSERT_EQ(Run(88, 1), 0);
    EXPECT_EQ(PopInt(), 1);

    // No object: an invalid effect, and the cursor of no object moves.
    l_pCreature->m_nEffectCursor = 1;
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(86, 1), 0);
    EXPECT_EQ(PopEffect()->m_nType, 0);
    EXPECT_EQ(l_pCreature->m_nEffectCursor, 1);
}

TEST_F(EffectCommandsTest, RemovalHidesEveryEntryOfTheIdAndQueuesOneEvent)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(0x4444);
    CGameEffect* l_pFirst = Carry(l_pCreature, 10, CGameEffect::DURATION_PERMANENT, 1);
    CGameEffect* l_pSecond = Carry(l_pCreature, 36, CGameEffect::DURATION_PERMANENT, 1);
    CGameEffect* l_pOther = Carry(l_pCreature, 48, CGameEffect::DURATION_PERMANENT, 1);
    l_pSecond->m_nId = l_pFirst->m_nId;

    CGameEffect l_unknown(1);
    PushEffect(&l_unknown);
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(87, 2), 0);
    EXPECT_TRUE(Events().empty());

    PushEffect(l_pFirst);
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(87, 2), 0);
    EXPECT_EQ(l_pFirst->m_bExposed, 0);
    EXPECT_EQ(l_pSecond->m_bExposed, 0);
    EXPECT_EQ(l_pOther->m_bExposed, 1);
    EXPECT_EQ(l_pCreature->m_lstEffects.num, 3);
    const auto l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_REMOVE_EFFECT);
    EXPECT_EQ(l_events[0]->m_oidObject, l_pCreature->m_idSelf);
    EXPECT_EQ(l_events[0]->m_oidCaller, 0x4444u);
    const auto* l_pRecord = static_cast<const CGameEffect*>(l_events[0]->m_pEventData);
    ASSERT_NE(l_pRecord, nullptr);
    EXPECT_EQ(l_pRecord->m_nId, l_pFirst->m_nId);
    EXPECT_EQ(l_pRecord->m_nType, 36);

    // Hidden entries are no longer handed out.
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(85, 1), 0);
    EXPECT_EQ(PopEffect()->m_nId, l_pOther->m_nId);
}

TEST_F(EffectCommandsTest, DeliveredRemovalTakesTheEffectOffDoorsAndPlaceables)
{
    auto* l_pDoor = new CQDSDoor();
    auto* l_pPlaceable = new CQDSPlaceable();
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(l_pDoor), static_cast<CQDSObject*>(l_pPlaceable)}) {
        CGameEffect* l_pCarried = Carry(l_pObject, 10, CGameEffect::DURATION_PERMANENT, 1);
        const uint64_t l_nId = l_pCarried->m_nId;
        PushEffect(l_pCarried);
        m_vm.PushObject(l_pObject->m_idSelf);
        ASSERT_EQ(Run(87, 2), 0);
        // Deliver the event as the AI master would; the receiver releases the data.
        std::unique_ptr<CServerAIEvent> l_pEvent(m_pMaster->GetEventQueue().RemoveHead());
        ASSERT_NE(l_pEvent, nullptr);
        l_pObject->EventHandler(static_cast<uint32_t>(l_pEvent->m_nEventId), l_pEvent->m_oidCaller,
                                l_pEvent->m_pEventData, l_pEvent->m_nDay, l_pEvent->m_nTimeOfDay);
        l_pEvent->m_pEventData = nullptr;
        for (int32_t i = 0; i < l_pObject->m_lstEffects.num; ++i) {
            EXPECT_NE(l_pObject->m_lstEffects[i]->m_nId, l_nId);
        }
    }
}

// An area that keeps what is applied at its locations.
class RecordingArea : public CQDSArea {
public:
    explicit RecordingArea(uint32_t a_nId) : CQDSArea(a_nId) {}
    void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ, float a_fFacingX,
                               float /*a_fFacingY*/, float /*a_fFacingZ*/) override
    {
        m_applied.emplace_back(a_pEffect);
        m_fX = a_fX;
        m_fY = a_fY;
        m_fZ = a_fZ;
        m_fFacingX = a_fFacingX;
    }
    std::vector<EffectPtr> m_applied;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fFacingX = 0.0f;
};

TEST_F(EffectCommandsTest, ApplicationDurationRules)
{
    auto* l_pArea = new RecordingArea(0x901);
    m_app.GetObjectArray()->AddObjectAtPos(0x901, l_pArea);
    CQDSLocation l_location;
    l_location.m_oidArea = 0x901;
    l_location.m_vPosition[0] = 3.0f;
    l_location.m_vPosition[1] = 4.0f;
    l_location.m_vOrientation[0] = -1.0f;
    struct Case {
        int32_t m_nDurationType;
        uint16_t m_nExpected;
        float m_fDuration;
    };
    for (const Case& l_case : {Case{0, 0, 0.0f}, Case{1, 1, 6.5f}, Case{2, 2, 0.0f}, Case{3, 2, 0.0f},
                               Case{-7, 2, 0.0f}}) {
        CGameEffect l_effect(1);
        l_effect.m_nType = 94;
        l_effect.SetDurationType(CGameEffect::DURATION_INNATE);
        m_vm.PushFloat(6.5f);
        PushLocation(l_location);
        PushEffect(&l_effect);
        m_vm.PushInteger(l_case.m_nDurationType);
        ASSERT_EQ(Run(216, 4), 0);
        ASSERT_FALSE(l_pArea->m_applied.empty());
        EXPECT_EQ(l_pArea->m_applied.back()->GetDurationType(), l_case.m_nExpected) << l_case.m_nDurationType;
        EXPECT_EQ(l_pArea->m_applied.back()->m_fDuration, l_case.m_fDuration) << l_case.m_nDurationType;
    }
    EXPECT_EQ(l_pArea->m_fX, 3.0f);
    EXPECT_EQ(l_pArea->m_fY, 4.0f);
    EXPECT_EQ(l_pArea->m_fFacingX, -1.0f);

    // A location in no area drops the effect.
    l_location.m_oidArea = 0x4444;
    CGameEffect l_effect(1);
    m_vm.PushFloat(1.0f);
    PushLocation(l_location);
    PushEffect(&l_effect);
    m_vm.PushInteger(2);
    ASSERT_EQ(Run(216, 4), 0);
    EXPECT_EQ(l_pArea->m_applied.size(), 5u);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(EffectCommandsTest, ApplyToObjectKeepsThePermanentEffectWithTheCreatorsOverride)
{
    CQDSCreature* l_pCaster = NewCreature();
    CQDSCreature* l_pTarget = NewCreature();
    l_pCaster->m_bCasterLevelOverride = 1;
    l_pCaster->m_nCasterLevelOverride = 13;
    RunAs(l_pCaster->m_idSelf);
    EffectPtr l_pEffect = Build(767, {});
    m_vm.PushFloat(9.0f);
    m_vm.PushObject(l_pTarget->m_idSelf);
    PushEffect(l_pEffect.get());
    m_vm.PushInteger(5);
    ASSERT_EQ(Run(220, 4), 0);
    const CGameEffect* l_pKept = nullptr;
    for (int32_t i = 0; i < l_pTarget->m_lstEffects.num; ++i) {
        if (l_pTarget->m_lstEffects[i]->m_nType == 94) {
            l_pKept = l_pTarget->m_lstEffects[i];
        }
    }
    ASSERT_NE(l_pKept, nullptr);
    EXPECT_EQ(l_pKept->m_nId, l_pEffect->m_nId);
    EXPECT_EQ(l_pKept->GetDurationType(), CGameEffect::DURATION_PERMANENT);
    EXPECT_EQ(l_pKept->m_fDuration, 0.0f);
    EXPECT_EQ(l_pKept->m_nCasterLevel, 13);
    EXPECT_EQ(l_pTarget->m_bScriptLinkPending, 0);

    // A missing target takes nothing and leaves the stack clean.
    m_vm.PushFloat(9.0f);
    m_vm.PushObject(0x4444);
    PushEffect(l_pEffect.get());
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(220, 4), 0);
    EXPECT_EQ(StackSize(), 0);
}

// Constructors and commands that check their arguments against the rules' tables.
class EffectRulesTest : public EffectCommandsTest {
protected:
    void SetUp() override
    {
        EffectCommandsTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        WriteTable("visualeffects", "   Label  Type_FD\n0  Beam   b\n1  Fire   P\n2  Odd    ****\n");
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }
};

TEST_F(EffectRulesTest, TableBoundsAreExclusiveOfTheCount)
{
    const int32_t l_nSpells = g_pRules->m_pSpellArray->m_nNumSpells;
    const int32_t l_nSkills = g_pRules->m_nNumSkills;
    ASSERT_GT(l_nSpells, 0);
    ASSERT_GT(l_nSkills, 0);
    struct Case {
        int32_t m_nCommand;
        std::vector<Argument> m_arguments;
        uint16_t m_nType;
    };
    for (const Case& l_case : {Case{149, {-1}, 50}, Case{149, {l_nSpells - 1}, 50}, Case{149, {l_nSpells}, 0},
                               Case{149, {-2}, 0}, Case{351, {l_nSkills - 1, 2}, 55}, Case{351, {l_nSkills, 2}, 0},
                               Case{453, {255, 2}, 56}, Case{351, {-1, 2}, 0}, Case{207, {0, 0x66, 1, 2}, 32},
                               Case{207, {1, 0x66, 1, 2}, 0}, Case{207, {2, 0x66, 1, 2}, 0},
                               Case{207, {3, 0x66, 1, 2}, 0}, Case{207, {-1, 0x66, 1, 2}, 0}}) {
        RunAs(0x4444);
        std::vector<Argument> l_arguments = l_case.m_arguments;
        uint32_t l_oidBeamTarget = kInvalid;
        if (l_case.m_nCommand == 207) {
            // The second argument of the beam is an object.
            l_oidBeamTarget = 0x66;
            m_vm.PushInteger(std::get<int32_t>(l_arguments[3]));
            m_vm.PushInteger(std::get<int32_t>(l_arguments[2]));
            m_vm.PushObject(l_oidBeamTarget);
            m_vm.PushInteger(std::get<int32_t>(l_arguments[0]));
            ASSERT_EQ(Run(207, 4), 0);
        } else {
            PushArguments(l_arguments);
            ASSERT_EQ(Run(l_case.m_nCommand, static_cast<int32_t>(l_arguments.size())), 0);
        }
        EffectPtr l_pEffect = PopEffect();
        EXPECT_EQ(l_pEffect->m_nType, l_case.m_nType) << "command " << l_case.m_nCommand;
        if (l_case.m_nCommand == 207) {
            EXPECT_EQ(l_pEffect->GetObjectID(0), l_case.m_nType != 0 ? l_oidBeamTarget : kInvalid);
            EXPECT_EQ(l_pEffect->m_oidCreator, l_case.m_nType != 0 ? 0x4444u : kInvalid);
        }
    }
}

TEST_F(EffectRulesTest, VersusRacialTypeAcceptsTheRowCountItself)
{
    const int32_t l_nRaces = g_pRules->m_nNumRaces;
    struct Case {
        uint16_t m_nType;
        int32_t m_nRace;
        int32_t m_nSlot;
    };
    for (const Case& l_case : {Case{10, l_nRaces, 2}, Case{10, l_nRaces + 1, -1}, Case{76, 0, 1}, Case{26, 1, 3},
                               Case{33, 1, -1}}) {
        CGameEffect l_effect(1);
        l_effect.m_nType = l_case.m_nType;
        m_vm.PushInteger(l_case.m_nRace);
        PushEffect(&l_effect);
        ASSERT_EQ(Run(356, 2), 0);
        EffectPtr l_pResult = PopEffect();
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(l_pResult->GetInteger(i), i == l_case.m_nSlot ? l_case.m_nRace : 0)
                << "type " << l_case.m_nType << " slot " << i;
        }
    }
}

// The rules data set as shipped, without tables of the test's own.
class ShippedRulesTest : public EffectCommandsTest {
protected:
    void SetUp() override
    {
        EffectCommandsTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }
};

TEST_F(ShippedRulesTest, BeamRowOfTheVisualEffectsMakesABeam)
{
    C2DA* l_pVisuals = g_pRules->GetTwoDimArrays()->GetCached2DA(CTavString("visualeffects"), 0);
    ASSERT_NE(l_pVisuals, nullptr);
    int32_t l_nBeam = -1;
    int32_t l_nOther = -1;
    for (int32_t i = 0; i < l_pVisuals->m_nNumRows; ++i) {
        CTavString l_sKind;
        const bool l_bBeam = l_pVisuals->GetCTavStringEntry(i, CTavString("Type_FD"), l_sKind) != 0 && l_sKind == "B";
        int32_t& r_nFirst = l_bBeam ? l_nBeam : l_nOther;
        if (r_nFirst < 0) {
            r_nFirst = i;
        }
    }
    ASSERT_GE(l_nBeam, 0) << "the shipped visual effects have no beam";
    ASSERT_GE(l_nOther, 0);
    RunAs(0x4444);
    for (const auto& [l_nVisual, l_nType] : {std::pair{l_nBeam, 32}, std::pair{l_nOther, 0}}) {
        m_vm.PushInteger(2);
        m_vm.PushInteger(1);
        m_vm.PushObject(0x66);
        m_vm.PushInteger(l_nVisual);
        ASSERT_EQ(Run(207, 4), 0);
        EffectPtr l_pEffect = PopEffect();
        EXPECT_EQ(l_pEffect->m_nType, l_nType) << "visual " << l_nVisual;
    }
}

}  // namespace
}  // namespace qdv::test
