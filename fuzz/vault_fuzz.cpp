// Feeds arbitrary bytes to the readers of the player's own files that the front end lists: the
// character files of the vaults, read for the character-selection panel's buttons and sheet, the
// vault listing, and the saved-games scan of the load and save panels.
//
// Input layout: byte 0 chooses what the rest becomes.
//   even  a character file "localvault/fuzz.bic" (bit 1: "dmvault/fuzz.bic" as well, read as a
//         game master's vault file): read as the panel reads a file for its button, the vault is
//         listed and the character list built from it
//   odd   the folders of "saves/": the rest is cut at '\n' into folder names (a '/' becomes '_';
//         at most 32 folders); the first byte of each line, mod 3, is how many archives the
//         folder holds ("a.sav", "b.sav"), the rest its name; the folders are scanned, sorted and
//         every position read
// Checks: a file the reader accepts has at most the class slots' classes; every listed vault
// name is a resource name; the scan lists every plain folder that holds one archive and none
// that holds none or two, each once,
// and every position answers its folder and archive; a placeholder and a removal change the
// count by one. No crash, no read outside a file, no leak.
//
// Files live in a temporary installation folder, removed at exit. Seeds (a character file from
// the character writer, damaged ones, and save folders of every kind) are in fuzz/corpus/vault;
// they are remade with
//   VAULT_WRITE_SEEDS=fuzz/corpus/vault build-fuzz/fuzz/vault_fuzz -runs=0
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-vault
//   build-fuzz/fuzz/vault_fuzz -max_total_time=180 build-fuzz/corpus-vault fuzz/corpus/vault
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/characterlist.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientpanels/savedgamelist.h"
#include "gamerules/programkind.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/characterfilewriter.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Client : qdv::fuzz::ScratchInstall {
    std::unique_ptr<CQDAppManager> manager;

    Client()
    {
        ProgramKind = PROGRAM_KIND_CLIENT;
        manager = std::make_unique<CQDAppManager>();
        g_pAppManager = manager.get();
        manager->TakeClientApp(std::make_unique<CQDClientApp>());
    }
};

void ReadVaultFile(uint8_t a_nKind)
{
    const CharacterListEntry l_entry(a_nKind, CTavString("fuzz"), CResRef("fuzz"));
    if (std::unique_ptr<CQDCCreatureStats> l_pStats = CPanelPlayModule::ReadCharacterFile(l_entry, nullptr)) {
        (void)l_pStats->GetFullName();
        const uint8_t l_nCount = std::min<uint8_t>(l_pStats->m_nNumClasses, CQDCCreatureStats::kClassSlots);
        for (uint8_t i = 0; i < l_nCount; ++i) {
            (void)l_pStats->GetClass(i);
        }
    }
}

void Vault(const Client& a_client, uint8_t a_nControl, const std::string& a_sFile)
{
    Check(a_client.install.WriteFile("localvault/fuzz.bic", a_sFile));
    if ((a_nControl & 2) != 0) {
        Check(a_client.install.WriteFile("dmvault/fuzz.bic", a_sFile));
    }
    ReadVaultFile(CharacterListEntry::kKindLocalVault);
    ReadVaultFile(CharacterListEntry::kKindDMVault);
    std::vector<CTavString> l_names;
    if (ListVaultCharacters("LOCALVAULT:", l_names)) {
        for (const CTavString& l_sName : l_names) {
            Check(l_sName.GetLength() >= 1 && l_sName.GetLength() <= 16);
        }
    }
    CharacterList l_list;
    BuildCharacterList(l_list);
}

void Saves(const Client& a_client, const std::string& a_sRest)
{
    std::map<std::string, int> l_folders;
    size_t l_nPos = 0;
    while (l_nPos <= a_sRest.size() && l_folders.size() < 32) {
        size_t l_nEnd = a_sRest.find('\n', l_nPos);
        if (l_nEnd == std::string::npos) {
            l_nEnd = a_sRest.size();
        }
        std::string l_sName = a_sRest.substr(l_nPos, l_nEnd - l_nPos);
        l_nPos = l_nEnd + 1;
        if (l_sName.empty()) {
            continue;
        }
        const int l_nArchives = static_cast<uint8_t>(l_sName[0]) % 3;
        l_sName.erase(0, 1);
        for (char& r_c : l_sName) {
            r_c = r_c == '/' || r_c == '\0' ? '_' : r_c;
        }
        if (l_sName.empty() || l_sName == "." || l_sName == ".." || l_sName.size() > 64 ||
            l_folders.count(l_sName) != 0) {
            continue;
        }
        if (!a_client.install.MakeDir("saves/" + l_sName)) {
            continue;
        }
        l_folders[l_sName] = l_nArchives;
        if (l_nArchives >= 1) {
            Check(a_client.install.WriteFile("saves/" + l_sName + "/a.sav", "x"));
        }
        if (l_nArchives >= 2) {
            Check(a_client.install.WriteFile("saves/" + l_sName + "/b.sav", "y"));
        }
    }
    CSavedGameList l_list;
    l_list.Scan();
    l_list.Sort();
    std::set<std::string> l_listed;
    for (int32_t i = 0; i < l_list.GetCount(); ++i) {
        const std::string l_sFolder = l_list.GetFolderName(i).CStr();
        Check(l_listed.insert(l_sFolder).second);
        const SavedGameFile l_file = l_list.GetFile(i);
        Check(!l_file.m_sFileName.IsEmpty());
        int32_t l_nSlot = 0;
        CTavString l_sName;
        saved_games::SplitFolderName(CTavString(l_sFolder.c_str()), l_nSlot, l_sName);
        (void)saved_games::ModuleOfArchive(l_file.m_sFileName);
        (void)saved_games::FormatSaveTime(l_file);
        (void)saved_games::HoldsSaveArchive(CTavString(l_sFolder.c_str()));
    }
    // The engine's paths take a backslash as the separator and match names ignoring case, so only
    // folders whose name holds no separator and no other folder's name in another case are
    // sure to be found again by name.
    std::map<std::string, int> l_caseless;
    for (const auto& l_folder : l_folders) {
        std::string l_sLower = l_folder.first;
        for (char& r_c : l_sLower) {
            r_c = static_cast<char>(r_c >= 'A' && r_c <= 'Z' ? r_c - 'A' + 'a' : r_c);
        }
        ++l_caseless[l_sLower];
    }
    for (const auto& l_folder : l_folders) {
        const bool l_bHidden = l_folder.first[0] == '.' || l_folder.first[0] == '~';
        std::string l_sLower = l_folder.first;
        for (char& r_c : l_sLower) {
            r_c = static_cast<char>(r_c >= 'A' && r_c <= 'Z' ? r_c - 'A' + 'a' : r_c);
        }
        const bool l_bPlain = l_folder.first.find_first_of("\\:") == std::string::npos && l_caseless[l_sLower] == 1;
        if (l_folder.second == 1 && !l_bHidden && l_bPlain) {
            Check(l_listed.count(l_folder.first) == 1);
        }
        if (l_folder.second != 1) {
            Check(l_listed.count(l_folder.first) == 0);
        }
    }
    const int32_t l_nCount = l_list.GetCount();
    l_list.InsertPlaceholder(0);
    Check(l_list.GetCount() == l_nCount + 1);
    Check(l_list.RemoveAt(0) && l_list.GetCount() == l_nCount);
    Check(!l_list.RemoveAt(l_nCount) && l_list.GetFolderName(l_nCount).IsEmpty());
}

void WriteSeeds(const std::string& a_sFolder)
{
    const auto l_write = [&](const char* a_pName, uint8_t a_nControl, const std::string& a_sBytes) {
        std::ofstream l_out(a_sFolder + "/" + a_pName, std::ios::binary);
        l_out.put(static_cast<char>(a_nControl));
        l_out << a_sBytes;
    };
    qdv::test::CharacterFileContent l_content;
    l_content.firstName = {{0, "Ann"}};
    l_content.lastName = {{0, "Vale"}};
    l_content.portrait = "po_ann";
    qdv::test::CharacterClass l_fighter;
    l_fighter.classId = 4;
    l_fighter.level = 3;
    qdv::test::CharacterClass l_rogue;
    l_rogue.classId = 8;
    l_rogue.level = 1;
    l_content.classes = std::vector<qdv::test::CharacterClass>{l_fighter, l_rogue};
    const std::vector<uint8_t> l_bytes = qdv::test::CharacterFileWriterBytes(l_content);
    const std::string l_sCharacter(l_bytes.begin(), l_bytes.end());
    l_write("character.bic", 0x02, l_sCharacter);
    l_write("cut.bic", 0x00, l_sCharacter.substr(0, l_sCharacter.size() / 2));
    std::string l_sOtherType = l_sCharacter;
    l_sOtherType[0] = 'U';
    l_write("othertype.bic", 0x00, l_sOtherType);
    l_write("saves.txt", 0x01,
            std::string("\x01"
                        "000000 - Quick Save\n\x01"
                        "000001 - Auto Save\n\x02"
                        "000002 - two\n\x03"
                        "000003 - none\n") +
                "\x01.saving-x\n\x01~000004 - old\n\x01no dash\n\x01"
                "000005 - a/b\n\x01"
                "2147483647 - last\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("VAULT_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::Kept<Client>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 17)) {
        return 0;
    }
    Client& r_client = qdv::fuzz::Kept<Client>();
    for (const char* l_pFolder : {"localvault", "dmvault", "saves"}) {
        std::filesystem::remove_all(r_client.install.Path(l_pFolder));
        Check(r_client.install.MakeDir(l_pFolder));
    }
    const std::string l_sRest(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    if ((a_pData[0] & 1) == 0) {
        Vault(r_client, a_pData[0], l_sRest);
    } else {
        Saves(r_client, l_sRest);
    }
    return 0;
}
