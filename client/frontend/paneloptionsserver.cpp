/*
 * Backs two option panels for hosting a multiplayer game: the main one edits server name, player
 * limit, passwords and player-versus-player mode, and the advanced one, opened from it, edits
 * port, level limits, rules and the server description. Both bind their controls to a layout, fill
 * them from one ini section and write them back when saved. The helpers in the namespace carry
 * that ini traffic, so a key must be spelled alike where it is loaded and where it is saved. The
 * main panel binds once and then only marks itself open, while the advanced panel deletes itself
 * on OK or Cancel. The description is kept in a text file of its own, apart from the ini.
 */
#include "clientfrontend/paneloptionsserver.h"

#include <cstdlib>
#include <string>

#include "clientapp/qdclientapp.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "net/qdonlineservices.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavini.h"

namespace paneloptionsserver_cpp {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kSection = "Server Options";
constexpr const char* kFont = "fnt_galahad14";
constexpr char kMask = '*';
constexpr const char* kDescription = "HD0:ServerDesc";
constexpr uint16_t kTypeText = 10;
constexpr const char* kDefaultPort = "5121";
// A description larger than this is not the player's text.
constexpr int64_t kMaxDescription = int64_t{1} << 20;

// Null until the base object exists. Readers built on this then answer "missing" and writers do
// nothing, so callers need no check of their own.
CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

// "Missing" is absent or empty: both answer false.
bool Read(const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = Ini();
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(kPlayerIni), CTavString(kSection), CTavString(a_pKey)) != 0;
}

// Passwords use the protected pair of ini calls, so a key written by WritePassword has to be read
// here and not through Read. A failed read gives an empty string, never a partly filled one.
CTavString ReadPassword(const char* a_pKey)
{
    CTavString l_sValue;
    CTavIni* l_pIni = Ini();
    if (l_pIni == nullptr ||
        l_pIni->ReadProtectedEntry(l_sValue, CTavString(kPlayerIni), CTavString(kSection), CTavString(a_pKey)) == 0) {
        return CTavString();
    }
    return l_sValue;
}

void Write(const char* a_pKey, const CTavString& a_sValue)
{
    if (CTavIni* l_pIni = Ini()) {
        l_pIni->WriteValue(a_sValue, CTavString(kPlayerIni), CTavString(kSection), CTavString(a_pKey));
    }
}

void WriteNumber(const char* a_pKey, int32_t a_nValue)
{
    Write(a_pKey, CTavString(std::to_string(a_nValue).c_str()));
}

void WritePassword(const char* a_pKey, const CTavString& a_sValue)
{
    if (CTavIni* l_pIni = Ini()) {
        l_pIni->WriteProtectedValue(a_sValue, CTavString(kPlayerIni), CTavString(kSection), CTavString(a_pKey));
    }
}

// A check box's key: present and not 0 is checked; missing keeps the default.
bool ReadCheck(const char* a_pKey, bool a_bDefault)
{
    CTavString l_sValue;
    // atoi decides, so "1" and "2" are checked, while "0" and also a word such as "yes" are
    // unchecked, because text without leading digits counts as 0.
    return Read(a_pKey, l_sValue) ? std::atoi(l_sValue.CStr()) != 0 : a_bDefault;
}

// The port text as a port: 1 to 65535 in decimal digits only, else 0.
int32_t PortOf(const CTavString& a_sText)
{
    const std::string l_sText = a_sText.CStr();
    // Five digits at most keep the sum below within 99999, which an int32_t holds without
    // overflow. Spaces and signs count toward the length and are then refused by the digit test.
    if (l_sText.empty() || l_sText.size() > 5) {
        return 0;
    }
    int32_t l_nValue = 0;
    for (char l_c : l_sText) {
        if (l_c < '0' || l_c > '9') {
            return 0;
        }
        // "5121" grows as 5, 51, 512, 5121. Leading zeros are accepted, so "00080" gives 80, while
        // "70000" passes the digit test and is turned into 0 by the range check.
        l_nValue = l_nValue * 10 + (l_c - '0');
    }
    return l_nValue >= 1 && l_nValue <= 65535 ? l_nValue : 0;
}

// Resolves the same alias and type that the advanced panel's LoadSettings opens, so the text is
// written where it is later read. Empty means there is no alias table or the name did not resolve,
// and SaveSettings treats that as a failed write.
std::string DescriptionPath()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(CTavString(kDescription), kTypeText);
    return l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
}

void NoInputMethod(CGuiEditBox& r_box)
{
    r_box.m_bFullEditing = 0;
}

}  // namespace paneloptionsserver_cpp

// The mask belongs to the box's string object, so call this after BindByTag; a box that has no
// string yet is left as it is. Both panels use it.
void SetPasswordMode(CGuiEditBox& r_box)
{
    if (StringGob* l_pString = r_box.m_text.GetString()) {
        l_pString->SetMaskedFont(paneloptionsserver_cpp::kFont, paneloptionsserver_cpp::kMask);
    }
}

// ---- CPanelOptionsServer ------------------------------------------------------------------------

CPanelOptionsServer::CPanelOptionsServer()
    : m_serverName(1), m_maxPlayers(1), m_playerPassword(1), m_dmPassword(1)
{
    SetLayoutResRef(CResRef("OPTIONS_SRV"));
}

void CPanelOptionsServer::Refresh()
{
    CPanel::Refresh();
    BindControls();
}

void CPanelOptionsServer::BindControls()
{
    using namespace paneloptionsserver_cpp;
    // Refresh can run more than once. Binding again would add the three buttons to the group a
    // second time and LoadSettings would overwrite what the player has typed, so all of this
    // happens on the first pass only.
    if (m_bBound == 0) {
        m_serverName.BindByTag(this, "SrvNameEditBox");
        m_maxPlayers.BindByTag(this, "MaxPlEditBox");
        m_playerPassword.BindByTag(this, "PlPassEditBox");
        m_dmPassword.BindByTag(this, "DMPassEditBox");
        // The casts give all four list elements one pointer type, which the loop needs to deduce
        // the type of the braced list.
        for (CGuiEditBox* l_pBox : {static_cast<CGuiEditBox*>(&m_serverName), static_cast<CGuiEditBox*>(&m_maxPlayers),
                                    &m_playerPassword, &m_dmPassword}) {
            NoInputMethod(*l_pBox);
        }
        SetPasswordMode(m_playerPassword);
        SetPasswordMode(m_dmPassword);
        m_aPVP[0].BindByTag(this, "PVPNoneCheck");
        m_aPVP[1].BindByTag(this, "PVPPartyCheck");
        m_aPVP[2].BindByTag(this, "PVPFullCheck");
        m_advancedButton.BindByTag(this, "AdvOptsButton");
        m_advancedButton.SetClickCallback(this, &CPanelOptionsServer::OnAdvanced);
        // The order of m_aPVP is the order in the group, and the group's selected index is what
        // SaveSettings stores: 0 for none, 1 for party, 2 for full. Reordering the array would
        // change the meaning of stored settings.
        for (CGuiSelectButton& r_button : m_aPVP) {
            m_pvpGroup.Add(&r_button);
        }
        LoadSettings();
        // The tab order is a ring: name, player password, player limit, game master password, and
        // back to the name.
        m_serverName.SetTabNext(&m_playerPassword);
        m_playerPassword.SetTabNext(&m_maxPlayers);
        m_maxPlayers.SetTabNext(&m_dmPassword);
        m_dmPassword.SetTabNext(&m_serverName);
        m_serverName.TakeFocus();
        m_bBound = 1;
    }
    // Set on every Refresh, outside the one-time block, because OnClose clears it. SaveSettings
    // writes it as "MPEnabled", so saving while open stores 1 and saving after the close stores 0.
    m_bOpen = 1;
}

void CPanelOptionsServer::OnClose(uint32_t)
{
    m_bOpen = 0;
}

void CPanelOptionsServer::LoadSettings()
{
    using namespace paneloptionsserver_cpp;
    m_playerPassword.SetText(ReadPassword("PlayerPassword"));
    CTavString l_sValue;
    if (Read("Server Name", l_sValue)) {
        m_serverName.SetText(l_sValue);
    } else {
        CQDClientApp* l_pApp = GetQDClientApp();
        CTavString l_sName;
        // Without a stored name the player's own is used: a player called Ann gets "Ann's Server".
        l_sName.Format("%s's Server", l_pApp != nullptr ? l_pApp->GetPlayerName().CStr() : "");
        m_serverName.SetText(l_sName);
    }
    l_sValue = CTavString();
    m_maxPlayers.SetText(Read("Max Players", l_sValue) ? l_sValue : CTavString("6"));
    m_dmPassword.SetText(ReadPassword("DMPassword"));
    l_sValue = CTavString();
    const int32_t l_nPVP = Read("PVP Setting", l_sValue) ? std::atoi(l_sValue.CStr()) : 1;
    // Only 0 and 2 are taken as they are; everything else falls to 1. A stored "7" therefore
    // selects party mode, but a stored word selects none, since atoi makes 0 of it.
    m_pvpGroup.Select(l_nPVP == 0 || l_nPVP == 2 ? l_nPVP : 1);
}

// Returns 0 when everything was handed to the ini, else the code of the first failed check. Both
// checks come before the first write, so a refused save leaves the stored settings as they were.
uint32_t CPanelOptionsServer::SaveSettings()
{
    using namespace paneloptionsserver_cpp;
    // atoi stops at the first character that is not a digit, so "12 players" is accepted as 12.
    // The number is what gets written, not the typed text.
    const int32_t l_nMax = std::atoi(m_maxPlayers.GetText().CStr());
    if (l_nMax < 1 || l_nMax > 96) {
        return kErrorMaxPlayers;
    }
    const CTavString l_sName = m_serverName.GetText();
    if (l_sName.IsEmpty()) {
        return kErrorNoName;
    }
    WriteNumber("MPEnabled", m_bOpen);
    Write("Server Name", l_sName);
    WriteNumber("Max Players", l_nMax);
    WritePassword("DMPassword", m_dmPassword.GetText());
    WritePassword("PlayerPassword", m_playerPassword.GetText());
    WriteNumber("PVP Setting", m_pvpGroup.m_nSelected);
    return 0;
}

// No pointer to the new panel is kept here, because it deletes itself in OnOk or OnCancel.
void CPanelOptionsServer::OnAdvanced()
{
    auto* l_pAdvanced = new CPanelOptionsAdvServer();
    l_pAdvanced->OpenOnTop();
}

// Reads the boxes and not the ini, so a password typed but not yet saved already counts. A game
// master's client gets the game master password; with no application object the player password is
// given.
CTavString CPanelOptionsServer::GetSessionPassword() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 ? m_dmPassword.GetText()
                                                                        : m_playerPassword.GetText();
}

// ---- CPanelOptionsAdvServer ---------------------------------------------------------------------

CPanelOptionsAdvServer::CPanelOptionsAdvServer()
    : m_titleBar(1), m_adminPassword(1), m_autoSave(1), m_minLevel(1), m_maxLevel(1), m_port(1),
      m_viewport("guiViewport")
{
    SetLayoutResRef(CResRef("OPTIONS_ADV_SRV"));
}

void CPanelOptionsAdvServer::Refresh()
{
    using namespace paneloptionsserver_cpp;
    CPanelCentered::Refresh();
    m_titleBar.BindByTag(this, "TitleBar");
    m_loadButton.BindByTag(this, "LoadButton");
    m_okButton.BindByTag(this, "OkButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_portResetButton.BindByTag(this, "PortResetButton");
    m_loadButton.SetClickCallback(this, &CPanelOptionsAdvServer::LoadSettings);
    m_okButton.SetClickCallback(this, &CPanelOptionsAdvServer::OnOk);
    m_cancelButton.SetClickCallback(this, &CPanelOptionsAdvServer::OnCancel);
    m_portResetButton.SetClickCallback(this, &CPanelOptionsAdvServer::OnPortReset);
    m_adminPassword.BindByTag(this, "SrvAdminPassEdit");
    SetPasswordMode(m_adminPassword);
    m_autoSave.BindByTag(this, "AutoSaveEdit");
    m_minLevel.BindByTag(this, "MinLevelEdit");
    m_maxLevel.BindByTag(this, "MaxLevelEdit");
    m_port.BindByTag(this, "PortEdit");
    m_description.BindByTag(this, "DescEdit");
    m_description.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_gameTypes.BindByTag(this, "GameTypeListBox");
    m_gameTypes.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    ShowGameRoomRows();
    m_viewport.SetClip(&m_gameTypes, "bottom", "top", 1);
    m_legalCharacters.BindByTag(this, "LegCharCheckBox");
    m_localCharacters.BindByTag(this, "LocCharCheckBox");
    m_internet.BindByTag(this, "InternetCheckBox");
    m_oneParty.BindByTag(this, "OnePartyCheckBox");
    m_pause.BindByTag(this, "PauseCheckBox");
    m_itemLevels.BindByTag(this, "ItemCheckBox");
    // LoadSettings sets the two character boxes again whatever the ini holds, but it only ever
    // clears the internet box. The mark given to that one here is therefore its default.
    m_legalCharacters.SetChecked(1);
    m_localCharacters.SetChecked(1);
    m_internet.SetChecked(1);
    // Must follow the binding above, since it writes straight into the controls. The Load button
    // runs the same method again later.
    LoadSettings();
    m_adminPassword.SetTabNext(&m_minLevel);
    m_minLevel.SetTabNext(&m_maxLevel);
    m_maxLevel.SetTabNext(&m_port);
    m_port.SetTabNext(&m_description);
    m_description.SetTabNext(&m_adminPassword);
    m_adminPassword.TakeFocus();
}

void CPanelOptionsAdvServer::ShowGameRoomRows()
{
    Gob* l_pModel = m_gameTypes.GetModel();
    if (l_pModel == nullptr) {
        return;
    }
    l_pModel->Update(0.0f);
    Vector l_vTop{0.0f, 0.0f, 0.0f};
    Vector l_vBottom{0.0f, 0.0f, 0.0f};
    Vector l_vScroll{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Both corner parts are needed for the sum below. If either is missing, the list keeps the
    // size its layout gave it.
    if (l_pModel->GetPartTransform("text0", &l_vTop, &l_orientation) == 0 ||
        l_pModel->GetPartTransform("text1", &l_vBottom, &l_orientation) == 0) {
        return;
    }
    // Model heights are GUI units of 100 pixels; the box ends kVisibleRows rows below its top
    // corner, and the scroll bar's end moves with it.
    const float l_fBottom =
        l_vTop.y - static_cast<float>(kVisibleRows * m_gameTypes.m_nRowHeight) / 100.0f;
    float l_fScrollBottom = l_fBottom;
    if (l_pModel->GetPartTransform("scrollmax", &l_vScroll, &l_orientation) != 0) {
        // The scroll bar's end moves by as much as the box's bottom. With the top at 1.0 and 160
        // pixels of rows, the new bottom is 1.0 - 1.6 = -0.6; if the old bottom was -0.2 and the
        // scroll end -0.3, the scroll end becomes -0.3 - 0.4 = -0.7.
        l_fScrollBottom = l_vScroll.y + (l_fBottom - l_vBottom.y);
    }
    m_gameTypes.Resize(l_fBottom, l_fScrollBottom);
}

void CPanelOptionsAdvServer::FillGameRooms()
{
    // The Load button reaches this again after the list is filled; without the test each press
    // would append all the rooms once more. Rows are added in room order to an empty list, and
    // SaveSettings stores the row number as "Game Type", so that order matters.
    if (m_gameTypes.m_text.GetString() != nullptr && m_gameTypes.m_text.GetString()->GetLineCount() > 0) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pOnline = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    if (l_pOnline == nullptr) {
        return;
    }
    l_pOnline->LoadGameRooms();
    for (int32_t i = 0; i < l_pOnline->GetGameRoomCount(); ++i) {
        m_gameTypes.AddLineByStrRef(static_cast<uint32_t>(l_pOnline->GetGameRoomNameStrRef(i)));
    }
}

void CPanelOptionsAdvServer::LoadSettings()
{
    using namespace paneloptionsserver_cpp;
    // The description: all of the file when it has content; a missing file keeps the layout's.
    {
        CTavFile l_file(CTavString(kDescription), kTypeText, "r");
        const int64_t l_nSize = l_file.IsOpen() ? l_file.GetSize() : 0;
        // The upper limit also keeps the later cast of the size to int within range. An empty file
        // falls under the same rule as a missing one.
        if (l_nSize > 0 && l_nSize <= kMaxDescription) {
            std::string l_sText(static_cast<size_t>(l_nSize), '\0');
            const int l_nRead = l_file.Read(l_sText.data(), 1, static_cast<int>(l_nSize));
            if (l_nRead > 0) {
                // Read may deliver fewer characters than asked for, so the buffer is cut to what
                // arrived.
                l_sText.resize(static_cast<size_t>(l_nRead));
                m_description.SetText(CTavString(l_sText.c_str()));
            }
        }
    }
    m_adminPassword.SetText(ReadPassword("ServerAdminPassword"));
    CTavString l_sValue;
    if (Read("Online Service Enabled", l_sValue) && std::atoi(l_sValue.CStr()) == 0) {
        m_internet.SetChecked(0);
    }
    FillGameRooms();
    l_sValue = CTavString();
    // The rows must exist before one can be selected, hence FillGameRooms first. SaveSettings
    // stores -1 when no row counted as selected, and that value comes back here unchanged.
    m_gameTypes.SelectRow(Read("Game Type", l_sValue) ? std::atoi(l_sValue.CStr()) : 0);
    l_sValue = CTavString();
    m_port.SetText(Read("Game Port", l_sValue) ? l_sValue : CTavString(kDefaultPort));
    l_sValue = CTavString();
    m_minLevel.SetText(Read("MinCharLevel", l_sValue) ? l_sValue : CTavString("1"));
    l_sValue = CTavString();
    if (Read("MaxCharLevel", l_sValue)) {
        m_maxLevel.SetText(l_sValue);
    } else {
        const uint32_t l_nExpansions = g_pTavBase != nullptr ? g_pTavBase->m_nContentFlags : 0;
        m_maxLevel.SetText(CTavString(l_nExpansions != 0 && (l_nExpansions & 1) == 0 ? "40" : "20"));
    }
    m_localCharacters.SetChecked(ReadCheck("AllowLocalChars", false) ? 1 : 0);
    m_pause.SetChecked(ReadCheck("PauseAndPlay", false) ? 1 : 0);
    m_oneParty.SetChecked(ReadCheck("One Party Only", false) ? 1 : 0);
    m_itemLevels.SetChecked(ReadCheck("ItemLevelRestrictions", true) ? 1 : 0);
    m_legalCharacters.SetChecked(ReadCheck("Enforce Legal Characters", true) ? 1 : 0);
    l_sValue = CTavString();
    // The whole "read and not negative" test is the condition of the choice: a stored "10" is
    // shown as it is, while "-5" or a missing entry shows "0".
    m_autoSave.SetText(Read("Auto Save Interval", l_sValue) && std::atoi(l_sValue.CStr()) >= 0 ? l_sValue
                                                                                                : CTavString("0"));
}

// Returns false with r_sError filled when the port or the description is refused. The port is
// tested before the first write, so a bad one stores nothing; the description is written after the
// ini entries.
bool CPanelOptionsAdvServer::SaveSettings(CTavString& r_sError)
{
    using namespace paneloptionsserver_cpp;
    const int32_t l_nPort = PortOf(m_port.GetText());
    if (l_nPort == 0) {
        r_sError = CTavString(kErrorPort);
        return false;
    }
    WritePassword("ServerAdminPassword", m_adminPassword.GetText());
    WriteNumber("Game Port", l_nPort);
    WriteNumber("Online Service Enabled", m_internet.IsChecked() != 0 ? 1 : 0);
    const int32_t l_nRow = m_gameTypes.m_nSelectedRow;
    StringGob* l_pRows = m_gameTypes.m_text.GetString();
    // The row number alone is not enough: it must lie within the present lines and that line's tag
    // must carry the selected bit. Otherwise -1 is stored for "no choice".
    const bool l_bSelectable = l_nRow >= 0 && l_pRows != nullptr && l_nRow < l_pRows->GetLineCount() &&
                               (l_pRows->GetLineTag(l_nRow) & CGuiListBox::kRowSelected) != 0;
    WriteNumber("Game Type", l_bSelectable ? l_nRow : -1);
    int32_t l_nMin = std::atoi(m_minLevel.GetText().CStr());
    // Out of range goes to 1 rather than to the nearest limit, so 25 is stored as 1 and not as 20.
    if (l_nMin < 1 || l_nMin > 20) {
        l_nMin = 1;
    }
    WriteNumber("MinCharLevel", l_nMin);
    int32_t l_nMaxLevel = std::atoi(m_maxLevel.GetText().CStr());
    // Compared with the corrected minimum, so the stored pair is always in order. A minimum of 10
    // with a maximum of 5 is stored as 10 and 40.
    if (l_nMaxLevel < 1 || l_nMaxLevel > 40 || l_nMaxLevel < l_nMin) {
        l_nMaxLevel = 40;
    }
    WriteNumber("MaxCharLevel", l_nMaxLevel);
    WriteNumber("AllowLocalChars", m_localCharacters.IsChecked() != 0 ? 1 : 0);
    WriteNumber("PauseAndPlay", m_pause.IsChecked() != 0 ? 1 : 0);
    WriteNumber("One Party Only", m_oneParty.IsChecked() != 0 ? 1 : 0);
    WriteNumber("ItemLevelRestrictions", m_itemLevels.IsChecked() != 0 ? 1 : 0);
    WriteNumber("Enforce Legal Characters", m_legalCharacters.IsChecked() != 0 ? 1 : 0);
    const CTavString l_sAutoSave = m_autoSave.GetText();
    Write("Auto Save Interval", std::atoi(l_sAutoSave.CStr()) < 0 ? CTavString("0") : l_sAutoSave);
    // The description replaces the old one whole or not at all.
    const std::string l_sPath = DescriptionPath();
    const CTavString l_sDescription = m_description.GetText();
    if (l_sPath.empty() ||
        !qdv::safewrite::WriteFile(l_sPath, l_sDescription.CStr(), static_cast<size_t>(l_sDescription.GetLength()))) {
        r_sError = CTavString(kErrorDescription);
        return false;
    }
    return true;
}

void CPanelOptionsAdvServer::OnOk()
{
    CTavString l_sError;
    if (!SaveSettings(l_sError)) {
        auto* l_pMessage = new CPanelOk(l_sError);
        l_pMessage->OpenOnTop();
        // On failure the panel stays open behind the message with all its text, so the player can
        // correct it and press OK again.
        return;
    }
    CloseOnTop(0);
    // The object ends here, so nothing may use a member after this line.
    delete this;
}

void CPanelOptionsAdvServer::OnCancel()
{
    CloseOnTop(0);
    delete this;
}

void CPanelOptionsAdvServer::OnPortReset()
{
    // Changes the box only; the ini keeps its old port until OK saves.
    m_port.SetText(CTavString(paneloptionsserver_cpp::kDefaultPort));
}
