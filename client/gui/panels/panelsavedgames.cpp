/*
 * Lists the saved games, shows the details of the selected one and deletes it on request. The
 * model is scanned and sorted on construction, and a list position is then used as an index into
 * both the rows and the model, so the two must stay in step. Selecting a row leads to
 * ShowSaveInfo, which puts that save's folder on the resource search path so its pictures can be
 * loaded by name. At most one such folder is recorded at a time, and it is taken off before
 * another is added or the save is deleted. Deleting runs from the prompt through its callback to
 * DeleteSelected.
 */
#include "clientpanels/panelsavedgames.h"

#include <cstring>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"
#include "tavbase/resref.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace panelsavedgames_cpp {

constexpr const char* kRowModel = "CTL_PRE_BTN_SAVE";
constexpr const char* kRowLabelModel = "CTL_PRE_LBL_SAVE";
constexpr const char* kRowTimeModel = "CTL_PRE_LBL_TIME";
constexpr const char* kRowFont = "fnt_galahad14";
constexpr const char* kInfoFont = "fnt_dialog16x16";
constexpr const char* kPortraitSlot = "gui_replace01";
constexpr const char* kScreenSlot = "gui_replace02";
// Stands in for the screenshot when a save has none or its folder could not be added.
constexpr const char* kScreenProxy = "gui_saveproxy";
constexpr uint16_t kTextureType = 3;

void StyleRowLabel(CGuiLabel& r_label, CGuiObject* a_pRow, const char* a_pModel, const char* a_pNode,
                   float a_fHorizontal, const CTavString& a_sText)
{
    r_label.LoadModel(a_pModel);
    r_label.m_text.SetFont(kRowFont);
    // A label without a string object loses only its alignment; its text is still set and it is
    // still attached.
    if (StringGob* l_pString = r_label.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(a_fHorizontal);
        l_pString->SetVerticalAlignment(0.5f);
    }
    r_label.m_text.SetText(a_sText);
    r_label.AttachToParent(a_pRow, a_pNode);
}

// "Empty Slot".
constexpr uint32_t kEmptySlotText = 1389;

}  // namespace panelsavedgames_cpp

// ---- CGuiSaveButton ----

CGuiSaveButton::CGuiSaveButton(const CTavString& a_sSaveName, const CTavString& a_sModule, const CTavString& a_sTime)
    : m_sSaveName(a_sSaveName), m_sModule(a_sModule.Left(kModuleTextLength)), m_sTime(a_sTime)
{
    using namespace panelsavedgames_cpp;
    // The row's own model comes first, because the labels below attach to named nodes of it.
    LoadModel(kRowModel);
    // The new-save row keeps its marker name; the player reads the words for an empty slot.
    const CTavString l_sShown = m_sSaveName == CSavedGameList::kPlaceholderName && g_pTlkTable != nullptr
                                    ? g_pTlkTable->FetchText(kEmptySlotText)
                                    : m_sSaveName;
    // If the text table yields an empty string, the stored name is shown, so the row does not
    // appear blank.
    StyleRowLabel(m_saveNameLabel, this, kRowLabelModel, "SaveName", 0.0f, l_sShown.IsEmpty() ? m_sSaveName : l_sShown);
    StyleRowLabel(m_moduleLabel, this, kRowLabelModel, "ModName", 0.0f, m_sModule);
    StyleRowLabel(m_timeLabel, this, kRowTimeModel, "TimeStamp", 0.5f, m_sTime);
}

// ---- CPanelSavedGames ----

CPanelSavedGames::CPanelSavedGames()
{
    // Sorting needs the scanned entries and has to be finished before FillList, which copies the
    // model's order into the rows.
    m_model.Scan();
    m_model.Sort();
}

CPanelSavedGames::~CPanelSavedGames()
{
    // A prompt still open must not answer a panel that is gone; its handle deletes it.
    if (CPanelOkCancel* l_pPrompt = m_prompt.get()) {
        l_pPrompt->m_done.Clear();
        l_pPrompt->m_pOwner = nullptr;
    }
}

void CPanelSavedGames::BindControls()
{
    using namespace panelsavedgames_cpp;
    m_bBound = 1;
    CGuiLabel* const l_apLabels[] = {&m_title,           &m_nameLabel,   &m_aClassLabels[0], &m_aClassLabels[1],
                                     &m_aClassLabels[2], &m_moduleLabel, &m_areaLabel};
    constexpr const char* kTags[] = {"Title",       "NameLabel",    "Class1Label", "Class2Label",
                                     "Class3Label", "ModNameLabel", "AreaLabel"};
    // The labels and tags are matched by index, and the bound is a plain 7: a new label needs an
    // entry in both arrays and a higher bound here.
    for (int i = 0; i < 7; ++i) {
        l_apLabels[i]->m_text.SetFont(kInfoFont);
        l_apLabels[i]->m_text.SetColor(0.8f, 0.8f, 0.8f, 1.0f);
        // The module and area labels get the fixed box flag before they are bound, unlike the
        // name, class and title labels.
        if (l_apLabels[i] == &m_moduleLabel || l_apLabels[i] == &m_areaLabel) {
            l_apLabels[i]->m_nFlags |= kFlagFixedBox;
        }
        l_apLabels[i]->BindByTag(this, kTags[i]);
    }
    m_infoBox.BindByTag(this, "CharInfoBox");
    m_okButton.BindByTag(this, "OkButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_deleteButton.BindByTag(this, "DeleteButton");
    m_saveList.BindByTag(this, "ButtonList");
    // From here on a selection in the list arrives at ShowSaveInfo with the row's position.
    m_saveList.m_tabs.SetSelectionCallback(this, &CPanelSavedGames::ShowSaveInfo);
}

void CPanelSavedGames::FillList()
{
    for (int32_t p = 0; p < m_model.GetCount(); ++p) {
        const CTavString l_sFolder = m_model.GetFolderName(p);
        const SavedGameFile l_file = m_model.GetFile(p);
        int32_t l_nSlot = -1;
        CTavString l_sName;
        saved_games::SplitFolderName(l_sFolder, l_nSlot, l_sName);
        // Keeps the highest slot number met so far: slots 1, 4 and 2 leave it at 4 or more.
        // Deleting a save does not lower it.
        if (l_nSlot > m_nHighestSlot) {
            m_nHighestSlot = l_nSlot;
        }
        AddSaveButton(l_nSlot, l_sName, saved_games::ChapterTitle(saved_games::ModuleOfArchive(l_file.m_sFileName)),
                      saved_games::FormatSaveTime(l_file));
    }
}

void CPanelSavedGames::AddSaveButton(int32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sModule,
                                     const CTavString& a_sTime)
{
    auto* l_pRow = new CGuiSaveButton(a_sSaveName, a_sModule, a_sTime);
    l_pRow->m_nValue = a_nSlot;
    m_saveList.AddItem(l_pRow, a_nSlot);
}

// Changes the rows only. An inserted row shifts those after it, so the caller has to keep the
// model's positions matching.
void CPanelSavedGames::InsertSaveButton(int32_t a_nPosition, int32_t a_nSlot, const CTavString& a_sSaveName,
                                        const CTavString& a_sModule, const CTavString& a_sTime)
{
    auto* l_pRow = new CGuiSaveButton(a_sSaveName, a_sModule, a_sTime);
    l_pRow->m_nValue = a_nSlot;
    m_saveList.InsertItem(l_pRow, a_nPosition, a_nSlot);
}

CGuiSaveButton* CPanelSavedGames::GetRow(int32_t a_nPosition) const
{
    // The cast relies on the list holding nothing but save buttons, which is what the two methods
    // above put in. Null passes through, and callers test for it.
    return static_cast<CGuiSaveButton*>(m_saveList.GetItem(a_nPosition));
}

// Can be called at any time: with no folder recorded it does nothing, so a second call is
// harmless.
void CPanelSavedGames::ForgetSaveFolder()
{
    if (m_sCurrentSaveFolder == kNoFolder) {
        return;
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveResourceDirectory(m_sCurrentSaveFolder);
    }
    m_sCurrentSaveFolder = kNoFolder;
}

void CPanelSavedGames::SetInfoTexture(const char* a_pSlot, const CTavString& a_sTexture)
{
    // A slot name other than the portrait's is recorded as the screenshot. The name is kept even
    // when the info box has no model to change yet.
    if (std::strcmp(a_pSlot, panelsavedgames_cpp::kPortraitSlot) == 0) {
        m_sPortraitTexture = a_sTexture;
    } else {
        m_sScreenTexture = a_sTexture;
    }
    if (Gob* l_pModel = m_infoBox.GetModel()) {
        l_pModel->ReplaceTexture(a_pSlot, a_sTexture.CStr());
    }
}

void CPanelSavedGames::SetInfoTexts(const saved_games::SaveDescription& a_description, const CTavString& a_sModule)
{
    m_nameLabel.m_text.SetText(a_description.m_sName);
    for (int i = 0; i < 3; ++i) {
        m_aClassLabels[i].m_text.SetText(a_description.m_asClasses[i]);
    }
    m_moduleLabel.m_text.SetText(a_sModule);
    m_areaLabel.m_text.SetText(a_description.m_sArea);
}

// Returns 0 only for a negative position, that is, no selection; the other paths return 1.
int CPanelSavedGames::ShowSaveInfo(int32_t a_nPosition)
{
    using namespace panelsavedgames_cpp;
    if (a_nPosition < 0) {
        return 0;
    }
    // A double click confirms the choice instead of reloading the details.
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->m_bDoubleClick != 0) {
        Confirm();
        return 1;
    }
    // Must come before the new folder is added. Saves use the same resource names, "Portrait" and
    // "Screen", so a folder left behind could supply another save's pictures.
    ForgetSaveFolder();
    CGuiSaveButton* l_pRow = GetRow(a_nPosition);
    // The new-save row has no folder to read, so the texts are blanked and both pictures go back
    // to their defaults.
    if (l_pRow == nullptr || l_pRow->GetSaveName() == CSavedGameList::kPlaceholderName) {
        SetInfoTexts(saved_games::SaveDescription(), CTavString());
        SetInfoTexture(kScreenSlot, CTavString(kScreenProxy));
        SetInfoTexture(kPortraitSlot, CTavString(kPortraitSlot));
        return 1;
    }
    const CTavString l_sFolder = m_model.GetFolderName(a_nPosition);
    const CTavString l_sPath = CTavString("SAVES:") + l_sFolder + CTavString("\\");
    // The folder is recorded only if it was really added, so ForgetSaveFolder never removes one
    // that is not there. A folder named abc is added as "SAVES:abc\".
    if (saved_games::IsDeletableSaveFolder(l_sFolder) && g_pTavResMan != nullptr &&
        g_pTavResMan->AddResourceDirectory(l_sPath) != 0) {
        m_sCurrentSaveFolder = l_sPath;
    }
    SetInfoTexture(kPortraitSlot, CTavString("Portrait"));
    // The recorded folder is tested as well as the resource, since a "Screen" found without it
    // would not belong to this save.
    const bool l_bScreen = m_sCurrentSaveFolder != kNoFolder && g_pTavResMan != nullptr &&
                           g_pTavResMan->Exists(CResRef("Screen"), kTextureType, nullptr) != 0;
    SetInfoTexture(kScreenSlot, CTavString(l_bScreen ? "Screen" : kScreenProxy));
    const CTavString l_sModule =
        saved_games::ChapterTitle(saved_games::ModuleOfArchive(m_model.GetFile(a_nPosition).m_sFileName));
    SetInfoTexts(saved_games::ReadSaveDescription(l_sFolder), l_sModule);
    return 1;
}

void CPanelSavedGames::OpenDeletePrompt()
{
    const int32_t l_nSelected = GetSelection();
    CGuiSaveButton* l_pRow = GetRow(l_nSelected);
    // A prompt that is still held blocks a second one, so repeated requests cannot replace it.
    if (l_pRow == nullptr || m_prompt.get() != nullptr) {
        return;
    }
    const CTavString l_sQuestion = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kDeletePrompt) : CTavString();
    CTavString l_sMessage;
    l_sMessage.Format("%s\n%s", l_sQuestion.CStr(), l_pRow->GetSaveName().CStr());
    auto* l_pPrompt = new CPanelOkCancel();
    m_prompt.reset(l_pPrompt);
    l_pPrompt->m_pOwner = this;
    l_pPrompt->SetDoneCallback(this, &CPanelSavedGames::OnDeletePrompt);
    l_pPrompt->ShowTextStrRefs(l_sMessage, kOkCaption, kCancelCaption);
    // The panel stays hidden while the question is open; OnDeletePrompt brings it back.
    Hide();
}

void CPanelSavedGames::OnDeletePrompt(uint32_t a_nResult)
{
    // These results mean the prompt went away without an answer, so nothing is deleted and the
    // panel is not shown again. Other results reach Unhide, whether or not a save was deleted.
    if (a_nResult == CPanel::kResultDestroyed || a_nResult == CPanel::kResultShutdown) {
        return;
    }
    if (a_nResult == CPanelMessageBase::kResultOk) {
        DeleteSelected();
    }
    Unhide();
}

void CPanelSavedGames::DeleteSelected()
{
    const int32_t l_nPosition = GetSelection();
    if (GetRow(l_nPosition) == nullptr) {
        return;
    }
    const CTavString l_sFolder = m_model.GetFolderName(l_nPosition);
    // The folder's files leave the search path before the files go.
    ForgetSaveFolder();
    // A save whose archive could not be deleted is still a save: its row stays.
    if (!saved_games::DeleteSaveFolder(l_sFolder) && saved_games::HoldsSaveArchive(l_sFolder)) {
        // The folder was taken off the search path above, so the details are loaded again for the
        // row that stays.
        ShowSaveInfo(l_nPosition);
        return;
    }
    // Row and model entry go together at the same position; removing just one would make later
    // rows show and delete the wrong save.
    m_saveList.RemoveItem(l_nPosition);
    m_model.RemoveAt(l_nPosition);
    const int32_t l_nCount = m_saveList.GetItemCount();
    if (l_nCount == 0) {
        return;
    }
    // The row that moves up is selected, or the new last one. Of five rows, deleting position 1
    // selects 1 again, while deleting position 4 leaves four rows and selects 3.
    const int32_t l_nSelect = l_nPosition < l_nCount ? l_nPosition : l_nCount - 1;
    m_saveList.m_tabs.Select(l_nSelect);
    ShowSaveInfo(l_nSelect);
}
