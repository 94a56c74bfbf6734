// CPanelOptionsKeys ("OPTIONS_KEY_PNL"): the keyboard actions 37..107 on four tabbed pages
// (CPanelOptionsKeyPage, "OPTIONS_KEY_PAGE"), each row (CGuiKeyEntry) the action's name and its
// key. Clicking a row waits for a key (the input layer captures the keyboard meanwhile); a key is
// bound to one action at most. Close writes [Keymapping] of ".\qdvplayer.ini" and rebuilds the
// client's bindings; Cancel drops the changes. The actions, their pages, names and default keys
// per language come from the "Keymap" table.
//
// The input layer never stays capturing: every way out of a capture (a key, a page change,
// Default, Close, Cancel, the hot-key query, the panel's deletion) switches it off.
//
// Ownership: the panel owns its pages, tabs and (through the pages' lists) the entries; it
// deletes itself when it closes.
#pragma once

#include <string>

#include "guitoolkit/panelmessage.h"

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelpages.h"
#include "tavbase/tavstring.h"

class CTavInput;

class CGuiKeyEntry : public CGuiSelectButton {
public:
    static constexpr const char* kModel = "CTL_OPT_BTN_KEY";

    CGuiKeyEntry();
    void OnModelLoaded() override;

    void SetKeyText(const CTavString& a_sText) { m_keyLabel.m_text.SetText(a_sText); }
    // White while idle, red while its key is awaited.
    void SetCapturing(bool a_bOn);

    CGuiText m_caption;
    CGuiLabel m_keyLabel{1};
};

class CPanelOptionsKeyPage : public CPanel {
public:
    static constexpr const char* kLayout = "OPTIONS_KEY_PAGE";

    CPanelOptionsKeyPage();

    CGuiLayoutTextButton m_closeButton;
    CGuiLayoutTextButton m_defaultButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiScrollList m_list;
    // The row whose key is awaited (or was last).
    int32_t m_nCaptureRow = -1;
};

class CPanelOptionsKeys : public CPanelPages {
public:
    static constexpr const char* kLayout = "OPTIONS_KEY_PNL";
    static constexpr int32_t kPages = 4;
    static constexpr int32_t kFirstAction = 37;
    static constexpr int32_t kLastAction = 107;
    static constexpr int32_t kKeyNames = 67;
    static constexpr uint32_t kFirstKeyName = 10617;
    static constexpr uint32_t kModifierNames[2] = {52919, 52917};

    CPanelOptionsKeys();
    ~CPanelOptionsKeys() override;

    void OnModelLoaded() override { BindControls(); }
    int32_t Update(float a_fSeconds) override;
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    int OnPageSelected(int32_t a_nTab);
    void OnEntrySelected(int32_t a_nRow);
    // The lists' selection callback: the row on to OnEntrySelected.
    int OnListRowSelected(int32_t a_nRow);
    void CancelCapture();
    using CPanelPages::OnClose;  // the close with a result stays the panel's own
    void OnClose();
    void OnDefault();
    void OnCancel();
    int OnHotKey();
    void LoadBindings();
    void ResetToDefaults();
    // The captured key for the capture row's action, unless another action has it: then the row
    // keeps its key and a message names the other action.
    void AssignKey(int32_t a_nCode);
    // The action other than a_nBesides that has the key code, -1 for none.
    int32_t FindActionOfKey(int32_t a_nCode, int32_t a_nBesides) const;
    // The last refusal's words (empty before any), and its message while it is open.
    const std::string& GetLastRefusal() const { return m_sLastRefusal; }
    CPanelOk* GetMessage() const { return m_message.get(); }
    // The talk-table text of a refusal: "<key>" and "<action>" stand for the key and the action.
    static constexpr uint32_t kKeyTakenText = 64790;
    void SaveBindings();
    CTavString GetKeyName(int32_t a_nCode) const;

    // The input layer the panel captures keys through: the program's, or one a test gives.
    void SetInput(CTavInput* a_pInput) { m_pInput = a_pInput; }
    int32_t GetKeyCode(int32_t a_nAction) const;
    CPanelOptionsKeyPage& GetPage(int32_t a_nPage) { return m_aPages[a_nPage]; }
    CGuiKeyEntry* GetEntry(int32_t a_nPage, int32_t a_nRow) const;
    int32_t IsCapturing() const { return m_bCapturing; }
    int32_t GetCurrentPage() const { return m_nCurrentPage; }

    CPanelOptionsKeyPage m_aPages[kPages];
    CGuiCheckBox m_aTabs[kPages];
    CGuiButton m_xButton;

private:
    static CGuiObject* MakePage(void* a_pData, int32_t a_nIndex);
    CTavInput* Input() const;
    void SetCapture(int32_t a_bOn);
    // The column of default keys: the client's language when one of its keys can be mapped, else
    // "Language0".
    CTavString ChooseLanguageColumn() const;
    void AddEntry(int32_t a_nAction, int32_t a_nCode, int32_t a_nPage, uint32_t a_nNameStrRef);
    // Closes and deletes; nothing of the panel is touched afterwards.
    void CloseAndDelete();

    struct Binding {
        int32_t m_nCode = -1;
        int32_t m_nPage = -1;
        // The action's name in the talk table, for a refusal that names it.
        uint32_t m_nNameStrRef = 0;
    };
    Binding m_aBindings[kLastAction + 1];
    std::string m_sLastRefusal;
    CPanelHandle<CPanelOk> m_message;
    CTavString ActionTitle(int32_t a_nAction) const;
    void TellKeyTaken(int32_t a_nCode, int32_t a_nAction);
    uint8_t m_aKeyCodes[kKeyNames] = {};
    int32_t m_nCurrentPage = 0;
    int32_t m_bCapturing = 0;
    CTavInput* m_pInput = nullptr;
};
