// The creature sheet's special abilities and feats pages: the catalogues of eligible abilities and
// feats, their grids with filters, the edits of uses and caster levels, the feat check boxes and
// the summaries, and the exchange with the creature's lists.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>
#include <memory>

#include "qdtoolset/creatureedit.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace creatureeditabilities_cpp {

// Builds two catalogues from game tables, shows filtered views of them in editable grids, and
// carries the choices to and from a creature's lists. The row objects in SpecialAbilityRows and
// FeatRows hold the real state; the Shown lists are bare pointers into them, in grid row order. A
// page has to be built and its catalogue loaded before creature records are counted in, and the
// grids and summaries are filled after that. Edits go back into the rows, and the write methods
// read only the rows. m_nFilling is raised while code, not the user, changes grids and filters.
constexpr int32_t kCabTypeStrRefs[3] = {53253, 2295, 53252};
constexpr int32_t kCabCasterLevelStrRef = 2301;
// Indexed by feat category: entry 0 labels the unfiltered choice, 1 to 6 the categories
// themselves. LoadFeatCatalogue clamps each category to this range.
constexpr int32_t kCabFeatCategoryStrRefs[7] = {57926, 57929, 57927, 57930, 57931, 57928, 57932};
// Clearing a selected feat of this category also clears the metamagic counts that depend on it.
constexpr int32_t kCabMetamagicFeatCategory = 4;
constexpr uint8_t kCabMaxUses = 99;
constexpr uint8_t kCabMaxCasterLevel = 15;

// Zeroes the result before reading, so callers that ignore the return value get 0 for a cell
// without a number, and one variable can be reused for several columns.
bool AbilityIntCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

QString AbilityTlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// A cell's text as a number; -1 for what is none (an emptied masked cell reads two spaces).
int32_t CellNumber(const QString& a_sText)
{
    if (a_sText == QStringLiteral("  ")) {
        return -1;
    }
    bool l_bOk = false;
    const int32_t l_nValue = a_sText.trimmed().toInt(&l_bOk);
    return l_bOk && l_nValue >= 0 ? l_nValue : -1;
}

// The grid takes ownership of the new item and deletes the one it replaces. Setting an item makes
// the grid signal a change, which is why callers raise m_nFilling first. Without a_bSelectable the
// cell is enabled only, so it can be neither selected nor edited.
void SetCell(QTableWidget* a_pGrid, int a_nRow, int a_nColumn, const QString& a_sText, bool a_bSelectable)
{
    auto* l_pItem = new QTableWidgetItem(a_sText);
    Qt::ItemFlags l_flags = Qt::ItemIsEnabled;
    if (a_bSelectable) {
        l_flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    l_pItem->setFlags(l_flags);
    a_pGrid->setItem(a_nRow, a_nColumn, l_pItem);
}

// Paints the drawn check box over the selected column of the feat grid.
class TFeatCheckDelegate : public QStyledItemDelegate {
public:
    TFeatCheckDelegate(TdlgCreatureEdit* a_pSheet, QObject* a_pParent) : QStyledItemDelegate(a_pParent), m_pSheet(a_pSheet) {}
    void paint(QPainter* a_pPainter, const QStyleOptionViewItem& a_option, const QModelIndex& a_index) const override
    {
        const size_t l_nRow = static_cast<size_t>(a_index.row());
        // The grid has one more row than ShownFeats, the blank one at the bottom, so the row is
        // checked before it is used as an index.
        if (a_index.column() != 2 || l_nRow >= m_pSheet->ShownFeats.size()) {
            QStyledItemDelegate::paint(a_pPainter, a_option, a_index);
            return;
        }
        a_pPainter->save();
        a_pPainter->fillRect(a_option.rect, a_option.palette.window());
        // The tick comes from the row's Selected flag, not from the 0 or 1 in the cell's text.
        TdlgCreatureEdit::DrawCheckBox(*a_pPainter, m_pSheet->ShownFeats[l_nRow]->Selected, a_option.rect.top(),
                                       a_option.rect.left());
        a_pPainter->restore();
    }

private:
    // Not owned. The delegate is a child of the grid, which itself lives inside the sheet.
    TdlgCreatureEdit* m_pSheet;
};

// The uses and caster level cells take one or two digits, a blank shown as a space.
class TAbilityMaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the editor is replaced; the base class still copies the cell text into and out of the
    // line edit.
    QWidget* createEditor(QWidget* a_pParent, const QStyleOptionViewItem& /*a_option*/,
                          const QModelIndex& /*a_index*/) const override
    {
        auto* l_pEdit = new QLineEdit(a_pParent);
        l_pEdit->setInputMask(QStringLiteral("09; "));
        return l_pEdit;
    }
};

// A canvas line: every pixel from the start up to, not including, the end.
void CanvasLine(QPainter& r_canvas, int a_nX0, int a_nY0, int a_nX1, int a_nY1)
{
    const int l_nDx = std::abs(a_nX1 - a_nX0);
    // Kept negative, so that one error term serves both axes: a step in x adds this value, a step
    // in y adds the x distance.
    const int l_nDy = -std::abs(a_nY1 - a_nY0);
    const int l_nSx = a_nX0 < a_nX1 ? 1 : -1;
    const int l_nSy = a_nY0 < a_nY1 ? 1 : -1;
    int l_nError = l_nDx + l_nDy;
    int x = a_nX0;
    int y = a_nY0;
    while (x != a_nX1 || y != a_nY1) {
        r_canvas.drawPoint(x, y);
        const int l_nTwice = 2 * l_nError;
        if (l_nTwice >= l_nDy) {
            l_nError += l_nDy;
            x += l_nSx;
        }
        // Tests the value doubled before the x step, so one pass can move on both axes, which is
        // how diagonals are drawn.
        if (l_nTwice <= l_nDx) {
            l_nError += l_nDx;
            y += l_nSy;
        }
    }
}

}  // namespace creatureeditabilities_cpp

using namespace creatureeditabilities_cpp;

// Negative, zero or positive in the order of the user's locale, not by character code.
int32_t CompareSpecialAbilitiesByName(const TCreatureSpecialAbilityRow& a_a, const TCreatureSpecialAbilityRow& a_b)
{
    return QString::localeAwareCompare(TavToQString(a_a.Name), TavToQString(a_b.Name));
}

int32_t CompareFeatsByName(const TCreatureFeatRow& a_a, const TCreatureFeatRow& a_b)
{
    return QString::localeAwareCompare(TavToQString(a_a.Name), TavToQString(a_b.Name));
}

// ---- Special abilities ----

void TdlgCreatureEdit::SetSpecialAbilityHeaders()
{
    sgSpecialAbilitiesTable->setHorizontalHeaderLabels(
        {AbilityTlk(67072), AbilityTlk(966), AbilityTlk(kCabCasterLevelStrRef), AbilityTlk(67080)});
}

// One row for each available spell whose UserType is 1 or 2, that has no Master entry and has a
// nonzero NAME. Counts and levels start at 0, so the creature's records must be added after this.
// If the table lacks the UserType column, no rows are added.
void TdlgCreatureEdit::LoadSpecialAbilityCatalogue()
{
    DropSpecialAbilityRows();
    const C2DA& l_spells = CachedTable(TTwoDimArrays::Spells);
    if (l_spells.GetColumnIndex(CTavString("UserType")) < 0) {
        return;
    }
    for (int32_t r = 0; r < l_spells.m_nNumRows; ++r) {
        int32_t l_nType = 0;
        int32_t l_nName = 0;
        CTavString l_sMaster;
        if (!IsSpellAvailable(r) || !AbilityIntCell(l_spells, r, "UserType", l_nType) || (l_nType != 1 && l_nType != 2) ||
            l_spells.GetCTavStringEntry(r, CTavString("Master"), l_sMaster) != 0 ||
            !AbilityIntCell(l_spells, r, "NAME", l_nName) || l_nName == 0) {
            continue;
        }
        auto l_pRow = std::make_unique<TCreatureSpecialAbilityRow>();
        l_pRow->SpellId = static_cast<uint16_t>(r);
        l_pRow->CasterLevel = 0;
        l_pRow->Count = 0;
        l_pRow->Type = static_cast<uint8_t>(l_nType);
        l_pRow->Name = GetTlkString(l_nName);
        int32_t l_nHelp = 0;
        // A missing description is not a reason to skip the row; its help id just stays 0.
        AbilityIntCell(l_spells, r, "SpellDesc", l_nHelp);
        l_pRow->HelpId = static_cast<uint32_t>(l_nHelp);
        SpecialAbilityRows.push_back(std::move(l_pRow));
    }
    // The rows sit behind unique_ptr, so sorting moves pointers and not the rows. Equal names keep
    // their table order.
    std::stable_sort(SpecialAbilityRows.begin(), SpecialAbilityRows.end(),
                     [](const auto& a_a, const auto& a_b) { return CompareSpecialAbilitiesByName(*a_a, *a_b) < 0; });
}

void TdlgCreatureEdit::FillSpecialAbilityFilter()
{
    ++m_nFilling;
    cbSpecialAbilitiesFilter->clear();
    // The position in the combo box equals the row type, 0 meaning no filter.
    // FillSpecialAbilityGrid compares the index with Type directly, and the summary takes its
    // headings from items 1 and 2, so the items must not be reordered.
    for (int32_t l_nStrRef : kCabTypeStrRefs) {
        cbSpecialAbilitiesFilter->addItem(AbilityTlk(l_nStrRef));
    }
    cbSpecialAbilitiesFilter->setCurrentIndex(0);
    --m_nFilling;
}

// Rebuilds the view from the rows. Text typed in the grid but not yet committed is lost here,
// because the cells are written anew from the rows.
void TdlgCreatureEdit::FillSpecialAbilityGrid()
{
    ++m_nFilling;
    // An empty combo box reports -1, which is treated as no filter.
    const int l_nFilter = std::max(cbSpecialAbilitiesFilter->currentIndex(), 0);
    ShownSpecialAbilities.clear();
    for (const auto& l_pRow : SpecialAbilityRows) {
        if (l_nFilter == 0 || l_pRow->Type == l_nFilter) {
            ShownSpecialAbilities.push_back(l_pRow.get());
        }
    }
    sgSpecialAbilitiesTable->clearContents();
    // One extra row stays blank below the abilities; it has no entry in ShownSpecialAbilities, so
    // code taking a grid row must check it against that list's size.
    sgSpecialAbilitiesTable->setRowCount(static_cast<int>(ShownSpecialAbilities.size()) + 1);
    for (size_t i = 0; i < ShownSpecialAbilities.size(); ++i) {
        const TCreatureSpecialAbilityRow& l_row = *ShownSpecialAbilities[i];
        const int n = static_cast<int>(i);
        const bool l_bSpell = l_row.Type == 1;
        SetCell(sgSpecialAbilitiesTable, n, 0, TavToQString(l_row.Name), false);
        SetCell(sgSpecialAbilitiesTable, n, 1, AbilityTlk(kCabTypeStrRefs[std::min<size_t>(l_row.Type, 2)]), false);
        // Only spells have a caster level; for the other type the cell is blank and locked, and
        // CellNumber reads it as -1.
        SetCell(sgSpecialAbilitiesTable, n, 2, l_bSpell ? QString::number(l_row.CasterLevel) : QString(), l_bSpell);
        SetCell(sgSpecialAbilitiesTable, n, 3, QString::number(l_row.Count), true);
    }
    const int l_nBlank = static_cast<int>(ShownSpecialAbilities.size());
    for (int c = 0; c < 4; ++c) {
        SetCell(sgSpecialAbilitiesTable, l_nBlank, c, QString(), false);
    }
    // Row numbers now mean other abilities, so a remembered edit row would make the next commit
    // write to the wrong one.
    SpecialAbilityEditRow = -1;
    if (!ShownSpecialAbilities.empty()) {
        sgSpecialAbilitiesTable->setCurrentCell(0, 3);
    }
    --m_nFilling;
}

// Uses can be selected on every shown ability, the caster level only for spells. Names, types and
// the blank row are refused.
bool TdlgCreatureEdit::CanSelectSpecialAbilityCell(int a_nRow, int a_nColumn) const
{
    if (a_nRow < 0 || static_cast<size_t>(a_nRow) >= ShownSpecialAbilities.size()) {
        return false;
    }
    return a_nColumn == 3 || (a_nColumn == 2 && ShownSpecialAbilities[static_cast<size_t>(a_nRow)]->Type == 1);
}

bool TdlgCreatureEdit::sgSpecialAbilitiesTableSelectCell(int a_nRow, int a_nColumn)
{
    if (!CanSelectSpecialAbilityCell(a_nRow, a_nColumn)) {
        return false;
    }
    // The row being left is committed before the edit row changes, since the commit finds its row
    // through SpecialAbilityEditRow. A refused cell returns earlier and leaves the pending edit
    // alone.
    if (SpecialAbilityEditRow >= 0) {
        CommitSpecialAbilityEdit();
    }
    SpecialAbilityHelpContext = ShownSpecialAbilities[static_cast<size_t>(a_nRow)]->HelpId;
    SpecialAbilityEditRow = a_nRow;
    return true;
}

// Reads both number cells of the edit row, moves a valid change into the row object and writes the
// stored values back to the cells. An invalid text therefore reverts to the last stored number. It
// changes at most one typed value per call and adjusts the other to match.
void TdlgCreatureEdit::CommitSpecialAbilityEdit()
{
    const int l_nRow = SpecialAbilityEditRow;
    if (l_nRow < 0 || static_cast<size_t>(l_nRow) >= ShownSpecialAbilities.size()) {
        return;
    }
    TCreatureSpecialAbilityRow& r_row = *ShownSpecialAbilities[static_cast<size_t>(l_nRow)];
    const bool l_bSpell = r_row.Type == 1;
    auto l_text = [&](int a_nColumn) {
        const QTableWidgetItem* l_pItem = sgSpecialAbilitiesTable->item(l_nRow, a_nColumn);
        return l_pItem != nullptr ? l_pItem->text() : QString();
    };
    int32_t l_nUses = CellNumber(l_text(3));
    int32_t l_nLevel = CellNumber(l_text(2));
    // A spell level above the limit is lowered, so 20 becomes 15, whereas a uses count above its
    // limit is rejected. For the other type the blank cell's -1 becomes 0, as otherwise the check
    // below would refuse every change of its uses.
    if (l_nLevel >= 16) {
        l_nLevel = l_bSpell ? kCabMaxCasterLevel : 0;
    } else if (!l_bSpell) {
        l_nLevel = 0;
    }
    // Two digits are all the cell takes; a longer number is none.
    if (l_nUses > kCabMaxUses) {
        l_nUses = -1;
    }
    if (l_nUses >= 0 && l_nLevel >= 0) {
        // Uses take precedence: if both cells differ from the row, the typed level is dropped.
        // Setting uses from 0 to 3 on a spell at level 0 gives level 1; setting uses to 0 resets
        // the level to 0.
        if (l_nUses != r_row.Count) {
            const bool l_bHadLevel = r_row.CasterLevel != 0;
            r_row.Count = l_nUses;
            if (l_nUses == 0) {
                r_row.CasterLevel = 0;
            } else if (l_bSpell && !l_bHadLevel) {
                r_row.CasterLevel = 1;
            }
        } else if (l_nLevel != r_row.CasterLevel) {
            const bool l_bHadUses = r_row.Count != 0;
            r_row.CasterLevel = static_cast<uint8_t>(l_nLevel);
            if (l_nLevel == 0) {
                r_row.Count = 0;
            } else if (!l_bHadUses) {
                r_row.Count = 1;
            }
        }
    }
    ++m_nFilling;
    sgSpecialAbilitiesTable->item(l_nRow, 3)->setText(QString::number(r_row.Count));
    if (l_bSpell) {
        sgSpecialAbilitiesTable->item(l_nRow, 2)->setText(QString::number(r_row.CasterLevel));
    }
    --m_nFilling;
    ShowSpecialAbilitySummary();
}

// The creature's list holds one record per use, so each call adds a single use and the row keeps
// the highest level met. Records of one spell at levels 3, 5 and 20 end as 3 uses at level 15. A
// spell that is not in the catalogue adds nothing.
void TdlgCreatureEdit::AddSpecialAbility(const TQDSpecialAbility& a_record)
{
    for (auto& l_pRow : SpecialAbilityRows) {
        if (l_pRow->SpellId == a_record.m_nSpellId) {
            // Uses and levels are held in bytes the grid shows in two digits.
            l_pRow->Count = std::min<int32_t>(l_pRow->Count + 1, kCabMaxUses);
            l_pRow->CasterLevel = std::max(l_pRow->CasterLevel, std::min(a_record.m_nCasterLevel, kCabMaxCasterLevel));
            return;
        }
    }
}

// The reverse of AddSpecialAbility: a row with 3 uses becomes 3 equal records, all at the row's
// one level. The list is replaced, not extended, and is in name order. It walks all the rows, so
// the filter has no effect, but an edit still in the grid must be committed first.
void TdlgCreatureEdit::WriteSpecialAbilities(std::vector<std::unique_ptr<TQDSpecialAbility>>& r_list) const
{
    r_list.clear();
    for (const auto& l_pRow : SpecialAbilityRows) {
        for (int32_t i = 0; i < l_pRow->Count; ++i) {
            auto l_pAbility = std::make_unique<TQDSpecialAbility>();
            l_pAbility->m_nSpellId = l_pRow->SpellId;
            l_pAbility->m_nMetaMagic = 0;
            l_pAbility->m_nFlags = 1;
            l_pAbility->m_nCasterLevel = l_pRow->Type == 1 ? l_pRow->CasterLevel : 0;
            r_list.push_back(std::move(l_pAbility));
        }
    }
}

// Lists abilities with at least one use, spells before the others, whatever the filter shows. A
// spell line has the form "3 x Name [label:5]". The headings come from the filter's items, so the
// filter must be filled first.
void TdlgCreatureEdit::ShowSpecialAbilitySummary()
{
    QStringList l_spells;
    QStringList l_others;
    for (const auto& l_pRow : SpecialAbilityRows) {
        if (l_pRow->Count <= 0) {
            continue;
        }
        const QString l_sLine =
            QStringLiteral("     ") + QString::number(l_pRow->Count) + QStringLiteral(" x ") + TavToQString(l_pRow->Name);
        if (l_pRow->Type == 2) {
            l_others.push_back(l_sLine);
        } else {
            l_spells.push_back(l_sLine + QStringLiteral(" [") + AbilityTlk(kCabCasterLevelStrRef) + QStringLiteral(":") +
                               QString::number(l_pRow->CasterLevel) + QStringLiteral("]"));
        }
    }
    QStringList l_lines;
    if (!l_spells.isEmpty()) {
        l_lines.push_back(cbSpecialAbilitiesFilter->itemText(1));
        l_lines += l_spells;
    }
    if (!l_others.isEmpty()) {
        l_lines.push_back(cbSpecialAbilitiesFilter->itemText(2));
        l_lines += l_others;
    }
    meSpecialAbilitiesSummary->setPlainText(l_lines.join(QLatin1Char('\n')));
}

// ---- Feats ----

void TdlgCreatureEdit::SetFeatHeaders()
{
    sgFeatsTable->setHorizontalHeaderLabels({AbilityTlk(67072), AbilityTlk(966), AbilityTlk(67081)});
}

// Takes each available feat with a nonzero FEAT name. Without a ToolsCategories column no rows are
// added.
void TdlgCreatureEdit::LoadFeatCatalogue()
{
    DropFeatRows();
    const C2DA& l_feats = CachedTable(TTwoDimArrays::Feat);
    if (l_feats.GetColumnIndex(CTavString("ToolsCategories")) < 0) {
        return;
    }
    for (int32_t r = 0; r < l_feats.m_nNumRows; ++r) {
        int32_t l_nName = 0;
        if (!IsFeatAvailable(r) || !AbilityIntCell(l_feats, r, "FEAT", l_nName) || l_nName == 0) {
            continue;
        }
        auto l_pRow = std::make_unique<TCreatureFeatRow>();
        l_pRow->FeatId = static_cast<uint16_t>(r);
        l_pRow->Name = GetTlkString(l_nName);
        int32_t l_nValue = 0;
        AbilityIntCell(l_feats, r, "ToolsCategories", l_nValue);
        // The category later indexes arrays of seven entries, so it is forced into 0 to 6: a 9
        // becomes 6 and a -1 becomes 0. Category 0 feats show only in the unfiltered grid and
        // never in the summary.
        l_pRow->Category = static_cast<uint8_t>(std::clamp(l_nValue, 0, 6));
        // Reusing the variable is harmless because AbilityIntCell resets it; a missing description
        // gives help id 0, not the category.
        AbilityIntCell(l_feats, r, "Description", l_nValue);
        l_pRow->HelpId = static_cast<uint32_t>(l_nValue);
        FeatRows.push_back(std::move(l_pRow));
    }
    std::stable_sort(FeatRows.begin(), FeatRows.end(),
                     [](const auto& a_a, const auto& a_b) { return CompareFeatsByName(*a_a, *a_b) < 0; });
}

// The categories are sorted by their translated names, so a position in the combo box says nothing
// about the category. Each item therefore carries its category number as data.
void TdlgCreatureEdit::FillFeatFilter()
{
    ++m_nFilling;
    cbFeatsFilter->clear();
    std::vector<std::pair<QString, int>> l_items;
    for (int l_nCategory : {2, 5, 1, 3, 4, 6}) {
        l_items.emplace_back(AbilityTlk(kCabFeatCategoryStrRefs[l_nCategory]), l_nCategory);
    }
    std::stable_sort(l_items.begin(), l_items.end(),
                     [](const auto& a_a, const auto& a_b) { return a_a.first.localeAwareCompare(a_b.first) < 0; });
    // Added outside the sort so that the unfiltered choice stays at the top in any language.
    cbFeatsFilter->addItem(AbilityTlk(kCabFeatCategoryStrRefs[0]), 0);
    for (const auto& l_item : l_items) {
        cbFeatsFilter->addItem(l_item.first, l_item.second);
    }
    cbFeatsFilter->setCurrentIndex(0);
    --m_nFilling;
}

void TdlgCreatureEdit::FillFeatGrid()
{
    ++m_nFilling;
    // The category comes from the selected item, not its position; a negative result counts as no
    // filter.
    const int32_t l_nCategory = std::max(SelectedObject(cbFeatsFilter), 0);
    ShownFeats.clear();
    for (const auto& l_pRow : FeatRows) {
        if (l_nCategory == 0 || l_pRow->Category == l_nCategory) {
            ShownFeats.push_back(l_pRow.get());
        }
    }
    sgFeatsTable->clearContents();
    sgFeatsTable->setRowCount(static_cast<int>(ShownFeats.size()) + 1);
    for (size_t i = 0; i < ShownFeats.size(); ++i) {
        const int n = static_cast<int>(i);
        SetCell(sgFeatsTable, n, 0, TavToQString(ShownFeats[i]->Name), true);
        SetCell(sgFeatsTable, n, 1, AbilityTlk(kCabFeatCategoryStrRefs[ShownFeats[i]->Category]), true);
        // The number lies under the check box that the delegate paints over this column.
        SetCell(sgFeatsTable, n, 2, QString::number(ShownFeats[i]->Selected ? 1 : 0), true);
    }
    for (int c = 0; c < 3; ++c) {
        SetCell(sgFeatsTable, static_cast<int>(ShownFeats.size()), c, QString(), false);
    }
    --m_nFilling;
}

void TdlgCreatureEdit::RefreshFeatPage()
{
    FillFeatGrid();
    ShowFeatSummary();
}

// Selecting a cell in the third column flips the feat, so each call there has an effect and a
// repeated call undoes the first. The other columns only set the help context.
bool TdlgCreatureEdit::sgFeatsTableSelectCell(int a_nRow, int a_nColumn)
{
    if (a_nRow < 0 || static_cast<size_t>(a_nRow) >= ShownFeats.size()) {
        return false;
    }
    TCreatureFeatRow& r_row = *ShownFeats[static_cast<size_t>(a_nRow)];
    if (a_nColumn == 2) {
        SetFeatSelected(r_row.FeatId, !r_row.Selected);
    }
    FeatHelpContext = r_row.HelpId;
    return true;
}

// The single path for a change made by the user, with all its consequences: summary, metamagic,
// grid cell and hit points. A feat already in the wanted state, or missing from the catalogue,
// triggers none of them.
void TdlgCreatureEdit::SetFeatSelected(uint16_t a_nFeat, bool a_bSelected)
{
    for (auto& l_pRow : FeatRows) {
        if (l_pRow->FeatId != a_nFeat || l_pRow->Selected == a_bSelected) {
            continue;
        }
        l_pRow->Selected = a_bSelected;
        ShowFeatSummary();
        // Only removal matters here; gaining a metamagic feat leaves the counts as they are.
        if (!a_bSelected && l_pRow->Category == kCabMetamagicFeatCategory) {
            DropMetamagicForFeat(a_nFeat);
        }
        // The filter may be hiding the feat, in which case no cell matches and only the row object
        // changes.
        for (int r = 0; r < static_cast<int>(ShownFeats.size()); ++r) {
            if (ShownFeats[static_cast<size_t>(r)] == l_pRow.get() && sgFeatsTable->item(r, 2) != nullptr) {
                ++m_nFilling;
                sgFeatsTable->item(r, 2)->setText(QString::number(a_bSelected ? 1 : 0));
                --m_nFilling;
            }
        }
        // The hit points count the toughness feat.
        RecalcHitPoints();
        return;
    }
}

// Finds the METAMAGIC row whose FeatRequired names the feat and clears the counts for that row
// number. It stops at the first match, and does nothing if the table can't be loaded.
void TdlgCreatureEdit::DropMetamagicForFeat(uint16_t a_nFeat)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("METAMAGIC");
    if (l_pTable == nullptr) {
        return;
    }
    for (int32_t m : {1, 3, 2, 4, 5, 6}) {
        int32_t l_nFeat = 0;
        if (AbilityIntCell(*l_pTable, m, "FeatRequired", l_nFeat) && l_nFeat == a_nFeat) {
            ClearMetamagicCounts(m);
            return;
        }
    }
}

// Groups the selected feats under category headings in a fixed order, unlike the filter, which
// sorts by name. Empty categories get no heading, and the names stay sorted because FeatRows is.
void TdlgCreatureEdit::ShowFeatSummary()
{
    std::array<QStringList, 7> l_lists;
    for (const auto& l_pRow : FeatRows) {
        if (l_pRow->Selected && l_pRow->Category >= 1 && l_pRow->Category <= 6) {
            l_lists[l_pRow->Category].push_back(QStringLiteral("     ") + TavToQString(l_pRow->Name));
        }
    }
    QStringList l_lines;
    for (int l_nCategory : {2, 5, 1, 3, 4, 6}) {
        if (!l_lists[static_cast<size_t>(l_nCategory)].isEmpty()) {
            l_lines.push_back(AbilityTlk(kCabFeatCategoryStrRefs[l_nCategory]));
            l_lines += l_lists[static_cast<size_t>(l_nCategory)];
        }
    }
    meFeatsSummary->setPlainText(l_lines.join(QLatin1Char('\n')));
}

// Only marks the row, for taking in the creature's feats; unlike SetFeatSelected it updates no
// grid, summary or hit points. RefreshFeatPage brings the page up to date afterwards.
void TdlgCreatureEdit::SelectFeat(uint16_t a_nFeat)
{
    for (auto& l_pRow : FeatRows) {
        if (l_pRow->FeatId == a_nFeat) {
            l_pRow->Selected = true;
            return;
        }
    }
}

// Replaces the list with the ids of the selected feats in name order, filtered out of view or not.
// Each id is a separate object owned by the list.
void TdlgCreatureEdit::WriteFeats(std::vector<std::unique_ptr<uint16_t>>& r_list) const
{
    r_list.clear();
    for (const auto& l_pRow : FeatRows) {
        if (l_pRow->Selected) {
            r_list.push_back(std::make_unique<uint16_t>(l_pRow->FeatId));
        }
    }
}

// Draws a sunken box with two nested one-pixel frames, offset from the given corner. The outer
// frame covers columns l + 1 to l + 12 and rows t + 2 to t + 13. The painter's state is saved and
// restored, so the caller's pen and hints survive.
void TdlgCreatureEdit::DrawCheckBox(QPainter& r_canvas, bool a_bTicked, int a_nTop, int a_nLeft)
{
    const QPalette l_palette = QApplication::palette();
    const int t = a_nTop;
    const int l = a_nLeft;
    r_canvas.save();
    // Smoothing would spread the single points of CanvasLine over neighbouring pixels.
    r_canvas.setRenderHint(QPainter::Antialiasing, false);
    // A QRect made from two points includes both, so this fills 13 by 14 pixels.
    r_canvas.fillRect(QRect(QPoint(l + 1, t + 1), QPoint(l + 13, t + 14)), l_palette.color(QPalette::Base));
    auto l_pen = [&](QPalette::ColorRole a_role) { r_canvas.setPen(QPen(l_palette.color(a_role), 1)); };
    l_pen(QPalette::Dark);
    CanvasLine(r_canvas, l + 1, t + 13, l + 1, t + 1);
    CanvasLine(r_canvas, l + 1, t + 2, l + 13, t + 2);
    l_pen(QPalette::Midlight);
    CanvasLine(r_canvas, l + 12, t + 3, l + 12, t + 14);
    CanvasLine(r_canvas, l + 12, t + 13, l + 1, t + 13);
    l_pen(QPalette::Shadow);
    CanvasLine(r_canvas, l + 2, t + 12, l + 2, t + 2);
    CanvasLine(r_canvas, l + 2, t + 3, l + 12, t + 3);
    l_pen(QPalette::Light);
    CanvasLine(r_canvas, l + 11, t + 4, l + 11, t + 13);
    CanvasLine(r_canvas, l + 11, t + 12, l + 2, t + 12);
    if (a_bTicked) {
        l_pen(QPalette::ButtonText);
        // Three copies of the tick, each one pixel lower, make it three pixels thick. The first
        // goes down from (4,7) to (6,9) and up to (10,5); the last reaches row 11, just inside the
        // inner frame's bottom line at row 12.
        for (int i = 0; i < 3; ++i) {
            CanvasLine(r_canvas, l + 4, t + 7 + i, l + 7, t + 10 + i);
            CanvasLine(r_canvas, l + 6, t + 9 + i, l + 11, t + 4 + i);
        }
    }
    r_canvas.restore();
}

// ---- The pages ----

QWidget* TdlgCreatureEdit::BuildFeatsPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pPage);
    cbFeatsFilter = new QComboBox(l_pPage);
    cbFeatsFilter->setObjectName(QStringLiteral("cbFeatsFilter"));
    l_pLayout->addWidget(cbFeatsFilter);
    sgFeatsTable = new QTableWidget(l_pPage);
    sgFeatsTable->setObjectName(QStringLiteral("sgFeatsTable"));
    sgFeatsTable->setColumnCount(3);
    sgFeatsTable->setColumnWidth(0, 181);
    sgFeatsTable->setColumnWidth(1, 107);
    sgFeatsTable->setColumnWidth(2, 66);
    sgFeatsTable->verticalHeader()->hide();
    sgFeatsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The check column is changed through SetFeatSelected, so no text editor may open, even though
    // its cells carry the editable flag.
    sgFeatsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the grid is passed as parent to have it deleted along
    // with the grid.
    sgFeatsTable->setItemDelegate(new TFeatCheckDelegate(this, sgFeatsTable));
    l_pLayout->addWidget(sgFeatsTable);
    meFeatsSummary = new QPlainTextEdit(l_pPage);
    meFeatsSummary->setObjectName(QStringLiteral("meFeatsSummary"));
    meFeatsSummary->setReadOnly(true);
    l_pLayout->addWidget(meFeatsSummary);
    bFeatsHelp = new QPushButton(QStringLiteral("?"), l_pPage);
    bFeatsHelp->setObjectName(QStringLiteral("bFeatsHelp"));
    // Keeps Enter elsewhere in the dialog from pressing the help button.
    bFeatsHelp->setAutoDefault(false);
    l_pLayout->addWidget(bFeatsHelp);
    return l_pPage;
}

QWidget* TdlgCreatureEdit::BuildSpecialAbilitiesPage()
{
    auto* l_pPage = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pPage);
    cbSpecialAbilitiesFilter = new QComboBox(l_pPage);
    cbSpecialAbilitiesFilter->setObjectName(QStringLiteral("cbSpecialAbilitiesFilter"));
    l_pLayout->addWidget(cbSpecialAbilitiesFilter);
    sgSpecialAbilitiesTable = new QTableWidget(l_pPage);
    sgSpecialAbilitiesTable->setObjectName(QStringLiteral("sgSpecialAbilitiesTable"));
    sgSpecialAbilitiesTable->setColumnCount(4);
    const int l_aWidths[4] = {124, 87, 83, 57};
    for (int c = 0; c < 4; ++c) {
        sgSpecialAbilitiesTable->setColumnWidth(c, l_aWidths[c]);
    }
    sgSpecialAbilitiesTable->verticalHeader()->hide();
    sgSpecialAbilitiesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate serves the whole grid, but the item flags set in FillSpecialAbilityGrid let an
    // editor open only on the uses and on the caster level of spells.
    sgSpecialAbilitiesTable->setItemDelegate(new TAbilityMaskDelegate(sgSpecialAbilitiesTable));
    l_pLayout->addWidget(sgSpecialAbilitiesTable);
    meSpecialAbilitiesSummary = new QPlainTextEdit(l_pPage);
    meSpecialAbilitiesSummary->setObjectName(QStringLiteral("meSpecialAbilitiesSummary"));
    meSpecialAbilitiesSummary->setReadOnly(true);
    l_pLayout->addWidget(meSpecialAbilitiesSummary);
    bSpecialAbilitiesHelp = new QPushButton(QStringLiteral("?"), l_pPage);
    bSpecialAbilitiesHelp->setObjectName(QStringLiteral("bSpecialAbilitiesHelp"));
    bSpecialAbilitiesHelp->setAutoDefault(false);
    l_pLayout->addWidget(bSpecialAbilitiesHelp);
    return l_pPage;
}
