/*
 * Lists the display's 32-bit modes, switches to the chosen one and stores it for the next start.
 * Selecting a row puts its mode number in m_nSelectedMode, and SwitchToSelected compares that with
 * m_nCurrentMode before it touches the display. OK switches, saves and closes, Apply switches and
 * stays open, and closing by Cancel still saves after an Apply. What gets saved is the mode the
 * client reports as running, not the selection.
 */
#include "clientpanels/panelvideomodes.h"

#include <string>

#include "clientapp/clientdisplay.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/optionsini.h"
#include "guitoolkit/guifont.h"

namespace panelvideomodes_cpp {

constexpr const char* kSection = "Display Options";

CQDClientAppInternal* Internal()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

}  // namespace panelvideomodes_cpp

CPanelVideoModes::CPanelVideoModes()
{
    SetLayoutResRef(CResRef(kLayout));
    // The handlers therefore touch no member after CloseOnTop.
    SetDeleteOnClose();
}

void CPanelVideoModes::BindControls()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelVideoModes::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelVideoModes::OnCancel);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelVideoModes::OnCancel);
    m_applyButton.BindByTag(this, "ApplyButton");
    m_applyButton.SetClickCallback(this, &CPanelVideoModes::OnApply);
    m_modeList.BindByTag(this, "VideoModeList");
    m_modeList.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_modeList.m_rowSelected.Set(this, &CPanelVideoModes::OnRowSelected);
    FillModeList();
}

void CPanelVideoModes::OnOpened()
{
    CQDClientAppInternal* l_pInternal = panelvideomodes_cpp::Internal();
    m_nCurrentMode = l_pInternal != nullptr ? l_pInternal->m_nDisplayMode : -1;
}

void CPanelVideoModes::FillModeList()
{
    m_modeList.Clear();
    CQDClientAppInternal* l_pInternal = panelvideomodes_cpp::Internal();
    int32_t l_nListed = 0;
    if (l_pInternal != nullptr) {
        const int32_t l_nScreenMode = l_pInternal->FindDisplayMode(0, 0, 32, 0);
        // Copied before the loop, because OnRowSelected overwrites m_nSelectedMode as rows are
        // matched.
        const int32_t l_nRemembered = m_nSelectedMode;
        bool l_bMatched = false;
        // The display's modes the game can run in, at 32 bits, as texts beside their numbers.
        CTavArrayList<CTavString> l_texts;
        CTavArrayList<int32_t> l_modes;
        ListDisplayModes(l_texts, l_modes, 32);
        for (int32_t i = 0; i < l_modes.num; ++i) {
            const int32_t l_nMode = l_modes[i];
            const int32_t l_nRow = m_modeList.AddLine(l_texts[i]);
            if (l_nRow < 0) {
                break;
            }
            m_modeList.SetRowValue(l_nRow, l_nMode);
            ++l_nListed;
            // The remembered row wins over a current-screen row before it.
            if (!l_bMatched && (l_nMode == l_nRemembered || l_nMode == l_nScreenMode)) {
                m_modeList.SelectRow(l_nRow);
                OnRowSelected(l_nRow);
                // Only the remembered mode ends the matching. With the screen mode in row 1 and
                // the remembered one in row 4, row 1 is selected first and row 4 replaces it; if
                // the remembered mode isn't listed, row 1 stays.
                l_bMatched = l_nMode == l_nRemembered;
            }
        }
    }
    // Without rows there is no mode to switch to; Cancel keeps working.
    m_applyButton.SetEnabled(l_nListed > 0 ? 1 : 0);
    m_okButton.SetEnabled(l_nListed > 0 ? 1 : 0);
}

void CPanelVideoModes::OnRowSelected(int32_t a_nRow)
{
    // Turns the row into its mode number; -1 for a row out of range makes SwitchToSelected leave
    // the display alone.
    m_nSelectedMode = a_nRow >= 0 && a_nRow < m_modeList.m_rowValues.num ? m_modeList.m_rowValues[a_nRow] : -1;
}

void CPanelVideoModes::SwitchToSelected()
{
    if (m_nSelectedMode >= 0 && m_nSelectedMode != m_nCurrentMode) {
        // Recorded at once, so a second Apply on the same row doesn't switch again.
        m_nCurrentMode = m_nSelectedMode;
        if (CQDClientAppInternal* l_pInternal = panelvideomodes_cpp::Internal()) {
            l_pInternal->SetDisplayModeNumber(m_nCurrentMode, 0);
        }
    }
    // Set even when the mode was already current, so Cancel after Apply saves in that case too.
    m_bModeSwitched = 1;
}

void CPanelVideoModes::OnApply() { SwitchToSelected(); }

void CPanelVideoModes::OnOk()
{
    SwitchToSelected();
    SaveSettings();
    CloseOnTop(0);
}

void CPanelVideoModes::OnCancel()
{
    // An applied mode is running already: it is kept for the next start too.
    if (m_bModeSwitched != 0) {
        SaveSettings();
    }
    CloseOnTop(0);
}

int CPanelVideoModes::OnHotKey()
{
    OnCancel();
    return 1;
}

void CPanelVideoModes::SaveSettings()
{
    using namespace options_ini;
    using panelvideomodes_cpp::kSection;
    CQDClientAppInternal* l_pInternal = panelvideomodes_cpp::Internal();
    if (l_pInternal == nullptr) {
        return;
    }
    uint32_t l_nWidth = 0;
    uint32_t l_nHeight = 0;
    uint32_t l_nBits = 0;
    uint32_t l_nRate = 0;
    // If the running mode can't be read, the ini keeps its old values.
    if (l_pInternal->GetDisplayModeInfo(l_pInternal->m_nDisplayMode, &l_nWidth, &l_nHeight, &l_nBits, &l_nRate) == 0) {
        return;
    }
    WriteInt(kGameIni, kSection, "Width", static_cast<int32_t>(l_nWidth));
    WriteInt(kGameIni, kSection, "Height", static_cast<int32_t>(l_nHeight));
    WriteInt(kGameIni, kSection, "BitsPerPixels", static_cast<int32_t>(l_nBits));
    WriteInt(kGameIni, kSection, "RefreshRate", static_cast<int32_t>(l_nRate));
    // Both sides have to fit: 800 by 600 turns the large font off, 1024 by 600 doesn't.
    if (l_nWidth <= 800 && l_nHeight <= 600) {
        WriteInt(kGameIni, kSection, "UseLargeFont", 0);
        // Read before the font is reset; the HUD is redone only if the font really changed and the
        // HUD is built.
        const bool l_bChanged = GetGuiLargeFont() != 0;
        SetGuiLargeFont(0);
        CQDGuiInGame* l_pHud = GetQDClientApp() != nullptr ? GetQDClientApp()->GetGuiInGame() : nullptr;
        if (l_bChanged && l_pHud != nullptr && l_pHud->IsBuilt() != 0) {
            l_pHud->ApplyFont();
        }
    }
}
