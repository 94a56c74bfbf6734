/*
 * Edits the position and bearing of one or several objects at once. Each value has an edit with
 * decimals and an up-down holding it as a scaled integer, hundredths for positions and tenths of a
 * degree for the bearing, and the handlers of either keep the other in step. m_bWriting is raised
 * while code writes to the controls, so that their signals are not taken for user input. A flag
 * per value records whether Apply writes it: loading raises it where the objects agree, and a
 * later change by the user raises it too.
 */
#include "qdtoolset/locationdialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "math3d/quaternion.h"
#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/bearingpanel.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace locationdialog_cpp {

// Rows by Tag (caption, short hint, long hint).
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},    {83298, -1, -1}, {5197, -1, -1},  {67, -1, -1},    {83299, -1, -1}, {10681, -1, -1},
    {10682, -1, -1}, {10683, -1, -1}, {83300, -1, -1}, {83301, -1, -1}, {7088, -1, -1},
};

// The tag is the control's row in kCaptions, so a new control needs a row there, or -1 as the
// edits and up-downs have.
template <class T>
T* Tagged(T* a_pControl, int a_nTag, const char* a_pName)
{
    qdv::forms::SetTag(a_pControl, a_nTag);
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    return a_pControl;
}

// Up-down positions are signed 16-bit numbers: a range beyond them (an area wider than 32 tiles
// read from a file) is cut to what they hold.
int ToUpDown(float a_fValue, float a_fScale)
{
    // An area 160.0 wide gives 16000 hundredths, while 400.0 gives 40000 and is cut to 32767.
    return std::clamp(RoundHalfUp(a_fValue * a_fScale), static_cast<int32_t>(std::numeric_limits<int16_t>::min()),
                      static_cast<int32_t>(std::numeric_limits<int16_t>::max()));
}

// Puts the decimal point back into an up-down's scaled integer: 1250 with 2 decimals reads 12.50,
// and 905 with 1 decimal reads 90.5.
QString Fixed(int a_nValue, int a_nDecimals)
{
    return TavToQString(FixedPointToText(a_nValue, a_nDecimals));
}

}  // namespace locationdialog_cpp

// Height comes before width in the arguments; the width limits X and the height limits Y.
TdlgLocation::TdlgLocation(QWidget* a_pOwner, TModifiedCallback a_modified, float a_fAreaHeight, float a_fAreaWidth,
                           const std::vector<TQDBase*>& a_objects)
    : QDialog(a_pOwner), MaxX(a_fAreaWidth), MaxY(a_fAreaHeight), m_objects(a_objects),
      m_modified(std::move(a_modified))
{
    BuildControls();
    LocalizeControls(this, locationdialog_cpp::kCaptions, static_cast<int>(std::size(locationdialog_cpp::kCaptions)));
    BearingPanel->OnChange = [this](double a_dDegrees) { SetBearing(a_dDegrees); };
    // Has to come before LoadObjects: a new QSpinBox holds 0 to 99, so a coordinate of 12.50, kept
    // as 1250, would be cut to 99.
    SetRanges();
    LoadObjects();
}

void TdlgLocation::BuildControls()
{
    using namespace locationdialog_cpp;
    setObjectName(QStringLiteral("dlgLocation"));
    setWindowTitle(QStringLiteral("Adjust Position/Orientation"));
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pPosition = Tagged(new QGroupBox(QStringLiteral("Position"), this), 4, "gbPosition");
    auto* l_pGrid = new QGridLayout(l_pPosition);
    // Each row points at the dialog's own members, so the loop creates the widgets and also fills
    // the fields that the handlers compare against later.
    const struct {
        const char* m_pLabel;
        int m_nTag;
        const char* m_pLabelName;
        const char* m_pEdit;
        const char* m_pUpDown;
        QLineEdit** m_ppEdit;
        QSpinBox** m_ppUpDown;
    } l_rows[] = {{"X", 5, "lPositionX", "ePositionX", "udPositionX", &ePositionX, &udPositionX},
                  {"Y", 6, "lPositionY", "ePositionY", "udPositionY", &ePositionY, &udPositionY},
                  {"Z", 7, "lPositionZ", "ePositionZ", "udPositionZ", &ePositionZ, &udPositionZ}};
    int l_nRow = 0;
    for (const auto& r_row : l_rows) {
        l_pGrid->addWidget(Tagged(new QLabel(QString::fromLatin1(r_row.m_pLabel), l_pPosition), r_row.m_nTag,
                                  r_row.m_pLabelName),
                           l_nRow, 0);
        *r_row.m_ppEdit = Tagged(new QLineEdit(l_pPosition), -1, r_row.m_pEdit);
        *r_row.m_ppUpDown = Tagged(new QSpinBox(l_pPosition), -1, r_row.m_pUpDown);
        (*r_row.m_ppUpDown)->setSingleStep(100);
        l_pGrid->addWidget(*r_row.m_ppEdit, l_nRow, 1);
        l_pGrid->addWidget(*r_row.m_ppUpDown, l_nRow++, 2);
        // The lambdas capture these pointers by value, because r_row and l_rows are gone once this
        // method returns.
        QLineEdit* l_pEdit = *r_row.m_ppEdit;
        QSpinBox* l_pUpDown = *r_row.m_ppUpDown;
        l_pEdit->installEventFilter(this);
        connect(l_pEdit, &QLineEdit::editingFinished, this, [this, l_pEdit] { ePositionExit(l_pEdit); });
        connect(l_pUpDown, &QSpinBox::valueChanged, this, [this, l_pUpDown] { udPositionClick(l_pUpDown); });
    }
    l_pLayout->addWidget(l_pPosition);
    auto* l_pOrientation = Tagged(new QGroupBox(QStringLiteral("Orientation"), this), 8, "gbOrientation");
    auto* l_pBox = new QGridLayout(l_pOrientation);
    l_pBox->addWidget(Tagged(new QLabel(QStringLiteral("Bearing"), l_pOrientation), 9, "lBearing"), 0, 0);
    eBearing = Tagged(new QLineEdit(l_pOrientation), -1, "eBearing");
    udBearing = Tagged(new QSpinBox(l_pOrientation), -1, "udBearing");
    // Stepping past one end of the range goes on from the other, so the arrows can keep turning
    // the object.
    udBearing->setWrapping(true);
    udBearing->setSingleStep(10);
    l_pBox->addWidget(eBearing, 0, 1);
    l_pBox->addWidget(udBearing, 0, 2);
    pOrientationAngle = Tagged(new QFrame(l_pOrientation), -1, "pOrientationAngle");
    pOrientationAngle->setFixedSize(83, 83);
    auto* l_pPanelLayout = new QVBoxLayout(pOrientationAngle);
    l_pPanelLayout->setContentsMargins(0, 0, 0, 0);
    BearingPanel = new TBearingPanel(pOrientationAngle);
    l_pPanelLayout->addWidget(BearingPanel);
    l_pBox->addWidget(pOrientationAngle, 1, 0, 1, 3);
    l_pLayout->addWidget(l_pOrientation);
    eBearing->installEventFilter(this);
    connect(eBearing, &QLineEdit::editingFinished, this, [this] { eBearingExit(); });
    // The bearing also follows each text change, which the positions do not, so the panel turns
    // while the user is still typing.
    connect(eBearing, &QLineEdit::textChanged, this, [this] { eBearingChange(); });
    connect(udBearing, &QSpinBox::valueChanged, this, [this] { udBearingClick(); });

    auto* l_pButtons = new QHBoxLayout();
    l_pLayout->addLayout(l_pButtons);
    bApply = Tagged(new QPushButton(QStringLiteral("Apply"), this), 10, "bApply");
    bOK = Tagged(new QPushButton(QStringLiteral("OK"), this), 2, "bOK");
    bCancel = Tagged(new QPushButton(QStringLiteral("Cancel"), this), 3, "bCancel");
    bOK->setDefault(true);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bApply);
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    connect(bApply, &QPushButton::clicked, this, [this] { ApplyAll(); });
    connect(bOK, &QPushButton::clicked, this, [this] {
        ApplyAll();
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgLocation::SetRanges()
{
    using namespace locationdialog_cpp;
    // The limits themselves follow what the up-downs hold.
    MaxX = std::min(MaxX, 327.67f);
    // MaxX and MaxY also limit typed numbers in ePositionExit, so they are cut to the largest
    // count of hundredths an up-down holds, 32767.
    MaxY = std::min(MaxY, 327.67f);
    // A new range can move the current value and fire valueChanged, which would rewrite the edit
    // and raise the Apply flag if the guard were down.
    m_bWriting = true;
    udPositionX->setRange(0, ToUpDown(MaxX, 100.0f));
    udPositionY->setRange(0, ToUpDown(MaxY, 100.0f));
    // These limits, -1000 to 10000 hundredths here and -3599 to 3600 tenths for the bearing, are
    // repeated as plain numbers in ePositionExit and eBearingExit and have to change together with
    // them.
    udPositionZ->setRange(ToUpDown(-10.0f, 100.0f), ToUpDown(100.0f, 100.0f));
    udBearing->setRange(ToUpDown(-359.9f, 10.0f), ToUpDown(360.0f, 10.0f));
    m_bWriting = false;
}

// Brings a negative heading into the positive range, -90 becoming 270, so that LoadObjects
// compares and shows bearings in one form.
double TdlgLocation::ObjectBearing(const TQDBase& a_object)
{
    double l_dBearing = QuaternionHeadingDegrees(a_object.m_qOrientation);
    if (l_dBearing < 0.0) {
        l_dBearing += 360.0;
    }
    return l_dBearing;
}

// Shows the first object's values and blanks each field in which another object differs. With
// objects at X 5 and X 7, both at Y 3, the X edit ends up empty with ApplyX false, while Y shows
// 3.00 and is written on Apply. A null first entry loads nothing; later null entries are skipped.
void TdlgLocation::LoadObjects()
{
    if (m_objects.empty() || m_objects.front() == nullptr) {
        return;
    }
    ApplyX = ApplyY = ApplyZ = ApplyBearing = true;
    const TQDBase& r_first = *m_objects.front();
    const double l_dBearing = ObjectBearing(r_first);
    for (size_t l_n = 1; l_n < m_objects.size(); ++l_n) {
        if (m_objects[l_n] == nullptr) {
            continue;
        }
        const TQDBase& r_other = *m_objects[l_n];
        // The floats are compared exactly, so two coordinates that would show the same two
        // decimals can still count as different.
        ApplyX = ApplyX && r_other.m_vPosition.x == r_first.m_vPosition.x;
        ApplyY = ApplyY && r_other.m_vPosition.y == r_first.m_vPosition.y;
        ApplyZ = ApplyZ && r_other.m_vPosition.z == r_first.m_vPosition.z;
        ApplyBearing = ApplyBearing && ObjectBearing(r_other) == l_dBearing;
    }
    // SetBearing raises ApplyBearing through the edit's change handler, so the verdicts are kept
    // aside here and put back at the end.
    const bool l_bX = ApplyX;
    const bool l_bY = ApplyY;
    const bool l_bZ = ApplyZ;
    const bool l_bBearing = ApplyBearing;
    SetCoordinate(ePositionX, udPositionX, r_first.m_vPosition.x);
    SetCoordinate(ePositionY, udPositionY, r_first.m_vPosition.y);
    SetCoordinate(ePositionZ, udPositionZ, r_first.m_vPosition.z);
    SetBearing(l_dBearing);
    m_bWriting = true;
    if (!l_bX) {
        ePositionX->clear();
    }
    if (!l_bY) {
        ePositionY->clear();
    }
    if (!l_bZ) {
        ePositionZ->clear();
    }
    if (!l_bBearing) {
        eBearing->clear();
    }
    m_bWriting = false;
    ApplyX = l_bX;
    ApplyY = l_bY;
    ApplyZ = l_bZ;
    ApplyBearing = l_bBearing;
}

// The up-down takes the value first and cuts it to its range, and the text is made from what it
// kept, so both agree: with MaxX at 160, a stored 200.0 becomes 16000 and shows 160.00. The guard
// is down on return, so a caller must not count on holding it across this call.
void TdlgLocation::SetCoordinate(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, float a_fValue)
{
    m_bWriting = true;
    a_pUpDown->setValue(RoundHalfUp(a_fValue * 100.0f));
    a_pEdit->setText(locationdialog_cpp::Fixed(a_pUpDown->value(), 2));
    m_bWriting = false;
}

void TdlgLocation::SetBearing(double a_dDegrees)
{
    const bool l_bWriting = m_bWriting;
    m_bWriting = true;
    udBearing->setValue(RoundHalfUp(static_cast<float>(a_dDegrees * 10.0)));
    m_bWriting = l_bWriting;
    // The edit's change handler turns the control and sets the bearing's flag.
    eBearing->setText(locationdialog_cpp::Fixed(udBearing->value(), 1));
}

// Either control of a pair leads to the same flag. The bearing controls give null, since their
// handlers set ApplyBearing directly.
bool* TdlgLocation::FlagOf(const QObject* a_pControl)
{
    if (a_pControl == ePositionX || a_pControl == udPositionX) {
        return &ApplyX;
    }
    if (a_pControl == ePositionY || a_pControl == udPositionY) {
        return &ApplyY;
    }
    if (a_pControl == ePositionZ || a_pControl == udPositionZ) {
        return &ApplyZ;
    }
    return nullptr;
}

// An empty edit is left alone with its flag unchanged, so a coordinate that differs between
// objects survives the focus passing through it. Any other text is clamped to the limits and
// copied to the up-down as hundredths, and the flag is raised even if the number stayed the same.
void TdlgLocation::CommitCoordinate(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, float a_fMaximum, float a_fMinimum,
                                    bool& r_bFlag)
{
    if (a_pEdit->text().isEmpty()) {
        return;
    }
    m_bWriting = true;
    const float l_fValue = ClampFloatEdit(m_remembered, a_pEdit, 2, a_fMinimum, a_fMaximum);
    a_pUpDown->setValue(RoundHalfUp(l_fValue * 100.0f));
    m_bWriting = false;
    r_bFlag = true;
}

void TdlgLocation::ePositionExit(QLineEdit* a_pEdit)
{
    if (m_bWriting) {
        return;
    }
    if (a_pEdit == ePositionX) {
        CommitCoordinate(ePositionX, udPositionX, MaxX, 0.0f, ApplyX);
    } else if (a_pEdit == ePositionY) {
        CommitCoordinate(ePositionY, udPositionY, MaxY, 0.0f, ApplyY);
    } else if (a_pEdit == ePositionZ) {
        CommitCoordinate(ePositionZ, udPositionZ, 100.0f, -10.0f, ApplyZ);
    }
}

void TdlgLocation::eBearingExit()
{
    if (m_bWriting || eBearing->text().isEmpty()) {
        return;
    }
    // With the guard up neither eBearingChange nor udBearingClick reacts, so the panel and the
    // flag are brought up to date by hand below.
    m_bWriting = true;
    const float l_fValue = ClampFloatEdit(m_remembered, eBearing, 1, -359.9f, 360.0f);
    udBearing->setValue(RoundHalfUp(l_fValue * 10.0f));
    m_bWriting = false;
    BearingPanel->SetAngle(udBearing->value() / 10.0);
    BearingPanel->update();
    ApplyBearing = true;
}

// Half-typed text that is no number yet, such as a lone minus sign, leaves the up-down and the
// panel as they were. The edit is not rewritten here: typing 400 puts the up-down at its limit of
// 3600, and the text waits for eBearingExit to clamp it.
void TdlgLocation::eBearingChange()
{
    if (m_bWriting) {
        return;
    }
    bool l_bNumber = false;
    const double l_dValue = eBearing->text().trimmed().toDouble(&l_bNumber);
    if (!l_bNumber) {
        return;
    }
    m_bWriting = true;
    udBearing->setValue(RoundHalfUp(static_cast<float>(l_dValue * 10.0)));
    m_bWriting = false;
    BearingPanel->SetAngle(udBearing->value() / 10.0);
    BearingPanel->update();
    ApplyBearing = true;
}

void TdlgLocation::udPositionClick(QSpinBox* a_pUpDown)
{
    if (m_bWriting) {
        return;
    }
    // Whatever is not the X or Y up-down is taken as Z, so a further up-down wired to this handler
    // would need its own case.
    QLineEdit* l_pEdit = a_pUpDown == udPositionX ? ePositionX : a_pUpDown == udPositionY ? ePositionY : ePositionZ;
    m_bWriting = true;
    l_pEdit->setText(locationdialog_cpp::Fixed(a_pUpDown->value(), 2));
    m_bWriting = false;
    if (bool* l_pFlag = FlagOf(a_pUpDown)) {
        *l_pFlag = true;
    }
}

void TdlgLocation::udBearingClick()
{
    if (m_bWriting) {
        return;
    }
    m_bWriting = true;
    eBearing->setText(locationdialog_cpp::Fixed(udBearing->value(), 1));
    m_bWriting = false;
    BearingPanel->SetAngle(udBearing->value() / 10.0);
    BearingPanel->update();
    ApplyBearing = true;
}

void TdlgLocation::ApplyAll()
{
    for (TQDBase* l_pObject : m_objects) {
        ApplyTo(l_pObject);
    }
    // The callback reports a change on each Apply, whether or not a flag was raised.
    if (m_modified) {
        m_modified(true);
    }
}

void TdlgLocation::ApplyTo(TQDBase* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    // An emptied edit keeps the object's own value: there is no number to move it to.
    auto l_take = [](bool a_bFlag, const QLineEdit* a_pEdit, float& r_fValue) {
        // Text that does not parse falls back on r_fValue, which is the object's present
        // coordinate.
        if (a_bFlag && !a_pEdit->text().trimmed().isEmpty()) {
            r_fValue = ParseFloatOr(QStringToTav(a_pEdit->text()), r_fValue);
        }
    };
    Vector l_vPosition = a_pObject->m_vPosition;
    l_take(ApplyX, ePositionX, l_vPosition.x);
    l_take(ApplyY, ePositionY, l_vPosition.y);
    l_take(ApplyZ, ePositionZ, l_vPosition.z);
    // SetPosition takes all three at once, so coordinates without a flag are passed back with the
    // object's own values.
    if (ApplyX || ApplyY || ApplyZ) {
        a_pObject->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
    }
    if (ApplyBearing && !eBearing->text().trimmed().isEmpty()) {
        const float l_fBearing = ParseFloatOr(QStringToTav(eBearing->text()), 0.0f);
        // Builds a whole new orientation from the bearing with the other two angles at zero, so
        // any tilt the object had is replaced too.
        const Quaternion l_q = EulerToQuaternion(l_fBearing, 0.0f, 0.0f);
        a_pObject->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
    }
}

int TdlgLocation::ShowModal()
{
    return qdv::forms::CPrompter::Current().RunDialog(this);
}

// Gaining focus stores the value that ClampFloatEdit later receives in m_remembered. Return and
// Enter commit the field through editingFinished and are swallowed; passed on, the key would reach
// the default OK button and close the dialog.
bool TdlgLocation::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    auto* l_pEdit = qobject_cast<QLineEdit*>(a_pWatched);
    if (l_pEdit != nullptr) {
        if (a_pEvent->type() == QEvent::FocusIn) {
            RememberFloatEditValue(m_remembered, l_pEdit);
        } else if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                Q_EMIT l_pEdit->editingFinished();
                return true;
            }
        }
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}
