// NumberEdit: the one behaviour of every number field of the property sheets, bound to a
// QLineEdit and, when the field has one, its up-down (a QSpinBox holding signed 16-bit
// positions). Entering the edit remembers its value; typing keeps only digits and '-'; leaving it
// (or pressing Enter) clamps the number to the field's range and writes it back, and a text that
// is no number falls back to the remembered value. Fields of tenths or hundredths keep the scaled
// integer in the up-down and show it as fixed-point text.
#pragma once

#include <QObject>

#include <cstdint>

class QLineEdit;
class QSpinBox;

class NumberEdit : public QObject {
public:
    NumberEdit(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, int32_t a_nMinimum, int32_t a_nMaximum, int a_nDecimals = 0);

    // The value shown (scaled by the decimals); SetValue writes it into the edit and the up-down.
    int32_t Value() const;
    void SetValue(int32_t a_nValue);
    void SetRange(int32_t a_nMinimum, int32_t a_nMaximum);
    // The edit was typed into since the last ClearModified (the several-objects mode writes only
    // the fields the author touched).
    bool IsModified() const { return m_bModified; }
    void ClearModified() { m_bModified = false; }
    // The edit emptied, for a field whose objects differ; the up-down stays.
    void Clear();
    void SetEnabled(bool a_bEnabled);

    // The handlers, as the edit's events call them.
    void Enter();
    void Changed();
    void Exit();

    QLineEdit* Edit() const { return m_pEdit; }
    QSpinBox* UpDown() const { return m_pUpDown; }

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void ShowUpDown(int32_t a_nValue);

    QLineEdit* m_pEdit;
    QSpinBox* m_pUpDown;
    int32_t m_nMinimum;
    int32_t m_nMaximum;
    int m_nDecimals;
    int32_t m_nRemembered = 0;
    bool m_bModified = false;
    bool m_bWriting = false;
};
