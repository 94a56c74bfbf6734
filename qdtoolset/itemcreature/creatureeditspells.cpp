// The creature sheet's class spell catalogues: which spells each class slot's class casts, how many
// copies the creature holds plain and with each metamagic, the spell list with its filters, the
// summary of all slots, the conversion to and from the creature's per-level memorised lists, the
// check of the assignment against the class tables on OK and the class spell list files.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "qdtoolset/creatureedit.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

namespace creatureeditspells_cpp {

// The class combos hold the class row plus one, so the code subtracts 1 from the selected object
// before comparing it with this row.
constexpr int32_t kCspSorcererRow = 9;
constexpr int32_t kCspSpellHelp = 7567;
constexpr int32_t kCspAllLevelsStrRef = 6370;
constexpr int32_t kCspPreparedStrRef = 67078;
constexpr int32_t kCspKnownStrRef = 66744;
constexpr int32_t kCspCaptionStrRef = 63838;
constexpr int32_t kCspWarningCaptionStrRef = 63840;
constexpr int32_t kCspNoListStrRef = 3749;
constexpr int32_t kCspUnknownClassStrRef = 67091;
constexpr int32_t kCspLevelTooHighStrRef = 67093;
constexpr int32_t kCspAbilityTooLowStrRef = 67094;
constexpr int32_t kCspTooManyStrRef = 67095;
// Indexed by spell level, 0 to 9; the summary writes one heading per entry.
constexpr int32_t kCspLevelHeadings[10] = {2275, 690, 725, 687, 684, 1026, 1014, 2214, 2215, 2216};
// Indexed by metamagic table row. The values do not follow row order (row 1 is 8, row 2 is 1), so
// convert through MetamagicValueOfRow and MetamagicRowOfValue and do not shift bits. Row 0 stands
// for the plain spell.
constexpr int32_t kCspMetamagicValues[7] = {0, 8, 1, 2, 4, 16, 32};
// The summary and the check meet the metamagic rows in this order.
constexpr int32_t kCspSummaryOrder[6] = {1, 3, 2, 4, 5, 6};
const char* const kCspSeparator = "----------------------------------------------------------";

// Shared by all open sheets and kept after a sort, so catalogues loaded later come up in the same
// order. SetSpellComparator keeps it from becoming null.
TSpellComparator g_spellComparator = &CompareSpellsByName;

// The spell table's column of a class row; null for a class that casts none of them.
const char* SpellColumn(int32_t a_nClass)
{
    // Rows 9 and 10 read the same column and therefore list the same spells at the same levels.
    // The rows handled here must match those in CasterTables, or spells could be assigned that the
    // check cannot judge.
    switch (a_nClass) {
        case 1: return "Bard";
        case 2: return "Cleric";
        case 3: return "Druid";
        case 6: return "Paladin";
        case 7: return "Ranger";
        case 9:
        case 10: return "Wiz_Sorc";
        default: return nullptr;
    }
}

// Fallback table names and ability indices for the check on OK. pSlots is read for its SpellLevel
// columns and pLevels for NumSpellLevels; they differ only for rows 1 and 9, which take their
// counts from a known-spells table.
struct TCasterTables {
    const char* pSlots;
    const char* pLevels;
    int nAbility;   // index of the ability totals (3 int, 4 wis, 5 cha)
    int nModifier;  // index of the modifiers; -1 none
    int32_t nAbilityName;
};

// Returns false for a class without tables and then leaves r_tables as it was.
bool CasterTables(int32_t a_nClass, TCasterTables& r_tables)
{
    switch (a_nClass) {
        case 1: r_tables = {"cls_spkn_bard", "cls_spgn_bard", 5, -1, 131}; return true;
        case 2: r_tables = {"cls_spgn_cler", "cls_spgn_cler", 4, 4, 136}; return true;
        case 3: r_tables = {"cls_spgn_dru", "cls_spgn_dru", 4, 4, 136}; return true;
        case 6: r_tables = {"cls_spgn_pal", "cls_spgn_pal", 4, 4, 136}; return true;
        case 7: r_tables = {"cls_spgn_rang", "cls_spgn_rang", 4, 4, 136}; return true;
        case 9: r_tables = {"cls_spkn_sorc", "cls_spgn_sorc", 5, -1, 131}; return true;
        case 10: r_tables = {"cls_spgn_wiz", "cls_spgn_wiz", 3, 3, 134}; return true;
        default: return false;
    }
}

// The value is zeroed first, so callers may ignore the result and treat an empty cell as 0. The
// result itself tells an empty cell from a stored 0.
bool SpellIntCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// Rows 0-6 of the metamagic table: level adjustment and required feat (0 when empty), name.
struct TMetamagicRows {
    int32_t aAdjust[7] = {};
    int32_t aFeat[7] = {};
    // Kept apart from aFeat because 0 is also a feat row: false here means no feat is needed,
    // while true with aFeat 0 means feat 0 is.
    bool aNeedsFeat[7] = {};
    CTavString aName[7];
};

// Without the table the rows keep their defaults: no adjustment, no feat needed and empty names.
// Metamagic copies then count at the spell's own level.
TMetamagicRows ReadMetamagicRows()
{
    TMetamagicRows l_rows;
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("METAMAGIC");
    if (l_pTable == nullptr) {
        return l_rows;
    }
    for (int32_t m = 0; m < 7; ++m) {
        SpellIntCell(*l_pTable, m, "LevelAdjustment", l_rows.aAdjust[m]);
        l_rows.aNeedsFeat[m] = SpellIntCell(*l_pTable, m, "FeatRequired", l_rows.aFeat[m]);
        int32_t l_nName = 0;
        if (SpellIntCell(*l_pTable, m, "Name", l_nName)) {
            l_rows.aName[m] = GetTlkString(l_nName);
        }
    }
    return l_rows;
}

// Keeps a slot number inside the three-element arrays: -1 becomes 0 and 7 becomes 2.
int SlotIndex(int32_t a_nSlot)
{
    return std::clamp(a_nSlot, 0, 2);
}

// An edit's text read as "%d" reads it: a leading number, else 0.
int32_t LeadingNumber(const QString& a_sText)
{
    int l_nValue = 0;
    const QByteArray l_text = a_sText.toLatin1();
    // An empty text makes sscanf return EOF and a text without a number 0, so both end as 0, while
    // "14 x" gives 14 and "+3" gives 3.
    if (std::sscanf(l_text.constData(), "%d", &l_nValue) != 1) {
        return 0;
    }
    return l_nValue;
}

}  // namespace creatureeditspells_cpp

using namespace creatureeditspells_cpp;

int32_t MetamagicValueOfRow(int32_t a_nRow)
{
    return a_nRow >= 0 && a_nRow < 7 ? kCspMetamagicValues[a_nRow] : -1;
}

// Matches whole values only: a combination such as 3 has no row and gives -1, on which
// AddSpellCount drops the copy.
int32_t MetamagicRowOfValue(int32_t a_nValue)
{
    for (int32_t m = 0; m < 7; ++m) {
        if (kCspMetamagicValues[m] == a_nValue) {
            return m;
        }
    }
    return -1;
}

int32_t CompareSpellsByName(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b)
{
    return QString::localeAwareCompare(TavToQString(a_a.Name), TavToQString(a_b.Name));
}

int32_t CompareSpellsByLevel(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b)
{
    return static_cast<int32_t>(a_a.Level) - static_cast<int32_t>(a_b.Level);
}

// Adds up the plain and the six metamagic counts, so the order does not depend on the metamagic
// being shown. Seven bytes reach 1785 at most, far from overflowing.
int32_t CompareSpellsByTotalCount(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b)
{
    int32_t l_nA = 0;
    int32_t l_nB = 0;
    for (size_t m = 0; m < 7; ++m) {
        l_nA += a_a.Counts[m];
        l_nB += a_b.Counts[m];
    }
    return l_nA - l_nB;
}

// The casting level column adds the same adjustment to each row shown, so ordering by the plain
// level gives the same result.
int32_t CompareSpellsByCastingLevel(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b)
{
    return CompareSpellsByLevel(a_a, a_b);
}

TSpellComparator CurrentSpellComparator()
{
    return g_spellComparator;
}

// Null restores the order by name, which lets the sorts call the comparator without testing it.
void SetSpellComparator(TSpellComparator a_compare)
{
    g_spellComparator = a_compare != nullptr ? a_compare : &CompareSpellsByName;
}

// ---- The catalogue ----

void TdlgCreatureEdit::SetSpellColumnCaptions()
{
    // The column order count, name, level, casting level is also relied on by FillSpellList, which
    // sets the cells by number, and by the comparator table in SortSpellList.
    lvSpellTable->setHeaderLabels({TavToQString(GetTlkString(kCspPreparedStrRef)), TavToQString(GetTlkString(67072)),
                                   TavToQString(GetTlkString(7544)), TavToQString(GetTlkString(67077))});
}

// Replaces the slot's entries with new ones, so the counts entered so far are lost. The spell
// table's items keep raw pointers to the old entries, so FillSpellList must run before an item is
// used again.
void TdlgCreatureEdit::LoadClassSpellCatalogue(int32_t a_nSlot)
{
    const size_t l_nSlot = static_cast<size_t>(SlotIndex(a_nSlot));
    TCreatureSpellCatalogue& r_catalogue = ClassSpellLists[l_nSlot];
    r_catalogue.clear();
    const char* l_pColumn = SpellColumn(SelectedObject(cbClass[l_nSlot]) - 1);
    if (l_pColumn == nullptr) {
        return;
    }
    const C2DA& l_spells = CachedTable(TTwoDimArrays::Spells);
    for (int32_t r = 0; r < l_spells.m_nNumRows; ++r) {
        int32_t l_nLevel = 0;
        int32_t l_nName = 0;
        CTavString l_sMaster;
        // A row is listed only if it is available, has a level for this class, has a name and has
        // nothing under Master, which marks a variant of another spell.
        if (!IsSpellAvailable(r) || !SpellIntCell(l_spells, r, l_pColumn, l_nLevel) ||
            l_spells.GetCTavStringEntry(r, CTavString("Master"), l_sMaster) != 0 ||
            !SpellIntCell(l_spells, r, "Name", l_nName) || l_nName == 0) {
            continue;
        }
        auto l_pEntry = std::make_unique<TCreatureSpellEntry>();
        l_pEntry->SpellId = static_cast<uint16_t>(r);
        // A level outside a byte's range is no level the sheet can list.
        l_pEntry->Level = static_cast<uint8_t>(std::clamp(l_nLevel, 0, 255));
        l_pEntry->Name = GetTlkString(l_nName);
        int32_t l_nHelp = 0;
        SpellIntCell(l_spells, r, "SpellDesc", l_nHelp);
        l_pEntry->HelpId = static_cast<uint32_t>(l_nHelp);
        r_catalogue.push_back(std::move(l_pEntry));
    }
    const TSpellComparator l_compare = CurrentSpellComparator();
    // A stable sort leaves spells that compare equal in the order of the spell table's rows.
    std::stable_sort(r_catalogue.begin(), r_catalogue.end(),
                     [l_compare](const auto& a_a, const auto& a_b) { return l_compare(*a_a, *a_b) < 0; });
}

void TdlgCreatureEdit::FillSpellLevelFilter()
{
    // A counter instead of a flag, so that a fill running inside another does not end the marked
    // period early.
    ++m_nFilling;
    cbSpellLevels->clear();
    std::unique_ptr<C2DA> l_pLevels = LoadToolset2DA("IPRP_SPELLLVCOST");
    for (int32_t r = 0; l_pLevels != nullptr && r < l_pLevels->m_nNumRows; ++r) {
        int32_t l_nName = 0;
        if (SpellIntCell(*l_pLevels, r, "Name", l_nName)) {
            cbSpellLevels->addItem(TavToQString(GetTlkString(l_nName)));
        }
    }
    cbSpellLevels->addItem(TavToQString(GetTlkString(kCspAllLevelsStrRef)));
    // The "all levels" entry comes last. With ten named rows it has index 10; with four the count
    // is 5 and index 4 is chosen.
    cbSpellLevels->setCurrentIndex(std::min(10, cbSpellLevels->count() - 1));
    --m_nFilling;
}

void TdlgCreatureEdit::FillMetamagicFilter()
{
    ++m_nFilling;
    cbMetamagic->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("METAMAGIC");
    for (int32_t r = 0; l_pTable != nullptr && r < l_pTable->m_nNumRows; ++r) {
        int32_t l_nFeat = 0;
        // A row without a required feat is offered to any creature, the others only if the feat is
        // selected. The range test comes before the cast because 65536 would otherwise wrap to
        // feat 0.
        if (SpellIntCell(*l_pTable, r, "FeatRequired", l_nFeat) &&
            (l_nFeat < 0 || l_nFeat > 65535 || !IsFeatSelected(static_cast<uint16_t>(l_nFeat)))) {
            continue;
        }
        int32_t l_nName = 0;
        SpellIntCell(*l_pTable, r, "Name", l_nName);
        // The item carries its table row, since rows left out make the combo position differ from
        // it.
        cbMetamagic->addItem(TavToQString(GetTlkString(l_nName)), r);
    }
    cbMetamagic->setCurrentIndex(cbMetamagic->count() > 0 ? 0 : -1);
    --m_nFilling;
}

// Rebuilds the table from the checked slot's catalogue. It reads the level and metamagic combos,
// so these must be filled first.
void TdlgCreatureEdit::FillSpellList()
{
    ++m_nFilling;
    const int l_nFilter = cbSpellLevels->currentIndex();
    // Without the level table's ten rows every index past them shows all levels.
    const bool l_bAll = l_nFilter < 0 || l_nFilter >= 10 || l_nFilter == cbSpellLevels->count() - 1;
    const size_t l_nSlot = static_cast<size_t>(CheckedSpellSlot());
    const bool l_bKnown = SelectedObject(cbClass[l_nSlot]) - 1 == kCspSorcererRow;
    cbMetamagic->setEnabled(!l_bKnown);
    lMetamagic->setEnabled(!l_bKnown);
    lvSpellTable->headerItem()->setText(0, TavToQString(GetTlkString(l_bKnown ? kCspKnownStrRef : kCspPreparedStrRef)));
    // Has to happen before the selection is read below, or a class with known spells would go on
    // showing the counts of a metamagic picked for another slot.
    if (l_bKnown && cbMetamagic->count() > 0) {
        cbMetamagic->setCurrentIndex(0);
    }
    const int32_t l_nMetamagic = SelectedObject(cbMetamagic);
    int32_t l_nAdjust = 0;
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("METAMAGIC");
    if (l_pTable != nullptr && l_nMetamagic >= 0) {
        SpellIntCell(*l_pTable, l_nMetamagic, "LevelAdjustment", l_nAdjust);
    }
    lvSpellTable->clear();
    for (const auto& l_pEntry : ClassSpellLists[l_nSlot]) {
        // The filter's index is taken as the level itself and compared with the spell's own level,
        // without the metamagic adjustment.
        if (!l_bAll && l_pEntry->Level != l_nFilter) {
            continue;
        }
        auto* l_pItem = new QTreeWidgetItem(lvSpellTable);
        // Shows the count for the chosen metamagic only, not the sum that sorting by this column
        // uses.
        l_pItem->setText(0, QString::number(GetMetamagicCount(*l_pEntry, l_nMetamagic)));
        l_pItem->setText(1, TavToQString(l_pEntry->Name));
        l_pItem->setText(2, QString::number(l_pEntry->Level));
        // With an adjustment of 2, a level 3 spell shows 5 here and still 3 in the column before.
        l_pItem->setText(3, QString::number(l_pEntry->Level + l_nAdjust));
        // The catalogue keeps ownership; the item only borrows the entry. Sorting moves the owning
        // pointers and not the entries, so this address outlives a sort but not a reload.
        l_pItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(l_pEntry.get())));
        l_pItem->setFlags(l_pItem->flags() | Qt::ItemIsEditable);
    }
    SpellListHelpContext = kCspSpellHelp;
    --m_nFilling;
}

// Goes through the whole catalogue once per level, because a spell's plain copies and its
// metamagic copies can belong under different headings.
void TdlgCreatureEdit::BuildClassSpellSummary(int32_t a_nSlot)
{
    const size_t l_nSlot = static_cast<size_t>(SlotIndex(a_nSlot));
    const TMetamagicRows l_rows = ReadMetamagicRows();
    QStringList& r_lines = SpellSummaryLines[l_nSlot];
    r_lines.clear();
    for (int32_t L = 0; L < 10; ++L) {
        // The heading is written even when nothing follows it, so a slot without spells has
        // exactly ten lines. ShowSpellSummary relies on that number.
        r_lines.push_back(QStringLiteral("    ") + TavToQString(GetTlkString(kCspLevelHeadings[L])));
        for (const auto& l_pEntry : ClassSpellLists[l_nSlot]) {
            const QString l_sName = TavToQString(l_pEntry->Name);
            if (l_pEntry->Level == L && l_pEntry->Counts[0] != 0) {
                r_lines.push_back(QStringLiteral("        ") + QString::number(l_pEntry->Counts[0]) +
                                  QStringLiteral(" x ") + l_sName);
            }
            for (int32_t m : kCspSummaryOrder) {
                // Copies whose feat is not selected are left out of the summary, but their counts
                // stay in the entry and show again once the feat is back.
                const bool l_bFeat = !l_rows.aNeedsFeat[m] || (l_rows.aFeat[m] >= 0 && l_rows.aFeat[m] <= 65535 &&
                                                               IsFeatSelected(static_cast<uint16_t>(l_rows.aFeat[m])));
                const uint8_t l_nCount = l_pEntry->Counts[static_cast<size_t>(m)];
                // A level 3 spell with an adjustment of 2 is listed under level 5. A sum above 9
                // matches no heading.
                if (l_pEntry->Level + l_rows.aAdjust[m] == L && l_bFeat && l_nCount != 0) {
                    r_lines.push_back(QStringLiteral("        ") + QString::number(l_nCount) + QStringLiteral(" x ") +
                                      l_sName + QStringLiteral(" (") + TavToQString(l_rows.aName[m]) +
                                      QStringLiteral(")"));
                }
            }
        }
    }
}

void TdlgCreatureEdit::ShowSpellSummary()
{
    QStringList l_lines;
    // More than the ten headings means at least one spell line.
    if (SpellSummaryLines[0].size() > 10) {
        l_lines.push_back(cbClass[0]->currentText());
        l_lines += SpellSummaryLines[0];
    }
    for (size_t s = 1; s < 3; ++s) {
        if (cbClass[s]->currentIndex() == 0 || SpellSummaryLines[s].size() <= 10) {
            continue;
        }
        bool l_bEarlier = false;
        for (size_t e = 0; e < s; ++e) {
            l_bEarlier = l_bEarlier || !SpellSummaryLines[e].isEmpty();
        }
        if (l_bEarlier) {
            l_lines.push_back(QString::fromLatin1(kCspSeparator));
        }
        l_lines.push_back(cbClass[s]->currentText());
        l_lines += SpellSummaryLines[s];
    }
    meSummary->setPlainText(l_lines.join(QLatin1Char('\n')));
}

// Finds the entry by spell row and raises one count. A spell missing from the catalogue, or a
// metamagic value without a row, is dropped silently, so the catalogue must be loaded for the
// right class beforehand.
void TdlgCreatureEdit::AddSpellCount(TCreatureSpellCatalogue& r_catalogue, uint16_t a_nSpell, uint8_t a_nMetaMagic)
{
    const int32_t l_nRow = MetamagicRowOfValue(a_nMetaMagic);
    if (l_nRow < 0) {
        return;
    }
    for (auto& l_pEntry : r_catalogue) {
        if (l_pEntry->SpellId == a_nSpell) {
            uint8_t& r_nCount = l_pEntry->Counts[static_cast<size_t>(l_nRow)];
            // The counts are bytes: a byte that wrapped would lose the spells on the next save.
            if (r_nCount < 255) {
                ++r_nCount;
            }
            return;
        }
    }
}

// The reverse of RebuildClassSpellList: turns counts back into single memorised spells. The lists
// are emptied first, so their former content does not survive.
void TdlgCreatureEdit::WriteMemorizedSpells(TQDSpellList (&r_lists)[kSpellLevelLists],
                                            const TCreatureSpellCatalogue& a_catalogue)
{
    for (TQDSpellList& r_list : r_lists) {
        r_list.clear();
    }
    const TMetamagicRows l_rows = ReadMetamagicRows();
    auto l_add = [&](const TCreatureSpellEntry& a_entry, int32_t a_nLevel, uint8_t a_nMeta, uint8_t a_nFlags,
                     int32_t a_nCount) {
        if (a_nCount <= 0) {
            return;
        }
        // A modded adjustment can push a copy past the lists; it is left out rather than written
        // to a level the creature's file has no list for.
        if (a_nLevel < 0 || a_nLevel >= kSpellLevelLists) {
            TavResLog("Creature sheet: %d copies of spell %u with metamagic %u at level %d are not written",
                      a_nCount, static_cast<unsigned>(a_entry.SpellId), static_cast<unsigned>(a_nMeta), a_nLevel);
            return;
        }
        // One record per copy: a count of 3 appends three equal spells to the list of that level.
        for (int32_t c = 0; c < a_nCount; ++c) {
            auto l_pSpell = std::make_unique<TQDSpell>();
            l_pSpell->m_nSpellId = a_entry.SpellId;
            l_pSpell->m_nMetaMagic = a_nMeta;
            l_pSpell->m_nFlags = a_nFlags;
            r_lists[a_nLevel].push_back(std::move(l_pSpell));
        }
    };
    for (const auto& l_pEntry : a_catalogue) {
        // Plain copies go to the spell's own level with flags 1, metamagic copies to the adjusted
        // level with flags 0. A level 2 spell with an adjustment of 3 lands in list 5.
        l_add(*l_pEntry, l_pEntry->Level, 0, 1, l_pEntry->Counts[0]);
        // Feats are not consulted here, unlike in the summary and the check, so counts that those
        // two leave out are still written.
        for (int32_t m = 1; m < 7; ++m) {
            l_add(*l_pEntry, l_pEntry->Level + l_rows.aAdjust[m], static_cast<uint8_t>(MetamagicValueOfRow(m)), 0,
                  l_pEntry->Counts[static_cast<size_t>(m)]);
        }
    }
}

// Loads the class's spells, then counts the creature's memorised ones into them. With a null entry
// the catalogue stays as loaded. The page is not refreshed here; that is left to the caller.
void TdlgCreatureEdit::RebuildClassSpellList(int32_t a_nSlot, const TQDClass* a_pEntry)
{
    LoadClassSpellCatalogue(a_nSlot);
    if (a_pEntry == nullptr) {
        return;
    }
    TCreatureSpellCatalogue& r_catalogue = ClassSpellLists[static_cast<size_t>(SlotIndex(a_nSlot))];
    // The list a spell was found in is ignored: its level comes from the spell table, so writing
    // it back may place it in another list.
    for (const TQDSpellList& l_level : a_pEntry->m_aSpells) {
        for (const auto& l_pSpell : l_level) {
            if (l_pSpell != nullptr) {
                AddSpellCount(r_catalogue, l_pSpell->m_nSpellId, l_pSpell->m_nMetaMagic);
            }
        }
    }
}

// Leaves the level filter as the user set it, whereas RefreshSpellSlot refills it and so returns
// to all levels.
void TdlgCreatureEdit::RefreshSpellPage()
{
    for (size_t i = 1; i < 3; ++i) {
        // A slot that is checked but disabled gives way to the first one. This comes before the
        // fills because FillSpellList shows the checked slot.
        if (rbClass[i]->isChecked() && !rbClass[i]->isEnabled()) {
            rbClass[0]->setChecked(true);
        }
    }
    FillMetamagicFilter();
    FillSpellList();
    for (int32_t s = 0; s < 3; ++s) {
        BuildClassSpellSummary(s);
    }
    ShowSpellSummary();
}

// Rebuilds the summary lines of one slot only; the other slots' lines are reused as they are.
void TdlgCreatureEdit::RefreshSpellSlot(int32_t a_nSlot)
{
    FillSpellLevelFilter();
    FillMetamagicFilter();
    FillSpellList();
    BuildClassSpellSummary(a_nSlot);
    ShowSpellSummary();
}

void TdlgCreatureEdit::BuildSpellTable()
{
    FillSpellList();
}

void TdlgCreatureEdit::SortSpellList(int32_t a_nColumn)
{
    // Indexed by column, in the order set by SetSpellColumnCaptions.
    static const TSpellComparator kByColumn[4] = {&CompareSpellsByTotalCount, &CompareSpellsByName,
                                                  &CompareSpellsByLevel, &CompareSpellsByCastingLevel};
    SetSpellComparator(kByColumn[std::clamp(a_nColumn, 0, 3)]);
    const TSpellComparator l_compare = CurrentSpellComparator();
    // Sorts all three slots so that switching between them keeps the order. As the sort is stable,
    // sorting by name and then by level leaves the names in order within a level.
    for (auto& r_catalogue : ClassSpellLists) {
        std::stable_sort(r_catalogue.begin(), r_catalogue.end(),
                         [l_compare](const auto& a_a, const auto& a_b) { return l_compare(*a_a, *a_b) < 0; });
    }
    FillSpellList();
}

void TdlgCreatureEdit::lvSpellTableClick()
{
    if (QTreeWidgetItem* l_pItem = lvSpellTable->currentItem()) {
        // The row's flags make it editable as a whole, but editing is opened on the count column.
        lvSpellTable->editItem(l_pItem, 0);
    }
}

void TdlgCreatureEdit::bSpellsHelpClick()
{
    TavResLog("Creature sheet: help topic %u", static_cast<unsigned>(SpellListHelpContext));
}

// ---- The check on OK ----

bool TdlgCreatureEdit::CheckClassSpellCounts(int32_t a_nSlot)
{
    const size_t l_nSlot = static_cast<size_t>(SlotIndex(a_nSlot));
    const TMetamagicRows l_rows = ReadMetamagicRows();
    // Adds up the copies cast at each level, metamagic ones at their adjusted level, and has each
    // sum checked. True means the sheet may go on.
    for (int32_t L = 0; L < 10; ++L) {
        int32_t l_nAssigned = 0;
        for (const auto& l_pEntry : ClassSpellLists[l_nSlot]) {
            if (l_pEntry->Level == L) {
                l_nAssigned += l_pEntry->Counts[0];
            }
            for (int32_t m = 1; m < 7; ++m) {
                const bool l_bFeat = !l_rows.aNeedsFeat[m] || (l_rows.aFeat[m] >= 0 && l_rows.aFeat[m] <= 65535 &&
                                                               IsFeatSelected(static_cast<uint16_t>(l_rows.aFeat[m])));
                if (l_pEntry->Level + l_rows.aAdjust[m] == L && l_bFeat) {
                    l_nAssigned += l_pEntry->Counts[static_cast<size_t>(m)];
                }
            }
        }
        bool l_bStop = false;
        if (!CheckSpellLevelCount(a_nSlot, L, l_nAssigned, l_bStop)) {
            return false;
        }
        // A level was warned about and the user chose to go on, so the remaining levels are not
        // checked and bring no further dialogs.
        if (l_bStop) {
            return true;
        }
    }
    return true;
}

// Checks one level's sum against the class tables and the abilities. r_bStop reports that a
// message was shown; the return value says whether to go on.
bool TdlgCreatureEdit::CheckSpellLevelCount(int32_t a_nSlot, int32_t a_nLevel, int32_t a_nAssigned, bool& r_bStop)
{
    r_bStop = false;
    // Without an options object the warnings are on. A level with nothing assigned passes before
    // the class is looked up, so a class that casts nothing gets no message as long as its slot
    // holds no spells.
    const bool l_bWarn = g_pQDTOptions == nullptr || g_pQDTOptions->WarnCreatureSpells != 0;
    if (!l_bWarn || a_nAssigned == 0) {
        return true;
    }
    const size_t l_nSlot = static_cast<size_t>(SlotIndex(a_nSlot));
    int32_t l_nClassLevel = udClassLevel[l_nSlot]->value();
    const int32_t l_nClass = SelectedObject(cbClass[l_nSlot]) - 1;
    TCasterTables l_tables{};
    if (!CasterTables(l_nClass, l_tables)) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCspUnknownClassStrRef)),
                                TavToQString(GetTlkString(kCspCaptionStrRef)), qdv::forms::Icon::kNone,
                                qdv::forms::Buttons::kOk);
        r_bStop = true;
        return false;
    }
    // The class table names the tables the game's rules read; the fixed names stand in only
    // where it names none.
    const C2DA& l_classes = CachedTable(TTwoDimArrays::Classes);
    CTavString l_sGain;
    CTavString l_sKnown;
    l_classes.GetCTavStringEntry(l_nClass, CTavString("SpellGainTable"), l_sGain);
    l_classes.GetCTavStringEntry(l_nClass, CTavString("SpellKnownTable"), l_sKnown);
    // These two classes take the allowed count from the known table and the number of spell levels
    // from the gain table; the others read both from the gain table.
    const bool l_bKnownTable = l_nClass == 1 || l_nClass == kCspSorcererRow;
    const CTavString l_sLevels = !l_sGain.IsEmpty() ? l_sGain : CTavString(l_tables.pLevels);
    const CTavString l_sSlots =
        l_bKnownTable ? (!l_sKnown.IsEmpty() ? l_sKnown : CTavString(l_tables.pSlots))
                      : (!l_sGain.IsEmpty() ? l_sGain : CTavString(l_tables.pSlots));
    // Class level N is row N-1, held at the last row: level 25 in a table of 20 rows reads row 19.
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs with a lower bound of
    // 1.
    auto l_row = [&](const C2DA& a_table) { return std::clamp(l_nClassLevel, 1, std::max(a_table.m_nNumRows, 1)) - 1; };
    int32_t l_nLevels = 0;
    bool l_bLevelsRead = false;
    if (l_bKnownTable) {
        std::unique_ptr<C2DA> l_pLevels = LoadToolset2DA(l_sLevels);
        if (l_pLevels != nullptr) {
            SpellIntCell(*l_pLevels, l_row(*l_pLevels), "NumSpellLevels", l_nLevels);
        }
        // Set even when the table failed to load, so that the number of levels is not taken from
        // the known table instead. It then stays 0 and the level counts as too high.
        l_bLevelsRead = true;
    }
    int32_t l_nAllowed = 0;
    std::unique_ptr<C2DA> l_pSlots = LoadToolset2DA(l_sSlots);
    if (l_pSlots != nullptr) {
        const int32_t l_nRow = l_row(*l_pSlots);
        char l_aColumn[32];
        std::snprintf(l_aColumn, sizeof(l_aColumn), "SpellLevel%d", a_nLevel);
        SpellIntCell(*l_pSlots, l_nRow, l_aColumn, l_nAllowed);
        if (!l_bLevelsRead) {
            SpellIntCell(*l_pSlots, l_nRow, "NumSpellLevels", l_nLevels);
        }
    }
    // Level 0 is included in the number, so 4 spell levels means the highest is 3.
    const int32_t l_nHighest = l_nLevels - 1;
    int32_t l_nName = 0;
    SpellIntCell(l_classes, l_nClass, "Name", l_nName);
    const CTavString l_sClass = GetTlkString(l_nName);
    const int32_t l_nAbility = LeadingNumber(eAbilityTotal[static_cast<size_t>(l_tables.nAbility)]->text());
    const int32_t l_nModifier =
        l_tables.nModifier < 0 ? 0 : LeadingNumber(eAbilityBonus[static_cast<size_t>(l_tables.nModifier)]->text());
    CTavString l_sWarning;
    if (l_nHighest < a_nLevel) {
        l_sWarning = FormatTlkString(kCspLevelTooHighStrRef, l_sClass);
    } else if (l_nAbility - 10 < a_nLevel) {
        l_sWarning = FormatTlkString(kCspAbilityTooLowStrRef, l_sClass, GetTlkString(l_tables.nAbilityName));
    } else {
        // One extra copy once the modifier reaches the level and one more for each 4 above it:
        // modifier 5 gives (5 - 1 + 4) / 4 = 2 at level 1 and 4 / 4 = 1 at level 5. Modifier 3 at
        // level 4 gives 3 / 4 = 0, and max stops negative results.
        const int32_t l_nBonus = std::max(0, l_nModifier - a_nLevel + 4) / 4;
        if (l_nAllowed + l_nBonus >= a_nAssigned) {
            return true;
        }
        l_sWarning = FormatTlkString(kCspTooManyStrRef, l_sClass, l_nAllowed + l_nBonus, a_nLevel, a_nAssigned);
    }
    r_bStop = true;
    int32_t l_nSwitch = 1;
    const bool l_bGoOn = ShowWarningDialog(l_sWarning, GetTlkString(kCspWarningCaptionStrRef), l_nSwitch, true);
    if (g_pQDTOptions != nullptr) {
        // Whatever the dialog leaves in the switch becomes the setting; with 0, later checks
        // return before reading a table.
        g_pQDTOptions->WarnCreatureSpells = l_nSwitch;
    }
    return l_bGoOn;
}

// ---- Class spell list files ----

void TdlgCreatureEdit::bLoadSpellSetClick()
{
    const QString l_sFile = AskScriptSetToLoad(this);
    if (l_sFile.isEmpty()) {
        return;
    }
    const int32_t l_nSlot = CheckedSpellSlot();
    const int32_t l_nClass = SelectedObject(cbClass[static_cast<size_t>(l_nSlot)]) - 1;
    TPropertySet l_set(QStringToTav(l_sFile));
    // The count comes first: a file without entries for the class leaves the slot as it was.
    const int32_t l_nCount = l_set.SpellCount(l_nClass);
    if (l_nCount <= 0) {
        MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCspNoListStrRef)),
                                TavToQString(GetTlkString(kCspWarningCaptionStrRef)), qdv::forms::Icon::kInformation,
                                qdv::forms::Buttons::kOk);
        RefreshSpellSlot(l_nSlot);
        return;
    }
    // The file replaces the slot's assignment and is not added to it, since reloading discards the
    // old counts.
    LoadClassSpellCatalogue(l_nSlot);
    TCreatureSpellCatalogue& r_catalogue = ClassSpellLists[static_cast<size_t>(l_nSlot)];
    // More entries than every count of every spell can hold change nothing: the reading stops there.
    const int64_t l_nUseful = static_cast<int64_t>(r_catalogue.size()) * 7 * 255;
    const int64_t l_nEntries = std::min<int64_t>(l_nCount, l_nUseful);
    for (int64_t i = 0; i < l_nEntries; ++i) {
        // The values are preset because ReadSpell's outcome is judged only by whether they
        // changed.
        uint16_t l_nSpell = 0xFFFF;
        uint8_t l_nFlags = 0xFF;
        uint8_t l_nMeta = 0xFF;
        l_set.ReadSpell(l_nClass, static_cast<int32_t>(i), l_nSpell, l_nFlags, l_nMeta);
        if (l_nSpell == 0xFFFF && l_nFlags == 0xFF && l_nMeta == 0xFF) {
            // Not three numbers: the entry is passed over.
            continue;
        }
        // The flags are not passed on; the metamagic value alone decides which count rises, and
        // WriteMemorizedSpells sets the flags anew.
        AddSpellCount(r_catalogue, l_nSpell, l_nMeta);
    }
    RefreshSpellSlot(l_nSlot);
}

void TdlgCreatureEdit::bSaveSpellSetClick()
{
    const QString l_sFile = AskScriptSetToSave(this);
    if (l_sFile.isEmpty()) {
        return;
    }
    const int32_t l_nSlot = CheckedSpellSlot();
    const int32_t l_nClass = SelectedObject(cbClass[static_cast<size_t>(l_nSlot)]) - 1;
    TQDSpellList l_lists[kSpellLevelLists];
    // Goes through the same conversion as the creature's own lists, so copies pushed past the last
    // level are missing from the file too.
    WriteMemorizedSpells(l_lists, ClassSpellLists[static_cast<size_t>(l_nSlot)]);
    TPropertySet l_set(QStringToTav(l_sFile));
    // Cleared before adding, so entries from an earlier save for this class do not pile up with
    // the new ones.
    l_set.ClearSpells(l_nClass);
    for (const TQDSpellList& l_list : l_lists) {
        for (const auto& l_pSpell : l_list) {
            l_set.AddSpell(l_nClass, l_pSpell->m_nSpellId, l_pSpell->m_nFlags, l_pSpell->m_nMetaMagic);
        }
    }
    // A failed save is only logged; the slot's counts are not touched by it.
    if (!l_set.Save()) {
        TavResLog("Creature sheet: the class spell list %s was not written", l_sFile.toUtf8().constData());
    }
}

void TdlgCreatureEdit::bClearSpellListClick()
{
    const int32_t l_nSlot = CheckedSpellSlot();
    // Reloading the class's spells is what clears the counts, and the refresh after it renews the
    // table items that still point to the old entries.
    LoadClassSpellCatalogue(l_nSlot);
    RefreshSpellSlot(l_nSlot);
}
