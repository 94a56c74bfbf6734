// The inventory icons of client items by model type, with their fallbacks: default icons, the
// cloak table's icon number, a robe hiding body parts, a spell scroll's spell icon, and the stack
// size on a rebuilt icon.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "clientworld/qdcitem.h"
#include "itemfixture.h"

namespace qdcitemicons_test {

namespace fx = qdv::test::items;
using qdv::test::items::ItemTest;

// One icon to build: the part numbers and letter given to the item, the files that exist, and the
// kind and textures expected. Places left out of the two name arrays are null pointers, so neither
// array may be read as strings unchecked.
struct IconCase {
    const char* m_pName;
    uint32_t m_nBaseItem;
    // Part numbers: 0 to 2 for the first three parts; for armour pelvis, chest, belt, shoulders and
    // robe are taken from the armour fields below.
    std::array<uint8_t, 3> m_aParts;
    // Goes into the texture name, as the f in icloak_f_007; 0 for base items whose names carry no
    // such letter. A cloak whose f file is missing falls back on the m file.
    uint8_t m_nLetter;
    // The resources that exist besides the default icon (when m_bDefault).
    std::array<const char*, 3> m_aResources;
    // A composite icon needs the default file to cover a missing part: without it no icon is made
    // at all. A simple icon names iit_default even when that file is absent.
    int32_t m_bDefault;
    int32_t m_bMade;
    CGuiIcon::Kind m_nKind;
    // For armour the order is pelvis, chest, belt, the two shoulders, robe. An empty string means
    // that the place must be empty, so a hidden part is checked as strictly as a shown one.
    std::array<const char*, 6> m_aTextures;
};
void PrintTo(const IconCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ItemIcon : public fx::ItemTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(ItemIcon, TakesItsTexturesOrTheirFallbacks)
{
    const IconCase& r_case = GetParam();
    // The files go in before CreateIcon, whose choice of texture depends on which of them exist.
    for (const char* l_pResource : r_case.m_aResources) {
        if (l_pResource != nullptr) {
            WriteResource(l_pResource);
        }
    }
    if (r_case.m_bDefault != 0) {
        WriteResource("iit_default.tga");
    }
    CQDCItem l_item(0x80000020u, r_case.m_nBaseItem);
    for (size_t i = 0; i < r_case.m_aParts.size(); ++i) {
        l_item.m_aAppearance[i] = r_case.m_aParts[i];
    }
    l_item.m_nVariantLetter = r_case.m_nLetter;
    if (r_case.m_nBaseItem == fx::kArmor) {
        // Pelvis 1, chest 2, belt 3, shoulders 4 and 5, robe 3 (which hides the chest).
        const uint8_t l_aArmor[][2] = {{6, 1}, {7, 2}, {8, 3}, {14, 4}, {15, 5}, {18, r_case.m_aParts[0]}};
        // Each pair is an appearance index and the part number to put there. The robe's number
        // comes from the case: 3 has a row that hides the chest, 0 means no robe, and 9 has no row
        // in the table.
        for (const auto& r_part : l_aArmor) {
            l_item.m_aAppearance[r_part[0]] = r_part[1];
        }
    }
    l_item.CreateIcon();
    ASSERT_EQ(l_item.GetIcon() != nullptr, r_case.m_bMade != 0);
    // Without an icon there is nothing to read, and such a case leaves its expected textures null;
    // going on would compare a string with a null pointer.
    if (r_case.m_bMade == 0) {
        return;
    }
    EXPECT_EQ(l_item.GetIcon()->m_nKind, r_case.m_nKind);
    for (size_t i = 0; i < r_case.m_aTextures.size(); ++i) {
        EXPECT_EQ(std::string(l_item.GetIcon()->m_acTextures[i].GetTextStatic()), r_case.m_aTextures[i])
            << "texture " << i;
    }
}

// Numbers are padded to three digits: gem part 5 gives iit_gem_005. The cloak's part 2 is not used
// directly; the cloak table turns it into 7, hence 007. A layered item accepts only a .plt, so the
// helm with just a .tga gets the default. The armour textures are named although none of their
// files is written. When the table lacks the robe's row, every body part is hidden and only the
// robe's texture is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemIcon,
    ::testing::Values(IconCase{"SimpleIconThere",
                               fx::kGem,
                               {5, 0, 0},
                               0,
                               {"iit_gem_005.tga"},
                               1,
                               1,
                               CGuiIcon::KIND_PLAIN,
                               {"iit_gem_005", "", "", "", "", ""}},
                      IconCase{"SimpleIconMissing",
                               fx::kGem,
                               {5, 0, 0},
                               0,
                               {},
                               0,
                               1,
                               CGuiIcon::KIND_PLAIN,
                               {"iit_default", "", "", "", "", ""}},
                      IconCase{"LayeredPaletteIcon",
                               fx::kHelm,
                               {4, 0, 0},
                               0,
                               {"ihelm_004.plt"},
                               1,
                               1,
                               CGuiIcon::KIND_LAYERED,
                               {"ihelm_004", "", "", "", "", ""}},
                      IconCase{"LayeredPlainTextureIsNoPaletteIcon",
                               fx::kHelm,
                               {4, 0, 0},
                               0,
                               {"ihelm_004.tga"},
                               1,
                               1,
                               CGuiIcon::KIND_LAYERED,
                               {"iit_default", "", "", "", "", ""}},
                      IconCase{"CloakTakesTheCloakTablesNumber",
                               fx::kCloak,
                               {2, 0, 0},
                               'f',
                               {"icloak_f_007.plt"},
                               0,
                               1,
                               CGuiIcon::KIND_LAYERED,
                               {"icloak_f_007", "", "", "", "", ""}},
                      IconCase{"CloakFallsBackOnTheMaleIcon",
                               fx::kCloak,
                               {2, 0, 0},
                               'f',
                               {"icloak_m_007.plt"},
                               0,
                               1,
                               CGuiIcon::KIND_LAYERED,
                               {"icloak_m_007", "", "", "", "", ""}},
                      IconCase{"CompositeWithAMissingPart",
                               fx::kSword,
                               {1, 2, 3},
                               0,
                               {"iwswd_b_001.tga", "iwswd_m_002.tga"},
                               1,
                               1,
                               CGuiIcon::KIND_COMPOSITE,
                               {"iwswd_b_001", "iwswd_m_002", "iit_default", "", "", ""}},
                      IconCase{"CompositeWithoutAnyIcon",
                               fx::kSword,
                               {1, 2, 3},
                               0,
                               {"iwswd_b_001.tga", "iwswd_m_002.tga"},
                               0,
                               0,
                               CGuiIcon::KIND_COMPOSITE,
                               {}},
                      IconCase{"ArmourUnderARobeHidesTheChest",
                               fx::kArmor,
                               {3, 0, 0},
                               'm',
                               {},
                               0,
                               1,
                               CGuiIcon::KIND_ARMOR,
                               {"ipm_pelvis001", "", "ipm_belt003", "ipm_shor004", "ipm_shol005", "ipm_robe003"}},
                      IconCase{"ArmourWithoutARobeShowsEveryPart",
                               fx::kArmor,
                               {0, 0, 0},
                               'm',
                               {},
                               0,
                               1,
                               CGuiIcon::KIND_ARMOR,
                               {"ipm_pelvis001", "ipm_chest002", "ipm_belt003", "ipm_shor004", "ipm_shol005", ""}},
                      IconCase{"ARobeRowTheTableLacksHidesEverything",
                               fx::kArmor,
                               {9, 0, 0},
                               'm',
                               {},
                               0,
                               1,
                               CGuiIcon::KIND_ARMOR,
                               {"", "", "", "", "", "ipm_robe009"}}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The scroll's icon follows its cast-spell property wherever it stands: id 6 at index 0 is passed
// over, and subtype 1 at index 1 leads to the spell whose icon is is_bless.
TEST_F(ItemTest, AScrollShowsItsSpellsIconAndARebuiltIconTheStackSize)
{
    WriteResource("is_bless.tga");
    CQDCItem l_item(0x80000020u, fx::kScroll);
    ASSERT_EQ(l_item.SetPropertyCount(2), 1);
    l_item.GetItemProperty(0)->m_nPropertyId = 6;
    l_item.GetItemProperty(1)->m_nPropertyId = 15;
    l_item.GetItemProperty(1)->m_nSubtype = 1;
    // Set while there is no icon yet, so CreateIcon itself has to put the 7 on it.
    l_item.SetStackSize(7);
    l_item.CreateIcon();
    ASSERT_NE(l_item.GetIcon(), nullptr);
    EXPECT_STREQ(l_item.GetIcon()->m_acTextures[0].GetTextStatic(), "is_bless");
    EXPECT_STREQ(l_item.GetIcon()->GetText().CStr(), "7");
    EXPECT_EQ(l_item.GetIcon()->m_nCellsX, 1);
    EXPECT_EQ(l_item.GetIcon()->m_nCellsY, 2);

    // A spell without an icon of its own: the default icon.
    l_item.GetItemProperty(1)->m_nSubtype = 0;
    // The second CreateIcon works on an item that already has an icon: the result must show
    // neither the old spell texture nor the old 7.
    l_item.SetStackSize(1);
    l_item.CreateIcon();
    ASSERT_NE(l_item.GetIcon(), nullptr);
    EXPECT_STREQ(l_item.GetIcon()->m_acTextures[0].GetTextStatic(), "iit_default");
    EXPECT_STREQ(l_item.GetIcon()->GetText().CStr(), "");

    // Base item 300 yields no icon at all, not even the default one, so callers of GetIcon have to
    // allow for null after CreateIcon.
    CQDCItem l_unknown(0x80000021u, 300);
    l_unknown.CreateIcon();
    EXPECT_EQ(l_unknown.GetIcon(), nullptr);
}

}  // namespace qdcitemicons_test
