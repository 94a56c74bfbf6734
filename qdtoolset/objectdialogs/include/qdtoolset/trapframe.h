// TfrmTrap: the trap settings the trigger, door and placeable sheets place on their "Trap" page:
// the trap type from the game's trap table (its set DC and thief modifiers shown read-only), the
// detection and disarm DCs (0 to 250), detectable, disarmable and one shot, and the two trap
// scripts. The frame has no load or save of its own: the owner writes an object's trap fields into
// the controls and reads them back; the frame supplies the lists, limits, defaults and enabling.
// The type list is sorted by name; an item's data is its row of the trap table.
#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmTrap : public QWidget {
public:
    using ScriptListCallback = std::function<void(const QStringList&)>;
    using ChangeCallback = std::function<void(QComboBox*, void*)>;

    TfrmTrap(QWidget* a_pOwner, ScriptListCallback a_scriptList);

    void Localize();
    void LoadTrapTable();
    void SetChangeCallback(ChangeCallback a_callback, void* a_pData);
    void Clear();
    void SetDefaults();
    void SetTrapEnabled(bool a_bEnabled);
    void RefreshTrapTypeInfo();
    void SetScriptList(const QStringList& a_names);
    void ForwardScriptList(const QStringList& a_names);
    // The item carrying the row, or nothing selected when none does.
    void SelectTrapRow(int32_t a_nRow);
    // The selected item's row; -1 for none.
    int32_t SelectedTrapRow() const;

    // Handlers.
    void ShowTrapTypeInfo();
    void xbTrapDetectableClick();
    void xbTrapDisarmableClick();
    void cbEventChange(QComboBox* a_pCombo);
    void bBrowseEventClick(QComboBox* a_pCombo);
    void bEditEventClick(QComboBox* a_pCombo);

    QLabel* lTrapType = nullptr;
    QComboBox* cbTrapType = nullptr;
    QLabel* lDetectionDC = nullptr;
    QLineEdit* eDetectionDC = nullptr;
    QSpinBox* udDetectionDC = nullptr;
    QLabel* lDisarmDC = nullptr;
    QLineEdit* eDisarmDC = nullptr;
    QSpinBox* udDisarmDC = nullptr;
    QCheckBox* xbTrapDetectable = nullptr;
    QCheckBox* xbTrapDisarmable = nullptr;
    QCheckBox* xbTrapOneShot = nullptr;
    QLabel* lOnDisarm = nullptr;
    QComboBox* cbOnDisarm = nullptr;
    QPushButton* bBrowseOnDisarm = nullptr;
    QPushButton* bEditOnDisarm = nullptr;
    QLabel* lOnTrapTriggered = nullptr;
    QComboBox* cbOnTrapTriggered = nullptr;
    QPushButton* bBrowseOnTrapTriggered = nullptr;
    QPushButton* bEditOnTrapTriggered = nullptr;
    QLabel* lSetDC = nullptr;
    QLineEdit* eSetDC = nullptr;
    QLabel* lDetectDCMod = nullptr;
    QLineEdit* eDetectDCMod = nullptr;
    QLabel* lDisarmDCMod = nullptr;
    QLineEdit* eDisarmDCMod = nullptr;
    NumberEdit* DetectionDC = nullptr;
    NumberEdit* DisarmDC = nullptr;

private:
    void AddScriptRow(QWidget* a_pParent, const char* a_pName, QLabel*& r_pLabel, QComboBox*& r_pCombo,
                      QPushButton*& r_pBrowse, QPushButton*& r_pEdit);
    void Changed(QComboBox* a_pCombo);

    std::vector<int32_t> m_setDC;
    std::vector<int32_t> m_detectMod;
    std::vector<int32_t> m_disarmMod;
    ScriptListCallback m_scriptList;
    ChangeCallback m_change;
    void* m_pChangeData = nullptr;
    bool m_bEnabled = true;
};
