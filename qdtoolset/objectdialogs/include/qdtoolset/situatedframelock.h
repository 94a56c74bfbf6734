// TfraSituatedLock: the "Lock" page of the door and placeable sheets: locked, relockable, key tag,
// auto-remove key, key required and the open and close lock DCs (0 to 250), with the lock rules
// that enable them (UpdateLockControls; a grey box counts as unchecked). For one object
// (LoadFromObject / SaveToObject) or several (AddObject, LoadFromObjects / SaveToObjects): a box
// whose objects differ is grey and writes nothing while grey, an edit is written only when typed.
#pragma once

#include <QWidget>

#include <vector>

class NumberEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TQDSituated;

class TfraSituatedLock : public QWidget {
public:
    explicit TfraSituatedLock(QWidget* a_pOwner);

    void Localize();
    void Initialize();
    void SetDefaults();
    void ClearControls();
    void LoadFromObject(const TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    void UpdateLockControls();

    QCheckBox* xbLocked = nullptr;
    QCheckBox* xbLockable = nullptr;
    QCheckBox* xbAutoRemoveKey = nullptr;
    QCheckBox* xbKeyRequired = nullptr;
    QLabel* lKeyName = nullptr;
    QLineEdit* eKeyName = nullptr;
    QLabel* lOpenLockDC = nullptr;
    QLineEdit* eOpenLockDC = nullptr;
    QSpinBox* udOpenLockDC = nullptr;
    QLabel* lCloseLockDC = nullptr;
    QLineEdit* eCloseLockDC = nullptr;
    QSpinBox* udCloseLockDC = nullptr;
    NumberEdit* OpenLockDC = nullptr;
    NumberEdit* CloseLockDC = nullptr;

private:
    std::vector<TQDSituated*> m_objects;
    bool m_bKeyNameModified = false;
    bool m_bShowing = false;
};

