// CPanelPlayModule ("PRE_PLAYMOD"): the character selection panel, on which the player picks the
// character to play in the module the client has just joined.
#pragma once

#include <cstdint>
#include <vector>

#include "clientfrontend/frontendpanels.h"
#include "tavbase/tavstring.h"

class CQDClientApp;

// "PRE_PLAYMOD": the characters a player may enter the module with, and where its back action leads.
class CPanelPlayModule final : public CPanelShell {
public:
    CPanelPlayModule() : CPanelShell("PRE_PLAYMOD") {}
    // Where Cancel leads back to: 1 the module list, 2 and 4 the server list, 3 (and 0 or any
    // other) the load-game panel, 5 a new-game panel, 6 the end of the program, 7 the LAN list.
    void SetOrigin(int32_t a_nOrigin) { m_nOrigin = a_nOrigin; }
    int32_t GetOrigin() const { return m_nOrigin; }
    // The client app's one selection panel, made and opened when none is open, with this origin.
    static CPanelPlayModule* Open(CQDClientApp& r_app, int32_t a_nOrigin);

    int32_t m_nOrigin = 0;

    // ---- The server's status ----
    // The official module file name the server named when its module was ready.
    void SetOfficialModuleName(const CTavString& a_sName) { m_sOfficialModuleName = a_sName; }
    void Refresh() { ++m_nRefreshes; }
    // 1: the play button is usable once an entry is selected; 0: it is dimmed.
    void EnablePlay(int32_t a_bEnable) { m_bPlayEnabled = a_bEnable != 0 ? 1 : 0; }
    CTavString m_sOfficialModuleName;
    int32_t m_nRefreshes = 0;
    int32_t m_bPlayEnabled = 0;
    // ---- The characters in play, as the server lists them ----
    struct Entry {
        static constexpr int kClasses = 10;
        uint32_t m_nId = 0;
        CTavString m_sLabel;
        uint16_t m_nPortraitId = 0;
        CTavString m_sPortrait;
        uint8_t m_nClassCount = 0;
        uint8_t m_anClass[kClasses] = {};
        uint8_t m_anLevel[kClasses] = {};
    };
    // An entry of the same id is replaced in its place.
    void AddOrUpdateEntry(const Entry& a_entry)
    {
        for (Entry& r_entry : m_aEntries) {
            if (r_entry.m_nId == a_entry.m_nId) {
                r_entry = a_entry;
                return;
            }
        }
        m_aEntries.push_back(a_entry);
    }
    void RemoveEntry(uint32_t a_nId)
    {
        std::erase_if(m_aEntries, [a_nId](const Entry& a_entry) { return a_entry.m_nId == a_nId; });
    }
    std::vector<Entry> m_aEntries;
    // ---- The characters of the vaults ----
    // Vault kinds: 0 the local vault, 2 the DM vault.
    struct CharacterFile {
        CTavString m_sName;
        CTavString m_sFile;
        int32_t m_nVault = 0;
    };
    // A character written from this client: listed and selected.
    void AddCharacterFile(const CharacterFile& a_file)
    {
        m_aCharacterFiles.push_back(a_file);
        m_nSelectedCharacterFile = static_cast<int32_t>(m_aCharacterFiles.size()) - 1;
    }
    std::vector<CharacterFile> m_aCharacterFiles;
    // -1: none selected.
    int32_t m_nSelectedCharacterFile = -1;
};

