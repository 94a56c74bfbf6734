// The progress window of Add, dropping several files and Merge: not modal, a bar over the items,
// its caption "<text> (<i> of <n>)..." before item i.
#pragma once

#include <QWidget>

class QProgressBar;

namespace qdv::pakwright {

class TfrmProgress : public QWidget {
public:
    TfrmProgress(QWidget* a_pOwner, const QString& a_sText, int a_nItems);
    // Before item a_nIndex (from 0): the bar at a_nIndex + 1, the caption, pending events handled.
    void Step(int a_nIndex);
    int Value() const;

private:
    QString m_sText;
    int m_nItems;
    QProgressBar* m_pBar;
};

}  // namespace qdv::pakwright
