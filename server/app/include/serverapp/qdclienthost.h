// CQDClientHost: the game client's application as the app manager sees it. The server library
// cannot include the client's headers, yet the app manager of the game client must ask the client
// for a few of its services on the server's behalf; the client application implements this, and
// the dedicated server has none.
#pragma once

#include <cstdint>

#include "net/tavapp.h"
#include "tavbase/tavstring.h"

class CQDClientHost : public CTavApp {
public:
    // The main window's title shows the version; refreshed when the in-process server has gone.
    virtual void UpdateMainWindowTitle() = 0;
    // Renders the current view into an image file of that size (a saved game's picture).
    virtual void SaveScreenshot(const CTavString& a_sFile, int32_t a_nSize) = 0;
    // The panel that holds the game while a script debugger attaches.
    virtual void ShowDebuggerWaitPanel() = 0;
    virtual void HideDebuggerWaitPanel() = 0;
    // Whether the display runs full screen.
    virtual bool IsFullScreen() = 0;
};
