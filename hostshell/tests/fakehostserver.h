// A recording stand-in for the server behind the shell: options, players, saved-game folders and
// the network settings live in plain members, and every call that changes something is recorded
// as one line ("Disconnect 3 63227").
#pragma once

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "hostshell/hostpanel.h"
#include "hostshell/hostserver.h"

// Texts print as texts in failure messages.
inline void PrintTo(const CTavString& a_sText, std::ostream* a_pOut)
{
    *a_pOut << '"' << a_sText.CStr() << '"';
}

namespace qdv::test {

struct FakePlayer {
    int32_t id;
    std::string name;
    std::string address;
    bool administrator = false;
};

// Tests set the public members before a call and read them back after it. Actions such as loads,
// saves, bans and messages append a line to calls. Plain setters such as SetSessionName only
// overwrite their member, so check those through the member and not through Calls.
class FakeHostServer : public CHostServer {
public:
    bool HasServer() override { return hasServer; }
    // A save that succeeds replaces the slot's folders as the server does once the new one stands.
    int RunFrame() override
    {
        // The count goes up before the comparison. A save begun at frame 0 with saveFrames 3 is
        // due at frame 3, so the third RunFrame after SaveGame ends it.
        ++frames;
        if (loadState == HOST_LOAD_SAVING && frames >= saveDoneAtFrame) {
            // The state returns to none for a failed save too; LastSaveSucceeded is what tells the
            // two apart.
            loadState = HOST_LOAD_NONE;
            if (saveSucceeds) {
                // Erase has to come before insert. When a slot is saved again under the same name
                // both folders are equal, and the other order would leave the slot without a
                // folder.
                folders.erase(pendingPreviousFolder);
                folders.insert(pendingSaveFolder);
            }
        }
        return 0;
    }
    uint16_t GetGameState() override { return gameState; }
    void BeginPlay() override { calls.push_back("BeginPlay"); }
    int32_t GetLoadState() override { return loadState; }
    int LoadModule(const CTavString& a_sName, CTavString& r_sWhy) override
    {
        calls.push_back(std::string("LoadModule ") + a_sName.CStr());
        // The reason is handed out whatever loadResult says, so a test that wants a refusal sets
        // both members.
        r_sWhy = loadRefusal.c_str();
        return loadResult;
    }
    int LoadSavedGame(int32_t a_nNumber, const CTavString& a_sDisplay, const CTavString& a_sFile,
                      CTavString& r_sWhy) override
    {
        calls.push_back("LoadSavedGame " + std::to_string(a_nNumber) + " " + a_sDisplay.CStr() + " " + a_sFile.CStr());
        r_sWhy = loadRefusal.c_str();
        return loadResult;
    }
    int SaveGame(int32_t a_nNumber, const CTavString& a_sName, const CTavString& a_sModule,
                 const CTavString& a_sPrevious) override
    {
        // The line is recorded before saveStarts is looked at, so a save that does not start still
        // shows in calls. The brackets make an empty previous folder visible as "[]".
        calls.push_back("SaveGame " + std::to_string(a_nNumber) + " " + a_sName.CStr() + " " + a_sModule.CStr() +
                        " [" + a_sPrevious.CStr() + "]");
        if (!saveStarts) {
            return 0;
        }
        char l_aFolder[64];
        // The number is padded to six digits: 3 and "Night" give "000003 - Night", the form in
        // which tests fill folders. A longer result is cut to 63 characters and still ends in a
        // zero.
        std::snprintf(l_aFolder, sizeof(l_aFolder), "%06d - %s", a_nNumber, a_sName.CStr());
        pendingSaveFolder = l_aFolder;
        pendingPreviousFolder = a_sPrevious.CStr();
        // From here the save is only pending: folders stays as it was until RunFrame reaches
        // saveDoneAtFrame.
        loadState = HOST_LOAD_SAVING;
        saveDoneAtFrame = frames + saveFrames;
        return 1;
    }
    bool LastSaveSucceeded() override { return saveSucceeds; }
    CTavString GetModuleName() override { return CTavString(moduleName.c_str()); }
    // Without a server there are no options either, so a caller has to be ready for null here.
    CQDPlayOptions* GetOptions() override { return hasServer ? &options : nullptr; }
    void LogServerOptions() override { calls.push_back("LogServerOptions"); }
    void SetPostGameToInternet(bool a_bPost) override { postToInternet = a_bPost; }
    bool GetPostGameToInternet() override { return postToInternet; }
    void SetReloadWhenEmpty(bool a_bReload) override { reloadWhenEmpty = a_bReload; }
    bool GetReloadWhenEmpty() override { return reloadWhenEmpty; }
    void AddBannedAddress(const CTavString& a_sAddress) override
    {
        calls.push_back(std::string("BanAddress ") + a_sAddress.CStr());
    }
    void AddBannedPlayerName(const CTavString& a_sName) override
    {
        calls.push_back(std::string("BanName ") + a_sName.CStr());
    }
    std::vector<int32_t> GetGameRoomNames() override { return rooms; }
    std::vector<CHostConnection> GetConnections() override
    {
        std::vector<CHostConnection> l_out;
        // Two passes put ordinary players first and administrators last, each group in the order
        // of players. A caller that wants administrators first has to arrange that itself, which
        // the message test relies on.
        for (bool l_bAdmin : {false, true}) {
            for (const FakePlayer& l_player : players) {
                if (l_player.administrator == l_bAdmin) {
                    l_out.push_back(CHostConnection{l_player.id, l_player.administrator});
                }
            }
        }
        return l_out;
    }
    int32_t GetPlayerCount() override
    {
        // Administrators do not count: two players and one administrator give 2.
        return static_cast<int32_t>(std::count_if(players.begin(), players.end(),
                                                  [](const FakePlayer& a_player) { return !a_player.administrator; }));
    }
    bool GetPlayerName(int32_t a_nId, CTavString& r_sName) override
    {
        for (const FakePlayer& l_player : players) {
            // The first entry with the id wins. For an unknown id the result is false and r_sName
            // keeps its old text.
            if (l_player.id == a_nId) {
                r_sName = l_player.name.c_str();
                return true;
            }
        }
        return false;
    }
    CTavString GetPlayerAddress(int32_t a_nId) override
    {
        for (const FakePlayer& l_player : players) {
            if (l_player.id == a_nId) {
                return CTavString(l_player.address.c_str());
            }
        }
        // An unknown id answers with an empty text, the same as a player whose address was
        // cleared.
        return CTavString();
    }
    void DisconnectPlayer(int32_t a_nId, int32_t a_nReason) override
    {
        // The entry stays in players, so a test that wants the player gone erases it itself.
        calls.push_back("Disconnect " + std::to_string(a_nId) + " " + std::to_string(a_nReason));
    }
    void SendServerMessage(int32_t a_nId, const CTavString& a_sText) override
    {
        calls.push_back("Message " + std::to_string(a_nId) + " " + a_sText.CStr());
    }
    int GetGamePort() override { return gamePort; }
    void CloseGameSocket() override
    {
        calls.push_back("Close");
        // -1 stands for a closed socket until a later open succeeds.
        gamePort = -1;
    }
    bool OpenGameSocket(uint16_t a_nPort) override
    {
        calls.push_back("Open " + std::to_string(a_nPort));
        // The attempt is already recorded at this point. A refusal leaves gamePort alone, so after
        // a Close it stays -1.
        if (busyPorts.count(a_nPort) != 0) {
            return false;
        }
        gamePort = a_nPort;
        return true;
    }
    void SetMaxConnections(int32_t a_nCount) override { maxConnections = a_nCount; }
    int32_t GetMaxConnections() override { return maxConnections; }
    void SetSessionName(const CTavString& a_sName) override { sessionName = a_sName.CStr(); }
    CTavString GetSessionName() override { return CTavString(sessionName.c_str()); }
    void SetPlayerPassword(const CTavString& a_s) override { playerPassword = a_s.CStr(); }
    void SetGameMasterPassword(const CTavString& a_s) override { dmPassword = a_s.CStr(); }
    void SetServerAdminPassword(const CTavString& a_s) override { adminPassword = a_s.CStr(); }
    CTavString GetPlayerPassword() override { return CTavString(playerPassword.c_str()); }
    CTavString GetGameMasterPassword() override { return CTavString(dmPassword.c_str()); }
    CTavString GetServerAdminPassword() override { return CTavString(adminPassword.c_str()); }
    std::vector<CTavString> ListSavedGameFolders() override
    {
        std::vector<CTavString> l_out;
        // The set hands folders out sorted by name, whatever order a test gave them in: "000003 -
        // Night" comes before "000004 - Day".
        for (const std::string& l_sFolder : folders) {
            l_out.emplace_back(l_sFolder.c_str());
        }
        return l_out;
    }
    std::vector<CTavString> ListSaveFiles(const CTavString& a_sFolder) override
    {
        std::vector<CTavString> l_out;
        const auto l_it = saveFiles.find(a_sFolder.CStr());
        // A folder has at most one save file here, and it is listed only while the folder itself
        // exists. An entry in saveFiles alone shows nothing.
        if (l_it != saveFiles.end() && folders.count(a_sFolder.CStr()) != 0) {
            l_out.emplace_back(l_it->second.c_str());
        }
        return l_out;
    }
    std::vector<CTavString> ListModules() override
    {
        std::vector<CTavString> l_out;
        for (const std::string& l_sModule : modules) {
            l_out.emplace_back(l_sModule.c_str());
        }
        return l_out;
    }
    // "<strref>" stands for the talk table's text, so tests read which text was shown; texts holds
    // the entries a test gives texts of their own.
    CTavString FetchText(int32_t a_nStrRef) override
    {
        const auto l_it = texts.find(a_nStrRef);
        // The made-up text is a temporary that lives to the end of the full expression, so the
        // pointer is still valid while the CTavString is constructed.
        return CTavString(l_it != texts.end() ? l_it->second.c_str() : ("<" + std::to_string(a_nStrRef) + ">").c_str());
    }
    int32_t GetLanguage() override { return language; }
    CTavString GetLocalAddress() override { return CTavString("10.0.0.5"); }
    // Name, version and build number are fixed because the status line is compared whole: "QDV",
    // "1.0" and "7" appear there as "QDV  v1.0.7".
    CTavString GetInternalName() override { return CTavString("QDV"); }
    CTavString GetInstalledVersion() override { return CTavString("1.0"); }
    CTavString GetBuildText() override { return CTavString("7"); }
    // Lines are joined without a separator, so tests search the log for a part of it.
    void Log(const CTavString& a_sLine) override { log += a_sLine.CStr(); }
    CTavString TimeStamp() override { return CTavString("now"); }

    // Calls that start with the prefix.
    std::vector<std::string> Calls(const std::string& a_sPrefix) const
    {
        std::vector<std::string> l_out;
        for (const std::string& l_sCall : calls) {
            // With start position 0, rfind can match only at the beginning. "Load" finds both
            // "LoadModule Keep" and "LoadSavedGame 3 Night night", but no line that has the word
            // further on.
            if (l_sCall.rfind(a_sPrefix, 0) == 0) {
                l_out.push_back(l_sCall);
            }
        }
        return l_out;
    }

    bool hasServer = true;
    CQDPlayOptions options;
    uint16_t gameState = 0;
    int32_t loadState = HOST_LOAD_NONE;
    int loadResult = 1;
    // What a refused load answers as its reason.
    std::string loadRefusal;
    bool saveStarts = true;
    bool saveSucceeds = true;
    // How many frames a save takes. A very large value makes a save that does not finish while the
    // panel waits.
    int saveFrames = 3;
    int saveDoneAtFrame = 0;
    std::string pendingSaveFolder;
    std::string pendingPreviousFolder;
    int frames = 0;
    std::string moduleName;
    bool postToInternet = false;
    bool reloadWhenEmpty = false;
    std::vector<int32_t> rooms;
    std::vector<FakePlayer> players;
    int gamePort = 5121;
    std::set<int> busyPorts;
    int32_t maxConnections = 8;
    std::string sessionName = "Keep";
    std::string playerPassword;
    std::string dmPassword;
    std::string adminPassword;
    std::set<std::string> folders;
    // Folder name to the file name inside it, extension included.
    std::map<std::string, std::string> saveFiles;
    std::vector<std::string> modules;
    int32_t language = 0;
    std::map<int32_t, std::string> texts;
    std::string log;
    std::vector<std::string> calls;
};

// Answers every question with the set answer and records what was shown.
class FakePrompter : public CHostPrompter {
public:
    void ShowError(const CTavString& a_sText, const CTavString& a_sCaption) override
    {
        // Stored as "caption: text", so one comparison covers both.
        shown.push_back(std::string(a_sCaption.CStr()) + ": " + a_sText.CStr());
    }
    bool AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption) override
    {
        // The question is kept whatever the answer is, so tests can also check that nothing was
        // asked.
        asked.push_back(std::string(a_sCaption.CStr()) + ": " + a_sText.CStr());
        return answer;
    }

    // Questions are declined unless a test says otherwise.
    bool answer = false;
    std::vector<std::string> shown;
    std::vector<std::string> asked;
};

}  // namespace qdv::test
