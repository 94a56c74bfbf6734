// Pictures of the editor's windows for a person to look at: a test grabs a window when the
// environment variable QDV_GRAB_DIR names a folder, and does nothing otherwise.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>

inline void GrabForLooking(QWidget& r_widget, const char* a_pName)
{
    if (const char* l_pFolder = std::getenv("QDV_GRAB_DIR")) {
        r_widget.grab().save(QString(l_pFolder) + "/" + a_pName + ".png");
    }
}
