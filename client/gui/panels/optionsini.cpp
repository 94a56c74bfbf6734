/*
 * Reads and writes single entries of the settings files through the CTavIni object of g_pTavBase,
 * and hands out the client app's options object. Numbers travel as text, so ReadInt and ReadFloat
 * build on Read, while WriteInt and WriteFixed build on Write. Readers return 0 when the entry or
 * the ini object is missing; writers return nothing and report a failure only in the debug log.
 */
#include "clientpanels/optionsini.h"

#include <charconv>
#include <cmath>
#include <string>

#include "clientapp/qdclientapp.h"
#include "platform/numtext.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"

namespace options_ini {

namespace {

CTavIni* Ini() { return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr; }

}  // namespace

CQDClientOptions* Options()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
}

int Read(const char* a_pFile, const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = Ini();
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey)) != 0;
}

int ReadInt(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t& r_nValue)
{
    CTavString l_sValue;
    if (Read(a_pFile, a_pSection, a_pKey, l_sValue) == 0) {
        return 0;
    }
    // The caller's value is touched only past the check above, so a default placed in it
    // beforehand survives a missing entry.
    r_nValue = l_sValue.AsINT();
    return 1;
}

int ReadFloat(const char* a_pFile, const char* a_pSection, const char* a_pKey, double& r_dValue)
{
    CTavString l_sValue;
    if (Read(a_pFile, a_pSection, a_pKey, l_sValue) == 0) {
        return 0;
    }
    r_dValue = l_sValue.AsFLOAT();
    return 1;
}

void Write(const char* a_pFile, const char* a_pSection, const char* a_pKey, const CTavString& a_sValue)
{
    CTavIni* l_pIni = Ini();
    if (l_pIni != nullptr &&
        l_pIni->WriteValue(a_sValue, CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey)) != 0) {
        return;
    }
    // Without a debug log the failure passes silently; the caller gets no sign of it either way.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        const std::string l_sLine = std::string("Options: could not write \"") + a_pKey + "\" of [" + a_pSection +
                                    "] in " + a_pFile + "\n";
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(l_sLine.c_str()));
    }
}

void WriteInt(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_nValue)
{
    Write(a_pFile, a_pSection, a_pKey, CTavString(std::to_string(a_nValue).c_str()));
}

// std::to_chars ignores the locale, so the separator is always a point: 0.5 with 2 digits gives
// "0.50". NaN and infinities are written as zero.
CTavString FormatFixed(double a_dValue, int a_nDigits)
{
    char l_aText[64] = {};
    const double l_dValue = std::isfinite(a_dValue) ? a_dValue : 0.0;
    // One byte is held back for the terminator set below, since to_chars writes none.
    const auto l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText) - 1, l_dValue, std::chars_format::fixed, a_nDigits);
    if (l_result.ec != std::errc{}) {
        // Wider than any option holds: the settings keep a number that reads back.
        return CTavString("0");
    }
    *l_result.ptr = '\0';
    return CTavString(l_aText);
}

void WriteFixed(const char* a_pFile, const char* a_pSection, const char* a_pKey, double a_dValue, int a_nDigits)
{
    Write(a_pFile, a_pSection, a_pKey, FormatFixed(a_dValue, a_nDigits));
}

}  // namespace options_ini
