// The launcher's own small talk-table reader. It opens, reads and closes the file for every
// string, and touches only these fields (little-endian):
//
//   header (20):  "TLK " (0-3) | version (4-7) | language id (8-11) | string count (12-15) |
//                 string data offset (16-19)
//   entry:        at 20 + reference x entry size; 40 bytes for "V3.0", 36 for any other version;
//                 text offset from the string data (28-31) | text length (32-35)
//
// A text is read only when its whole range lies inside the file. The texts are the talk table's
// bytes, as they stand; the captions turn them into text in the language's code page.
#pragma once

#include <cstdint>
#include <string>

#include "qdvlauncher/allocguard.h"

namespace qdv::launcher {

class CTlkTable : public CLauncherObject {
public:
    // True when the file begins with a talk-table header ("TLK "); the version is not looked at.
    bool Open(const std::string& a_sPath);
    // The bytes of a string; empty for a reference outside the table or a text the file cannot hold.
    std::string GetString(int32_t a_nStrRef);
    // The language of the table; -1 while none is loaded.
    int32_t GetLanguage() const { return m_bLoaded ? m_nLanguage : -1; }
    bool IsLoaded() const { return m_bLoaded; }

private:
    std::string m_sFileName;
    int32_t m_nLanguage = 0;
    bool m_bLoaded = false;
    uint64_t m_nFileSize = 0;
    int32_t m_nStringCount = 0;
};

}  // namespace qdv::launcher
