// The creature sheet's numeric edits and derived values (abilities, armour class, saves, hit
// points, challenge rating), its three class slots, the skill grid, and the spell page's lists.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

#include "qdtoolset/creatureedit.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/twoda.h"

namespace creatureeditstats_cpp {

// Carries changes on the creature sheet from the controls into the derived fields. Leaving a
// numeric edit clamps its text, stores the result in the paired up-down and starts the
// recalculation that depends on it. Class, level and race are gathered in SavingThrowWork, and the
// base saves and racial adjustments are then read back from it, so it has to be refilled and
// recomputed before the fields that show them. Hit points take the Constitution bonus from its
// displayed text, which puts the ability pass ahead of them. Code that changes class controls
// itself raises m_nFilling, which also silences the bound numeric edits.
constexpr int32_t kCsToughnessFeat = 40;
constexpr int32_t kCsNoClass2StrRef = 7561;
constexpr int32_t kCsNoClass3StrRef = 7562;
constexpr int32_t kCsEpicSpellStrRef = 67082;
constexpr int32_t kCsSkillHeaderStrRef = 3788;
constexpr int32_t kCsRankHeaderStrRef = 2316;
// Compared with a class row, which is the combo's object number less one.
constexpr int32_t kCsSingleCountClassRow = 9;
constexpr int32_t kCsSkillRankMax = 250;

// The result is zeroed before the lookup, so a caller that ignores the return value starts from 0
// rather than from an uninitialised number.
bool StatsIntCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

}  // namespace creatureeditstats_cpp

using namespace creatureeditstats_cpp;

// ---- The numeric edits ----

void TdlgCreatureEdit::BindNumericEdit(QLineEdit* a_pEdit, std::function<void()> a_exit)
{
    // Qt emits textEdited for typing but not for setText, so the filter can rewrite the text
    // without triggering itself.
    QObject::connect(a_pEdit, &QLineEdit::textEdited, this, [a_pEdit] { KeepDigitsEdit(a_pEdit); });
    QObject::connect(a_pEdit, &QLineEdit::editingFinished, this, [this, a_exit = std::move(a_exit)] {
        // editingFinished also comes from a mere loss of focus. While the sheet is being filled,
        // an exit handler would recalculate from half-loaded controls, so it is skipped.
        if (m_nFilling == 0) {
            a_exit();
        }
    });
}

// Sets ranges, starting values and the skill grid. Ranges come before values because a spin box
// forces a value into the range in force at that moment. The same limits appear again in the exit
// handlers' ClampNumericEdit calls, so both places have to change together.
void TdlgCreatureEdit::InitNumericControls()
{
    for (size_t i = 0; i < 6; ++i) {
        udAbility[i]->setRange(3, 100);
        udAbility[i]->setValue(8);
        eAbility[i]->setText(QStringLiteral("8"));
    }
    udCRAdjustment->setRange(-125, 125);
    udCRAdjustment->setValue(0);
    udHitPoints->setRange(1, 10000);
    udHitPoints->setValue(5);
    udNaturalAC->setRange(0, 1000);
    udNaturalAC->setValue(0);
    for (size_t i = 0; i < 3; ++i) {
        udSaveBonus[i]->setRange(0, 250);
        udSaveBonus[i]->setValue(0);
        udClassLevel[i]->setRange(1, 60);
        udClassLevel[i]->setValue(1);
        eClassLevel[i]->setText(QStringLiteral("1"));
    }
    udDecayTime->setRange(5, 32767);
    udDecayTime->setValue(5);
    eACBase->setText(QStringLiteral("10"));
    // The second and third slots start without a usable level. cbClassChange enables a level once
    // its slot has a class, and the third combo once the second slot has one.
    udClassLevel[1]->setEnabled(false);
    eClassLevel[1]->setEnabled(false);
    eClassLevel[1]->setReadOnly(true);
    cbClass[2]->setEnabled(false);
    udClassLevel[2]->setEnabled(false);
    eClassLevel[2]->setEnabled(false);
    eClassLevel[2]->setReadOnly(true);
    // The skills grid: only the skills available with the installed expansions.
    const C2DA& l_skills = CachedTable(TTwoDimArrays::Skills);
    // A negative row count would turn into an enormous size in the casts below, hence the floor of
    // zero.
    const int32_t l_nSkills = std::max(l_skills.m_nNumRows, 0);
    // SkillRanks and SkillShown are indexed by skill table row, SkillRankRefs by grid row. If
    // skills 0 and 2 are shown and 1 is not, SkillRankRefs holds 0, 2, and the second grid row
    // edits SkillRanks[2].
    SkillRanks.assign(static_cast<size_t>(l_nSkills), 0);
    SkillShown.assign(static_cast<size_t>(l_nSkills), false);
    SkillRankRefs.clear();
    // Emptying the grid together with SkillRankRefs keeps the two in step if the set-up runs
    // again.
    sgSkills->setRowCount(0);
    sgSkills->setHorizontalHeaderLabels(
        {TavToQString(GetTlkString(kCsSkillHeaderStrRef)), TavToQString(GetTlkString(kCsRankHeaderStrRef))});
    for (int32_t i = 0; i < l_nSkills; ++i) {
        int32_t l_nName = 0;
        // A skill that is unavailable or has no integer name gets no grid row, but its place in
        // SkillRanks stays, so the skill numbers do not shift.
        if (!IsSkillAvailable(i) || !StatsIntCell(l_skills, i, "Name", l_nName)) {
            continue;
        }
        const int l_nRow = sgSkills->rowCount();
        sgSkills->insertRow(l_nRow);
        // The table widget takes ownership of the items handed to setItem.
        auto* l_pName = new QTableWidgetItem(TavToQString(GetTlkString(l_nName)));
        l_pName->setFlags(l_pName->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsSelectable));
        sgSkills->setItem(l_nRow, 0, l_pName);
        sgSkills->setItem(l_nRow, 1, new QTableWidgetItem(QStringLiteral("0")));
        SkillShown[static_cast<size_t>(i)] = true;
        SkillRankRefs.push_back(i);
    }
    if (sgSkills->rowCount() > 0) {
        sgSkills->setCurrentCell(0, 1);
    }
    // Counts from 1, so this is the row made current just above. With an empty grid the value is
    // still 1, and the bounds check in CommitSkillRank rejects it.
    SkillGridRow = 1;
    QStringList l_conversations;
    ListModuleResourcesInto(2029, l_conversations);
    l_conversations.prepend(QString());
    FillConversationCombo(l_conversations);
}

// Copies stored ranks to the grid only. Text typed but not yet committed through CommitSkillRank
// is overwritten.
void TdlgCreatureEdit::RefreshSkillGrid()
{
    for (size_t l_nRow = 0; l_nRow < SkillRankRefs.size(); ++l_nRow) {
        QTableWidgetItem* l_pCell = sgSkills->item(static_cast<int>(l_nRow), 1);
        if (l_pCell != nullptr) {
            l_pCell->setText(QString::number(SkillRanks[static_cast<size_t>(SkillRankRefs[l_nRow])]));
        }
    }
}

void TdlgCreatureEdit::CommitSkillRank()
{
    // Grid rows count from 1 below the header; each refers to its own skill, hidden skills
    // leaving gaps in the table's rows.
    const size_t l_nGridRow = static_cast<size_t>(SkillGridRow - 1);
    // Row 0 would wrap to a huge index after the subtraction, so it is refused along with rows
    // past the last shown skill.
    if (SkillGridRow < 1 || l_nGridRow >= SkillRankRefs.size()) {
        return;
    }
    const size_t l_nSkill = static_cast<size_t>(SkillRankRefs[l_nGridRow]);
    QTableWidgetItem* l_pCell = sgSkills->item(static_cast<int>(l_nGridRow), 1);
    if (l_pCell == nullptr || l_nSkill >= SkillRanks.size()) {
        return;
    }
    bool l_bOk = false;
    int32_t l_nValue = l_pCell->text().trimmed().toInt(&l_bOk);
    // Empty or non-numeric text, or a number too large for an int, puts the stored rank back in
    // the cell.
    if (!l_bOk) {
        l_pCell->setText(QString::number(SkillRanks[l_nSkill]));
        return;
    }
    // The clamp also makes the narrowing to a byte lossless: 300 is stored as 250 and -4 as 0.
    l_nValue = std::clamp(l_nValue, 0, kCsSkillRankMax);
    l_pCell->setText(QString::number(l_nValue));
    SkillRanks[l_nSkill] = static_cast<uint8_t>(l_nValue);
}

void TdlgCreatureEdit::AbilityExit(int32_t a_nAbility)
{
    const size_t l_nIndex = static_cast<size_t>(a_nAbility);
    RememberedEditValue l_value{udAbility[l_nIndex]->value(), 0.0f};
    const int32_t l_nValue = ClampNumericEdit(l_value, eAbility[l_nIndex], 3, 100);
    // The up-down must hold the new score before the recalculations, because ShowSaveTotals reads
    // the up-downs and not the edits.
    udAbility[l_nIndex]->setValue(l_nValue);
    RecalcAbilities();
    // RecalcAbilities recomputes the base saves but does not display them or the totals, so this
    // second pass is needed.
    RecalcSaves();
}

void TdlgCreatureEdit::HitPointsExit()
{
    RememberedEditValue l_value{udHitPoints->value(), 0.0f};
    const int32_t l_nValue = ClampNumericEdit(l_value, eHitPoints, 1, 10000);
    // The up-down's own minimum may be above 1, as RecalcHitPoints moves it. With a minimum of 15,
    // a typed 3 becomes 15 here, and RecalcHitPoints then writes 15 back into the edit.
    udHitPoints->setValue(l_nValue);
    RecalcHitPoints();
}

void TdlgCreatureEdit::ClassLevelExit(int32_t a_nSlot)
{
    const size_t l_nIndex = static_cast<size_t>(a_nSlot);
    RememberedEditValue l_value{udClassLevel[l_nIndex]->value(), 0.0f};
    udClassLevel[l_nIndex]->setValue(ClampNumericEdit(l_value, eClassLevel[l_nIndex], 1, 60));
    // The level feeds both the base saves and the hit points, while the ability scores do not
    // depend on it, so RecalcAbilities is not run.
    FillSavingThrowWork();
    ComputeBaseSavingThrows(SavingThrowWork);
    RecalcHitPoints();
    ShowBaseSaves();
    ShowSaveTotals();
}

void TdlgCreatureEdit::SaveBonusExit()
{
    // All three bonuses are clamped whichever edit was left, so one handler serves them all.
    for (size_t i = 0; i < 3; ++i) {
        RememberedEditValue l_value{udSaveBonus[i]->value(), 0.0f};
        udSaveBonus[i]->setValue(ClampNumericEdit(l_value, eSaveBonus[i], 0, 250));
    }
    ShowSaveTotals();
}

void TdlgCreatureEdit::NaturalAcExit()
{
    RememberedEditValue l_value{udNaturalAC->value(), 0.0f};
    udNaturalAC->setValue(ClampNumericEdit(l_value, eNaturalAC, 0, 1000));
    // The armour class total is worked out inside RecalcAbilities.
    RecalcAbilities();
}

void TdlgCreatureEdit::CrAdjustmentExit()
{
    RememberedEditValue l_value{udCRAdjustment->value(), 0.0f};
    udCRAdjustment->setValue(ClampNumericEdit(l_value, eCRAdjustment, -125, 125));
    RefreshChallengeRating();
}

void TdlgCreatureEdit::pcPropertiesChange(int a_nIndex)
{
    // Pages are matched by widget and not by index, so the tabs can be reordered without touching
    // this. Values that depend on edits made on other pages are refreshed when their page comes
    // up.
    QWidget* l_pPage = pcProperties->widget(a_nIndex);
    if (l_pPage == tsBasic || l_pPage == tsAdvanced) {
        RefreshChallengeRating();
    } else if (l_pPage == tsStatistics) {
        RecalcHitPoints();
    } else if (l_pPage == tsSpells2) {
        RefreshSpellPage();
    }
}

// ---- Derived values ----

void TdlgCreatureEdit::FillSavingThrowWork()
{
    for (size_t i = 0; i < 3; ++i) {
        const int32_t l_nObject = SelectedObject(cbClass[i]);
        // The combo stores the class row plus one, leaving 0 for no class: object 5 becomes class
        // 4. An empty slot is passed on as class -1 at level 0, whatever its level control shows.
        if (l_nObject > 0) {
            SavingThrowWork.m_aClassId[i] = l_nObject - 1;
            SavingThrowWork.m_aClassLevel[i] = static_cast<uint8_t>(udClassLevel[i]->value());
        } else {
            SavingThrowWork.m_aClassId[i] = -1;
            SavingThrowWork.m_aClassLevel[i] = 0;
        }
    }
    SavingThrowWork.m_nRace = Race;
}

void TdlgCreatureEdit::ShowRacialModifiers()
{
    // Valid only after ComputeBaseSavingThrows has run for the current race.
    const int32_t l_aAdjust[6] = {SavingThrowWork.StrAdjust, SavingThrowWork.DexAdjust, SavingThrowWork.ConAdjust,
                                  SavingThrowWork.IntAdjust, SavingThrowWork.WisAdjust, SavingThrowWork.ChaAdjust};
    for (size_t i = 0; i < 6; ++i) {
        eRacialMod[i]->setText(QString::number(l_aAdjust[i]));
    }
}

void TdlgCreatureEdit::ShowBaseSaves()
{
    eSaveBase[0]->setText(QString::number(SavingThrowWork.m_nBaseFort));
    eSaveBase[1]->setText(QString::number(SavingThrowWork.m_nBaseReflex));
    eSaveBase[2]->setText(QString::number(SavingThrowWork.m_nBaseWill));
}

void TdlgCreatureEdit::ShowSaveTotals()
{
    // Fortitude, Reflex and Will use Constitution, Dexterity and Wisdom, which are abilities 2, 1
    // and 4. The racial adjustment is added to the score before the modifier is taken.
    const int32_t l_aScores[3] = {udAbility[2]->value() + SavingThrowWork.ConAdjust,
                                  udAbility[1]->value() + SavingThrowWork.DexAdjust,
                                  udAbility[4]->value() + SavingThrowWork.WisAdjust};
    const int32_t l_aBases[3] = {SavingThrowWork.m_nBaseFort, SavingThrowWork.m_nBaseReflex, SavingThrowWork.m_nBaseWill};
    for (size_t i = 0; i < 3; ++i) {
        const int32_t l_nTotal = GetAbilityModifier(l_aScores[i]) + udSaveBonus[i]->value() + l_aBases[i];
        // A total is never shown below zero: modifier -2, bonus 0 and base 1 make -1, displayed as
        // 0.
        eSaveTotal[i]->setText(QString::number(std::max(l_nTotal, 0)));
    }
}

void TdlgCreatureEdit::RecalcSaves()
{
    FillSavingThrowWork();
    ComputeBaseSavingThrows(SavingThrowWork);
    ShowBaseSaves();
    ShowSaveTotals();
}

// Goes through two tables: the appearance row gives a size category, and that category's row gives
// the armour class modifier. A missing cell in either one counts as 0.
int32_t TdlgCreatureEdit::SizeAcModifier(uint16_t a_nAppearance) const
{
    int32_t l_nSize = 0;
    if (!StatsIntCell(CachedTable(TTwoDimArrays::Appearance), a_nAppearance, "SIZECATEGORY", l_nSize)) {
        return 0;
    }
    int32_t l_nModifier = 0;
    StatsIntCell(CachedTable(TTwoDimArrays::CreatureSize), l_nSize, "ACATTACKMOD", l_nModifier);
    return l_nModifier;
}

void TdlgCreatureEdit::RecalcAbilities()
{
    // 1.
    FillSavingThrowWork();
    ComputeBaseSavingThrows(SavingThrowWork);
    ShowRacialModifiers();
    // 2.
    const int32_t l_aAdjust[6] = {SavingThrowWork.StrAdjust, SavingThrowWork.DexAdjust, SavingThrowWork.ConAdjust,
                                  SavingThrowWork.IntAdjust, SavingThrowWork.WisAdjust, SavingThrowWork.ChaAdjust};
    int32_t l_aModifier[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        // The up-down reads its edit's text as typed.
        const int32_t l_nScore = EditNumber(eAbility[i], udAbility[i]->value());
        const int32_t l_nTotal = l_nScore + l_aAdjust[i];
        l_aModifier[i] = GetAbilityModifier(l_nTotal);
        eAbilityTotal[i]->setText(QString::number(l_nTotal));
        // This text is more than display: the save modifiers, the armour class bonus and
        // RecalcHitPoints read it back, so the loop has to finish before the steps below.
        eAbilityBonus[i]->setText(QString::number(l_aModifier[i]));
    }
    // 3.
    eSaveModifier[0]->setText(eAbilityBonus[2]->text());
    eSaveModifier[1]->setText(eAbilityBonus[1]->text());
    eSaveModifier[2]->setText(eAbilityBonus[4]->text());
    // 4.
    RecalcHitPoints();
    // 5.
    const int32_t l_nSize = SizeAcModifier(Appearance);
    eACBonus->setText(eAbilityBonus[1]->text());
    eACSize->setText(QString::number(l_nSize));
    // With natural armour 4, Dexterity modifier 2 and size modifier -1 the total is 4 + 10 + 2 - 1
    // = 15.
    eACTotal->setText(QString::number(EditNumber(eNaturalAC, udNaturalAC->value()) + 10 + l_aModifier[1] + l_nSize));
}

void TdlgCreatureEdit::ApplyAppearanceDefaults()
{
    // Index 6 exists only when the list has at least seven entries; with fewer, the current choice
    // stays.
    if (cbMovementRate->count() > 6) {
        cbMovementRate->setCurrentIndex(6);
    }
    const int32_t l_nSize = SizeAcModifier(Appearance);
    // Uses the Dexterity adjustment left by the last ComputeBaseSavingThrows, which is not run
    // again here.
    const int32_t l_nDexterity = GetAbilityModifier(udAbility[1]->value() + SavingThrowWork.DexAdjust);
    eACBonus->setText(QString::number(l_nDexterity));
    eACSize->setText(QString::number(l_nSize));
    eACTotal->setText(QString::number(udNaturalAC->value() + 10 + l_nDexterity + l_nSize));
    // The appearance's own portrait.
    const CTavString l_sPortrait = GetAppearancePortrait(Appearance);
    if (!l_sPortrait.IsEmpty()) {
        // The underscore belongs only to the displayed name; the portrait number is looked up with
        // the bare name.
        ePortrait->setText(TavToQString(l_sPortrait) + QStringLiteral("_"));
        PortraitId = GetPortraitId(l_sPortrait);
        ShowPortrait(PortraitId);
    }
}

void TdlgCreatureEdit::RecalcHitPoints()
{
    int32_t l_nLevels = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Levels of empty slots are left out, since their up-downs still hold 1.
        if (SelectedObject(cbClass[i]) > 0) {
            l_nLevels += udClassLevel[i]->value();
        }
    }
    bool l_bOk = false;
    // Read from the displayed bonus, so RecalcAbilities must have run since the last Constitution
    // change. Text that is not a number counts as 0.
    const int32_t l_nConBonus = eAbilityBonus[2]->text().toInt(&l_bOk);
    const int32_t l_nConPart = (l_bOk ? l_nConBonus : 0) * l_nLevels;
    const int32_t l_nFeatPart = IsFeatSelected(kCsToughnessFeat) ? l_nLevels : 0;
    // The lowest base value that still leaves one point per level after the Constitution part.
    // Five levels at -2 give 5 + 10 = 15, and 15 - 10 leaves 5. At +3 the sum is 5 - 15 = -10, so
    // the minimum is 1.
    const int32_t l_nMinimum = l_nLevels - l_nConPart >= 2 ? l_nLevels - l_nConPart : 1;
    udHitPoints->setMinimum(l_nMinimum);
    // Every level keeps at least one hit point.
    if (udHitPoints->value() + l_nConPart < l_nLevels) {
        udHitPoints->setValue(l_nMinimum);
    }
    eHitPoints->setText(QString::number(udHitPoints->value()));
    // Toughness adds one point per level but does not lower the minimum above. Base 20 at five
    // levels with Constitution +1 and the feat shows a bonus of 10 and a total of 30.
    eHPBonus->setText(QString::number(l_nFeatPart + l_nConPart));
    eHPTotal->setText(QString::number(udHitPoints->value() + l_nFeatPart + l_nConPart));
}

void TdlgCreatureEdit::RefreshChallengeRating()
{
    CTavString l_sCalculated;
    CTavString l_sFinal;
    // The whole sheet is stored into a temporary creature of the matching kind and rated there, so
    // unsaved edits count without being written to the creature being edited.
    if (IsInstance) {
        TQDCreatureInstance l_scratch(nullptr, nullptr);
        StoreToInstance(l_scratch);
        ComputeCreatureStats(l_scratch, &l_sCalculated, &l_sFinal);
    } else {
        TQDCreatureTemplate l_scratch;
        StoreToBlueprint(l_scratch);
        ComputeCreatureStats(l_scratch, &l_sCalculated, &l_sFinal);
    }
    eCRCalculated->setText(TavToQString(l_sCalculated));
    eChallengeRating->setText(TavToQString(l_sFinal));
    eCRBasic->setText(TavToQString(l_sFinal));
}

// ---- The class slots ----

void TdlgCreatureEdit::ShowClassSlotControls(int32_t a_nSlot, bool a_bHasClass)
{
    const size_t l_nSlot = static_cast<size_t>(a_nSlot);
    // The first slot has no empty state, so its controls are not switched here.
    if (a_nSlot == 0) {
        return;
    }
    udClassLevel[l_nSlot]->setEnabled(a_bHasClass);
    eClassLevel[l_nSlot]->setEnabled(a_bHasClass);
    eClassLevel[l_nSlot]->setReadOnly(!a_bHasClass);
    rbClass[l_nSlot]->setEnabled(a_bHasClass);
}

// Handles a new choice in one class combo. PreviousClassIndex holds the last accepted index per
// slot. It serves to undo a refused choice, to tell a real change from reselecting the same entry,
// and to see whether the slot had a class before.
void TdlgCreatureEdit::cbClassChange(int32_t a_nSlot)
{
    const size_t l_nSlot = static_cast<size_t>(a_nSlot);
    QComboBox* l_pCombo = cbClass[l_nSlot];
    const int32_t l_nObject = SelectedObject(l_pCombo);
    // A class another slot holds is refused.
    for (size_t i = 0; i < 3; ++i) {
        // Two empty slots do not clash, because object 0 is excluded.
        if (i != l_nSlot && l_nObject > 0 && SelectedObject(cbClass[i]) == l_nObject) {
            ++m_nFilling;
            l_pCombo->setCurrentIndex(PreviousClassIndex[l_nSlot]);
            --m_nFilling;
            return;
        }
    }
    const int l_nIndex = l_pCombo->currentIndex();
    const bool l_bChanged = l_nIndex != PreviousClassIndex[l_nSlot];
    const QString l_sText = l_pCombo->currentText();
    if (a_nSlot == 0) {
        // Reselecting the same class keeps the spell list; only a real change empties and rebuilds
        // it.
        if (l_bChanged) {
            DropClassSpellList(0);
            RebuildClassSpellList(0, nullptr);
            cbSpellLevels->setCurrentIndex(10);
        }
        PreviousClassIndex[0] = l_nIndex;
        rbClass[0]->setEnabled(true);
        rbClass[0]->setText(l_sText);
        RecalcAbilities();
        RecalcSaves();
        FillPackageList();
        return;
    }
    const bool l_bHasClass = l_nObject > 0;
    // Has to be read before PreviousClassIndex is updated at the end.
    const bool l_bHadClass = SelectedObjectAt(l_pCombo, PreviousClassIndex[l_nSlot]) > 0;
    if (l_bHasClass) {
        if (udClassLevel[l_nSlot]->value() < 1) {
            udClassLevel[l_nSlot]->setValue(1);
        }
        ShowClassSlotControls(a_nSlot, true);
        rbClass[l_nSlot]->setText(l_sText);
        if (l_bChanged) {
            DropClassSpellList(a_nSlot);
            RebuildClassSpellList(a_nSlot, nullptr);
        }
        cbSpellLevels->setCurrentIndex(10);
        if (a_nSlot == 1) {
            cbClass[2]->setEnabled(true);
        }
    } else {
        udClassLevel[l_nSlot]->setValue(1);
        eClassLevel[l_nSlot]->setText(QStringLiteral("1"));
        ShowClassSlotControls(a_nSlot, false);
        rbClass[l_nSlot]->setText(TavToQString(GetTlkString(a_nSlot == 1 ? kCsNoClass2StrRef : kCsNoClass3StrRef)));
        DropClassSpellList(a_nSlot);
        // The third slot can be chosen only while the second one holds a class.
        if (a_nSlot == 1) {
            cbClass[2]->setEnabled(false);
        }
    }
    if (a_nSlot == 2 && l_bHasClass != l_bHadClass) {
        // Slot 2 offers "no class" exactly while slot 3 is empty.
        ++m_nFilling;
        QComboBox* l_pSecond = cbClass[1];
        // The empty entry is recognised by its data value 0 at the front, so it is neither removed
        // nor inserted twice.
        if (l_bHasClass && l_pSecond->count() > 0 && l_pSecond->itemData(0).toInt() == 0) {
            l_pSecond->removeItem(0);
            // Removing the first entry moves the others down by one, so a remembered index 4
            // becomes 3. Without this, a refused choice in the second slot would fall back to the
            // neighbouring class. The insertion below shifts it the other way.
            PreviousClassIndex[1] = std::max(PreviousClassIndex[1] - 1, 0);
        } else if (!l_bHasClass && (l_pSecond->count() == 0 || l_pSecond->itemData(0).toInt() != 0)) {
            l_pSecond->insertItem(0, QStringLiteral(" "), 0);
            PreviousClassIndex[1] += 1;
        }
        --m_nFilling;
    }
    // Every slot refreshes the abilities and saves (a third class changes them as the others do).
    RecalcAbilities();
    RecalcSaves();
    RecalcHitPoints();
    FillPackageList();
    // Taken last, once nothing more needs the earlier index.
    PreviousClassIndex[l_nSlot] = l_pCombo->currentIndex();
}

// ---- The spell page ----

int32_t TdlgCreatureEdit::CheckedSpellSlot() const
{
    if (rbClass[0]->isChecked()) {
        return 0;
    }
    // The third slot is also the answer when no button is checked.
    return rbClass[1]->isChecked() ? 1 : 2;
}

void TdlgCreatureEdit::DropClassSpellList(int32_t a_nSlot)
{
    ClassSpellLists[static_cast<size_t>(a_nSlot)].clear();
}

void TdlgCreatureEdit::DropSpecialAbilityRows()
{
    SpecialAbilityRows.clear();
}

void TdlgCreatureEdit::ResetSpecialAbilityFlags()
{
    // Only the flags are reset; the rows themselves stay, unlike in DropSpecialAbilityRows.
    for (auto& l_pRow : SpecialAbilityRows) {
        l_pRow->Flags = 0;
    }
}

void TdlgCreatureEdit::DropFeatRows()
{
    FeatRows.clear();
}

void TdlgCreatureEdit::ClearMetamagicCounts(int32_t a_nMetamagic)
{
    // Numbers outside 1 to 6 leave both the counts and the table untouched.
    if (a_nMetamagic < 1 || a_nMetamagic > 6) {
        return;
    }
    // Goes through the lists of all classes, not just the slot checked on the page, and the table
    // is rebuilt once afterwards.
    for (auto& r_list : ClassSpellLists) {
        for (auto& l_pEntry : r_list) {
            SetMetamagicCount(*l_pEntry, a_nMetamagic, 0);
        }
    }
    BuildSpellTable();
}

// r_sText is both input and output: it arrives as typed and is replaced by the count accepted or,
// on bad input, by the count already stored.
void TdlgCreatureEdit::CommitSpellCount(TCreatureSpellEntry& r_entry, QString& r_sText)
{
    const int32_t l_nMetamagic = SelectedObject(cbMetamagic);
    // Stays 0 when the table or the cell is missing, so the spell then counts at its own level.
    int32_t l_nAdjust = 0;
    std::unique_ptr<C2DA> l_pMetaMagic = LoadToolset2DA("METAMAGIC");
    if (l_pMetaMagic != nullptr && l_nMetamagic >= 0) {
        StatsIntCell(*l_pMetaMagic, l_nMetamagic, "LevelAdjustment", l_nAdjust);
    }
    const int32_t l_nEffective = r_entry.Level + l_nAdjust;
    bool l_bOk = false;
    int32_t l_nValue = r_sText.trimmed().toInt(&l_bOk);
    if (!l_bOk || l_nValue < 0) {
        r_sText = QString::number(GetMetamagicCount(r_entry, l_nMetamagic));
        return;
    }
    // A level 7 spell with an adjustment of 2 reaches 9 and is accepted; a level 8 spell reaches
    // 10 and is refused with a message. A typed 0 passes without a message, and nothing is stored.
    if (l_nEffective > 9) {
        if (l_nValue >= 1) {
            MessageBoxHidingPreview(this, TavToQString(GetTlkString(kCsEpicSpellStrRef)),
                                    TavToQString(GetTlkString(itemsheet::kCaptionStrRef)), qdv::forms::Icon::kNone,
                                    qdv::forms::Buttons::kOk);
            r_sText = QString::number(GetMetamagicCount(r_entry, l_nMetamagic));
        }
        return;
    }
    const int32_t l_nSlot = CheckedSpellSlot();
    // For this one class a count above 1 is lowered without a message: 3 is stored and shown as 1.
    if (SelectedObject(cbClass[static_cast<size_t>(l_nSlot)]) - 1 == kCsSingleCountClassRow && l_nValue > 1) {
        l_nValue = 1;
    }
    // The count is kept in a byte, so a larger number stops at 255 instead of wrapping.
    l_nValue = std::min(l_nValue, 255);
    SetMetamagicCount(r_entry, l_nMetamagic, static_cast<uint8_t>(l_nValue));
    r_sText = QString::number(l_nValue);
    // The summary is rebuilt from the stored counts, so it has to follow SetMetamagicCount.
    BuildClassSpellSummary(l_nSlot);
    ShowSpellSummary();
}
