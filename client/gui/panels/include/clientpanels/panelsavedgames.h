// CPanelSavedGames: what the load and save panels share. It lists the saved games of "SAVES:"
// (CSavedGameList, read once when the panel is made) as CGuiSaveButton rows, newest first with the
// quick save on top, shows the selected one's details (portrait, screenshot, character name and
// classes, chapter or module, area text) and deletes a save with its folder after the player
// confirms. The folder of the selected save is on the resource search path while it is shown, so
// that its "Portrait" and "Screen" textures are found; it stays there until another save is
// selected or the load starts.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "clientpanels/savedgamelist.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

// One row of the saved-game list: save name, module text (cut to 37 characters) and time stamp;
// the list value is the save's slot.
class CGuiSaveButton : public CGuiSelectButton {
public:
    static constexpr int32_t kModuleTextLength = 37;

    CGuiSaveButton(const CTavString& a_sSaveName, const CTavString& a_sModule, const CTavString& a_sTime);

    const CTavString& GetSaveName() const { return m_sSaveName; }
    const CTavString& GetModuleText() const { return m_sModule; }
    const CTavString& GetTimeText() const { return m_sTime; }

    CGuiLabel m_saveNameLabel{1};
    CGuiLabel m_moduleLabel{1};
    CGuiLabel m_timeLabel{1};

private:
    CTavString m_sSaveName;
    CTavString m_sModule;
    CTavString m_sTime;
};

class CPanelSavedGames : public CPanelCentered {
public:
    static constexpr const char* kNoFolder = "NULL";
    static constexpr uint32_t kDeletePrompt = 68485;
    static constexpr uint32_t kOkCaption = 8274;
    static constexpr uint32_t kCancelCaption = 8275;

    CPanelSavedGames();
    ~CPanelSavedGames() override;

    virtual void Cancel() = 0;
    // The OK action.
    virtual void Confirm() = 0;

    void BindControls();
    void FillList();
    int ShowSaveInfo(int32_t a_nPosition);
    // Deletes the selected save's folder and row, then selects the row that took its place (or the
    // new last one).
    void DeleteSelected();
    // Asks whether the selected save should go; the panel hides until the answer.
    void OpenDeletePrompt();
    void OnDeletePrompt(uint32_t a_nResult);
    void AddSaveButton(int32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sModule,
                       const CTavString& a_sTime);
    void InsertSaveButton(int32_t a_nPosition, int32_t a_nSlot, const CTavString& a_sSaveName,
                          const CTavString& a_sModule, const CTavString& a_sTime);
    // Takes the selected save's folder off the search path (when one is on it).
    void ForgetSaveFolder();

    int32_t GetSelection() const { return m_saveList.GetSelection(); }
    CGuiSaveButton* GetRow(int32_t a_nPosition) const;
    const CTavString& GetCurrentSaveFolder() const { return m_sCurrentSaveFolder; }
    int32_t GetHighestSlot() const { return m_nHighestSlot; }
    CPanelOkCancel* GetPrompt() const { return m_prompt.get(); }
    // The texture names put on the information box's slots (portrait, screenshot).
    const CTavString& GetPortraitTexture() const { return m_sPortraitTexture; }
    const CTavString& GetScreenTexture() const { return m_sScreenTexture; }

    CGuiLabel m_title{1};
    CGuiLabel m_nameLabel{1};
    CGuiLabel m_aClassLabels[3]{CGuiLabel(1), CGuiLabel(1), CGuiLabel(1)};
    CGuiLabel m_moduleLabel{1};
    CGuiLabel m_areaLabel{-1};
    CGuiObject m_infoBox;
    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CGuiTextButton m_deleteButton;
    CGuiScrollList m_saveList;
    CSavedGameList m_model;

protected:
    // The labels' texts as set (the labels' text objects join lines).
    void SetInfoTexts(const saved_games::SaveDescription& a_description, const CTavString& a_sModule);
    void SetInfoTexture(const char* a_pSlot, const CTavString& a_sTexture);

    CPanelHandle<CPanelOkCancel> m_prompt;
    CTavString m_sCurrentSaveFolder{kNoFolder};
    int32_t m_nHighestSlot = 0;
    int32_t m_bBound = 0;
    CTavString m_sPortraitTexture;
    CTavString m_sScreenTexture;
};
