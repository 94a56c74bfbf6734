// With QDV_DIALOG_GRABS naming a folder, the dialog tests save the shown dialogs there, for a
// look by eye.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>

inline void SaveDialogGrab(QWidget& a_window, const char* a_pName)
{
    if (const char* l_pFolder = std::getenv("QDV_DIALOG_GRABS")) {
        a_window.grab().save(QString::fromLocal8Bit(l_pFolder) + "/" + a_pName + ".png");
    }
}
