/*
 * Tests a game effect by itself: how it gets its id, how its parameters are bounded, how it is
 * saved and loaded, how links and copies pass values on, and which type number scripts see. The
 * constructor's argument matters throughout, since 1 draws a new id and 0 leaves the id at zero
 * for a load or a copy to fill in. The save tests write a whole structure first and then read it
 * back through a second object, so nothing is written after Read is called. The script types are
 * checked by a table of cases.
 */
#include "serverobject/gameeffect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tavbase/resgff.h"
#include "testobjects.h"

namespace gameeffect_test {

using qdv::test::GffRoundTrip;

TEST(GameEffect, IdsCountUpAndDerivedEffectsShareThem)
{
    // Ids are compared with each other and not with fixed numbers, because other effects made in
    // the same process draw from the same count.
    CGameEffect l_first(1);
    CGameEffect l_second(1);
    CGameEffect l_none(0);
    EXPECT_EQ(l_second.m_nId, l_first.m_nId + 1);
    EXPECT_EQ(l_none.m_nId, 0u);
    EXPECT_EQ(l_first.m_bExposed, 1);
    EXPECT_EQ(l_none.m_bShowIcon, 0);
    EXPECT_EQ(l_none.m_oidCreator, CGameEffect::kInvalidObject);
    EXPECT_EQ(l_none.m_nSpellId, -1);
    EXPECT_EQ(l_none.GetNumIntegers(), 8);

    l_first.m_nType = 12;
    l_first.m_nSubType = 0x0111;
    l_first.m_fDuration = 6.0f;
    l_first.SetExpiryTime(3, 7000);
    l_first.m_nSpellId = 44;
    l_first.SetInteger(0, 10);
    l_first.SetFloat(0, 1.5f);
    // A derived effect takes over the id, subtype, times and spell, but starts with type 0 and
    // cleared parameters: integer 0 reads 0 here although l_first holds 10.
    const CGameEffect l_derived(l_first, 0);
    EXPECT_EQ(l_derived.m_nId, l_first.m_nId);
    EXPECT_EQ(l_derived.m_nType, 0);
    EXPECT_EQ(l_derived.m_nSubType, 0x0111);
    EXPECT_EQ(l_derived.m_fDuration, 6.0f);
    EXPECT_EQ(l_derived.m_nExpireTime, 7000u);
    EXPECT_EQ(l_derived.m_nSpellId, 44);
    EXPECT_EQ(l_derived.m_bShowIcon, 0);
    EXPECT_EQ(l_derived.m_bExposed, 0);
    EXPECT_EQ(l_derived.GetNumIntegers(), 8);
    EXPECT_EQ(l_derived.GetInteger(0), 0);
    EXPECT_EQ(l_derived.GetFloat(0), 0.0f);
    // The second argument decides the icon flag: 0 above left it off, 1 turns it on.
    EXPECT_EQ(CGameEffect(l_first, 1).m_bShowIcon, 1);
}

TEST(GameEffect, AccessorsOutsideTheirRangeReadNothingAndWriteNothing)
{
    CGameEffect l_effect(0);
    // With two integers, index 2 is the first one outside. Likewise 4 for floats and objects and 6
    // for strings lie just past the end, as float 3 and string 5 are used as valid slots in the
    // save test.
    l_effect.SetNumIntegers(2);
    l_effect.SetInteger(2, 5);
    l_effect.SetInteger(-1, 5);
    l_effect.SetFloat(4, 1.0f);
    l_effect.SetObjectID(4, 9);
    l_effect.SetString(6, CTavString("x"));
    EXPECT_EQ(l_effect.GetInteger(2), 0);
    EXPECT_EQ(l_effect.GetInteger(-1), 0);
    EXPECT_EQ(l_effect.GetFloat(-1), 0.0f);
    EXPECT_EQ(l_effect.GetObjectID(4), CGameEffect::kInvalidObject);
    EXPECT_TRUE(l_effect.GetString(6).IsEmpty());
    // Index 2 read 0 a moment ago because it was out of range; -1 now shows that the array grew
    // and was filled.
    l_effect.SetNumIntegersInitToMinusOne(3);
    EXPECT_EQ(l_effect.GetInteger(2), -1);
    // A count too large is cut to kMaxIntegers and a negative one becomes 0, so a bad count never
    // reaches the allocation as it stands.
    l_effect.SetNumIntegers(1 << 30);
    EXPECT_EQ(l_effect.GetNumIntegers(), CGameEffect::kMaxIntegers);
    l_effect.SetNumIntegers(-4);
    EXPECT_EQ(l_effect.GetNumIntegers(), 0);
}

TEST(GameEffect, SavedFormRoundTripsAndWritesNoSpellAsAllOnes)
{
    GffRoundTrip l_gff;
    CGameEffect l_saved(1);
    l_saved.m_nType = 35;
    // The value includes the 0x0100 bit, which belongs to neither kind nor duration, so the check
    // after loading shows that the whole word is saved.
    l_saved.m_nSubType = 0x8119;
    l_saved.m_fDuration = 2.5f;
    l_saved.m_bSkipOnLoad = 1;
    l_saved.SetExpiryTime(7, 1234);
    l_saved.m_oidCreator = 0x55;  // names no object: the spell stays as saved
    // Three integers instead of the usual eight, with the value in the last one, so that both the
    // count and the final element must survive. Float 3 and string 5 are the last slots of their
    // arrays for the same reason.
    l_saved.SetNumIntegers(3);
    l_saved.SetInteger(2, -7);
    l_saved.SetFloat(3, 0.25f);
    l_saved.SetString(5, CTavString("nw_summon"));
    l_saved.SetObjectID(1, 0x99);
    ASSERT_EQ(l_saved.SaveData(l_gff.Writer(), l_gff.WriteRoot()), 1);

    CResGFF* l_pRead = l_gff.Read();
    int32_t l_bOk = 0;
    // The spell was never set and is still -1, which is stored as an unsigned field of all ones
    // and comes back as -1 on loading.
    EXPECT_EQ(l_pRead->ReadFieldDWORD(l_gff.ReadRoot(), "SpellId", &l_bOk), 0xFFFFFFFFu);
    // Built with 0, so it has no id of its own, and the id compared below can come from the saved
    // data alone.
    CGameEffect l_loaded(0);
    ASSERT_EQ(l_loaded.LoadData(l_pRead, l_gff.ReadRoot()), 1);
    EXPECT_EQ(l_loaded.m_nId, l_saved.m_nId);
    EXPECT_EQ(l_loaded.m_nType, 35);
    EXPECT_EQ(l_loaded.m_nSubType, 0x8119);
    EXPECT_EQ(l_loaded.m_fDuration, 2.5f);
    EXPECT_EQ(l_loaded.m_bSkipOnLoad, 1);
    EXPECT_EQ(l_loaded.m_nExpireDay, 7u);
    EXPECT_EQ(l_loaded.m_nExpireTime, 1234u);
    EXPECT_EQ(l_loaded.m_oidCreator, 0x55u);
    EXPECT_EQ(l_loaded.m_nSpellId, -1);
    EXPECT_EQ(l_loaded.m_bExposed, 1);
    EXPECT_EQ(l_loaded.GetNumIntegers(), 3);
    EXPECT_EQ(l_loaded.GetInteger(2), -7);
    EXPECT_EQ(l_loaded.GetFloat(3), 0.25f);
    EXPECT_EQ(l_loaded.GetString(5), CTavString("nw_summon"));
    EXPECT_EQ(l_loaded.GetObjectID(1), 0x99u);
    EXPECT_EQ(l_loaded.GetObjectID(0), CGameEffect::kInvalidObject);
}

TEST(GameEffect, SavedCountsNeverSizePastTheLimitOrPastTheList)
{
    GffRoundTrip l_gff;
    CResGFF* l_pWriter = l_gff.Writer();
    CResGFFStructRef l_three;
    CResGFFStructRef l_huge;
    CResGFFStructRef l_none;
    // Three structures test the count against the list: "Three" states fewer integers than it
    // lists, "Huge" states far more, and "None" is saved from an effect that has none.
    ASSERT_EQ(l_pWriter->AddStruct(&l_three, l_gff.WriteRoot(), "Three", 2), 1);
    ASSERT_EQ(l_pWriter->AddStruct(&l_huge, l_gff.WriteRoot(), "Huge", 2), 1);
    ASSERT_EQ(l_pWriter->AddStruct(&l_none, l_gff.WriteRoot(), "None", 2), 1);
    l_pWriter->WriteFieldINT(&l_three, 3, "NumIntegers");
    l_pWriter->WriteFieldINT(&l_huge, 0x7fffffff, "NumIntegers");
    CGameEffect l_empty(0);
    l_empty.SetNumIntegers(0);
    l_empty.SaveData(l_pWriter, &l_none);
    for (CResGFFStructRef* l_pStruct : {&l_three, &l_huge}) {
        CResGFFListRef l_list;
        ASSERT_EQ(l_pWriter->AddList(&l_list, l_pStruct, "IntList"), 1);
        // The values run from 10 to 14, so each one tells its index: index 2 must read 12 and
        // index 4 must read 14.
        for (int32_t i = 0; i < 5; ++i) {
            CResGFFStructRef l_element;
            ASSERT_EQ(l_pWriter->AddListElement(&l_element, &l_list, 3), 1);
            l_pWriter->WriteFieldINT(&l_element, 10 + i, "Value");
        }
    }
    CResGFF* l_pRead = l_gff.Read();
    CResGFFStructRef l_struct;
    CGameEffect l_effect(0);
    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_struct, l_gff.ReadRoot(), "Three"), 1);
    l_effect.LoadData(l_pRead, &l_struct);
    EXPECT_EQ(l_effect.GetNumIntegers(), 3);
    EXPECT_EQ(l_effect.GetInteger(2), 12);
    // The list has a fourth element, 13, but the stated count of 3 wins, so index 3 is out of
    // range and reads 0.
    EXPECT_EQ(l_effect.GetInteger(3), 0);
    // A missing "SpellId" reads as 0, not as no spell.
    EXPECT_EQ(l_effect.m_nSpellId, 0);

    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_struct, l_gff.ReadRoot(), "Huge"), 1);
    // The same effect is loaded again, so the three integers from before have to give way. The
    // count is cut to the limit, the five listed values fill indexes 0 to 4, and the next one
    // stays 0.
    l_effect.LoadData(l_pRead, &l_struct);
    EXPECT_EQ(l_effect.GetNumIntegers(), CGameEffect::kMaxIntegers);
    EXPECT_EQ(l_effect.GetInteger(4), 14);
    EXPECT_EQ(l_effect.GetInteger(5), 0);

    ASSERT_EQ(l_pRead->GetStructFromStruct(&l_struct, l_gff.ReadRoot(), "None"), 1);
    CResGFFListRef l_list;
    // An effect without integers writes no "IntList" at all, whereas "ObjectList" is written even
    // here.
    EXPECT_EQ(l_pRead->GetList(&l_list, &l_struct, "IntList"), 0);
    EXPECT_EQ(l_pRead->GetList(&l_list, &l_struct, "ObjectList"), 1);
}

TEST(GameEffect, UpdateLinkedPushesKindIdTimesCreatorAndSpell)
{
    CGameEffect l_link(1);
    l_link.m_nType = 40;
    l_link.m_nSubType = CGameEffect::DURATION_TEMPORARY | CGameEffect::SUBTYPE_SUPERNATURAL;
    l_link.m_fDuration = 9.0f;
    l_link.SetExpiryTime(4, 500);
    l_link.m_oidCreator = 0x66;
    l_link.m_nSpellId = 12;
    CGameEffect* l_pLeft = new CGameEffect(1);
    l_pLeft->m_nSubType = 0x0108;  // magical, a meaningless high bit, duration instant
    CGameEffect* l_pInner = new CGameEffect(1);
    // The inner member is linked before its parent joins l_link. SetLinked pushes values down when
    // it is called, so this order decides what the inner member ends up with.
    l_pLeft->SetLinked(l_pInner, nullptr);
    CGameEffect* l_pRight = new CGameEffect(1);
    // The members are handed over here and not deleted by the test.
    l_link.SetLinked(l_pLeft, l_pRight);

    // A member passes its values on before it takes the link's: the inner member gets the kind only.
    EXPECT_EQ(l_pInner->GetSubTypeKind(), CGameEffect::SUBTYPE_SUPERNATURAL);
    EXPECT_NE(l_pInner->m_nId, l_link.m_nId);
    for (const CGameEffect* l_pMember : {l_pLeft, l_pRight}) {
        EXPECT_EQ(l_pMember->m_nId, l_link.m_nId);
        EXPECT_EQ(l_pMember->GetSubTypeKind(), CGameEffect::SUBTYPE_SUPERNATURAL);
        EXPECT_EQ(l_pMember->GetDurationType(), CGameEffect::DURATION_TEMPORARY);
        EXPECT_EQ(l_pMember->m_fDuration, 9.0f);
        EXPECT_EQ(l_pMember->m_nExpireDay, 4u);
        EXPECT_EQ(l_pMember->m_nExpireTime, 500u);
        EXPECT_EQ(l_pMember->m_oidCreator, 0x66u);
        EXPECT_EQ(l_pMember->m_nSpellId, 12);
    }
    // The push replaces the kind and duration bits and leaves the rest of the subtype alone, so
    // the 0x0100 bit of 0x0108 is still there.
    EXPECT_EQ(l_pLeft->m_nSubType & 0x0100, 0x0100);

    // A copy reproduces the links as effects of its own.
    CGameEffect l_copy(0);
    // The 1 skips the parameters but not the links: both levels below l_link are copied, and the
    // left one is a new object. Built with 0, the copy takes the link's id.
    l_copy.CopyEffect(&l_link, 1);
    ASSERT_NE(l_copy.m_pLinkLeft, nullptr);
    EXPECT_NE(l_copy.m_pLinkLeft, l_pLeft);
    EXPECT_NE(l_copy.m_pLinkLeft->m_pLinkLeft, nullptr);
    EXPECT_EQ(l_copy.m_nId, l_link.m_nId);
}

TEST(GameEffect, CopyKeepsAnOwnIdAndCopiesParametersUnlessSkipped)
{
    CGameEffect l_source(1);
    l_source.m_nType = 2;
    l_source.SetInteger(1, 5);
    l_source.SetString(0, CTavString("a"));
    // Built with 1, this effect already has an id, and copying must not replace it. l_skipped
    // below is built with 0 and does take the source's id.
    CGameEffect l_own(1);
    l_own.CopyEffect(&l_source, 0);
    EXPECT_NE(l_own.m_nId, l_source.m_nId);
    EXPECT_EQ(l_own.m_nType, 2);
    EXPECT_EQ(l_own.GetInteger(1), 5);
    EXPECT_EQ(l_own.GetString(0), CTavString("a"));
    CGameEffect l_skipped(0);
    l_skipped.CopyEffect(&l_source, 1);
    EXPECT_EQ(l_skipped.m_nId, l_source.m_nId);
    EXPECT_EQ(l_skipped.GetInteger(1), 0);
    EXPECT_TRUE(l_skipped.GetString(0).IsEmpty());
    // A null source changes nothing, so the type copied before is still 2.
    l_skipped.CopyEffect(nullptr, 0);
    EXPECT_EQ(l_skipped.m_nType, 2);
}

// One row of the table: the type and the two integers that can alter the answer. The name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct ScriptTypeCase {
    const char* m_pName;
    uint16_t m_nType;
    int32_t m_nInteger0;
    int32_t m_nInteger5;
    int32_t m_nExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScriptTypeCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ScriptTypeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class ScriptEffectType : public ::testing::TestWithParam<ScriptTypeCase> {};

TEST_P(ScriptEffectType, FollowsTheTable)
{
    CGameEffect l_effect(0);
    l_effect.m_nType = GetParam().m_nType;
    l_effect.SetInteger(0, GetParam().m_nInteger0);
    l_effect.SetInteger(5, GetParam().m_nInteger5);
    EXPECT_EQ(l_effect.GetScriptEffectType(), GetParam().m_nExpected);
}

// Type 8 is told apart by integer 0: 4 gives 35, 20 gives 80, and 10 has no answer and gives 0.
// Type 63 is told apart by integer 5, with 81 when it is 0 and 63 when it is 1. The remaining rows
// leave both integers at 0.
INSTANTIATE_TEST_SUITE_P(
    GameEffect, ScriptEffectType,
    ::testing::Values(ScriptTypeCase{"Resistance", 2, 0, 0, 1}, ScriptTypeCase{"Reduction", 12, 0, 0, 7},
                      ScriptTypeCase{"ConditionFour", 8, 4, 0, 35}, ScriptTypeCase{"ConditionTwenty", 8, 20, 0, 80},
                      ScriptTypeCase{"ConditionTen", 8, 10, 0, 0}, ScriptTypeCase{"SanctuaryPlain", 63, 0, 0, 81},
                      ScriptTypeCase{"SanctuaryMarked", 63, 0, 1, 63}, ScriptTypeCase{"NoType", 43, 0, 0, 0},
                      ScriptTypeCase{"Hidden", 67, 0, 0, 0}, ScriptTypeCase{"Immobilise", 94, 0, 0, 84}),
    [](const ::testing::TestParamInfo<ScriptTypeCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace gameeffect_test
