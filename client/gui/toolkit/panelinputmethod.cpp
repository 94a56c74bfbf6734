/*
 * Shows the text an input method is composing, its candidates and a mode toggle beside the edit
 * box being typed into. SetTarget binds the one shared panel to a box, and Reposition then follows
 * that box and tells the window system where it lies. Text arrives from the input layer through
 * two global pointers to members of the panel, whose change callbacks refill the text controls.
 * The language picks the models, the fonts and the table of allowed characters once, in the
 * constructor.
 */
#include "guitoolkit/panelinputmethod.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "clientapp/clientime.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "platform/windowpump.h"
#include "tavbase/res.h"
#include "tavbase/restxi.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tlktable.h"

namespace panelinputmethod_cpp {

constexpr int32_t kLanguageLastNameFirst = 128;
constexpr int32_t kLanguageChineseTraditional = 129;
constexpr int32_t kLanguageJapanese = 131;

std::unique_ptr<CPanelInputMethod>& Shared()
{
    // Made at the first call and kept until DestroyInputMethodPanel or the end of the program.
    static std::unique_ptr<CPanelInputMethod> s_pPanel;
    return s_pPanel;
}

// The font of the candidate line and of the character table for a language; null for none.
const char* CandidateFont(int32_t a_nLanguage)
{
    if (a_nLanguage == kLanguageChineseTraditional) {
        return "fnt_chinatrad";
    }
    if (a_nLanguage == kLanguageJapanese) {
        return "fnt_japanese";
    }
    // Without a candidate font the constructor reads no character table either, and
    // IsCharacterAllowed then lets all characters through.
    return nullptr;
}

// The texture information of a font as text, read whole; empty when it cannot be had.
std::string ReadTextureInformation(const char* a_pFont)
{
    CResHelper<CResTXI, TAV_RESTYPE_TXI> l_holder;
    l_holder.SetResRef(CResRef(a_pFont));
    CResTXI* l_pRes = l_holder.m_pRes;
    if (l_pRes == nullptr || l_pRes->Demand() == nullptr) {
        return std::string();
    }
    std::string l_sText;
    if (l_pRes->GetData() != nullptr) {
        // Copied with its size while the resource is held, because the data must not be used after
        // Release.
        l_sText.assign(l_pRes->GetData(), l_pRes->GetSize());
    }
    l_pRes->Release();
    return l_sText;
}

// The next line of the text from the position, at most the line length (a longer line goes on
// in the next read, as a fixed buffer reads it).
std::string_view NextLine(std::string_view a_text, size_t& r_nPosition)
{
    if (r_nPosition >= a_text.size()) {
        return {};
    }
    const size_t l_nStart = r_nPosition;
    // One less than kMaxLine, the room a terminator would take in a buffer. The constant must be
    // above 1, or the position would not advance on a line with text.
    const size_t l_nLimit = std::min(a_text.size(), l_nStart + CPanelInputMethod::kMaxLine - 1);
    size_t l_nEnd = l_nStart;
    while (l_nEnd < l_nLimit && a_text[l_nEnd] != '\n') {
        ++l_nEnd;
    }
    // The line break is consumed but not returned: "ab\ncd" gives "ab" and position 3, then "cd"
    // and position 5. An empty result can be a blank line, so callers test the position for the
    // end.
    r_nPosition = l_nEnd < a_text.size() && a_text[l_nEnd] == '\n' ? l_nEnd + 1 : l_nEnd;
    return a_text.substr(l_nStart, l_nEnd - l_nStart);
}

// The integer at the start of the text after blanks ("C" rules, 32-bit); 0 when there is none.
int32_t LeadingInteger(std::string_view a_text)
{
    size_t l_nStart = 0;
    while (l_nStart < a_text.size() && (a_text[l_nStart] == ' ' || a_text[l_nStart] == '\t')) {
        ++l_nStart;
    }
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    if (l_nStart < a_text.size() && a_text[l_nStart] == '+') {
        ++l_nStart;
    }
    int32_t l_nValue = 0;
    // Stops at the first character that is no digit, so a carriage return at the end does no harm.
    // A number too large for 32 bits leaves the 0.
    std::from_chars(a_text.data() + l_nStart, a_text.data() + a_text.size(), l_nValue);
    return l_nValue;
}

// Keeps the message in OnToggle to one per run of the program, however often the toggle is used.
bool s_bConversionLogged = false;

}  // namespace panelinputmethod_cpp

// ---------------------------------------------------------------------------------------------
// The panel

CPanelInputMethod::CPanelInputMethod() : m_composition(1)
{
    // Opening this panel while the user types must not make RaiseTopPanel reorder the list.
    m_nFlags |= kFlagNoDepth;
    m_nLanguage = g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
    const char* l_pCandidateFont = panelinputmethod_cpp::CandidateFont(m_nLanguage);

    m_candidate.LoadModel("CTL_CANDIDATE");
    m_candidate.ClearModelOwner();
    m_candidate.m_text.SetOwner(nullptr);
    m_candidate.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (l_pCandidateFont != nullptr) {
        m_candidate.m_text.SetFont(l_pCandidateFont);
    }

    if (m_nLanguage == panelinputmethod_cpp::kLanguageChineseTraditional) {
        LoadModel("PNL_IME_TOGGLE2");
    } else if (m_nLanguage == panelinputmethod_cpp::kLanguageJapanese) {
        LoadModel("PNL_IME_TOGGLE3");
    } else {
        LoadModel("PNL_IME_TOGGLE");
    }

    m_charsetToggle.LoadModel("CTL_IME_BUTTON");
    if (m_nLanguage == panelinputmethod_cpp::kLanguageChineseTraditional && m_charsetToggle.GetModel() != nullptr) {
        m_charsetToggle.GetModel()->ReplaceTexture("gui_ime_toggle", "gui_ime_toggle02");
    }
    m_charsetToggle.AttachToParent(this, "CharsetToggle");
    m_charsetToggle.SetToggledCallback(this, &CPanelInputMethod::OnToggle);

    if (l_pCandidateFont != nullptr) {
        const std::string l_sInformation = panelinputmethod_cpp::ReadTextureInformation(l_pCandidateFont);
        m_charTable = ReadCharacterTable(l_sInformation.data(), static_cast<uint32_t>(l_sInformation.size()));
    }

    StringGob* l_pComposition = m_composition.m_text.GetString();
    // This language centres the composition on a single node; those with a candidate font start it
    // at the left between two nodes.
    if (m_nLanguage == panelinputmethod_cpp::kLanguageLastNameFirst) {
        m_composition.m_text.HangOnNode(m_pModel, "Text");
        m_composition.m_text.SetFont("fnt_dbcs");
        l_pComposition->SetHorizontalAlignment(0.5f);
    } else if (l_pCandidateFont != nullptr) {
        m_composition.m_text.FitBetweenNodes(m_pModel, "Text0", "Text1");
        m_composition.m_text.SetFont(l_pCandidateFont);
        l_pComposition->SetHorizontalAlignment(0.0f);
    }
    l_pComposition->SetVerticalAlignment(0.5f);

    // The input layer's composition reaches the panel through these while it lives.
    m_imeComposition.SetChangeCallback([this]() { OnCompositionChanged(); });
    // A keyboard layout without input method keeps the panel open but out of view.
    m_imeComposition.SetShowCallback([this](bool a_bShown) {
        if (a_bShown) {
            Resume();
        } else {
            Suspend();
        }
    });
    m_imeCandidate.SetChangeCallback([this]() { OnCandidateChanged(); });
    // Published after the callbacks are set, so that text arriving through the pointers finds them
    // in place.
    g_pGuiImeComposition = &m_imeComposition;
    g_pGuiImeCandidate = &m_imeCandidate;
}

CPanelInputMethod::~CPanelInputMethod()
{
    // Cleared just when it still points at this panel, so a panel made later keeps its own
    // registration.
    if (g_pGuiImeComposition == &m_imeComposition) {
        g_pGuiImeComposition = nullptr;
    }
    if (g_pGuiImeCandidate == &m_imeCandidate) {
        g_pGuiImeCandidate = nullptr;
    }
    // The texts hang on the panel's model, which goes with the panel after the members.
    m_composition.m_text.Detach();
    m_candidate.m_text.Detach();
}

std::vector<uint16_t> CPanelInputMethod::ReadCharacterTable(const char* a_pText, uint32_t a_nSize)
{
    std::vector<uint16_t> l_table;
    if (a_pText == nullptr) {
        return l_table;
    }
    const std::string_view l_text(a_pText, a_nSize);
    size_t l_nPosition = 0;
    while (l_nPosition < l_text.size()) {
        const std::string_view l_line = panelinputmethod_cpp::NextLine(l_text, l_nPosition);
        if (l_line.find("dbmapping") == std::string_view::npos) {
            continue;
        }
        const size_t l_nBlank = l_line.find(' ');
        int32_t l_nCount =
            l_nBlank == std::string_view::npos ? 0 : panelinputmethod_cpp::LeadingInteger(l_line.substr(l_nBlank + 1));
        // One entry a byte of the resource and one more: the lines that follow cannot be more.
        l_table.assign(static_cast<size_t>(a_nSize) + 1, 0);
        // A negative count becomes 0, and one larger than the table is cut, so the index below
        // stays within it.
        l_nCount = std::clamp<int32_t>(l_nCount, 0, static_cast<int32_t>(l_table.size()));
        for (int32_t i = 0; i < l_nCount && l_nPosition < l_text.size(); ++i) {
            const std::string_view l_value = panelinputmethod_cpp::NextLine(l_text, l_nPosition);
            l_table[static_cast<size_t>(i)] = static_cast<uint16_t>(panelinputmethod_cpp::LeadingInteger(l_value));
        }
        return l_table;
    }
    return l_table;
}

// A character is refused when its entry is 0, which includes entries past the values that were
// read. No table, or an index outside it, allows the character: in the 19-entry example 1 and 3
// are refused, 0 and 19 allowed.
bool CPanelInputMethod::IsCharacterAllowed(int32_t a_nIndex) const
{
    if (m_charTable.empty() || a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= m_charTable.size()) {
        return true;
    }
    return m_charTable[static_cast<size_t>(a_nIndex)] != 0;
}

int32_t CPanelInputMethod::Update(float /*a_fSeconds*/)
{
    // Done at each update, so the panel follows a box that moves.
    Reposition();
    return kUpdateStop;
}

void CPanelInputMethod::Reposition()
{
    if (m_pTarget == nullptr || m_pTarget->GetModel() == nullptr || m_pModel == nullptr) {
        return;
    }
    Gob* l_pTargetModel = m_pTarget->GetModel();
    // A step of no time brings the node positions up to date without advancing the model's
    // animation.
    l_pTargetModel->Update(0.0f);
    Vector l_vNode{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (Part* l_pNode = l_pTargetModel->FindPart("text0")) {
        l_pNode->GetWorldTransform(l_vNode, l_orientation);
    }
    m_pModel->SetPosition(l_vNode.x + 0.1f, l_vNode.y + 0.27f, l_vNode.z + 100.0f);
    // The system's own composition windows go beside the box the text is typed into: its text
    // corners in pixels, y turned to count from the top.
    Vector l_vFar = l_vNode;
    if (Part* l_pNode = l_pTargetModel->FindPart("text1")) {
        l_pNode->GetWorldTransform(l_vFar, l_orientation);
    }
    const CGuiMan* l_pGui = GetGuiMan();
    // The corners are sorted by minimum and maximum, so it does not matter which node lies lower
    // or further left.
    const Vector l_vLow = CGuiMan::GuiToScreen(l_pGui, Vector{std::min(l_vNode.x, l_vFar.x), std::min(l_vNode.y, l_vFar.y), 0.0f});
    const Vector l_vHigh = CGuiMan::GuiToScreen(l_pGui, Vector{std::max(l_vNode.x, l_vFar.x), std::max(l_vNode.y, l_vFar.y), 0.0f});
    const int32_t l_nScreenHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 0;
    qdv::window::TextInputRect l_rect;
    l_rect.x = static_cast<int32_t>(std::lround(l_vLow.x));
    // On a screen 600 high, an upper edge at 250 from the bottom becomes 600 - 1 - 250 = 349 from
    // the top.
    l_rect.y = l_nScreenHeight - 1 - static_cast<int32_t>(std::lround(l_vHigh.y));
    l_rect.width = std::max(1, static_cast<int32_t>(std::lround(l_vHigh.x - l_vLow.x)));
    l_rect.height = std::max(1, static_cast<int32_t>(std::lround(l_vHigh.y - l_vLow.y)));
    qdv::window::SetTextInputRect(l_rect);
}

void CPanelInputMethod::SetTarget(CGuiEditBox* a_pTarget)
{
    // Set ahead of Open, which calls Reposition and needs the new box there.
    m_pTarget = a_pTarget;
    if (IsOpen()) {
        Close(0);
    }
    if (a_pTarget == nullptr) {
        m_pParent = nullptr;
        return;
    }
    Open();
    Reposition();
    // Close clears m_pParent, so the link to the new box can be made only after the old session is
    // closed.
    m_pParent = a_pTarget;
    SetConversionToggle(IsImeAlphanumeric() != 0);
    // Close keeps the suspended bit, so one left from an earlier box has to be cleared by Resume
    // when the keyboard layout does have an input method.
    if (IsImeKeyboardLayout() == 0) {
        Suspend();
    } else {
        Resume();
    }
}

void CPanelInputMethod::ClearTarget(CGuiEditBox* a_pBox)
{
    // A box that lost the panel to another one may still call this; it must not close the panel
    // under its new owner.
    if (a_pBox == nullptr || a_pBox != m_pTarget) {
        return;
    }
    // Dropped before Close, so that nothing run by the close can reach the box through it.
    m_pTarget = nullptr;
    if (IsOpen()) {
        Close(0);
    }
    m_pParent = nullptr;
}

void CPanelInputMethod::SetConversionToggle(bool a_bChecked)
{
    m_charsetToggle.SetChecked(a_bChecked ? 1 : 0);
}

void CPanelInputMethod::OnToggle(int32_t a_bChecked)
{
    // The input layer offers no conversion mode: only the client's input-method state follows.
    if (!panelinputmethod_cpp::s_bConversionLogged) {
        TavResLog("Input method: the conversion mode cannot be set through the input layer");
        panelinputmethod_cpp::s_bConversionLogged = true;
    }
    SetImeNativeMode(a_bChecked != 0 ? 1 : 0);
}

void CPanelInputMethod::SetCompositionText(const CTavString& a_sText)
{
    m_composition.m_text.SetText(a_sText);
}

void CPanelInputMethod::ShowCandidates(const CTavString& a_sText)
{
    // HideCandidates takes the model off the panel, so it is attached again each time candidates
    // are shown.
    m_candidate.AttachToParent(this, "Candidate");
    m_candidate.m_text.SetText(a_sText);
}

void CPanelInputMethod::HideCandidates()
{
    m_candidate.DislodgeModel();
}

void CPanelInputMethod::RefreshComposition()
{
    UpdateComposition();
}

void CPanelInputMethod::OnCompositionChanged()
{
    SetCompositionText(CTavString(m_imeComposition.GetText().c_str()));
}

void CPanelInputMethod::OnCandidateChanged()
{
    // Empty text is how the input layer's state says that there are no candidates.
    if (m_imeCandidate.GetText().empty()) {
        HideCandidates();
    } else {
        ShowCandidates(CTavString(m_imeCandidate.GetText().c_str()));
    }
}

// ---------------------------------------------------------------------------------------------
// The shared panel

CPanelInputMethod* GetInputMethodPanel(bool a_bMake)
{
    std::unique_ptr<CPanelInputMethod>& r_pPanel = panelinputmethod_cpp::Shared();
    // Making the panel loads models and fonts, so callers that just want to reach an existing one
    // pass false and must expect null.
    if (!r_pPanel && a_bMake) {
        r_pPanel = std::make_unique<CPanelInputMethod>();
    }
    return r_pPanel.get();
}

void DestroyInputMethodPanel()
{
    // The pointer is null before the destructor runs, so a lookup during the destruction does not
    // return the dying panel. A later call with a_bMake builds a new one.
    panelinputmethod_cpp::Shared().reset();
}
