// TdlgLocation: the position (X, Y, Z) and bearing of one or several placed objects, typed in.
// Values all objects share are shown; a value that differs stays empty and is written only once
// the user gives one. Up-downs hold signed 16-bit numbers: positions in hundredths, the bearing in
// tenths (wrapping from 360.0 to -359.9).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

#include "qdtoolset/qdtutil.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TBearingPanel;
class TQDBase;

class TdlgLocation : public QDialog {
public:
    using TModifiedCallback = std::function<void(bool)>;

    // Extents in world units (tiles times 10).
    TdlgLocation(QWidget* a_pOwner, TModifiedCallback a_modified, float a_fAreaHeight, float a_fAreaWidth,
                 const std::vector<TQDBase*>& a_objects);

    void SetRanges();
    void LoadObjects();
    void SetCoordinate(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, float a_fValue);
    void SetBearing(double a_dDegrees);
    void CommitCoordinate(QLineEdit* a_pEdit, QSpinBox* a_pUpDown, float a_fMaximum, float a_fMinimum, bool& r_bFlag);
    void ApplyAll();
    void ApplyTo(TQDBase* a_pObject);
    // The dialog run modally through the prompter in force.
    int ShowModal();

    void ePositionExit(QLineEdit* a_pEdit);
    void eBearingExit();
    void eBearingChange();
    void udPositionClick(QSpinBox* a_pUpDown);
    void udBearingClick();

    // The yaw of an object's orientation in degrees, in [0, 360).
    static double ObjectBearing(const TQDBase& a_object);

    QLineEdit* ePositionX = nullptr;
    QLineEdit* ePositionY = nullptr;
    QLineEdit* ePositionZ = nullptr;
    QSpinBox* udPositionX = nullptr;
    QSpinBox* udPositionY = nullptr;
    QSpinBox* udPositionZ = nullptr;
    QLineEdit* eBearing = nullptr;
    QSpinBox* udBearing = nullptr;
    QFrame* pOrientationAngle = nullptr;
    TBearingPanel* BearingPanel = nullptr;
    QPushButton* bApply = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    bool ApplyX = false;
    bool ApplyY = false;
    bool ApplyZ = false;
    bool ApplyBearing = false;
    float MaxX = 0.0f;
    float MaxY = 0.0f;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    bool* FlagOf(const QObject* a_pControl);

    std::vector<TQDBase*> m_objects;
    TModifiedCallback m_modified;
    RememberedEditValue m_remembered;
    bool m_bWriting = false;
};
