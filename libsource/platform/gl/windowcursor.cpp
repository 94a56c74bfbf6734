/*
 * Wraps SDL's cursor and mouse capture calls behind an opaque handle. Each function first checks
 * that SDL's video system is running, so in headless runs the calls do nothing or return null.
 */
#include <SDL.h>

#include "platform/windowcursor.h"

namespace qdv::window {

CursorHandle CreateColorCursor(const uint8_t* a_pRgba, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nHotX,
                               int32_t a_nHotY)
{
    if (a_pRgba == nullptr || a_nWidth <= 0 || a_nHeight <= 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return nullptr;
    }
    // SDL reads the pixels as they lie: byte order red, green, blue, alpha.
    SDL_Surface* l_pSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(a_pRgba), a_nWidth, a_nHeight,
                                                                 32, a_nWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (l_pSurface == nullptr) {
        return nullptr;
    }
    SDL_Cursor* l_pCursor = SDL_CreateColorCursor(l_pSurface, a_nHotX, a_nHotY);
    // SDL builds the cursor from its own copy of the pixels, so the surface can go at once and the
    // caller's buffer is needed only during this call.
    SDL_FreeSurface(l_pSurface);
    return l_pCursor;
}

void SetCursor(CursorHandle a_hCursor)
{
    if (a_hCursor != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetCursor(static_cast<SDL_Cursor*>(a_hCursor));
    }
}

CursorHandle GetCursor()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCursor() : nullptr;
}

void FreeCursor(CursorHandle a_hCursor)
{
    // SDL frees its cursors itself when video shuts down, so a handle that comes in later is left
    // alone.
    if (a_hCursor != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_FreeCursor(static_cast<SDL_Cursor*>(a_hCursor));
    }
}

void ReleaseMouseCapture()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_CaptureMouse(SDL_FALSE);
    }
}

}  // namespace qdv::window
