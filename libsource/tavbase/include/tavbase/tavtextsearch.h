// The search and part rules of CTavString (Find, SubString) on texts held elsewhere, for callers
// that read a text in place instead of copying it into a CTavString first.
#pragma once

// CTavString::Find in a zero-terminated text of a_nLength bytes for a zero-terminated part: the
// position of the first occurrence at or after a_nStart, -1 when absent or out of range; in
// double-byte mode a candidate never starts on a character's second byte.
int TavFindInText(const char* a_pText, int a_nLength, const char* a_pSub, int a_nStart);
// How many bytes CTavString::SubString(a_nStart, a_nCount) takes from a text of a_nLength bytes
// (0: the empty string).
int TavSubStringCount(int a_nLength, int a_nStart, int a_nCount);
