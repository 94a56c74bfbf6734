// Feeds arbitrary bytes to the module journal reader: the bytes become the module's journal
// ("module.jrl", a GFF of quest categories with their entries), which a creature's quest journal
// reads each time a quest changes, and the rest of the input is a series of quest changes.
//
// Input layout: a 4-byte little-endian length n, n bytes of journal, then changes until the
// input ends:
//   1 byte   op        bits 0-1: 0 set the quest's entry, 1 its date, 2 its time, 3 remove it;
//                      bit 2: quiet
//   1 byte   entry id / day / time (the value, sign-extended)
//   1 byte   tag length t (cut to what is left, then to the journal's tag limit)
//   t bytes  tag
// A length past the input makes all of it the journal.
//
// Checks: a set quest is in the journal afterwards, once (a new one at the entry it was set to);
// removing a quest that is there leaves one quest of its tag fewer, removing one that is not
// changes nothing.
// No crash, no read outside the journal, no leak.
//
// The journal file lives in a temporary installation folder, removed at exit. Seeds are in
// fuzz/corpus/journal; they are remade with
//   JOURNAL_WRITE_SEEDS=fuzz/corpus/journal build-fuzz/fuzz/journal_fuzz -runs=0
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-journal
//   build-fuzz/fuzz/journal_fuzz -max_total_time=180 build-fuzz/corpus-journal fuzz/corpus/journal
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "serverworld/qdsjournal.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Installation : qdv::fuzz::ScratchInstall {
    Installation() { Check(install.MakeDir("override")); }
};

int32_t CountTag(const CQDSJournal& a_journal, const CTavString& a_sTag)
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < a_journal.m_lstEntries.num; ++i) {
        l_nCount += a_journal.m_lstEntries.element[i].m_sTag == a_sTag ? 1 : 0;
    }
    return l_nCount;
}

// A journal of two categories, written with the GFF writer; the changes set, date and remove
// their quests.
void WriteSeeds(const std::string& a_sFolder)
{
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CResGFFListRef l_categories;
    l_gff.CreateGFFFile(&l_top, "JRL ", "V3.2");
    l_gff.AddList(&l_categories, &l_top, "Categories");
    const char* const l_apTags[] = {"q_rats", "q_bridge"};
    for (uint32_t i = 0; i < 2; ++i) {
        CResGFFStructRef l_category;
        l_gff.AddListElement(&l_category, &l_categories, i);
        l_gff.WriteFieldCTavString(&l_category, l_apTags[i], "Tag");
        CTavLocString l_sName;
        l_sName.AddString(0, i == 0 ? "Rats in the cellar" : "The broken bridge");
        l_gff.WriteFieldCTavLocString(&l_category, l_sName, "Name");
        l_gff.WriteFieldDWORD(&l_category, 2 + i, "Priority");
        l_gff.WriteFieldWORD(&l_category, 5, "Picture");
        CResGFFListRef l_entries;
        l_gff.AddList(&l_entries, &l_category, "EntryList");
        for (uint32_t k = 0; k < 3; ++k) {
            CResGFFStructRef l_entry;
            l_gff.AddListElement(&l_entry, &l_entries, k);
            l_gff.WriteFieldDWORD(&l_entry, (k + 1) * 10, "ID");
            CTavLocString l_sText;
            l_sText.AddString(0, "An entry of the quest.");
            l_gff.WriteFieldCTavLocString(&l_entry, l_sText, "Text");
            l_gff.WriteFieldWORD(&l_entry, k == 2 ? 1 : 0, "End");
        }
    }
    const std::string l_sPath = r_installation.install.Path("seed.jrl");
    Check(l_gff.WriteGFFToPath(CTavString(l_sPath.c_str())) != 0);
    std::ifstream l_file(l_sPath, std::ios::binary);
    const std::string l_sJournal((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    const auto l_write = [&](const char* a_pName, const std::string& a_sChanges) {
        std::ofstream l_out(a_sFolder + "/" + a_pName, std::ios::binary);
        const uint32_t l_nSize = static_cast<uint32_t>(l_sJournal.size());
        const char l_size[4] = {static_cast<char>(l_nSize), static_cast<char>(l_nSize >> 8),
                                static_cast<char>(l_nSize >> 16), static_cast<char>(l_nSize >> 24)};
        l_out.write(l_size, 4);
        l_out << l_sJournal << a_sChanges;
    };
    const std::string l_sRats("\x00\x0a\x06q_rats", 9);
    const std::string l_sBridge("\x04\x1e\x08q_bridge", 11);
    l_write("set.jrl", l_sRats + l_sBridge + std::string("\x00\x14\x06q_rats", 9));
    l_write("dates.jrl", l_sRats + std::string("\x01\x05\x06q_rats\x02\x7f\x06q_rats\x03\x00\x06q_rats", 27));
    l_write("unknown.jrl", std::string("\x00\x01\x07q_other\x00\xff\x00", 12) + l_sBridge);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    qdv::fuzz::WriteSeedsIfAsked("JOURNAL_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 18)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    uint32_t l_nJournal = static_cast<uint32_t>(a_nSize);
    size_t l_nPos = 0;
    if (a_nSize >= 4) {
        uint32_t l_nLength = 0;
        std::memcpy(&l_nLength, a_pData, 4);
        if (l_nLength <= a_nSize - 4) {
            l_nJournal = l_nLength;
            l_nPos = 4;
        }
    }
    Check(r_installation.install.WriteFile("override/module.jrl",
                                           std::string(reinterpret_cast<const char*>(a_pData + l_nPos), l_nJournal)));
    l_nPos += l_nJournal;
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        CQDSJournal l_journal(0x7F000001u);
        int l_nChanges = 0;
        while (l_nPos + 3 <= a_nSize && l_nChanges++ < 64) {
            const uint8_t l_nOp = a_pData[l_nPos];
            const int32_t l_nValue = static_cast<int8_t>(a_pData[l_nPos + 1]);
            size_t l_nTag = a_pData[l_nPos + 2];
            l_nPos += 3;
            l_nTag = std::min(l_nTag, a_nSize - l_nPos);
            std::string l_sTagBytes(reinterpret_cast<const char*>(a_pData + l_nPos), l_nTag);
            l_nPos += l_nTag;
            l_sTagBytes = l_sTagBytes.substr(0, CQDSJournal::kMaxTagLength).c_str();
            const CTavString l_sTag(l_sTagBytes.c_str());
            const int l_bQuiet = (l_nOp & 4) != 0 ? 1 : 0;
            const int32_t l_nBefore = CountTag(l_journal, l_sTag);
            switch (l_nOp & 3) {
            case 0: {
                l_journal.SetQuestState(l_sTag, l_nValue, l_bQuiet);
                const CQDSJournalEntry* l_pQuest = l_journal.FindQuest(l_sTag);
                // A quest moves to the entry only when the module journal knows its category; a
                // new one starts there whatever the journal holds.
                Check(l_pQuest != nullptr && (l_nBefore > 0 || l_pQuest->m_nState == l_nValue));
                Check(CountTag(l_journal, l_sTag) == (l_nBefore == 0 ? 1 : l_nBefore));
                break;
            }
            case 1:
                l_journal.SetQuestDate(l_sTag, l_nValue, l_bQuiet);
                break;
            case 2:
                l_journal.SetQuestTime(l_sTag, l_nValue, l_bQuiet);
                break;
            default:
                l_journal.RemoveQuest(l_sTag);
                Check(CountTag(l_journal, l_sTag) == (l_nBefore > 0 ? l_nBefore - 1 : 0));
                break;
            }
        }
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
