// The colour picker over palette textures of the work folder: the grid a texture gives, the mouse
// choosing cells for the owning sheet, the layers' marks, and the textures it refuses.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <ostream>
#include <string>

#include "creaturesheetfixture.h"
#include "qdtoolset/colorpicker.h"

namespace qdv::test {
namespace {

// An uncompressed BMP of 24 bits a pixel, bottom row first; each pixel's colour from its position.
std::string PaletteBmp(int32_t a_nWidth, int32_t a_nHeight)
{
    const uint32_t l_nStride = (static_cast<uint32_t>(a_nWidth) * 3 + 3) / 4 * 4;
    const uint32_t l_nPixels = l_nStride * static_cast<uint32_t>(a_nHeight);
    std::string l_sBytes;
    const auto l_le = [&](uint32_t a_nValue, int a_nBytes) {
        for (int i = 0; i < a_nBytes; ++i) {
            l_sBytes += static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
        }
    };
    l_sBytes += "BM";
    l_le(54 + l_nPixels, 4);
    l_le(0, 4);
    l_le(54, 4);
    l_le(40, 4);
    l_le(static_cast<uint32_t>(a_nWidth), 4);
    l_le(static_cast<uint32_t>(a_nHeight), 4);
    l_le(1, 2);
    l_le(24, 2);
    for (int i = 0; i < 6; ++i) {
        l_le(0, 4);
    }
    for (int32_t y = 0; y < a_nHeight; ++y) {
        std::string l_sRow(l_nStride, '\0');
        for (int32_t x = 0; x < a_nWidth; ++x) {
            l_sRow[static_cast<size_t>(x) * 3] = static_cast<char>(x & 0xFF);
            l_sRow[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(y & 0xFF);
        }
        l_sBytes += l_sRow;
    }
    return l_sBytes;
}

class ColorPicker : public CreatureSheetFixture {
protected:
    void SetUp() override
    {
        CreatureSheetFixture::SetUp();
        for (const char* l_pName : {"mvpal_skin", "mvpal_leather", "mvpal_cloth"}) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".bmp", PaletteBmp(256, 176)));
        }
        ASSERT_TRUE(WriteWorkFile("mvpal_hair.bmp", PaletteBmp(128, 64)));
        RescanWorkFolder();
    }
    static const uint8_t* Bytes(const std::string& a_sBytes) { return reinterpret_cast<const uint8_t*>(a_sBytes.data()); }
    static void SelectLayer(TColorPicker& r_picker, int a_nRow)
    {
        r_picker.TexLayerList->setCurrentIndex(a_nRow);
        r_picker.TexLayerListChange();
    }
    // The cell the highlight sits on: column and row.
    static QPoint MarkedCell(const TColorPicker& a_picker)
    {
        const QRect l_frame = a_picker.HighLight->geometry();
        EXPECT_EQ(l_frame.width(), a_picker.CellWidth - 2);
        EXPECT_EQ(l_frame.height(), a_picker.CellHeight - 2);
        return {(l_frame.x() - 1) / a_picker.CellWidth, (l_frame.y() - 1) / a_picker.CellHeight};
    }
    static QPoint CellCentre(const TColorPicker& a_picker, int a_nColumn, int a_nRow)
    {
        return {a_nColumn * a_picker.CellWidth + a_picker.CellWidth / 2, a_nRow * a_picker.CellHeight + a_picker.CellHeight / 2};
    }
};

TEST_F(ColorPicker, APaletteGivesOneCellPerSixteenTexelsDrawnTwiceItsSize)
{
    TColorPicker l_picker(nullptr, TColorPicker::kOwnerCreature);
    const uint8_t l_aIndices[4] = {0, 0, 0, 0};
    l_picker.SetUp(l_aIndices, 4);
    EXPECT_EQ(l_picker.Columns, 16);
    EXPECT_EQ(l_picker.Rows, 11);
    EXPECT_EQ(l_picker.CellWidth, 32);
    EXPECT_EQ(l_picker.Image->width(), 512);
    EXPECT_EQ(l_picker.Image->height(), 352);
    const int l_nMargin = l_picker.width() - l_picker.Image->width();
    EXPECT_GT(l_nMargin, 0);
    EXPECT_TRUE(l_picker.HighLight->isVisibleTo(&l_picker));
    // The hair layer's palette is half as wide: the window shrinks by the image alone.
    SelectLayer(l_picker, 1);
    EXPECT_EQ(l_picker.Columns, 8);
    EXPECT_EQ(l_picker.Rows, 4);
    EXPECT_EQ(l_picker.width(), 256 + l_nMargin);
}

TEST_F(ColorPicker, PressDragAndReleaseChooseCellsForTheOwnerWhileMovingAloneChangesNothing)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    TColorPicker l_picker(l_pSheet.get(), TColorPicker::kOwnerCreature);
    l_picker.SetUp(l_pSheet->Colors.data(), kCreatureColors);
    l_picker.show();
    QTest::mousePress(l_picker.Image, Qt::LeftButton, {}, CellCentre(l_picker, 3, 2));
    EXPECT_EQ(l_pSheet->Colors[0], 2 * 16 + 3);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(3, 2));
    QTest::mouseMove(l_picker.Image, CellCentre(l_picker, 5, 0));
    EXPECT_EQ(l_pSheet->Colors[0], 5);
    // Below the image the last row counts.
    QTest::mouseMove(l_picker.Image, QPoint(CellCentre(l_picker, 4, 0).x(), 1000));
    EXPECT_EQ(l_pSheet->Colors[0], 10 * 16 + 4);
    QTest::mouseRelease(l_picker.Image, Qt::LeftButton, {}, QPoint(CellCentre(l_picker, 4, 0).x(), 1000));
    EXPECT_EQ(MarkedCell(l_picker), QPoint(4, 10));
    QTest::mouseMove(l_picker.Image, CellCentre(l_picker, 1, 1));
    EXPECT_EQ(l_pSheet->Colors[0], 10 * 16 + 4);
    EXPECT_EQ(l_picker.Index(0), 10 * 16 + 4);
    // The other slots are the hair's and the tattoos'.
    EXPECT_EQ(l_pSheet->Colors[1], 0);
}

TEST_F(ColorPicker, EachLayerMarksItsSlotsIndexIncludingAChoiceJustMade)
{
    TColorPicker l_picker(nullptr, TColorPicker::kOwnerItem);
    const uint8_t l_aIndices[6] = {1, 2, 3, 4, 5, 6};
    l_picker.SetUp(l_aIndices, 6);
    ASSERT_EQ(l_picker.TexLayerList->count(), 6);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(1, 0));
    SelectLayer(l_picker, 2);  // the first cloth layer
    EXPECT_EQ(l_picker.CurrentSlot(), 2);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(3, 0));
    l_picker.ImageMouseDown(CellCentre(l_picker, 7, 1).x(), CellCentre(l_picker, 7, 1).y());
    l_picker.ImageMouseUp(CellCentre(l_picker, 7, 1).x(), CellCentre(l_picker, 7, 1).y());
    EXPECT_EQ(l_picker.Index(2), 16 + 7);
    SelectLayer(l_picker, 0);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(1, 0));
    SelectLayer(l_picker, 3);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(4, 0));
    SelectLayer(l_picker, 2);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(7, 1));
}

struct RefusedPalette {
    const char* m_pName;
    std::string m_sBytes;
};

void PrintTo(const RefusedPalette& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ColorPickerRefused : public ColorPicker, public ::testing::WithParamInterface<RefusedPalette> {};

// A texture of no whole entry would give columns or rows of 0 (and a division by them); bytes that
// are no bitmap leave the picture too. The grid stays as it was and the mark stays in it.
TEST_P(ColorPickerRefused, TheGridStaysAsItWas)
{
    TColorPicker l_picker(nullptr, TColorPicker::kOwnerCreature);
    const uint8_t l_aIndices[4] = {20, 0, 0, 0};
    l_picker.SetUp(l_aIndices, 4);
    ASSERT_EQ(l_picker.Columns, 16);
    const std::string& l_sBytes = GetParam().m_sBytes;
    EXPECT_FALSE(l_picker.ShowPalette(Bytes(l_sBytes), l_sBytes.size()));
    EXPECT_EQ(l_picker.Columns, 16);
    EXPECT_EQ(l_picker.Rows, 11);
    EXPECT_EQ(l_picker.Picture.width(), 256);
    EXPECT_EQ(MarkedCell(l_picker), QPoint(4, 1));
    l_picker.ImageMouseDown(10000, 10000);
    EXPECT_EQ(l_picker.Index(0), 10 * 16 + 15);
}

INSTANTIATE_TEST_SUITE_P(
    Textures, ColorPickerRefused,
    ::testing::Values(RefusedPalette{"FifteenTexelsWide", PaletteBmp(15, 32)},
                      RefusedPalette{"FifteenTexelsHigh", PaletteBmp(32, 15)},
                      RefusedPalette{"RowsCutShort", PaletteBmp(32, 32).substr(0, 54 + 96 * 31)},
                      RefusedPalette{"NoBitmap", std::string(200, 'x')}),
    [](const ::testing::TestParamInfo<RefusedPalette>& a_info) { return std::string(a_info.param.m_pName); });

// A colour slot is a byte: a palette of more than 256 entries gives its later cells 255.
TEST_F(ColorPicker, CellsBeyondTheByteChooseTheLastIndex)
{
    TColorPicker l_picker(nullptr, TColorPicker::kOwnerCreature);
    l_picker.SetUp(nullptr, 0);
    const std::string l_sWide = PaletteBmp(512, 256);
    ASSERT_TRUE(l_picker.ShowPalette(Bytes(l_sWide), l_sWide.size()));
    ASSERT_EQ(l_picker.Columns * l_picker.Rows, 512);
    l_picker.ImageMouseDown(CellCentre(l_picker, 31, 15).x(), CellCentre(l_picker, 31, 15).y());
    EXPECT_EQ(l_picker.Index(0), 255);
    l_picker.ImageMouseMove(CellCentre(l_picker, 15, 7).x(), CellCentre(l_picker, 15, 7).y());
    EXPECT_EQ(l_picker.Index(0), 7 * 32 + 15);
}

}  // namespace
}  // namespace qdv::test
