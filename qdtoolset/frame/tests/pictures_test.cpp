#include "qdtoolset/pictures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstring>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "lumarin/enginehooks.h"
#include "lumarin/lumarininterface.h"
#include "qdtoolset/qdtitem.h"
#include "testsupport/imagewriters.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Base items of the tests, by id.
constexpr int32_t kPlainItem = 0;  // 1 x 3 slots, one TGA part
constexpr int32_t kArmour = 16;    // 2 x 3 slots, armour layers
constexpr int32_t kCloak = 80;     // 1 x 1 slot, one coloured part, gender specific
constexpr int32_t kBaseItemCount = 81;

// RGB pixels whose red is the column and green the row, bottom row first.
std::vector<uint8_t> CoordinatePixels(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, uint8_t a_nAlpha = 255)
{
    std::vector<uint8_t> l_pixels;
    for (int y = 0; y < a_nHeight; ++y) {
        for (int x = 0; x < a_nWidth; ++x) {
            l_pixels.push_back(static_cast<uint8_t>(x));
            l_pixels.push_back(static_cast<uint8_t>(y));
            l_pixels.push_back(7);
            if (a_nBytesPerPixel == 4) {
                l_pixels.push_back(a_nAlpha);
            }
        }
    }
    return l_pixels;
}

// A PLT of one colour index and layer everywhere.
std::string FlatPlt(int a_nWidth, int a_nHeight, uint8_t a_nColor, uint8_t a_nLayer)
{
    std::vector<uint8_t> l_pairs;
    for (int l_n = 0; l_n < a_nWidth * a_nHeight; ++l_n) {
        l_pairs.push_back(a_nColor);
        l_pairs.push_back(a_nLayer);
    }
    return qdv::test::PalettedImage(a_nWidth, a_nHeight, l_pairs);
}

// A palette layer of 256 x 256 whose entry (row, colour) is (row, colour, layer + 1).
std::string PaletteLayer(int a_nLayer)
{
    std::vector<uint8_t> l_pixels;
    // The image's top row is the layer's row 0, and the writer takes the bottom row first.
    for (int l_nRow = 255; l_nRow >= 0; --l_nRow) {
        for (int l_nColor = 0; l_nColor < 256; ++l_nColor) {
            l_pixels.insert(l_pixels.end(), {static_cast<uint8_t>(l_nRow), static_cast<uint8_t>(l_nColor),
                                             static_cast<uint8_t>(a_nLayer + 1), 255});
        }
    }
    return qdv::test::TargaImage(256, 256, 4, l_pixels);
}

class ToolsetItemIcon : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        m_items.m_nNumBaseItems = kBaseItemCount;
        m_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItemCount);
        SetBase(kPlainItem, "it_plain", 1, 3, 0);
        SetBase(kArmour, "it_armor", 2, 3, 3);
        SetBase(kCloak, "it_cloak", 1, 1, 1);
        m_items.m_pBaseItems[kCloak].m_bGenderSpecific = 1;
        SetToolsetBaseItems(&m_items);
        // The seven palettes the engine loads, as the real table holds them.
        const char* const kPalettes[] = {"pal_skin01",  "pal_hair01",  "pal_armor01", "pal_armor02",
                                         "pal_cloth01", "pal_leath01", "pal_tattoo01"};
        for (int l_nLayer = 0; l_nLayer < 7; ++l_nLayer) {
            ASSERT_TRUE(WriteWorkFile(std::string(kPalettes[l_nLayer]) + ".tga", PaletteLayer(l_nLayer)));
        }
        m_pEngine = std::make_unique<CLumarinInterface>();
    }
    void TearDown() override
    {
        m_pEngine.reset();
        SetToolsetBaseItems(nullptr);
        ToolsetFixture::TearDown();
    }
    void SetBase(int32_t a_nId, const char* a_pClass, uint8_t a_nWidth, uint8_t a_nHeight, uint8_t a_nModelType)
    {
        CQDBaseItem& r_base = m_items.m_pBaseItems[a_nId];
        std::strncpy(r_base.m_ItemClass, a_pClass, CQDBaseItem::kItemClassLength);
        r_base.m_nInvSlotWidth = a_nWidth;
        r_base.m_nInvSlotHeight = a_nHeight;
        r_base.m_nModelType = a_nModelType;
    }
    static std::unique_ptr<TQDItem> Item(int32_t a_nBase, int32_t a_nModelType)
    {
        auto l_pItem = std::make_unique<TQDItem>(false);
        l_pItem->BaseItem = a_nBase;
        l_pItem->SetModelType(a_nModelType);
        l_pItem->m_pColors = std::make_unique<uint8_t[]>(6);
        return l_pItem;
    }

    CQDBaseItemArray m_items;
    std::unique_ptr<CLumarinInterface> m_pEngine;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetItemIcon, TheIconTakesTheSlotSizeAndTheLastRowsAndColumnsOfTheTexture)
{
    ASSERT_TRUE(WriteWorkFile("iit_plain_004.tga", qdv::test::TargaImage(64, 128, 3, CoordinatePixels(64, 128, 3))));
    auto l_pItem = Item(kPlainItem, 0);
    l_pItem->m_pParts[0] = 4;
    QImage l_icon;
    ComposeItemIcon(*l_pItem, l_icon, 'f');
    ASSERT_EQ(l_icon.size(), QSize(32, 96));
    // The picture's bottom row is the texture's row 32 (the first of its last 96), its left
    // column the texture's column 32.
    for (const QPoint l_point : {QPoint(0, 95), QPoint(31, 0), QPoint(10, 40)}) {
        const QColor l_color = l_icon.pixelColor(l_point);
        EXPECT_EQ(l_color.red(), 32 + l_point.x()) << l_point.x() << "," << l_point.y();
        EXPECT_EQ(l_color.green(), 32 + 95 - l_point.y()) << l_point.x() << "," << l_point.y();
        EXPECT_EQ(l_color.blue(), 7);
    }
    // Without the texture the icon stays empty.
    l_pItem->m_pParts[0] = 5;
    ComposeItemIcon(*l_pItem, l_icon, 'f');
    EXPECT_TRUE(l_icon.isNull());
}

TEST_F(ToolsetItemIcon, TransparentPixelsShowEarlierLayersOrBlackOnTheFirst)
{
    // Two 32-bit pixels: the first transparent, the second opaque.
    const std::vector<uint8_t> l_first = {10, 20, 30, 0, 40, 50, 60, 255};
    TBmpStream l_stream;
    ComposeBMP(l_stream, 2, 1, l_first.data(), l_first.size(), 32, 1, 2);
    ASSERT_EQ(l_stream.size(), kBmpHeaderSize + 8);
    EXPECT_EQ(std::vector<uint8_t>(l_stream.begin() + 54, l_stream.begin() + 60),
              (std::vector<uint8_t>{0, 0, 0, 60, 50, 40}));
    const TBmpStream l_afterFirst = l_stream;
    const std::vector<uint8_t> l_clear = {1, 2, 3, 0, 4, 5, 6, 0};
    ComposeBMP(l_stream, 2, 1, l_clear.data(), l_clear.size(), 32, 1, 2);
    EXPECT_EQ(l_stream, l_afterFirst);
    // An opaque later layer covers; a source whose size lies draws nothing.
    const std::vector<uint8_t> l_cover = {1, 2, 3, 9, 4, 5, 6, 0};
    ComposeBMP(l_stream, 2, 1, l_cover.data(), l_cover.size() - 1, 32, 1, 2);
    EXPECT_EQ(l_stream, l_afterFirst);
    ComposeBMP(l_stream, 2, 1, l_cover.data(), l_cover.size(), 32, 1, 2);
    EXPECT_EQ(std::vector<uint8_t>(l_stream.begin() + 54, l_stream.begin() + 60),
              (std::vector<uint8_t>{3, 2, 1, 60, 50, 40}));
}

TEST_F(ToolsetItemIcon, TheHeadersAreThoseOfThe24BitFormatAndAnOddWidthIsWrittenEven)
{
    const std::vector<uint8_t> l_pixels = CoordinatePixels(32, 2, 3);
    TBmpStream l_stream;
    ComposeBMP(l_stream, 31, 2, l_pixels.data(), l_pixels.size(), 24, 2, 32);
    // "BM", size 54 + 32 x 2 x 3 = 246, two zero words, pixel offset 54; header size 40, 32 x 2,
    // one plane, 24 bits, no compression, every other field 0.
    const std::vector<uint8_t> l_golden = {'B', 'M', 246, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                           32,  0,   0,   0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                                           0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    ASSERT_EQ(l_stream.size(), 246u);
    EXPECT_EQ(TBmpStream(l_stream.begin(), l_stream.begin() + 54), l_golden);
    QImage l_image;
    StreamToBitmap(l_stream, l_image);
    EXPECT_EQ(l_image.size(), QSize(32, 2));
    EXPECT_EQ(l_image.pixelColor(5, 1).red(), 5);

    // A source exactly as wide as the odd target has no column for the even width's first: it
    // stays black and the source fills the rest.
    const std::vector<uint8_t> l_narrow = CoordinatePixels(31, 1, 3);
    TBmpStream l_odd;
    ComposeBMP(l_odd, 31, 1, l_narrow.data(), l_narrow.size(), 24, 1, 31);
    ASSERT_EQ(l_odd.size(), kBmpHeaderSize + 96);
    EXPECT_EQ(std::vector<uint8_t>(l_odd.begin() + 54, l_odd.begin() + 60), (std::vector<uint8_t>{0, 0, 0, 7, 0, 0}));
    EXPECT_EQ(l_odd[54 + 31 * 3 + 2], 30);
}

TEST_F(ToolsetItemIcon, PltPixelsTakeThePaletteRowsOfTheItemColours)
{
    // Palette 3 row 5 colour 10: master entry (768 + 5) x 256 + 10.
    const TMasterPalette l_palette = GetMasterPalette();
    ASSERT_EQ(l_palette.Rows(), 7u * 256u);
    uint8_t l_aColors[6] = {};
    l_aColors[kMetal1] = 5;
    uint16_t l_aRows[10];
    IconLayerRows(l_aColors, l_aRows);
    const std::vector<uint8_t> l_plt = {10, 2, 10, 12};
    std::unique_ptr<uint8_t[]> l_pDecoded = ImageDecode(l_plt.data(), l_plt.size(), 2, 1, l_palette, l_aRows);
    ASSERT_NE(l_pDecoded, nullptr);
    const uint8_t* l_pEntry = l_palette.m_pEntries + ((768 + 5) * 256 + 10) * 4;
    EXPECT_EQ(std::vector<uint8_t>(l_pDecoded.get(), l_pDecoded.get() + 4),
              std::vector<uint8_t>(l_pEntry, l_pEntry + 4));
    EXPECT_EQ(l_pDecoded[0], 5);  // row 5 of the layer
    EXPECT_EQ(l_pDecoded[2], 4);  // palette 3
    // A layer above 9 is transparent.
    EXPECT_EQ(std::vector<uint8_t>(l_pDecoded.get() + 4, l_pDecoded.get() + 8), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(m_prompter.Prompts().empty());

    // A row past the palette table's real rows (below the 10240 the format allows, but the table
    // holds none), and pixels that fall short of the size.
    l_aColors[kLeather1] = 255;
    IconLayerRows(l_aColors, l_aRows);
    FreePaletteTable();
    const std::vector<uint8_t> l_leather = {0, 6};
    EXPECT_EQ(ImageDecode(l_leather.data(), l_leather.size(), 1, 1, GetMasterPalette(), l_aRows), nullptr);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.startsWith("row = 1535 < masterheight = 0\nx = 0, y = 0"));
    EXPECT_EQ(ImageDecode(l_plt.data(), 3, 2, 1, l_palette, l_aRows), nullptr);

    // A layer that cannot be decoded is left out with one message; what was drawn stays.
    ASSERT_TRUE(WriteWorkFile("under.tga", qdv::test::TargaImage(32, 32, 3, CoordinatePixels(32, 32, 3))));
    ASSERT_TRUE(WriteWorkFile("over.plt", FlatPlt(32, 32, 1, 6)));
    TBmpStream l_stream;
    ASSERT_TRUE(ComposeBMPFromTGA(l_stream, 0, 0, "under"));
    const TBmpStream l_under = l_stream;
    m_prompter.Clear();
    EXPECT_FALSE(ComposeBMPFromPLT(l_stream, l_aColors, 0, 0, "over"));
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_stream, l_under);
}

TEST_F(ToolsetItemIcon, ArmourLayersLeaveOutWhatTheRobeHides)
{
    std::string l_sParts = "2DA V2.0\n\n   LABEL NAME\n";
    for (int i = 0; i < kArmorPartCount; ++i) {
        static const char* const kNames[] = {"RFOOT", "LFOOT", "RSHIN", "LSHIN", "LTHIGH", "RTHIGH", "PELVIS",
                                             "CHEST", "BELT",  "NECK",  "RFARM", "LFARM",  "RBICEP", "LBICEP",
                                             "SHOR",  "SHOL",  "RHAND", "LHAND", "ROBE"};
        l_sParts += std::to_string(i) + " part" + std::to_string(i) + " " + kNames[i] + "\n";
    }
    ASSERT_TRUE(WriteWorkFile("capart.2da", l_sParts));
    ASSERT_TRUE(WriteWorkFile(
        "parts_robe.2da", "2DA V2.0\n\n   HIDEPELVIS HIDEBELT\n0  0          0\n1  0          1\n2  0          0\n"));
    // The pelvis in colour 1 of palette 0 under a belt in colour 2; the robe itself has no PLT.
    ASSERT_TRUE(WriteWorkFile("ipm_pelvis001.plt", FlatPlt(64, 96, 1, 0)));
    ASSERT_TRUE(WriteWorkFile("ipf_belt001.plt", FlatPlt(64, 96, 2, 0)));
    auto l_pArmour = Item(kArmour, 3);
    l_pArmour->m_pParts[6] = 1;
    l_pArmour->m_pParts[8] = 1;
    struct Case {
        int m_nRobe;
        int m_nColour;
    };
    for (const Case& l_case : {Case{0, 2}, Case{2, 2}, Case{1, 1}}) {
        l_pArmour->m_pParts[18] = static_cast<uint8_t>(l_case.m_nRobe);
        QImage l_icon;
        ComposeItemIcon(*l_pArmour, l_icon, 'f');
        ASSERT_EQ(l_icon.size(), QSize(64, 96)) << "robe " << l_case.m_nRobe;
        EXPECT_EQ(l_icon.pixelColor(3, 3).green(), l_case.m_nColour) << "robe " << l_case.m_nRobe;
    }
    // The male layer stands in for a gender that has none; a missing one is left out.
    QImage l_male;
    l_pArmour->m_pParts[18] = 0;
    ComposeItemIcon(*l_pArmour, l_male, 'm');
    EXPECT_EQ(l_male.pixelColor(3, 3).green(), 1);
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

TEST_F(ToolsetItemIcon, ACloakWithoutAnIconNumberUsesOneAndTheMaleTextureStandsIn)
{
    ASSERT_TRUE(WriteWorkFile("cloakmodel.2da", "2DA V2.0\n\n   LABEL ICON\n0  none  2\n1  one   ****\n"));
    ASSERT_TRUE(WriteWorkFile("iit_cloak_m_001.plt", FlatPlt(32, 32, 9, 4)));
    ASSERT_TRUE(WriteWorkFile("iit_cloak_f_002.plt", FlatPlt(32, 32, 8, 5)));
    auto l_pCloak = Item(kCloak, 1);
    l_pCloak->m_pColors[kCloth1] = 3;
    l_pCloak->m_pColors[kCloth2] = 6;
    QImage l_icon;
    l_pCloak->m_pParts[0] = 1;
    ComposeItemIcon(*l_pCloak, l_icon, 'f');
    ASSERT_EQ(l_icon.size(), QSize(32, 32));
    // Cloth1 3 of palette 4: row 3, colour 9, layer 4 + 1.
    EXPECT_EQ(l_icon.pixelColor(0, 0), QColor(3, 9, 5));
    l_pCloak->m_pParts[0] = 0;
    ComposeItemIcon(*l_pCloak, l_icon, 'f');
    EXPECT_EQ(l_icon.pixelColor(0, 0), QColor(6, 8, 5));
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

}  // namespace
