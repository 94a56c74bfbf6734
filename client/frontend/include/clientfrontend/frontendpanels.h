// The full-screen panels of the front end that the client's shell opens and closes outside play:
// the logo sequence, the main menu, the saved-game and module panels, the black overlay and the
// multiplayer connect panel. Each is known by the layout it loads; the panel contents (buttons,
// lists, the logo movie) are the front end's and build over these.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

// A panel of the shell, made from its layout (e.g. "PRE_MAIN").
class CPanelShell : public CPanel {
public:
    explicit CPanelShell(const char* a_pLayout) : m_sLayout(a_pLayout) {}

    CTavString m_sLayout;
};

// The black overlay: a plain panel showing one GUI model ("PNL_PRE_BLACK" during the return to the
// main menu).
class CPanelOverlay final : public CPanelShell {
public:
    explicit CPanelOverlay(const CTavString& a_sModel) : CPanelShell("PNL_OVERLAY"), m_sModel(a_sModel) {}

    CTavString m_sModel;
};

// "PRE_PLAYMOD": the characters a player may enter the module with, and where its back action leads.
class CPanelPlayModule final : public CPanelShell {
public:
    CPanelPlayModule() : CPanelShell("PRE_PLAYMOD") {}
    // 1, 2, 3 and 5 are the destinations the front end uses.
    void SetBackDestination(int32_t a_nDestination) { m_nBackDestination = a_nDestination; }

    int32_t m_nBackDestination = 0;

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

// The logo sequence at start-up, made with its argument; other front-end panels read it through
// GetLogoPanel while it exists.
class CPanelLogo final : public CPanelShell {
public:
    explicit CPanelLogo(int32_t a_nArgument) : CPanelShell("PRE_LOGO"), m_nArgument(a_nArgument) {}
    ~CPanelLogo() override;

    int32_t m_nArgument;
};

// The global link to the logo panel; null while none exists.
CPanelLogo* GetLogoPanel();
void SetLogoPanel(CPanelLogo* a_pPanel);

// "MULTI_LOGIN": the connect panel of the multiplayer front end, opened with the server named on the
// command line. Result kResultConnect starts the connection; any other result quits the program.
class CPanelMultiplayerLogin final : public CPanelShell {
public:
    static constexpr uint32_t kResultConnect = 1;

    CPanelMultiplayerLogin(const CTavString& a_sAddress, const CTavString& a_sPassword)
        : CPanelShell("MULTI_LOGIN"), m_sAddress(a_sAddress), m_sPassword(a_sPassword)
    {
    }

    CTavString m_sAddress;
    CTavString m_sPassword;
};
