/*
 * Reads text from the SDL clipboard or from a replacement set with SetClipboard, and shows or
 * hides the system cursor. SDL is asked only once its video subsystem is up.
 */
#include "platform/clipboard.h"

#include <SDL.h>

namespace qdv::window {
namespace clipboard_cpp {

class SdlClipboard final : public Clipboard {
public:
    bool GetText(std::string& r_sUtf8) override
    {
        r_sUtf8.clear();
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() == SDL_FALSE) {
            return false;
        }
        char* l_pText = SDL_GetClipboardText();
        if (l_pText == nullptr) {
            return false;
        }
        // Copied before SDL_free, since the caller of SDL_GetClipboardText must release its
        // buffer.
        r_sUtf8 = l_pText;
        SDL_free(l_pText);
        // SDL reports a failed read as an empty string, so empty counts as no text.
        return !r_sUtf8.empty();
    }
};

SdlClipboard s_sdlClipboard;
// Not owned; null selects the SDL clipboard.
Clipboard* s_pClipboard = nullptr;

}  // namespace clipboard_cpp

Clipboard& GetClipboard()
{
    return clipboard_cpp::s_pClipboard != nullptr ? *clipboard_cpp::s_pClipboard : clipboard_cpp::s_sdlClipboard;
}

void SetClipboard(Clipboard* a_pClipboard)
{
    clipboard_cpp::s_pClipboard = a_pClipboard;
}

void ShowSystemCursor(bool a_bShown)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(a_bShown ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool IsSystemCursorShown()
{
    // Without video the cursor counts as shown. SDL_QUERY reads the state without changing it.
    return SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

}  // namespace qdv::window
