// Lead bytes of the double-byte code pages of the game's languages: a lead byte and the byte after
// it (the trail byte) form one character. The ranges are the code pages' published lead-byte
// ranges:
//
//   code page  language                 lead bytes
//   932        Japanese (Shift-JIS)     0x81-0x9F, 0xE0-0xFC
//   936        Simplified Chinese (GBK) 0x81-0xFE
//   949        Korean (Unified Hangul)  0x81-0xFE
//   950        Traditional Chinese      0x81-0xFE
//
// Every other code page (the Western 1252 of the other languages among them) has none. Code page
// 0 stands for the default code page, which the game's language chooses here where the Windows
// design asked the system: the talk table's language 128 (Korean) gives 949, 129 (traditional
// Chinese) 950, 130 (simplified Chinese) 936, 131 (Japanese) 932, and any other language 1252.
#pragma once

#include <cstdint>

constexpr uint32_t kCodePageDefault = 0;
constexpr uint32_t kCodePageWestern = 1252;

// Whether the byte leads a double-byte character in the code page (0: the default code page).
bool IsCodePageLeadByte(uint32_t a_nCodePage, unsigned char a_cByte);
// The code page of a talk-table language number.
uint32_t CodePageOfLanguage(int32_t a_nLanguage);
// The code page of the program's talk-table language; 1252 without a talk table.
uint32_t GetDefaultCodePage();
