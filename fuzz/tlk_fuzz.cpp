// Feeds arbitrary bytes to the talk-table reader as a main table (and, when the last byte asks
// for it, a feminine companion made of the input's second half), fetches entries in both genders,
// with and without the custom bit, and runs the token scan over the texts and the input itself:
// no crash, no read outside what was read from the file.
//
// Seeds: fuzz/corpus/tlk, written by the fixture writer with
//   QDV_WRITE_SEEDS=fuzz/corpus/tlk build/fuzz/qdv_fuzz_seeds tlk_fuzz
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

bool WriteFile(const std::string& a_sPath, const uint8_t* a_pData, size_t a_nSize)
{
    std::FILE* l_pFile = std::fopen(a_sPath.c_str(), "wb");
    if (l_pFile == nullptr) {
        return false;
    }
    const bool l_bOk = std::fwrite(a_pData, 1, a_nSize, l_pFile) == a_nSize;
    return std::fclose(l_pFile) == 0 && l_bOk;
}

// A temporary installation folder with the alias HD0, made once per process and removed at exit.
class FuzzFolder {
public:
    FuzzFolder()
    {
        char l_aTemplate[] = "/tmp/qdv-tlkfuzz-XXXXXX";
        const char* l_pMade = ::mkdtemp(l_aTemplate);
        Check(l_pMade != nullptr);
        m_sPath = l_pMade;
        qdv::path::SetInstallFolder(m_sPath);
        g_pTavBase = new CTavBase();
        g_pTavBase->m_pAliases->Add("HD0", ".\\");
    }
    ~FuzzFolder()
    {
        std::remove((m_sPath + "/dialog.tlk").c_str());
        std::remove((m_sPath + "/dialogF.tlk").c_str());
        std::remove(m_sPath.c_str());
    }
    std::string m_sPath;
};

const std::string& Folder()
{
    static FuzzFolder s_folder;
    return s_folder.m_sPath;
}

class CTokenTable : public CTlkTable {
public:
    void HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement) override
    {
        r_sReplacement = a_token.m_sToken;
        m_bSuppressText = !m_bSuppressText;
    }
};

void FetchAll(CTlkTable& a_table, uint32_t a_nStrRef)
{
    for (uint8_t l_nGender : {0, 1, 2}) {
        for (uint32_t l_nBits : {0u, TLK_STRREF_CUSTOM}) {
            a_table.m_nGender = l_nGender;
            CTlkFetchResult l_result;
            const int l_nAnswer = a_table.Fetch(a_nStrRef | l_nBits, l_result, 1);
            Check(l_nAnswer == 0 || l_nAnswer == 1);
            Check(a_table.m_nGender <= 2);
            Check(l_result.m_sText.GetLength() >= 0);
        }
    }
}

}  // namespace

// Seeds made by the fixture writer: texts with tokens, a sound entry, both entry sizes, and a
// main table with its feminine companion (the mode byte last).
void WriteSeeds(const std::string& a_sFolder)
{
    qdv::test::TlkWriter l_main;
    l_main.AddText("Welcome, <FirstName>, to <CUSTOM7>.");
    l_main.Add({0x7, "The elder speaks.", "vo_elder_01", 2.5f});
    l_main.AddText(std::string());
    l_main.AddText("<StartAction>[Attack]</Start> the <race> of <CUSTOM0>");
    qdv::test::TlkWriter l_feminine;
    l_feminine.AddText("Welcome, <FirstName>, lady of <CUSTOM7>.");
    qdv::test::TlkWriter l_old(0, "V2.0");
    l_old.AddText("An older table");
    const std::string l_sMain = l_main.Build();
    const std::string l_sFeminine = l_feminine.Build();
    // The input's halves are the two tables: both padded to one size, one byte more than the
    // larger, so that the mode byte at the end falls on padding.
    const size_t l_nHalf = std::max(l_sMain.size(), l_sFeminine.size()) + 1;
    const std::string l_sPair = l_sMain + std::string(l_nHalf - l_sMain.size(), '\0');
    const std::string l_sSecond = l_sFeminine + std::string(l_nHalf - l_sFeminine.size(), '\0');
    const std::pair<const char*, std::string> l_seeds[] = {
        {"main.tlk", l_sMain + '\0'},
        {"old.tlk", l_old.Build() + '\0'},
        {"numbered.tlk", qdv::test::BuildNumberedTalkTable(40, {{3, "<GoodEvil> <CUSTOM12345>"}}) + '\2'},
        {"with_feminine.tlk", l_sPair + l_sSecond.substr(0, l_sSecond.size() - 1) + '\1'},
    };
    for (const auto& [l_pName, l_sBytes] : l_seeds) {
        Check(WriteFile(a_sFolder + "/" + l_pName, reinterpret_cast<const uint8_t*>(l_sBytes.data()), l_sBytes.size()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::WriteSeedsIfAsked("QDV_WRITE_SEEDS", WriteSeeds);
    if (a_nSize > 1 << 16) {
        return 0;
    }
    const std::string& l_sFolder = Folder();
    const uint8_t l_nMode = a_nSize > 0 ? a_pData[a_nSize - 1] : 0;
    const bool l_bCompanion = (l_nMode & 1) != 0;
    const size_t l_nMainSize = l_bCompanion ? a_nSize / 2 : a_nSize;
    std::remove((l_sFolder + "/dialogF.tlk").c_str());
    if (!WriteFile(l_sFolder + "/dialog.tlk", a_pData, l_nMainSize) ||
        (l_bCompanion && !WriteFile(l_sFolder + "/dialogF.tlk", a_pData + l_nMainSize, a_nSize - l_nMainSize))) {
        return 0;
    }

    CTokenTable l_table;
    TavSetDoubleByteMode((l_nMode & 2) != 0);
    l_table.PutCustomToken(0, "zero");
    l_table.PutCustomToken(7, "<CUSTOM7>");
    if (l_table.OpenMainTable("HD0:dialog")) {
        // Every entry near the start and the end of the declared table, and one the input names.
        const uint32_t l_nCount = l_table.m_pTlkFile[0]->m_nStringCount;
        for (uint32_t i = 0; i < 16; ++i) {
            FetchAll(l_table, i);
            FetchAll(l_table, (l_nCount - 1 - i) & TLK_STRREF_INDEX_MASK);
        }
        if (a_nSize >= 24) {
            const uint32_t l_nNamed = a_pData[20] | (a_pData[21] << 8) | (a_pData[22] << 16);
            FetchAll(l_table, l_nNamed);
        }
        Check(l_table.OpenCustomTable("HD0:dialog") == 1);
        FetchAll(l_table, 0);
        l_table.CloseCustomTable();
    } else {
        FetchAll(l_table, 0);
    }

    // The token scan over the raw input, with two string tokens in place of a StringTokens table.
    for (const char* l_pName : {"FirstName", "He"}) {
        CTlkTableToken l_token;
        l_token.m_sToken = l_pName;
        l_token.m_nHash = CRC32OfText(l_pName, CTlkTable::kTokenHashLength);
        l_table.m_lTokens.push_back(l_token);
    }
    std::sort(l_table.m_lTokens.begin(), l_table.m_lTokens.end(),
              [](const CTlkTableToken& a, const CTlkTableToken& b) { return a.m_nHash < b.m_nHash; });
    std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    CTavString l_sTokens(l_sText.c_str());
    l_table.ParseStringTokens(l_sTokens);
    TavSetDoubleByteMode(false);
    return 0;
}
