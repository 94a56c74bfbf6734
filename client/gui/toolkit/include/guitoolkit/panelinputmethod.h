// CPanelInputMethod: the one small panel that shows, next to the focused edit box, the text being
// composed through the input method, the candidate line and the toggle between native and
// alphanumeric input, for the double-byte languages (128, 129, 131). Edit boxes make it on their
// first focus and share it; the focused box is its target.
//
// The composition reaches the panel from the input layer's composition events through the GUI's
// composition and candidate objects (clientgui/guiime.h), which the panel owns and publishes while
// it lives. Setting the conversion mode is not offered by the input layer: the toggle keeps its
// state and the mode call only tells the client's input-method state.
//
// The character table ("dbmapping" in the texture information of the candidate font) is game
// data: its count is capped to the table, its lines are read with bounded reads, and an index
// outside the table is allowed rather than read.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/guiime.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CGuiEditBox;

class CPanelInputMethod : public CPanel {
public:
    // 'IME_'.
    static constexpr uint32_t kKindInputMethod = 0x494D455F;
    // Lines of the texture information are read up to this many characters.
    static constexpr int32_t kMaxLine = 256;

    CPanelInputMethod();
    ~CPanelInputMethod() override;

    uint32_t GetKind() override { return kKindInputMethod; }
    // One deferred reposition after opening, then off the update list.
    int32_t Update(float a_fSeconds) override;
    // 10 pixels right of and 27 above the target's node "text0", 100 units nearer the camera.
    void Reposition() override;

    void SetTarget(CGuiEditBox* a_pTarget);
    // Only when that box is the target.
    void ClearTarget(CGuiEditBox* a_pBox);
    CGuiEditBox* GetTarget() const { return m_pTarget; }
    // The toggle's state without its callback.
    void SetConversionToggle(bool a_bChecked);
    void SetCompositionText(const CTavString& a_sText);
    void ShowCandidates(const CTavString& a_sText);
    void HideCandidates();
    void RefreshComposition();
    // True without a table, for an index outside it, or for a nonzero entry.
    bool IsCharacterAllowed(int32_t a_nIndex) const;

    // The table of a texture information text: the count after the first blank of the first line
    // holding "dbmapping", then one value a line; (size + 1) entries. Empty without such a line.
    static std::vector<uint16_t> ReadCharacterTable(const char* a_pText, uint32_t a_nSize);

    // Checked: alphanumeric input.
    CGuiCheckBox m_charsetToggle;
    CGuiLabel m_composition;
    // Its presses reach no GUI object.
    CGuiTextButton m_candidate;
    CGuiEditBox* m_pTarget = nullptr;
    std::vector<uint16_t> m_charTable;
    int32_t m_nLanguage = 0;

private:
    void OnToggle(int32_t a_bChecked);
    void OnCompositionChanged();
    void OnCandidateChanged();

    CGuiImeComposition m_imeComposition;
    CGuiImeCandidate m_imeCandidate;
};

// The shared panel; a_bMake makes it on first use (null otherwise while there is none).
CPanelInputMethod* GetInputMethodPanel(bool a_bMake = false);
// Deletes the shared panel (the GUI manager does so before it goes).
void DestroyInputMethodPanel();
