// The creature sheet's exchange with the creature (loading every page from it, storing the pages
// back) and the lists it fills from the rule tables.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "qdtoolset/creatureedit.h"
#include "qdtoolset/soundsetselect.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace creatureeditexchange_cpp {

// The (GoodEvil, LawfulChaotic) pair of each alignment row.
constexpr int32_t kCreatureAlignmentPairs[9][2] = {{100, 100}, {50, 100}, {0, 100}, {100, 50}, {50, 50},
                                           {0, 50},    {100, 0},  {50, 0},  {0, 0}};
// Talk-table reference, resolved through SheetTlk, for the caption of the message LoadClasses
// shows when a class name comes out empty.
constexpr int32_t kCsClassNameFailureCaption = 63838;

// A failed lookup and a blank cell both come back as an empty string, so callers test IsEmpty and
// cannot tell the two apart.
CTavString SheetCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// Returns whether the cell held a number. The output is zeroed before the lookup so that callers
// which ignore the result, such as FillAlignmentList, never pass on a stale value from an earlier
// row.
bool SheetIntCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

QString SheetTlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

const C2DA& SheetTable(TTwoDimArrays::Table a_eTable)
{
    return CachedTable(a_eTable);
}

}  // namespace creatureeditexchange_cpp

using namespace creatureeditexchange_cpp;

// An index outside 0 to 6 reads as a count of 0. SetMetamagicCount uses the same bounds and drops
// the write, so neither can step outside Counts.
uint8_t GetMetamagicCount(const TCreatureSpellEntry& a_entry, int32_t a_nMetamagic)
{
    return a_nMetamagic >= 0 && a_nMetamagic < 7 ? a_entry.Counts[static_cast<size_t>(a_nMetamagic)] : 0;
}

void SetMetamagicCount(TCreatureSpellEntry& r_entry, int32_t a_nMetamagic, uint8_t a_nValue)
{
    if (a_nMetamagic >= 0 && a_nMetamagic < 7) {
        r_entry.Counts[static_cast<size_t>(a_nMetamagic)] = a_nValue;
    }
}

// This changes the creature: the computed hit points are stored in MaxHitPoints before the
// challenge rating is worked out. Either output may be null when the caller does not want that
// text.
void ComputeCreatureStats(TQDCreature& r_creature, CTavString* r_pCalculated, CTavString* r_pFinal)
{
    r_creature.MaxHitPoints = r_creature.ComputeHitPoints();
    float l_fRaw = 0.0f;
    CTavString l_sRaw;
    CTavString l_sFinal;
    r_creature.ComputeChallengeRating(&l_fRaw, &l_sRaw, &l_sFinal);
    if (r_pCalculated != nullptr) {
        *r_pCalculated = l_sRaw;
    }
    if (r_pFinal != nullptr) {
        *r_pFinal = l_sFinal;
    }
}

// ---- Small control helpers ----

int32_t TdlgCreatureEdit::SelectedObject(QComboBox* a_pCombo) const
{
    // No selection gives -1 and not 0, because 0 is a real value in these lists: row 0 of a table,
    // or the blank item of the second and third class lists.
    if (a_pCombo == nullptr || a_pCombo->currentIndex() < 0) {
        return -1;
    }
    return a_pCombo->currentData().toInt();
}

// Works like SelectedObject but for a given position. The combo itself must not be null here; only
// the index is checked.
int32_t TdlgCreatureEdit::SelectedObjectAt(QComboBox* a_pCombo, int a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < a_pCombo->count() ? a_pCombo->itemData(a_nIndex).toInt() : -1;
}

bool TdlgCreatureEdit::SelectObject(QComboBox* a_pCombo, int32_t a_nObject)
{
    // findData returns -1 when no item holds the value, and setting that index clears the
    // selection. The false result lets a caller choose a fallback, as LoadFromCreature does for
    // the starting package.
    const int l_nIndex = a_pCombo->findData(a_nObject);
    a_pCombo->setCurrentIndex(l_nIndex);
    return l_nIndex >= 0;
}

// Text that is not a whole number gives the default. " 12 " reads as 12, while an empty edit or
// "3.5" yields a_nDefault.
int32_t TdlgCreatureEdit::EditNumber(QLineEdit* a_pEdit, int32_t a_nDefault) const
{
    bool l_bOk = false;
    const int32_t l_nValue = a_pEdit->text().trimmed().toInt(&l_bOk);
    return l_bOk ? l_nValue : a_nDefault;
}

// Reads the row of the appearance held in the Appearance member, not the one selected in the
// combo, so that member must be set before anything that depends on MODELTYPE or RACE is called.
CTavString TdlgCreatureEdit::AppearanceCell(const char* a_pColumn) const
{
    return SheetCell(SheetTable(TTwoDimArrays::Appearance), Appearance, a_pColumn);
}

CTavString TdlgCreatureEdit::GenderLetter() const
{
    // A gender other than 1 uses row 0. The lowercase first letter of the cell goes into the model
    // names that PartListPrefix builds.
    const CTavString l_sGender = SheetCell(SheetTable(TTwoDimArrays::Gender), Gender == 1 ? 1 : 0, "GENDER");
    return l_sGender.IsEmpty() ? CTavString() : l_sGender.Left(1).LowerCase();
}

int32_t TdlgCreatureEdit::AlignmentIndex(int32_t a_nGoodEvil, int32_t a_nLawChaos) const
{
    // Integer division turns an axis value into a step of 0, 1 or 2, and the result is a row of
    // kCreatureAlignmentPairs. (0, 50) gives 8 - (3 * 1 + 0) = 5, the row holding {0, 50}. Values
    // in between round down: (75, 100) gives 8 - (6 + 1) = 1, the same row as (50, 100). Larger
    // inputs can leave the range 0 to 8, so the caller checks it.
    return 8 - (3 * (a_nLawChaos / 50) + a_nGoodEvil / 50);
}

// ---- Lists ----

void TdlgCreatureEdit::FillRaceList()
{
    cbRace->clear();
    const C2DA& l_races = SheetTable(TTwoDimArrays::RacialTypes);
    for (int32_t i = 0; i < l_races.m_nNumRows; ++i) {
        int32_t l_nName = 0;
        // Rows without a numeric name are left out, so a list position can differ from its table
        // row. The row travels as the item's data, and selection goes through SelectObject.
        if (SheetIntCell(l_races, i, "Name", l_nName)) {
            cbRace->addItem(SheetTlk(l_nName), i);
        }
    }
}

void TdlgCreatureEdit::FillAlignmentList()
{
    cbAlignment->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("IPRP_ALIGNMENT");
    if (l_pTable == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pTable->m_nNumRows; ++i) {
        int32_t l_nName = 0;
        // The result is ignored and the row is added even without a name. These items carry no
        // data: the list position itself is the index into kCreatureAlignmentPairs, so skipping a
        // row would shift the alignments after it.
        SheetIntCell(*l_pTable, i, "Name", l_nName);
        cbAlignment->addItem(SheetTlk(l_nName));
    }
}

// Offers the available appearances sorted by name, with the table row as item data. The names are
// collected in a vector first because the sort must be finished before the items go into the
// combo.
void TdlgCreatureEdit::FillAppearanceList()
{
    cbAppearance->clear();
    const C2DA& l_table = SheetTable(TTwoDimArrays::Appearance);
    // The choice of name source is made once for the whole table. When the STRING_REF column
    // exists, a row whose reference is missing, 0 or -1 is left out and does not fall back to its
    // LABEL.
    const bool l_bHasStrRef = l_table.GetColumnIndex(CTavString("STRING_REF")) >= 0;
    std::vector<std::pair<QString, int32_t>> l_items;
    for (int32_t i = 0; i < l_table.m_nNumRows; ++i) {
        if (!IsAppearanceAvailable(i)) {
            continue;
        }
        if (l_bHasStrRef) {
            int32_t l_nStrRef = 0;
            if (SheetIntCell(l_table, i, "STRING_REF", l_nStrRef) && l_nStrRef != -1 && l_nStrRef != 0) {
                l_items.emplace_back(SheetTlk(l_nStrRef), i);
            }
        } else {
            const CTavString l_sLabel = SheetCell(l_table, i, "LABEL");
            if (!l_sLabel.IsEmpty()) {
                l_items.emplace_back(TavToQString(l_sLabel), i);
            }
        }
    }
    // QString::compare orders by character code, so capitals come before small letters. The stable
    // sort keeps appearances with equal names in table order.
    std::stable_sort(l_items.begin(), l_items.end(),
                     [](const auto& a_a, const auto& a_b) { return QString::compare(a_a.first, a_b.first) < 0; });
    for (const auto& l_item : l_items) {
        cbAppearance->addItem(l_item.first, l_item.second);
    }
}

// Fills the three class lists from the same sorted set. An item's data is the class row plus one,
// which leaves 0 free for the blank "no class" item; code that reads these lists has to subtract
// the one again.
void TdlgCreatureEdit::LoadClasses()
{
    // This is a counter and not a flag because fills nest: LoadFromCreature already holds it when
    // it calls LoadClasses, and the decrement at the end must not end the outer fill. Every
    // increment needs its decrement on the way out.
    ++m_nFilling;
    const C2DA& l_classes = SheetTable(TTwoDimArrays::Classes);
    std::vector<std::pair<QString, int32_t>> l_items;
    for (int32_t i = 0; i < l_classes.m_nNumRows; ++i) {
        int32_t l_nName = 0;
        if (!IsClassAvailable(i) || !SheetIntCell(l_classes, i, "Name", l_nName) || l_nName < 0) {
            continue;
        }
        const QString l_sText = TavToQString(FormatTlkString(l_nName));
        // The message names the row by its Label, since the name itself is empty. Loading goes on
        // afterwards and the class is still listed, with an empty text.
        if (l_sText.isEmpty()) {
            MessageBoxHidingPreview(this,
                                    QStringLiteral("TdlgCreatureEdit::LoadClasses: Invalid Strref found in Name field of "
                                                   "Classes.2DA.  Please fix the Strref for ") +
                                        TavToQString(SheetCell(l_classes, i, "Label")) +
                                        QStringLiteral(" and try again. (Save and quit the toolset)"),
                                    SheetTlk(kCsClassNameFailureCaption), qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
        }
        l_items.emplace_back(l_sText, i + 1);
    }
    std::stable_sort(l_items.begin(), l_items.end(),
                     [](const auto& a_a, const auto& a_b) { return QString::compare(a_a.first, a_b.first) < 0; });
    for (size_t l_nSlot = 0; l_nSlot < 3; ++l_nSlot) {
        QComboBox* l_pCombo = cbClass[l_nSlot];
        l_pCombo->clear();
        // The first slot gets no blank item, so a creature has at least one class. The single
        // space used as text here is also what LoadClassEntry compares with to recognise the blank
        // item, so the two must stay the same.
        if (l_nSlot > 0) {
            l_pCombo->addItem(QStringLiteral(" "), 0);
        }
        for (const auto& l_item : l_items) {
            l_pCombo->addItem(l_item.first, l_item.second);
        }
        l_pCombo->setCurrentIndex(l_pCombo->count() > 0 ? 0 : -1);
        PreviousClassIndex[l_nSlot] = 0;
    }
    --m_nFilling;
}

void TdlgCreatureEdit::FillPhenotypeList()
{
    cbPhenotype->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("phenotype");
    if (l_pTable == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pTable->m_nNumRows; ++i) {
        int32_t l_nName = 0;
        if (SheetIntCell(*l_pTable, i, "Name", l_nName)) {
            cbPhenotype->addItem(SheetTlk(l_nName), i);
        }
    }
    cbPhenotype->setCurrentIndex(cbPhenotype->count() > 0 ? 0 : -1);
}

void TdlgCreatureEdit::FillMovementRateList()
{
    cbMovementRate->clear();
    const C2DA& l_table = SheetTable(TTwoDimArrays::CreatureSpeed);
    for (int32_t i = 0; i < l_table.m_nNumRows; ++i) {
        int32_t l_nName = 0;
        if (SheetIntCell(l_table, i, "Name", l_nName)) {
            cbMovementRate->addItem(SheetTlk(l_nName), i);
        }
    }
}

void TdlgCreatureEdit::FillPerceptionRangeList()
{
    cbPerceptionRange->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("RANGES");
    if (l_pTable == nullptr) {
        return;
    }
    // Only rows 8 to 11 are offered, and the row number is the value stored in PerceptionRange. A
    // creature with another value finds no item, the selection stays empty, and StoreToCreature
    // writes the loaded value back.
    for (int32_t i = 8; i <= 11; ++i) {
        const CTavString l_sName = SheetCell(*l_pTable, i, "Name");
        int32_t l_nStrRef = 0;
        if (l_sName.IsEmpty()) {
            continue;
        }
        // A number is a talk-table reference; other text is shown as it stands.
        const QString l_sText = TavToQString(l_sName);
        bool l_bNumber = false;
        l_nStrRef = l_sText.toInt(&l_bNumber);
        cbPerceptionRange->addItem(l_bNumber ? SheetTlk(l_nStrRef) : l_sText, i);
    }
}

void TdlgCreatureEdit::FillTreasureList()
{
    // Rows 1 on in the order of their names; row 0, the default model, always first.
    cbTreasurePile->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("bodybag");
    std::vector<std::pair<QString, int32_t>> l_rows;
    // The null test sits in the loop condition, so a table that cannot be loaded simply leaves the
    // list empty. A row without a name is still listed, with the text of reference 0.
    for (int32_t i = 1; l_pTable != nullptr && i < l_pTable->m_nNumRows; ++i) {
        int32_t l_nName = 0;
        SheetIntCell(*l_pTable, i, "Name", l_nName);
        l_rows.emplace_back(SheetTlk(l_nName), i);
    }
    // This list follows the user's locale, unlike the appearance and class lists, which compare
    // character codes.
    std::stable_sort(l_rows.begin(), l_rows.end(),
                     [](const auto& a_a, const auto& a_b) { return QString::localeAwareCompare(a_a.first, a_b.first) < 0; });
    for (const auto& [l_sName, l_nRow] : l_rows) {
        cbTreasurePile->addItem(l_sName, l_nRow);
    }
    // Row 0 is inserted after the sort, which is what keeps its name from being ordered among the
    // others.
    if (l_pTable != nullptr && l_pTable->m_nNumRows > 0) {
        int32_t l_nName = 0;
        SheetIntCell(*l_pTable, 0, "Name", l_nName);
        cbTreasurePile->insertItem(0, SheetTlk(l_nName), 0);
    }
}

// Lists the available packages that belong to one of the three selected classes, so the class
// lists must be set before this runs. The earlier choice is kept if it is still on offer;
// otherwise the first package is taken.
void TdlgCreatureEdit::FillPackageList()
{
    ++m_nFilling;
    // Read before the clear, which drops the selection.
    const int32_t l_nPrevious = SelectedObject(cbStartingPackage);
    cbStartingPackage->clear();
    cbStartingPackage->setCurrentIndex(-1);
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("Packages");
    // Undoes the plus one of the class items: data 5 means class 4. The blank item becomes -1 and
    // an empty selection -2, which is why negative ClassID values are rejected below; otherwise a
    // package with ClassID -1 would match an unused slot.
    const int32_t l_aClasses[3] = {SelectedObject(cbClass[0]) - 1, SelectedObject(cbClass[1]) - 1,
                                   SelectedObject(cbClass[2]) - 1};
    for (int32_t i = 0; l_pTable != nullptr && i < l_pTable->m_nNumRows; ++i) {
        int32_t l_nClass = 0;
        if (!IsPackageAvailable(i) || !SheetIntCell(*l_pTable, i, "ClassID", l_nClass)) {
            continue;
        }
        if (l_nClass < 0 || (l_nClass != l_aClasses[0] && l_nClass != l_aClasses[1] && l_nClass != l_aClasses[2])) {
            continue;
        }
        int32_t l_nName = 0;
        QString l_sText;
        // A package without a numeric name falls back to its Label, and one with neither is left
        // out.
        if (SheetIntCell(*l_pTable, i, "Name", l_nName)) {
            l_sText = SheetTlk(l_nName);
        } else {
            const CTavString l_sLabel = SheetCell(*l_pTable, i, "Label");
            if (l_sLabel.IsEmpty()) {
                continue;
            }
            l_sText = TavToQString(l_sLabel);
        }
        cbStartingPackage->addItem(l_sText, i);
        if (i == l_nPrevious) {
            cbStartingPackage->setCurrentIndex(cbStartingPackage->count() - 1);
        }
    }
    if (cbStartingPackage->currentIndex() < 0 && cbStartingPackage->count() > 0) {
        cbStartingPackage->setCurrentIndex(0);
    }
    --m_nFilling;
}

// The argument governs the head, the body parts and the colour button only. Wings and tail are
// decided here from the model type, so they can stay enabled when a_bEnabled is false.
void TdlgCreatureEdit::EnablePartControls(bool a_bEnabled)
{
    auto l_enable = [](QComboBox* a_pCombo, bool a_bOn) {
        a_pCombo->setEnabled(a_bOn);
        // A combo's label is found through its buddy link among the labels below the same parent,
        // so a label without that link keeps its state.
        for (QLabel* l_pLabel : a_pCombo->parentWidget()->findChildren<QLabel*>()) {
            if (l_pLabel->buddy() == a_pCombo) {
                l_pLabel->setEnabled(a_bOn);
            }
        }
    };
    l_enable(cbHead, a_bEnabled);
    for (QComboBox* l_pCombo : cbPart) {
        if (l_pCombo != nullptr) {
            l_enable(l_pCombo, a_bEnabled);
        }
    }
    const CTavString l_sType = AppearanceCell("MODELTYPE");
    // A 'P' anywhere in the type allows both wings and tail; otherwise 'W' allows wings and 'T'
    // allows a tail. A type of "WT" therefore enables both lists while the head and body lists
    // follow the argument.
    const bool l_bPart = std::strchr(l_sType.CStr(), 'P') != nullptr;
    l_enable(cbWings, !l_sType.IsEmpty() && (l_bPart || std::strchr(l_sType.CStr(), 'W') != nullptr));
    l_enable(cbTail, !l_sType.IsEmpty() && (l_bPart || std::strchr(l_sType.CStr(), 'T') != nullptr));
    bColor->setEnabled(a_bEnabled);
}

// Refills the lists for the current Appearance, Gender and Phenotype, and clears those the model
// type does not use. When the type is empty the method returns before the counter is raised and
// the lists stay as they were.
void TdlgCreatureEdit::FillPartLists()
{
    const CTavString l_sType = AppearanceCell("MODELTYPE");
    if (l_sType.IsEmpty()) {
        return;
    }
    ++m_nFilling;
    // Head and body parts need the type to be exactly "P", while the wing and tail tests below
    // only look for a letter. A type such as "PT" would clear the first group and still fill the
    // second.
    if (l_sType == "P") {
        FillHeadList();
        for (int32_t i = 0; i < kCreatureBodyParts; ++i) {
            if (cbPart[static_cast<size_t>(i)] != nullptr) {
                FillPartList(i, cbPart[static_cast<size_t>(i)]);
            }
        }
    } else {
        cbHead->clear();
        for (QComboBox* l_pCombo : cbPart) {
            if (l_pCombo != nullptr) {
                l_pCombo->clear();
            }
        }
    }
    const bool l_bPart = std::strchr(l_sType.CStr(), 'P') != nullptr;
    if (l_bPart || std::strchr(l_sType.CStr(), 'T') != nullptr) {
        FillTailList();
    } else {
        cbTail->clear();
    }
    if (l_bPart || std::strchr(l_sType.CStr(), 'W') != nullptr) {
        FillWingsList();
    } else {
        cbWings->clear();
    }
    --m_nFilling;
}

namespace creatureeditexchange_cpp {

// The part lists' prefix: as the model's, but with the first digit of the phenotype only.
CTavString PartListPrefix(const CTavString& a_sGender, const CTavString& a_sRace, uint8_t a_nPhenotype)
{
    if (a_sGender.IsEmpty() || a_sRace.IsEmpty()) {
        return CTavString();
    }
    // The result is four characters plus the terminator, so eight bytes are enough. Gender "m",
    // race "H" and phenotype 12 give "pmH1", which LowerCase turns into "pmh1".
    char l_aPrefix[8];
    std::snprintf(l_aPrefix, sizeof(l_aPrefix), "p%c%c%c", a_sGender.CStr()[0], a_sRace.CStr()[0],
                  std::to_string(a_nPhenotype)[0]);
    return CTavString(l_aPrefix).LowerCase();
}

// A name over 16 characters counts as missing without a lookup, and so does everything while there
// is no resource manager. In that case the part lists hold only their number 0.
bool PartModelExists(const CTavString& a_sName)
{
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() && a_sName.GetLength() <= 16 &&
           g_pTavResMan->Exists(CResRef(a_sName), 2002, nullptr) != 0;
}

}  // namespace creatureeditexchange_cpp

// Probes numbered model names and lists those that exist, selecting the one equal to Head.
// Appearance, Gender, Phenotype and Head must be up to date first. StoreToCreature writes the Head
// member and not this selection.
void TdlgCreatureEdit::FillHeadList()
{
    cbHead->clear();
    cbHead->setCurrentIndex(-1);
    const CTavString l_sRace = AppearanceCell("RACE");
    if (l_sRace.IsEmpty()) {
        return;
    }
    const CTavString l_sPrefix = PartListPrefix(GenderLetter(), l_sRace, Phenotype);
    auto l_add = [&](int32_t a_nNumber) {
        char l_aName[40];
        // The number is padded to three digits: prefix "pmh1" and number 7 give "pmh1_HEAD007".
        std::snprintf(l_aName, sizeof(l_aName), "%s%s%s%03d", l_sPrefix.CStr(), "_", "HEAD", a_nNumber);
        // Number 0 is listed without asking for a model, so a creature with head 0 finds its item.
        if (a_nNumber != 0 && !PartModelExists(CTavString(l_aName))) {
            return;
        }
        cbHead->addItem(QString::fromLatin1(l_aName), a_nNumber);
        if (a_nNumber == Head) {
            cbHead->setCurrentIndex(cbHead->count() - 1);
        }
    };
    for (int32_t i = 0; i <= 49; ++i) {
        l_add(i);
    }
    // Heads 50 to 99 are not probed. A creature with such a number gets no matching item, although
    // its Head member is not changed here.
    for (int32_t i = 100; i <= 199; ++i) {
        l_add(i);
    }
}

// Does for one body part what FillHeadList does for the head, over different numbers. a_nIndex is
// both the row of the part table and the index into BodyParts, so the two must share one order.
void TdlgCreatureEdit::FillPartList(int32_t a_nIndex, QComboBox* a_pCombo)
{
    a_pCombo->clear();
    a_pCombo->setCurrentIndex(-1);
    const C2DA& l_parts = SheetTable(TTwoDimArrays::CAPart);
    const CTavString l_sRace = AppearanceCell("RACE");
    if (l_sRace.IsEmpty()) {
        return;
    }
    CTavString l_sPart;
    // The part's name is taken by position from column 1 of the table, not by column name, so
    // moving the columns would change the model names built below.
    l_parts.GetCTavStringEntry(a_nIndex, 1, l_sPart);
    const CTavString l_sPrefix = PartListPrefix(GenderLetter(), l_sRace, Phenotype);
    auto l_add = [&](int32_t a_nNumber) {
        char l_aName[48];
        std::snprintf(l_aName, sizeof(l_aName), "%s%s%s%03d", l_sPrefix.CStr(), "_", l_sPart.CStr(), a_nNumber);
        if (a_nNumber != 0 && !PartModelExists(CTavString(l_aName))) {
            return;
        }
        a_pCombo->addItem(QString::fromLatin1(l_aName), a_nNumber);
        if (a_nNumber == BodyParts[static_cast<size_t>(a_nIndex)]) {
            a_pCombo->setCurrentIndex(a_pCombo->count() - 1);
        }
    };
    // Only 0 to 2 and 200 to 255 are tried, and 255 is the largest number a stored body part byte
    // can hold.
    for (int32_t i = 0; i <= 2; ++i) {
        l_add(i);
    }
    for (int32_t i = 200; i <= 255; ++i) {
        l_add(i);
    }
}

namespace creatureeditexchange_cpp {

// Shared by the tail and wing lists. Rows without a label are left out, so the table row is kept
// as item data. A table that cannot be loaded leaves the list empty.
void FillAppendageRowList(QComboBox* a_pCombo, const char* a_pTable, uint32_t a_nCurrent)
{
    a_pCombo->clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_pTable);
    for (int32_t i = 0; l_pTable != nullptr && i < l_pTable->m_nNumRows; ++i) {
        const CTavString l_sLabel = SheetCell(*l_pTable, i, "LABEL");
        if (!l_sLabel.IsEmpty()) {
            a_pCombo->addItem(TavToQString(l_sLabel), i);
        }
        if (static_cast<uint32_t>(i) == a_nCurrent) {
            a_pCombo->setCurrentIndex(a_pCombo->count() - 1);
        }
    }
}

}  // namespace creatureeditexchange_cpp

void TdlgCreatureEdit::FillTailList()
{
    FillAppendageRowList(cbTail, "TAILMODEL", Tail);
}

void TdlgCreatureEdit::FillWingsList()
{
    FillAppendageRowList(cbWings, "WINGMODEL", Wings);
}

CTavString TdlgCreatureEdit::GetAppearancePortrait(int32_t a_nRow) const
{
    const C2DA& l_table = SheetTable(TTwoDimArrays::Appearance);
    // The bounds are checked first, so a row outside the table, including -1, gives an empty name.
    return a_nRow >= 0 && a_nRow < l_table.m_nNumRows ? SheetCell(l_table, a_nRow, "PORTRAIT") : CTavString();
}

// ---- Loading ----

void TdlgCreatureEdit::LoadClassEntry(const TQDClass& a_entry, int32_t a_nSlot)
{
    const size_t l_nSlot = static_cast<size_t>(a_nSlot);
    QComboBox* l_pCombo = cbClass[l_nSlot];
    // The slot's button is disabled up front and enabled again only after the class has been found
    // in the list.
    rbClass[l_nSlot]->setEnabled(false);
    int l_nFound = -1;
    for (int i = 0; i < l_pCombo->count(); ++i) {
        // Class 4 is found under data 5, because the items hold the row plus one. The text test
        // keeps the blank item from being taken for a class.
        if (l_pCombo->itemData(i).toInt() == a_entry.m_nClassId + 1 && l_pCombo->itemText(i) != QStringLiteral(" ")) {
            l_nFound = i;
            break;
        }
    }
    if (l_nFound < 0) {
        // The class stays as it was loaded while the slot is left alone.
        m_keptClasses[l_nSlot].m_nClassId = a_entry.m_nClassId;
        // The position the combo shows at this moment is remembered. StoreClasses compares it
        // later: if it is unchanged, the loaded class goes back into the slot and not whatever the
        // combo displays.
        m_keptClasses[l_nSlot].m_nIndex = l_pCombo->currentIndex();
        if (a_entry.m_nLevel > 0) {
            udClassLevel[l_nSlot]->setValue(a_entry.m_nLevel);
            // The edit shows the value read back from the control and not the creature's own
            // number, so the two agree even if the control limits it. The other number fields
            // follow the same pattern.
            eClassLevel[l_nSlot]->setText(QString::number(udClassLevel[l_nSlot]->value()));
        }
        return;
    }
    ++m_nFilling;
    l_pCombo->setCurrentIndex(l_nFound);
    --m_nFilling;
    PreviousClassIndex[l_nSlot] = 0;
    // The change handling is called directly after the selection has been made under the fill
    // counter. The creature's level is written after it, and so replaces anything the handler put
    // there.
    cbClassChange(a_nSlot);
    udClassLevel[l_nSlot]->setEnabled(true);
    eClassLevel[l_nSlot]->setEnabled(true);
    eClassLevel[l_nSlot]->setReadOnly(false);
    rbClass[l_nSlot]->setEnabled(true);
    if (a_entry.m_nLevel > 0) {
        udClassLevel[l_nSlot]->setValue(a_entry.m_nLevel);
        eClassLevel[l_nSlot]->setText(QString::number(udClassLevel[l_nSlot]->value()));
    }
    // Comes last, with the class and level in place, and receives the loaded entry. A class
    // missing from the list returned earlier and does not get this far.
    RebuildClassSpellList(a_nSlot, &a_entry);
}

// Fills the pages from the creature in an order that matters: appearance before the part lists,
// classes before the packages. For several fields it also remembers the loaded value and what the
// control then showed, so that StoreToCreature can recognise an untouched control and return the
// exact original. The fill counter is held until the pages are filled.
void TdlgCreatureEdit::LoadFromCreature(TQDCreature& r_creature)
{
    ++m_nFilling;
    // 1.
    m_pFirstNameEditor->SetLocString(r_creature.FirstName);
    m_pLastNameEditor->SetLocString(r_creature.LastName);
    m_pDescriptionEditor->SetLocString(r_creature.m_lsDescription);
    eSubRace->setText(TavToQString(r_creature.Subrace));
    eDeity->setText(TavToQString(r_creature.Deity));
    BlueprintResRef = r_creature.TemplateResRef;
    ResRefText = BlueprintResRef.GetResRefStr();
    eResRef->setText(TavToQString(ResRefText));
    eTag->setText(TavToQString(r_creature.Tag));
    // 2.
    Race = r_creature.Race;
    SelectObject(cbRace, Race);
    Appearance = r_creature.AppearanceType;
    PreviousAppearance = Appearance;
    int32_t l_nPlayerRace = 0;
    SheetIntCell(SheetTable(TTwoDimArrays::RacialTypes), Race, "PlayerRace", l_nPlayerRace);
    // Random names are offered only for races whose PlayerRace cell is not 0. A missing cell reads
    // as 0 and disables both buttons.
    bRandomName->setEnabled(l_nPlayerRace != 0);
    bRandomLastName->setEnabled(l_nPlayerRace != 0);
    SelectObject(cbAppearance, Appearance);
    Gender = r_creature.Gender;
    cbGenders->setCurrentIndex(Gender < cbGenders->count() ? Gender : -1);
    // Relies on Appearance having been set above. Only a model of type "P" has a phenotype; for
    // the others the combo is disabled, and StoreToCreature takes that state as a reason to write
    // 0.
    if (AppearanceCell("MODELTYPE") == "P") {
        Phenotype = r_creature.Phenotype;
        SelectObject(cbPhenotype, Phenotype);
        cbPhenotype->setEnabled(true);
    } else {
        cbPhenotype->setCurrentIndex(-1);
        Phenotype = 0;
        cbPhenotype->setEnabled(false);
    }
    IsPC = r_creature.IsPC;
    FactionId = r_creature.FactionID;
    Wings = r_creature.Wings;
    Tail = r_creature.Tail;
    Conversation = r_creature.Conversation.GetResRefStr();
    cbConversation->setEditText(TavToQString(Conversation));
    // The box is the reverse of the field: ticked means Interruptable is 0. StoreToCreature turns
    // it round again.
    xbNoInterrupt->setChecked(r_creature.Interruptable == 0);
    // Holds the number of parts and serves as a yes or no later: StoreToCreature writes the body
    // parts and the head only when it is not 0.
    HasPartBody = r_creature.m_nPartCount;
    // 3.
    TakeBodyFromCreature(r_creature);
    // The part lists select the items matching Head, BodyParts, Wings and Tail, and build model
    // names from the gender and phenotype, so this has to follow the lines that take those over.
    FillPartLists();
    // 4.
    const uint8_t l_aAbilities[6] = {r_creature.Str, r_creature.Dex, r_creature.Con,
                                     r_creature.Int, r_creature.Wis, r_creature.Cha};
    for (size_t i = 0; i < 6; ++i) {
        udAbility[i]->setValue(l_aAbilities[i]);
        eAbility[i]->setText(QString::number(udAbility[i]->value()));
    }
    // Runs before the walk rate and portrait are loaded, so the creature's own values are written
    // over the defaults. A rate outside the list, or a portrait id of 0, leaves those controls as
    // this call left them.
    ApplyAppearanceDefaults();
    m_nLoadedWalkRate = r_creature.WalkRate;
    // Walk rates count from 1 and list positions from 0: rate 3 selects position 2. The loaded
    // rate and the resulting position are both kept, so a rate the list cannot show survives if
    // the user leaves it alone.
    if (r_creature.WalkRate - 1 >= 0 && r_creature.WalkRate - 1 < cbMovementRate->count()) {
        cbMovementRate->setCurrentIndex(r_creature.WalkRate - 1);
    }
    m_nLoadedWalkIndex = cbMovementRate->currentIndex();
    PortraitId = r_creature.PortraitId;
    if (PortraitId != 0) {
        ePortrait->setText(TavToQString(GetPortraitBaseResRef(PortraitId, 0)));
        ShowPortrait(PortraitId);
    }
    udNaturalAC->setValue(r_creature.NaturalAC);
    eNaturalAC->setText(QString::number(udNaturalAC->value()));
    // The minimum is set before the value, so the control shows at least 1 hit point.
    udHitPoints->setMinimum(1);
    udHitPoints->setValue(r_creature.HitPoints);
    eHitPoints->setText(QString::number(udHitPoints->value()));
    const int16_t l_aSaves[3] = {r_creature.FortBonus, r_creature.RefBonus, r_creature.WillBonus};
    for (size_t i = 0; i < 3; ++i) {
        udSaveBonus[i]->setValue(l_aSaves[i]);
        eSaveBonus[i]->setText(QString::number(udSaveBonus[i]->value()));
    }
    m_nLoadedGoodEvil = r_creature.GoodEvil;
    m_nLoadedLawChaos = r_creature.LawfulChaotic;
    const int32_t l_nAlignment = AlignmentIndex(r_creature.GoodEvil, r_creature.LawfulChaotic);
    cbAlignment->setCurrentIndex(l_nAlignment >= 0 && l_nAlignment <= 8 && l_nAlignment < cbAlignment->count() ? l_nAlignment
                                                                                                                : -1);
    // Together with the loaded pair this keeps uneven alignments intact. (75, 100) is shown as row
    // 1, which stands for (50, 100), but 75 is stored again if the row is still 1.
    m_nLoadedAlignmentIndex = cbAlignment->currentIndex();
    udCRAdjustment->setValue(r_creature.CRAdjust);
    eCRAdjustment->setText(QString::number(udCRAdjustment->value()));
    cbDisarmable->setChecked(r_creature.Disarmable != 0);
    xbPlot->setChecked(r_creature.Plot != 0);
    xbImmortal->setChecked(r_creature.IsImmortal != 0);
    xbNoPermanentDeath->setChecked(r_creature.NoPermDeath != 0);
    xbLootable->setChecked(r_creature.Lootable != 0);
    // A value the table does not offer is added under its number. Without it the selection would
    // be empty and StoreToCreature would write 0.
    if (cbTreasurePile->findData(r_creature.BodyBag) < 0) {
        cbTreasurePile->addItem(QString::number(r_creature.BodyBag), r_creature.BodyBag);
    }
    SelectObject(cbTreasurePile, r_creature.BodyBag);
    // The creature holds thousandths of a second and the edit whole seconds, capped at 32767. A
    // loaded 5500 is shown as 5, and is stored as 5500 again while the edit still reads 5.
    udDecayTime->setValue(static_cast<int>(std::min<uint32_t>(r_creature.DecayTime / 1000, 32767)));
    eDecayTime->setText(QString::number(udDecayTime->value()));
    m_nLoadedDecayTime = r_creature.DecayTime;
    m_nLoadedDecayShown = udDecayTime->value();
    // The treasure pile can be chosen only while the lootable box is not ticked.
    lTreasurePile->setEnabled(!xbLootable->isChecked());
    cbTreasurePile->setEnabled(!xbLootable->isChecked());
    m_nLoadedPerception = r_creature.PerceptionRange;
    SelectObject(cbPerceptionRange, r_creature.PerceptionRange);
    // 5.
    for (size_t i = 0; i < SkillRanks.size(); ++i) {
        SkillRanks[i] = r_creature.GetSkillRank(static_cast<int32_t>(i));
    }
    RefreshSkillGrid();
    // 6.
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        cbScript[static_cast<size_t>(i)]->setEditText(TavToQString(r_creature.m_aScripts[i].GetResRefStr()));
    }
    // The sheet edits a container of its own. The contents reach a creature again only through
    // StoreToInstance or StoreToBlueprint.
    Inventory = std::make_unique<TQDContainer>(TQDContainer::kCreature, r_creature.IsInstance());
    Inventory->CopyAllFrom(r_creature);
    // 7.
    for (auto& l_pRow : FeatRows) {
        l_pRow->Selected = false;
    }
    for (const auto& l_pFeat : r_creature.m_lFeats) {
        if (l_pFeat != nullptr) {
            SelectFeat(*l_pFeat);
        }
    }
    FillFeatGrid();
    ShowFeatSummary();
    ResetSpecialAbilityFlags();
    for (auto& l_pRow : SpecialAbilityRows) {
        l_pRow->Count = 0;
        l_pRow->CasterLevel = 0;
    }
    for (const auto& l_pAbility : r_creature.m_lSpecialAbilities) {
        if (l_pAbility != nullptr) {
            AddSpecialAbility(*l_pAbility);
        }
    }
    FillSpecialAbilityGrid();
    ShowSpecialAbilitySummary();
    // 8.
    LoadClasses();
    m_keptClasses = {};
    for (int32_t i = 0; i < 3; ++i) {
        DropClassSpellList(i);
        ShowClassSlotControls(i, false);
    }
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        // A negative class id marks an unused entry, which leaves its slot as LoadClasses and the
        // reset above set it up.
        if (r_creature.GetClass(i).m_nClassId >= 0) {
            LoadClassEntry(r_creature.GetClass(i), i);
        }
    }
    // Has to come after the classes are loaded, since the packages offered depend on the three
    // selections.
    FillPackageList();
    m_nLoadedPackage = r_creature.StartingPackage;
    // A failed SelectObject clears the selection, so the first package is chosen instead when
    // there is more than one. What is shown is then recorded next to the loaded package, letting
    // StoreToCreature keep the original unless the user picks another.
    if (!SelectObject(cbStartingPackage, r_creature.StartingPackage) && cbStartingPackage->count() > 1) {
        cbStartingPackage->setCurrentIndex(0);
    }
    m_nLoadedPackageObject = SelectedObject(cbStartingPackage);
    // 9.
    AppliedTemplates = r_creature.m_lTemplates;
    FillSpellLevelFilter();
    RefreshSpellPage();
    // 10.
    FillFactionCombo();
    // 11.
    mComments->setPlainText(TavToQString(r_creature.Comment));
    // The counter is released first, then the totals are recalculated from the filled pages.
    // Earlier they would work with fields that had not been loaded yet.
    --m_nFilling;
    RecalcAbilities();
    RecalcSaves();
    RefreshChallengeRating();
    // 12.
    HpDeficit = r_creature.HitPoints - r_creature.CurrentHitPoints;
    // MaxHitPoints minus HitPoints is the bonus on top of the base. With base 20, maximum 26 and
    // current 15 the deficit is 5, the bonus 6 and CurrentTotalHp 21, so the creature counts as
    // alive.
    const int32_t l_nBonus = r_creature.MaxHitPoints - r_creature.HitPoints;
    CurrentTotalHp = r_creature.CurrentHitPoints + l_nBonus;
    WasAlive = CurrentTotalHp > 0;
    // 13.
    m_nLoadedSoundSet = r_creature.SoundSetFile;
    VoiceSetFile l_voices;
    l_voices.Load();
    const VoiceSetNode* l_pVoice = l_voices.GetEntryByRow(r_creature.SoundSetFile, true);
    // A row without a voice is shown as empty text. The text is remembered so that an unedited
    // field returns the loaded row and is not looked up by name.
    m_sLoadedSoundSetText = l_pVoice != nullptr ? TavToQString(l_pVoice->Label) : QString();
    eSoundSet->setText(m_sLoadedSoundSetText);
    // The table is created even when the creature has none, because StoreToCreature copies from it
    // without a null test.
    Variables = std::make_unique<TQDScriptVariableTable>();
    if (r_creature.m_pVarTable != nullptr) {
        Variables->CopyFrom(*r_creature.m_pVarTable);
    }
}

// ---- Storing ----

void TdlgCreatureEdit::StoreToCreature(TQDCreature& r_creature)
{
    // Classes, their spells and the inventory are not written here; StoreToInstance and
    // StoreToBlueprint add them afterwards. LoadFromCreature must have run first, since many
    // fields fall back on values it remembered.
    r_creature.TemplateResRef = BlueprintResRef;
    r_creature.IsPC = IsPC;
    r_creature.FactionID = FactionId;
    r_creature.FirstName = m_pFirstNameEditor->LocString();
    r_creature.LastName = m_pLastNameEditor->LocString();
    r_creature.Race = Race;
    r_creature.SetAppearance(Appearance);
    r_creature.Subrace = QStringToTav(eSubRace->text());
    r_creature.Deity = QStringToTav(eDeity->text());
    r_creature.Wings = Wings;
    r_creature.Tail = Tail;
    r_creature.Phenotype =
        cbPhenotype->isEnabled() && cbPhenotype->currentIndex() >= 0 ? static_cast<uint8_t>(SelectedObject(cbPhenotype)) : 0;
    // An empty selection would be -1, so it is raised to 0 before the cast to an unsigned byte.
    r_creature.Gender = static_cast<uint8_t>(std::max(cbGenders->currentIndex(), 0));
    r_creature.m_lsDescription = m_pDescriptionEditor->LocString();
    r_creature.Tag = QStringToTav(eTag->text());
    r_creature.PortraitId = PortraitId;
    r_creature.Conversation = CResRef(QStringToTav(cbConversation->currentText()));
    r_creature.Interruptable = xbNoInterrupt->isChecked() ? 0 : 1;
    r_creature.Disarmable = cbDisarmable->isChecked() ? 1 : 0;
    r_creature.Plot = xbPlot->isChecked() ? 1 : 0;
    r_creature.IsImmortal = xbImmortal->isChecked() ? 1 : 0;
    r_creature.NoPermDeath = xbNoPermanentDeath->isChecked() ? 1 : 0;
    r_creature.Lootable = xbLootable->isChecked() ? 1 : 0;
    r_creature.BodyBag = static_cast<uint8_t>(std::max(SelectedObject(cbTreasurePile), 0));
    // A time outside the edit's range (or not in whole seconds) stays while the edit is left alone.
    r_creature.DecayTime = udDecayTime->value() == m_nLoadedDecayShown ? m_nLoadedDecayTime
                                                                       : static_cast<uint32_t>(udDecayTime->value()) * 1000U;
    // A package no list item holds stays as it was loaded while the list is left alone.
    const int32_t l_nPackage = SelectedObject(cbStartingPackage);
    r_creature.StartingPackage = l_nPackage == m_nLoadedPackageObject ? m_nLoadedPackage
                                                                      : static_cast<uint8_t>(std::max(l_nPackage, 0));
    r_creature.Comment = QStringToTav(mComments->toPlainText());
    // A creature loaded without body parts keeps its part array and head field untouched by this
    // block. The others get a new array of the full size, filled from BodyParts.
    if (HasPartBody != 0) {
        r_creature.m_nPartCount = kCreatureBodyParts;
        r_creature.m_pBodyParts = std::make_unique<uint8_t[]>(kCreatureBodyParts);
        std::copy(BodyParts.begin(), BodyParts.end(), r_creature.m_pBodyParts.get());
        r_creature.AppearanceHead = Head;
    }
    r_creature.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    std::copy(Colors.begin(), Colors.end(), r_creature.m_pColors.get());
    r_creature.Str = static_cast<uint8_t>(udAbility[0]->value());
    r_creature.Dex = static_cast<uint8_t>(udAbility[1]->value());
    r_creature.Con = static_cast<uint8_t>(udAbility[2]->value());
    r_creature.Int = static_cast<uint8_t>(udAbility[3]->value());
    r_creature.Wis = static_cast<uint8_t>(udAbility[4]->value());
    r_creature.Cha = static_cast<uint8_t>(udAbility[5]->value());
    r_creature.WalkRate = cbMovementRate->currentIndex() == m_nLoadedWalkIndex ? m_nLoadedWalkRate
                                                                                 : cbMovementRate->currentIndex() + 1;
    r_creature.NaturalAC = static_cast<uint8_t>(udNaturalAC->value());
    r_creature.FortBonus = static_cast<int16_t>(udSaveBonus[0]->value());
    r_creature.RefBonus = static_cast<int16_t>(udSaveBonus[1]->value());
    r_creature.WillBonus = static_cast<int16_t>(udSaveBonus[2]->value());
    const int l_nAlignment = cbAlignment->currentIndex();
    if (l_nAlignment == m_nLoadedAlignmentIndex || l_nAlignment < 0 || l_nAlignment > 8) {
        // An alignment outside the nine pairs is kept while the list is left alone.
        r_creature.GoodEvil = static_cast<uint8_t>(m_nLoadedGoodEvil);
        r_creature.LawfulChaotic = static_cast<uint8_t>(m_nLoadedLawChaos);
    } else {
        // The reverse of AlignmentIndex: row 3 stores 100 and 50, and AlignmentIndex(100, 50)
        // gives 8 - (3 + 2) = 3.
        r_creature.GoodEvil = static_cast<uint8_t>(kCreatureAlignmentPairs[l_nAlignment][0]);
        r_creature.LawfulChaotic = static_cast<uint8_t>(kCreatureAlignmentPairs[l_nAlignment][1]);
    }
    r_creature.CRAdjust = udCRAdjustment->value();
    // An empty selection means the loaded range was not on offer, so it is written back unchanged.
    r_creature.PerceptionRange =
        cbPerceptionRange->currentIndex() >= 0 ? static_cast<uint8_t>(SelectedObject(cbPerceptionRange)) : m_nLoadedPerception;
    // 1. Hit points.
    r_creature.MaxHitPoints = static_cast<int16_t>(EditNumber(eHPTotal, udHitPoints->value()));
    r_creature.HitPoints = static_cast<int16_t>(udHitPoints->value());
    // The damage taken is carried over to the new base. With a deficit of 5, a base lowered to 4
    // and no bonus, current becomes -1.
    int32_t l_nCurrent = r_creature.HitPoints - HpDeficit;
    const int32_t l_nBonus = r_creature.MaxHitPoints - r_creature.HitPoints;
    // Editing hit points must not change whether the creature lives. In the example above, -1 is
    // below 1, so a living creature is set to a total of exactly 1. A dead one loaded with base
    // and maximum 20 and current -3 has a deficit of 23; raising both to 30 would give 7, so its
    // old total of -3 is restored.
    if (WasAlive && l_nCurrent + l_nBonus < 1) {
        l_nCurrent = 1 - l_nBonus;
    } else if (!WasAlive && l_nCurrent + l_nBonus > 0) {
        l_nCurrent = CurrentTotalHp - l_nBonus;
    }
    r_creature.CurrentHitPoints = static_cast<int16_t>(l_nCurrent);
    // 2. Skills.
    r_creature.m_lSkills.assign(SkillRanks.begin(), SkillRanks.end());
    // 3. Feats, special abilities, templates.
    WriteFeats(r_creature.m_lFeats);
    WriteSpecialAbilities(r_creature.m_lSpecialAbilities);
    r_creature.m_lTemplates = AppliedTemplates;
    // 4.
    for (int32_t i = 0; i < kCreatureScripts; ++i) {
        r_creature.m_aScripts[i] = CResRef(QStringToTav(cbScript[static_cast<size_t>(i)]->currentText()));
    }
    // A name no sound set holds stays as it was loaded while the field is left alone.
    if (eSoundSet->text() == m_sLoadedSoundSetText) {
        r_creature.SoundSetFile = m_nLoadedSoundSet;
    } else {
        // A text that names no voice stores no row (-1).
        VoiceSetFile l_voices;
        l_voices.Load();
        // The cast turns -1 into 65535, the largest value the unsigned 16-bit field holds.
        r_creature.SoundSetFile = static_cast<uint16_t>(l_voices.FindRowByLabel(QStringToTav(eSoundSet->text()), true));
    }
    // The creature gets a table of its own with copied contents, so later edits on the sheet do
    // not reach it.
    r_creature.m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    r_creature.m_pVarTable->CopyFrom(*Variables);
}

void TdlgCreatureEdit::StoreClasses(TQDCreature& r_creature)
{
    for (int32_t l_nSlot = 0; l_nSlot < 3; ++l_nSlot) {
        TQDClass& r_class = r_creature.GetClass(l_nSlot);
        // The entry is emptied first, so nothing of the former class remains when the slot changes
        // class or becomes unused.
        r_class.Clear();
        const size_t l_nIndex = static_cast<size_t>(l_nSlot);
        const int32_t l_nObject = SelectedObject(cbClass[l_nIndex]);
        // Tested before the selection is used, because the combo cannot show a kept class: it
        // stands on another item, which would otherwise be stored in its place. Once the user
        // moves the combo, the kept class no longer applies.
        if (m_keptClasses[l_nIndex].m_nClassId >= 0 && cbClass[l_nIndex]->currentIndex() == m_keptClasses[l_nIndex].m_nIndex) {
            r_class.m_nClassId = m_keptClasses[l_nIndex].m_nClassId;
            r_class.m_nLevel = static_cast<int16_t>(udClassLevel[l_nIndex]->value());
            continue;
        }
        // The first slot has no blank item and is therefore written as a class. In the others, 0
        // is the blank item and leaves the slot unused, with class -1 and level 0.
        if (l_nSlot == 0 || l_nObject > 0) {
            r_class.m_nClassId = l_nObject - 1;
            r_class.m_nLevel = static_cast<int16_t>(udClassLevel[l_nIndex]->value());
        } else {
            r_class.m_nClassId = -1;
            r_class.m_nLevel = 0;
            continue;
        }
        // Reached only for a class chosen in the list; kept and unused slots have already moved on
        // to the next slot.
        WriteMemorizedSpells(r_class.m_aSpells, ClassSpellLists[l_nIndex]);
    }
}

// The creature's fields and classes are written first, then the container part gets the sheet's
// inventory. The cast selects the container's own copy method.
void TdlgCreatureEdit::StoreToInstance(TQDCreatureInstance& r_instance)
{
    StoreToCreature(r_instance);
    StoreClasses(r_instance);
    static_cast<TQDContainer&>(r_instance).CopyAllFrom(*Inventory);
}

void TdlgCreatureEdit::StoreToBlueprint(TQDCreatureTemplate& r_blueprint)
{
    StoreToCreature(r_blueprint);
    StoreClasses(r_blueprint);
    // When the sheet was opened on an instance but is saved as a blueprint, the items are in
    // instance form and go through CopyFromInstance. In the other cases the contents are copied as
    // they are.
    if (IsInstance && SaveAsBlueprint) {
        static_cast<TQDContainer&>(r_blueprint).CopyFromInstance(*Inventory);
    } else {
        static_cast<TQDContainer&>(r_blueprint).CopyAllFrom(*Inventory);
    }
}

// ---- Factions ----

void TdlgCreatureEdit::FillFactionCombo()
{
    ++m_nFilling;
    cbFaction->clear();
    // The factions are loaded again at each fill, so the list reflects what Load finds at that
    // time and not an earlier copy.
    FactionSystem l_factions;
    l_factions.Load();
    std::vector<int32_t> l_ids;
    l_factions.GetFactions(&l_ids);
    // The table's first faction (the player's) is never offered.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        cbFaction->addItem(TavToQString(l_factions.GetFactionName(l_ids[i])), l_ids[i]);
    }
    // A creature in the first faction, or in one that is not listed, shows an empty selection.
    // FactionId is not changed here, and StoreToCreature writes that member and not the combo.
    SelectObject(cbFaction, FactionId);
    --m_nFilling;
}
