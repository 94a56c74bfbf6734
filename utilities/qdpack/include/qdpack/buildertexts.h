// The builder's string table: seven language blocks of the same texts, a text addressed by its
// English number plus the block offset of the current language, and the texts outside the blocks.
// The table is made at build time from the text files of texts/ (maketexts.cmake).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace qdv::pack {

struct BuilderTextEntry {
    int nId;
    const char* pText;  // UTF-8
};

extern const BuilderTextEntry kBuilderTexts[];
extern const size_t kBuilderTextCount;

// The text of a number; empty when the table has none.
QString LoadBuilderString(int a_nId);

// The builder's offset of a "Language" value (3 -> 800, 4 -> 600); r_bKnown false for a value the
// table does not name (offset 0).
int BuilderLanguageOffset(uint32_t a_nLanguage, bool& r_bKnown);

}  // namespace qdv::pack
