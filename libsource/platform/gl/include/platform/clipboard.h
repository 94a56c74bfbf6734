// The desktop's clipboard text and system cursor, as the game's interface uses them: pasting text
// into an edit box, showing or hiding the system pointer while the GUI draws its own.
//
// The clipboard is one process-wide source, SDL's unless a test installed another, because tests
// must not read or write the real desktop's clipboard.
#pragma once

#include <string>

namespace qdv::window {

// Virtual because tests put a clipboard of their own in place of the desktop's.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text as UTF-8; false when the clipboard cannot be opened or holds no text.
    virtual bool GetText(std::string& r_sUtf8) = 0;
};

// The process's clipboard: SDL's (its video subsystem must be up) unless another was installed.
Clipboard& GetClipboard();
// Installs a clipboard (not owned); null puts SDL's back.
void SetClipboard(Clipboard* a_pClipboard);

// Shows or hides the system cursor over the game's windows; nothing without SDL's video.
void ShowSystemCursor(bool a_bShown);
// Whether the system cursor is shown (true without SDL's video, which hides nothing).
bool IsSystemCursorShown();

}  // namespace qdv::window
