// TfrmAreaResize: the new size of the open area (rows and columns, 2 to 32 tiles each, with four
// presets) or a rotation of the whole area, chosen by the main window's "Resize Area" and "Rotate
// Area"; the main window carries the change out after OK.
#pragma once

#include <QDialog>

#include <cstdint>

class NumberEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TfrmViewerArea;

class TfrmAreaResize : public QDialog {
public:
    static constexpr int kModeRotate = 0;
    static constexpr int kModeResize = 1;

    // The form for the class library's creation: localised, bound to no area view.
    explicit TfrmAreaResize(QWidget* a_pOwner);
    TfrmAreaResize(QWidget* a_pOwner, int a_nMode, TfrmViewerArea* a_pView);

    void SetRows(int a_nRows);
    void SetColumns(int a_nColumns);
    int GetRows() const;
    int GetColumns() const;
    // Counter-clockwise quarter turns of the checked rotation (0 when none is checked).
    int GetQuarterTurns() const;
    void lbSizeClick(int a_nPreset);
    // The form run modally through the prompter in force.
    int ShowModal();

    int Mode = kModeResize;
    TfrmViewerArea* View = nullptr;

    QWidget* pResize = nullptr;
    QWidget* pRotate = nullptr;
    QLineEdit* eRows = nullptr;
    QLineEdit* eColumns = nullptr;
    QSpinBox* udRows = nullptr;
    QSpinBox* udColumns = nullptr;
    QListWidget* lbSize = nullptr;
    QRadioButton* rbCounterClockwise90 = nullptr;
    QRadioButton* rbCounterClockwise180 = nullptr;
    QRadioButton* rbCounterClockwise270 = nullptr;
    QRadioButton* rbClockwise90 = nullptr;
    QRadioButton* rbClockwise180 = nullptr;
    QRadioButton* rbClockwise270 = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    NumberEdit* Rows = nullptr;
    NumberEdit* Columns = nullptr;

private:
    void BuildControls();
};
