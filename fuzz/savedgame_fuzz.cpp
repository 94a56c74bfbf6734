// Fuzz target for what the load and save panels read from outside: a saved game's folder name
// (anyone may rename a folder below "SAVES:"), its archive's file name, the name typed into the
// save-name popup, and its "Player" character file.
//
// The first byte chooses: 0 modulo 4 and 2 modulo 4, the rest is text read as a folder name, an
// archive name and a typed save name; odd, the rest is the bytes of a "Player" file; 2 modulo 4,
// the rest is also cut in two at its first zero byte and written as the "savenfo" and "Player"
// files of a folder below "SAVES:", which the load panel's information box then reads.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. a folder without " - " lists with slot -1 and its whole name; with one, the name is the text
//      after the first " - ";
//   2. an accepted save name is at most 26 characters, not empty, does not start with "." or a
//      blank, does not end with a blank, and holds no character the server refuses in a folder name;
//   3. the module of an archive name is the name itself or the name without its last four
//      characters ".sav";
//   4. a character file read gives at most three class lines, and an unreadable one none and no name;
//   5. a save folder's area text is its "savenfo" up to the first zero byte (none when the file is
//      empty or above the information box's limit), and its character part is what the same
//      bytes give read directly.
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
#include "tavbase/tavbase.h"
#include "tavbase/tavstring.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

bool IsRefused(unsigned char a_c)
{
    return a_c < 0x20 || a_c == 0x7F || std::strchr("/\\:*?\"<>|", a_c) != nullptr;
}

std::string Text(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? a_sText.CStr() : "";
}

// Promise 5: the input's two parts as the files of one save folder.
void ReadSaveFolder(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::fuzz::ScratchInstall& l_install = qdv::fuzz::Kept<qdv::fuzz::ScratchInstall>();
    const std::string l_sInput(reinterpret_cast<const char*>(a_pData), a_nSize);
    const size_t l_nCut = std::min(l_sInput.find('\0'), l_sInput.size());
    const std::string l_sInfo = l_sInput.substr(0, l_nCut);
    const std::string l_sPlayer = l_nCut < l_sInput.size() ? l_sInput.substr(l_nCut + 1) : std::string();
    const char* const kFolder = "000007 - Fuzzed";
    Check(l_install.install.WriteFile(std::string("saves/") + kFolder + "/savenfo.txt", l_sInfo));
    Check(l_install.install.WriteFile(std::string("saves/") + kFolder + "/Player.bic", l_sPlayer));
    const saved_games::SaveDescription l_description = saved_games::ReadSaveDescription(CTavString(kFolder));
    const std::string l_sShown = l_sInfo.size() <= 64 * 1024 ? l_sInfo.substr(0, strnlen(l_sInfo.c_str(), l_sInfo.size()))
                                                              : std::string();
    Check(Text(l_description.m_sArea) == l_sShown);
    saved_games::SaveDescription l_direct;
    const bool l_bCharacter = saved_games::ReadCharacterSummary(
        reinterpret_cast<const uint8_t*>(l_sPlayer.data()), l_sPlayer.size(), l_direct);
    Check(l_description.m_bCharacter == l_bCharacter);
    Check(Text(l_description.m_sName) == Text(l_direct.m_sName));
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
    if ((a_pData[0] & 3) == 2) {
        ReadSaveFolder(l_pRest, l_nRest);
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
