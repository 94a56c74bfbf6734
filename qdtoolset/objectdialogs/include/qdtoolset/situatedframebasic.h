// TfraSituatedBasic: the "Basic" page of the door and placeable sheets: name, tag, appearance
// (filled, read and written by the owning sheet), plot, hardness (0 to 250), hit points (1 to
// 10000) and the three saves (0 to 250). For one object (LoadFromObject / SaveToObject) or several
// (AddObject, LoadFromObjects / SaveToObjects), where a field whose objects differ is blank or grey
// and OK writes only the fields the author changed.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TQDSituated;
class TQDTLocEdit;

class TfraSituatedBasic : public QWidget {
public:
    static constexpr int32_t kMaxHitPoints = 10000;
    static constexpr int32_t kMaxSave = 250;

    explicit TfraSituatedBasic(QWidget* a_pOwner);
    ~TfraSituatedBasic() override;

    void Localize();
    void Initialize();
    void SetDefaults();
    void LoadFromObject(const TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    bool IsChanged() const;
    void SetAppearanceEnabled(bool a_bEnabled);

    // Handlers.
    void xbPlotClick();

    QLabel* lName = nullptr;
    QLineEdit* eName = nullptr;
    QPushButton* bName = nullptr;
    QLabel* lTag = nullptr;
    QLineEdit* eTag = nullptr;
    QLabel* lAppearanceType = nullptr;
    QComboBox* cbAppearanceType = nullptr;
    QCheckBox* xbPlot = nullptr;
    QLabel* lHardness = nullptr;
    QLineEdit* eHardness = nullptr;
    QSpinBox* udHardness = nullptr;
    QLabel* lHP = nullptr;
    QLineEdit* eHP = nullptr;
    QSpinBox* udHP = nullptr;
    QLabel* lFort = nullptr;
    QLineEdit* eFort = nullptr;
    QSpinBox* udFort = nullptr;
    QLabel* lRef = nullptr;
    QLineEdit* eRef = nullptr;
    QSpinBox* udRef = nullptr;
    QLabel* lWill = nullptr;
    QLineEdit* eWill = nullptr;
    QSpinBox* udWill = nullptr;
    NumberEdit* Hardness = nullptr;
    NumberEdit* HP = nullptr;
    NumberEdit* Fort = nullptr;
    NumberEdit* Ref = nullptr;
    NumberEdit* Will = nullptr;

private:
    void ClearControls();
    void ClearMarks();

    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::vector<TQDSituated*> m_objects;
    bool m_bPlotChanged = false;
    bool m_bNameModified = false;
    bool m_bTagModified = false;
    bool m_bShowing = false;
};
