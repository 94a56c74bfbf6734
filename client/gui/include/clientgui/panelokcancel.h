// CPanelOkCancel and CPanelEditPopup: the two question panels of the GUI. The first asks a yes or
// no (its title, OK and Cancel labels are talk-table texts), the second asks for a line of text.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CPanelOkCancel : public CPanel {
public:
    static constexpr uint32_t kResultOk = 1;
    static constexpr uint32_t kResultCancel = 2;

    // The title and button texts from the talk table (empty for a reference it lacks).
    void ShowStrRef(uint32_t a_nTitle, uint32_t a_nOk, uint32_t a_nCancel);
    // A title given in full, with the talk table's button texts.
    void ShowText(const CTavString& a_sTitle, uint32_t a_nOk, uint32_t a_nCancel);
    void PressOk() { Close(kResultOk); }
    void PressCancel() { Close(kResultCancel); }

    CTavString m_sTitle;
    CTavString m_sOk;
    CTavString m_sCancel;
};

class CPanelEditPopup : public CPanel {
public:
    using EnteredCallback = void (*)(const CTavString& a_sText, void* a_pContext);
    static constexpr uint32_t kResultOk = 1;
    static constexpr uint32_t kResultCancel = 2;

    // The prompt from the talk table, and the two values that set the edit field's look.
    CPanelEditPopup(uint32_t a_nPrompt, int32_t a_nFirst, int32_t a_nSecond);
    void SetEnteredCallback(EnteredCallback a_pCallback, void* a_pContext)
    {
        m_pEntered = a_pCallback;
        m_pEnteredContext = a_pContext;
    }
    // OK hands the edit text over before the panel ends.
    void PressOk();
    void PressCancel() { Close(kResultCancel); }

    CTavString m_sPrompt;
    CTavString m_sEditText;
    int32_t m_anValues[2] = {0, 0};

private:
    EnteredCallback m_pEntered = nullptr;
    void* m_pEnteredContext = nullptr;
};
