// The window layer's pointer pictures and the system mouse capture. The game builds one colour
// cursor per pointer picture at start-up, from the same images its drawn pointer uses, and makes
// one of them current at a time; only this layer sees SDL.
#pragma once

#include <cstdint>

namespace qdv::window {

// An opaque cursor of the layer; null stands for none.
using CursorHandle = void*;

// A colour cursor of width x height pixels, four bytes each (red, green, blue, alpha), top row
// first, with its hot spot; null when the video system is not up or the cursor cannot be made.
CursorHandle CreateColorCursor(const uint8_t* a_pRgba, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nHotX,
                               int32_t a_nHotY);
// Makes the cursor the system pointer's picture; nothing for null or without video.
void SetCursor(CursorHandle a_hCursor);
// The system pointer's current picture; null without video.
CursorHandle GetCursor();
// Frees a cursor made by CreateColorCursor; nothing for null.
void FreeCursor(CursorHandle a_hCursor);
// Lets go of the mouse capture a button press took, so that the pointer reaches other windows.
void ReleaseMouseCapture();

}  // namespace qdv::window
