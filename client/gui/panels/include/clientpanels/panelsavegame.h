// CPanelSaveGame ("PRE_SAVEGAME"): the saved-game list with a save action, opened during play. Its
// first row stands for a new save (slot one above the highest listed, at least 2); picking an
// existing save asks whether to overwrite it. The name comes from CPanelSaveName
// ("PRE_SAVENAME_POP"), then the client asks the server to save (3/4). The client app owns it:
// ShowSaveGamePanel makes and opens it, CloseSaveGamePanel ends it with 1 (sent) or 2 (cancelled).
#pragma once

#include <cstdint>

#include "clientpanels/panelsavedgames.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

// The save-name popup. It deletes itself whenever it closes: 1 after the name callback had an
// accepted name, 2 when cancelled.
class CPanelSaveName : public CPanelCentered {
public:
    explicit CPanelSaveName(const CTavString& a_sInitialName);

    void Refresh() override;
    int OnEscape() override;

    template <class T>
    void SetNameCallback(T* a_pTarget, void (T::*a_pFunction)(const CTavString&))
    {
        m_nameAccepted.Set(a_pTarget, a_pFunction);
    }
    void BindControls();
    // Takes the edit box's name when the server would take it as a folder name (see
    // saved_games::AcceptedSaveName); otherwise the popup stays.
    void Accept();
    void CancelPopup();

    const CTavString& GetInitialName() const { return m_sInitialName; }

    CGuiCallback<void(const CTavString&)> m_nameAccepted;
    CGuiTextButton m_saveButton;
    CGuiTextButton m_cancelButton;
    CGuiSaveNameEditBox m_nameEdit{1};

private:
    void CloseAndDelete(uint32_t a_nResult);

    CTavString m_sInitialName;
    int32_t m_bBound = 0;
};

class CPanelSaveGame : public CPanelSavedGames {
public:
    static constexpr uint32_t kAskOverwrite = 68484;

    CPanelSaveGame();
    ~CPanelSaveGame() override;

    void Refresh() override;
    int OnEscape() override;
    void Cancel() override;
    void Confirm() override;

    void OnLayoutLoaded();
    // Delete, refused for the new-save row.
    void OnDeleteClicked();
    void OnOverwritePrompt(uint32_t a_nResult);
    void OnSaveName(const CTavString& a_sName);
    void OnSaveNameClosed(uint32_t a_nResult);

    CPanelSaveName* GetNamePopup() const { return m_namePopup.get(); }
    const CTavString& GetSaveName() const { return m_sSaveName; }
    int32_t IsOverwriting() const { return m_bOverwrite; }

private:
    void OpenNamePopup(const CTavString& a_sInitialName);

    CPanelHandle<CPanelSaveName> m_namePopup;
    CTavString m_sSaveName;
    int32_t m_bOverwrite = 0;
};
