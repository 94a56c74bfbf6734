// TfraSituatedComments: the "Comments" page of the door and placeable sheets, the designer's
// comment with its line breaks; with several objects it shows the comment only when all have the
// same one, and writes it to all only when the author changed it.
#pragma once

#include <QWidget>

#include <vector>

class QPlainTextEdit;
class TQDSituated;

class TfraSituatedComments : public QWidget {
public:
    explicit TfraSituatedComments(QWidget* a_pOwner);

    void Initialize();
    void SetDefaults();
    void LoadFromObject(const TQDSituated* a_pObject);
    void SaveToObject(TQDSituated* a_pObject) const;
    void AddObject(TQDSituated* a_pObject);
    void LoadFromObjects();
    void SaveToObjects() const;
    bool IsChanged() const { return m_bChanged; }

    QPlainTextEdit* mComments = nullptr;

private:
    std::vector<TQDSituated*> m_objects;
    bool m_bChanged = false;
    bool m_bShowing = false;
};
