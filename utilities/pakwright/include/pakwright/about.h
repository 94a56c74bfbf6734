// The about box: the program's title, its "FileVersion" and the legal notice.
#pragma once

#include <QDialog>

class QLabel;

namespace qdv::pakwright {

class TfrmAbout : public QDialog {
public:
    explicit TfrmAbout(QWidget* a_pOwner);
    // " v" and the program's own "FileVersion".
    QString VersionText() const;

private:
    QLabel* m_pVersionInfo = nullptr;
};

}  // namespace qdv::pakwright
