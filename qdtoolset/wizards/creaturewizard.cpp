// The creature wizard's form, its step machine, the class page and the pages' Next rules.
#include "qdtoolset/creaturewizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/lumarinpanel.h"
#include "qdtoolset/panelhandlers.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/qdnamegen.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace creaturewizard_cpp {

// Must be the same text that FillClassNames in the level-up wizard gives to a class without a
// name, as entries are recognised by it.
constexpr const char* kInvalidClass = "--INVALID--";
// Upper limit on the entries that one refresh of the class list removes as invalid.
constexpr int kMaxInvalidRemovals = 1000;
constexpr int32_t kCreaturePalette = 11;
// Used for finding a free name, for the check before saving and as the type of the finished
// template, so that all three look at the same kind of resource.
constexpr uint16_t kCreatureType = 2027;

QPushButton* AddButton(QWidget* a_pParent, const char* a_pName, const char* a_pText, int a_nTag)
{
    auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), a_pParent);
    l_pButton->setObjectName(a_pName);
    qdv::forms::SetTag(l_pButton, a_nTag);
    return l_pButton;
}

// The returned label can still be moved: the class page gives its two column headings another
// geometry.
QLabel* AddLabel(QWidget* a_pParent, const char* a_pName, const char* a_pText, int a_nTag, int a_nTop)
{
    auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), a_pParent);
    l_pLabel->setObjectName(a_pName);
    l_pLabel->setWordWrap(true);
    l_pLabel->setGeometry(16, a_nTop, 460, 22);
    qdv::forms::SetTag(l_pLabel, a_nTag);
    return l_pLabel;
}

}  // namespace creaturewizard_cpp

using namespace creaturewizard_cpp;

// A cell that cannot be read gives an empty string, so callers need a single test.
CTavString CreatureTableText(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// The value starts at 0 and the result tells whether the cell was read. Callers that need to tell
// a missing cell from a stored 0 must look at the result.
bool CreatureTableInt(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    r_nValue = 0;
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// ---- The hit-point rule ----

int32_t RoundHitPointSum(float a_fSum)
{
    const float l_fWhole = std::floor(a_fSum);
    const int32_t l_nWhole = static_cast<int32_t>(l_fWhole);
    // Exactly one half rounds down: 7.5 gives 7, while 7.75 gives 8.
    return a_fSum - l_fWhole > 0.5f ? l_nWhole + 1 : l_nWhole;
}

// Gives the total with Constitution, at least one point per hit die, and adjusts the base to fit.
// With base 4, five dice and a modifier of -1 the total would be -1. It is raised to 5 and the
// base becomes 10, since 10 - 5 is 5 again.
int32_t ApplyHitPointMinimum(int32_t& r_nBase, int32_t a_nHitDice, int32_t a_nConModifier)
{
    int32_t l_nTotal = r_nBase + a_nHitDice * a_nConModifier;
    if (l_nTotal < a_nHitDice) {
        l_nTotal = a_nHitDice;
    }
    // Also true when the total met the minimum by itself. The base then comes out as the value it
    // already had.
    if (l_nTotal == a_nHitDice) {
        r_nBase = a_nHitDice - a_nHitDice * a_nConModifier;
    }
    return l_nTotal;
}

TQDClassModifiers CreatureClassModifiers(const TQDCreature& a_creature)
{
    TQDClassModifiers l_modifiers;
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        l_modifiers.m_aClassId[i] = a_creature.GetClass(i).m_nClassId;
        // A negative level is raised to 0 first, because -1 would turn into 255 in the unsigned
        // byte.
        l_modifiers.m_aClassLevel[i] = static_cast<uint8_t>(std::max<int16_t>(a_creature.GetClass(i).m_nLevel, 0));
    }
    l_modifiers.m_nRace = a_creature.Race;
    // Runs last, since it works from the classes, levels and race filled in above.
    ComputeBaseSavingThrows(l_modifiers);
    return l_modifiers;
}

int32_t AdjustedConstitutionModifier(const TQDCreature& a_creature)
{
    // The class and race adjustment is added to the score before the modifier is taken, not to the
    // modifier.
    return GetAbilityModifier(a_creature.Con + CreatureClassModifiers(a_creature).ConAdjust);
}

// ---- The class page ----

TClassSlotPage::TClassSlotPage(QWidget* a_pPage, bool a_bFirstDeletable, std::function<void()> a_changed)
    : m_changed(std::move(a_changed))
{
    // The widgets belong to a_pPage and this object keeps plain pointers to them. The handlers
    // below capture this, so the object must stay alive as long as the widgets can send signals.
    lbClasses = new QListWidget(a_pPage);
    lbClasses->setObjectName("lbClasses");
    lbClasses->setGeometry(16, 96, 180, 220);
    qdv::forms::SetTag(lbClasses, 15);
    bClassAdd = AddButton(a_pPage, "bClassAdd", "Add >>", 16);
    bClassAdd->setGeometry(204, 120, 64, 24);
    // Enabled by the owning dialog once a class is clicked and a slot is free.
    bClassAdd->setEnabled(false);
    AddLabel(a_pPage, "lClass", "Class", 17, 72)->setGeometry(276, 72, 120, 20);
    AddLabel(a_pPage, "lLevel", "Level", 18, 72)->setGeometry(404, 72, 60, 20);
    static const char* const kClassNames[kSlots] = {"eClass1", "eClass2", "eClass3"};
    static const char* const kLevelNames[kSlots] = {"eClass1Level", "eClass2Level", "eClass3Level"};
    static const char* const kUpDownNames[kSlots] = {"udClass1Level", "udClass2Level", "udClass3Level"};
    static const char* const kDeleteNames[kSlots] = {"bClass1Delete", "bClass2Delete", "bClass3Delete"};
    for (int i = 0; i < kSlots; ++i) {
        // Rows are 32 apart, so the three slots start at 96, 128 and 160.
        const int l_nTop = 96 + i * 32;
        eClass[i] = new QLineEdit(a_pPage);
        eClass[i]->setObjectName(kClassNames[i]);
        eClass[i]->setReadOnly(true);
        eClass[i]->setGeometry(276, l_nTop, 120, 22);
        qdv::forms::SetTag(eClass[i], 19);
        // Each level is held twice, as text here and as a number in the spin box beside it. The
        // two may differ while the user is typing, and CanNext looks for just that.
        eClassLevel[i] = new QLineEdit(QStringLiteral("1"), a_pPage);
        eClassLevel[i]->setObjectName(kLevelNames[i]);
        eClassLevel[i]->setMaxLength(2);
        eClassLevel[i]->setGeometry(404, l_nTop, 32, 22);
        qdv::forms::SetTag(eClassLevel[i], 20);
        udClassLevel[i] = new QSpinBox(a_pPage);
        udClassLevel[i]->setObjectName(kUpDownNames[i]);
        udClassLevel[i]->setRange(kMinLevel, kMaxLevel);
        udClassLevel[i]->setGeometry(438, l_nTop, 18, 22);
        qdv::forms::SetTag(udClassLevel[i], 20);
        bClassDelete[i] = AddButton(a_pPage, kDeleteNames[i], "X", 21);
        bClassDelete[i]->setGeometry(460, l_nTop, 22, 22);
        if (i == 0 && !a_bFirstDeletable) {
            bClassDelete[i]->hide();
        }
        // Carries a change made with the arrows over to the text.
        QObject::connect(udClassLevel[i], &QSpinBox::valueChanged, a_pPage, [this, i](int a_nValue) {
            eClassLevel[i]->setText(QString::number(a_nValue));
            if (m_changed) {
                m_changed();
            }
        });
        // textEdited reports typing only, so the setText calls in this class do not come back
        // here.
        QObject::connect(eClassLevel[i], &QLineEdit::textEdited, a_pPage, [this, i] { LevelEdited(i); });
        // The spin box is silent inside ClearSlot, so the callback does not run while the owner is
        // still being built.
        ClearSlot(i);
    }
}

// Carries typed text over to the spin box. Text that is empty or out of range stays visible while
// the spin box keeps its old value: with a lower limit of 5, typing 3 leaves 5 in the spin box.
void TClassSlotPage::LevelEdited(int a_nSlot)
{
    QLineEdit* l_pEdit = eClassLevel[a_nSlot];
    QString l_sDigits;
    for (const QChar l_c : l_pEdit->text()) {
        if (l_c.isDigit()) {
            l_sDigits += l_c;
        }
    }
    if (l_sDigits != l_pEdit->text()) {
        // Removes everything that is not a digit, for instance 1a becomes 1.
        l_pEdit->setText(l_sDigits);
    }
    bool l_bOk = false;
    const int l_nValue = l_sDigits.toInt(&l_bOk);
    QSpinBox* l_pUpDown = udClassLevel[a_nSlot];
    if (l_bOk && l_nValue >= l_pUpDown->minimum() && l_nValue <= l_pUpDown->maximum()) {
        // Without this the spin box would answer by rewriting the text, turning 05 into 5 under
        // the cursor, and the callback would run twice.
        const QSignalBlocker l_block(l_pUpDown);
        l_pUpDown->setValue(l_nValue);
    }
    if (m_changed) {
        m_changed();
    }
}

// Rebuilds the list from all names, then takes out the classes held in slots and the invalid
// entries. This is also how a class returns to the list after its slot was deleted.
void TClassSlotPage::RefreshClassList(const TQDRowNames& a_names)
{
    lbClasses->clear();
    for (int32_t i = 0; i < a_names.Count(); ++i) {
        auto* l_pItem = new QListWidgetItem(TavToQString(a_names.Text(i)));
        // Keeps the table row with the name, since the position in the list changes as entries are
        // removed.
        l_pItem->setData(Qt::UserRole, a_names.Object(i));
        lbClasses->addItem(l_pItem);
    }
    bClassAdd->setEnabled(lbClasses->currentRow() >= 0);
    for (int i = 0; i < kSlots; ++i) {
        if (eClass[i]->text().isEmpty()) {
            continue;
        }
        // Matches the whole name without regard to case.
        const QList<QListWidgetItem*> l_found = lbClasses->findItems(eClass[i]->text(), Qt::MatchFixedString);
        if (!l_found.isEmpty()) {
            // Deleting an item also takes it out of its list widget.
            delete l_found.front();
        }
    }
    int l_nRemovals = 0;
    // Runs backwards so that a removal does not shift the rows still to be checked.
    for (int i = lbClasses->count() - 1; i >= 0 && l_nRemovals < kMaxInvalidRemovals; --i) {
        if (lbClasses->item(i)->text() == QLatin1String(kInvalidClass)) {
            delete lbClasses->takeItem(i);
            ++l_nRemovals;
        }
    }
}

// The name field is the only record of whether a slot is used. Returns -1 when all are.
int TClassSlotPage::FirstEmptySlot() const
{
    for (int i = 0; i < kSlots; ++i) {
        if (eClass[i]->text().isEmpty()) {
            return i;
        }
    }
    return -1;
}

// Moves the current class from the list into the first free slot at level 1. Without a current
// class or a free slot nothing changes and the result is false.
bool TClassSlotPage::AddSelectedClass()
{
    QListWidgetItem* l_pItem = lbClasses->currentItem();
    const int l_nSlot = FirstEmptySlot();
    if (l_pItem == nullptr || l_nSlot < 0) {
        return false;
    }
    // The text is copied before the item is deleted below.
    eClass[l_nSlot]->setText(l_pItem->text());
    eClassLevel[l_nSlot]->setEnabled(true);
    udClassLevel[l_nSlot]->setEnabled(true);
    bClassDelete[l_nSlot]->setEnabled(true);
    {
        // Silent, so that the callback runs once at the end, when the slot and the list agree.
        const QSignalBlocker l_block(udClassLevel[l_nSlot]);
        udClassLevel[l_nSlot]->setValue(1);
    }
    eClassLevel[l_nSlot]->setText(QStringLiteral("1"));
    // takeItem hands the item over to the caller, who has to delete it.
    delete lbClasses->takeItem(lbClasses->row(l_pItem));
    lbClasses->setCurrentRow(-1);
    bClassAdd->setEnabled(false);
    for (int i = lbClasses->count() - 1; i >= 0; --i) {
        if (lbClasses->item(i)->text() == QLatin1String(kInvalidClass)) {
            delete lbClasses->takeItem(i);
        }
    }
    if (m_changed) {
        m_changed();
    }
    return true;
}

// Empties one slot without running the callback, which is left to the callers.
void TClassSlotPage::ClearSlot(int a_nSlot)
{
    eClass[a_nSlot]->clear();
    eClassLevel[a_nSlot]->setEnabled(false);
    udClassLevel[a_nSlot]->setEnabled(false);
    bClassDelete[a_nSlot]->setEnabled(false);
    const QSignalBlocker l_block(udClassLevel[a_nSlot]);
    // The lower limit goes back before the value: a limit of 5 set by the level-up wizard would
    // hold the value at 5 instead of 1.
    udClassLevel[a_nSlot]->setMinimum(kMinLevel);
    udClassLevel[a_nSlot]->setValue(1);
    eClassLevel[a_nSlot]->setText(QStringLiteral("1"));
}

// Copies a slot over another and leaves the source as it is. DeleteSlot then overwrites or clears
// the source.
void TClassSlotPage::MoveSlot(int a_nFrom, int a_nTo)
{
    eClass[a_nTo]->setText(eClass[a_nFrom]->text());
    const QSignalBlocker l_block(udClassLevel[a_nTo]);
    // The limit moves before the value. If the target had a limit of 5, an incoming level 2 would
    // otherwise be held at 5.
    udClassLevel[a_nTo]->setMinimum(udClassLevel[a_nFrom]->minimum());
    udClassLevel[a_nTo]->setValue(udClassLevel[a_nFrom]->value());
    // Copied separately, because half-typed text may differ from the spin box and should move as
    // it is.
    eClassLevel[a_nTo]->setText(eClassLevel[a_nFrom]->text());
    eClassLevel[a_nTo]->setEnabled(true);
    udClassLevel[a_nTo]->setEnabled(true);
    bClassDelete[a_nTo]->setEnabled(true);
}

// With Fighter, Rogue and Wizard in the slots, deleting slot 0 leaves Rogue, Wizard and an empty
// last slot. The class does not return to the list by itself, so callers refresh the list
// afterwards. An unused or invalid slot number does nothing.
void TClassSlotPage::DeleteSlot(int a_nSlot)
{
    if (a_nSlot < 0 || a_nSlot >= kSlots || eClass[a_nSlot]->text().isEmpty()) {
        return;
    }
    // Later slots move up one by one, so that no gap is left between used slots.
    int l_nSlot = a_nSlot;
    while (l_nSlot + 1 < kSlots && !eClass[l_nSlot + 1]->text().isEmpty()) {
        MoveSlot(l_nSlot + 1, l_nSlot);
        ++l_nSlot;
    }
    // After the moves this is the last slot that was used, and its contents now stand one slot
    // higher.
    ClearSlot(l_nSlot);
    if (m_changed) {
        m_changed();
    }
}

void TClassSlotPage::ClearSlots()
{
    for (int i = 0; i < kSlots; ++i) {
        ClearSlot(i);
    }
}

bool TClassSlotPage::IsSlotUsed(int a_nSlot) const
{
    return !eClass[a_nSlot]->text().isEmpty();
}

CTavString TClassSlotPage::SlotClassName(int a_nSlot) const
{
    return QStringToTav(eClass[a_nSlot]->text());
}

// The accepted level, which is always within the allowed range, unlike the text beside it.
int32_t TClassSlotPage::SlotLevel(int a_nSlot) const
{
    return udClassLevel[a_nSlot]->value();
}

// Returns the number as typed, or -1 when the text is not a number.
int32_t TClassSlotPage::SlotEditNumber(int a_nSlot) const
{
    bool l_bOk = false;
    const int l_nValue = eClassLevel[a_nSlot]->text().toInt(&l_bOk);
    return l_bOk ? l_nValue : -1;
}

void TClassSlotPage::SetSlotLevel(int a_nSlot, int32_t a_nLevel)
{
    udClassLevel[a_nSlot]->setValue(a_nLevel);
    // Read back from the spin box, which may have limited the value. Set explicitly because the
    // spin box sends no signal when its value stays the same.
    eClassLevel[a_nSlot]->setText(QString::number(udClassLevel[a_nSlot]->value()));
}

// The first slot is enough as proof that a class was chosen, since used slots have no gaps.
bool TClassSlotPage::CanNext() const
{
    if (!IsSlotUsed(0)) {
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        // Text that the spin box did not accept holds the wizard on this page until it is
        // corrected.
        if (IsSlotUsed(i) && SlotEditNumber(i) != SlotLevel(i)) {
            return false;
        }
    }
    return true;
}

// ---- The form ----

const int32_t TdlgCreatureWizard::kCaptionTable[59][3] = {
    {-1, -1, -1},    {7765, -1, -1},  {7729, 7733, 7733}, {7730, 7734, 7734}, {7731, 7732, 7732}, {67, 7207, 7208},
    {5844, -1, -1},  {1504, -1, -1},  {7738, -1, -1},     {7739, -1, -1},     {-1, -1, -1},       {7744, -1, -1},
    {7740, -1, -1},  {7741, -1, -1},  {7742, -1, -1},     {-1, 7747, 7747},   {7743, 7755, 7755}, {144, -1, -1},
    {2318, -1, -1},  {-1, -1, -1},    {-1, 7746, 7746},   {-1, 7745, 7745},   {7758, -1, -1},     {7756, -1, -1},
    {7757, -1, -1},  {150, -1, -1},   {2297, -1, -1},     {147, -1, -1},      {-1, -1, -1},       {-1, -1, -1},
    {-1, -1, -1},    {7442, -1, -1},  {154, -1, -1},      {7759, -1, -1},     {-1, -1, -1},       {7760, -1, -1},
    {7761, -1, -1},  {-1, -1, -1},    {7762, -1, -1},     {7763, -1, -1},     {-1, -1, -1},       {7765, -1, -1},
    {7764, -1, -1},  {7766, -1, -1},  {7737, -1, -1},     {7735, -1, -1},     {7731, -1, -1},     {7767, -1, -1},
    {7768, -1, -1},  {7769, -1, -1},  {-1, -1, -1},       {1505, -1, -1},     {154, -1, -1},      {258, -1, -1},
    {-1, -1, -1},    {7224, -1, -1},  {63834, -1, -1},    {63835, -1, -1},    {-1, -1, -1},
};

// The order matters: the form comes first, the creature is reset before the rules are built over
// it, and the lists are filled from those rules. The steps need the finished pages, and GoToStep
// needs the steps.
TdlgCreatureWizard::TdlgCreatureWizard(QWidget* a_pOwner)
    : QDialog(a_pOwner), m_pBlueprint(std::make_unique<TQDCreatureTemplate>())
{
    setObjectName("dlgCreatureWizard");
    setWindowTitle("Creature Wizard");
    qdv::forms::SetTag(this, 1);
    BuildForm();
    std::vector<qdv::forms::LocalizeRow> l_rows;
    for (const auto& l_row : kCaptionTable) {
        l_rows.push_back({l_row[0], l_row[1], l_row[2]});
    }
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
    // Needs the preview panel that BuildForm creates.
    m_pPanelHandler = std::make_unique<TLumarinPanelEventHandlerForObject>(apAppearance, this);
    ResetCreature();
    LoadCaptions();
    m_pRules = std::make_unique<TCreatureListFiles>(m_pBlueprint.get(), nullptr);
    FillLists();
    FillFactions();
    // Shows the faction that ResetCreature put into the blueprint.
    SetFaction(m_pBlueprint->FactionID);
    m_paletteLoader.Init(tvPaletteSelector, &m_categories);
    m_paletteLoader.LoadPalette(kCreaturePalette, false);
    m_paletteLoader.PruneAndSort();
    DefineSteps();
    GoToStep(0);
    WriteFile = true;
}

// The timer stops first, because its tick draws through the panel handler that is released next.
TdlgCreatureWizard::~TdlgCreatureWizard()
{
    tmIdle->stop();
    m_pPanelHandler.reset();
    DeletePreviewModel();
}

// Creates the pages and connects them; their order in the wizard is set in DefineSteps. The tags
// are rows of kCaptionTable, whose captions replace the texts given here where there is a
// reference.
void TdlgCreatureWizard::BuildForm()
{
    resize(520, 440);
    auto* l_pLayout = new QVBoxLayout(this);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName("pcPages");
    l_pLayout->addWidget(pcPages, 1);
    const auto l_page = [this](const char* a_pName, int a_nTag) {
        auto* l_pPage = new QWidget(pcPages);
        l_pPage->setObjectName(a_pName);
        qdv::forms::SetTag(l_pPage, a_nTag);
        pcPages->addWidget(l_pPage);
        return l_pPage;
    };
    pStart = l_page("pStart", -1);
    AddLabel(pStart, "lTitleStart", "Creature Wizard", 41, 12);
    AddLabel(pStart, "lDescriptionStart1", "This wizard helps you create a new creature blueprint.", 42, 48);
    AddLabel(pStart, "lDescriptionStart2", "Choose its race, classes, look, faction and name.", 43, 88);
    AddLabel(pStart, "lDescriptionStart3", "Press Next to begin.", 44, 128);
    auto* l_pNoShow = new QCheckBox(QStringLiteral("Do not show this page again"), pStart);
    l_pNoShow->setObjectName("xbDoNotShowAgain");
    qdv::forms::SetTag(l_pNoShow, 45);
    l_pNoShow->hide();

    pRacialType = l_page("pRacialType", -1);
    AddLabel(pRacialType, "lTitleRacialType", "Racial Type", 7, 12);
    AddLabel(pRacialType, "lDescriptionRacialType1", "Select the race of the creature.", 8, 36);
    AddLabel(pRacialType, "lDescriptionRacialType2", "The race sets its defaults.", 9, 72);
    lbRacialType = new QListWidget(pRacialType);
    lbRacialType->setObjectName("lbRacialType");
    lbRacialType->setGeometry(16, 112, 300, 220);
    qdv::forms::SetTag(lbRacialType, 10);
    // Next depends on a race being chosen, so each change of row checks it again.
    QObject::connect(lbRacialType, &QListWidget::currentRowChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(lbRacialType, &QListWidget::itemDoubleClicked, this, [this] {
        if (bNext->isEnabled()) {
            NextStep();
        }
    });

    pClassLevel = l_page("pClassLevel", -1);
    BuildClassPage();
    pAppearancePortrait = l_page("pAppearancePortrait", -1);
    BuildAppearancePage();

    pFaction = l_page("pFaction", -1);
    AddLabel(pFaction, "lTitleFaction", "Faction", 55, 12);
    AddLabel(pFaction, "lDescFaction1", "Select the faction of the creature.", 56, 36);
    AddLabel(pFaction, "lDescFaction2", "Its faction decides whom it attacks.", 57, 72);
    lbFactions = new QListWidget(pFaction);
    lbFactions->setObjectName("lbFactions");
    lbFactions->setGeometry(16, 112, 300, 220);
    qdv::forms::SetTag(lbFactions, 58);
    QObject::connect(lbFactions, &QListWidget::currentRowChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(lbFactions, &QListWidget::itemDoubleClicked, this, [this] {
        if (bNext->isEnabled()) {
            NextStep();
        }
    });

    pName = l_page("pName", -1);
    AddLabel(pName, "lTitleName", "Name", 32, 12);
    AddLabel(pName, "lDescriptionName", "Type the name of the creature.", 33, 36);
    lCreatureName = AddLabel(pName, "lCreatureName", "First Name", 52, 80);
    eCreatureName = new QLineEdit(pName);
    eCreatureName->setObjectName("eCreatureName");
    eCreatureName->setGeometry(16, 104, 260, 22);
    qdv::forms::SetTag(eCreatureName, 34);
    bRandom = AddButton(pName, "bRandom", "Random", 51);
    bRandom->setGeometry(284, 104, 80, 22);
    lLastName = AddLabel(pName, "lLastName", "Last Name", 53, 136);
    eLastName = new QLineEdit(pName);
    eLastName->setObjectName("eLastName");
    eLastName->setGeometry(16, 160, 260, 22);
    qdv::forms::SetTag(eLastName, 54);
    bRandomLastName = AddButton(pName, "bRandomLastName", "Random", 51);
    bRandomLastName->setGeometry(284, 160, 80, 22);
    QObject::connect(eCreatureName, &QLineEdit::textChanged, this, [this] { UpdateNextButton(); });
    QObject::connect(bRandom, &QPushButton::clicked, this, [this] {
        CQDNameGen l_names;
        // The second argument is 1 when the gender is 1 and 0 for other genders. The button for
        // the last name passes 2 instead.
        eCreatureName->setText(TavToQString(l_names.GetRandomName(m_pBlueprint->Race, m_pBlueprint->Gender == 1 ? 1 : 0)));
    });
    QObject::connect(bRandomLastName, &QPushButton::clicked, this, [this] {
        CQDNameGen l_names;
        eLastName->setText(TavToQString(l_names.GetRandomName(m_pBlueprint->Race, 2)));
    });

    pPaletteSelect = l_page("pPaletteSelect", 0);
    AddLabel(pPaletteSelect, "lPaletteSelect", "Palette Category", 35, 12);
    AddLabel(pPaletteSelect, "Label4", "Select the category the blueprint is filed under.", 36, 36);
    tvPaletteSelector = new QTreeWidget(pPaletteSelect);
    tvPaletteSelector->setObjectName("tvPaletteSelector");
    tvPaletteSelector->setHeaderHidden(true);
    tvPaletteSelector->setGeometry(16, 80, 460, 260);
    qdv::forms::SetTag(tvPaletteSelector, 37);
    tvPaletteSelector->viewport()->installEventFilter(this);
    QObject::connect(tvPaletteSelector, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* a_pNode) {
        if (a_pNode != nullptr) {
            // Tells the next mouse press to leave the selection to the tree, see
            // tvPaletteSelectorMouseDown.
            m_bKeepTreeSelection = true;
        }
        UpdateNextButton();
    });
    // Opening and closing a node are treated alike: the node becomes the current one.
    for (auto l_signal : {&QTreeWidget::itemExpanded, &QTreeWidget::itemCollapsed}) {
        QObject::connect(tvPaletteSelector, l_signal, this, [this](QTreeWidgetItem* a_pNode) {
            tvPaletteSelector->setCurrentItem(a_pNode);
            m_bKeepTreeSelection = true;
        });
    }
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemClicked, this, [this] { UpdateNextButton(); });
    QObject::connect(tvPaletteSelector, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateNextButton();
        if (bNext->isEnabled()) {
            NextStep();
        }
    });

    pReview = l_page("pReview", 0);
    AddLabel(pReview, "lTitleReview", "Review", 38, 12);
    AddLabel(pReview, "lDescriptionReview", "The creature as it will be made.", 39, 36);
    mSummary = new QPlainTextEdit(pReview);
    mSummary->setObjectName("mSummary");
    mSummary->setReadOnly(true);
    mSummary->setGeometry(16, 72, 460, 280);
    qdv::forms::SetTag(mSummary, 40);

    pFinish = l_page("pFinish", -1);
    AddLabel(pFinish, "lFinishDescription", "Finish", 46, 12);
    AddLabel(pFinish, "lDescriptionFinish1", "Press Finish to create the creature blueprint.", 47, 48);
    AddLabel(pFinish, "lDescriptionFinish2", "It joins the custom palette.", 48, 88);
    xbLaunchCreatureEditor = new QCheckBox(QStringLiteral("Launch Creature Properties Dialog"), pFinish);
    xbLaunchCreatureEditor->setObjectName("xbLaunchCreatureEditor");
    xbLaunchCreatureEditor->setGeometry(16, 140, 400, 22);
    qdv::forms::SetTag(xbLaunchCreatureEditor, 49);

    auto* l_pButtons = new QHBoxLayout();
    bHelp = AddButton(this, "bHelp", "Help", 0);
    bHelp->hide();
    bBack = AddButton(this, "bBack", "< Back", 2);
    bNext = AddButton(this, "bNext", "Next >", 3);
    bFinish = AddButton(this, "bFinish", "Finish", 4);
    bCancel = AddButton(this, "bCancel", "Cancel", 5);
    l_pButtons->addWidget(bHelp);
    l_pButtons->addStretch(1);
    for (QPushButton* l_pButton : {bBack, bNext, bFinish, bCancel}) {
        // Stops Qt from making a focused button the default, so Enter goes to the button chosen by
        // UpdateNextButton or ShowFinishButton.
        l_pButton->setAutoDefault(false);
        l_pButtons->addWidget(l_pButton);
    }
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(bBack, &QPushButton::clicked, this, [this] { PreviousStep(); });
    QObject::connect(bNext, &QPushButton::clicked, this, [this] { NextStep(); });
    // Finish is the Next of the last page: NextStep runs FinishNext, which saves and closes the
    // dialog.
    QObject::connect(bFinish, &QPushButton::clicked, this, [this] { NextStep(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(bHelp, &QPushButton::clicked, this, [this] {
        AppMessageBoxHidingForm(QStringLiteral("Help is not implemented yet."), QStringLiteral("Error"),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk, this);
    });
    tmIdle = new QTimer(this);
    tmIdle->setObjectName("tmIdle");
    // Gives up to 25 ticks per second for the preview.
    tmIdle->setInterval(40);
    QObject::connect(tmIdle, &QTimer::timeout, this, [this] { ApplicationIdle(); });
}

void TdlgCreatureWizard::BuildClassPage()
{
    AddLabel(pClassLevel, "lTitleClassLevel", "Classes and Levels", 11, 12);
    AddLabel(pClassLevel, "lDescriptionClassLevel1", "Add up to three classes.", 12, 36);
    AddLabel(pClassLevel, "lDescriptionClassLevel2", "Give each its level.", 13, 54);
    AddLabel(pClassLevel, "lDescriptionClassLevel3", "", 14, 330);
    // The first slot can be deleted here, unlike in the level-up wizard, and every change in a
    // slot checks the Next button again.
    ClassPage = std::make_unique<TClassSlotPage>(pClassLevel, true, [this] { UpdateNextButton(); });
    QObject::connect(ClassPage->bClassAdd, &QPushButton::clicked, this, [this] { ClassAdd(); });
    QObject::connect(ClassPage->lbClasses, &QListWidget::itemDoubleClicked, this, [this] { ClassAdd(); });
    QObject::connect(ClassPage->lbClasses, &QListWidget::itemClicked, this,
                     [this] { ClassPage->bClassAdd->setEnabled(ClassPage->FirstEmptySlot() >= 0); });
    for (int i = 0; i < TClassSlotPage::kSlots; ++i) {
        QObject::connect(ClassPage->bClassDelete[i], &QPushButton::clicked, this, [this, i] { ClassDelete(i); });
    }
}

void TdlgCreatureWizard::ClassAdd()
{
    if (ClassPage->AddSelectedClass()) {
        UpdateNextButton();
    }
}

void TdlgCreatureWizard::ClassDelete(int a_nSlot)
{
    // The slot is emptied before the list is rebuilt, so that its class appears in the list again.
    ClassPage->DeleteSlot(a_nSlot);
    RefreshClassList();
    if (a_nSlot == 0) {
        UpdateNextButton();
    }
}

void TdlgCreatureWizard::RefreshClassList()
{
    ClassPage->RefreshClassList(m_pRules->m_slClassNames);
}

void TdlgCreatureWizard::FillLists()
{
    cbAppearance->clear();
    for (int32_t i = 0; i < m_pRules->m_slAppearanceNames.Count(); ++i) {
        cbAppearance->addItem(TavToQString(m_pRules->m_slAppearanceNames.Text(i)),
                              m_pRules->m_slAppearanceNames.Object(i));
    }
    // Starts without a choice; RacialTypeNext selects the appearance of the race.
    cbAppearance->setCurrentIndex(-1);
    RefreshClassList();
    ClassPage->lbClasses->setCurrentRow(-1);
    cbGender->clear();
    for (int32_t i = 0; i < m_pRules->m_slGenderNames.Count(); ++i) {
        // Genders are stored by their position, which lets RacialTypeNext use the creature's
        // gender directly as an index.
        cbGender->addItem(TavToQString(m_pRules->m_slGenderNames.Text(i)), i);
    }
    lbRacialType->clear();
    for (int32_t i = 0; i < m_pRules->m_slRaceNames.Count(); ++i) {
        auto* l_pItem = new QListWidgetItem(TavToQString(m_pRules->m_slRaceNames.Text(i)));
        l_pItem->setData(Qt::UserRole, m_pRules->m_slRaceNames.Object(i));
        lbRacialType->addItem(l_pItem);
    }
    lbRacialType->setCurrentRow(-1);
}

void TdlgCreatureWizard::FillFactions()
{
    m_pFactions = std::make_unique<FactionSystem>();
    m_pFactions->Load();
    lbFactions->clear();
    std::vector<int32_t> l_ids;
    m_pFactions->GetFactions(&l_ids);
    // Starts at 1, so the first faction returned is not offered.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        auto* l_pItem = new QListWidgetItem(TavToQString(m_pFactions->GetFactionName(l_ids[i])));
        // Choosing and saving go by this id, because the row in the list is not the faction's
        // number.
        l_pItem->setData(Qt::UserRole, l_ids[i]);
        lbFactions->addItem(l_pItem);
    }
}

// When no entry has this id the selection stays as it was.
void TdlgCreatureWizard::SetFaction(int32_t a_nFaction)
{
    for (int i = 0; i < lbFactions->count(); ++i) {
        if (lbFactions->item(i)->data(Qt::UserRole).toInt() == a_nFaction) {
            lbFactions->setCurrentRow(i);
            return;
        }
    }
}

// Hands the finished creature to the caller, who then owns it, and puts an empty one in its place
// so that m_pBlueprint is not left null.
std::unique_ptr<TQDCreatureTemplate> TdlgCreatureWizard::TakeTemplate()
{
    std::unique_ptr<TQDCreatureTemplate> l_pTaken = std::move(m_pBlueprint);
    m_pBlueprint = std::make_unique<TQDCreatureTemplate>();
    // The rule tables work on the creature they were built over: they follow the new one.
    m_pRules = std::make_unique<TCreatureListFiles>(m_pBlueprint.get(), nullptr);
    // Held here until now, so the creature was still alive while the old rules built over it were
    // released.
    return l_pTaken;
}

// Reads the creature the wizard holds at the moment, so it has to be asked before TakeTemplate
// replaces it.
CResRef TdlgCreatureWizard::GetTemplateResRef() const
{
    return m_pBlueprint->TemplateResRef;
}

// ---- Step machine ----

void TdlgCreatureWizard::DefineSteps()
{
    // The position is the step number that other methods rely on: RacialTypeNext tests for step 1
    // and ClassLevelNext reads the visited mark of step 2. A new page in between changes both.
    QWidget* const l_apPages[kStepCount] = {pStart, pRacialType,    pClassLevel, pAppearancePortrait, pFaction,
                                            pName,  pPaletteSelect, pReview,     pFinish};
    for (int i = 0; i < kStepCount; ++i) {
        m_steps[i].page = l_apPages[i];
        m_steps[i].visited = false;
    }
    const auto l_always = [] { return true; };
    // Steps 0 and 7 have no OnNext, so leaving them does no work.
    m_steps[0].CanNext = l_always;
    m_steps[1].OnNext = [this] { return RacialTypeNext(); };
    m_steps[1].CanNext = [this] { return lbRacialType->currentItem() != nullptr; };
    m_steps[2].OnNext = [this] { return ClassLevelNext(); };
    m_steps[2].CanNext = [this] { return ClassLevelCanNext(); };
    m_steps[3].OnNext = [this] { return AppearanceNext(); };
    m_steps[3].CanNext = [this] { return AppearanceCanNext(); };
    m_steps[4].OnNext = [this] { return FactionNext(); };
    m_steps[4].CanNext = [this] { return lbFactions->currentItem() != nullptr; };
    m_steps[5].OnNext = [this] { return NameNext(); };
    m_steps[5].CanNext = [this] { return !eCreatureName->text().isEmpty(); };
    m_steps[6].OnNext = [this] { return PaletteNext(); };
    m_steps[6].CanNext = [this] { return PaletteCanNext(); };
    m_steps[7].CanNext = l_always;
    m_steps[8].OnNext = [this] { return FinishNext(); };
    // Always false, so that UpdateNextButton does not bring Next back in place of Finish on the
    // last page.
    m_steps[8].CanNext = [] { return false; };
}

// A number out of range is ignored. The current step is set before UpdateNextButton, which asks
// that step whether Next is allowed.
void TdlgCreatureWizard::GoToStep(int a_nStep)
{
    if (a_nStep < 0 || a_nStep >= kStepCount) {
        return;
    }
    m_nCurrentStep = a_nStep;
    pcPages->setCurrentWidget(m_steps[a_nStep].page);
    UpdateNextButton();
    bBack->setEnabled(a_nStep != 0);
    // Comes after UpdateNextButton, which has just disabled Next for the last step.
    if (a_nStep == kStepCount - 1) {
        ShowFinishButton();
    }
}

void TdlgCreatureWizard::UpdateNextButton()
{
    const Step& l_step = m_steps[m_nCurrentStep];
    // Signals can arrive while the form is being built and before DefineSteps has run. Next is
    // simply off until then.
    if (!l_step.CanNext) {
        bNext->setEnabled(false);
        return;
    }
    const bool l_bCan = l_step.CanNext();
    bNext->setEnabled(l_bCan);
    // Going back from the last page swaps Finish for Next again here.
    if (l_bCan) {
        bNext->show();
        bFinish->hide();
        bNext->setDefault(true);
    }
}

void TdlgCreatureWizard::ShowFinishButton()
{
    bFinish->show();
    bFinish->setEnabled(true);
    bNext->hide();
    bFinish->setDefault(true);
}

// OnNext does the work of the page and may refuse, in which case the wizard stays where it is and
// the page is not marked as visited.
void TdlgCreatureWizard::NextStep()
{
    Step& l_step = m_steps[m_nCurrentStep];
    if (l_step.OnNext && !l_step.OnNext()) {
        return;
    }
    l_step.visited = true;
    if (m_nCurrentStep < kStepCount - 1) {
        GoToStep(m_nCurrentStep + 1);
    }
}

void TdlgCreatureWizard::PreviousStep()
{
    if (m_nCurrentStep > 0) {
        GoToStep(m_nCurrentStep - 1);
    }
}

void TdlgCreatureWizard::showEvent(QShowEvent* a_pEvent)
{
    QDialog::showEvent(a_pEvent);
    // The timer runs from the first showing on, not while the dialog is still being built.
    tmIdle->start();
}

void TdlgCreatureWizard::paintEvent(QPaintEvent* a_pEvent)
{
    QDialog::paintEvent(a_pEvent);
    RenderPreview();
}

void TdlgCreatureWizard::RenderPreview()
{
    // Checks the handler because it is created after the form and released before it.
    if (m_pPanelHandler != nullptr && apAppearance->isVisible()) {
        m_pPanelHandler->Render();
    }
}

void TdlgCreatureWizard::ApplicationIdle()
{
    // While the application is in front the preview keeps animating.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        RenderPreview();
    }
}

// The press is only observed; the tree still gets it afterwards.
bool TdlgCreatureWizard::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == tvPaletteSelector->viewport() && a_pEvent->type() == QEvent::MouseButtonPress) {
        tvPaletteSelectorMouseDown(static_cast<QMouseEvent*>(a_pEvent)->position().toPoint());
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

void TdlgCreatureWizard::tvPaletteSelectorMouseDown(const QPoint& a_point)
{
    if (!m_bKeepTreeSelection) {
        QTreeWidgetItem* l_pNode = tvPaletteSelector->itemAt(a_point);
        if (l_pNode != nullptr) {
            tvPaletteSelector->setCurrentItem(l_pNode);
        }
    }
    // Cleared last, because setCurrentItem above sets the flag through the currentItemChanged
    // handler.
    m_bKeepTreeSelection = false;
}

// ---- The creature ----

void TdlgCreatureWizard::ResetCreature()
{
    // Resets the existing object instead of making a new one, since the rules were built over this
    // creature.
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    r_creature.TemplateResRef = CResRef();
    r_creature.Conversation = CResRef();
    r_creature.Portrait = CResRef();
    r_creature.IsPC = 0;
    r_creature.FactionID = 1;
    // No category until PaletteNext stores the chosen one.
    r_creature.m_nPaletteID = kNoCategory;
    r_creature.Gender = 2;
    r_creature.PortraitId = 0;
    r_creature.SetAppearance(0);
    r_creature.Phenotype = 0;
    r_creature.Race = 0;
    r_creature.Tail = 0;
    r_creature.Wings = 0;
    r_creature.Str = r_creature.Dex = r_creature.Con = 8;
    r_creature.Int = r_creature.Wis = r_creature.Cha = 8;
    r_creature.FortBonus = r_creature.RefBonus = r_creature.WillBonus = 0;
    r_creature.NaturalAC = 0;
    r_creature.PerceptionRange = 11;
    r_creature.WalkRate = 7;
    r_creature.ChallengeRating = 1.0f;
    r_creature.CRAdjust = 0;
    r_creature.GoodEvil = 50;
    r_creature.LawfulChaotic = 50;
    r_creature.HitPoints = r_creature.CurrentHitPoints = r_creature.MaxHitPoints = 0;
    // ClassLevelNext reads this count as the number of hit dice, so it has to start at zero along
    // with the classes.
    r_creature.m_nCharacterLevelCount = 0;
    r_creature.Plot = 0;
    r_creature.Lootable = 0;
    r_creature.DecayTime = 5000;
    for (uint8_t& r_nRank : r_creature.m_lSkills) {
        r_nRank = 0;
    }
    r_creature.ClearFeats();
    for (TQDClass& r_class : r_creature.m_aClasses) {
        r_class.Clear();
    }
    // Means that no package is set yet. FinishNext looks for one if the value is still 255 then.
    r_creature.StartingPackage = 255;
    r_creature.ClearEquipment();
    r_creature.ClearItems();
}

// Returns the table row stored with the entry, not its place in the list, and -1 when nothing is
// chosen.
int32_t TdlgCreatureWizard::SelectedRace() const
{
    const QListWidgetItem* l_pItem = lbRacialType->currentItem();
    return l_pItem != nullptr ? l_pItem->data(Qt::UserRole).toInt() : -1;
}

CTavString TdlgCreatureWizard::SelectedRaceText() const
{
    const QListWidgetItem* l_pItem = lbRacialType->currentItem();
    return l_pItem != nullptr ? QStringToTav(l_pItem->text()) : CTavString();
}

CTavString TdlgCreatureWizard::GenderLetter(int32_t a_nGender) const
{
    return m_pRules->m_slGenderCodes.Text(a_nGender);
}

// Rebuilds the creature from the chosen race. It runs when the race page is left and again from
// ClassLevelNext, where the current step is 2 and the slots and the preview are left alone.
bool TdlgCreatureWizard::RacialTypeNext()
{
    // 1.
    ResetCreature();
    const int32_t l_nRace = SelectedRace();
    if (l_nRace < 0) {
        return false;
    }
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    r_creature.Race = static_cast<uint8_t>(l_nRace);
    const C2DA& l_races = CachedTable(TTwoDimArrays::RacialTypes);
    // 2.
    const CTavString l_sLabel = CreatureTableText(l_races, l_nRace, "Label").Left(13);
    // The label is cut to 13 characters, which leaves three for an ending within a name of 16.
    CResRef l_cFree;
    const bool l_bFree = g_pTavResMan->GetNewResRef(CResRef(l_sLabel), kCreatureType, l_cFree) != 0;
    // 3.
    int32_t l_nPlayerRace = 0;
    CreatureTableInt(l_races, l_nRace, "PlayerRace", l_nPlayerRace);
    const bool l_bPlayerRace = l_nPlayerRace != 0;
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{lLastName, eLastName, bRandomLastName, bRandom}) {
        // Last name and random names are offered for player races only.
        l_pControl->setVisible(l_bPlayerRace);
    }
    // Other races take the free resource name as their first suggestion. Player races get random
    // names in AppearanceNext.
    if (!l_bPlayerRace && l_bFree) {
        eCreatureName->setText(TavToQString(l_cFree.GetResRefStr()));
    }
    // 4.
    if (m_nCurrentStep == 1) {
        // Done only when the race page itself is left. From ClassLevelNext it would throw away the
        // classes the user has just set.
        int32_t l_nDefaultClass = 0;
        if (CreatureTableInt(l_races, l_nRace, "ToolsetDefaultClass", l_nDefaultClass)) {
            for (int i = 0; i < TClassSlotPage::kSlots; ++i) {
                // Deleting slot 0 moves the later ones up, so doing it once per slot empties them
                // all.
                ClassDelete(0);
            }
            for (int i = 0; i < ClassPage->lbClasses->count(); ++i) {
                if (ClassPage->lbClasses->item(i)->data(Qt::UserRole).toInt() == l_nDefaultClass) {
                    ClassPage->lbClasses->setCurrentRow(i);
                    ClassAdd();
                    break;
                }
            }
        }
        int32_t l_nDefaultLevel = 0;
        if (CreatureTableInt(l_races, l_nRace, "DefaultLevel", l_nDefaultLevel)) {
            // Held within the range of the spin box by SetSlotLevel.
            ClassPage->SetSlotLevel(0, l_nDefaultLevel);
        }
    }
    // 5.
    int32_t l_nAppearance = 0;
    CreatureTableInt(l_races, l_nRace, "Appearance", l_nAppearance);
    r_creature.SetAppearance(static_cast<uint16_t>(l_nAppearance));
    {
        // The choice follows the creature here, so the box must not report it as a change by the
        // user. An appearance that is not in the box clears the choice.
        const QSignalBlocker l_block(cbAppearance);
        cbAppearance->setCurrentIndex(cbAppearance->findData(l_nAppearance));
    }
    // 6.
    const CTavString l_sPortrait = CreatureTableText(CachedTable(TTwoDimArrays::Appearance), l_nAppearance, "PORTRAIT");
    if (!l_sPortrait.IsEmpty()) {
        // The prefix is taken off if present and put back below, so both spellings end alike:
        // po_Bear and Bear both give the base Bear_ and the portrait po_bear_.
        CTavString l_sBase = l_sPortrait;
        if (l_sBase.Left(3).LowerCase() == CTavString("po_")) {
            l_sBase = l_sBase.Right(l_sBase.GetLength() - 3);
        }
        l_sBase = l_sBase + CTavString("_");
        ShowPortrait(MakePortraitResRef(l_sBase, 'm'));
        r_creature.Portrait = CResRef((CTavString("po_") + l_sBase).LowerCase());
        r_creature.PortraitId = GetPortraitId(r_creature.Portrait);
    } else {
        ShowPortrait(CTavString());
    }
    // 7.
    m_pRules->ApplyRace(SelectedRaceText());
    // 8.
    const CTavString l_sResRef = r_creature.Portrait.GetResRefStr();
    // Read again after ApplyRace, which works on the same creature. The length must be below 16
    // because one letter is added: po_bear_ is shown as po_bear_m.
    if (!l_sResRef.IsEmpty() && l_sResRef.GetLength() < 16 && IsValidResRef(l_sResRef)) {
        ShowPortrait(l_sResRef + CTavString("m"));
    }
    // 9.
    {
        const QSignalBlocker l_block(cbGender);
        // A gender beyond the list leaves the box without a choice.
        cbGender->setCurrentIndex(r_creature.Gender < cbGender->count() ? r_creature.Gender : -1);
    }
    for (int i = 0; i < 4; ++i) {
        // Keeps the colours outside the creature, with 0 where it has none. RestoreBodyForFinish
        // writes them back at the end.
        m_aColors[i] = r_creature.m_pColors != nullptr ? r_creature.m_pColors[i] : 0;
    }
    // 10.
    return m_nCurrentStep == 1 ? BuildPreview() : true;
}

void TdlgCreatureWizard::ReportLevelError(const CTavString& a_sClass, int32_t a_nLevels, const CTavString& a_sReason)
{
    MessageBoxHidingForm(this, TavToQString(FormatTlkString(kLevelErrorRef, a_nLevels, a_sClass, a_sReason)),
                         TavToQString(GetTlkString(kErrorCaptionRef)), this, qdv::forms::Icon::kWarning,
                         qdv::forms::Buttons::kOk);
}

// Gives the creature the levels of all used slots, then sets its hit points. Any refusal puts the
// creature back to its race and keeps the wizard on this page.
bool TdlgCreatureWizard::ClassLevelNext()
{
    // 1. The second time the page is left the creature starts again from its race.
    if (m_steps[2].visited) {
        // The levels are added to the creature, so without a fresh start a second pass would turn
        // 5 levels into 10.
        ResetCreature();
        RacialTypeNext();
    }
    // 2., 3.
    float l_fSum = 0.0f;
    bool l_bFailed = false;
    for (int i = 0; i < TClassSlotPage::kSlots; ++i) {
        const CTavString l_sClass = ClassPage->SlotClassName(i);
        const int32_t l_nLevels = ClassPage->SlotLevel(i);
        if (l_sClass.IsEmpty() || l_nLevels < 1) {
            continue;
        }
        // Adds the slot's share to l_fSum. After a refusal the loop goes on, so that all problems
        // are reported at once.
        if (m_pRules->AddClassLevels(l_sClass, l_nLevels, l_fSum, i + 1) != 0) {
            ReportLevelError(l_sClass, l_nLevels, m_pRules->GetMessages());
            l_bFailed = true;
        }
    }
    // 4. All or nothing: a failing slot takes back what the others gave.
    if (l_bFailed) {
        ResetCreature();
        // The current step is 2, so the slots keep what the user entered.
        RacialTypeNext();
        return false;
    }
    // 5. - 9.
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    // Rounded once for all classes, not per class. A sum of 22.5 with four dice, a modifier of 1
    // and Toughness gives base 22, total 26 and maximum 30.
    int32_t l_nBase = RoundHitPointSum(l_fSum);
    const int32_t l_nHitDice = r_creature.m_nCharacterLevelCount;
    const int32_t l_nToughness = r_creature.HasFeat(kToughnessFeat) ? l_nHitDice : 0;
    const int32_t l_nTotal = ApplyHitPointMinimum(l_nBase, l_nHitDice, AdjustedConstitutionModifier(r_creature));
    // Stored after ApplyHitPointMinimum, which may have changed the base.
    r_creature.HitPoints = static_cast<int16_t>(l_nBase);
    r_creature.MaxHitPoints = static_cast<int16_t>(l_nTotal + l_nToughness);
    BuildPreview();
    return true;
}

bool TdlgCreatureWizard::ClassLevelCanNext() const
{
    return ClassPage->CanNext();
}

bool TdlgCreatureWizard::AppearanceNext()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    if (cbAppearance->currentIndex() >= 0) {
        const uint16_t l_nAppearance = static_cast<uint16_t>(cbAppearance->currentData().toInt());
        // An unchanged appearance is not set a second time.
        if (l_nAppearance != r_creature.AppearanceType) {
            r_creature.SetAppearance(l_nAppearance);
        }
    }
    // The appearance names its speed as text. The row of the speed table with the same 2DAName is
    // the number stored as WalkRate.
    const CTavString l_sMoveRate =
        CreatureTableText(CachedTable(TTwoDimArrays::Appearance), r_creature.AppearanceType, "MOVERATE");
    const C2DA& l_speeds = CachedTable(TTwoDimArrays::CreatureSpeed);
    // The search begins at row 1. Without a match the creature keeps the rate it had.
    for (int32_t l_nRow = 1; l_nRow < l_speeds.m_nNumRows; ++l_nRow) {
        if (CreatureTableText(l_speeds, l_nRow, "2DAName") == l_sMoveRate) {
            r_creature.WalkRate = l_nRow;
            break;
        }
    }
    int32_t l_nPlayerRace = 0;
    CreatureTableInt(CachedTable(TTwoDimArrays::RacialTypes), r_creature.Race, "PlayerRace", l_nPlayerRace);
    // Every time this page is left a player race gets new names, which replace those on the name
    // page.
    if (l_nPlayerRace > 0) {
        CQDNameGen l_names;
        eCreatureName->setText(TavToQString(l_names.GetRandomName(r_creature.Race, r_creature.Gender == 1 ? 1 : 0)));
        eLastName->setText(TavToQString(l_names.GetRandomName(r_creature.Race, 2)));
    }
    return true;
}

bool TdlgCreatureWizard::FactionNext()
{
    const QListWidgetItem* l_pItem = lbFactions->currentItem();
    if (l_pItem == nullptr) {
        return false;
    }
    // Stores the id kept with the entry, as the list leaves out the first faction.
    m_pBlueprint->FactionID = static_cast<uint16_t>(l_pItem->data(Qt::UserRole).toInt());
    return true;
}

// Derives a free resource name and a tag from the first name, stores both names and prepares the
// review page. It returns false only when no free resource name can be found.
bool TdlgCreatureWizard::NameNext()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    // 1., 2.
    const CTavString l_sFirst = QStringToTav(eCreatureName->text());
    const CTavString l_sLast = QStringToTav(eLastName->text());
    CResRef l_cResRef = MakeValidResRef(l_sFirst, 0, CTavString("creature"));
    // 3.
    int32_t l_nFree = 1;
    // l_nFree becomes 0 for a reserved prefix, whose three characters are then cut off.
    ConfirmReservedResRefPrefix(l_cResRef, true, l_nFree);
    if (l_nFree == 0) {
        const CTavString l_sName = l_cResRef.GetResRefStr();
        l_cResRef = CResRef(l_sName.Right(l_sName.GetLength() - 3));
    }
    // 4. A name that cannot be made free is refused: the wizard never writes over a blueprint.
    if (l_cResRef.IsEmpty() || g_pTavResMan->Exists(l_cResRef, kCreatureType, nullptr) != 0) {
        CResRef l_cNew;
        // When nothing is left of the name, creature serves as the base for the search.
        if (g_pTavResMan->GetNewResRef(l_cResRef.IsEmpty() ? CResRef("creature") : l_cResRef, kCreatureType,
                                       l_cNew) == 0) {
            MessageBoxHidingForm(this, TavToQString(GetTlkString(kNoFreeNameRef)),
                                 TavToQString(GetTlkString(kErrorCaptionRef)), this, qdv::forms::Icon::kError,
                                 qdv::forms::Buttons::kOk);
            return false;
        }
        l_cResRef = l_cNew;
    }
    // 5. - 7.
    r_creature.TemplateResRef = l_cResRef;
    const int32_t l_nLanguage = GetTextLanguage();
    // Removing first makes this a replacement when the page is left again. Names in other
    // languages stay.
    r_creature.FirstName.RemoveString(l_nLanguage);
    r_creature.FirstName.AddString(l_nLanguage, l_sFirst, 0);
    r_creature.LastName.RemoveString(l_nLanguage);
    r_creature.LastName.AddString(l_nLanguage, l_sLast, 0);
    r_creature.Tag = MakeValidTag(l_sFirst, 0);
    // 8. Only the rating's text: the wizard's own hit-point rule stands for the maximum.
    const int16_t l_nMax = r_creature.MaxHitPoints;
    ComputeCreatureStats(r_creature, nullptr, &ChallengeRatingText);
    r_creature.MaxHitPoints = l_nMax;
    // Filled here because the review step has no work of its own. Names, tag and rating text are
    // set by now.
    mSummary->setPlainText(TavToQString(BuildSummary()));
    return true;
}

bool TdlgCreatureWizard::PaletteCanNext() const
{
    const QTreeWidgetItem* l_pNode = tvPaletteSelector->currentItem();
    // The same rule as in PaletteNext's source node: it must be a category without children and
    // with an id of its own.
    return l_pNode != nullptr && l_pNode->childCount() == 0 && m_paletteLoader.GetCategoryId(l_pNode) != kNoCategory;
}

bool TdlgCreatureWizard::PaletteNext()
{
    const QTreeWidgetItem* l_pNode = tvPaletteSelector->currentItem();
    // Kept both in the wizard and in the blueprint, which is what gets saved.
    PaletteID = l_pNode != nullptr ? m_paletteLoader.GetCategoryId(l_pNode) : kNoCategory;
    m_pBlueprint->m_nPaletteID = PaletteID;
    return true;
}

// Writes the kept body parts, head and colours into the creature just before it is saved.
void TdlgCreatureWizard::RestoreBodyForFinish()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    if (r_creature.m_nPartCount > 0 && r_creature.m_pBodyParts != nullptr) {
        if (m_bHaveBodyCopy) {
            // Stops at the shorter of the two, so neither array is read or written past its end.
            for (int32_t i = 0; i < r_creature.m_nPartCount && i < kCreatureBodyParts; ++i) {
                r_creature.m_pBodyParts[i] = m_aBodyParts[i];
            }
            r_creature.AppearanceHead = m_nHead;
        } else {
            // No head model was found for this body: every part still gets the standard body.
            for (int32_t i = 0; i < r_creature.m_nPartCount; ++i) {
                r_creature.m_pBodyParts[i] = 1;
            }
            // These four parts are set to 0 after the loop gave every part 1, so the order
            // matters. The test below skips those that a smaller body does not have.
            for (int32_t l_nPart : {8, 14, 15, 18}) {
                if (l_nPart < r_creature.m_nPartCount) {
                    r_creature.m_pBodyParts[l_nPart] = 0;
                }
            }
            r_creature.AppearanceHead = 1;
        }
    }
    // A new array is made in any case, because the creature may have had no colours at all.
    r_creature.m_pColors = std::make_unique<uint8_t[]>(kCreatureColors);
    for (int i = 0; i < kCreatureColors; ++i) {
        r_creature.m_pColors[i] = m_aColors[i];
    }
}

// Completes the creature, saves it if WriteFile is set and closes the dialog. When saving fails it
// returns false, and the dialog stays open for another attempt.
bool TdlgCreatureWizard::FinishNext()
{
    TQDCreatureTemplate& r_creature = *m_pBlueprint;
    // 1., 2.
    RestoreBodyForFinish();
    r_creature.CurrentHitPoints = r_creature.HitPoints;
    // 3.
    if (r_creature.StartingPackage == 255 && m_pRules->m_pPackageTable != nullptr) {
        const C2DA& l_packages = *m_pRules->m_pPackageTable;
        bool l_bFound = false;
        // Takes the first package row of the first class that has one. Unused class entries have a
        // negative id and skip the inner loop.
        for (int i = 0; i < MAX_NUMBER_OF_CLASSES && !l_bFound; ++i) {
            const int32_t l_nClass = r_creature.GetClass(i).m_nClassId;
            for (int32_t l_nRow = 0; l_nClass >= 0 && l_nRow < l_packages.m_nNumRows; ++l_nRow) {
                int32_t l_nPackageClass = -1;
                if (CreatureTableInt(l_packages, l_nRow, "ClassID", l_nPackageClass) && l_nPackageClass == l_nClass) {
                    r_creature.StartingPackage = static_cast<uint8_t>(l_nRow);
                    l_bFound = true;
                    break;
                }
            }
        }
    }
    // 4.
    r_creature.SetResType(kCreatureType);
    // 5.
    if (WriteFile) {
        const CTavString l_sFile = r_creature.TemplateResRef.GetResRefStr() + CTavString(".utc");
        const std::string l_sPath = GetWorkFolderFile(l_sFile);
        // Checked from left to right, so Save runs only for a name that is present and still free.
        // NameNext found it free, but it may have been taken since then.
        if (r_creature.TemplateResRef.IsEmpty() ||
            g_pTavResMan->Exists(r_creature.TemplateResRef, kCreatureType, nullptr) != 0 ||
            r_creature.Save(CTavString(l_sPath.c_str())) == 0) {
            ReportBlueprintSaveFailure(this, r_creature.TemplateResRef, kCreatureType, false);
            return false;
        }
        // Lets the resource manager find the new file before the dialog closes.
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    // 6.
    LaunchEditor = xbLaunchCreatureEditor->isChecked();
    accept();
    return true;
}
