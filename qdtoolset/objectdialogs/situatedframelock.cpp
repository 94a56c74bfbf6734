/*
 * Edits the lock settings of one situated object or of a selection, and keeps the controls
 * consistent with each other. Loads fill everything under m_bShowing and then call
 * UpdateLockControls once, and user edits call it again. That method can also untick xbLockable,
 * so it affects what is saved and not just what is enabled. The numbers and the key name are
 * written to a selection only when marked as edited, whereas the check boxes have no such mark and
 * are written unless grey.
 */
#include "qdtoolset/situatedframelock.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/localize.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace situatedframelock_cpp {

// Must stay within 255, because both values are stored as uint8_t.
constexpr int32_t kDCMaximum = 250;

// Rows by Tag.
const qdv::forms::LocalizeRow kCaptions[] = {{-1, -1, -1},   {7556, -1, -1}, {7557, -1, -1}, {7558, -1, -1},
                                             {7559, -1, -1}, {7576, -1, -1}, {7577, -1, -1}, {7441, -1, -1}};

// Grey counts as not checked, both for the rules in UpdateLockControls and in SaveToObject.
bool IsChecked(const QCheckBox* a_pBox)
{
    return a_pBox->checkState() == Qt::Checked;
}

bool IsGrey(const QCheckBox* a_pBox)
{
    return a_pBox->checkState() == Qt::PartiallyChecked;
}

void ShowFlag(QCheckBox* a_pBox, bool a_bMixed, uint8_t a_nValue)
{
    a_pBox->setTristate(a_bMixed);
    a_pBox->setCheckState(a_bMixed ? Qt::PartiallyChecked : (a_nValue != 0 ? Qt::Checked : Qt::Unchecked));
}

}  // namespace situatedframelock_cpp

using namespace situatedframelock_cpp;

TfraSituatedLock::TfraSituatedLock(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraSituatedLock"));
    setProperty("LocalizeFrame", true);
    auto* l_pGrid = new QGridLayout(this);
    xbLocked = new QCheckBox(QStringLiteral("Locked"), this);
    xbLockable = new QCheckBox(QStringLiteral("Can be relocked"), this);
    xbAutoRemoveKey = new QCheckBox(QStringLiteral("Automatically remove key after use"), this);
    xbKeyRequired = new QCheckBox(QStringLiteral("Key required to unlock or relock"), this);
    lOpenLockDC = new QLabel(QStringLiteral("Open Lock DC"), this);
    lCloseLockDC = new QLabel(QStringLiteral("Close Lock DC"), this);
    lKeyName = new QLabel(QStringLiteral("Key Tag"), this);
    // Tags run from 1 to 7 in the order of this list, which must match the rows of kCaptions:
    // xbLocked gets 1 and lKeyName gets 7.
    int l_nTag = 1;
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{xbLocked, xbLockable, xbAutoRemoveKey, xbKeyRequired,
                                                               lOpenLockDC, lCloseLockDC, lKeyName}) {
        qdv::forms::SetTag(l_pControl, l_nTag++);
    }
    xbLocked->setObjectName(QStringLiteral("xbLocked"));
    xbLockable->setObjectName(QStringLiteral("xbLockable"));
    xbAutoRemoveKey->setObjectName(QStringLiteral("xbAutoRemoveKey"));
    xbKeyRequired->setObjectName(QStringLiteral("xbKeyRequired"));
    eKeyName = new QLineEdit(this);
    eKeyName->setObjectName(QStringLiteral("eKeyName"));
    eKeyName->setMaxLength(32);
    eOpenLockDC = new QLineEdit(this);
    eOpenLockDC->setObjectName(QStringLiteral("eOpenLockDC"));
    udOpenLockDC = new QSpinBox(this);
    eCloseLockDC = new QLineEdit(this);
    eCloseLockDC->setObjectName(QStringLiteral("eCloseLockDC"));
    udCloseLockDC = new QSpinBox(this);
    l_pGrid->addWidget(xbLocked, 0, 0);
    l_pGrid->addWidget(xbLockable, 1, 0);
    l_pGrid->addWidget(xbAutoRemoveKey, 2, 0);
    l_pGrid->addWidget(xbKeyRequired, 3, 0);
    l_pGrid->addWidget(lKeyName, 4, 0);
    l_pGrid->addWidget(eKeyName, 4, 1, 1, 2);
    l_pGrid->addWidget(lOpenLockDC, 5, 0);
    l_pGrid->addWidget(eOpenLockDC, 5, 1);
    l_pGrid->addWidget(udOpenLockDC, 5, 2);
    l_pGrid->addWidget(lCloseLockDC, 6, 0);
    l_pGrid->addWidget(eCloseLockDC, 6, 1);
    l_pGrid->addWidget(udCloseLockDC, 6, 2);
    OpenLockDC = new NumberEdit(eOpenLockDC, udOpenLockDC, 0, kDCMaximum);
    CloseLockDC = new NumberEdit(eCloseLockDC, udCloseLockDC, 0, kDCMaximum);
    Localize();

    for (QCheckBox* l_pBox : {xbLocked, xbLockable, xbAutoRemoveKey, xbKeyRequired}) {
        // clicked is not emitted by setCheckState, so neither the loads nor the untick in
        // UpdateLockControls come back through here.
        connect(l_pBox, &QCheckBox::clicked, this, [this, l_pBox] {
            // A grey box clicked takes a state of its own for every object; it does not turn grey again.
            if (!IsGrey(l_pBox)) {
                l_pBox->setTristate(false);
            }
            UpdateLockControls();
        });
    }
    connect(eKeyName, &QLineEdit::textChanged, this, [this] {
        if (m_bShowing) {
            return;
        }
        m_bKeyNameModified = true;
        ValidateTagEdit(eKeyName);
        // Needed on each edit because xbAutoRemoveKey is available only while the key name is not
        // empty.
        UpdateLockControls();
    });
    for (QLineEdit* l_pEdit : {eOpenLockDC, eCloseLockDC}) {
        connect(l_pEdit, &QLineEdit::textChanged, this, [this] {
            if (!m_bShowing) {
                UpdateLockControls();
            }
        });
    }
    Initialize();
}

void TfraSituatedLock::Localize()
{
    for (QWidget* l_pControl : findChildren<QWidget*>()) {
        if (qdv::forms::GetTag(l_pControl) > 0) {
            LocalizeControl(l_pControl, kCaptions, static_cast<int>(std::size(kCaptions)));
        }
    }
}

void TfraSituatedLock::Initialize()
{
    ClearControls();
    OpenLockDC->SetRange(0, kDCMaximum);
    CloseLockDC->SetRange(0, kDCMaximum);
}

void TfraSituatedLock::SetDefaults()
{
    ClearControls();
}

// The marks are cleared after the values are set, so the zeros do not count as edits.
// UpdateLockControls waits until all controls are filled, as it reads several of them together.
void TfraSituatedLock::ClearControls()
{
    m_bShowing = true;
    for (QCheckBox* l_pBox : {xbLocked, xbLockable, xbAutoRemoveKey, xbKeyRequired}) {
        l_pBox->setTristate(false);
        l_pBox->setCheckState(Qt::Unchecked);
    }
    OpenLockDC->SetValue(0);
    CloseLockDC->SetValue(0);
    eKeyName->clear();
    OpenLockDC->ClearModified();
    CloseLockDC->ClearModified();
    m_bKeyNameModified = false;
    m_bShowing = false;
    UpdateLockControls();
}

// The closing UpdateLockControls can change what was loaded: an object with Lockable,
// AutoRemoveKey and KeyRequired all 1 is shown with xbLockable unticked, and SaveToObject then
// stores Lockable as 0.
void TfraSituatedLock::LoadFromObject(const TQDSituated* a_pObject)
{
    ClearControls();
    if (a_pObject == nullptr) {
        return;
    }
    m_bShowing = true;
    ShowFlag(xbLocked, false, a_pObject->Locked);
    ShowFlag(xbLockable, false, a_pObject->Lockable);
    ShowFlag(xbAutoRemoveKey, false, a_pObject->AutoRemoveKey);
    ShowFlag(xbKeyRequired, false, a_pObject->KeyRequired);
    OpenLockDC->SetValue(a_pObject->OpenLockDC);
    CloseLockDC->SetValue(a_pObject->CloseLockDC);
    eKeyName->setText(TavToQString(a_pObject->KeyName));
    OpenLockDC->ClearModified();
    CloseLockDC->ClearModified();
    m_bKeyNameModified = false;
    m_bShowing = false;
    UpdateLockControls();
}

// Writes all seven fields without looking at marks or at whether a control is enabled, so a
// disabled control still has its value stored.
void TfraSituatedLock::SaveToObject(TQDSituated* a_pObject) const
{
    if (a_pObject == nullptr) {
        return;
    }
    a_pObject->Locked = IsChecked(xbLocked) ? 1 : 0;
    a_pObject->Lockable = IsChecked(xbLockable) ? 1 : 0;
    a_pObject->AutoRemoveKey = IsChecked(xbAutoRemoveKey) ? 1 : 0;
    a_pObject->KeyRequired = IsChecked(xbKeyRequired) ? 1 : 0;
    a_pObject->OpenLockDC = static_cast<uint8_t>(ClampValue(OpenLockDC->Value(), 0, kDCMaximum));
    a_pObject->CloseLockDC = static_cast<uint8_t>(ClampValue(CloseLockDC->Value(), 0, kDCMaximum));
    a_pObject->KeyName = QStringToTav(eKeyName->text());
}

// The pointer is kept but not owned, so the object must outlive its use here. Reloading discards
// edits not yet saved.
void TfraSituatedLock::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    LoadFromObjects();
}

void TfraSituatedLock::LoadFromObjects()
{
    ClearControls();
    if (m_objects.empty()) {
        return;
    }
    const TQDSituated& l_first = *m_objects.front();
    bool l_bLocked = false, l_bLockable = false, l_bAuto = false, l_bRequired = false, l_bOpen = false,
         l_bClose = false, l_bKey = false;
    // Each flag records whether some object differs from the first; a single object skips the
    // loop, so nothing is mixed.
    for (size_t l_n = 1; l_n < m_objects.size(); ++l_n) {
        const TQDSituated& l_other = *m_objects[l_n];
        l_bLocked |= l_other.Locked != l_first.Locked;
        l_bLockable |= l_other.Lockable != l_first.Lockable;
        l_bAuto |= l_other.AutoRemoveKey != l_first.AutoRemoveKey;
        l_bRequired |= l_other.KeyRequired != l_first.KeyRequired;
        l_bOpen |= l_other.OpenLockDC != l_first.OpenLockDC;
        l_bClose |= l_other.CloseLockDC != l_first.CloseLockDC;
        l_bKey |= !(l_other.KeyName == l_first.KeyName);
    }
    m_bShowing = true;
    ShowFlag(xbLocked, l_bLocked, l_first.Locked);
    ShowFlag(xbLockable, l_bLockable, l_first.Lockable);
    ShowFlag(xbAutoRemoveKey, l_bAuto, l_first.AutoRemoveKey);
    ShowFlag(xbKeyRequired, l_bRequired, l_first.KeyRequired);
    // A mixed number shows 0 and a mixed key name shows empty. With values 10 and 20 the field
    // reads 0 but carries no mark, so saving keeps 10 and 20 unless the user edits it.
    OpenLockDC->SetValue(l_bOpen ? 0 : l_first.OpenLockDC);
    CloseLockDC->SetValue(l_bClose ? 0 : l_first.CloseLockDC);
    eKeyName->setText(l_bKey ? QString() : TavToQString(l_first.KeyName));
    OpenLockDC->ClearModified();
    CloseLockDC->ClearModified();
    m_bKeyNameModified = false;
    m_bShowing = false;
    UpdateLockControls();
}

void TfraSituatedLock::SaveToObjects() const
{
    for (TQDSituated* l_pObject : m_objects) {
        // Built anew for each object, since the pairs point at that object's own fields.
        const std::pair<QCheckBox*, uint8_t*> l_flags[] = {{xbLocked, &l_pObject->Locked},
                                                           {xbLockable, &l_pObject->Lockable},
                                                           {xbAutoRemoveKey, &l_pObject->AutoRemoveKey},
                                                           {xbKeyRequired, &l_pObject->KeyRequired}};
        for (const auto& [l_pBox, l_pField] : l_flags) {
            // A grey box means the objects still differ, so each keeps its own flag. Any other
            // state is written without a mark: for agreed flags this repeats the loaded value,
            // unless a click or UpdateLockControls changed the box.
            if (!IsGrey(l_pBox)) {
                *l_pField = IsChecked(l_pBox) ? 1 : 0;
            }
        }
        if (OpenLockDC->IsModified()) {
            l_pObject->OpenLockDC = static_cast<uint8_t>(ClampValue(OpenLockDC->Value(), 0, kDCMaximum));
        }
        if (CloseLockDC->IsModified()) {
            l_pObject->CloseLockDC = static_cast<uint8_t>(ClampValue(CloseLockDC->Value(), 0, kDCMaximum));
        }
        if (m_bKeyNameModified) {
            l_pObject->KeyName = QStringToTav(eKeyName->text());
        }
    }
}

// Rule 1 has to run first, because unticking xbLockable changes the results of the later rules.
// The rules go by check states and not by whether a box is enabled, so a ticked but disabled
// xbAutoRemoveKey still counts.
void TfraSituatedLock::UpdateLockControls()
{
    // 1. Relocking needs a key that is not both required and taken away.
    const bool l_bRelock = !(IsChecked(xbAutoRemoveKey) && IsChecked(xbKeyRequired));
    xbLockable->setEnabled(l_bRelock);
    // Grey is cleared as well as checked. The box then holds a definite unticked state, so
    // SaveToObjects writes Lockable as 0 to every object in the selection.
    if (!l_bRelock && xbLockable->checkState() != Qt::Unchecked) {
        xbLockable->setTristate(false);
        xbLockable->setCheckState(Qt::Unchecked);
    }
    // A mixed xbLocked does not count here, so with xbLockable unticked the key and open lock
    // controls are disabled until the user clicks the box.
    const bool l_bLockedOrRelockable = IsChecked(xbLocked) || IsChecked(xbLockable);
    // 2. to 4.
    lKeyName->setEnabled(l_bLockedOrRelockable);
    eKeyName->setEnabled(l_bLockedOrRelockable);
    xbAutoRemoveKey->setEnabled(l_bLockedOrRelockable && !eKeyName->text().isEmpty());
    xbKeyRequired->setEnabled(l_bLockedOrRelockable);
    // 5. and 6.
    const bool l_bOpen = l_bLockedOrRelockable && !IsChecked(xbKeyRequired);
    lOpenLockDC->setEnabled(l_bOpen);
    OpenLockDC->SetEnabled(l_bOpen);
    // The closing value matters only for a lock that can be relocked without a key. With only
    // xbLocked ticked, the open lock value is enabled and this one is not; ticking xbKeyRequired
    // disables both.
    const bool l_bClose = IsChecked(xbLockable) && !IsChecked(xbKeyRequired);
    lCloseLockDC->setEnabled(l_bClose);
    CloseLockDC->SetEnabled(l_bClose);
}
