/*
 * Adds class levels to an existing creature, either a blueprint or a placed instance. The class
 * slots are filled from the creature, with its present levels as the lower limit. On OK the added
 * levels are tried on a copy, and only when every class succeeds is the copy written back and the
 * hit points worked out again. A refused level therefore leaves the creature unchanged and the
 * dialog open. RunLevelUpWizard is the entry point and reports whether the levels were applied.
 */
#include "qdtoolset/creaturelevelupwizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/twoda.h"

// The row number is the control's tag: the title has tag 14 and takes its caption from the last
// row. An entry of -1 means that there is no reference.
const int32_t TfrmCreatureLevelupWizard::kCaptionTable[15][3] = {
    {-1, -1, -1},     {40546, -1, -1}, {5197, 7205, 7206}, {67, 7207, 7208}, {7740, -1, -1},
    {7741, -1, -1},   {7742, -1, -1},  {-1, 7747, 7747},   {7743, 7755, 7755}, {144, -1, -1},
    {2318, -1, -1},   {-1, -1, -1},    {-1, 7746, 7746},   {-1, 7745, 7745},  {40547, -1, -1},
};

// When both creatures are given the instance is the one worked on. The pointers are borrowed, so
// the creature must outlive the dialog.
TfrmCreatureLevelupWizard::TfrmCreatureLevelupWizard(QWidget* a_pOwner, TQDCreatureTemplate* a_pBlueprint,
                                                     TQDCreatureInstance* a_pInstance)
    : QDialog(a_pOwner), m_pBlueprint(a_pBlueprint), m_pInstance(a_pInstance),
      m_pCreature(a_pInstance != nullptr ? static_cast<TQDCreature*>(a_pInstance) : a_pBlueprint)
{
    setObjectName("frmCreatureLevelupWizard");
    setWindowTitle("Creature Levelup Wizard");
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QVBoxLayout(this);
    pClassLevel = new QWidget(this);
    pClassLevel->setObjectName("pClassLevel");
    pClassLevel->setMinimumSize(375, 340);
    l_pLayout->addWidget(pClassLevel, 1);
    auto* l_pTitle = new QLabel(QStringLiteral("Add Levels"), pClassLevel);
    l_pTitle->setObjectName("lTitleClassLevel");
    l_pTitle->setGeometry(16, 12, 400, 20);
    qdv::forms::SetTag(l_pTitle, 14);
    // The first slot gets no visible delete button, and no change callback is needed because OK
    // does not depend on the slots.
    ClassPage = std::make_unique<TClassSlotPage>(pClassLevel, false, nullptr);
    // TClassSlotPage numbers its controls for the creature wizard's larger table, the list being
    // 15 there. They need the numbers of this table, 7 to 13, before LocalizeControls runs.
    qdv::forms::SetTag(ClassPage->lbClasses, 7);
    qdv::forms::SetTag(ClassPage->bClassAdd, 8);
    for (int i = 0; i < TClassSlotPage::kSlots; ++i) {
        qdv::forms::SetTag(ClassPage->eClass[i], 11);
        qdv::forms::SetTag(ClassPage->eClassLevel[i], 12);
        qdv::forms::SetTag(ClassPage->udClassLevel[i], 12);
        qdv::forms::SetTag(ClassPage->bClassDelete[i], 13);
    }
    // The page keeps no pointers to these two labels, so they are found by object name. The second
    // letter tells them apart.
    for (const char* l_pName : {"lClass", "lLevel"}) {
        if (QLabel* l_pLabel = pClassLevel->findChild<QLabel*>(l_pName)) {
            qdv::forms::SetTag(l_pLabel, l_pName[1] == 'C' ? 9 : 10);
        }
    }
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch(1);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName("bOK");
    bOK->setDefault(true);
    qdv::forms::SetTag(bOK, 2);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName("bCancel");
    qdv::forms::SetTag(bCancel, 3);
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    std::vector<qdv::forms::LocalizeRow> l_rows;
    for (const auto& l_row : kCaptionTable) {
        l_rows.push_back({l_row[0], l_row[1], l_row[2]});
    }
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
    setSizeGripEnabled(true);
    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    const auto l_add = [this] {
        if (ClassPage->AddSelectedClass()) {
            // Rebuilding the list from ClassNames leaves out the classes that are now in a slot.
            ClassPage->RefreshClassList(ClassNames);
        }
    };
    QObject::connect(ClassPage->bClassAdd, &QPushButton::clicked, this, l_add);
    QObject::connect(ClassPage->lbClasses, &QListWidget::itemDoubleClicked, this, l_add);
    // Slots fill from the top without gaps, so a used third slot means that all are taken.
    QObject::connect(ClassPage->lbClasses, &QListWidget::itemClicked, this,
                     [this] { ClassPage->bClassAdd->setEnabled(!ClassPage->IsSlotUsed(2)); });
    // Starts at 1 because the first slot cannot be deleted here.
    for (int i = 1; i < TClassSlotPage::kSlots; ++i) {
        QObject::connect(ClassPage->bClassDelete[i], &QPushButton::clicked, this, [this, i] {
            ClassPage->DeleteSlot(i);
            ClassPage->RefreshClassList(ClassNames);
        });
    }
    // The names must be there before LoadClasses, which looks up each class of the creature in the
    // list made from them.
    FillClassNames();
    ClassPage->lbClasses->setCurrentRow(-1);
    LoadClasses();
}

TfrmCreatureLevelupWizard::~TfrmCreatureLevelupWizard() = default;

// Pairs each available class name with its row in the class table, which serves as the class id. A
// class without a usable name gets the marker text that RefreshClassList removes.
void TfrmCreatureLevelupWizard::FillClassNames()
{
    ClassNames.Clear();
    const C2DA& l_classes = CachedTable(TTwoDimArrays::Classes);
    for (int32_t l_nRow = 0; l_nRow < l_classes.m_nNumRows; ++l_nRow) {
        if (!IsClassAvailable(l_nRow)) {
            continue;
        }
        int32_t l_nName = 0;
        const bool l_bHas = l_classes.GetINTEntry(l_nRow, CTavString("Name"), l_nName) != 0;
        ClassNames.Add(!l_bHas || l_nName == 0 ? CTavString("--INVALID--") : GetTlkString(l_nName), l_nRow);
    }
}

void TfrmCreatureLevelupWizard::LoadClasses()
{
    ClassPage->ClearSlots();
    ClassPage->RefreshClassList(ClassNames);
    for (int i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        const TQDClass& l_class = m_pCreature->GetClass(i);
        // A negative id marks an unused class entry.
        if (l_class.m_nClassId < 0) {
            continue;
        }
        QListWidget* l_pList = ClassPage->lbClasses;
        int l_nRow = -1;
        for (int j = 0; j < l_pList->count(); ++j) {
            // Compares ids and not names, since the id is what the creature stores.
            if (l_pList->item(j)->data(Qt::UserRole).toInt() == l_class.m_nClassId) {
                l_nRow = j;
                break;
            }
        }
        // A class that the list does not offer gets no slot.
        if (l_nRow < 0) {
            continue;
        }
        // Asked for before AddSelectedClass, which fills this slot.
        const int l_nSlot = ClassPage->FirstEmptySlot();
        l_pList->setCurrentRow(l_nRow);
        if (!ClassPage->AddSelectedClass()) {
            continue;
        }
        // The levels the creature has are the floor: they can be raised, never lowered or removed.
        ClassPage->udClassLevel[l_nSlot]->setMinimum(l_class.m_nLevel);
        ClassPage->SetSlotLevel(l_nSlot, l_class.m_nLevel);
        if (l_nSlot > 0) {
            ClassPage->bClassDelete[l_nSlot]->hide();
        }
    }
    ClassPage->RefreshClassList(ClassNames);
    ClassPage->lbClasses->setCurrentRow(0);
    ClassPage->lbClasses->setCurrentRow(-1);
}

// Works on a copy of the creature, so that a class refused after another was accepted leaves no
// half-applied levels behind.
bool TfrmCreatureLevelupWizard::ApplyLevels()
{
    // 1. The copy is freed on every path.
    std::unique_ptr<TQDCreatureTemplate> l_pBlueprintCopy;
    std::unique_ptr<TQDCreatureInstance> l_pInstanceCopy;
    TQDCreature* l_pCopy = nullptr;
    if (m_pInstance != nullptr) {
        l_pInstanceCopy = std::make_unique<TQDCreatureInstance>(nullptr, nullptr);
        // The qualified call copies just the creature part, which is what the level rules change.
        l_pInstanceCopy->TQDCreature::CopyFrom(*m_pInstance);
        l_pCopy = l_pInstanceCopy.get();
    } else {
        l_pBlueprintCopy = std::make_unique<TQDCreatureTemplate>();
        l_pBlueprintCopy->TQDCreature::CopyFrom(*m_pBlueprint);
        l_pCopy = l_pBlueprintCopy.get();
    }
    // 2., 3.
    bool l_bFailed = false;
    float l_fSum = 0.0f;
    {
        // The inner scope ends the rules object before the copy it works on is read back.
        TCreatureListFiles l_rules(l_pBlueprintCopy.get(), l_pInstanceCopy.get());
        for (int i = 0; i < TClassSlotPage::kSlots; ++i) {
            if (!ClassPage->IsSlotUsed(i)) {
                continue;
            }
            const TQDClass& l_entry = m_pCreature->GetClass(i);
            // Only the difference is added: a class at level 5 with its slot at 7 gets 2 levels.
            // An unused entry counts as level 0.
            const int32_t l_nAdd = ClassPage->SlotLevel(i) - (l_entry.m_nClassId >= 0 ? l_entry.m_nLevel : 0);
            if (l_nAdd <= 0) {
                continue;
            }
            const CTavString l_sClass = ClassPage->SlotClassName(i);
            // A nonzero result is a refusal. The loop goes on after it, so every refused class
            // gets its own message.
            if (l_rules.AddClassLevels(l_sClass, l_nAdd, l_fSum, i + 1) != 0) {
                MessageBoxHidingForm(this,
                                     TavToQString(FormatTlkString(TdlgCreatureWizard::kLevelErrorRef, l_nAdd, l_sClass,
                                                                  l_rules.GetMessages())),
                                     TavToQString(GetTlkString(TdlgCreatureWizard::kErrorCaptionRef)), this,
                                     qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
                l_bFailed = true;
            }
        }
    }
    // 4.
    if (l_bFailed) {
        return false;
    }
    m_pCreature->CopyFrom(*l_pCopy);
    // 5. - 9.
    const int32_t l_nLevels = m_pCreature->GetTotalLevel();
    // The sum covers the added levels alone and goes on top of the hit points the creature had.
    // With 20 points, a sum of 11.5, six levels, a modifier of 2 and the Toughness feat, the base
    // is 31, the total 43 and the maximum 49.
    int32_t l_nBase = m_pCreature->HitPoints + RoundHitPointSum(l_fSum);
    const int32_t l_nToughness = m_pCreature->HasFeat(TdlgCreatureWizard::kToughnessFeat) ? l_nLevels : 0;
    const int32_t l_nTotal = ApplyHitPointMinimum(l_nBase, l_nLevels, AdjustedConstitutionModifier(*m_pCreature));
    // Stored after ApplyHitPointMinimum, which may change the base.
    m_pCreature->HitPoints = static_cast<int16_t>(l_nBase);
    m_pCreature->CurrentHitPoints = m_pCreature->HitPoints;
    m_pCreature->MaxHitPoints = static_cast<int16_t>(l_nTotal + l_nToughness);
    return true;
}

void TfrmCreatureLevelupWizard::bOKClick()
{
    // After a refusal the dialog stays open, and the next OK starts again from a new copy.
    if (ApplyLevels()) {
        accept();
    }
}

// Returns true only after OK with all levels applied. The creature has then already been changed
// in place.
bool RunLevelUpWizard(QWidget* a_pOwner, TQDCreatureTemplate* a_pBlueprint, TQDCreatureInstance* a_pInstance)
{
    if (a_pBlueprint == nullptr && a_pInstance == nullptr) {
        return false;
    }
    TfrmCreatureLevelupWizard l_wizard(a_pOwner, a_pBlueprint, a_pInstance);
    return qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted;
}
