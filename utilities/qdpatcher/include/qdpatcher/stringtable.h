// The updater's string table: eight language blocks of the same 159 texts, a text addressed by its
// English number plus the block offset of the current language, and the few texts outside the
// blocks. The table is made at build time from the text files of texts/ (maketexts.cmake).
#pragma once

#include <QString>

#include <cstddef>

namespace qdv::patcher {

struct StringTableEntry {
    int nId;
    const char* pText;  // UTF-8
};

extern const StringTableEntry kStringTable[];
extern const size_t kStringTableSize;

// The text of a number; empty when the table has none.
QString LoadString(int a_nId);

}  // namespace qdv::patcher
