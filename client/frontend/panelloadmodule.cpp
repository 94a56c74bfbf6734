/*
 * Lists the modules found in the module folders, shows the selected one's description and starts
 * it. Load saves the companion's settings and asks for the character type, OnCharacterTypeChosen
 * creates the in-process server and connects, and OnConnected requests the module and moves on to
 * the play panel. m_bStarting keeps out a second start, and ShowAgain clears it when a step is
 * cancelled or fails. m_names mirrors the rows of m_moduleList by index, so the two must change
 * together. In multiplayer this panel also owns a server options panel, m_pCompanion.
 */
#include "clientfrontend/panelloadmodule.h"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientmoduledescription.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelcharactertype.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientfrontend/qdfrontend.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace panelloadmodule_cpp {

constexpr const char* kFont = "fnt_galahad14";
constexpr int32_t kExtensionLength = 4;
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";

// A strict order, as the search in InsertRow needs: equal names give false both ways, and a name
// sorts after its own beginning, so "Cave" comes before "cave2".
bool LessWithoutCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    const char* l_pLeft = a_sLeft.CStr();
    const char* l_pRight = a_sRight.CStr();
    for (;; ++l_pLeft, ++l_pRight) {
        const int l_nLeft = std::tolower(static_cast<unsigned char>(*l_pLeft));
        const int l_nRight = std::tolower(static_cast<unsigned char>(*l_pRight));
        if (l_nLeft != l_nRight || l_nLeft == 0) {
            return l_nLeft < l_nRight;
        }
    }
}

bool IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

void ListFolder(CTavArrayList<CTavString>& r_files, const char* a_pFolder, uint16_t a_nType)
{
    if (g_pTavBase != nullptr) {
        g_pTavBase->GetDirectoryList(r_files, CTavString(a_pFolder), a_nType, 0, 0);
    }
}

}  // namespace panelloadmodule_cpp

// ---- CGuiModuleRow ----

CGuiModuleRow::CGuiModuleRow(const CTavString& a_sName) : m_text(-1), m_sName(a_sName)
{
    m_text.SetSize(kTextScale);
    m_text.SetFont(panelloadmodule_cpp::kFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_text.SetText(a_sName);
}

void CGuiModuleRow::OnModelLoaded()
{
    CGuiCheckBox::OnModelLoaded();
    if (m_pModel != nullptr) {
        m_text.HangOnNode(m_pModel, "text");
    }
}

// ---- CPanelLoadModule ----

CPanelLoadModule::CPanelLoadModule(CPanelOptionsServer* a_pCompanion, int32_t a_bOfficialOnly)
    : m_pCompanion(a_pCompanion), m_title(-1), m_descriptionBox(), m_bOfficialOnly(a_bOfficialOnly != 0 ? 1 : 0)
{
    SetLayoutName(panelloadmodule_cpp::IsMultiplayer() ? "PRE_LOADMODM" : "PRE_LOADMOD");
}

CPanelLoadModule::~CPanelLoadModule()
{
    DropCompanion(0);
}

void CPanelLoadModule::DropCompanion(int32_t a_bSave)
{
    CPanelOptionsServer* l_pCompanion = m_pCompanion;
    // The member is cleared before the delete and a second call finds null, so the destructor can
    // run this again after OnConnected has.
    m_pCompanion = nullptr;
    if (l_pCompanion == nullptr) {
        return;
    }
    if (a_bSave != 0) {
        l_pCompanion->SaveSettings();
    }
    delete l_pCompanion;
}

void CPanelLoadModule::OnModelLoaded()
{
    using namespace panelloadmodule_cpp;
    m_title.m_text.SetColor(0.8f, 0.8f, 0.8f, 1.0f);
    m_title.BindByTag(this, "TitleBar");
    for (CGuiLayoutTextButton* l_pButton : {&m_cancelButton, &m_loadButton}) {
        l_pButton->m_text.SetFont(kFont);
        l_pButton->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_cancelButton.BindByTag(this, "CancelButton");
    m_loadButton.BindByTag(this, "LoadButton");
    m_moduleList.BindByTag(this, "ModuleListBox");
    m_descriptionBox.BindByTag(this, "ModDescEditBox");
    m_descriptionBox.SetReadOnly(true);
    m_descriptionBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_loadButton.SetClickCallback(this, &CPanelLoadModule::Load);
    m_cancelButton.SetClickCallback(this, &CPanelLoadModule::OnCancel);
    m_moduleList.m_tabs.SetSelectionCallback(this, &CPanelLoadModule::ShowDescription);
    if (IsMultiplayer() && m_pCompanion == nullptr) {
        m_pCompanion = new CPanelOptionsServer();
    }
    if (m_bOfficialOnly != 0) {
        m_title.m_text.SetTextByStrRef(kStrRefOfficialTitle);
    }
}

void CPanelLoadModule::InsertRow(const CTavString& a_sName)
{
    auto* l_pRow = new CGuiModuleRow(a_sName);
    l_pRow->LoadModel(CGuiModuleRow::kModel);
    // After every row that sorts before it, ahead of rows of an equal name.
    int32_t l_nLow = 0;
    int32_t l_nHigh = m_moduleList.GetItemCount();
    while (l_nLow < l_nHigh) {
        // With rows a, c, c, e, adding c looks at index 2, then 1, then 0 and lands at 1, ahead of
        // both equal names. Taking the middle from the difference also avoids overflow of the sum.
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (panelloadmodule_cpp::LessWithoutCase(m_names.element[l_nMiddle], a_sName)) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    // Both inserts must use the same index; otherwise a selected row would load another module's
    // name.
    m_moduleList.InsertItem(l_pRow, l_nLow, 0);
    m_names.InsertAt(a_sName, l_nLow);
}

void CPanelLoadModule::FillList()
{
    using namespace panelloadmodule_cpp;
    m_moduleList.RemoveAllItems();
    while (m_names.num > 0) {
        m_names.RemoveAt(m_names.num - 1);
    }
    CTavArrayList<CTavString> l_files;
    ListFolder(l_files, "QDMFILES:", kTypeOfficialModule);
    // The campaign chapters are started from their own panels.
    for (int32_t i = 0; i < l_files.num;) {
        bool l_bChapter = false;
        for (const char* l_pChapter : kChapterFileNames) {
            // CompareNoCase is taken as true on a match here, and l_bChapter once set stays set.
            l_bChapter = l_bChapter || l_files.element[i].CompareNoCase(CTavString(l_pChapter));
        }
        if (l_bChapter) {
            // The next file moves into slot i, so i is advanced only when nothing was removed.
            l_files.RemoveAt(i);
        } else {
            ++i;
        }
    }
    if (m_bOfficialOnly == 0) {
        ListFolder(l_files, "MODULES:", kTypeModule);
    }
    ListFolder(l_files, "MODULES:", kTypeOfficialModule);
    for (int32_t i = 0; i < l_files.num; ++i) {
        const CTavString& r_sFile = l_files.element[i];
        // A name of no more than its extension names no module.
        if (r_sFile.GetLength() <= kExtensionLength) {
            continue;
        }
        // "castle.abc" has 10 characters, so the first 6 are kept and the row reads "castle".
        InsertRow(r_sFile.Left(r_sFile.GetLength() - kExtensionLength));
    }
}

void CPanelLoadModule::Refresh()
{
    CPanel::Refresh();
    FillList();
    if (GetRowCount() > 0) {
        m_moduleList.m_tabs.Select(0);
        ShowDescription(0);
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        const CTavString l_sWanted =
            !l_pApp->GetNewDMModuleName().IsEmpty() ? l_pApp->GetNewDMModuleName() : l_pApp->GetNewModuleName();
        if (!l_sWanted.IsEmpty()) {
            int32_t l_nMatch = -1;
            for (int32_t i = 0; i < m_names.num; ++i) {
                if (m_names.element[i].CompareNoCase(l_sWanted)) {
                    // The search does not stop at a hit, so of several equal names the last row is
                    // taken.
                    l_nMatch = i;
                }
            }
            if (l_nMatch >= 0) {
                // Load is not called from here; the flag leaves it to the next Update, after
                // Refresh has finished and the companion is open.
                m_bAutoLoad = 1;
                m_moduleList.m_tabs.Select(l_nMatch);
                ShowDescription(l_nMatch);
            } else {
                // A name that is not in the list is dropped along with the test setting, so the
                // next Refresh does not look for it again.
                l_pApp->SetNewModuleName(CTavString());
                l_pApp->SetTestModule(0);
            }
        }
        l_pApp->SetNewDMModuleName(CTavString());
    }
    if (m_pCompanion != nullptr) {
        m_pCompanion->Open();
    }
}

int32_t CPanelLoadModule::Update(float /*a_fSeconds*/)
{
    if (m_bAutoLoad != 0) {
        // Cleared first, so a load that is refused or fails is not tried again with every update.
        m_bAutoLoad = 0;
        Load();
    }
    return 0;
}

int CPanelLoadModule::ShowDescription(int32_t a_nRow)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr && l_pGui->m_bDoubleClick != 0 && a_nRow >= 0 && a_nRow < GetRowCount() &&
        l_pGui->m_pLastClicked == m_moduleList.GetItem(a_nRow)) {
        // A double click on a row loads it; the click is spent.
        l_pGui->m_bDoubleClick = 0;
        Load();
    }
    if (a_nRow < 0 || a_nRow >= m_names.num) {
        return 0;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    int32_t l_nStrRef = -1;
    CTavString l_sText;
    GetModuleDescription(CTavString("MODULES:") + m_names.element[a_nRow],
                         l_pApp != nullptr ? l_pApp->GetLanguage() : 0, l_nStrRef, l_sText);
    // The value -1 means that no string reference was found and the text read stands; any other
    // value replaces it with the talk table's text.
    if (l_nStrRef != -1) {
        l_sText = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef)) : CTavString();
    }
    m_descriptionBox.SetText(l_sText);
    return 1;
}

CTavString CPanelLoadModule::GetSelectedName() const
{
    const int32_t l_nRow = m_moduleList.GetSelection();
    // No selection gives an empty name, which Load takes as nothing to do.
    return l_nRow >= 0 && l_nRow < m_names.num ? m_names.element[l_nRow] : CTavString();
}

void CPanelLoadModule::Load()
{
    // A start already under way (the question or the connect panel is up) is not started twice.
    if (m_bStarting != 0 || GetSelectedName().IsEmpty()) {
        return;
    }
    // Saved before m_bStarting is set: if this fails the user sees the error and a later Load is
    // not blocked.
    if (!SaveStartingCompanion(*this, m_pCompanion)) {
        return;
    }
    m_bStarting = 1;
    // Kept apart from the list, because the request is only built in OnConnected and a Refresh in
    // between may change the selection.
    m_sStartingModule = GetSelectedName();
    AskCharacterType(this, &CPanelLoadModule::OnCharacterTypeChosen, m_child, m_pCompanion);
}

void CPanelLoadModule::ShowAgain()
{
    m_bStarting = 0;
    ShowStartingPanel(*this, m_pCompanion, true);
}

void CPanelLoadModule::OnCancel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    // Closing deletes this panel: nothing of it is touched afterwards.
    l_pApp->CloseLoadModulePanel();
    auto* l_pCampaign = new CPanelCampaign(0);
    l_pCampaign->OpenOnTop();
}

void CPanelLoadModule::GetServerPassword(CTavString& r_sPassword) const
{
    if (m_pCompanion != nullptr) {
        r_sPassword = m_pCompanion->GetSessionPassword();
        return;
    }
    // Without a companion the password comes from the player ini, DMPassword for a dungeon master
    // client and PlayerPassword otherwise; it stays empty if there is no ini object.
    r_sPassword = CTavString();
    CQDClientApp* l_pApp = GetQDClientApp();
    const char* l_pKey = l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 ? "DMPassword" : "PlayerPassword";
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
        g_pTavBase->m_pIni->ReadProtectedEntry(r_sPassword, CTavString(panelloadmodule_cpp::kPlayerIni),
                                               CTavString("Server Options"), CTavString(l_pKey));
    }
}

void CPanelLoadModule::OnCharacterTypeChosen(uint32_t a_nResult)
{
    // The question has given its result, so the slot lets go of it before the connect panel may be
    // put there.
    m_child.Forget();
    // A question destroyed unanswered starts nothing.
    if (a_nResult == kResultShutdown || a_nResult == kResultDestroyed) {
        m_bStarting = 0;
        return;
    }
    if (a_nResult == kResultCancel) {
        ShowAgain();
        return;
    }
    m_nCharacterType = a_nResult;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->CreateInProcessServer() == 0) {
        // A server that cannot be created takes the failure path of OnConnected, which shows the
        // panel again.
        OnConnected(0);
        return;
    }
    // Multiplayer connects through a panel and answers later by callback; single player connects
    // at once and passes the result to the same OnConnected.
    if (panelloadmodule_cpp::IsMultiplayer()) {
        CTavString l_sPassword;
        GetServerPassword(l_sPassword);
        auto* l_pConnect = new CPanelServerConnect(CTavString(kHostAddress), 0, 0, 0, l_sPassword);
        l_pConnect->m_pOwner = this;
        l_pConnect->SetDoneCallback(this, &CPanelLoadModule::OnConnected);
        l_pConnect->OpenOnTop();
        m_child.Set(l_pConnect);
        return;
    }
    OnConnected(l_pApp->ConnectToInProcessServer() != 0 ? kResultConnected : 0);
}

void CPanelLoadModule::OnConnected(uint32_t a_nResult)
{
    m_child.Forget();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_nResult == kResultDestroyed || a_nResult == kResultShutdown) {
        return;
    }
    if (a_nResult != kResultConnected || l_pApp == nullptr) {
        if (l_pApp != nullptr) {
            // The server was made for this start, so it is taken down before the user gets the
            // panel back.
            l_pApp->DestroyInProcessServer();
        }
        ShowAgain();
        return;
    }
    // Only a name the listing gave is ever asked for.
    CTavString l_sRequest;
    l_sRequest.Format("%s.%s %s", "Module", "Load", m_sStartingModule.CStr());
    // Copied to a local because it is read after CloseLoadModulePanel, when the members are gone.
    const uint32_t l_nCharacterType = m_nCharacterType;
    CQDFrontEnd::SendStartRequests(*l_pApp, {std::string(l_sRequest.CStr())});
    // Passes 0 because Load has already saved the settings.
    DropCompanion(0);
    m_bStarting = 0;
    Unhide();
    Close(0);
    // Closing in the slot deletes this panel: nothing of it is touched afterwards.
    l_pApp->CloseLoadModulePanel();
    auto* l_pSelection =
        static_cast<CPanelPlayModule*>(l_pApp->ShowPlayModulePanel(CPanelPlayModule::kOriginModuleList));
    if (l_pSelection != nullptr && l_nCharacterType == kResultCreateNew) {
        l_pSelection->OnNewCharacter();
        l_pSelection->m_bBackCancels = 1;
    }
    l_pApp->ShowWaitPanel(kWaitMode, kStrRefWait);
}
