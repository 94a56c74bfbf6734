// The item sheet's appearance page: part combos by model type, armour slots, the robe's hidden
// slots, the icon list and the composed icon.
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "itemsheetfixture.h"
#include "lumarin/enginehooks.h"
#include "lumarin/lumarininterface.h"

namespace {

using qdv::test::ItemSheetFixture;
using qdv::test::SheetTwoDA;

// RGB pixels whose red is the column and green the row, bottom row first.
std::vector<uint8_t> CoordinatePixels(int a_nWidth, int a_nHeight)
{
    std::vector<uint8_t> l_pixels;
    // Row 0 is written first and so becomes the bottom row of the image. Coordinates above 255
    // would wrap in the byte casts, and the sizes used here stay well below that.
    for (int y = 0; y < a_nHeight; ++y) {
        for (int x = 0; x < a_nWidth; ++x) {
            l_pixels.insert(l_pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
        }
    }
    return l_pixels;
}

// A PLT of one colour index and layer everywhere.
std::string FlatPlt(int a_nWidth, int a_nHeight, uint8_t a_nColor, uint8_t a_nLayer)
{
    std::vector<uint8_t> l_pairs;
    for (int i = 0; i < a_nWidth * a_nHeight; ++i) {
        // Each pixel takes two bytes, the colour index followed by the layer number.
        l_pairs.insert(l_pairs.end(), {a_nColor, a_nLayer});
    }
    return qdv::test::PalettedImage(a_nWidth, a_nHeight, l_pairs);
}

// A palette layer whose entry (row, colour) is (row, colour, layer + 1).
std::string PaletteLayer(int a_nLayer)
{
    std::vector<uint8_t> l_pixels;
    // Rows are written from 255 down because the file starts with the bottom row. Row 0 comes last
    // and ends up at the top, so the row number equals the distance from the top edge.
    for (int l_nRow = 255; l_nRow >= 0; --l_nRow) {
        for (int l_nColor = 0; l_nColor < 256; ++l_nColor) {
            // Each entry spells out its own position, so a drawn pixel tells which row, colour and
            // layer it was looked up with. The added 1 keeps layer 0 apart from plain black.
            l_pixels.insert(l_pixels.end(), {static_cast<uint8_t>(l_nRow), static_cast<uint8_t>(l_nColor),
                                             static_cast<uint8_t>(a_nLayer + 1), 255});
        }
    }
    return qdv::test::TargaImage(256, 256, 4, l_pixels);
}

// Extends the item sheet fixture with small part tables and with helpers that build a loaded sheet
// and work its combos the way a user would.
class ItemSheetAppearance : public ItemSheetFixture {
protected:
    void SetUp() override
    {
        ItemSheetFixture::SetUp();
        // Chest rows 0, 4 and 9 carry a bonus; every foot row does.
        ASSERT_TRUE(WriteWorkFile("parts_chest.2da", SheetTwoDA("COSTMODIFIER ACBONUS",
                                                                "0 0 0\n1 0 ****\n2 0 ****\n3 0 ****\n4 1 1\n"
                                                                "5 0 ****\n6 0 ****\n7 0 ****\n8 0 ****\n9 2 2\n")));
        ASSERT_TRUE(WriteWorkFile("parts_foot.2da", SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 0 0.1\n2 0 0.2\n")));
        ASSERT_TRUE(WriteWorkFile("parts_shoulder.2da", SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 0 0\n")));
        ASSERT_TRUE(WriteWorkFile("parts_pelvis.2da", SheetTwoDA("COSTMODIFIER ACBONUS", "0 0 0\n1 0 0\n")));
        // The column names are HIDE followed by a slot's NAME in capart.2da, so robe 1 hides SHOR
        // and SHOL, which are slots 14 and 15.
        ASSERT_TRUE(WriteWorkFile("parts_robe.2da", SheetTwoDA("COSTMODIFIER ACBONUS HIDESHOR HIDESHOL",
                                                               "0 0 0 0 0\n1 0 1 1 1\n")));
        ASSERT_TRUE(WriteWorkFile("armor.2da", SheetTwoDA("Cost", "0 1\n1 5\n2 10\n")));
        std::string l_sParts;
        // The index in this array and in kNodes is the slot number. The two must stay parallel and
        // hold kArmorPartCount entries each, because the loop below reads both up to that count.
        static const char* const kNames[] = {"footr", "footl", "shinr", "shinl", "legl",  "legr",  "pelvis",
                                             "chest", "belt",  "neck",  "forer", "forel", "bicepr", "bicepl",
                                             "SHOR",  "SHOL",  "handr", "handl", "robe"};
        static const char* const kNodes[] = {"rfoot_g", "lfoot_g", "rshin_g", "lshin_g", "lthigh_g", "rthigh_g",
                                             "pelvis_g", "torso_g", "belt_g", "neck_g", "rforearm_g", "lforearm_g",
                                             "rbicep_g", "lbicep_g", "rshoulder_g", "lshoulder_g", "rhand_g",
                                             "lhand_g", "robe_g"};
        for (int i = 0; i < kArmorPartCount; ++i) {
            // Slot 0, for example, becomes the row "0 slot0 footr rfoot_g".
            l_sParts += std::to_string(i) + " slot" + std::to_string(i) + " " + kNames[i] + " " + kNodes[i] + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("capart.2da", SheetTwoDA("LABEL NAME NODE", l_sParts)));
    }
    std::unique_ptr<TdlgItemEdit> Sheet(TQDItemTemplate& r_blueprint)
    {
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
        l_pSheet->LoadFromItem(r_blueprint);
        return l_pSheet;
    }
    static QStringList Texts(const QComboBox* a_pBox)
    {
        QStringList l_texts;
        for (int i = 0; i < a_pBox->count(); ++i) {
            l_texts.push_back(a_pBox->itemText(i));
        }
        return l_texts;
    }
    // Picks an entry by its text and acts as a user's choice. The assertion leaves just this
    // helper when the text is missing, and the calling test carries on.
    static void Choose(QComboBox* a_pBox, const QString& a_sText)
    {
        const int l_nIndex = a_pBox->findText(a_sText);
        ASSERT_GE(l_nIndex, 0) << a_sText.toStdString();
        a_pBox->setCurrentIndex(l_nIndex);
        // Qt emits activated for user actions but not for setCurrentIndex, so the signal has to be
        // sent by hand for handlers connected to it.
        Q_EMIT a_pBox->activated(l_nIndex);
    }
    // Turns a blank blueprint into armour. The tests call it before they fill in part numbers.
    static void Armour(TQDItemTemplate& r_blueprint)
    {
        r_blueprint.BaseItem = 2;
        r_blueprint.SetModelType(3);
    }
};

TEST_F(ItemSheetAppearance, CompositePartKeepsModelAndColourApart)
{
    TQDItemTemplate l_blueprint;
    l_blueprint.BaseItem = 1;
    l_blueprint.SetModelType(2);
    // A composite part is model times ten plus colour, so 123 reads as model 12 in colour 3.
    l_blueprint.m_pParts[0] = 123;
    l_blueprint.m_pParts[1] = 11;
    l_blueprint.m_pParts[2] = 11;
    auto l_pSheet = Sheet(l_blueprint);
    QComboBox* l_pModel = l_pSheet->cbWeaponModel[0];
    QComboBox* l_pColor = l_pSheet->cbWeaponColor[0];
    EXPECT_EQ(Texts(l_pModel), (QStringList{QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(Texts(l_pColor), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(l_pModel->currentText(), QStringLiteral("12"));
    EXPECT_EQ(l_pColor->currentText(), QStringLiteral("3"));
    // Each combo replaces its own share of the number: colour 5 gives 12 * 10 + 5 = 125, then
    // model 13 gives 135, then colour 3 gives 133.
    Choose(l_pColor, QStringLiteral("5"));
    EXPECT_EQ(l_pSheet->Parts[0], 125);
    Choose(l_pModel, QStringLiteral("13"));
    EXPECT_EQ(l_pSheet->Parts[0], 135);
    Choose(l_pColor, QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->Parts[0], 133);
    TQDItemTemplate l_stored;
    l_pSheet->StoreToItem(l_stored);
    EXPECT_EQ(l_stored.m_pParts[0], 133);
}

TEST_F(ItemSheetAppearance, ArmourCombosListPositionsAndFeetSetBothSlots)
{
    TQDItemTemplate l_blueprint;
    Armour(l_blueprint);
    l_blueprint.m_pParts[kArmorTorsoPart] = 9;
    auto l_pSheet = Sheet(l_blueprint);
    QComboBox* l_pTorso = l_pSheet->cbArmorSlot[kArmorTorsoPart];
    // The combo lists the chest rows that have a bonus, numbered by position. Rows 0, 4 and 9
    // appear as 000, 001 and 002, and the item data keeps the real part number.
    EXPECT_EQ(Texts(l_pTorso), (QStringList{"000", "001", "002"}));
    EXPECT_EQ(l_pTorso->itemData(1).toInt(), 4);
    EXPECT_EQ(l_pTorso->itemData(2).toInt(), 9);
    EXPECT_EQ(l_pTorso->currentIndex(), 2);
    // Part 9 has an ACBONUS of 2 in the chest table, and the armour field shows that rather than
    // the part number or the position.
    EXPECT_EQ(l_pSheet->meArmor->text(), QStringLiteral("2"));

    // The right foot has no combo of its own.
    EXPECT_EQ(l_pSheet->cbArmorSlot[0], l_pSheet->cbArmorSlot[1]);
    // One choice must write both foot slots, so left and right cannot drift apart.
    Choose(l_pSheet->cbArmorSlot[1], QStringLiteral("002"));
    EXPECT_EQ(l_pSheet->Parts[0], 2);
    EXPECT_EQ(l_pSheet->Parts[1], 2);
    Choose(l_pTorso, QStringLiteral("001"));
    TQDItemTemplate l_stored;
    l_pSheet->StoreToItem(l_stored);
    EXPECT_EQ(l_stored.m_pParts[0], 2);
    EXPECT_EQ(l_stored.m_pParts[1], 2);
    EXPECT_EQ(l_stored.m_pParts[kArmorTorsoPart], 4) << "the part number behind position 1";
    EXPECT_EQ(l_pSheet->meArmor->text(), QStringLiteral("1"));
}

TEST_F(ItemSheetAppearance, RobeHidesItsSlotsAndRobeZeroHidesNothing)
{
    TQDItemTemplate l_blueprint;
    Armour(l_blueprint);
    l_blueprint.m_pParts[18] = 1;
    auto l_pSheet = Sheet(l_blueprint);
    l_pSheet->ComputeHiddenSlots();
    EXPECT_EQ(l_pSheet->HiddenSlots[14], 1);
    EXPECT_EQ(l_pSheet->HiddenSlots[15], 1);
    EXPECT_EQ(l_pSheet->HiddenSlots[6], 0);
    // The second computation has to clear the marks that robe 1 left in slots 14 and 15, not
    // merely add new ones.
    Choose(l_pSheet->cbArmorSlot[18], QStringLiteral("000"));
    l_pSheet->ComputeHiddenSlots();
    for (uint8_t l_nHidden : l_pSheet->HiddenSlots) {
        EXPECT_EQ(l_nHidden, 0);
    }
}

TEST_F(ItemSheetAppearance, IconListOffersOnlyIconsOfTheCellSize)
{
    // This icon is 32 by 64 and does not fit the item's 32 by 32 cell, so it must be missing from
    // the list. The next one fits and is listed.
    ASSERT_TRUE(WriteWorkFile("iit_misc_002.tga", qdv::test::TargaImage(32, 64, 3, CoordinatePixels(32, 64))));
    ASSERT_TRUE(WriteWorkFile("iit_misc_003.tga", qdv::test::TargaImage(32, 32, 3, CoordinatePixels(32, 32))));
    TQDItemTemplate l_blueprint;
    l_blueprint.BaseItem = 0;
    l_blueprint.SetModelType(0);
    l_blueprint.m_pParts[0] = 3;
    auto l_pSheet = Sheet(l_blueprint);
    ASSERT_EQ(l_pSheet->lvSimple->count(), 2);
    EXPECT_EQ(l_pSheet->lvSimple->item(0)->text(), QStringLiteral("iit_misc_001"));
    EXPECT_EQ(l_pSheet->lvSimple->item(1)->text(), QStringLiteral("iit_misc_003"));
    // Part 3 sits at list row 1 because icon 002 was left out, so the selection has to go by part
    // number and not by row.
    EXPECT_EQ(l_pSheet->lvSimple->currentItem(), l_pSheet->lvSimple->item(1));

    // The composed icon is the TGA's pixels, its bottom row first in the file.
    l_pSheet->BuildIcon();
    ASSERT_EQ(l_pSheet->Icon.size(), QSize(32, 32));
    QImage l_expected(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // QImage counts rows from the top while the file starts at the bottom, hence 31 - y.
            // The top left pixel is (0, 31, 7).
            l_expected.setPixelColor(x, y, QColor(x, 31 - y, 7));
        }
    }
    // Both sides are brought to the same format, so that the comparison is about pixels and not
    // about how the sheet stores its icon.
    EXPECT_EQ(l_pSheet->Icon.convertToFormat(QImage::Format_RGB32), l_expected);

    // Choosing the first icon in the list makes it the part.
    l_pSheet->lvSimple->setCurrentRow(0);
    EXPECT_EQ(l_pSheet->lvSimple->currentRow(), 0);
    EXPECT_EQ(l_pSheet->lvSimple->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(l_pSheet->Parts[0], 1);
}

TEST_F(ItemSheetAppearance, PartSearchWrapsWithinTheRangeAndGivesUpAfterOnePass)
{
    TdlgItemEdit l_sheet(nullptr, false, nullptr, nullptr);
    l_sheet.BaseItem = 0;
    // The search range is changed through this pointer in the base item table, so each case takes
    // effect on the same sheet without reloading it.
    CQDBaseItem* l_pRow = m_baseItems.GetBaseItem(0);
    struct Case {
        int32_t m_nMin;
        int32_t m_nMax;
        int32_t m_nStart;
        bool m_bFound;
        int32_t m_nAnswer;
    };
    // Icon 1 exists: from 4 the search wraps past 5 to 1; swapped ends or a start outside the
    // range end after one pass with the start.
    for (const Case& l_case : {Case{1, 5, 4, true, 1}, Case{1, 5, 1, true, 1}, Case{9, 2, 7, false, 7},
                               Case{2, 5, 200, false, 200}}) {
        l_pRow->m_nMinRange = l_case.m_nMin;
        l_pRow->m_nMaxRange = l_case.m_nMax;
        // Starts as the opposite of the expected answer, so a search that never sets the flag
        // fails the check.
        bool l_bFound = !l_case.m_bFound;
        EXPECT_EQ(l_sheet.FindPartWithIcon(0, l_case.m_nStart, l_bFound), l_case.m_nAnswer) << l_case.m_nStart;
        EXPECT_EQ(l_bFound, l_case.m_bFound) << l_case.m_nStart;
    }
}

TEST_F(ItemSheetAppearance, FemaleArmourLayerFallsBackToTheMaleOne)
{
    // The position in this array is the layer passed to PaletteLayer. Leather stands at 5, so its
    // entries have a blue value of 6.
    const char* const kPalettes[] = {"pal_skin01", "pal_hair01", "pal_armor01", "pal_armor02",
                                     "pal_cloth01", "pal_leath01", "pal_tattoo01"};
    for (int l_nLayer = 0; l_nLayer < 7; ++l_nLayer) {
        ASSERT_TRUE(WriteWorkFile(std::string(kPalettes[l_nLayer]) + ".tga", PaletteLayer(l_nLayer)));
    }
    auto l_pEngine = std::make_unique<CLumarinInterface>();
    // The pelvis in colour 1 of layer 6 (Leather1, palette 5).
    ASSERT_TRUE(WriteWorkFile("ipm_pelvis001.plt", FlatPlt(64, 96, 1, 6)));
    TQDItemTemplate l_blueprint;
    Armour(l_blueprint);
    l_blueprint.m_pParts[6] = 1;
    if (l_blueprint.m_pColors == nullptr) {
        // make_unique zeroes the array, so the colours not set below are palette row 0.
        l_blueprint.m_pColors = std::make_unique<uint8_t[]>(6);
    }
    l_blueprint.m_pColors[kLeather1] = 4;
    auto l_pSheet = Sheet(l_blueprint);
    // No BuildIcon call follows, so the click itself must leave an icon drawn for the new gender.
    // The test writes a single pelvis image, and the female view has to make do with it.
    QTest::mouseClick(l_pSheet->rbFemale, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->Gender, 'f');
    ASSERT_EQ(l_pSheet->Icon.size(), QSize(64, 96));
    // Red is the palette row chosen by the blueprint's leather colour 4, green is the image's
    // colour index 1, and blue is palette 5 plus 1.
    EXPECT_EQ(l_pSheet->Icon.pixelColor(3, 3), QColor(4, 1, 6));
    // Part 0 draws no layer.
    Choose(l_pSheet->cbArmorSlot[6], QStringLiteral("000"));
    l_pSheet->BuildIcon();
    // Either result is accepted when nothing is drawn: no image at all, or a black pixel at the
    // place that was coloured before.
    EXPECT_TRUE(l_pSheet->Icon.isNull() || l_pSheet->Icon.pixelColor(3, 3) == QColor(0, 0, 0));
    // The sheet goes before the palette table is freed, and the engine object outlives both
    // because it is destroyed at the end of the scope.
    l_pSheet.reset();
    FreePaletteTable();
}

}  // namespace
