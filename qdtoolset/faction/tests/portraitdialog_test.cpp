// The portrait picker: which portraits each kind and filter lists, the large picture's size and
// place, and what it answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>
#include <string>

#include "factionfixture.h"
#include "qdtoolset/portraitdialog.h"

namespace portraitdialog_test {

// An uncompressed 24-bit TGA of one colour.
std::string Tga(int a_nWidth, int a_nHeight)
{
    // The TGA header is 18 bytes, zero except for the fields set below. Type 2 is uncompressed
    // true colour; width and height are stored low byte first, so a height of 400 (0x190) becomes
    // 0x90, 0x01.
    std::string l_sBytes(18, '\0');
    l_sBytes[2] = 2;
    l_sBytes[12] = static_cast<char>(a_nWidth & 0xFF);
    l_sBytes[13] = static_cast<char>(a_nWidth >> 8);
    l_sBytes[14] = static_cast<char>(a_nHeight & 0xFF);
    l_sBytes[15] = static_cast<char>(a_nHeight >> 8);
    l_sBytes[16] = 24;
    // Three bytes a pixel follow the header without padding: a 32 by 50 thumbnail takes 4800
    // bytes.
    l_sBytes.append(static_cast<size_t>(a_nWidth * a_nHeight * 3), '\x40');
    return l_sBytes;
}

// Sex and Race hold row numbers of the gender and racial type tables that SetUp writes, and
// InanimateType those of the placeable types. The tests expect row numbers of this table, so a row
// inserted in the middle would shift their expected sets.
constexpr const char* kPortraits =
    "2DA V2.0\n\n"
    "   Label   BaseResRef  Sex   Race  Plot  InanimateType\n"
    "0  HumanM  hu_m_a_     0     6     0     ****\n"
    "1  ElfF    el_f_b_     1     1     0     ****\n"
    "2  HalfElf he_m_c_     0     4     0     ****\n"
    "3  Warden  hu_f_p_     1     6     1     ****\n"
    "4  Dwarf   dw_m_e_     0     0     0     ****\n"
    "5  Wide    hu_m_w_     0     6     0     ****\n"
    "6  Box     box_        ****  ****  ****  2\n"
    "7  Barrel  barrel_     ****  ****  ****  3\n"
    "8  Ghost   gh_x_g_     4     7     0     ****\n";

class PortraitDialog : public qdv::test::FactionFixture {
protected:
    // A failed ASSERT in here ends the set-up, and the test body is then not run at all, so the
    // tests may rely on each table and picture written below.
    void SetUp() override
    {
        FactionFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("portraits.2da", kPortraits));
        ASSERT_TRUE(WriteWorkFile("gender.2da", "2DA V2.0\n\n   Label  NAME\n0  Male   10\n1  Female 11\n"
                                                "2  Both   12\n3  Other  13\n4  None   14\n"));
        // Row 2 has the name 0 and row 3 the name -1. Neither counts as a name, which leaves six
        // of the eight races for the race list.
        ASSERT_TRUE(WriteWorkFile("racialtypes.2da", "2DA V2.0\n\n   Label  Name\n0  Dwarf  20\n1  Elf  21\n"
                                                     "2  Gnome  0\n3  Half  -1\n4  HalfElf  24\n5  Orc  25\n"
                                                     "6  Human  26\n7  Spirit  27\n"));
        ASSERT_TRUE(WriteWorkFile("placeabletypes.2da", "2DA V2.0\n\n   Label  StrRef\n0  None  30\n1  Misc  31\n"
                                                        "2  Boxes  32\n3  Barrels  33\n"));
        // A thumbnail's file name is "po_", the BaseResRef and the letter "s": row 1 gives
        // po_el_f_b_s.tga. These are 32 by 50, the size a listed portrait has to have.
        for (const char* l_pBase : {"hu_m_a_", "el_f_b_", "he_m_c_", "hu_f_p_", "dw_m_e_", "box_", "barrel_", "gh_x_g_"}) {
            ASSERT_TRUE(WriteWorkFile(std::string("po_") + l_pBase + "s.tga", Tga(32, 50)));
        }
        ASSERT_TRUE(WriteWorkFile("po_hu_m_w_s.tga", Tga(33, 50)));
        // The large pictures exist for two portraits only: hu_m_a_ has "h" and "l", so a choice
        // between them can be seen, and box_ has nothing but "m".
        ASSERT_TRUE(WriteWorkFile("po_hu_m_a_h.tga", Tga(256, 400)));
        ASSERT_TRUE(WriteWorkFile("po_hu_m_a_l.tga", Tga(128, 200)));
        ASSERT_TRUE(WriteWorkFile("po_box_m.tga", Tga(64, 100)));
    }
    // Collects the table rows the list stands for, read from the items' user data. As a set it
    // compares equal whatever order the list shows them in.
    static std::set<int> Listed(const TdlgPortrait& a_dialog)
    {
        std::set<int> l_rows;
        for (int i = 0; i < a_dialog.lvPortraits->count(); ++i) {
            l_rows.insert(a_dialog.lvPortraits->item(i)->data(Qt::UserRole).toInt());
        }
        return l_rows;
    }
    static void Show(TdlgPortrait& r_dialog)
    {
        // Each test sets its filters, mode or preset portrait before this call and reads the lists
        // after it. A failed wait ends only this helper, not the test that called it.
        r_dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_dialog));
    }
};

TEST_F(PortraitDialog, TheFiltersListTheMatchingNonPlotPortraitsWithExactThumbnails)
{
    // A race or gender of -1 means that the filter is off, and its check box must then be clear.
    struct Case {
        const char* pName;
        int32_t nRace;
        int32_t nGender;
        std::set<int> rows;
    };
    // Row 5's thumbnail is 33 pixels wide; row 3 is a plot portrait.
    const Case kCases[] = {
        {"no filter", -1, -1, {0, 1, 2, 4, 8}},
        {"half-elves look like elves and humans", 4, -1, {0, 1}},
        {"human", 6, -1, {0}},
        {"female", -1, 1, {1}},
        {"a race past the players' takes gender 4", 7, 3, {8}},
    };
    // Without a filter, row 3 drops out as a plot portrait, row 5 for its width and rows 6 and 7
    // as objects. Race 4 lists rows 1 and 0, of races 1 and 6, and not row 2, though its own race
    // is 4. Race 7 with gender 3 lists row 8, whose Sex is 4.
    for (const Case& r_case : kCases) {
        TdlgPortrait l_dialog(nullptr);
        l_dialog.RaceFilter = r_case.nRace;
        l_dialog.GenderFilter = r_case.nGender;
        Show(l_dialog);
        EXPECT_EQ(Listed(l_dialog), r_case.rows) << r_case.pName;
        EXPECT_EQ(l_dialog.xbGender->isChecked(), r_case.nGender != -1) << r_case.pName;
        EXPECT_EQ(l_dialog.xbRace->isChecked(), r_case.nRace != -1) << r_case.pName;
        EXPECT_FALSE(l_dialog.bOK->isEnabled()) << r_case.pName;
    }
}

TEST_F(PortraitDialog, PlotCharactersListOnlyPlotPortraitsAndDisableEveryFilter)
{
    TdlgPortrait l_dialog(nullptr);
    l_dialog.RaceFilter = 6;
    Show(l_dialog);
    QTest::mouseClick(l_dialog.rbPlotCharacters, Qt::LeftButton, {}, QPoint(6, l_dialog.rbPlotCharacters->height() / 2));
    // Row 3 is the only row with Plot set to 1.
    EXPECT_EQ(Listed(l_dialog), (std::set<int>{3}));
    for (QWidget* l_pFilter : std::initializer_list<QWidget*>{l_dialog.xbRace, l_dialog.cbRace, l_dialog.xbGender,
                                                              l_dialog.cbGender, l_dialog.xbInanimateCategory,
                                                              l_dialog.cbInanimateCategory}) {
        EXPECT_FALSE(l_pFilter->isEnabled()) << l_pFilter->objectName().toStdString();
    }
    QTest::mouseClick(l_dialog.rbCreature, Qt::LeftButton, {}, QPoint(6, l_dialog.rbCreature->height() / 2));
    // The race filter set before the excursion to the plot portraits still counts: of the three
    // rows of race 6, row 3 is a plot portrait and row 5 too wide, so row 0 remains.
    EXPECT_EQ(Listed(l_dialog), (std::set<int>{0}));
    // The race list carries rows; rows without a name are not offered.
    EXPECT_EQ(l_dialog.cbRace->count(), 6);
    // Six entries have the indexes 0 to 5, so a 6 here can only be the table row kept with the
    // entry, not its place in the list.
    EXPECT_EQ(l_dialog.cbRace->currentData().toInt(), 6);
}

TEST_F(PortraitDialog, ObjectsListByCategoryAndShowTheirMediumPictureInTheMiddle)
{
    TdlgPortrait l_dialog(nullptr);
    l_dialog.SetCreatureMode(false);
    // The preset id is what enables OK without a click in the list; it does not choose a category,
    // so the category box still has no current entry.
    l_dialog.SetPortraitId(7);
    Show(l_dialog);
    EXPECT_EQ(Listed(l_dialog), (std::set<int>{6, 7}));
    EXPECT_TRUE(l_dialog.rbInanimate->isChecked());
    EXPECT_TRUE(l_dialog.bOK->isEnabled()) << "a preset portrait";
    EXPECT_EQ(l_dialog.cbInanimateCategory->currentIndex(), -1);
    QTest::mouseClick(l_dialog.xbInanimateCategory, Qt::LeftButton, {},
                      QPoint(6, l_dialog.xbInanimateCategory->height() / 2));
    // Each of the four placeable types has a name, so index 2 is also table row 2, the
    // InanimateType of row 6.
    l_dialog.cbInanimateCategory->setCurrentIndex(2);
    EXPECT_EQ(Listed(l_dialog), (std::set<int>{6}));
    l_dialog.lvPortraits->setCurrentRow(0);
    EXPECT_EQ(l_dialog.GetPortraitId(), 6);
    EXPECT_EQ(l_dialog.GetPortraitResRef(), CTavString("po_box_"));
    // The 64 by 100 picture is centred in an area of 256 by 400: (256 - 64) / 2 = 96 and (400 -
    // 100) / 2 = 150.
    EXPECT_EQ(l_dialog.imgPortrait->geometry(), QRect(96, 150, 64, 100));
}

TEST_F(PortraitDialog, APlayerRacePortraitShowsItsHugePictureWholeAndTheIdSurvivesANameSet)
{
    TdlgPortrait l_dialog(nullptr);
    l_dialog.SetPortraitId(4);
    // The name belongs to row 0 while the id is 4. The picture follows the name, and the id given
    // before it must come back unchanged after OK.
    l_dialog.SetPortraitResRef(CTavString("po_hu_m_a_"));
    Show(l_dialog);
    EXPECT_EQ(l_dialog.imgPortrait->geometry(), QRect(0, 0, 256, 400));
    EXPECT_EQ(l_dialog.imgPortrait->pixmap().size(), QSize(256, 400));
    EXPECT_EQ(l_dialog.GetPortraitResRef(), CTavString("po_hu_m_a_"));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(l_dialog.GetPortraitId(), 4);
    // Without "h" the large image, placed in the middle.
    l_dialog.ShowLargePortrait(CTavString("zz_hu_m_a_"));
    EXPECT_EQ(l_dialog.imgPortrait->geometry(), QRect(0, 0, 256, 400)) << "nothing of that name: unchanged";
    // A known size letter is appended to "po_" and the base name; the two letters below are not
    // accepted and give an empty name.
    EXPECT_EQ(MakePortraitResRef(CTavString("hu_m_a_"), 'l'), CTavString("po_hu_m_a_l"));
    EXPECT_EQ(MakePortraitResRef(CTavString("hu_m_a_"), 'x'), CTavString());
    EXPECT_EQ(MakePortraitResRef(CTavString("hu_m_a_"), 't'), CTavString());
}

}  // namespace portraitdialog_test
