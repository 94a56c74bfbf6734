// The option panels' reads and writes of the client's ini files. Numbers are written in the "C"
// locale, whatever the process's locale is; a write the ini layer refuses is logged, since the
// panels themselves report nothing to the player.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDClientOptions;

namespace options_ini {

// The running client's options; null before start-up made them.
CQDClientOptions* Options();

inline constexpr const char* kGameIni = ".\\qdv.ini";
inline constexpr const char* kPlayerIni = ".\\qdvplayer.ini";

// 1 and the value when the key holds text; 0 and the value untouched otherwise.
int Read(const char* a_pFile, const char* a_pSection, const char* a_pKey, CTavString& r_sValue);
// 1 and the number when the key holds text; 0 and the number untouched otherwise.
int ReadInt(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t& r_nValue);
int ReadFloat(const char* a_pFile, const char* a_pSection, const char* a_pKey, double& r_dValue);
void Write(const char* a_pFile, const char* a_pSection, const char* a_pKey, const CTavString& a_sValue);
// "%d".
void WriteInt(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_nValue);
// "%.<digits>f".
void WriteFixed(const char* a_pFile, const char* a_pSection, const char* a_pKey, double a_dValue, int a_nDigits);
// The text of "%.<digits>f".
CTavString FormatFixed(double a_dValue, int a_nDigits);

}  // namespace options_ini
