// CTavIni: reads and writes keys of ini files with the private-profile rules. File names are Windows-style
// (".\qdv.ini" is qdv.ini in the installation folder).
#pragma once

#include "tavbase/tavstring.h"

class CTavIniInternal {};

class CTavIni {
public:
    CTavIni();
    ~CTavIni();
    CTavIni(const CTavIni&) = delete;
    CTavIni& operator=(const CTavIni&) = delete;

    // 1 and the value (cut to 255 characters) when the key holds at least one character; 0 and
    // r_sValue untouched when the key is missing or empty.
    int ReadIniEntry(CTavString& r_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                     const CTavString& a_sKey);
    // Sets a key, creating the file and the section when needed; non-zero on success. A value
    // or name that would not read back as written (a line break, '=' in the key, ']' in the
    // section) is refused with 0 and the file is left as it was.
    int WriteValue(const CTavString& a_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                   const CTavString& a_sKey);

    // ---- protected values (passwords) ----
    // The value of a key kept in the protected form; a plain value stored before values were
    // protected is read as it stands (r_pWasPlain, optional, tells which). 0 and r_sValue
    // untouched when the key is missing or empty, or holds a protected text this user's key does
    // not open.
    int ReadProtectedEntry(CTavString& r_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                           const CTavString& a_sKey, int* r_pWasPlain = nullptr);
    // Writes the value in the protected form (an empty value stays empty); the file is made (or
    // becomes) readable and writable by its owner only. 0 when the value cannot be protected or its
    // protected form would not read back (longer than a value's 255 characters).
    int WriteProtectedValue(const CTavString& a_sValue, const CTavString& a_sFile, const CTavString& a_sSection,
                            const CTavString& a_sKey);
    // ---- end protected values ----

private:
    CTavIniInternal* m_pInternal;
};
