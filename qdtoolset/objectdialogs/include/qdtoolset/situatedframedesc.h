// TfraSituatedDesc: the "Description" page of the door and placeable sheets, the localized
// description through the localized-text editor; with several objects it shows the description
// only when all have the same one, and writes it to all only when the author changed it.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQDSituated;
class TQDTLocEdit;

class TfraSituatedDesc : public QWidget {
public:
    explicit TfraSituatedDesc(QWidget* a_pOwner);
    ~TfraSituatedDesc() override;

    void Localize();
    void Initialize();
    void SetDefaults();
    void LoadFromObject(const TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    bool IsChanged() const { return m_bChanged; }

    QLabel* lDescription = nullptr;
    QPlainTextEdit* mDescription = nullptr;
    QPushButton* bDescription = nullptr;

private:
    std::unique_ptr<TQDTLocEdit> m_pEditor;
    std::vector<TQDSituated*> m_objects;
    bool m_bChanged = false;
    bool m_bShowing = false;
};

