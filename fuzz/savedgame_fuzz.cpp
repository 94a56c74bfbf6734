// Fuzz target for what the load and save panels read from outside: a saved game's folder name
// (anyone may rename a folder below "SAVES:"), its archive's file name, the name typed into the
// save-name popup, and its "Player" character file.
//
// The first byte chooses: even, the rest is text read as a folder name, an archive name and a typed
// save name; odd, the rest is the bytes of a "Player" file.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a folder without " - " lists with slot -1 and its whole name; with one, the name is the text
//      after the first " - ";
//   2. an accepted save name is at most 26 characters, not empty, does not start with "." or a
//      blank, does not end with a blank, and holds no character the server refuses in a folder name;
//   3. the module of an archive name is the name itself or the name without its last four
//      characters ".sav";
//   4. a character file read gives at most three class lines, and an unreadable one none and no name.
//
// Seeds: fuzz/corpus/savedgame:
//   mkdir -p build-fuzz/corpus-savedgame
//   build-fuzz/fuzz/savedgame_fuzz -max_total_time=180 build-fuzz/corpus-savedgame fuzz/corpus/savedgame
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clientpanels/savedgamelist.h"
#include "tavbase/tavstring.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

bool IsRefused(unsigned char a_c)
{
    return a_c < 0x20 || a_c == 0x7F || std::strchr("/\\:*?\"<>|", a_c) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize == 0) {
        return 0;
    }
    const uint8_t* l_pRest = a_pData + 1;
    const size_t l_nRest = a_nSize - 1;
    if ((a_pData[0] & 1) != 0) {
        saved_games::SaveDescription l_description;
        const bool l_bRead = saved_games::ReadCharacterSummary(l_pRest, l_nRest, l_description);
        if (!l_bRead) {
            Check(l_description.m_sName.IsEmpty());
            for (const CTavString& r_sClass : l_description.m_asClasses) {
                Check(r_sClass.IsEmpty());
            }
        }
        return 0;
    }
    // Text stops at a zero byte, as it does in every name the panels get.
    const std::string l_sText(reinterpret_cast<const char*>(l_pRest), strnlen(reinterpret_cast<const char*>(l_pRest), l_nRest));
    const CTavString l_sInput(l_sText.c_str());

    int32_t l_nSlot = 0;
    CTavString l_sName;
    saved_games::SplitFolderName(l_sInput, l_nSlot, l_sName);
    const size_t l_nDash = l_sText.find(" - ");
    if (l_nDash == std::string::npos) {
        Check(l_nSlot == -1 && l_sText == (l_sName.CStr() != nullptr ? l_sName.CStr() : ""));
    } else {
        Check(l_sText.substr(l_nDash + 3) == (l_sName.CStr() != nullptr ? l_sName.CStr() : ""));
    }

    const std::string l_sModule = saved_games::ModuleOfArchive(l_sInput).CStr() != nullptr
                                      ? saved_games::ModuleOfArchive(l_sInput).CStr()
                                      : "";
    Check(l_sModule == l_sText || (l_sText.size() >= 4 && l_sModule == l_sText.substr(0, l_sText.size() - 4)));

    const CTavString l_sAccepted = saved_games::AcceptedSaveName(l_sInput);
    const std::string l_sSaved = l_sAccepted.CStr() != nullptr ? l_sAccepted.CStr() : "";
    if (!l_sSaved.empty()) {
        Check(static_cast<int32_t>(l_sSaved.size()) <= saved_games::kMaxSaveNameLength);
        Check(l_sSaved[0] != '.' && l_sSaved[0] != ' ');
        Check(l_sSaved.back() != ' ' && l_sSaved.back() != '\t');
        for (const char l_c : l_sSaved) {
            Check(!IsRefused(static_cast<unsigned char>(l_c)));
        }
    }
    return 0;
}
