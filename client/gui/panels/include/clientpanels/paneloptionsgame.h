// The game options: CPanelOptionsGame ("OPTIONS_GAME") sets the difficulty (told to the server at
// once), the violence level behind an optional password and when second-story tiles hide;
// CPanelGorePassword ("OPTIONS_GOREPASS") sets, changes or clears that password, of which only the
// digest ("Memory Checksum") is kept; CPanelOptionsFeedback ("OPTIONS_FEEDBACK") sets mouse-over,
// bubble, targeting and floating-text feedback and the tooltip delay. All of them keep their
// settings in [Game Options] of ".\qdvplayer.ini": OK writes, Cancel reads the file again and
// applies it.
//
// Ownership: every panel here deletes itself when it closes; the game options panel keeps its
// open sub-panels (feedback, password, the password question and its message) until they report
// their close, and takes them with it when it goes first.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelOptionsFeedback : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_FEEDBACK";
    static constexpr int32_t kTooltipSteps = 10;
    static constexpr int32_t kDefaultTooltipDelay = 100000;
    static constexpr uint32_t kSecondsText = 2367;

    // With the feedback flag (opened in game) mouse-over and bubbles change live.
    explicit CPanelOptionsFeedback(int32_t a_bLive);

    void OnModelLoaded() override { BindControls(); }
    void Refresh() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void SaveSettings();
    void RevertSettings();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void OnMouseoverToggled(int32_t a_bChecked);
    int OnBubblesChanged(int32_t a_nIndex);
    int OnTargetingChanged(int32_t a_nIndex);
    void OnFloatyTextToggled(int32_t a_bChecked);
    void OnTooltipSliderChanged(int32_t a_nPosition);
    void UpdateTooltipLabel();

    // 100000 us at position 0, else 3 x p x 100000; and back.
    static int32_t PositionDelay(int32_t a_nPosition);
    static int32_t DelayPosition(int32_t a_nDelay);

    CGuiLayoutTextButton m_okButton;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiCheckBox m_mouseoverBox;
    CGuiCheckBox m_aBubbleBoxes[3];
    CGuiTabGroup m_bubbleTabs;
    CGuiCheckBox m_aTargetingBoxes[3];
    CGuiTabGroup m_targetingTabs;
    CGuiCheckBox m_floatyTextBox;
    CGuiSlider m_tooltipSlider;
    CGuiLabel m_tooltipLabel{1};
    int32_t m_bLive = 0;

private:
    void SetTooltipDelay(int32_t a_nDelay);
    int32_t m_bBound = 0;
};

class CPanelGorePassword : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_GOREPASS";
    static constexpr uint32_t kWrongPassword = 66108;
    static constexpr uint32_t kMismatch = 66109;
    // Results of its close.
    static constexpr uint32_t kResultSaved = 1;
    static constexpr uint32_t kResultCancelled = 2;

    CPanelGorePassword();
    ~CPanelGorePassword() override;

    void OnModelLoaded() override { BindControls(); }
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void OnOk();
    void OnCancel();
    int OnHotKey();

    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiEditBox m_oldPassword{1};
    CGuiEditBox m_newPassword{1};
    CGuiEditBox m_confirmPassword{1};
    // The message of the last refusal (66108 or 66109); 0 when none was shown.
    uint32_t m_nLastMessage = 0;

private:
    void ShowMessage(uint32_t a_nStrRef);
    CPanelHandle<CPanelOk> m_message;
};

class CPanelOptionsGame : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_GAME";
    static constexpr int32_t kDifficultySteps = 4;
    static constexpr int32_t kViolenceSteps = 3;
    static constexpr uint32_t kViolenceNames[kViolenceSteps] = {66092, 66194, 66195};
    static constexpr uint32_t kDifficultyNames[kDifficultySteps] = {66786, 66788, 66790, 66792};
    static constexpr uint32_t kDifficultyTexts[kDifficultySteps] = {67578, 67579, 67580, 67581};
    static constexpr uint32_t kUnlockQuestion = 66110;

    // The feedback flag goes on to the feedback panel (1 from the in-game options).
    explicit CPanelOptionsGame(int32_t a_bFeedbackLive);
    ~CPanelOptionsGame() override;

    void OnModelLoaded() override { BindControls(); }
    void Refresh() override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void LoadSettings();
    // Whether the violence filter is offered; reads its level and digest.
    int LoadViolenceSettings();
    void SaveSettings();
    void RevertSettings();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    int OnSecondStoryChanged(int32_t a_nIndex);
    void OnViolenceChanged(int32_t a_nLevel);
    void OnUnlockEntered(const CTavString& a_sText);
    void OnUnlockClosed(uint32_t a_nResult);
    void OnMessageClosed(uint32_t a_nResult);
    void OnDifficultyChanged(int32_t a_nPosition);
    void OnFeedbackClicked();
    void OnFeedbackClosed(uint32_t a_nResult);
    void OnPasswordClicked();
    void OnPasswordPanelClosed(uint32_t a_nResult);

    // Tab index (Never, Auto, Always) and the stored value (1, 0, 2), both ways.
    static int32_t TabToSecondStory(int32_t a_nIndex);
    static int32_t SecondStoryToTab(int32_t a_nValue);
    // Whether this client decides the difficulty: a single-player game or one it hosts, not as a
    // game master.
    static bool OwnsDifficulty();

    CPanelOptionsFeedback* GetFeedbackPanel() const { return m_feedback.get(); }
    CPanelGorePassword* GetPasswordPanel() const { return m_password.get(); }
    CPanelEditPopup* GetUnlockPrompt() const { return m_unlock.get(); }
    CPanelOk* GetMessage() const { return m_message.get(); }

    CGuiLayoutTextButton m_okButton;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_feedbackButton;
    CGuiCheckBox m_aStoryBoxes[3];
    CGuiTabGroup m_storyTabs;
    CGuiSlider m_violenceSlider;
    CGuiLabel m_violenceLabel{1};
    CGuiLabel m_violenceTitle{1};
    CGuiTextButton m_passwordButton;
    CGuiSlider m_difficultySlider;
    CGuiScrollEdit m_difficultyText;
    CGuiLabel m_difficultyLabel{1};

    int32_t m_bFeedbackLive = 0;
    int32_t m_bViolenceOffered = 0;
    int32_t m_nViolenceLevel = 0;
    int32_t m_nRequestedLevel = 0;
    int32_t m_bLocked = 0;
    CTavString m_sDigest;
    int32_t m_bPromptPending = 0;

private:
    void ShowViolence(int32_t a_nLevel);
    void HideControl(CGuiObject& r_control);

    CPanelHandle<CPanelOptionsFeedback> m_feedback;
    CPanelHandle<CPanelGorePassword> m_password;
    CPanelHandle<CPanelEditPopup> m_unlock;
    CPanelHandle<CPanelOk> m_message;
};
