/*
 * Takes the player from picking a row to sending the save request. Row 0 is a placeholder for a
 * new save and leads straight to the name popup, while a row with an existing save asks about
 * overwriting first. The popup hands over the name through one callback and its closing result
 * through another; the panel stores the name in the first and sends the request in the second, so
 * that order must stay. The panel hides while a prompt or the popup is up and returns when the
 * player declines.
 */
#include "clientpanels/panelsavegame.h"

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/safepointer.h"
#include "tavbase/tlktable.h"

namespace panelsavegame_cpp {

constexpr uint32_t kResultSaved = 1;
constexpr uint32_t kResultCancelled = 2;

}  // namespace panelsavegame_cpp

// ---- CPanelSaveName ----

CPanelSaveName::CPanelSaveName(const CTavString& a_sInitialName) : m_sInitialName(a_sInitialName)
{
    SetLayoutName("PRE_SAVENAME_POP");
}

void CPanelSaveName::Refresh()
{
    CPanelCentered::Refresh();
    // Binding happens once: a second pass would put the initial name back over what the player has
    // typed.
    if (m_bBound == 0) {
        BindControls();
    }
}

void CPanelSaveName::BindControls()
{
    m_bBound = 1;
    m_saveButton.BindByTag(this, "SaveButton");
    m_saveButton.SetClickCallback(this, &CPanelSaveName::Accept);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelSaveName::CancelPopup);
    m_nameEdit.BindByTag(this, "SaveNameEdit");
    m_nameEdit.m_enter.Set(this, &CPanelSaveName::Accept);
    m_nameEdit.m_escape.Set(this, &CPanelSaveName::CancelPopup);
    m_nameEdit.SetText(m_sInitialName);
    m_nameEdit.TakeFocus();
}

int CPanelSaveName::OnEscape()
{
    CancelPopup();
    return 1;
}

void CPanelSaveName::Accept()
{
    // An empty result means the name was refused, and the popup stays open for another try. An
    // accepted name goes out before the close, since the done callback reads the stored name.
    const CTavString l_sName = saved_games::AcceptedSaveName(m_nameEdit.GetText());
    if (l_sName.IsEmpty()) {
        return;
    }
    m_nameAccepted(l_sName);
    CloseAndDelete(panelsavegame_cpp::kResultSaved);
}

void CPanelSaveName::CancelPopup()
{
    CloseAndDelete(panelsavegame_cpp::kResultCancelled);
}

void CPanelSaveName::CloseAndDelete(uint32_t a_nResult)
{
    // CloseOnTop can run the done callback, which closes the save panel, and that panel's
    // destructor resets m_namePopup, this object. The pointer tells whether the popup still
    // exists, so it isn't deleted twice.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(a_nResult);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

// ---- CPanelSaveGame ----

CPanelSaveGame::CPanelSaveGame()
{
    SetLayoutName("PRE_SAVEGAME");
}

CPanelSaveGame::~CPanelSaveGame()
{
    // The callbacks are cleared first so that tearing down the popup can't call into a panel that
    // is itself being destroyed.
    if (CPanelSaveName* l_pPopup = m_namePopup.get()) {
        l_pPopup->m_done.Clear();
        l_pPopup->m_nameAccepted.Clear();
        l_pPopup->m_pOwner = nullptr;
    }
    m_namePopup.reset();
}

void CPanelSaveGame::Refresh()
{
    CPanelSavedGames::Refresh();
    if (m_bBound == 0) {
        OnLayoutLoaded();
    }
}

void CPanelSaveGame::OnLayoutLoaded()
{
    BindControls();
    m_okButton.SetClickCallback(this, &CPanelSaveGame::Confirm);
    m_cancelButton.SetClickCallback(this, &CPanelSaveGame::Cancel);
    m_deleteButton.SetClickCallback(this, &CPanelSaveGame::OnDeleteClicked);
    FillList();
    // A new save takes the slot after the highest one listed: 7 gives 8, an empty list passes 0
    // and gets 2. The row and the model's placeholder both go in at 0, so a list position stays
    // valid as a model position.
    InsertSaveButton(0, saved_games::NewSaveSlot(m_saveList.GetItemCount() > 0 ? m_nHighestSlot : 0),
                     CTavString(CSavedGameList::kPlaceholderName), CTavString(), CTavString());
    m_model.InsertPlaceholder(0);
    m_saveList.m_tabs.Select(0);
    ShowSaveInfo(0);
}

int CPanelSaveGame::OnEscape()
{
    Cancel();
    return 1;
}

void CPanelSaveGame::Cancel()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // Deletes this panel.
        l_pApp->CloseSaveGamePanel(panelsavegame_cpp::kResultCancelled);
    }
}

void CPanelSaveGame::OnDeleteClicked()
{
    // Row 0 is the placeholder, which has no folder to delete.
    if (GetSelection() <= 0) {
        return;
    }
    OpenDeletePrompt();
}

void CPanelSaveGame::OpenNamePopup(const CTavString& a_sInitialName)
{
    auto* l_pPopup = new CPanelSaveName(a_sInitialName);
    m_namePopup.reset(l_pPopup);
    l_pPopup->m_pOwner = this;
    l_pPopup->SetNameCallback(this, &CPanelSaveGame::OnSaveName);
    l_pPopup->SetDoneCallback(this, &CPanelSaveGame::OnSaveNameClosed);
    l_pPopup->OpenOnTop();
    Hide();
}

void CPanelSaveGame::Confirm()
{
    const int32_t l_nSelected = GetSelection();
    CGuiSaveButton* l_pRow = GetRow(l_nSelected);
    if (l_pRow == nullptr || m_namePopup.get() != nullptr || m_prompt.get() != nullptr) {
        return;
    }
    if (l_nSelected == 0) {
        OpenNamePopup(CTavString());
        return;
    }
    const CTavString l_sQuestion = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kAskOverwrite) : CTavString();
    CTavString l_sMessage;
    l_sMessage.Format("%s\n%s", l_sQuestion.CStr(), l_pRow->GetSaveName().CStr());
    auto* l_pPrompt = new CPanelOkCancel();
    m_prompt.reset(l_pPrompt);
    l_pPrompt->m_pOwner = this;
    l_pPrompt->SetDoneCallback(this, &CPanelSaveGame::OnOverwritePrompt);
    l_pPrompt->ShowTextStrRefs(l_sMessage, kOkCaption, kCancelCaption);
    Hide();
}

void CPanelSaveGame::OnOverwritePrompt(uint32_t a_nResult)
{
    if (a_nResult == CPanel::kResultDestroyed || a_nResult == CPanel::kResultShutdown) {
        return;
    }
    CGuiSaveButton* l_pRow = GetRow(GetSelection());
    if (a_nResult != CPanelMessageBase::kResultOk || l_pRow == nullptr) {
        Unhide();
        return;
    }
    // Set after OK and cleared when the name popup closes without a save; it makes
    // OnSaveNameClosed send the old folder name.
    m_bOverwrite = 1;
    OpenNamePopup(l_pRow->GetSaveName());
}

void CPanelSaveGame::OnSaveName(const CTavString& a_sName)
{
    m_sSaveName = a_sName;
}

void CPanelSaveGame::OnSaveNameClosed(uint32_t a_nResult)
{
    using namespace panelsavegame_cpp;
    if (a_nResult == CPanel::kResultDestroyed || a_nResult == CPanel::kResultShutdown) {
        return;
    }
    if (a_nResult != kResultSaved) {
        m_bOverwrite = 0;
        Unhide();
        return;
    }
    const int32_t l_nSelected = GetSelection();
    int32_t l_nSlot = m_saveList.GetValue(l_nSelected);
    // A row with the value -1 has no slot of its own and borrows the one of row 0, made for the
    // new save.
    if (l_nSlot == -1) {
        l_nSlot = m_saveList.GetValue(0);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CQDCModule* l_pModule = l_pApp->GetModule();
    const CTavString l_sModule =
        l_pModule != nullptr && !l_pModule->GetName().IsEmpty() ? l_pModule->GetName() : CTavString("GAME");
    const CTavString l_sOldFolder = m_bOverwrite != 0 ? m_model.GetFolderName(l_nSelected) : CTavString();
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendSaveGameRequest(static_cast<uint32_t>(l_nSlot), m_sSaveName, l_sModule, l_sOldFolder);
    }
    // Deletes this panel.
    l_pApp->CloseSaveGamePanel(kResultSaved);
}
