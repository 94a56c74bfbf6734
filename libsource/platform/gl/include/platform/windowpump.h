// The window layer's pump: SDL's events, in the order they came, turned into the window events the
// client's window procedure and input devices read (platform/windowevent.h). Only this layer sees
// SDL; the code above it reads Events.
//
// Characters and composed text come in the code page of the language the game's texts are in:
// 1252 (single byte) or one of the double-byte pages 932, 936, 949 and 950.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowevent.h"

namespace qdv::window {

// The next event; false when none is waiting. SDL's video (or events) subsystem must be up.
bool PollEvent(Event& r_event);
// Drops every event waiting in the pump and in SDL's queue.
void FlushEvents();

// The code page that characters are converted into; 1252 until set. Other pages than 1252, 932,
// 936, 949 and 950 are refused (false) and the page stays.
bool SetTextCodePage(uint32_t a_nCodePage);
uint32_t GetTextCodePage();

// Whether the byte starts a two-byte character of the code page (never for 1252).
bool IsLeadByte(uint32_t a_nCodePage, uint8_t a_nByte);

// UTF-8 text as characters of the code page, one entry per character: a single byte, or a
// double-byte character as one 16-bit code with its lead byte high. A character the page lacks,
// or a broken UTF-8 sequence, becomes "?".
std::vector<uint32_t> ConvertToCodePage(const std::string& a_sUtf8, uint32_t a_nCodePage);
// The same characters as the code page's bytes in a row, lead byte first.
std::string CodePageBytes(const std::vector<uint32_t>& a_aCharacters);

// Moves the system pointer to a point of the game's window (window coordinates, y from the top);
// nothing without a window.
void WarpPointer(int32_t a_nX, int32_t a_nY);

// Captured, the pointer is hidden and held in the game's window, and mouse moves report motion
// only (the device mouse of mouse mode 1).
void SetPointerCaptured(bool a_bCaptured);

// The input method: whether one runs for the process's windows (an input-method module is set up
// for SDL), opening or closing text input through it, and dropping the text being composed.
bool HasInputMethod();
void SetTextInputOpen(bool a_bOpen);
void ClearComposition();
// Where the text being composed is typed, in window coordinates (y from the top): the input method
// shows its own windows beside it. The rectangle last given is kept (also without video), so that
// the caller can tell what the input method was told.
struct TextInputRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
void SetTextInputRect(const TextInputRect& a_rect);
TextInputRect GetTextInputRect();

}  // namespace qdv::window
