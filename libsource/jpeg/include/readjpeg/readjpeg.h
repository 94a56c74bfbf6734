// ReadJpeg: decodes a JPEG file into a plain pixel buffer for the engine's image loader.
#pragma once

#include <cstdint>

// Decodes the file at a_pPath (a Linux path). On success returns a buffer of components x width x
// height bytes, rows from top to bottom as the decoder delivers them (3 components for colour
// images, 1 for grey ones), and reports the three values; the caller frees the buffer with
// std::free. Returns null, with the outputs untouched, when the file does not open, when libjpeg
// finds it corrupt (after libjpeg has printed its message to stderr), or when the image would
// need more than kMaxJpegBytes.
uint8_t* ReadJpeg(const char* a_pPath, int* r_pWidth, int* r_pHeight, int* r_pComponents);

// The largest decoded image accepted: a header can claim 65500 x 65500 pixels in a few bytes.
constexpr uint64_t kMaxJpegBytes = uint64_t{512} << 20;
