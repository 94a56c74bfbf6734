// The creature sheet's spell catalogues, the spell check on OK, class spell list files, and the
// special abilities and feats pages, over tables of the tests' own.
//
//   spells  name  Bard  Wiz_Sorc  Master  UserType
//   0       Light 0     0                 1
//   1       Missile 1   1                 1
//   2       Storm       9                 1
//   3       Charm 2                       1
//   4       Twin        1         1       1     (a sub-spell: never listed)
//   5       Breath                        2
//   6       (no name)   3                 1
//   7       Blast       7                 1
//   8       Bolt        3                 1
//   9       Ward        4                 1
//   10      Gaze                          2
// Metamagic rows 1-6: Empower +2, Extend +1 (needs feat 11), Maximize +3, Quicken +4, Silent +1,
// Still +1. Wizard (row 10) and sorcerer (row 9) tables hold 20 levels; at class level l there
// are min(10, (l + 1) / 2 + 1) spell levels with 4 slots each (the sorcerer's known table 4 at
// level 0, 2 above). Feats: 11 category 4, 12 category 0, 13 category 2, 44 without a name.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "creaturesheetfixture.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/warning.h"

namespace {

using qdv::test::CreatureSheetFixture;
using qdv::test::CreatureTwoDA;

// Filled by RecordWarning and read by the tests. Kept at namespace scope, like the two settings
// below, because the runner is a plain function that receives nothing but the dialog. SetUp resets
// the three, so a test starts with no text, the answer Yes and an unticked box.
QStringList g_warnings;
int g_nWarningAnswer = TdlgWarning::kResultYes;
bool g_bTickNeverAgain = false;

// Takes the place of showing the dialog: notes the label text, sets the "never again" box as a
// user would have, and hands back the prepared answer. The caller then goes on as if the dialog
// had been closed, so the tests run without blocking on a window.
int RecordWarning(TdlgWarning& r_dialog)
{
    g_warnings.push_back(r_dialog.lWarning->text());
    r_dialog.xbNoDisplay->setChecked(g_bTickNeverAgain);
    return g_nWarningAnswer;
}

// Builds the text of one spell slot table. a_bLevels adds the NumSpellLevels column the gain
// tables carry; a_bKnown gives 2 instead of 4 above spell level 0, as the sorcerer's known table
// needs.
std::string CasterTable(bool a_bLevels, bool a_bKnown)
{
    std::string l_sColumns = a_bLevels ? "Level NumSpellLevels" : "Level";
    for (int i = 0; i < 10; ++i) {
        l_sColumns += " SpellLevel" + std::to_string(i);
    }
    std::string l_sRows;
    for (int l = 1; l <= 20; ++l) {
        // Integer division makes a new spell level appear at odd class levels: level 1 gives 2
        // (spell levels 0 and 1), level 3 gives 3, level 7 gives 5 (up to spell level 4), and
        // level 17 reaches the cap of 10. The cases of the check on OK are worked out from these
        // numbers.
        const int l_nLevels = std::min(10, (l + 1) / 2 + 1);
        // The row label is one less than the class level, so class level 1 sits in row 0 and level
        // 20 in the last row, 19.
        l_sRows += std::to_string(l - 1) + " " + std::to_string(l);
        if (a_bLevels) {
            l_sRows += " " + std::to_string(l_nLevels);
        }
        for (int s = 0; s < 10; ++s) {
            // Spell levels the class cannot cast yet get the empty cell, not 0, so the table tells
            // "no such level" apart from "no slots".
            l_sRows += s < l_nLevels ? (a_bKnown && s > 0 ? " 2" : " 4") : " ****";
        }
        l_sRows += "\n";
    }
    return CreatureTwoDA(l_sColumns, l_sRows);
}

// Common ground of the suites below: swaps the rules tables and talk table for small known ones,
// catches warnings, and opens sheets on blueprints made from a few class and level pairs.
class CreatureSpellsFixture : public CreatureSheetFixture {
protected:
    void SetUp() override
    {
        CreatureSheetFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this test
        // the code below would go on with an install that was never set up.
        if (HasFatalFailure()) {
            return;
        }
        // Other entries read as "#" and their number, so an expected text such as "#6001" names
        // its string reference. These four need placeholders because the spell check formats them:
        // 67094 takes the class and the ability, 67095 the class, the allowed count, the spell
        // level and the count held.
        const std::map<uint32_t, std::string> l_texts = {
            {8129, "#8129 %s"}, {67093, "#67093 %s"}, {67094, "#67094 %s %s"}, {67095, "#67095 %s %d %d %d"}};
        // The open table is released before dialog.tlk is rewritten, and a new object then opens
        // the new file.
        m_pTalkTable.reset();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, l_texts)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        std::string l_sClasses = "0 Fighter 4000 10 sav_fig **** ****\n1 Bard 4001 6 sav_wiz qd_gain_bard qd_known_bard\n";
        for (int i = 2; i < 9; ++i) {
            // Filler rows keep the row index equal to the class id, so the sorcerer stays in row 9
            // and the wizard in row 10. Rogue is a named class without spell tables, which the
            // catalogue test uses for an empty slot.
            l_sClasses += i == 4 ? "4 Rogue 4004 6 sav_fig **** ****\n" : std::to_string(i) + " **** **** **** **** **** ****\n";
        }
        l_sClasses += "9 Sorcerer 4009 4 sav_wiz qd_gain_sorc qd_known_sorc\n10 Wizard 4010 4 sav_wiz qd_gain_wiz ****\n";
        ASSERT_TRUE(WriteWorkFile("classes.2da", CreatureTwoDA("Label Name HitDie SavingThrowTable SpellGainTable "
                                                               "SpellKnownTable",
                                                               l_sClasses)));
        // The name references are out of step with the rows on purpose of comparison: Bolt in row
        // 8 has 6000 and Light in row 0 has 6009. Name order and table order therefore give
        // different id lists, and a test can tell which one was used.
        ASSERT_TRUE(WriteWorkFile("spells.2da", CreatureTwoDA("Label Name Bard Wiz_Sorc Master UserType SpellDesc",
                                                              "0 Light 6009 0 0 **** 1 6100\n"
                                                              "1 Missile 6001 1 1 **** 1 6101\n"
                                                              "2 Storm 6002 **** 9 **** 1 6102\n"
                                                              "3 Charm 6003 2 **** **** 1 6103\n"
                                                              "4 Twin 6004 **** 1 1 1 6104\n"
                                                              "5 Breath 6005 **** **** **** 2 6105\n"
                                                              "6 Nameless 0 **** 3 **** 1 ****\n"
                                                              "7 Blast 6007 **** 7 **** 1 6107\n"
                                                              "8 Bolt 6000 **** 3 **** 1 6108\n"
                                                              "9 Ward 6008 **** 4 **** 1 6109\n"
                                                              "10 Gaze 6010 **** **** **** 2 6110\n")));
        ASSERT_TRUE(WriteWorkFile("metamagic.2da", CreatureTwoDA("LABEL Name LevelAdjustment FeatRequired",
                                                                 "0 None 6900 0 ****\n1 Empower 6901 2 ****\n"
                                                                 "2 Extend 6902 1 11\n3 Maximize 6903 3 ****\n"
                                                                 "4 Quicken 6904 4 ****\n5 Silent 6905 1 ****\n"
                                                                 "6 Still 6906 1 ****\n")));
        std::string l_sFeats;
        for (int i = 0; i < 45; ++i) {
            // Feats other than 11, 12 and 13 fall in category 1. The name reference is 7000 plus
            // the row, so name order and row order agree for the feats.
            const int l_nCategory = i == 11 ? 4 : i == 12 ? 0 : i == 13 ? 2 : 1;
            l_sFeats += std::to_string(i) + " feat" + std::to_string(i) + " " + (i == 44 ? "****" : std::to_string(7000 + i)) +
                        " " + std::to_string(l_nCategory) + " " + std::to_string(7500 + i) + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("feat.2da", CreatureTwoDA("LABEL FEAT ToolsCategories Description", l_sFeats)));
        ASSERT_TRUE(WriteWorkFile("qd_gain_wiz.2da", CasterTable(true, false)));
        ASSERT_TRUE(WriteWorkFile("qd_gain_sorc.2da", CasterTable(true, false)));
        ASSERT_TRUE(WriteWorkFile("qd_known_sorc.2da", CasterTable(false, true)));
        // Comes after the last table is written, because the arrays are built from the files. A
        // test that rewrites a table later has to call it again, as the metamagic one below does.
        RebuildTwoDimArrays(nullptr);
        // The earlier runner is kept so that TearDown can put it back; the runner and the globals
        // reset here outlive a single test.
        m_oldRunner = SetWarningRunner(&RecordWarning);
        g_warnings.clear();
        g_nWarningAnswer = TdlgWarning::kResultYes;
        g_bTickNeverAgain = false;
    }
    void TearDown() override
    {
        SetWarningRunner(m_oldRunner);
        CreatureSheetFixture::TearDown();
    }

    // Appends a_nCopies separate spell records to one level list. a_nMeta is the stored metamagic
    // value, not the table row: 8 is Empower although its row is 1. Plain copies get flag 1 and
    // metamagic copies 0, the same flags the tests expect from StoreClasses.
    static void AddCopies(TQDClass& r_class, int a_nLevel, uint16_t a_nSpell, uint8_t a_nMeta, int a_nCopies)
    {
        for (int i = 0; i < a_nCopies; ++i) {
            auto l_pSpell = std::make_unique<TQDSpell>();
            l_pSpell->m_nSpellId = a_nSpell;
            l_pSpell->m_nMetaMagic = a_nMeta;
            l_pSpell->m_nFlags = a_nMeta == 0 ? 1 : 0;
            r_class.m_aSpells[a_nLevel].push_back(std::move(l_pSpell));
        }
    }
    // A sheet of a blueprint with up to three classes (row, level); the first feat list is the
    // creature's.
    std::unique_ptr<TdlgCreatureEdit> Sheet(const std::vector<std::pair<int, int>>& a_classes,
                                            const std::function<void(TQDCreatureTemplate&)>& a_more = {},
                                            const std::vector<uint16_t>& a_feats = {11})
    {
        // The sheet is opened from a saved file, not from this object, so what it shows has passed
        // through writing and reading the blueprint. a_more runs last and may therefore override
        // the classes and feats set before it. The default feat 11 makes Extend available; tests
        // pass an empty list to take it away.
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        for (size_t i = 0; i < a_classes.size(); ++i) {
            l_blueprint.GetClass(static_cast<int32_t>(i)).m_nClassId = a_classes[i].first;
            l_blueprint.GetClass(static_cast<int32_t>(i)).m_nLevel = static_cast<int16_t>(a_classes[i].second);
        }
        for (uint16_t l_nFeat : a_feats) {
            l_blueprint.m_lFeats.push_back(std::make_unique<uint16_t>(l_nFeat));
        }
        if (a_more) {
            a_more(l_blueprint);
        }
        // EXPECT rather than ASSERT, since ASSERT can be used only in functions returning void.
        EXPECT_TRUE(SaveBlueprint("caster", l_blueprint));
        return BlueprintSheet("caster");
    }
    // Looks a spell up by id in the catalogue of one class slot; null when the catalogue does not
    // list it. The entry stays owned by the catalogue, so changing its Counts through the pointer
    // changes what the sheet sums up, checks and writes.
    static TCreatureSpellEntry* Entry(TdlgCreatureEdit& r_sheet, size_t a_nSlot, uint16_t a_nSpell)
    {
        for (const auto& l_pEntry : r_sheet.ClassSpellLists[a_nSlot]) {
            if (l_pEntry->SpellId == a_nSpell) {
                return l_pEntry.get();
            }
        }
        return nullptr;
    }
    // Keeps the catalogue's present order, so that the result also shows how it is sorted.
    static std::vector<uint16_t> Ids(const TdlgCreatureEdit& a_sheet, size_t a_nSlot)
    {
        std::vector<uint16_t> l_ids;
        for (const auto& l_pEntry : a_sheet.ClassSpellLists[a_nSlot]) {
            l_ids.push_back(l_pEntry->SpellId);
        }
        return l_ids;
    }
    // Per level the (spell, metamagic) pairs of the lists, sorted.
    using TLevels = std::array<std::vector<std::pair<int, int>>, kSpellLevelLists>;
    // Turns the level lists into values that can be compared with ==. Pairs are sorted within a
    // level because the records may be stored in another sequence than the test added them; the
    // level itself still has to match.
    static TLevels Levels(const TQDSpellList (&a_lists)[kSpellLevelLists])
    {
        TLevels l_levels;
        for (int l = 0; l < kSpellLevelLists; ++l) {
            for (const auto& l_pSpell : a_lists[l]) {
                l_levels[static_cast<size_t>(l)].emplace_back(l_pSpell->m_nSpellId, l_pSpell->m_nMetaMagic);
            }
            std::sort(l_levels[static_cast<size_t>(l)].begin(), l_levels[static_cast<size_t>(l)].end());
        }
        return l_levels;
    }

    TWarningRunner m_oldRunner = nullptr;
};

// ---- Catalogues and their conversion ----

class ClassSpellList : public CreatureSpellsFixture {};

TEST_F(ClassSpellList, MetamagicRowsAndValuesCorrespondBothWays)
{
    // The position is the metamagic table row, the number the stored value. Apart from 0 the
    // values are single bits, but not in row order: row 1 is 8, row 2 is 1, row 3 is 2. A shift by
    // the row would give wrong results for rows 1 to 3.
    const int l_aValues[7] = {0, 8, 1, 2, 4, 16, 32};
    for (int m = 0; m < 7; ++m) {
        EXPECT_EQ(MetamagicValueOfRow(m), l_aValues[m]) << m;
        EXPECT_EQ(MetamagicRowOfValue(l_aValues[m]), m) << m;
    }
    // Rows end at 6, so -1 and 7 lie just outside on both sides, and 64 is far beyond.
    for (int l_nBad : {-1, 7, 64}) {
        EXPECT_EQ(MetamagicValueOfRow(l_nBad), -1) << l_nBad;
    }
    // 3 and 5 combine two bits (1 + 2 and 1 + 4) and match no single row; 64 is the next bit after
    // Still. The answer is -1, not 0, because 0 is the valid row of a plain copy.
    for (int l_nBad : {3, 5, 64, 255}) {
        EXPECT_EQ(MetamagicRowOfValue(l_nBad), -1) << l_nBad;
    }
}

TEST_F(ClassSpellList, WizardOfLevelSeventeenLoadsAndWritesTheSameFourteenLists)
{
    // Puts copies at the level their metamagic raises them to: Missile 1 + 2 = 3 empowered and 1 +
    // 1 = 2 extended, Bolt 3 + 3 = 6 maximized, Blast 7 + 4 = 11 quickened. The list index is thus
    // the effective level, not the spell's own.
    auto l_fill = [](TQDCreatureTemplate& r_blueprint) {
        TQDClass& r_class = r_blueprint.GetClass(0);
        AddCopies(r_class, 0, 0, 0, 2);
        AddCopies(r_class, 1, 1, 0, 1);
        AddCopies(r_class, 3, 1, 8, 1);   // empowered
        AddCopies(r_class, 6, 8, 2, 2);   // maximized
        AddCopies(r_class, 9, 2, 0, 1);
        AddCopies(r_class, 11, 7, 4, 1);  // quickened: effective level 11
        AddCopies(r_class, 2, 1, 1, 1);   // extended (feat 11 selected)
    };
    auto l_pSheet = Sheet({{10, 17}}, l_fill);
    // The blueprint file keeps the levels the game reads; the sheet takes all fourteen lists.
    TQDCreatureTemplate l_blueprint;
    FillGoblin(l_blueprint);
    l_blueprint.GetClass(0).m_nClassId = 10;
    l_blueprint.GetClass(0).m_nLevel = 17;
    l_blueprint.m_lFeats.push_back(std::make_unique<uint16_t>(11));
    l_fill(l_blueprint);
    // Loads the object in memory over what came from the file, which brings the list of level 11
    // into the sheet.
    l_pSheet->LoadFromCreature(l_blueprint);
    TCreatureSpellEntry* l_pMissile = Entry(*l_pSheet, 0, 1);
    TCreatureSpellEntry* l_pBlast = Entry(*l_pSheet, 0, 7);
    ASSERT_NE(l_pMissile, nullptr);
    ASSERT_NE(l_pBlast, nullptr);
    // Counts is indexed by metamagic row, while the records hold values: value 8 lands in place 1
    // and value 1 in place 2. Missile has one plain, one empowered and one extended copy, gathered
    // from level lists 1, 3 and 2.
    EXPECT_EQ(l_pMissile->Counts, (std::array<uint8_t, 7>{1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(l_pBlast->Counts[4], 1);
    EXPECT_EQ(Entry(*l_pSheet, 0, 8)->Counts[3], 2);
    // The written lists are the blueprint's.
    TQDCreatureTemplate l_expected;
    {
        TQDClass& r_class = l_expected.GetClass(0);
        AddCopies(r_class, 0, 0, 0, 2);
        AddCopies(r_class, 1, 1, 0, 1);
        AddCopies(r_class, 3, 1, 8, 1);
        AddCopies(r_class, 6, 8, 2, 2);
        AddCopies(r_class, 9, 2, 0, 1);
        AddCopies(r_class, 11, 7, 4, 1);
        AddCopies(r_class, 2, 1, 1, 1);
    }
    TQDCreatureTemplate l_stored;
    // Stored into an untouched template, so the copies found there come from the catalogue's
    // counts and not from the blueprint loaded before.
    l_pSheet->StoreClasses(l_stored);
    EXPECT_EQ(Levels(l_stored.GetClass(0).m_aSpells), Levels(l_expected.GetClass(0).m_aSpells));
    for (const auto& l_pSpell : l_stored.GetClass(0).m_aSpells[0]) {
        EXPECT_EQ(l_pSpell->m_nFlags, 1) << "plain copies are flagged";
    }
    // Asserted before the element is read below; an empty list would otherwise be indexed out of
    // range.
    ASSERT_EQ(l_stored.GetClass(0).m_aSpells[11].size(), 1u);
    EXPECT_EQ(l_stored.GetClass(0).m_aSpells[11][0]->m_nFlags, 0);
    // The level-11 copy is written but not summarised; the summary counts the others.
    const QString l_sSummary = l_pSheet->meSummary->toPlainText();
    // Two maximized Bolts: count, spell name, then the metamagic name in brackets. Class level 17
    // reaches spell level 9, so Bolt at 6 and the extended Missile at 2 are shown while Blast at
    // 11 is not.
    EXPECT_TRUE(l_sSummary.contains(QStringLiteral("        2 x #6000 (#6903)"))) << l_sSummary.toStdString();
    EXPECT_TRUE(l_sSummary.contains(QStringLiteral("        1 x #6001 (#6902)")));
    EXPECT_FALSE(l_sSummary.contains(QStringLiteral("#6007")));
}

TEST_F(ClassSpellList, CatalogueListsTheClassColumnsSpellsWithoutSubSpellsOrNamelessRows)
{
    auto l_pSheet = Sheet({{10, 5}, {1, 2}, {4, 1}});
    // Left out are Twin (4) as a sub-spell, the nameless row 6 in spite of its level 3, and rows
    // 3, 5 and 10, whose Wiz_Sorc cell is empty. The rest follow their names, from #6000 (row 8)
    // to #6009 (row 0).
    EXPECT_EQ(Ids(*l_pSheet, 0), (std::vector<uint16_t>{8, 1, 2, 7, 9, 0})) << "by name: #6000 #6001 ...";
    std::vector<uint16_t> l_bard = Ids(*l_pSheet, 1);
    // Sorted here because this part is about which spells the Bard column brings in, not about
    // their order.
    std::sort(l_bard.begin(), l_bard.end());
    EXPECT_EQ(l_bard, (std::vector<uint16_t>{0, 1, 3}));
    EXPECT_TRUE(l_pSheet->ClassSpellLists[2].empty()) << "a class without a spell column";
    // The empty slot gives no block of the summary.
    ASSERT_FALSE(l_pSheet->cbClass[2]->currentText().isEmpty());
    EXPECT_FALSE(l_pSheet->meSummary->toPlainText().contains(l_pSheet->cbClass[2]->currentText()));
    EXPECT_FALSE(l_pSheet->meSummary->toPlainText().contains(l_pSheet->cbClass[1]->currentText())) << "nothing held";
    // The count goes straight into the entry, past the grid, so the text has to be brought up to
    // date by hand: first the block of slot 1, then the whole summary. The class name appears once
    // the slot holds a copy.
    Entry(*l_pSheet, 1, 3)->Counts[0] = 1;
    l_pSheet->BuildClassSpellSummary(1);
    l_pSheet->ShowSpellSummary();
    EXPECT_TRUE(l_pSheet->meSummary->toPlainText().contains(l_pSheet->cbClass[1]->currentText()));
}

TEST_F(ClassSpellList, SorcererSlotShowsPlainCountsWithTheMetamagicFilterOff)
{
    auto l_pSheet = Sheet({{10, 5}, {9, 3}});
    l_pSheet->pcProperties->setCurrentWidget(l_pSheet->tsSpells2);
    // A metamagic other than the first is chosen beforehand, so that index 0 after the switch to
    // the sorcerer shows a real reset.
    l_pSheet->cbMetamagic->setCurrentIndex(2);
    l_pSheet->rbClass[1]->setChecked(true);
    l_pSheet->FillSpellList();
    EXPECT_FALSE(l_pSheet->cbMetamagic->isEnabled());
    EXPECT_FALSE(l_pSheet->lMetamagic->isEnabled());
    EXPECT_EQ(l_pSheet->cbMetamagic->currentIndex(), 0);
    EXPECT_EQ(l_pSheet->lvSpellTable->headerItem()->text(0), QStringLiteral("#66744"));
    // Going back to the wizard has to enable the box again and bring back the other column
    // heading; the sorcerer's state must not stick.
    l_pSheet->rbClass[0]->setChecked(true);
    l_pSheet->FillSpellList();
    EXPECT_TRUE(l_pSheet->cbMetamagic->isEnabled());
    EXPECT_EQ(l_pSheet->lvSpellTable->headerItem()->text(0), QStringLiteral("#67078"));
}

TEST_F(ClassSpellList, MetamagicWithoutItsFeatIsNeitherOfferedNorSummarisedButStillWritten)
{
    auto l_pSheet = Sheet({{10, 5}}, {}, {});
    // The box is read right after its page becomes current. Its item data holds metamagic rows,
    // and row 2 (Extend) is missing because this sheet has no feat 11.
    l_pSheet->pcProperties->setCurrentWidget(l_pSheet->tsSpells2);
    std::vector<int> l_rows;
    for (int i = 0; i < l_pSheet->cbMetamagic->count(); ++i) {
        l_rows.push_back(l_pSheet->cbMetamagic->itemData(i).toInt());
    }
    EXPECT_EQ(l_rows, (std::vector<int>{0, 1, 3, 4, 5, 6}));
    // Extended copies are set directly, since the page does not offer them. They disappear from
    // the summary but not from the creature: two copies of Missile are stored at level 1 + 1 = 2
    // with metamagic value 1. Saving a sheet therefore does not drop copies whose feat is missing.
    Entry(*l_pSheet, 0, 1)->Counts[2] = 2;
    l_pSheet->BuildClassSpellSummary(0);
    l_pSheet->ShowSpellSummary();
    EXPECT_FALSE(l_pSheet->meSummary->toPlainText().contains(QStringLiteral("#6001")));
    TQDCreatureTemplate l_stored;
    l_pSheet->StoreClasses(l_stored);
    ASSERT_EQ(l_stored.GetClass(0).m_aSpells[2].size(), 2u);
    EXPECT_EQ(l_stored.GetClass(0).m_aSpells[2][0]->m_nMetaMagic, 1);
}

TEST_F(ClassSpellList, ColumnOrderStaysForTheNextCatalogue)
{
    auto l_pSheet = Sheet({{10, 5}, {1, 2}});
    // Storm holds 3 plain copies and Ward 1 with row 5, so the totals are 3, 1 and 0 for the
    // others. Sorting by total runs upwards and puts Storm last.
    Entry(*l_pSheet, 0, 2)->Counts[0] = 3;
    Entry(*l_pSheet, 0, 9)->Counts[5] = 1;
    l_pSheet->SortSpellList(0);
    EXPECT_EQ(Ids(*l_pSheet, 0).back(), 2u);
    // A new class in slot 2 builds its catalogue in the same order (all counts 0: the table's order).
    l_pSheet->cbClass[1]->setCurrentIndex(l_pSheet->cbClass[1]->findData(10));
    // The order is not kept per slot or per sheet: the catalogue just built for slot 2 takes it
    // over. With equal totals the entries stay in table order (0, 1, 2, 7, 8, 9), which name order
    // would not give.
    EXPECT_EQ(CurrentSpellComparator(), &CompareSpellsByTotalCount);
    EXPECT_EQ(Ids(*l_pSheet, 1), (std::vector<uint16_t>{0, 1, 2, 7, 8, 9}));
    // A new sheet starts at the name order again.
    TdlgCreatureEdit l_other(nullptr, false, false, nullptr, nullptr);
    EXPECT_EQ(CurrentSpellComparator(), &CompareSpellsByName);
}

TEST_F(ClassSpellList, CopiesPastTheLastListAreLeftOutAndCountsSaturate)
{
    // Adjustments are stretched so that a level 7 spell leaves the lists at both ends: 7 + 20 = 27
    // and 7 - 9 = -2.
    ASSERT_TRUE(WriteWorkFile("metamagic.2da", CreatureTwoDA("LABEL Name LevelAdjustment FeatRequired",
                                                             "0 None 6900 0 ****\n1 Empower 6901 20 ****\n"
                                                             "2 Extend 6902 -9 ****\n3 Maximize 6903 3 ****\n"
                                                             "4 Quicken 6904 4 ****\n5 Silent 6905 1 ****\n"
                                                             "6 Still 6906 1 ****\n")));
    RebuildTwoDimArrays(nullptr);
    TCreatureSpellCatalogue l_catalogue;
    auto l_pEntry = std::make_unique<TCreatureSpellEntry>();
    l_pEntry->SpellId = 7;
    l_pEntry->Level = 7;
    l_catalogue.push_back(std::move(l_pEntry));
    // Value 8 is row 1, and 300 additions stop at 255. A count of one byte that wrapped round
    // would show 300 - 256 = 44 instead.
    for (int i = 0; i < 300; ++i) {
        TdlgCreatureEdit::AddSpellCount(l_catalogue, 7, 8);
    }
    // Values 0 and 1 add to places 0 and 2. The two calls after them must leave the counts as they
    // are: 3 matches no metamagic row, and spell 99 has no entry.
    TdlgCreatureEdit::AddSpellCount(l_catalogue, 7, 0);
    TdlgCreatureEdit::AddSpellCount(l_catalogue, 7, 1);
    TdlgCreatureEdit::AddSpellCount(l_catalogue, 7, 3);   // no metamagic value
    TdlgCreatureEdit::AddSpellCount(l_catalogue, 99, 0);  // not in the catalogue
    EXPECT_EQ(l_catalogue[0]->Counts, (std::array<uint8_t, 7>{1, 255, 1, 0, 0, 0, 0}));
    TQDSpellList l_lists[kSpellLevelLists];
    TdlgCreatureEdit::WriteMemorizedSpells(l_lists, l_catalogue);
    size_t l_nTotal = 0;
    for (const TQDSpellList& l_list : l_lists) {
        l_nTotal += l_list.size();
    }
    // Of the 257 copies counted, 255 empowered and one extended fall outside the lists. The plain
    // copy is left, in list 7.
    EXPECT_EQ(l_nTotal, 1u) << "level 27 (empowered) and -2 (extended) are no lists";
    EXPECT_EQ(l_lists[7].size(), 1u);
}

// ---- The check on OK ----

struct CheckCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* pName;
    int nClass;
    int nClassLevel;
    // Score and modifier are typed into separate fields of the sheet, so a case has to give both;
    // the test does not derive one from the other.
    int nAbility;
    int nModifier;
    std::vector<std::tuple<uint16_t, int, int>> copies;  // spell, metamagic row, count
    const char* pWarning;                                // null: passes silently
};
// Found by googletest through the parameter's namespace; failures then show the case name instead
// of the raw bytes of the struct.
void PrintTo(const CheckCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class SpellAssignmentCheck : public CreatureSpellsFixture, public ::testing::WithParamInterface<CheckCase> {};

// Fills the catalogue counts and the ability fields, then calls the check directly without
// pressing OK. The recorded warnings must be none or exactly the one expected text.
TEST_P(SpellAssignmentCheck, MeasuresEachLevelAgainstTheClassTables)
{
    const CheckCase& l_case = GetParam();
    auto l_pSheet = Sheet({{l_case.nClass, l_case.nClassLevel}});
    for (const auto& [l_nSpell, l_nRow, l_nCount] : l_case.copies) {
        TCreatureSpellEntry* l_pEntry = Entry(*l_pSheet, 0, l_nSpell);
        ASSERT_NE(l_pEntry, nullptr) << l_nSpell;
        l_pEntry->Counts[static_cast<size_t>(l_nRow)] = static_cast<uint8_t>(l_nCount);
    }
    // Index 3 is the ability the wizard's check reads and 5 the sorcerer's; a value put in the
    // other field would not affect the case.
    const size_t l_nAbility = l_case.nClass == 10 ? 3 : 5;
    l_pSheet->eAbilityTotal[l_nAbility]->setText(QString::number(l_case.nAbility));
    l_pSheet->eAbilityBonus[l_nAbility]->setText(QString::number(l_case.nModifier));
    // Whatever opening and filling the sheet may have recorded is dropped, so the list holds the
    // check's warnings alone.
    g_warnings.clear();
    // The result is true in the warning cases too, because the prepared answer is Yes. Whether a
    // problem was found shows only in g_warnings.
    EXPECT_TRUE(l_pSheet->CheckClassSpellCounts(0)) << "Yes goes on";
    if (l_case.pWarning == nullptr) {
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_EQ(g_warnings, QStringList{QString::fromLatin1(l_case.pWarning)});
    }
}

// The allowed count is the table's slots plus the bonus of the modifier. A wizard of level 7 casts
// spell levels 0 to 4 with 4 slots: modifier 3 adds one at level 3, so 5 pass, but none at level
// 4, so 5 give "4 4 5" (allowed, level, held). A maximized Missile counts at 1 + 3 = 4 and fails
// alike. The sorcerer of level 1 is measured against the known table, 4 + 1 at level 0 and 2 at
// level 1. Class level 40 uses the row of level 20. A count of 0 at an uncastable level is no
// problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellAssignmentCheck,
    ::testing::Values(
        CheckCase{"FitsTheGainTableTheClassNames", 10, 3, 14, 2, {{0, 0, 4}, {1, 0, 5}, {8, 0, 0}}, nullptr},
        CheckCase{"CantripsWithAbilityNine", 10, 1, 9, -1, {{0, 0, 1}}, "#67094 #4010 #134"},
        CheckCase{"LevelTheClassCannotCast", 10, 1, 18, 4, {{2, 0, 1}}, "#67093 #4010"},
        CheckCase{"ModifierThreeAddsOneAtLevelThree", 10, 7, 16, 3, {{8, 0, 5}}, nullptr},
        CheckCase{"ModifierThreeAddsNoneAtLevelFour", 10, 7, 16, 3, {{9, 0, 5}}, "#67095 #4010 4 4 5"},
        CheckCase{"TooManyAtLevelZero", 10, 1, 16, 3, {{0, 0, 6}}, "#67095 #4010 5 0 6"},
        CheckCase{"SorcererGetsOneExtraAtLevelZero", 9, 1, 14, 2, {{0, 0, 5}}, nullptr},
        CheckCase{"SorcererGetsNoneExtraAbove", 9, 1, 14, 2, {{1, 0, 3}}, "#67095 #4009 2 1 3"},
        CheckCase{"LevelAboveTheTableUsesItsLastRow", 10, 40, 30, 10, {{2, 0, 6}}, "#67095 #4010 5 9 6"},
        CheckCase{"MetamagicCountsAtItsEffectiveLevel", 10, 7, 16, 3, {{1, 3, 5}}, "#67095 #4010 4 4 5"},
        CheckCase{"OnlyTheFirstProblemIsReported", 10, 1, 9, -1, {{0, 0, 9}, {2, 0, 1}}, "#67094 #4010 #134"}),
    [](const auto& a_info) { return std::string(a_info.param.pName); });

class SpellAssignmentCheckOk : public CreatureSpellsFixture {};

TEST_F(SpellAssignmentCheckOk, PreferenceNeverWarnAgainAndNoKeepTheSheetOpen)
{
    auto l_pSheet = Sheet({{10, 1}});
    // Far above what the level 1 row allows (4 slots and a small bonus), so OK is sure to raise
    // the warning.
    Entry(*l_pSheet, 0, 0)->Counts[0] = 9;
    // No: the sheet stays open with its counts.
    g_nWarningAnswer = TdlgWarning::kResultNo;
    // A real click, so that the way from the button through the check to closing the dialog is
    // covered, not just the check.
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(g_warnings.size(), 1);
    EXPECT_EQ(Entry(*l_pSheet, 0, 0)->Counts[0], 9);
    // "Never warn again" with Yes: saved, and the preference is off.
    g_nWarningAnswer = TdlgWarning::kResultYes;
    // The box is honoured together with Yes: the sheet is accepted and the preference goes to 0.
    g_bTickNeverAgain = true;
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(g_pQDTOptions->WarnCreatureSpells, 0);
    // With the preference off nothing is shown.
    g_warnings.clear();
    // The 9 copies are still there, so the silence comes from the preference and not from a count
    // that now fits.
    EXPECT_TRUE(l_pSheet->CheckClassSpellCounts(0));
    EXPECT_TRUE(g_warnings.isEmpty());
}

// ---- Class spell list files ----

class SpellListFile : public CreatureSpellsFixture {
protected:
    // One path serves saving and loading, so a load reads back what the save before it wrote. The
    // folder has to be made by the test first.
    std::string ListPath() const { return m_install.Path("scripttemplates/list.ini"); }
    void Save(TdlgCreatureEdit& r_sheet)
    {
        // The file answer is queued before the click, because the button asks for a name while the
        // click is being handled.
        m_prompter.AnswerFiles({QString::fromStdString(ListPath())});
        r_sheet.bSaveSpellSet->click();
    }
    void Load(TdlgCreatureEdit& r_sheet)
    {
        m_prompter.AnswerFiles({QString::fromStdString(ListPath())});
        r_sheet.bLoadSpellSet->click();
    }
};

TEST_F(SpellListFile, SaveThenLoadReproducesTheCountsOfItsOwnClassOnly)
{
    ASSERT_TRUE(m_install.MakeDir("scripttemplates"));
    auto l_pSheet = Sheet({{10, 9}, {9, 9}});
    Entry(*l_pSheet, 0, 1)->Counts = {2, 1, 1, 0, 3, 0, 1};
    Entry(*l_pSheet, 0, 2)->Counts[0] = 1;
    // A copy of the counts, taken before the Clear button sets the entry to zero.
    const std::array<uint8_t, 7> l_missile = Entry(*l_pSheet, 0, 1)->Counts;
    Save(*l_pSheet);
    const std::string l_sFile = m_install.ReadFile("scripttemplates/list.ini");
    // The section is named after the class row, which is how one file can hold lists of several
    // classes.
    EXPECT_NE(l_sFile.find("[Spells10]"), std::string::npos) << l_sFile;
    // An entry holds the spell id, a flag that is 1 for plain copies, and the metamagic value.
    // Missile (level 1) comes before Storm (level 9), and its plain copies before the others, so
    // the first entry is spell 1, flag 1, metamagic 0.
    EXPECT_NE(l_sFile.find("Spell000=1,1,0"), std::string::npos) << "level 1 first, plain copies first: " << l_sFile;
    l_pSheet->bClearSpellList->click();
    EXPECT_EQ(Entry(*l_pSheet, 0, 1)->Counts, (std::array<uint8_t, 7>{}));
    Load(*l_pSheet);
    EXPECT_EQ(Entry(*l_pSheet, 0, 1)->Counts, l_missile);
    EXPECT_EQ(Entry(*l_pSheet, 0, 2)->Counts[0], 1);
    // The sorcerer slot (row 9) finds no Spells9 section.
    l_pSheet->rbClass[1]->setChecked(true);
    Entry(*l_pSheet, 1, 0)->Counts[0] = 2;
    // Drops prompts left from the calls above, so that the texts compared below belong to this
    // load.
    m_prompter.Clear();
    Load(*l_pSheet);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#3749")});
    EXPECT_EQ(m_prompter.Prompts().back().sCaption, QStringLiteral("#63840"));
    EXPECT_EQ(Entry(*l_pSheet, 1, 0)->Counts[0], 2) << "a file without the class keeps the counts";
    // Saving the sorcerer adds its own section and keeps the wizard's.
    Save(*l_pSheet);
    const std::string l_sBoth = m_install.ReadFile("scripttemplates/list.ini");
    EXPECT_NE(l_sBoth.find("[Spells9]"), std::string::npos);
    EXPECT_NE(l_sBoth.find("[Spells10]"), std::string::npos);
    // Saving one copy where two were stored before tells replacing from appending: entries left
    // behind from the first save would bring the load to 3.
    Entry(*l_pSheet, 1, 0)->Counts[0] = 1;
    Save(*l_pSheet);
    l_pSheet->rbClass[0]->setChecked(true);
    l_pSheet->bClearSpellList->click();
    Load(*l_pSheet);
    EXPECT_EQ(Entry(*l_pSheet, 0, 1)->Counts, l_missile);
    l_pSheet->rbClass[1]->setChecked(true);
    Load(*l_pSheet);
    EXPECT_EQ(Entry(*l_pSheet, 1, 0)->Counts[0], 1) << "the second save replaced its own section";
}

TEST_F(SpellListFile, MalformedEntriesAreSkippedAndCountsSaturate)
{
    // Entry 2 has semicolons and cannot be read as three numbers. Entry 3 comes after it, so it
    // also shows that a bad line is skipped without ending the load.
    std::string l_sText = "[Spells10]\nCount=4\nSpell000=1,1,0\nSpell001=0,1,0\nSpell002=7;1;0\nSpell003=1,0,8\n";
    l_sText += "[Spells9]\nCount=300\n";
    // The section repeats one plain copy of spell 0 under 300 different keys, Spell000 to
    // Spell299, so that more copies arrive than a count can hold.
    for (int i = 0; i < 300; ++i) {
        char l_aKey[32];
        std::snprintf(l_aKey, sizeof(l_aKey), "Spell%03d=0,1,0\n", i);
        l_sText += l_aKey;
    }
    m_install.MakeDir("scripttemplates");
    ASSERT_TRUE(m_install.WriteFile("scripttemplates/list.ini", l_sText));
    auto l_pSheet = Sheet({{10, 9}, {9, 9}});
    Load(*l_pSheet);
    // Place 0 comes from entry 0 and place 1 from entry 3, whose metamagic value 8 is row 1.
    EXPECT_EQ(Entry(*l_pSheet, 0, 1)->Counts, (std::array<uint8_t, 7>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Entry(*l_pSheet, 0, 0)->Counts[0], 1);
    EXPECT_EQ(Entry(*l_pSheet, 0, 7)->Counts[0], 0) << "the third entry is no three numbers";
    l_pSheet->rbClass[1]->setChecked(true);
    Load(*l_pSheet);
    // 300 entries end at 255 in place of wrapping to 44, the same limit AddSpellCount keeps.
    EXPECT_EQ(Entry(*l_pSheet, 1, 0)->Counts[0], 255);
}

TEST_F(SpellListFile, CountZeroKeepsTheCountsAndRefreshesThePage)
{
    m_install.MakeDir("scripttemplates");
    // An entry is present although Count is 0: Count decides how many are read, so Spell000 must
    // not be taken.
    ASSERT_TRUE(m_install.WriteFile("scripttemplates/list.ini", "[Spells10]\nCount=0\nSpell000=1,1,0\n"));
    auto l_pSheet = Sheet({{10, 9}});
    Entry(*l_pSheet, 0, 1)->Counts[0] = 3;
    // Emptied by hand, so the text found after the load proves that the page was refreshed. The
    // user gets the same message as for a file without the class's section.
    l_pSheet->meSummary->clear();
    m_prompter.Clear();
    Load(*l_pSheet);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#3749")});
    EXPECT_EQ(Entry(*l_pSheet, 0, 1)->Counts[0], 3);
    EXPECT_TRUE(l_pSheet->meSummary->toPlainText().contains(QStringLiteral("        3 x #6001")));
}

// ---- Special abilities ----

struct AbilityEditCase {
    const char* pName;
    // Spell, starting uses and starting level set up the row; nColumn is the cell edited, 2 for
    // the caster level and 3 for the uses. The last two fields are the state after the edit.
    uint16_t nSpell;
    int nUses;
    int nLevel;
    int nColumn;
    const char* pText;
    int nExpectedUses;
    int nExpectedLevel;
};
void PrintTo(const AbilityEditCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class SpecialAbilitiesPage : public CreatureSpellsFixture {
protected:
    // The index serves as the grid row too, because the grid shows the abilities in this order. It
    // is -1 for a spell the present filter hides or that is no ability.
    static int Row(const TdlgCreatureEdit& a_sheet, uint16_t a_nSpell)
    {
        for (size_t i = 0; i < a_sheet.ShownSpecialAbilities.size(); ++i) {
            if (a_sheet.ShownSpecialAbilities[i]->SpellId == a_nSpell) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};
class SpecialAbilitiesPageEdit : public SpecialAbilitiesPage, public ::testing::WithParamInterface<AbilityEditCase> {};

TEST_P(SpecialAbilitiesPageEdit, CommitKeepsUsesAndCasterLevelTogether)
{
    const AbilityEditCase& l_case = GetParam();
    auto l_pSheet = Sheet({{0, 1}});
    const int l_nRow = Row(*l_pSheet, l_case.nSpell);
    ASSERT_GE(l_nRow, 0);
    // The shown list points at the row records, so setting the start values here changes the
    // sheet's own data; the grid is filled afterwards to show them.
    TCreatureSpecialAbilityRow& r_row = *l_pSheet->ShownSpecialAbilities[static_cast<size_t>(l_nRow)];
    r_row.Count = l_case.nUses;
    r_row.CasterLevel = static_cast<uint8_t>(l_case.nLevel);
    l_pSheet->FillSpecialAbilityGrid();
    // Setting the item's text commits it just as typing would; no further call is needed before
    // the row is compared.
    l_pSheet->sgSpecialAbilitiesTable->item(l_nRow, l_case.nColumn)->setText(QString::fromLatin1(l_case.pText));
    EXPECT_EQ(r_row.Count, l_case.nExpectedUses);
    EXPECT_EQ(r_row.CasterLevel, l_case.nExpectedLevel);
    // The uses cell is compared even when the level was edited, since one edit can change the
    // other value or restore the old text.
    EXPECT_EQ(l_pSheet->sgSpecialAbilitiesTable->item(l_nRow, 3)->text(), QString::number(l_case.nExpectedUses));
}

// Spell 0 is of type 1, where uses and level are either both 0 or both above 0: 3 uses at level 0
// bring level 1, and level 4 with no uses brings one use. Clearing either clears both, and levels
// stop at 15. Blank or non-numeric text puts back the old values. Spell 5 is of type 2, which has
// no caster level, so 2 uses leave it at 0.
INSTANTIATE_TEST_SUITE_P(Cases, SpecialAbilitiesPageEdit,
                         ::testing::Values(AbilityEditCase{"UsesAtCasterLevelZeroGetLevelOne", 0, 0, 0, 3, "3", 3, 1},
                                           AbilityEditCase{"NoUsesClearTheLevel", 0, 3, 5, 3, "0", 0, 0},
                                           AbilityEditCase{"LevelAboveFifteenIsFifteen", 0, 2, 5, 2, "20", 2, 15},
                                           AbilityEditCase{"LevelZeroClearsTheUses", 0, 2, 5, 2, "0", 0, 0},
                                           AbilityEditCase{"LevelWithoutUsesGivesOne", 0, 0, 0, 2, "4", 1, 4},
                                           AbilityEditCase{"EmptiedUsesRestore", 0, 2, 5, 3, "  ", 2, 5},
                                           AbilityEditCase{"LetterLevelRestores", 0, 2, 5, 2, "x", 2, 5},
                                           AbilityEditCase{"OtherAbilityUsesKeepLevelZero", 5, 0, 0, 3, "2", 2, 0}),
                         [](const auto& a_info) { return std::string(a_info.param.pName); });

TEST_F(SpecialAbilitiesPage, RecordsCountAsUsesAtTheirHighestLevelAndAreWrittenBack)
{
    auto l_pSheet = Sheet({{0, 1}}, [](TQDCreatureTemplate& r_blueprint) {
        // Three records of Missile at levels 3, 7 and 5 and one of Gaze at 20. The highest level
        // is neither first nor last, so taking either of those would fail.
        for (uint8_t l_nLevel : {3, 7, 5, 20}) {
            auto l_pAbility = std::make_unique<TQDSpecialAbility>();
            l_pAbility->m_nSpellId = l_nLevel == 20 ? 10 : 1;
            l_pAbility->m_nCasterLevel = l_nLevel;
            r_blueprint.m_lSpecialAbilities.push_back(std::move(l_pAbility));
        }
    });
    // Subs of another spell and spells without a type are no abilities; the grid ends blank.
    std::vector<uint16_t> l_ids;
    for (const TCreatureSpecialAbilityRow* l_pRow : l_pSheet->ShownSpecialAbilities) {
        l_ids.push_back(l_pRow->SpellId);
    }
    std::sort(l_ids.begin(), l_ids.end());
    // Of the eleven rows, 4 (a sub-spell) and 6 (without a name) are missing.
    EXPECT_EQ(l_ids, (std::vector<uint16_t>{0, 1, 2, 3, 5, 7, 8, 9, 10}));
    const int l_nRows = l_pSheet->sgSpecialAbilitiesTable->rowCount();
    // One row more than there are abilities: the last is blank and cannot be selected.
    ASSERT_EQ(l_nRows, static_cast<int>(l_ids.size()) + 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(l_pSheet->sgSpecialAbilitiesTable->item(l_nRows - 1, c)->text().isEmpty());
        EXPECT_FALSE(l_pSheet->CanSelectSpecialAbilityCell(l_nRows - 1, c));
    }
    const int l_nMissile = Row(*l_pSheet, 1);
    const int l_nGaze = Row(*l_pSheet, 10);
    EXPECT_EQ(l_pSheet->sgSpecialAbilitiesTable->item(l_nMissile, 3)->text(), QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->sgSpecialAbilitiesTable->item(l_nMissile, 2)->text(), QStringLiteral("7"));
    // A type-2 ability's level cannot be chosen and is written 0.
    EXPECT_FALSE(l_pSheet->CanSelectSpecialAbilityCell(l_nGaze, 2));
    EXPECT_FALSE(l_pSheet->sgSpecialAbilitiesTable->item(l_nGaze, 2)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(l_pSheet->sgSpecialAbilitiesTable->item(l_nGaze, 2)->text().isEmpty());
    const QString l_sSummary = l_pSheet->meSpecialAbilitiesSummary->toPlainText();
    // The two types have their own headings, and just the first type shows the caster level after
    // the name.
    EXPECT_EQ(l_sSummary, QStringLiteral("#2295\n     3 x #6001 [#2301:7]\n#53252\n     1 x #6010"));
    std::vector<std::unique_ptr<TQDSpecialAbility>> l_written;
    l_pSheet->WriteSpecialAbilities(l_written);
    // Three uses and one use give 3 + 1 = 4 records. The Missile records all carry level 7, so the
    // separate levels 3 and 5 are lost on saving; Gaze's 20 becomes 0.
    ASSERT_EQ(l_written.size(), 4u);
    for (const auto& l_pAbility : l_written) {
        EXPECT_EQ(l_pAbility->m_nCasterLevel, l_pAbility->m_nSpellId == 1 ? 7 : 0);
        EXPECT_EQ(l_pAbility->m_nFlags, 1);
    }
    // The type filter shows only its kind.
    l_pSheet->cbSpecialAbilitiesFilter->setCurrentIndex(2);
    l_pSheet->FillSpecialAbilityGrid();
    // Type 2 leaves Breath and Gaze. The filter takes effect when the grid is filled again.
    ASSERT_EQ(l_pSheet->ShownSpecialAbilities.size(), 2u);
}

// ---- Feats ----

class FeatsPage : public CreatureSpellsFixture {
protected:
    // Gives the grid row as well, for passing to sgFeatsTableSelectCell; -1 when the feat is not
    // shown.
    static int Row(const TdlgCreatureEdit& a_sheet, uint16_t a_nFeat)
    {
        for (size_t i = 0; i < a_sheet.ShownFeats.size(); ++i) {
            if (a_sheet.ShownFeats[i]->FeatId == a_nFeat) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(FeatsPage, DeselectingAMetamagicFeatDropsItsCopiesInEverySlotForGood)
{
    auto l_pSheet = Sheet({{10, 5}, {9, 5}, {1, 5}});
    // The slots hold a wizard, a sorcerer and a bard. Extended copies (place 2) depend on feat 11,
    // empowered ones (place 1) on no feat and serve as the control that must survive.
    for (auto& r_catalogue : l_pSheet->ClassSpellLists) {
        ASSERT_FALSE(r_catalogue.empty());
        for (auto& l_pEntry : r_catalogue) {
            l_pEntry->Counts[2] = 2;
            l_pEntry->Counts[1] = 1;
        }
    }
    const int l_nRow = Row(*l_pSheet, 11);
    ASSERT_GE(l_nRow, 0);
    // Selecting the tick column toggles the feat. It is ticked at first through the default feat
    // list, so this call removes it and the next one brings it back.
    ASSERT_TRUE(l_pSheet->sgFeatsTableSelectCell(l_nRow, 2));
    EXPECT_FALSE(l_pSheet->IsFeatSelected(11));
    ASSERT_TRUE(l_pSheet->sgFeatsTableSelectCell(l_nRow, 2));
    EXPECT_TRUE(l_pSheet->IsFeatSelected(11));
    // Checked after the feat is back: the extended copies were really deleted, not just hidden
    // while the feat was off.
    for (const auto& r_catalogue : l_pSheet->ClassSpellLists) {
        for (const auto& l_pEntry : r_catalogue) {
            EXPECT_EQ(l_pEntry->Counts[2], 0);
            EXPECT_EQ(l_pEntry->Counts[1], 1);
        }
    }
    EXPECT_FALSE(l_pSheet->sgFeatsTableSelectCell(static_cast<int>(l_pSheet->ShownFeats.size()), 2)) << "the blank row";
}

TEST_F(FeatsPage, SummaryFilterAndWritingFollowTheCatalogue)
{
    auto l_pSheet = Sheet({{0, 1}}, {}, {44, 13, 5});
    // Feat 44 has no name: it is no entry and is dropped on write; the others in name order.
    std::vector<std::unique_ptr<uint16_t>> l_written;
    // Written in name order, #7005 before #7013, whatever order the blueprint had (44, 13, 5).
    l_pSheet->WriteFeats(l_written);
    ASSERT_EQ(l_written.size(), 2u);
    EXPECT_EQ(*l_written[0], 5);
    EXPECT_EQ(*l_written[1], 13);
    // Here the order follows the category headings: category 2 (#57927) comes before category 1
    // (#57929), so feat 13 stands above feat 5, the reverse of the written list.
    EXPECT_EQ(l_pSheet->meFeatsSummary->toPlainText(), QStringLiteral("#57927\n     #7013\n#57929\n     #7005"));
    // A feat of category 0 changes the creature, not the summary.
    const QString l_sBefore = l_pSheet->meFeatsSummary->toPlainText();
    ASSERT_TRUE(l_pSheet->sgFeatsTableSelectCell(Row(*l_pSheet, 12), 2));
    EXPECT_TRUE(l_pSheet->IsFeatSelected(12));
    EXPECT_EQ(l_pSheet->meFeatsSummary->toPlainText(), l_sBefore);
    // Filtering to category 2 shows feat 13 alone; the other ticks stay.
    l_pSheet->cbFeatsFilter->setCurrentIndex(l_pSheet->cbFeatsFilter->findData(2));
    l_pSheet->FillFeatGrid();
    ASSERT_EQ(l_pSheet->ShownFeats.size(), 1u);
    // The tick column holds "1" for a selected feat.
    EXPECT_EQ(l_pSheet->sgFeatsTable->item(0, 2)->text(), QStringLiteral("1"));
    l_pSheet->cbFeatsFilter->setCurrentIndex(0);
    l_pSheet->FillFeatGrid();
    // Feat 12 was ticked before the filter hid it and is still selected; filtering changes the
    // rows shown, not the selection.
    EXPECT_TRUE(l_pSheet->IsFeatSelected(5) && l_pSheet->IsFeatSelected(12) && !l_pSheet->IsFeatSelected(0));
    // The filter: every category first, the others in text order.
    std::vector<int> l_objects;
    for (int i = 0; i < l_pSheet->cbFeatsFilter->count(); ++i) {
        l_objects.push_back(l_pSheet->cbFeatsFilter->itemData(i).toInt());
    }
    EXPECT_EQ(l_objects, (std::vector<int>{0, 2, 5, 1, 3, 4, 6})) << "#57927 < #57928 < #57929 ...";
}

TEST_F(FeatsPage, DrawCheckBoxPaintsItsLines)
{
    QPalette l_palette = QApplication::palette();
    // The background and the palette roles get colours that differ from one another, so one pixel
    // tells which role drew it.
    const QColor l_window(1, 2, 3);
    l_palette.setColor(QPalette::Base, QColor(250, 250, 250));
    l_palette.setColor(QPalette::Dark, QColor(100, 0, 0));
    l_palette.setColor(QPalette::Midlight, QColor(0, 100, 0));
    l_palette.setColor(QPalette::Shadow, QColor(0, 0, 100));
    l_palette.setColor(QPalette::Light, QColor(200, 200, 0));
    l_palette.setColor(QPalette::ButtonText, QColor(0, 200, 200));
    const QPalette l_old = QApplication::palette();
    // DrawCheckBox takes no palette argument, so the colours are set for the whole application and
    // put back at the end. The checks in between do not return early, so the old palette is
    // restored even when one fails.
    QApplication::setPalette(l_palette);
    for (bool l_bTicked : {false, true}) {
        QImage l_image(40, 40, QImage::Format_RGB32);
        l_image.fill(l_window);
        {
            QPainter l_painter(&l_image);
            TdlgCreatureEdit::DrawCheckBox(l_painter, l_bTicked, 10, 20);
        }
        // The call passes the top edge 10 before the left edge 20, so x is moved by 20 and y by
        // 10. Coordinates below are relative to the box corner.
        auto l_at = [&](int a_nX, int a_nY) { return QColor(l_image.pixel(20 + a_nX, 10 + a_nY)); };
        EXPECT_EQ(l_at(0, 0), l_window) << "outside the box";
        EXPECT_EQ(l_at(14, 15), l_window) << "the fill stops before its corner";
        EXPECT_EQ(l_at(13, 14), QColor(250, 250, 250));
        EXPECT_EQ(l_at(1, 1), QColor(250, 250, 250)) << "the first line stops before its end";
        EXPECT_EQ(l_at(1, 5), QColor(100, 0, 0));
        EXPECT_EQ(l_at(12, 8), QColor(0, 100, 0));
        EXPECT_EQ(l_at(2, 7), QColor(0, 0, 100));
        EXPECT_EQ(l_at(11, 8), QColor(200, 200, 0));
        // Two points on the tick: button text colour when ticked, and otherwise the base fill,
        // which shows that no tick is drawn.
        EXPECT_EQ(l_at(5, 9), l_bTicked ? QColor(0, 200, 200) : QColor(250, 250, 250));
        EXPECT_EQ(l_at(8, 7), l_bTicked ? QColor(0, 200, 200) : QColor(250, 250, 250));
    }
    QApplication::setPalette(l_old);
}

}  // namespace
