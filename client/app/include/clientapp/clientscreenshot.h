// The game client's pictures of what the renderer shows: the screenshot key's copy of the frame
// buffer and the small square picture stored with a saved game. Both write an uncompressed
// true-colour TGA (18-byte header of image type 2, 24 bits, rows bottom first, blue-green-red
// pixels) through the safe writer, so a failed write never leaves half a picture behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name a picture is written under: "snap<n>.tga" with the operation's counter raised by one for
// a null name or "NULL"; otherwise the name, with ".tga" added unless it ends in it (any case).
std::string ScreenshotFileName(const char* a_pName, int32_t& r_nCounter);
// The width the frame buffer is read at: raised to a multiple of 4, so that rows of 3-byte pixels
// need no filler.
int32_t ScreenshotReadWidth(int32_t a_nWidth);
// The TGA bytes of an image whose rows are given top first (3 or 4 bytes per pixel, red first).
std::vector<uint8_t> BuildTgaFile(const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                                  int32_t a_nBytesPerPixel);
// Writes the image (rows top first) as a TGA at the Windows-style name; false when the image
// cannot be stored in the format or the file cannot be written.
bool WriteTgaFile(const std::string& a_sName, const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                  int32_t a_nBytesPerPixel);

// Copies the current frame buffer (the viewport) into the file. Nothing is rendered for the shot.
void SaveScreenshot(const char* a_pName);
// Renders the scene through the engine object "camera" into a_nSize x a_nSize pixels: the view
// scaled to a_nSize across (or a_nSize high when it is taller than wide) over mid-grey rows.
// Without a camera the image "gui_saveproxy" is written at its own size.
void SaveScreenshotThumbnail(const char* a_pName, int32_t a_nSize);
// The picture of a thumbnail taken from a view (rows top first, 3 bytes per pixel): the view
// resampled to fit a_nSize on its longer side, copied into the first rows of a side x side square
// of 127s. Empty for sizes that do not fit.
std::vector<uint8_t> BuildThumbnail(const uint8_t* a_pView, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nSize,
                                    int32_t& r_nSide);
// Both counters back to 0, as at program start.
void ResetScreenshotCounters();
