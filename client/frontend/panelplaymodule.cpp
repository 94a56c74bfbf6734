/*
 * Lets the player pick the character to enter a module or server with, and sends that choice to
 * the server. Vault files, server messages and character generation all feed m_entries; the
 * visible list shows a sorted, filtered selection of it, each row carrying its entry's index.
 * Those indices and m_nSelectedEntry must be renumbered, or the list refilled, whenever an entry
 * is removed. Choosing a row drives the sheet panel, which is a separate panel that this one owns,
 * places, hides and closes along with itself. Play then sends the chosen entry by its kind and
 * hides both panels. Beside this run the list of players and, after a direct join, a query for the
 * server's details that Update polls.
 */
#include "clientfrontend/panelplaymodule.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/panelchargenmain.h"
#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelnewgame.h"
#include "clientfrontend/qdfrontend.h"
#include "clientgui/panelcharactersheet.h"
#include "clientmultiplayer/panellanserverlist.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clienthud/portraits.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "net/tavapp.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace panelplaymodule_cpp {

constexpr uint16_t kCharacterFileType = 2015;
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kProfile = "Profile";
constexpr const char* kShowPregenKey = "ShowPregenChars";
constexpr const char* kFont = "fnt_galahad14";
constexpr const char* kTitleFont = "fnt_dialog16x16";
constexpr const char* kCharButtonModel = "CTL_PRE_BTN_CHAR";
constexpr const char* kPlayerButtonModel = "CTL_PRE_BTN_PLYR";
// In tab order: the index here is the page index that OnTabSelected switches on.
constexpr uint32_t kTabStrRefs[CPanelPlayModule::kTabs] = {95, 94, 96};
constexpr uint32_t kStrRefOk = 66;
constexpr uint32_t kStrRefCancel = 67;
constexpr uint16_t kNoPortrait = 0xffff;
// The sheet page's view offset when its tab is chosen again.
constexpr float kSheetViewOffset = 417.0f;
constexpr float kDim = 0.5f;

CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// An index beyond the rules' class table or a negative text reference gives an empty name. Class
// numbers that come from a server or a file can therefore be passed in unchecked.
CTavString ClassName(uint8_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return CTavString();
    }
    // The name by the client's own talk table: the rules' shared one is the server's.
    const int32_t l_nStrRef = g_pRules->m_lstClasses[a_nClass].m_nName;
    return g_pTlkTable != nullptr && l_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef))
                                                    : CTavString();
}

// "(" + the class names joined by "/" + ")", and a blank before the kind text that follows.
CTavString ClassList(uint8_t a_nCount, const uint8_t* a_pClasses)
{
    CTavString l_sText("(");
    for (uint8_t i = 0; i < a_nCount; ++i) {
        if (i != 0) {
            l_sText = l_sText + CTavString("/");
        }
        l_sText = l_sText + ClassName(a_pClasses[i]);
    }
    // Two classes give "(Fighter/Wizard) "; a count of 0 gives "() ".
    return l_sText + CTavString(") ");
}

bool LessWithoutCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    const char* l_pLeft = a_sLeft.CStr();
    const char* l_pRight = a_sRight.CStr();
    for (;; ++l_pLeft, ++l_pRight) {
        // The cast matters: tolower is undefined for negative values, which a plain char can hold
        // for accented letters.
        const int l_nLeft = std::tolower(static_cast<unsigned char>(*l_pLeft));
        const int l_nRight = std::tolower(static_cast<unsigned char>(*l_pRight));
        if (l_nLeft != l_nRight || l_nLeft == 0) {
            // Equal strings end here with 0 on both sides and answer false, as a strict ordering
            // needs. A shorter name sorts before a longer one that starts with it: "Bob" against
            // "bobby" ends with 0 < 'b', so true.
            return l_nLeft < l_nRight;
        }
    }
}

// Null without an application object or a client message object. Bind stops halfway and Play
// refuses in that case.
CQDCMessage* ClientMessage()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

bool IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

// A plain resource name: nothing that could reach outside its vault folder.
bool IsPlainResourceName(const CTavString& a_sName)
{
    const char* l_pText = a_sName.CStr();
    if (a_sName.IsEmpty() || a_sName.GetLength() > CResRef::kLength) {
        return false;
    }
    for (const char* l_p = l_pText; *l_p != 0; ++l_p) {
        // The colon is refused along with the slashes because vault paths are built as an alias, a
        // colon and the name; a second colon in the name could change how the path is read.
        if (*l_p == '/' || *l_p == '\\' || *l_p == ':') {
            return false;
        }
    }
    return std::string(l_pText).find("..") == std::string::npos;
}

// A game master's connection: the game-master vault is offered on it only.
bool IsGameMasterLogin()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
}

// The client's server-information record while it is connected to a server; null otherwise.
const CNetworkServerDetails* ServerInfoRecord(CQDClientApp* a_pApp)
{
    CNetworkLayer* l_pLayer = a_pApp != nullptr ? a_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
        return nullptr;
    }
    // Returns the application's own record, not a copy. TakeServerReport writes its report into
    // that same record.
    return a_pApp->GetJoiningServerDetails();
}

// The entries of the query that asks a directly joined server for its report.
constexpr uint32_t kServerQueryEntries = 4;

// "a.b.c.d:port", as the network layer writes the server's address, into its parts.
bool ParseServerAddress(const CTavString& a_sText, uint8_t (&r_aAddress)[4], uint16_t& r_nPort)
{
    const char* l_pText = a_sText.CStr();
    unsigned l_an[5] = {0, 0, 0, 0, 0};
    char l_cEnd = 0;
    // The extra %c catches text after the port: a well-formed address converts exactly 5 items,
    // and any trailing character makes it 6 and is refused.
    if (l_pText == nullptr ||
        std::sscanf(l_pText, "%u.%u.%u.%u:%u%c", &l_an[0], &l_an[1], &l_an[2], &l_an[3], &l_an[4], &l_cEnd) != 5) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (l_an[i] > 255) {
            return false;
        }
        // The parts are stored as they pass, so after a false return r_aAddress may be partly
        // filled and must not be used.
        r_aAddress[i] = static_cast<uint8_t>(l_an[i]);
    }
    if (l_an[4] == 0 || l_an[4] > 65535) {
        return false;
    }
    r_nPort = static_cast<uint16_t>(l_an[4]);
    return true;
}

// A label of the details ("Module", "Players") followed by ": " and its value: a talk text that
// ends in its own colon does not get a second one.
CTavString DetailLabel(uint32_t a_nStrRef)
{
    const CTavString l_sTalk = TalkText(a_nStrRef);
    std::string l_sText = l_sTalk.CStr() != nullptr ? l_sTalk.CStr() : "";
    // Strips from the end in any mix: "Players: " loses the blank, then the colon, and leaves
    // "Players" for the caller's "%s: " format.
    while (!l_sText.empty() && (l_sText.back() == ' ' || l_sText.back() == ':')) {
        l_sText.pop_back();
    }
    return CTavString(l_sText.c_str());
}

// Every kind but the local vault answers the second folder, server kinds included, so the caller
// has to know that the entry is a vault's. DeleteSelectedCharacter tests for that first.
const char* VaultOfKind(uint8_t a_nKind)
{
    return a_nKind == CharacterListEntry::kKindLocalVault ? "LOCALVAULT:" : "DMVAULT:";
}

}  // namespace panelplaymodule_cpp

// ---- CGuiCharButton, CGuiTabButton, the key catcher ----

CGuiCharButton::CGuiCharButton() : m_firstLine(1), m_secondLine(1)
{
    const CTavString l_sFont = GetLanguageFont(panelplaymodule_cpp::kFont);
    m_firstLine.SetFont(l_sFont.CStr());
    m_secondLine.SetFont(l_sFont.CStr());
    SetLinesColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (CGuiText* l_pLine : {&m_firstLine, &m_secondLine}) {
        if (StringGob* l_pString = l_pLine->GetString()) {
            l_pString->SetHorizontalAlignment(0.0f);
            l_pString->SetVerticalAlignment(0.5f);
        }
    }
}

// Works before and after the model is loaded: the values are kept, and OnModelLoaded applies them
// if there is no model to put the texture on yet.
void CGuiCharButton::SetPortrait(uint16_t a_nPortraitId, const CResRef& a_cPortrait)
{
    m_nPortraitId = a_nPortraitId;
    m_cPortrait = a_cPortrait;
    const CResRef l_cImage = PortraitImage();
    if (m_pModel != nullptr && !l_cImage.IsEmpty()) {
        SetPortraitTexture(m_pModel, l_cImage);
    }
}

CResRef CGuiCharButton::PortraitImage() const
{
    CResRef l_cBase = m_cPortrait;
    // An id of 0xffff means that the name counts. With a real id the lookup writes into l_cBase,
    // so after a failed lookup the name is put back before the size variant is formed.
    if (m_nPortraitId != 0xffff && !PortraitResRefFromId(l_cBase, m_nPortraitId)) {
        l_cBase = m_cPortrait;
    }
    return PortraitResRefForSize(l_cBase, 1);
}

void CGuiCharButton::OnModelLoaded()
{
    CGuiSelectButton::OnModelLoaded();
    if (m_pModel == nullptr) {
        return;
    }
    // Layouts differ: the first line hangs on a single "text" part where there is one, and is
    // otherwise fitted between "text0" and "text1".
    if (!m_firstLine.HangOnNode(m_pModel, "text")) {
        m_firstLine.FitBetweenNodes(m_pModel, "text0", "text1");
    }
    m_secondLine.FitBetweenNodes(m_pModel, "Label0", "Label1");
    const CResRef l_cImage = PortraitImage();
    if (!l_cImage.IsEmpty()) {
        SetPortraitTexture(m_pModel, l_cImage);
    }
}

void CGuiCharButton::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    CGuiSelectButton::ReadLayoutFields(a_pLayout, a_entry);
    ReadControlCaption(*this, m_firstLine, a_pLayout, a_entry);
}

void CGuiCharButton::SetFirstLine(const CTavString& a_sText)
{
    // The text is also kept as a plain string, because AddCharacterButton compares m_sFirstLine to
    // find the sorted place of a new row.
    m_sFirstLine = a_sText;
    m_firstLine.SetText(a_sText);
}

void CGuiCharButton::SetSecondLine(const CTavString& a_sText)
{
    m_sSecondLine = a_sText;
    m_secondLine.SetText(a_sText);
}

void CGuiCharButton::SetLinesColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_firstLine.SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
    m_secondLine.SetColor(a_fRed, a_fGreen, a_fBlue, a_fAlpha);
}

void CGuiTabButton::OnLeftButtonDown()
{
    // The click is whole at the press: the release that follows finds nothing to do.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CGuiSelectButton::OnLeftButtonDown();
    // The press runs the selection callbacks, which may destroy this button. The watched m_life
    // tells whether the object still exists before the release half is run on it.
    if (l_alive.Get() != nullptr) {
        CGuiSelectButton::OnLeftButtonUp();
    }
}

int CGuiPlayModuleKeyCatcher::OnChar(int32_t a_nCharacter)
{
    // Left and up step back one row, right and down step forward one; every other character gives
    // 0 and goes straight to the edit box.
    const int32_t l_nDelta = a_nCharacter == kLeft || a_nCharacter == kUp       ? -1
                             : a_nCharacter == kRight || a_nCharacter == kDown ? 1
                                                                                : 0;
    if (l_nDelta != 0) {
        SafePointer<CGuiObjectLife> l_alive(&m_life);
        m_move(l_nDelta);
        // The move may end in Play or in the panel's removal, taking this control along. Answering
        // 1 at once avoids the base call on an object that is gone.
        if (l_alive.Get() == nullptr) {
            return 1;
        }
    }
    return CGuiEditBox::OnChar(a_nCharacter);
}

// ---- Construction and the layout ----

CPanelPlayModule::CPanelPlayModule()
    : CPanelShell("PRE_PLAYMOD"), m_title(1), m_toggleCaption(1), m_aTabCaptions{CGuiLabel(1), CGuiLabel(1), CGuiLabel(1)}
{
    using namespace panelplaymodule_cpp;
    SetLayoutName("PRE_PLAYMOD");
    m_pSheet = std::make_unique<CPanelCharacterSheet>();
    // Fills m_entries before any control exists; the rows are made later, when Bind calls
    // RefillCharacterList.
    BuildCharacterList(m_entries);
    // The server may have said it is ready for play before this panel was made.
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        m_bPlayAllowed = l_pApp->GetPanelSharedValue() == kSharedValueReadyForPlay ? 1 : 0;
    }
    CTavString l_sValue;
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr &&
        g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(kPlayerIni), CTavString(kProfile),
                                         CTavString(kShowPregenKey)) != 0) {
        // The destructor writes this value back, so the player's choice lasts from one panel to
        // the next. Without an entry the member keeps its initial value.
        m_bShowPregenerated = std::atoi(l_sValue.CStr()) > 0 ? 1 : 0;
    }
}

CPanelPlayModule::~CPanelPlayModule()
{
    using namespace panelplaymodule_cpp;
    // First of all, while the network layer can still be matched against the remembered query.
    StopAskingServer();
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
        CTavString l_sValue;
        l_sValue.Format("%d", static_cast<int>(m_bShowPregenerated));
        g_pTavBase->m_pIni->WriteValue(l_sValue, CTavString(kPlayerIni), CTavString(kProfile),
                                       CTavString(kShowPregenKey));
    }
    // Generation opened from here goes with this panel.
    if (CQDClientApp* l_pApp = GetQDClientApp();
        l_pApp != nullptr && l_pApp->GetCharGenPanel() != nullptr &&
        static_cast<CPanelTop*>(l_pApp->GetCharGenPanel())->m_pOwner == this) {
        l_pApp->DeleteCharGenPanel();
    }
    if (m_pSheet != nullptr && m_pSheet->IsOpen()) {
        m_pSheet->Close(kResultDestroyed);
    }
    // The sheet holds plain pointers to statistics that this panel owns, in m_pShownFileStats and
    // the sheet cache. Releasing it in the destructor's body makes it go before those members do.
    m_pSheet.reset();
    m_characterList.RemoveAllItems();
    m_playerList.RemoveAllItems();
}

CPanelPlayModule* CPanelPlayModule::Open(CQDClientApp& r_app, int32_t a_nOrigin)
{
    auto* l_pPanel = static_cast<CPanelPlayModule*>(r_app.ShowPlayModulePanel(a_nOrigin));
    if (l_pPanel != nullptr) {
        l_pPanel->SetOrigin(a_nOrigin);
    }
    // A server joined through the multiplayer panels: the front end follows the join from the
    // player's choice here into the game, as it follows a game started from the new-game panels;
    // otherwise nobody tells the server the area is loaded and the load screen never ends.
    if (l_pPanel != nullptr && (a_nOrigin == kOriginServerList || a_nOrigin == kOriginServerListToo ||
                                a_nOrigin == kOriginLanList)) {
        if (CQDFrontEnd* l_pFrontEnd = r_app.GetFrontEnd()) {
            l_pFrontEnd->FollowPanelJoin({});
        }
    }
    return l_pPanel;
}

// Enabling and shading are done together so that a button never looks usable when it is not. The
// caption is white when enabled and half grey when disabled.
void CPanelPlayModule::DimButton(CGuiLayoutTextButton& r_button, int a_bEnable)
{
    r_button.SetEnabled(a_bEnable);
    const float l_fShade = a_bEnable != 0 ? 1.0f : panelplaymodule_cpp::kDim;
    r_button.m_text.SetColor(l_fShade, l_fShade, l_fShade, 1.0f);
}

void CPanelPlayModule::OnModelLoaded()
{
    Bind();
}

void CPanelPlayModule::Bind()
{
    using namespace panelplaymodule_cpp;
    m_title.m_text.SetFont(GetLanguageFont(kTitleFont).CStr());
    m_title.BindByTag(this, "Title");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_newButton.BindByTag(this, "NewCharButton");
    m_customizeButton.BindByTag(this, "CustomCharButton");
    m_deleteButton.BindByTag(this, "DeleteCharButton");
    m_playButton.BindByTag(this, "PlayButton");
    m_pregenToggle.BindByTag(this, "SaveGameBox");
    m_toggleCaption.BindByTag(this, "SaveLabel");
    // Customize and Play start dimmed, and OnCharacterSelected or SetPlayAllowed lights them once
    // there is a character to use.
    DimButton(m_customizeButton, 0);
    DimButton(m_playButton, 0);
    m_cancelButton.SetClickCallback(this, &CPanelPlayModule::OnCancel);
    m_newButton.SetClickCallback(this, &CPanelPlayModule::OnNewCharacter);
    m_customizeButton.SetClickCallback(this, &CPanelPlayModule::OnCustomizeCharacter);
    m_deleteButton.SetClickCallback(this, &CPanelPlayModule::OnDeleteCharacter);
    m_playButton.SetClickCallback(this, &CPanelPlayModule::Play);
    m_pregenToggle.SetToggledCallback(this, &CPanelPlayModule::OnShowPregenToggled);
    m_pregenToggle.SetChecked(m_bShowPregenerated);
    m_detailsBox.m_text.SetFont(kFont);
    m_detailsBox.LoadModel("PMOD_DETAILS800");
    m_detailsBox.m_text.SetFont(GetLanguageFont(kTitleFont).CStr());
    m_detailsBox.SetReadOnly(true);
    m_detailsBox.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_playerList.LoadModel("CTL_PRE_PLYRLIST");
    m_characterList.BindByTag(this, "ButtonList");
    m_characterList.m_tabs.SetSelectionCallback(this, &CPanelPlayModule::OnCharacterSelected);
    // Tells the server that the list is open; LeaveForServer sends the matching close message.
    if (IsMultiplayer() && ClientMessage() != nullptr) {
        ClientMessage()->SendCharacterListOpened();
    }
    // Without a client message object there is no one to play with: tabs, pages, rows and the key
    // catcher stay unset, and only the controls bound above work.
    if (ClientMessage() == nullptr) {
        return;
    }
    m_pages.LoadModel("CTL_PLAYMOD_PAGE");
    m_pages.AttachToNode(this, "CharTab");
    m_pages.SetPageChangedCallback(this, &CPanelPlayModule::OnPageChanged);
    for (int32_t i = 0; i < kTabs; ++i) {
        m_aTabs[i].LoadModel(i == 0 ? "CTL_PRE_BTN_TAB" : "CTL_PRE_BTN_TAB2");
        // The tabs form a chain: the first sits at this panel's "tabs" part, and each later one at
        // the "next" part of the tab before it, so they have to be loaded in order.
        m_aTabs[i].AttachToNode(i == 0 ? static_cast<CGuiObject*>(this) : &m_aTabs[i - 1], i == 0 ? "tabs" : "next");
        m_aTabCaptions[i].m_text.SetFont(GetLanguageFont("Fnt_galahad14").CStr());
        if (StringGob* l_pCaption = m_aTabCaptions[i].m_text.GetString()) {
            l_pCaption->SetHorizontalAlignment(0.5f);
            l_pCaption->SetVerticalAlignment(0.5f);
        }
        m_aTabCaptions[i].m_text.SetTextByStrRef(kTabStrRefs[i]);
        m_aTabCaptions[i].AttachToParent(&m_aTabs[i], "text");
        // The position at which a page is added is the index PageFactory receives later, so this
        // loop's order and the cases in OnTabSelected belong together.
        m_pages.AddPageUnchained(this, &CPanelPlayModule::PageFactory, &m_aTabs[i]);
    }
    if (!IsMultiplayer()) {
        // Single player has only the sheet's page.
        m_aTabs[1].DislodgeModel();
        m_aTabs[2].DislodgeModel();
    }
    m_nFlags |= kFlagStaysBack;
    PlaceSheet();
    m_pSheet->SelectPage(0);
    RefillCharacterList();
    // Needed for an empty list: RefillCharacterList reaches the sheet's page only through a
    // selected character.
    m_pages.SelectPage(0);
    AskServerForDetails();
    m_keyCatcher.TakeFocus();
    // Arrow keys reach MoveSelection through the key catcher, which therefore needs the focus;
    // Update takes it back whenever it strays.
    m_keyCatcher.m_move.Set(this, &CPanelPlayModule::MoveSelection);
    StartUpdates();
}

// Called from Bind, from OnOpened and on each return to the sheet's tab, because the sheet's model
// or this panel's place in the panel list may not be ready the first time. Each part is skipped
// when its objects are missing, so calling it again does no harm.
void CPanelPlayModule::PlaceSheet()
{
    // The sheet stands where the layout's "Pages" node is; a sheet without its model yet is placed
    // when it opens.
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pSheet != nullptr && m_pModel != nullptr && m_pModel->FindPart("Pages") != nullptr &&
        m_pModel->GetPartWorldTransform("Pages", &l_vAt, &l_orientation) != 0) {
        m_pSheet->MoveTo(l_vAt.x, l_vAt.y);
    }
    // Opened while this panel's layout was built, the sheet entered the panel list before this
    // panel did: it takes a place in front of it again.
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr && m_pSheet != nullptr && m_pSheet->m_pListPos != nullptr && m_pListPos != nullptr &&
        m_pSheet->m_fDepth < m_fDepth) {
        l_pGui->RemovePanel(m_pSheet.get());
        l_pGui->AddPanel(m_pSheet.get());
    }
}

void CPanelPlayModule::OnOpened()
{
    PlaceSheet();
}

void CPanelPlayModule::OnPageChanged(int32_t a_nPage)
{
    // Page 2 is the player list, the only page whose showing is reported by a notice.
    if (a_nPage != 2) {
        return;
    }
    m_playerList.Refresh();
    SendNotice(kNoticeOpenedShown);
}

CGuiObject* CPanelPlayModule::PageFactory(void* a_pData, int32_t a_nIndex)
{
    // The page control knows only a plain function and a data pointer. That pointer has to be the
    // panel passed to AddPageUnchained, or the cast is wrong.
    return static_cast<CPanelPlayModule*>(a_pData)->OnTabSelected(a_nIndex);
}

// Gives the page control the object to show for a tab. The sheet is a panel of its own and not a
// page object, so tab 0 opens it and returns null; the other two return members of this panel,
// which stay this panel's property.
CGuiObject* CPanelPlayModule::OnTabSelected(int32_t a_nTab)
{
    // Closed before every switch, tab 0 included, so the sheet does not lie over the other pages
    // and is opened afresh when its tab is chosen again.
    if (m_pSheet != nullptr && m_pSheet->IsOpen()) {
        m_pSheet->Close(0);
    }
    switch (a_nTab) {
    case 0:
        if (m_pSheet != nullptr) {
            m_pSheet->Open();
            PlaceSheet();
            m_pSheet->SetViewOffset(panelplaymodule_cpp::kSheetViewOffset);
        }
        return nullptr;
    case 1:
        ShowServerDetails();
        return &m_detailsBox;
    case 2:
        return &m_playerList;
    default:
        return nullptr;
    }
}

// The sheet is not a child of this panel, so hiding only the panel would leave it standing on the
// screen. UnhideWithSheet is the counterpart; both leave a closed sheet closed.
void CPanelPlayModule::HideWithSheet()
{
    Hide();
    if (m_pSheet != nullptr && m_pSheet->IsOpen()) {
        m_pSheet->Hide();
    }
}

void CPanelPlayModule::UnhideWithSheet()
{
    Unhide();
    if (m_pSheet != nullptr && m_pSheet->IsOpen()) {
        m_pSheet->Unhide();
    }
}

int32_t CPanelPlayModule::Update(float /*a_fSeconds*/)
{
    // The report is taken once: TakeServerReport clears m_bAskingServer when it succeeds, so the
    // text is rebuilt a single time.
    if (m_bAskingServer && TakeServerReport()) {
        ShowServerDetails();
    }
    CGuiMan* l_pGui = GetGuiMan();
    // A hidden panel (waiting for the server, or behind generation) leaves the keyboard alone.
    if (l_pGui != nullptr && (m_nOpenState & kHidden) == 0 && l_pGui->GetCapture() == nullptr &&
        l_pGui->GetFocus() != &m_keyCatcher) {
        m_keyCatcher.TakeFocus();
    }
    // Play may have been lit while the list still had rows; an empty list takes it away again.
    if (m_playButton.IsEnabled() != 0 && m_characterList.GetItemCount() == 0) {
        DimButton(m_playButton, 0);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    // A test module starts without a click, as soon as Play is enabled and no other module is
    // waiting to be loaded.
    if (m_playButton.IsEnabled() != 0 && l_pApp != nullptr && l_pApp->GetNewModuleName().IsEmpty() &&
        l_pApp->IsTestModule() == 1) {
        // Cleared before Play, so that the next Update does not start the game a second time.
        l_pApp->SetTestModule(0);
        Play();
        if (auto* l_pSequence = static_cast<CGuiLogoSequence*>(l_pApp->GetLogoSequence())) {
            l_pSequence->Abort();
            l_pApp->SetLogoSequence(nullptr);
        }
        return 0;
    }
    return 0;
}

// ---- Buttons ----

CPanelCharGenMain* CPanelPlayModule::OpenCharGen(int32_t a_nMode)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    auto* l_pCharGen = new CPanelCharGenMain(l_pApp != nullptr ? l_pApp->IsDungeonMasterClient() : 0);
    l_pCharGen->m_nMode = a_nMode;
    // The owner is what the destructor compares to decide whether the generation panel goes with
    // this one.
    l_pCharGen->m_pOwner = this;
    l_pCharGen->SetDoneCallback(this, &CPanelPlayModule::OnCharGenClosed);
    l_pCharGen->OpenOnTop();
    if (l_pApp != nullptr) {
        l_pApp->SetCharGenPanel(l_pCharGen);
    }
    // Generation takes over the screen, so this panel hides and stops its updates. OnCharGenClosed
    // undoes both for the results that come back here.
    HideWithSheet();
    StopUpdates();
    return l_pCharGen;
}

void CPanelPlayModule::OnNewCharacter()
{
    // Forgets an earlier new character. AddCharacterFile sets the flag again when a new file has
    // been added and found.
    m_bNewCharacterMade = 0;
    OpenCharGen(CPanelCharGenMain::kModeNew);
}

// Removes what stands behind the panel and tells a multiplayer server that the list is closed. The
// panel itself stays; the callers hide it.
void CPanelPlayModule::LeaveForServer()
{
    using namespace panelplaymodule_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        l_pApp->CloseLoadModulePanel();
        l_pApp->CloseBackdrop();
    }
    if (IsMultiplayer() && ClientMessage() != nullptr) {
        ClientMessage()->SendCharacterListClosed();
    }
}

void CPanelPlayModule::OnCustomizeCharacter()
{
    using namespace panelplaymodule_cpp;
    if (ClientMessage() == nullptr || GetSelectedEntry() == nullptr) {
        return;
    }
    LeaveForServer();
    // Looked up after LeaveForServer rather than held across its calls into the application and
    // the network.
    CharacterListEntry* l_pEntry = GetSelectedEntry();
    CPanelCharGenMain* l_pCharGen = OpenCharGen(CPanelCharGenMain::kModeCustomize);
    // The file's character is generation's starting point; without it generation starts afresh.
    CQDCCreature* l_pCreature = l_pCharGen != nullptr ? l_pCharGen->GetCharacter() : nullptr;
    std::unique_ptr<CQDCCreatureStats> l_pStats = l_pEntry != nullptr ? ReadCharacterFile(*l_pEntry, l_pCreature) : nullptr;
    if (l_pCharGen != nullptr && l_pStats != nullptr) {
        // The statistics are copied into the generation panel, as the record read here ends with
        // this method. RefreshFromCreature must follow, so that the panel shows the copied values.
        l_pCharGen->m_stats = *l_pStats;
        l_pCharGen->RefreshFromCreature();
    }
}

void CPanelPlayModule::OnCharGenClosed(uint32_t a_nResult)
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // The application's pointer is cleared first, whatever the result, so that no later step
        // finds the closing panel through it.
        l_pApp->SetCharGenPanel(nullptr);
    }
    // 2 means the player went back, which leaves this panel too when m_bBackCancels is set; 1
    // keeps it hidden. The destroyed and shutdown results touch nothing, since this panel may be
    // on its way out itself.
    switch (a_nResult) {
    case 2:
        if (m_bBackCancels != 0) {
            OnCancel();
            return;
        }
        UnhideWithSheet();
        StartUpdates();
        return;
    case 1:
        HideWithSheet();
        StopUpdates();
        return;
    case kResultDestroyed:
    case kResultShutdown:
        return;
    default:
        UnhideWithSheet();
        StartUpdates();
        // A freshly created character goes straight into the game, provided AddCharacterFile found
        // it in the list and the server already allows play. Otherwise the player presses Play
        // later.
        if (a_nResult == kCharGenCreated && m_bNewCharacterMade != 0 && m_playButton.IsEnabled() != 0) {
            Play();
        }
        return;
    }
}

void CPanelPlayModule::OnDeleteCharacter()
{
    using namespace panelplaymodule_cpp;
    auto* l_pPrompt = new CPanelOkCancel();
    l_pPrompt->m_pOwner = this;
    l_pPrompt->SetDoneCallback(this, &CPanelPlayModule::OnDeleteConfirmed);
    l_pPrompt->ShowStrRef(kStrRefDeleteQuestion, kStrRefOk, kStrRefCancel);
}

void CPanelPlayModule::OnDeleteConfirmed(uint32_t a_nResult)
{
    if (a_nResult != CPanelMessageBase::kResultOk) {
        return;
    }
    int32_t l_nPosition = m_characterList.GetSelection();
    DeleteSelectedCharacter();
    // The following row moves up into the freed position, so the same number selects it. Deleting
    // the last of three rows leaves position 2 equal to the count 2, and it steps back to 1.
    // Deleting the only row gives -1, which OnCharacterSelected takes as "nothing selected".
    if (l_nPosition == m_characterList.GetItemCount()) {
        --l_nPosition;
    }
    m_characterList.m_tabs.Select(l_nPosition);
    // The selection is made by the program, so the click on the prompt must not be taken for the
    // second half of a double click on a row.
    m_bIgnoreDoubleClick = 1;
    OnCharacterSelected(l_nPosition);
}

void CPanelPlayModule::Play()
{
    // The game begins: a report still unanswered is not waited for.
    StopAskingServer();
    using namespace panelplaymodule_cpp;
    CQDCMessage* l_pMessage = ClientMessage();
    if (l_pMessage == nullptr || m_nSelectedEntry < 0) {
        return;
    }
    LeaveForServer();
    CharacterListEntry* l_pEntry = GetSelectedEntry();
    // A selected index can still lie outside m_entries, so the lookup is tested before the kind is
    // used.
    if (l_pEntry == nullptr) {
        return;
    }
    // Only a player's or a game master's connection plays a character; any other connection
    // (a server administrator's) sends nothing and waits for the server as after a choice.
    const int32_t l_nConnection = GetClientConnectionKind();
    if (l_nConnection != CQDClientApp::kConnectionKindPlayer &&
        l_nConnection != CQDClientApp::kConnectionKindDungeonMaster) {
        HideWithSheet();
        return;
    }
    int l_nSent = 0;
    // The kind decides the message: vault characters go by file name from their vault, while the
    // three server kinds share one message and differ only in its two flags, 0 0, 1 0 and 0 1.
    switch (l_pEntry->m_nKind) {
    case CharacterListEntry::kKindLocalVault:
        l_nSent = l_pMessage->SendLocalVaultCharacter(l_pEntry->m_cFileName, m_bNewCharacterMade);
        break;
    case CharacterListEntry::kKindDMVault:
        l_nSent = l_pMessage->SendDMVaultCharacter(l_pEntry->m_cFileName);
        break;
    case CharacterListEntry::kKindServer:
        l_nSent = l_pMessage->SendCharacterChoice(l_pEntry->m_cFileName, 0, 0);
        break;
    case CharacterListEntry::kKindServerOther:
        l_nSent = l_pMessage->SendCharacterChoice(l_pEntry->m_cFileName, 1, 0);
        break;
    case CharacterListEntry::kKindServerThird:
        l_nSent = l_pMessage->SendCharacterChoice(l_pEntry->m_cFileName, 0, 1);
        break;
    default:
        return;
    }
    // A message that could not be sent leaves this panel visible under the error box, so the
    // player can try again.
    if (l_nSent == 0) {
        auto* l_pOk = new CPanelOk(kStrRefPlayFailed);
        l_pOk->m_pOwner = this;
        l_pOk->OpenOnTop();
        return;
    }
    m_cPlayedCharacter = l_pEntry->m_cFileName;
    HideWithSheet();
}

void CPanelPlayModule::OnCancel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetClientMessage() != nullptr) {
        if (CNetworkLayer* l_pLayer = l_pApp->GetNetworkLayer()) {
            // The client leaves the connection first and the in-process server is taken down
            // afterwards, so the client is not still attached to a server that is going away.
            l_pLayer->DisconnectFromServer();
        }
        if (g_pAppManager != nullptr) {
            g_pAppManager->DestroyServerApp();
        }
        // The origin set in Open decides which panel the player returns to; an origin not listed
        // here leads to the saved games. The next panel is opened before this one closes.
        switch (m_nOrigin) {
        case kOriginModuleList:
            // Back to the list the module came from: the official modules alone when it was one.
            l_pApp->ShowLoadModulePanel(nullptr,
                                        g_pAppManager != nullptr && g_pAppManager->m_bOfficialModule != 0 ? 1 : 0);
            break;
        case kOriginServerList:
        case kOriginServerListToo: {
            // ---- back to the server browser ----
            auto* l_pBrowser = new CPanelServerBrowser();
            l_pBrowser->OpenOnTop();
            // ---- end back to the server browser ----
            break;
        }
        case kOriginNewGame: {
            auto* l_pNewGame = new CPanelNewGame();
            l_pNewGame->OpenOnTop();
            break;
        }
        case kOriginCommandLine:
            QuitProgram();
            break;
        case kOriginLanList: {
            auto* l_pList = new CPanelLanServerList();
            l_pList->OpenOnTop();
            break;
        }
        default:
            l_pApp->ShowLoadGamePanel(0);
            break;
        }
        while (!m_entries.empty()) {
            m_entries.pop_back();
        }
        // The index is void once the entries are gone, and GetSelectedEntry must answer null from
        // here on.
        m_nSelectedEntry = -1;
    }
    // The completion deletes this panel: nothing of it is touched afterwards.
    Close(0);
}

void CPanelPlayModule::OnShowPregenToggled(int32_t a_bChecked)
{
    m_bShowPregenerated = a_bChecked != 0 ? 1 : 0;
    // Hidden characters stay in m_entries; only the rows are made anew, and the selection goes
    // back to the first one.
    RefillCharacterList();
}

// ---- The lists ----

CharacterListEntry* CPanelPlayModule::GetSelectedEntry() const
{
    return m_nSelectedEntry >= 0 && m_nSelectedEntry < static_cast<int32_t>(m_entries.size())
               ? m_entries[static_cast<size_t>(m_nSelectedEntry)].get()
               : nullptr;
}

void CPanelPlayModule::RefillCharacterList()
{
    m_characterList.RemoveAllItems();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        CharacterListEntry* l_pEntry = m_entries[i].get();
        if (m_bShowPregenerated != 0 || l_pEntry->m_bPregenerated == 0) {
            // The row carries the index in m_entries and not its place on the screen. With entry 0
            // pregenerated and hidden, the rows for entries 1 and 2 carry 1 and 2, in whatever
            // order their names sort.
            AddCharacterButton(l_pEntry, static_cast<int32_t>(i));
        }
    }
    if (m_characterList.GetItemCount() > 0) {
        m_characterList.m_tabs.Select(0);
        // Set for the one call below, so that filling the list can never start the game through
        // the double-click test.
        m_bIgnoreDoubleClick = 1;
        OnCharacterSelected(0);
        return;
    }
    if (m_pSheet != nullptr) {
        m_pSheet->ShowCharacterFile(CResRef(), kCharacterFileTypeForSheet);
    }
    DimButton(m_deleteButton, 0);
    DimButton(m_playButton, 0);
    DimButton(m_customizeButton, 0);
}

// Returns the character's statistics, owned by the caller, or null if the name, size, reading or
// format is not right. When a_pAppearanceOf is given, that creature also takes on the file's
// looks. Callers treat null as "no file" and go on with less.
std::unique_ptr<CQDCCreatureStats> CPanelPlayModule::ReadCharacterFile(const CharacterListEntry& a_entry,
                                                                       CQDCCreature* a_pAppearanceOf)
{
    using namespace panelplaymodule_cpp;
    const CTavString l_sName = a_entry.m_cFileName.GetResRefStr();
    if (!IsPlainResourceName(l_sName)) {
        return nullptr;
    }
    CTavFile l_file(CTavString(VaultOfKind(a_entry.m_nKind)) + l_sName, kCharacterFileType, "rb");
    const int64_t l_nSize = l_file.IsOpen() ? l_file.GetSize() : -1;
    // A character file beyond any real one's size is not read into memory.
    if (l_nSize <= 0 || l_nSize > kMaximumCharacterFileBytes) {
        return nullptr;
    }
    // Declared before l_gff and therefore destroyed after it, so the bytes outlast the parser that
    // was given a pointer to them.
    std::vector<uint8_t> l_bytes(static_cast<size_t>(l_nSize));
    // A short read is refused outright, since the parser would otherwise run over the zero bytes
    // left at the end.
    if (l_file.Read(l_bytes.data(), 1, static_cast<int>(l_nSize)) != static_cast<int>(l_nSize)) {
        return nullptr;
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CTavString l_sFileType;
    CTavString l_sVersion;
    if (l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) == 0) {
        return nullptr;
    }
    l_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    // The type is four characters long, with a blank filling it up, so a comparison without the
    // blank would refuse every file.
    if (l_sFileType != "BIC " || l_gff.GetTopLevelStruct(&l_top) == 0) {
        return nullptr;
    }
    auto l_pStats = std::make_unique<CQDCCreatureStats>();
    l_pStats->ReadGff(&l_gff, &l_top);
    // The creature that will wear the file's looks takes them from the same file.
    if (a_pAppearanceOf != nullptr && a_pAppearanceOf->ReadAppearanceFromFile(&l_gff, &l_top) != 0) {
        a_pAppearanceOf->RebuildAppearance(a_pAppearanceOf->GetAppearance(), CQDCCreature::kFullRebuild);
    }
    return l_pStats;
}

void CPanelPlayModule::AddCharacterButton(CharacterListEntry* a_pEntry, int32_t a_nIndex)
{
    using namespace panelplaymodule_cpp;
    if (a_pEntry == nullptr) {
        return;
    }
    uint32_t l_nKindText = 0;
    bool l_bFile = false;
    // Settles the kind text and whether the details come from a file or from the entry. Returning
    // here, before the button is made, is how unknown kinds stay out of the list, and vault
    // entries of game masters too for an ordinary player.
    switch (a_pEntry->m_nKind) {
    case CharacterListEntry::kKindLocalVault:
        l_nKindText = kStrRefLocalVault;
        l_bFile = true;
        break;
    case CharacterListEntry::kKindServer:
    case CharacterListEntry::kKindServerThird:
        l_nKindText = kStrRefServer;
        break;
    case CharacterListEntry::kKindDMVault: {
        if (!IsGameMasterLogin()) {
            return;
        }
        l_nKindText = kStrRefDMVault;
        l_bFile = true;
        break;
    }
    case CharacterListEntry::kKindServerOther:
        l_nKindText = kStrRefServerOther;
        break;
    default:
        return;
    }
    auto* l_pButton = new CGuiCharButton();
    l_pButton->LoadModel(kCharButtonModel);
    const CTavString l_sKindText = TalkText(l_nKindText);
    if (!l_bFile) {
        l_pButton->SetFirstLine(a_pEntry->m_sName);
        uint8_t l_aClasses[CharacterListEntry::kClassSlots] = {};
        // The count came from the server, so it is cut to the slots of the local array before the
        // loop writes to it.
        const uint8_t l_nCount = std::min<uint8_t>(a_pEntry->m_nClassCount, CharacterListEntry::kClassSlots);
        for (uint8_t i = 0; i < l_nCount; ++i) {
            l_aClasses[i] = a_pEntry->GetClass(i);
        }
        l_pButton->SetSecondLine(ClassList(l_nCount, l_aClasses) + l_sKindText);
        // A portrait id below 0xffff names the portrait; otherwise the name does.
        l_pButton->SetPortrait(a_pEntry->m_nPortraitId < kNoPortrait ? a_pEntry->m_nPortraitId : kNoPortrait,
                               a_pEntry->m_nPortraitId < kNoPortrait ? CResRef() : a_pEntry->m_cPortrait);
    } else if (std::unique_ptr<CQDCCreatureStats> l_pStats = ReadCharacterFile(*a_pEntry)) {
        CTavString l_sFirst = l_pStats->GetFullName();
        if (a_pEntry->m_nNumberSuffix > 0) {
            // The suffix tells characters of the same name apart: "Ann" with suffix 2 is shown as
            // "Ann (2)". It becomes part of the first line and so of the sort order.
            l_sFirst.Format("%s (%d)", l_pStats->GetFullName().CStr(), static_cast<int>(a_pEntry->m_nNumberSuffix));
        }
        l_pButton->SetFirstLine(l_sFirst);
        uint8_t l_aClasses[CQDCCreatureStats::kClassSlots] = {};
        const uint8_t l_nCount = std::min<uint8_t>(l_pStats->m_nNumClasses, CQDCCreatureStats::kClassSlots);
        for (uint8_t i = 0; i < l_nCount; ++i) {
            l_aClasses[i] = l_pStats->GetClass(i);
        }
        l_pButton->SetSecondLine(ClassList(l_nCount, l_aClasses) + l_sKindText);
        l_pButton->SetPortrait(kNoPortrait, l_pStats->m_cPortrait);
    } else {
        // A file that cannot be read still gets a row, with the entry's name and kind but neither
        // classes nor portrait.
        l_pButton->SetFirstLine(a_pEntry->m_sName);
        l_pButton->SetSecondLine(l_sKindText);
    }
    // Sorted by the first line without regard to case; a new row goes ahead of equal names.
    int32_t l_nLow = 0;
    // A binary search for the first row not less than the new one. Adding "bob" to Ann, Bob, Cid:
    // middle 1 is not less, so high becomes 1; middle 0 is less, so low becomes 1; the new row
    // goes to place 1, ahead of "Bob".
    int32_t l_nHigh = m_characterList.GetItemCount();
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        auto* l_pOther = static_cast<CGuiCharButton*>(m_characterList.GetItem(l_nMiddle));
        if (LessWithoutCase(l_pOther->m_sFirstLine, l_pButton->m_sFirstLine)) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    // The index is stored twice, in the button and in the list's values. DeleteSelectedCharacter
    // has to renumber both.
    l_pButton->m_nValue = a_nIndex;
    m_characterList.InsertItem(l_pButton, l_nLow, a_nIndex);
}

void CPanelPlayModule::ShowSheetForEntry(const CharacterListEntry& a_entry)
{
    if (m_pSheet == nullptr) {
        return;
    }
    m_pSheet->ShowCharacterFile(a_entry.m_cFileName, kCharacterFileTypeForSheet);
    // The sheet shows the file's statistics, read into a record of this panel's own; a file that
    // cannot be read leaves the sheet empty.
    CResGFF l_gff(kCharacterFileTypeForSheet, "BIC ", a_entry.m_cFileName);
    CResGFFStructRef l_top{};
    if (l_gff.m_bLoaded == 0 || l_gff.GetTopLevelStruct(&l_top) == 0) {
        m_pSheet->SetCreatureStats(nullptr);
        return;
    }
    auto l_pStats = std::make_unique<CQDCCreatureStats>();
    l_pStats->ReadGff(&l_gff, &l_top);
    // A character of a file is not in play: it stands at its hit points before the game.
    l_pStats->m_nCurrentHitPoints = l_pStats->m_nPregameCurrentHitPoints;
    // The sheet is pointed at the new record before the next line releases the previous one, so it
    // is at no time left with a pointer to freed statistics.
    m_pSheet->SetCreatureStats(l_pStats.get());
    m_pShownFileStats = std::move(l_pStats);
}

// Runs when a row is clicked and is also called directly by the methods that select a row
// themselves. Returns 1 when a character was shown or played, and 0 when there was none to show.
int CPanelPlayModule::OnCharacterSelected(int32_t a_nPosition)
{
    // The flag holds for one call only. Methods that select a row on their own set it, so that an
    // older double click in the GUI manager is not acted on.
    if (m_bIgnoreDoubleClick != 0) {
        m_bIgnoreDoubleClick = 0;
    } else if (m_playButton.IsEnabled() != 0) {
        CGuiMan* l_pGui = GetGuiMan();
        // The double click must have landed on this very row. Play has to be lit already, so a
        // double click cannot get past a server that has not allowed play.
        if (l_pGui != nullptr && l_pGui->m_bDoubleClick != 0 && a_nPosition >= 0 &&
            l_pGui->m_pLastClicked == m_characterList.GetItem(a_nPosition)) {
            Play();
            return 1;
        }
    }
    if (a_nPosition < 0 || a_nPosition >= m_characterList.GetItemCount()) {
        if (m_pSheet != nullptr) {
            m_pSheet->ShowCharacterFile(CResRef(), kCharacterFileTypeForSheet);
        }
        DimButton(m_deleteButton, 0);
        DimButton(m_customizeButton, 0);
        DimButton(m_playButton, 0);
        m_nSelectedEntry = -1;
        return 0;
    }
    // The server's permission is remembered in m_bPlayAllowed, so choosing a character before it
    // arrives leaves Play dimmed until SetPlayAllowed lights it.
    DimButton(m_playButton, m_bPlayAllowed != 0 ? 1 : 0);
    DimButton(m_customizeButton, 1);
    // From position on the screen to index in m_entries; the two differ as soon as the list is
    // sorted or filtered.
    m_nSelectedEntry = m_characterList.GetValue(a_nPosition);
    CharacterListEntry* l_pEntry = GetSelectedEntry();
    if (l_pEntry == nullptr) {
        return 0;
    }
    switch (l_pEntry->m_nKind) {
    case CharacterListEntry::kKindLocalVault:
        ShowSheetForEntry(*l_pEntry);
        DimButton(m_customizeButton, 1);
        DimButton(m_deleteButton, 1);
        break;
    case CharacterListEntry::kKindDMVault:
        ShowSheetForEntry(*l_pEntry);
        DimButton(m_deleteButton, 1);
        break;
    case CharacterListEntry::kKindServer:
    case CharacterListEntry::kKindServerOther:
    case CharacterListEntry::kKindServerThird: {
        if (m_pSheet != nullptr) {
            m_pSheet->ShowCharacterFile(CResRef(), kCharacterFileTypeForSheet);
        }
        DimButton(m_deleteButton, 0);
        // Takes back the enabling done above for every kind: a server's character has no vault
        // file here to customize or delete.
        DimButton(m_customizeButton, 0);
        const CachedCharacterSheet* l_pCached = nullptr;
        // Matched by kind and file name together, as the same file name may occur under two kinds.
        for (const CachedCharacterSheet& r_cached : m_sheetCache) {
            if (r_cached.m_nKind == l_pEntry->m_nKind && r_cached.m_cFileName == l_pEntry->m_cFileName) {
                l_pCached = &r_cached;
                break;
            }
        }
        if (l_pCached != nullptr && l_pCached->m_pSheet != nullptr) {
            if (m_pSheet != nullptr) {
                m_pSheet->ShowStatistics(l_pCached->m_pSheet.get());
                m_pSheet->SetCreatureStats(l_pCached->m_pSheet.get());
            }
        } else {
            if (CQDCMessage* l_pMessage = panelplaymodule_cpp::ClientMessage()) {
                // The full sheet arrives later through StoreCharacterSheet. Until then the sheet
                // shows the short summary that the list entry already holds.
                l_pMessage->SendCharacterListChoice(l_pEntry->m_nKind, l_pEntry->m_cFileName);
            }
            if (m_pSheet != nullptr) {
                m_pSheet->ShowCharacterSummary(*l_pEntry);
            }
        }
        break;
    }
    default:
        return 0;
    }
    // Choosing a character brings its sheet back to the front even if the player was looking at
    // the details or the player list.
    m_pages.SelectPage(0);
    return 1;
}

void CPanelPlayModule::DeleteSelectedCharacter()
{
    using namespace panelplaymodule_cpp;
    CharacterListEntry* l_pEntry = GetSelectedEntry();
    if (l_pEntry == nullptr) {
        return;
    }
    // Only a vault's own files go, and only by a plain name: a name the server or a file gave can
    // never reach outside the vault folder.
    if (l_pEntry->m_nKind != CharacterListEntry::kKindLocalVault && l_pEntry->m_nKind != CharacterListEntry::kKindDMVault) {
        return;
    }
    const CTavString l_sName = l_pEntry->m_cFileName.GetResRefStr();
    if (IsPlainResourceName(l_sName) && g_pTavResMan != nullptr) {
        g_pTavResMan->DeleteFile(CTavString(VaultOfKind(l_pEntry->m_nKind)) + l_sName, kCharacterFileType);
    }
    const int32_t l_nRemoved = m_nSelectedEntry;
    m_characterList.RemoveItem(m_characterList.GetSelection());
    m_entries.erase(m_entries.begin() + l_nRemoved);
    for (int32_t i = 0; i < m_characterList.GetItemCount(); ++i) {
        int32_t& r_nValue = m_characterList.m_values.element[i];
        // Entries behind the removed one moved down by one. After removing entry 2 of five, rows
        // carrying 3 and 4 now carry 2 and 3, while those carrying 0 and 1 stay. Without this, the
        // later rows would select the wrong character.
        if (r_nValue > l_nRemoved) {
            --r_nValue;
            static_cast<CGuiSelectButton*>(m_characterList.GetItem(i))->m_nValue = r_nValue;
        }
    }
    // The old index would now name the next entry or lie past the end; the caller selects a row
    // again.
    m_nSelectedEntry = -1;
}

void CPanelPlayModule::AddVaultCharacter(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName)
{
    AddCharacterEntry(m_entries, a_nKind, a_sName, a_cFileName);
    // The new entry gets its row only through the refill, which also moves the selection to the
    // first row. A caller that wants the new character selected must do so afterwards, as
    // AddCharacterFile does.
    RefillCharacterList();
}

void CPanelPlayModule::AddServerCharacter(uint8_t a_nKind, const CTavString& a_sName, const CResRef& a_cFileName,
                                          const CharacterServerDescription& a_description, int32_t a_bRebuild)
{
    // A list the server sends again (each request of it is answered) updates the entries it
    // named before instead of listing them twice.
    bool l_bReplaced = false;
    for (std::unique_ptr<CharacterListEntry>& r_pEntry : m_entries) {
        if (r_pEntry->m_nKind == a_nKind && r_pEntry->m_cFileName == a_cFileName) {
            // Replaced in its own slot, so the indices of all rows stay valid. The old entry
            // object is destroyed, however, and no pointer to it may be kept across this call.
            r_pEntry = std::make_unique<CharacterListEntry>(a_nKind, a_sName, a_cFileName, a_description);
            l_bReplaced = true;
            break;
        }
    }
    if (!l_bReplaced) {
        AddServerCharacterEntry(m_entries, a_nKind, a_sName, a_cFileName, a_description);
    }
    // When a run of characters is added, only the last call needs to ask for the refill; until
    // then the rows show the earlier state.
    if (a_bRebuild != 0) {
        RefillCharacterList();
    }
}

// Returns 1 if an entry has this file name, even when it has no row because pregenerated
// characters are hidden. Such an entry is then selected in m_nSelectedEntry only, without a change
// to the sheet or the buttons.
int CPanelPlayModule::SelectByResRef(const CResRef& a_cFileName)
{
    int l_bFound = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->m_cFileName == a_cFileName) {
            m_nSelectedEntry = static_cast<int32_t>(i);
            l_bFound = 1;
            break;
        }
    }
    for (int32_t i = 0; i < m_characterList.GetItemCount(); ++i) {
        const int32_t l_nEntry = m_characterList.GetValue(i);
        if (l_nEntry >= 0 && l_nEntry < static_cast<int32_t>(m_entries.size()) &&
            m_entries[static_cast<size_t>(l_nEntry)]->m_cFileName == a_cFileName) {
            m_characterList.m_tabs.Select(i);
            m_bIgnoreDoubleClick = 1;
            OnCharacterSelected(i);
            break;
        }
    }
    return l_bFound;
}

void CPanelPlayModule::StoreCharacterSheet(uint8_t a_nKind, const CResRef& a_cFileName,
                                           std::unique_ptr<CQDCCreatureStats> a_pSheet)
{
    // One sheet per character: a newer one takes the older one's place, so that a server that
    // sends sheets again and again cannot grow the cache.
    CachedCharacterSheet* l_pRecord = nullptr;
    for (CachedCharacterSheet& r_cached : m_sheetCache) {
        if (r_cached.m_nKind == a_nKind && r_cached.m_cFileName == a_cFileName) {
            l_pRecord = &r_cached;
            break;
        }
    }
    if (l_pRecord == nullptr) {
        m_sheetCache.emplace_back();
        l_pRecord = &m_sheetCache.back();
        l_pRecord->m_nKind = a_nKind;
        l_pRecord->m_cFileName = a_cFileName;
    }
    // Kept for comparison only; the next line destroys the sheet it points to when there was one.
    const CQDCCreatureStats* l_pOld = l_pRecord->m_pSheet.get();
    l_pRecord->m_pSheet = std::move(a_pSheet);
    CharacterListEntry* l_pEntry = GetSelectedEntry();
    if (m_pSheet == nullptr) {
        return;
    }
    // The player may have chosen another character while the request was under way, so a sheet is
    // shown only if its character is still the selected one.
    if (l_pEntry != nullptr && l_pEntry->m_cFileName == a_cFileName) {
        m_pSheet->ShowStatistics(l_pRecord->m_pSheet.get());
    } else if (l_pOld != nullptr && m_pSheet->GetShownStatistics() == l_pOld) {
        // The sheet never points at a sheet that is gone.
        m_pSheet->ShowStatistics(l_pRecord->m_pSheet.get());
    }
}

void CPanelPlayModule::AddPlayer(const PlayerListInfo& a_info)
{
    using namespace panelplaymodule_cpp;
    auto* l_pButton = new CGuiCharButton();
    l_pButton->LoadModel(kPlayerButtonModel);
    CTavString l_sClasses;
    const uint8_t l_nCount = std::min<uint8_t>(a_info.m_nClassCount, static_cast<uint8_t>(PlayerListInfo::kClassSlots));
    for (uint8_t i = 0; i < l_nCount; ++i) {
        CTavString l_sNext;
        // Each class appends its level and a blank, so two classes give "Fighter(3) Wizard(2) ".
        l_sNext.Format("%s%s(%d) ", l_sClasses.CStr(), ClassName(a_info.m_anClasses[i]).CStr(),
                       static_cast<int>(a_info.m_anLevels[i]));
        l_sClasses = l_sNext;
    }
    l_pButton->SetSecondLine(l_sClasses);
    l_pButton->SetFirstLine(a_info.m_sFullName);
    // The id is wider than a portrait id, so both ends are tested before the cast.
    // AddOrUpdateEntry passes -1 to say that the portrait goes by name.
    const bool l_bById = a_info.m_nPortraitId >= 0 && a_info.m_nPortraitId < kNoPortrait;
    l_pButton->SetPortrait(l_bById ? static_cast<uint16_t>(a_info.m_nPortraitId) : kNoPortrait,
                           l_bById ? CResRef() : a_info.m_cPortrait);
    l_pButton->m_nValue = static_cast<int32_t>(a_info.m_nPlayerId);
    // The row's value is the player's id, by which RemovePlayer finds it again.
    m_playerList.AddItem(l_pButton, static_cast<int32_t>(a_info.m_nPlayerId));
    // Other players are only shown, not chosen, so their rows are disabled and grey.
    l_pButton->SetEnabled(0);
    l_pButton->SetLinesColor(kDim, kDim, kDim, 1.0f);
}

void CPanelPlayModule::RemovePlayer(uint32_t a_nPlayerId)
{
    for (int32_t i = 0; i < m_playerList.GetItemCount(); ++i) {
        if (m_playerList.GetValue(i) == static_cast<int32_t>(a_nPlayerId)) {
            m_playerList.RemoveItem(i);
            return;
        }
    }
}

void CPanelPlayModule::SetPlayAllowed(int32_t a_bAllowed)
{
    m_bPlayAllowed = a_bAllowed != 0 ? 1 : 0;
    if (m_bPlayAllowed == 0) {
        DimButton(m_playButton, 0);
    } else if (m_characterList.GetItemCount() > 0 && m_characterList.GetSelection() >= 0) {
        DimButton(m_playButton, 1);
    }
}

void CPanelPlayModule::MoveSelection(int32_t a_nDelta)
{
    const int32_t l_nCount = m_characterList.GetItemCount();
    if (l_nCount == 0) {
        return;
    }
    // Held at both ends, not wrapped: moving up from the first row or down from the last keeps the
    // same row.
    const int32_t l_nPosition = std::max(0, std::min(m_characterList.GetSelection() + a_nDelta, l_nCount - 1));
    m_characterList.m_tabs.Select(l_nPosition);
    OnCharacterSelected(l_nPosition);
    const int32_t l_nHeight = m_characterList.m_nItemHeight;
    const int32_t l_nOffset = m_characterList.m_scrollBar.m_nPosition;
    const int32_t l_nVisible = m_characterList.m_nVisibleHeight;
    // True when the whole row is in view. With rows 40 high, 200 visible and offset 0, position 5
    // needs 239 but only 200 is reached, so the list scrolls by one row to 40; there 240 is
    // enough.
    if (l_nOffset <= l_nHeight * l_nPosition - 1 && l_nOffset + l_nVisible >= l_nHeight * (l_nPosition + 1) - 1) {
        return;
    }
    m_characterList.m_nPendingScroll = std::max(0, l_nOffset + a_nDelta * l_nHeight);
    m_characterList.StartUpdates();
}

// Reads the selected character's file for a caller that wants only the main facts. The two arrays
// need room for CQDCCreatureStats::kClassSlots values, and on false no output has been changed.
bool CPanelPlayModule::ReadCharacterSummary(CTavString& r_sName, uint8_t& r_nClassCount, uint8_t* r_pClasses,
                                            uint8_t* r_pLevels, uint32_t& r_nExperience)
{
    const int32_t l_nPosition = m_characterList.GetSelection();
    if (l_nPosition < 0 || l_nPosition >= m_characterList.GetItemCount()) {
        return false;
    }
    const int32_t l_nEntry = m_characterList.GetValue(l_nPosition);
    if (l_nEntry < 0 || l_nEntry >= static_cast<int32_t>(m_entries.size())) {
        return false;
    }
    std::unique_ptr<CQDCCreatureStats> l_pStats = ReadCharacterFile(*m_entries[static_cast<size_t>(l_nEntry)]);
    if (l_pStats == nullptr) {
        return false;
    }
    r_sName = l_pStats->GetFullName();
    r_nClassCount = std::min<uint8_t>(l_pStats->m_nNumClasses, CQDCCreatureStats::kClassSlots);
    for (uint8_t i = 0; i < r_nClassCount; ++i) {
        r_pClasses[i] = l_pStats->GetClass(i);
        r_pLevels[i] = l_pStats->GetClassLevel(i);
    }
    r_nExperience = l_pStats->m_nExperience;
    return true;
}

// ---- Server details ----

void CPanelPlayModule::AppendDetailsText(CGuiScrollEdit& r_box, const CTavString& a_sText)
{
    r_box.SetText(r_box.GetText() + a_sText);
    r_box.StartUpdates();
}

// Builds the text of the details page from what is known so far. Without a record only the last
// line, the game setting, is produced; a setting with no known text leaves the part after its
// colon blank.
CTavString CPanelPlayModule::BuildServerDetailsText(const CNetworkServerDetails* a_pRecord, const CTavString& a_sAddress,
                                                    int32_t a_bHosting, uint16_t a_nGameSetting)
{
    using namespace panelplaymodule_cpp;
    CTavString l_sText;
    if (a_pRecord != nullptr) {
        CTavString l_sA;
        l_sA.Format("%s: %s", DetailLabel(8135).CStr(), a_pRecord->m_sModuleName.CStr());
        CTavString l_sB;
        l_sB.Format("%s: %i / %i", DetailLabel(8136).CStr(), static_cast<int>(a_pRecord->m_nPlayers),
                    static_cast<int>(a_pRecord->m_nMaxPlayers));
        CTavString l_sC;
        l_sC.Format("%s: %i - %i", DetailLabel(8137).CStr(), static_cast<int>(a_pRecord->m_nMinLevel),
                    static_cast<int>(a_pRecord->m_nMaxLevel));
        CTavString l_sD;
        l_sD.Format("%s: %s", DetailLabel(8139).CStr(), a_sAddress.CStr());
        CTavString l_sE;
        if (a_bHosting != 0) {
            // Brings its own line break, because the layout below sets it directly behind the
            // address; when the server is not hosted here, no empty line is left.
            l_sE.Format("\n%s", TalkText(68668).CStr());
        }
        const uint32_t l_nPvp = a_pRecord->m_nPVPSetting == 0   ? 8020
                                : a_pRecord->m_nPVPSetting == 1 ? 8018
                                : a_pRecord->m_nPVPSetting == 2 ? 8019
                                                                : 0;
        const CTavString l_sG = l_nPvp != 0 ? TalkText(l_nPvp) : CTavString();
        l_sText.Format("%s\n%s\n%s\n%s%s\n%s: %s\n", l_sA.CStr(), l_sB.CStr(), l_sC.CStr(), l_sD.CStr(), l_sE.CStr(),
                       TalkText(8017).CStr(), l_sG.CStr());
    }
    const uint32_t l_nSettingText = a_nGameSetting == 0   ? 53066
                                    : a_nGameSetting == 1 ? 53067
                                    : a_nGameSetting == 2 ? 53068
                                                          : 0;
    CTavString l_sLine;
    l_sLine.Format("%s: %s\n", TalkText(53065).CStr(), l_nSettingText != 0 ? TalkText(l_nSettingText).CStr() : "");
    return l_sText + l_sLine;
}

void CPanelPlayModule::AskServerForDetails()
{
    using namespace panelplaymodule_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    const CNetworkServerDetails* l_pRecord = ServerInfoRecord(l_pApp);
    // The in-process server fills the record itself; a list's entry brought the server's report.
    if (m_bAskingServer || !IsMultiplayer() || g_pAppManager == nullptr || g_pAppManager->GetServerApp() != nullptr ||
        l_pRecord == nullptr || !l_pRecord->m_sModuleName.IsEmpty() || l_pRecord->m_nMaxPlayers != 0) {
        return;
    }
    uint8_t l_aAddress[4] = {0, 0, 0, 0};
    uint16_t l_nPort = 0;
    if (!ParseServerAddress(l_pLayer->GetServerAddressText(), l_aAddress, l_nPort)) {
        return;
    }
    m_bAskingServer = l_pLayer->StartServerListing(kServerQueryEntries, true, l_aAddress, l_nPort, 0, nullptr, 0,
                                                   nullptr, 0, nullptr);
    if (m_bAskingServer) {
        CNetworkLayerInternal* l_pInternal = l_pLayer->GetInternal();
        // The array's address and the entry count together identify this query later, in
        // IsOwnServerQuery. They are taken right after the start, before another listing can
        // replace it.
        m_pAskedEntry = l_pInternal != nullptr ? l_pInternal->m_aServerEntries.get() : nullptr;
        m_nAskedEntries = l_pInternal != nullptr ? l_pInternal->m_nTotalEntries : 0;
    }
}

void CPanelPlayModule::StopAskingServer()
{
    if (!m_bAskingServer) {
        return;
    }
    // Cleared before anything else, so a second call, such as Play followed by the destructor,
    // returns at once.
    m_bAskingServer = false;
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (IsOwnServerQuery(l_pLayer)) {
        l_pLayer->StopServerListing();
    }
}

bool CPanelPlayModule::IsOwnServerQuery(CNetworkLayer* a_pLayer) const
{
    // Another part of the client (a move to another server) may have ended the query for a
    // listing of its own, of another size: that one is not this panel's to read or to stop.
    CNetworkLayerInternal* l_pInternal = a_pLayer != nullptr ? a_pLayer->GetInternal() : nullptr;
    return l_pInternal != nullptr && l_pInternal->m_bListingActive && l_pInternal->m_bDirectMode &&
           l_pInternal->m_nTotalEntries == m_nAskedEntries && l_pInternal->m_aServerEntries.get() == m_pAskedEntry;
}

// Returns true once, when the report has been copied. While no answer has come it returns false
// and keeps asking; if the query is no longer this panel's own, it stops asking for good.
bool CPanelPlayModule::TakeServerReport()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (!IsOwnServerQuery(l_pLayer)) {
        m_bAskingServer = false;
        return false;
    }
    const CNetworkServerEntry* l_pEntry = l_pLayer->GetServerEntry(0);
    if (l_pEntry == nullptr || !l_pEntry->m_bInfoArrived || l_pEntry->m_pDetails == nullptr) {
        return false;
    }
    *l_pApp->GetJoiningServerDetails() = *l_pEntry->m_pDetails;
    // Stopped only after the copy above, because l_pEntry belongs to the listing that ends here.
    l_pLayer->StopServerListing();
    m_bAskingServer = false;
    return true;
}

void CPanelPlayModule::ShowServerDetails()
{
    using namespace panelplaymodule_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    const CNetworkServerDetails* l_pOwn = l_pApp != nullptr ? l_pApp->GetJoiningServerDetails() : nullptr;
    // The manager may be used without a test of its own: IsMultiplayer already answers false when
    // there is none.
    const int32_t l_bHosting = IsMultiplayer() && g_pAppManager->GetServerApp() != nullptr ? 1 : 0;
    // The text is built anew each time, so the box is emptied before anything is appended.
    m_detailsBox.SetText(CTavString(""));
    m_detailsBox.StartUpdates();
    AppendDetailsText(m_detailsBox,
                      BuildServerDetailsText(ServerInfoRecord(l_pApp), l_pLayer != nullptr ? l_pLayer->GetServerAddressText() : CTavString(),
                                             l_bHosting, l_pOwn != nullptr ? l_pOwn->m_nGameType : 0xffff));
}

// ---- What the client protocol and the character file code report ----

void CPanelPlayModule::AddOrUpdateEntry(const Entry& a_entry)
{
    bool l_bReplaced = false;
    for (Entry& r_entry : m_aEntries) {
        if (r_entry.m_nId == a_entry.m_nId) {
            r_entry = a_entry;
            l_bReplaced = true;
            break;
        }
    }
    if (!l_bReplaced) {
        m_aEntries.push_back(a_entry);
    }
    PlayerListInfo l_info;
    l_info.m_nPlayerId = a_entry.m_nId;
    l_info.m_sFullName = a_entry.m_sLabel;
    // A portrait name wins over the id, and -1 makes AddPlayer go by the name.
    l_info.m_nPortraitId = a_entry.m_sPortrait.IsEmpty() ? a_entry.m_nPortraitId : -1;
    l_info.m_cPortrait = CResRef(a_entry.m_sPortrait.CStr());
    l_info.m_nClassCount = std::min<uint8_t>(a_entry.m_nClassCount, static_cast<uint8_t>(Entry::kClasses));
    // Whole arrays are copied, whatever the class count, so the target must have at least as many
    // slots as Entry.
    std::copy(std::begin(a_entry.m_anClass), std::end(a_entry.m_anClass), l_info.m_anClasses);
    std::copy(std::begin(a_entry.m_anLevel), std::end(a_entry.m_anLevel), l_info.m_anLevels);
    // The row is not edited in place: any old row with this id is removed and a new one made, so a
    // player who is reported again is not listed twice.
    RemovePlayer(a_entry.m_nId);
    AddPlayer(l_info);
}

void CPanelPlayModule::RemoveEntry(uint32_t a_nId)
{
    // The record and the visible row are kept separately, and both have to go. An unknown id
    // changes nothing in either.
    std::erase_if(m_aEntries, [a_nId](const Entry& a_entry) { return a_entry.m_nId == a_nId; });
    RemovePlayer(a_nId);
}

void CPanelPlayModule::AddCharacterFile(const CharacterFile& a_file)
{
    m_aCharacterFiles.push_back(a_file);
    m_nSelectedCharacterFile = static_cast<int32_t>(m_aCharacterFiles.size()) - 1;
    const CResRef l_cFile(a_file.m_sFile.CStr());
    AddVaultCharacter(static_cast<uint8_t>(a_file.m_nVault), a_file.m_sFile, l_cFile);
    // Selects the new character after the refill and notes whether it was found. OnCharGenClosed
    // then starts the game by this flag, and Play passes it on with a local vault character.
    m_bNewCharacterMade = SelectByResRef(l_cFile);
}
