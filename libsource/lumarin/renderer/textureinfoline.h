// Readers of texture-info (".txi") lines, shared by the texture, its font info,
// its controller and the material.
//
// A line's first word (up to a blank, tab, carriage return or line feed) is its
// keyword, matched without regard to case; the value is the text after it. The
// value readers leave their field as it was when the text holds no value of
// their form. Numbers read the same whatever the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math3d/list.h"
#include "math3d/vector.h"

struct OpenResource;

namespace txi {

// NUL, blank, tab, carriage return or line feed.
bool IsWordEnd(char a_c);
// Past leading blanks and tabs.
const char* SkipBlanks(const char* a_p);
// The value text when the line's first word is the keyword (any case), else
// null.
const char* KeywordValue(const char* a_pLine, const char* a_pKeyword);

// The value's first word after blanks and tabs, ending like a keyword: its
// start and length (0 when there is none).
size_t ValueWord(const char* a_pText, const char** r_pWord);
// The next word delimited by any white space (blank, tab, line ends, vertical
// tab, form feed) on both sides: its start and length (0 when there is none).
size_t SpacedWord(const char* a_pText, const char** r_pWord);
// Whether the word of a_nLength characters is a_pText, with or without regard to
// case.
bool WordIs(const char* a_pWord, size_t a_nLength, const char* a_pText);
bool WordIsAnyCase(const char* a_pWord, size_t a_nLength, const char* a_pText);
// "true" or "1" and "false" or "0", the words in any case; false for any other
// word (the value is then left).
bool BoolWord(const char* a_pWord, size_t a_nLength, bool* r_pValue);

// A decimal integer after white space and an optional sign, saturated to 64
// bits; false without digits. r_pEnd: past the digits.
bool ReadLong(const char* a_pText, long long* r_pValue, const char** r_pEnd = nullptr);
// A decimal integer kept in its low 16 bits.
void ReadInt16(const char* a_pText, int16_t* r_pValue);
// The value word as a flag (BoolWord).
void ReadBool(const char* a_pText, bool* r_pValue);
// Up to a_nMax decimal numbers, each after blanks, tabs and line ends; the
// count read.
int ReadFloats(const char* a_pText, float* r_pValues, int a_nMax);
// One decimal number; false without one.
bool ReadFloat(const char* a_pText, float* r_pValue);
// A decimal integer (clamped to 32 bits) or the word TRUE or FALSE in any case;
// false without either.
bool ReadInt(const char* a_pText, int32_t* r_pValue);
// Up to three floats into x, y and z in turn.
void ReadVector(const char* a_pText, Vector& r_v);

// A list in its three forms: the keyword alone, then lines up to "endlist"; the
// keyword and a count N, then N lines; the keyword, N and one more word, then N
// raw elements of the source. The elements come from a_pSource (null: the
// innermost text source). Counts are checked before anything is taken, and a raw
// block must lie inside the source. Refusals are logged as "<a_pReader>: <a_pWhat>
// list ...".
void ReadList(List<float>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat);
void ReadList(List<int32_t>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat);
void ReadList(List<Vector>& r_list, const char* a_pHeader, OpenResource* a_pSource, const char* a_pReader,
              const char* a_pWhat);

}  // namespace txi
