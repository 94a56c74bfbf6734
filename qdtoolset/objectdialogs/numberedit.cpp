/*
 * Ties a line edit, and optionally an up-down, to one bounded integer, which with decimals set is
 * shown as a fixed-point number. SetValue and the up-down write the text, typing marks the field
 * modified, and leaving the edit or pressing Enter clamps it. m_bWriting marks changes made by the
 * class itself, so that the change handlers ignore them.
 */
#include "qdtoolset/numberedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"

namespace numberedit_cpp {

// Gives 10 to the power of a_nDecimals, so 2 decimals give 100 and none gives 1. An int32_t holds
// this for up to 9 decimals.
int32_t Scale(int a_nDecimals)
{
    int32_t l_nScale = 1;
    for (int l_n = 0; l_n < a_nDecimals; ++l_n) {
        l_nScale *= 10;
    }
    return l_nScale;
}

}  // namespace numberedit_cpp

// The edit is the QObject parent, so this object is destroyed along with it.
NumberEdit::NumberEdit(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, int32_t a_nMinimum, int32_t a_nMaximum,
                       int a_nDecimals)
    : QObject(a_pEdit), m_pEdit(a_pEdit), m_pUpDown(a_pUpDown), m_nMinimum(a_nMinimum), m_nMaximum(a_nMaximum),
      m_nDecimals(a_nDecimals)
{
    m_pEdit->installEventFilter(this);
    connect(m_pEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_pEdit, &QLineEdit::editingFinished, this, [this] { Exit(); });
    if (m_pUpDown != nullptr) {
        SetRange(a_nMinimum, a_nMaximum);
        connect(m_pUpDown, &QSpinBox::valueChanged, this, [this](int a_nValue) {
            if (!m_bWriting) {
                // SetValue runs under the guard and leaves m_bModified alone, so the click raises
                // it here.
                SetValue(a_nValue);
                m_bModified = true;
            }
        });
    }
}

// Reads the text as it stands, not yet clamped; with 2 decimals 1.25 gives 125, and a blank
// whole-number field gives 0.
int32_t NumberEdit::Value() const
{
    if (m_nDecimals > 0) {
        const float l_fValue = ParseFloatOr(QStringToTav(m_pEdit->text()), 0.0f);
        return RoundHalfUp(l_fValue * static_cast<float>(numberedit_cpp::Scale(m_nDecimals)));
    }
    return m_pEdit->text().toInt();
}

void NumberEdit::SetValue(int32_t a_nValue)
{
    m_bWriting = true;
    const int32_t l_nValue = ClampValue(a_nValue, m_nMinimum, m_nMaximum);
    m_pEdit->setText(m_nDecimals > 0 ? TavToQString(FixedPointToText(l_nValue, m_nDecimals))
                                     : QString::number(l_nValue));
    ShowUpDown(l_nValue);
    m_bWriting = false;
}

// The edit keeps the full range while the up-down gets what it can hold: 0 to 100000 leaves it at
// 0 to 32767.
void NumberEdit::SetRange(int32_t a_nMinimum, int32_t a_nMaximum)
{
    m_nMinimum = a_nMinimum;
    m_nMaximum = a_nMaximum;
    if (m_pUpDown != nullptr) {
        // Up-down positions are signed 16-bit numbers.
        constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
        constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
        m_bWriting = true;
        m_pUpDown->setRange(std::clamp(a_nMinimum, kLow, kHigh), std::clamp(a_nMaximum, kLow, kHigh));
        m_bWriting = false;
    }
}

// m_bModified stays as it was; while it is false, Exit leaves the blank field alone.
void NumberEdit::Clear()
{
    m_bWriting = true;
    m_pEdit->clear();
    m_bWriting = false;
}

void NumberEdit::SetEnabled(bool a_bEnabled)
{
    m_pEdit->setEnabled(a_bEnabled);
    if (m_pUpDown != nullptr) {
        m_pUpDown->setEnabled(a_bEnabled);
    }
}

// Runs on gaining focus, before any typing, so that Exit can hand the earlier number to the clamp.
void NumberEdit::Enter()
{
    RememberedEditValue l_value;
    if (m_nDecimals > 0) {
        // Scaled fields remember the number shown, kept as the scaled integer.
        RememberFloatEditValue(l_value, m_pEdit);
        m_nRemembered = RoundHalfUp(l_value.m_fFloat * static_cast<float>(numberedit_cpp::Scale(m_nDecimals)));
    } else {
        RememberEditValue(l_value, m_pEdit);
        m_nRemembered = l_value.m_nInt;
    }
}

void NumberEdit::Changed()
{
    if (m_bWriting) {
        return;
    }
    if (m_nDecimals == 0) {
        KeepDigitsEdit(m_pEdit);
    }
    m_bModified = true;
}

void NumberEdit::Exit()
{
    if (m_bWriting || (m_pEdit->text().isEmpty() && !m_bModified)) {
        // A field left blank for objects that differ stays blank until typed into.
        return;
    }
    m_bWriting = true;
    int32_t l_nValue = 0;
    if (m_nDecimals > 0) {
        RememberedEditValue l_value;
        l_value.m_fFloat = static_cast<float>(m_nRemembered) / static_cast<float>(numberedit_cpp::Scale(m_nDecimals));
        const float l_fScale = static_cast<float>(numberedit_cpp::Scale(m_nDecimals));
        // The limits are stored scaled, so a maximum of 1000 with 1 decimal clamps the typed
        // number at 100.0.
        const float l_fValue = ClampFloatEdit(l_value, m_pEdit, m_nDecimals, static_cast<float>(m_nMinimum) / l_fScale,
                                              static_cast<float>(m_nMaximum) / l_fScale);
        l_nValue = RoundHalfUp(l_fValue * l_fScale);
    } else {
        RememberedEditValue l_value;
        l_value.m_nInt = m_nRemembered;
        l_nValue = ClampNumericEdit(l_value, m_pEdit, m_nMinimum, m_nMaximum);
    }
    ShowUpDown(l_nValue);
    m_bWriting = false;
}

bool NumberEdit::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == m_pEdit) {
        if (a_pEvent->type() == QEvent::FocusIn) {
            Enter();
        } else if (a_pEvent->type() == QEvent::KeyPress) {
            const int l_nKey = static_cast<QKeyEvent*>(a_pEvent)->key();
            if (l_nKey == Qt::Key_Return || l_nKey == Qt::Key_Enter) {
                // Enter clamps at once, as leaving the edit does.
                Exit();
                return true;
            }
        }
    }
    return QObject::eventFilter(a_pWatched, a_pEvent);
}

// SetValue and Exit call this with the guard already up, so its old state is restored. The value
// is cut to the up-down's range, which can be narrower than the edit's.
void NumberEdit::ShowUpDown(int32_t a_nValue)
{
    if (m_pUpDown == nullptr) {
        return;
    }
    const bool l_bWriting = m_bWriting;
    m_bWriting = true;
    m_pUpDown->setValue(std::clamp(a_nValue, m_pUpDown->minimum(), m_pUpDown->maximum()));
    m_bWriting = l_bWriting;
}
