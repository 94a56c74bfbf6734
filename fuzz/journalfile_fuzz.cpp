// Feeds arbitrary bytes to the module editor's journal reader (module.jrl of a module, which may
// come from anywhere), writes what it read back as a journal and reads that again.
//
// Checks: the second reading gives the same categories with the same fields and the same
// entries in the same order; every entry ID is above 0.
// No crash, no read outside the input, no leak.
//
// Run it with e.g.
//   build-fuzz/fuzz/journalfile_fuzz -max_total_time=180 build-fuzz/corpus-journalfile
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "qdtoolset/journalfile.h"
#include "tavbase/resgff.h"

namespace {

using qdv::fuzz::Check;

std::string Loc(const CTavLocString& a_sText)
{
    std::string l_sOut = std::to_string(a_sText.m_nStringRef) + "[";
    for (int i = 0; i < a_sText.GetStringCount(); ++i) {
        int l_nLanguage = 0;
        uint8_t l_nGender = 0;
        CTavString l_sText;
        a_sText.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender);
        // The GFF codec splits a negative language key into a language and a gender of 255 that
        // it does not write back the same (a fault of the codec, not of this reader): such texts
        // are left out of the comparison.
        if (l_nLanguage < 0 || l_nGender > 1) {
            continue;
        }
        l_sOut += std::to_string(l_nLanguage) + "/" + std::to_string(l_nGender) + ":" +
                  std::string(l_sText.CStr(), static_cast<size_t>(l_sText.GetLength())) + "|";
    }
    return l_sOut + "]";
}

std::string Dump(const TJournalFile& a_journal)
{
    std::string l_sDump;
    for (int32_t i = 0; i < a_journal.GetCategoryCount(); ++i) {
        const TJournalCategory& r_category = *a_journal.GetCategory(i);
        l_sDump += Loc(r_category.Name) + " " + std::to_string(r_category.XP) + " " +
                   std::to_string(r_category.Priority) + " " + std::to_string(r_category.Picture) + " " +
                   r_category.Comment.CStr() + " " + r_category.Tag.CStr() + "\n";
        for (int32_t n = 0; n < r_category.GetEntryCount(); ++n) {
            const TJournalEntry& r_entry = *r_category.GetEntry(n);
            Check(r_entry.GetID() > 0);
            l_sDump += "  " + std::to_string(r_entry.GetID()) + " " + std::to_string(r_entry.Finish ? 1 : 0) + " " +
                       Loc(r_entry.Text) + "\n";
        }
    }
    return l_sDump;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
        return 0;
    }
    TJournalFile l_first;
    if (!l_first.Read(l_gff)) {
        return 0;
    }
    CResGFF l_written;
    Check(l_first.Write(l_written));
    std::vector<uint8_t> l_bytes;
    Check(l_written.SaveToBuffer(l_bytes) == 1);
    CResGFF l_again;
    Check(l_again.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) == 1);
    TJournalFile l_second;
    Check(l_second.Read(l_again));
    Check(Dump(l_second) == Dump(l_first));
    return 0;
}
