// The client item: its properties and their uses, the stack size on its icon, its display name,
// its model by model type, its elemental effect, and where and how it rests on the ground.
#include "clientworld/qdcitem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>

#include "clientvisuals/qdcmultipartvisual.h"
#include "clientworld/qdcarea.h"
#include "itemfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/consolefunc.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"

namespace qdcitem_test {

using qdv::test::items::ItemTest;
namespace fx = qdv::test::items;

// Walks the current property through running out. Property 1 has uses but id 10, and property 2
// has id 15 but no uses, so when property 0 is spent the search passes both and lands on 3, which
// has id 15 and 2 uses.
TEST(CQDCItem, TheCurrentPropertyMovesOnWhenItsUsesRunOut)
{
    CQDCItem l_item(0x80000020u, 4);
    // The count comes first: until it is set GetItemProperty returns null, and the writes below
    // would go through a null pointer.
    l_item.SetPropertyCount(4);
    l_item.GetItemProperty(0)->m_nPropertyId = 15;
    l_item.GetItemProperty(1)->m_nPropertyId = 10;
    l_item.GetItemProperty(2)->m_nPropertyId = 15;
    l_item.GetItemProperty(3)->m_nPropertyId = 15;
    EXPECT_EQ(l_item.GetItemProperty(4), nullptr);
    l_item.SetPropertyUses(1, 4);
    l_item.SetPropertyUses(3, 2);
    l_item.m_nCurrentProperty = 0;

    l_item.SetPropertyUses(0, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, 3) << "the first cast-spell property with uses left";
    l_item.SetPropertyUses(2, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, 3) << "not the current one: nothing moves";
    // Property 1 still has 4 uses here, but it is not a cast-spell property, so nothing is left to
    // move to.
    l_item.SetPropertyUses(3, 0);
    EXPECT_EQ(l_item.m_nCurrentProperty, CQDCItem::kNoProperty);
    // Slot 7 was never set, so a zero there shows that index 8 was dropped and not clamped onto
    // the last slot.
    l_item.SetPropertyUses(8, 9);  // beyond the eight uses slots
    EXPECT_EQ(l_item.m_anPropertyUses[7], 0);
}

// SetPropertyCount answers 1 or 0, and a refused count must leave the old records in place: after
// -1 and kMaxProperties + 1 the count is still the 3 set first. Zero is a valid count and clears
// the records.
TEST(CQDCItem, PropertyCountsAndIndexesStayWithinTheRecords)
{
    CQDCItem l_item(0x80000020u, 4);
    EXPECT_EQ(l_item.GetItemProperty(0), nullptr);
    ASSERT_EQ(l_item.SetPropertyCount(3), 1);
    EXPECT_EQ(l_item.GetItemProperty(-1), nullptr);
    EXPECT_EQ(l_item.GetItemProperty(3), nullptr);
    EXPECT_NE(l_item.GetItemProperty(2), nullptr);
    // The active property is a byte with 255 for none: no more records than that.
    EXPECT_EQ(l_item.SetPropertyCount(-1), 0);
    EXPECT_EQ(l_item.SetPropertyCount(CQDCItem::kMaxProperties + 1), 0);
    EXPECT_EQ(l_item.GetPropertyCount(), 3);
    EXPECT_EQ(l_item.SetPropertyCount(CQDCItem::kMaxProperties), 1);
    EXPECT_NE(l_item.GetItemProperty(254), nullptr);
    EXPECT_EQ(l_item.SetPropertyCount(0), 1);
    EXPECT_EQ(l_item.GetItemProperty(0), nullptr);
}

// No icon is made here, so the text is read from the item itself. Going from 5 back to 1 must
// clear the old text, while the count still becomes 1.
TEST(CQDCItem, TheIconCountsOnlyStacksAboveOne)
{
    CQDCItem l_item(0x80000020u, 4);
    l_item.SetStackSize(5);
    EXPECT_EQ(std::string(l_item.m_sStackText.CStr()), "5");
    l_item.SetStackSize(1);
    EXPECT_TRUE(l_item.m_sStackText.IsEmpty());
    EXPECT_EQ(l_item.m_nStackSize, 1u);
}

// One run: the stack size set before the icon is built, the size set after, and the text the icon
// must then show. The name also becomes the suffix of the test's name, so it has to be unique and
// free of spaces and punctuation.
struct StackCase {
    const char* m_pName;
    uint32_t m_nBaseItem;
    uint32_t m_nFirst;
    uint32_t m_nStack;
    const char* m_pText;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StackCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const StackCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class StackText : public ItemTest, public ::testing::WithParamInterface<StackCase> {};

// The order separates two ways for the text to arrive: CreateIcon takes over the size already set,
// and the later SetStackSize has to reach the icon that already exists.
TEST_P(StackText, TheIconShowsTheCountOfAStackThatStacks)
{
    const StackCase& r_case = GetParam();
    CQDCItem l_item(0x80000020u, r_case.m_nBaseItem);
    l_item.SetStackSize(r_case.m_nFirst);
    l_item.CreateIcon();
    ASSERT_NE(l_item.GetIcon(), nullptr);
    l_item.SetStackSize(r_case.m_nStack);
    EXPECT_EQ(std::string(l_item.GetIcon()->GetText().CStr()), r_case.m_pText);
    // The item's count changes even where the icon's text does not: for the ring it is 3 while the
    // icon still reads 12.
    EXPECT_EQ(l_item.GetStackSize(), static_cast<int32_t>(r_case.m_nStack));
}

INSTANTIATE_TEST_SUITE_P(Cases, StackText,
                         ::testing::Values(StackCase{"OneOfAStack", fx::kGem, 1, 1, ""},
                                           StackCase{"TwelveOfAStack", fx::kGem, 1, 12, "12"},
                                           StackCase{"BackToOne", fx::kGem, 12, 1, ""},
                                           // The icon built with 12 keeps its text: a ring never
                                           // stacks, so its count never changes the icon.
                                           StackCase{"NeverStacking", fx::kRing, 12, 3, "12"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The two flags pick the name: only an unidentified item asked for its display name hides its own
// name behind the base item's with the suffix. An identified item with an empty name also gets the
// base item's name, but without the suffix.
struct NameCase {
    const char* m_pName;
    const char* m_pOwnName;
    int32_t m_bIdentified;
    int32_t m_bForDisplay;
    const char* m_pShown;
};
void PrintTo(const NameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DisplayName : public ItemTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DisplayName, UnidentifiedItemsShowTheBaseItemsName)
{
    const NameCase& r_case = GetParam();
    CQDCItem l_item(0x80000020u, fx::kGem);
    l_item.m_sName = CTavString(r_case.m_pOwnName);
    l_item.m_bIdentified = r_case.m_bIdentified;
    EXPECT_EQ(std::string(l_item.GetDisplayName(r_case.m_bForDisplay).CStr()), r_case.m_pShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayName,
                         ::testing::Values(NameCase{"UnidentifiedForDisplay", "Ruby of Ages", 0, 1,
                                                    "Gem (Unidentified)"},
                                           NameCase{"UnidentifiedOwnName", "Ruby of Ages", 0, 0, "Ruby of Ages"},
                                           NameCase{"IdentifiedOwnName", "Ruby of Ages", 1, 1, "Ruby of Ages"},
                                           NameCase{"IdentifiedWithoutName", "", 1, 1, "Gem"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// No name or flag is set, so this also shows that a new item counts as unidentified.
TEST_F(ItemTest, TheNameTagShowsTheDisplayNameInGold)
{
    CQDCItem l_item(0x80000020u, fx::kGem);
    l_item.ShowNameTag();
    ASSERT_NE(l_item.m_pShownText, nullptr);
    const std::string l_sTag = l_item.m_pShownText->m_sText.CStr();
    EXPECT_EQ(l_sTag, std::string("<c\xff\xc8\x1e>Gem (Unidentified)</c>"));
    EXPECT_EQ(l_item.m_bNameTagShown, 1);
}

// The subtype is a row in a table, not the spell itself: row 1 gives spell 27. The answer is -1
// for a property whose id is not 15, even with the same subtype, for a row past the table, and for
// an index outside the three records.
TEST_F(ItemTest, ACastSpellPropertyNamesItsSpell)
{
    CQDCItem l_item(0x80000020u, fx::kScroll);
    ASSERT_EQ(l_item.SetPropertyCount(3), 1);
    l_item.GetItemProperty(0)->m_nPropertyId = 15;
    l_item.GetItemProperty(0)->m_nSubtype = 1;
    l_item.GetItemProperty(1)->m_nPropertyId = 6;
    l_item.GetItemProperty(1)->m_nSubtype = 1;
    l_item.GetItemProperty(2)->m_nPropertyId = 15;
    l_item.GetItemProperty(2)->m_nSubtype = 9;  // past the table
    EXPECT_EQ(l_item.GetPropertySpell(0), 27);
    EXPECT_EQ(l_item.GetPropertySpell(1), -1);
    EXPECT_EQ(l_item.GetPropertySpell(2), -1);
    EXPECT_EQ(l_item.GetPropertySpell(3), -1);
    EXPECT_EQ(l_item.GetPropertySpell(-1), -1);
}

// Adds model files to the item fixture. Which names are missing matters as much as which are
// there: the sword has a fire model but no frost one, the blade the reverse, and it_gem_404 must
// stay unwritten for the failed load.
class ItemModels : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        for (const char* l_pModel :
             {"wswd_b_001", "wswd_m_001", "wswd_t_001", "wswd_fxfire", "wblad_b_001", "wblad_m_001", "wblad_fxfrost",
              "wclaw_b_001", "wclaw_m_001", "helm_004", "wclaw_fxfire", "it_gem_001"}) {
            WriteModel(l_pModel);
        }
    }
    // The three parts of a three-part item of the base item's class.
    void LoadThreeParts(CQDCItem& r_item, const std::string& a_sClass)
    {
        // Parts are numbered downwards from 255. A failed ASSERT here ends only this helper, not
        // the calling test, which would carry on with a half-loaded item.
        ASSERT_EQ(r_item.LoadModel(CResRef((a_sClass + "_b_001").c_str()), 255), 1);
        ASSERT_EQ(r_item.LoadModel(CResRef((a_sClass + "_m_001").c_str()), 254), 1);
        // Only the sword has a t model among the files written, so the other classes leave part
        // 253 empty.
        if (a_sClass == "wswd") {
            ASSERT_EQ(r_item.LoadModel(CResRef((a_sClass + "_t_001").c_str()), 253), 1);
        }
    }
};

TEST_F(ItemModels, ThreePartItemsTakeAMultiPartVisualAndOthersAPlainModel)
{
    CQDCItem l_sword(0x80000021u, fx::kSword);
    LoadThreeParts(l_sword, "wswd");
    auto* l_pVisual = dynamic_cast<CQDCMultiPartVisual*>(l_sword.GetAnimBase());
    ASSERT_NE(l_pVisual, nullptr);
    EXPECT_NE(l_pVisual->GetPartObject(253), nullptr);
    // Every loaded part picks as the item, of kind 6.
    for (const uint8_t l_nPart : {uint8_t{255}, uint8_t{254}, uint8_t{253}}) {
        Gob* l_pPart = l_pVisual->GetPartObject(l_nPart);
        ASSERT_NE(l_pPart, nullptr) << "part " << int(l_nPart);
        // The comparison is made as a CQDCObject pointer because the address of a base can differ
        // from the item's own. Code that reads the user data back must cast to that same type.
        EXPECT_EQ(l_pPart->GetUserData(), static_cast<CQDCObject*>(&l_sword)) << "part " << int(l_nPart);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(l_pPart->GetUserData2()), 6u) << "part " << int(l_nPart);
    }
    EXPECT_EQ(l_pVisual->m_nModelKind, CQDCAnimBase::kModelMultiPart);
    EXPECT_EQ(l_sword.m_fTextHeight, 0.5f);

    CQDCItem l_gem(0x80000022u, fx::kGem);
    // A failed load must not spoil the item: the same gem has to accept a good model right
    // afterwards.
    EXPECT_EQ(l_gem.LoadModel(CResRef("it_gem_404"), 255), 0);
    EXPECT_EQ(l_gem.GetAnimBase(), nullptr) << "a failed first load leaves no model";
    ASSERT_EQ(l_gem.LoadModel(CResRef("it_gem_001"), 255), 1);
    EXPECT_EQ(dynamic_cast<CQDCMultiPartVisual*>(l_gem.GetAnimBase()), nullptr);
    ASSERT_NE(l_gem.GetPartObject(255), nullptr);
    EXPECT_EQ(l_gem.GetPartObject(255)->GetUserData(), static_cast<CQDCObject*>(&l_gem));
}

TEST_F(ItemModels, ALayeredItemsModelTakesItsColoursWithMetalOnPaletteTwo)
{
    CQDCItem l_helm(0x80000023u, fx::kHelm);
    const uint8_t l_aColors[CQDCItem::kColors] = {11, 12, 13, 14, 15, 16};
    std::copy(std::begin(l_aColors), std::end(l_aColors), l_helm.m_aColors);
    EXPECT_EQ(l_helm.m_nLayeredTextureColors[CQDItem::COLOR_METAL2], 16) << "the colours are the item base's";
    ASSERT_EQ(l_helm.LoadModel(CResRef("helm_004"), 255), 1);
    const CQDCAnimBase* l_pModel = l_helm.GetAnimBase();
    ASSERT_EQ(l_pModel->m_nColorEntryCount, CQDCAnimBase::kMaxColorEntries);
    // Each entry holds a palette in its high byte and a colour in its low byte: 0x20f is 2 * 256 +
    // 15, so the colour at index 4, which is 15, lands in entry 2 on palette 2. Indexes 2 and 3 go
    // to palette 4, indexes 0 and 1 to palette 5, and the other four entries stay 0.
    const uint16_t l_anExpected[CQDCAnimBase::kMaxColorEntries] = {0,     0,     0x20f, 0x210, 0x40d,
                                                                   0x40e, 0x50b, 0x50c, 0,     0};
    for (int i = 0; i < CQDCAnimBase::kMaxColorEntries; ++i) {
        EXPECT_EQ(l_pModel->m_anColorEntries[i], l_anExpected[i]) << "entry " << i;
    }
    EXPECT_EQ(l_pModel->m_cRememberedTexture, CResRef("helm_004"));
}

// The effect's model name joins the item's class and the effect, here wswd and fxfire. A result of
// 0 does not say whether the old effect survived: asking for 8 fails and leaves the fire, asking
// for 2 fails with the fire already gone.
TEST_F(ItemModels, AFireSwordLoadsItsClassesFireModelAsPart252)
{
    CQDCItem l_sword(0x80000021u, fx::kSword);
    EXPECT_EQ(l_sword.ShowEffect(4), 0) << "no model yet";
    LoadThreeParts(l_sword, "wswd");
    ASSERT_EQ(l_sword.ShowEffect(4), 1);
    EXPECT_EQ(l_sword.m_nEffectType, 4);
    Gob* l_pEffect = l_sword.GetPartObject(CQDCItem::kEffectPart);
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_STREQ(l_pEffect->GetModelName(), "wswd_fxfire");
    EXPECT_EQ(l_sword.ShowEffect(8), 0);
    EXPECT_EQ(l_sword.m_nEffectType, 4);
    l_sword.RemoveEffect();
    EXPECT_EQ(l_sword.m_nEffectType, 0);
    EXPECT_EQ(l_sword.GetPartObject(CQDCItem::kEffectPart), nullptr);

    ASSERT_EQ(l_sword.ShowEffect(4), 1);
    EXPECT_EQ(l_sword.ShowEffect(2), 0) << "no frost model for swords";
    EXPECT_EQ(l_sword.m_nEffectType, 0) << "the fire went with the part";
    ASSERT_EQ(l_sword.ShowEffect(4), 1);
    l_sword.RemoveEffect();
    EXPECT_EQ(l_sword.m_nEffectType, 0);
    EXPECT_EQ(l_sword.GetPartObject(CQDCItem::kEffectPart), nullptr);
    EXPECT_NE(l_sword.GetPartObject(255), nullptr);
}

// The claw's fire model was written by the fixture, so its refusal comes from the kind of weapon
// and not from a missing file.
TEST_F(ItemModels, CreatureWeaponsShowNoEffectAndSomeBladesCarryItOnTheirNode)
{
    CQDCItem l_claw(0x80000021u, fx::kClaw);
    LoadThreeParts(l_claw, "wclaw");
    EXPECT_EQ(l_claw.ShowEffect(4), 0);
    EXPECT_EQ(l_claw.GetPartObject(CQDCItem::kEffectPart), nullptr);

    CQDCItem l_blade(0x80000022u, fx::kBlade);
    LoadThreeParts(l_blade, "wblad");
    // The fixture writes no t model for the blade, so its m model serves as part 253, the part the
    // effect must hang on.
    ASSERT_EQ(l_blade.LoadModel(CResRef("wblad_m_001"), 253), 1);
    ASSERT_EQ(l_blade.ShowEffect(2), 1);
    ASSERT_NE(l_blade.m_pEffectVisual, nullptr);
    CLumBehavior* l_pBehavior = l_blade.m_pEffectVisual->GetAttachBehavior(-1);
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    ASSERT_NE(l_pAttach, nullptr);
    EXPECT_EQ(l_pAttach->GetParent(), l_blade.GetPartObject(253));
    EXPECT_EQ(l_blade.GetPartObject(CQDCItem::kEffectPart), nullptr);
}

TEST_F(ItemModels, AnItemOutsideAnAreaKeepsItsHeightAndLiesAsItsBaseItemSays)
{
    CQDCItem l_sword(0x80000021u, fx::kSword);
    LoadThreeParts(l_sword, "wswd");
    l_sword.SetPosition(3.0f, 4.0f, 2.0f);
    // Outside an area no ground is looked up: the height asked for is kept and raised by 0.1, from
    // 2.0 to 2.1.
    EXPECT_FLOAT_EQ(l_sword.GetPosition().z, 2.1f);
    // ComputeZValue takes the height by reference; when it fails it must leave the caller's 5.0 as
    // it was.
    float l_fZ = 5.0f;
    EXPECT_EQ(l_sword.ComputeZValue(3.0f, 4.0f, l_fZ), 0);
    EXPECT_EQ(l_fZ, 5.0f);

    // Facing east and laid down by a quarter turn about its first horizontal axis.
    l_sword.SetOrientation(1.0f, 0.0f, 0.0f);
    const Quaternion l_rotation = l_sword.GetAnimBase()->GetRotation();
    const Vector l_vForward = RotateVectorByQuaternion(l_rotation, Vector{0.0f, 1.0f, 0.0f});
    const Vector l_vUp = RotateVectorByQuaternion(l_rotation, Vector{0.0f, 0.0f, 1.0f});
    // The quarter turn about x takes forward to up; the heading then leaves up alone.
    EXPECT_NEAR(l_vForward.z, 1.0f, 1e-5f);
    // The quarter turn about x takes z to -y. The heading, which turns y to x for a facing of (1,
    // 0, 0), then takes -y to -x, hence -1.
    EXPECT_NEAR(l_vUp.x, -1.0f, 1e-5f) << "the model's top points away from the facing";

    CQDCItem l_gem(0x80000022u, fx::kGem);
    ASSERT_EQ(l_gem.LoadModel(CResRef("it_gem_001"), 255), 1);
    l_gem.SetOrientation(1.0f, 0.0f, 0.0f);
    const Vector l_vGemForward = RotateVectorByQuaternion(l_gem.GetAnimBase()->GetRotation(), Vector{0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(l_vGemForward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(l_vGemForward.z, 0.0f, 1e-5f);
}

// The parent an engine object hangs on; null when it hangs nowhere.
Gob* ParentOf(Gob* a_pChild)
{
    CLumBehavior* l_pBehavior = a_pChild->GetAttachBehavior(-1);
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    return l_pAttach != nullptr ? l_pAttach->GetParent() : nullptr;
}

// With no ground to find, the 2.0 asked for gives way to the fallback 9.0, and the usual 0.1 on
// top makes 9.1. The trace holds the height before that 0.1.
TEST_F(ItemModels, AnItemInAnAreaWithoutGroundRestsAtTheFallbackHeight)
{
    CQDCArea l_area;
    CQDCItem l_gem(0x80000022u, fx::kGem);
    ASSERT_EQ(l_gem.LoadModel(CResRef("it_gem_001"), 255), 1);
    // Find returns a pointer to the live setting, so the value read after the move shows whether
    // the height search put back what it found.
    int* l_pMeshHits = ConsoleFunc::Find("hitcheck_static_trimesh_parts");
    ASSERT_NE(l_pMeshHits, nullptr);
    *l_pMeshHits = 0;
    // The trace counter is static and carries over from earlier work, so only its growth can be
    // checked.
    const int32_t l_nTraces = CQDCAnimBase::s_nTraces;
    l_gem.SetArea(&l_area);
    l_gem.SetPosition(3.0f, 4.0f, 2.0f);
    EXPECT_FLOAT_EQ(l_gem.GetPosition().z, 9.1f);
    EXPECT_GT(CQDCAnimBase::s_nTraces, l_nTraces);
    EXPECT_STREQ(CQDCAnimBase::s_sLastTrace.CStr(),
                 "CQDCItem::ComputeZValue, can't find a location (3.000000,4.000000,9.000000)\n");
    EXPECT_EQ(*l_pMeshHits, 0) << "the static-mesh setting is restored";
    l_gem.SetArea(nullptr);
}

// Entering an area detaches and hides the effect's object but keeps it: the same pointer is
// checked before, during and after. Code that wants to know whether an effect is on must read
// m_nEffectType, not the attachment.
TEST_F(ItemModels, TheEffectLeavesTheModelInAnAreaAndComesBackOutOfIt)
{
    CQDCArea l_area;
    CQDCItem l_sword(0x80000021u, fx::kSword);
    LoadThreeParts(l_sword, "wswd");
    ASSERT_EQ(l_sword.ShowEffect(4), 1);
    Gob* l_pEffect = l_sword.GetPartObject(CQDCItem::kEffectPart);
    Gob* l_pMain = l_sword.GetPartObject(255);
    ASSERT_EQ(ParentOf(l_pEffect), l_pMain);
    l_sword.SetArea(&l_area);
    EXPECT_EQ(ParentOf(l_pEffect), nullptr);
    EXPECT_EQ(l_pEffect->m_nShown, 0);
    l_sword.SetArea(nullptr);
    EXPECT_EQ(ParentOf(l_pEffect), l_pMain);
    EXPECT_EQ(l_pEffect->m_nShown, 1);
    EXPECT_EQ(l_sword.m_nEffectType, 4);
}

}  // namespace qdcitem_test
