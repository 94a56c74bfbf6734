// The launcher's and the splash program's own pictures (Qt resources under ":/qdvlauncher/"):
// background.png, icon.png, partnerlogo.png and splash.png.
#pragma once

namespace qdv::launcher {

// Makes the pictures available; the windows call it before they load one.
void LoadLauncherArt();

}  // namespace qdv::launcher
