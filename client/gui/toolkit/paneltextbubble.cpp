/*
 * Shows a text on the smallest suitable plate of a fixed table, with the text hung on the plate's
 * model. SetText wraps the text at the plates' widths, takes the first plate in table order whose
 * height holds the wrapped lines, loads that plate's model and lays the text out again at its
 * final size. SetAnchor then shifts the model by a share of the chosen plate's size, so it belongs
 * after SetText. Constructor and destructor keep a shared list of live bubbles, through which
 * SetFontOfAll reaches them.
 */
#include "guitoolkit/paneltextbubble.h"

#include <algorithm>
#include <vector>

#include "guitoolkit/guifont.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace paneltextbubble_cpp {

// While the plates are measured the text has no height limit.
constexpr float kMeasureHeight = 10000.0f;
constexpr int32_t kOverflowPlate = CPanelTextBubble::kPlateCount - 1;

// Every bubble alive, so that a change of the interface's font reaches them all.
std::vector<CPanelTextBubble*>& LiveBubbles()
{
    static std::vector<CPanelTextBubble*> s_bubbles;
    return s_bubbles;
}

}  // namespace paneltextbubble_cpp

// Order is preference: the first plate that fits wins, so a 150 wide single line is tried before a
// 100 wide double one. The last entry must stay the largest, as it is taken unmeasured when
// nothing else fits.
const CTextBubblePlate CPanelTextBubble::s_aPlates[kPlateCount] = {
    {100.0f, 20.0f, "PNL_BUBBLE1_100"},   {150.0f, 20.0f, "PNL_BUBBLE1_150"},   {100.0f, 34.0f, "PNL_BUBBLE2_100"},
    {150.0f, 34.0f, "PNL_BUBBLE2_150"},   {100.0f, 48.0f, "PNL_BUBBLE3_100"},   {150.0f, 48.0f, "PNL_BUBBLE3_150"},
    {300.0f, 20.0f, "PNL_BUBBLE1_300"},   {300.0f, 34.0f, "PNL_BUBBLE2_300"},   {300.0f, 48.0f, "PNL_BUBBLE3_300"},
    {300.0f, 62.0f, "PNL_BUBBLE4_300"},   {300.0f, 76.0f, "PNL_BUBBLE5_300"},   {300.0f, 104.0f, "PNL_BUBBLE7_300"},
    {300.0f, 146.0f, "PNL_BUBBLE10_300"}, {300.0f, 230.0f, "PNL_BUBBLE16_300"}, {300.0f, 454.0f, "PNL_BUBBLE32_300"},
};

CPanelTextBubble::CPanelTextBubble()
{
    m_nFlags |= kFlagNoDepth;
    m_pText = new StringGob(-1);
    m_pText->SetFont(GetLanguageFont(GuiDialogFont()).CStr());
    m_pText->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    paneltextbubble_cpp::LiveBubbles().push_back(this);
}

CPanelTextBubble::~CPanelTextBubble()
{
    // The bubble leaves the list before its text is deleted, so SetFontOfAll can't meet a dead
    // pointer.
    std::vector<CPanelTextBubble*>& r_live = paneltextbubble_cpp::LiveBubbles();
    r_live.erase(std::remove(r_live.begin(), r_live.end(), this), r_live.end());
    delete m_pText;
    m_pText = nullptr;
}

void CPanelTextBubble::SetHighlight(int a_bOn)
{
    if (a_bOn != 0) {
        m_pText->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    } else {
        m_pText->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void CPanelTextBubble::SetFont(const char* a_pFont)
{
    // The plate is not chosen again here; that waits for the next SetText.
    m_pText->SetFont(GetLanguageFont(a_pFont).CStr());
}

void CPanelTextBubble::SetFontOfAll(const char* a_pFont)
{
    for (CPanelTextBubble* l_pBubble : paneltextbubble_cpp::LiveBubbles()) {
        l_pBubble->SetFont(a_pFont);
    }
}

int32_t CPanelTextBubble::CountLive() { return static_cast<int32_t>(paneltextbubble_cpp::LiveBubbles().size()); }

void CPanelTextBubble::SetText(const CTavString& a_sText)
{
    const char* l_pText = a_sText.CStr() != nullptr ? a_sText.CStr() : "";
    m_pText->SetHeight(paneltextbubble_cpp::kMeasureHeight);
    // A laid-out line takes the font's spacing above and below its glyphs as well: measured by the
    // font's height alone, a plate would be given lines it has no room to show.
    m_pText->SetWidth(s_aPlates[0].m_fWidth / 100.0f);
    m_pText->SetText(l_pText);
    const float l_fLineHeight = std::max(m_pText->GetLineHeightInPixels(), m_pText->GetLineHeight(0));
    int32_t l_nChosen = paneltextbubble_cpp::kOverflowPlate;
    // Without a line height no plate can be measured: the largest one is taken.
    if (l_fLineHeight > 0.0f) {
        float l_fLastWidth = -1.0f;
        for (int32_t i = 0; i < paneltextbubble_cpp::kOverflowPlate; ++i) {
            const CTextBubblePlate& r_plate = s_aPlates[i];
            // Whole lines that fit, rounded down: with a line height of 14, a plate 20 high holds
            // 1 line and one 48 high holds 3.
            const int32_t l_nLines = static_cast<int32_t>(r_plate.m_fHeight / l_fLineHeight);
            if (l_nLines < m_nMinimumLines) {
                continue;
            }
            // Neighbouring plates of one width share a layout, so the row of 300 wide plates wraps
            // the text once.
            if (r_plate.m_fWidth != l_fLastWidth) {
                m_pText->SetWidth((r_plate.m_fWidth - m_fInset) / 100.0f);
                m_pText->SetText(l_pText);
                l_fLastWidth = r_plate.m_fWidth;
            }
            if (m_pText->GetLineCount() <= l_nLines) {
                l_nChosen = i;
                break;
            }
        }
    }
    if (l_nChosen != m_nPlate) {
        m_nPlate = l_nChosen;
        // The text leaves the old model before that model is deleted.
        m_pText->SetAttachBehavior(nullptr);
        // A hidden plate still sets width and height below, so the text wraps as it would on the
        // visible one.
        LoadModel(m_bPlatesShown != 0 ? s_aPlates[l_nChosen].m_pModel : "GUI_EMPTY");
        m_fWidth = s_aPlates[l_nChosen].m_fWidth;
        m_fHeight = s_aPlates[l_nChosen].m_fHeight;
        if (m_pModel != nullptr) {
            m_pText->AttachTo(m_pModel, "root", 0);
        }
        ClearModelOwner();
    }
    // Measuring left the text at a trial width and without a real height, so both are set again
    // even when the plate stays the same.
    m_pText->SetWidth((m_fWidth - m_fInset) / 100.0f);
    m_pText->SetHeight(m_fHeight / 100.0f);
    m_pText->SetText(l_pText);
    m_pText->Relayout();
    m_pText->SetHorizontalAlignment(0.5f);
    m_pText->SetVerticalAlignment(0.5f);
}

void CPanelTextBubble::SetAnchor(float a_fAnchorX, float a_fAnchorY)
{
    if (m_pModel == nullptr) {
        return;
    }
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    m_pModel->GetPartTransform("root", &l_vPosition, &l_orientation);
    // The anchor is a fraction of the plate: 0.5 and 0.5 on a plate of 150 by 34 move the root to
    // -0.75 and 0.17. The orientation is written back as it was read.
    const Vector l_vAnchor{-a_fAnchorX * m_fWidth / 100.0f, a_fAnchorY * m_fHeight / 100.0f, 0.0f};
    m_pModel->SetPartTransform("root", l_vAnchor, l_orientation);
}
