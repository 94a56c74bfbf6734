// The console's debug glyph set drawn with display lists, and the posted strings drawn with it.
//
// The set is a block of 128 display lists of the current context, list base + code drawing the
// glyph of that code (DebugGlyph) as an 8 x 13 bitmap with its origin 2 rows below the baseline
// and an advance of 10 pixels; codes without a glyph have empty lists. Display lists belong to the
// context they were made in, so the set remembers that context: building it in another context
// makes a new block, and releasing it from another context only forgets the old one (it goes with
// its context).
//
// Posted strings stand on a grid of 10 x 14-pixel cells counted from the top left of the viewport;
// only the game client draws them. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/consolefunc.h"
#include "math3d/list.h"

constexpr int kDebugFontLists = 128;
constexpr int kDebugFontAdvance = 10;
constexpr int kPostedCellWidth = 10;
constexpr int kPostedCellHeight = 14;
// Posted strings are not drawn in a smaller viewport.
constexpr uint32_t kPostedMinWidth = 300;
constexpr uint32_t kPostedMinHeight = 100;

// Builds the set in the current context unless it exists there already. 1 when the set exists
// afterwards; 0 (with a log line) when the driver gave no lists.
int BuildDebugFont();
// Deletes the set's lists (when they belong to the current context) and forgets the set.
void ReleaseDebugFont();
// The first list of the set; 0 when there is none.
uint32_t GetDebugFontBase();

// Draws a_pText with the set in the current colour, the left end of its baseline at pixel
// (a_nX, a_nY) of a viewport of the given size counted from the bottom left. Codes without a
// glyph, 128 and above included, advance as blanks. The projection and model-view matrices and
// the switches it needs off are put back afterwards. Nothing without the set.
void DrawDebugText(int32_t a_nX, int32_t a_nY, const char* a_pText, uint32_t a_nWidth, uint32_t a_nHeight);

// The game client's per-frame pass over the posted strings: each counts its time left down by
// a_fElapsed seconds and is deleted when none is left; the others are drawn in their cell in the
// colour between their start and end colour that their elapsed share of the lifetime gives. A
// negative column or row counts from the right or bottom edge; a text that would run past the
// right edge is pushed left to fit. Builds the set first when it is missing. Nothing in the
// editor, nor in a viewport below 300 x 100 pixels.
void DrawPostedStrings(uint32_t a_nWidth, uint32_t a_nHeight, float a_fElapsed);

// The posted strings for the pass that deletes them (owned by the console).
List<PostedString*>& PostedStringList();
