/*
 * Shows speech as text bubbles that time out and keeps open bubbles from covering one another. A
 * bubble enters a shared list when built and leaves it when destroyed; mode changes, CloseAll and
 * the overlap pass walk that list. SetText starts a countdown that Update runs down, and on expiry
 * the hover text takes the place of the spoken text and the bubble hides. SetScreenPosition
 * records where the bubble belongs, and ResolveOverlaps shifts the open ones from there. The
 * shared mode turns bubbles off at 0 and adds portraits at 2.
 */
#include "clientpanels/panelspeechbubble.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clientworld/qdccreature.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace panelspeechbubble_cpp {

// Stands for unlimited room and for an axis already tried. It is the 32-bit maximum held in 64
// bits, so adding a pushed distance to it doesn't overflow.
constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();

// Bubbles hold copies of this in m_bOff and m_bPortraitMode, so a change has to go through SetMode
// to reach them.
int32_t g_nMode = 1;

std::vector<CPanelSpeechBubble*>& Bubbles()
{
    static std::vector<CPanelSpeechBubble*> s_aBubbles = [] {
        std::vector<CPanelSpeechBubble*> l_aList;
        l_aList.reserve(16);
        return l_aList;
    }();
    return s_aBubbles;
}

}  // namespace panelspeechbubble_cpp

namespace psb = panelspeechbubble_cpp;

CPanelSpeechBubble::CPanelSpeechBubble()
{
    psb::Bubbles().push_back(this);
    // A passive overlay: it never takes the hover or the tooltip from the top panel.
    m_nFlags |= 0x100;
    m_bPortraitMode = psb::g_nMode == 2 ? 1 : 0;
    m_bOff = psb::g_nMode == 0 ? 1 : 0;
    // Both limits and the explicit time are 0.0001, so the empty text lasts that long whichever
    // rule DurationFor applies. SetText reads the two mode flags and marks the bubble as speaking,
    // hence the flags before it and the reset after it.
    SetText(CTavString(), 0.0001f, 0.0001f, 1.0f, 0.0001f);
    m_bSpeaking = 0;
}

CPanelSpeechBubble::~CPanelSpeechBubble()
{
    std::vector<CPanelSpeechBubble*>& r_aList = psb::Bubbles();
    // Keeps the order of the remaining bubbles, which ResolveOverlaps uses as their priority.
    r_aList.erase(std::remove(r_aList.begin(), r_aList.end(), this), r_aList.end());
}

float CPanelSpeechBubble::DurationFor(int32_t a_nLength, float a_fMinimum, float a_fMaximum, float a_fFactor,
                                      float a_fExplicit)
{
    // An explicit time skips both limits. Otherwise the maximum is applied last and wins: a
    // minimum of 5 with a maximum of 3 gives 3.
    if (a_fExplicit > kExplicitFrom) {
        return a_fExplicit;
    }
    float l_fDuration = static_cast<float>(a_nLength) * a_fFactor * kSecondsPerCharacter;
    if (l_fDuration < a_fMinimum) {
        l_fDuration = a_fMinimum;
    }
    if (l_fDuration > a_fMaximum) {
        l_fDuration = a_fMaximum;
    }
    return l_fDuration;
}

void CPanelSpeechBubble::SetText(const CTavString& a_sText, float a_fMinimum, float a_fMaximum, float a_fFactor,
                                 float a_fExplicit)
{
    // 1.
    const char* l_pText = a_sText.CStr() != nullptr ? a_sText.CStr() : "";
    m_fRemaining = DurationFor(static_cast<int32_t>(std::char_traits<char>::length(l_pText)), a_fMinimum, a_fMaximum,
                               a_fFactor, a_fExplicit);
    // 2.
    m_fInset = m_pPortrait != nullptr && m_bPortraitMode != 0 ? kPortraitIndent : 0.0f;
    // 3. The plate is chosen anew: an open bubble closes around it and keeps its place.
    const bool l_bWasOpen = IsOpen();
    // Read before Close and put back after the reopening, so new text doesn't reveal a bubble that
    // was hidden.
    const bool l_bWasHidden = (m_nOpenState & kHidden) != 0;
    if (l_bWasOpen) {
        Close(0);
    }
    m_sCurrentText = a_sText;
    CPanelTextBubble::SetText(a_sText);
    if (m_pText != nullptr) {
        m_pText->SetHorizontalAlignment(0.5f);
    }
    SetAnchor(0.5f, 1.0f);
    m_bSpeaking = 1;
    // 4.
    if (l_bWasOpen && m_bOff == 0) {
        Open();
        SendLayerToBack();
        MoveToScreen(static_cast<int32_t>(m_afScreen[0]), static_cast<int32_t>(m_afScreen[1]), m_afScreen[2]);
        if (l_bWasHidden) {
            Hide();
        }
    }
    // 5.
    HangPortrait();
}

void CPanelSpeechBubble::HangPortrait()
{
    if (m_bPortraitMode == 0 || m_pPortrait == nullptr) {
        return;
    }
    m_pPortrait->AttachToNode(this, "root");
    if (m_pText != nullptr && m_pPortrait->GetModel() != nullptr) {
        m_pText->AttachTo(m_pPortrait->GetModel(), "textindent", 0);
    }
}

void CPanelSpeechBubble::SetPortrait(const CResRef& a_cPortrait)
{
    if (m_pPortrait == nullptr) {
        m_pPortrait = std::make_unique<CGuiButton>();
        m_pPortrait->LoadModel("BUT_POPUP_PRTRT");
    }
    HangPortrait();
    SetPortraitTexture(m_pPortrait->GetModel(), a_cPortrait);
}

void CPanelSpeechBubble::SetScreenPosition(float a_fX, float a_fY, float a_fDepth)
{
    // Kept for SetText, which reopens the bubble here, and for the overlap pass, which starts from
    // here.
    m_afScreen[0] = a_fX;
    m_afScreen[1] = a_fY;
    m_afScreen[2] = a_fDepth;
    MoveToScreen(static_cast<int32_t>(a_fX), static_cast<int32_t>(a_fY), a_fDepth);
    if (!IsOpen() && m_bOff == 0) {
        Open();
        SendLayerToBack();
        // The object code shows it when it should be seen.
        Hide();
    }
}

int32_t CPanelSpeechBubble::Update(float a_fSeconds)
{
    if (m_fRemaining < 0.0f) {
        return kUpdateStop;
    }
    m_fRemaining -= a_fSeconds;
    if (m_fRemaining >= 0.0f) {
        return 0;
    }
    // With 0.01 left and a step of 0.03 the rest is -0.02 and the text expires. OnExpired goes
    // through SetText, which starts a new duration and may reopen the bubble, so the zero and the
    // Hide have to follow it.
    OnExpired();
    m_fRemaining = 0.0f;
    Hide();
    return kUpdateStop;
}

void CPanelSpeechBubble::OnExpired()
{
    if (m_fRemaining > 0.0f) {
        return;
    }
    CTavString l_sText = m_sHoverText;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pSpeaker = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidSpeaker) : nullptr;
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    if (!m_sHoverText.IsEmpty() && l_pSpeaker != nullptr && l_pPlayer != nullptr && l_pSpeaker != l_pPlayer &&
        l_pPlayer->GetStats() != nullptr) {
        std::string l_sColoured(l_pPlayer->GetStats()->GetChallengeColour(l_pSpeaker).CStr() != nullptr
                                    ? l_pPlayer->GetStats()->GetChallengeColour(l_pSpeaker).CStr()
                                    : "");
        l_sColoured += m_sHoverText.CStr();
        l_sColoured += "</c>";
        l_sText = CTavString(l_sColoured.c_str());
    }
    SetText(l_sText, kMinimumSeconds, kMaximumSeconds, 1.0f, 0.0f);
    m_bSpeaking = 0;
}

void CPanelSpeechBubble::RefreshForMode()
{
    m_bPortraitMode = psb::g_nMode == 2 ? 1 : 0;
    m_bOff = psb::g_nMode == 0 ? 1 : 0;
    const int32_t l_bSpeaking = m_bSpeaking;
    // A copy, because SetText takes a reference and assigns it to m_sCurrentText.
    const CTavString l_sText = m_sCurrentText;
    SetText(l_sText, kMinimumSeconds, kMaximumSeconds, 1.0f, 0.0f);
    m_bSpeaking = l_bSpeaking;
    if (m_bOff != 0 && IsOpen()) {
        Close(0);
    }
}

void CPanelSpeechBubble::SetMode(int32_t a_nMode)
{
    if (a_nMode == psb::g_nMode) {
        return;
    }
    psb::g_nMode = a_nMode;
    // A refresh may not add or remove bubbles, but iterate over a copy all the same.
    const std::vector<CPanelSpeechBubble*> l_aBubbles = psb::Bubbles();
    for (CPanelSpeechBubble* l_pBubble : l_aBubbles) {
        l_pBubble->RefreshForMode();
    }
}

int32_t CPanelSpeechBubble::GetMode()
{
    return psb::g_nMode;
}

void CPanelSpeechBubble::CloseAll()
{
    const std::vector<CPanelSpeechBubble*> l_aBubbles = psb::Bubbles();
    for (CPanelSpeechBubble* l_pBubble : l_aBubbles) {
        if (l_pBubble->IsOpen()) {
            l_pBubble->Close(0);
        }
    }
}

void CPanelSpeechBubble::ResolveOverlaps(std::vector<Box>& r_aBoxes, int32_t a_nMargin)
{
    // Box 0 stays put, and a later box gives way to those before it, using their already corrected
    // places.
    for (size_t b = 1; b < r_aBoxes.size(); ++b) {
        Box& r_b = r_aBoxes[b];
        const int64_t l_nWB = static_cast<int64_t>(r_b.m_fWidth);
        const int64_t l_nHB = static_cast<int64_t>(r_b.m_fHeight);
        int64_t l_nLeft = psb::kLargest;
        int64_t l_nRight = psb::kLargest;
        int64_t l_nUp = psb::kLargest;
        int64_t l_nDown = psb::kLargest;
        int64_t l_nPushedX = 0;
        int64_t l_nPushedY = 0;
        for (size_t a = 0; a < b; ++a) {
            const Box& r_a = r_aBoxes[a];
            const int64_t l_nWA = static_cast<int64_t>(r_a.m_fWidth);
            const int64_t l_nHA = static_cast<int64_t>(r_a.m_fHeight);
            // 1.
            const int64_t l_nDX = static_cast<int64_t>(std::trunc(r_b.m_fX - r_a.m_fX));
            // Overlap along x: the half widths plus half the margin, less the distance. Two boxes
            // 100 wide and 70 apart overlap by 30 without a margin; a negative result is a gap.
            int64_t l_nH = (l_nWB + l_nWA + a_nMargin) / 2 - std::llabs(l_nDX);
            // Half the height difference turns the distance between the y values into one between
            // the box centres.
            const int64_t l_nDY = static_cast<int64_t>(std::trunc(r_b.m_fY - r_a.m_fY)) + (l_nHB - l_nHA) / 2;
            int64_t l_nK = (l_nHB + l_nHA) / 2 - std::llabs(l_nDY);
            // 2.
            if (l_nH > 0 || l_nK > 0) {
                // Collects the room B has on its four sides. With A to the right and an overlap of
                // -15, B can move 15 right; a real overlap counts as negative room and closes that
                // side.
                if (l_nDX < 0) {
                    l_nRight = std::min(l_nRight, -l_nH);
                } else {
                    l_nLeft = std::min(l_nLeft, -l_nH);
                }
                if (l_nDY < 0) {
                    l_nDown = std::min(l_nDown, -l_nK);
                } else {
                    l_nUp = std::min(l_nUp, -l_nK);
                }
            }
            // 3.
            if (l_nH <= 0 || l_nK <= 0) {
                continue;
            }
            for (int l_nAttempt = 0; l_nAttempt < 2; ++l_nAttempt) {
                bool l_bMoved = false;
                // Takes the axis with the smaller total push. For an overlap of 10 by 25 after an
                // earlier push of 40 along x, 50 against 25 sends the box along y.
                if (l_nH + l_nPushedX < l_nK + l_nPushedY) {
                    if (l_nDX < 0) {
                        if (l_nLeft >= l_nH) {
                            r_b.m_fX -= static_cast<float>(l_nH);
                            l_bMoved = true;
                        }
                    } else if (l_nRight >= l_nH) {
                        r_b.m_fX += static_cast<float>(l_nH);
                        l_bMoved = true;
                    }
                    if (l_bMoved) {
                        l_nPushedX += l_nH;
                    }
                    // Rules this axis out, so a second attempt goes to the other one; without room
                    // on either, the box stays.
                    l_nH = psb::kLargest;
                } else {
                    if (l_nDY < 0) {
                        if (l_nUp >= l_nK) {
                            r_b.m_fY -= static_cast<float>(l_nK);
                            l_bMoved = true;
                        }
                    } else if (l_nDown >= l_nK) {
                        r_b.m_fY += static_cast<float>(l_nK);
                        l_bMoved = true;
                    }
                    if (l_bMoved) {
                        l_nPushedY += l_nK;
                    }
                    l_nK = psb::kLargest;
                }
                if (l_bMoved) {
                    break;
                }
            }
        }
    }
}

void CPanelSpeechBubble::ResolveOverlaps()
{
    if (psb::g_nMode == 0) {
        return;
    }
    std::vector<CPanelSpeechBubble*> l_aOpen;
    std::vector<Box> l_aBoxes;
    for (CPanelSpeechBubble* l_pBubble : psb::Bubbles()) {
        if (l_pBubble->IsOpen()) {
            l_aOpen.push_back(l_pBubble);
            l_aBoxes.push_back({l_pBubble->m_afScreen[0], l_pBubble->m_afScreen[1], l_pBubble->m_fWidth,
                                l_pBubble->m_fHeight});
        }
    }
    // Corrected places go to MoveToScreen and not back to m_afScreen, so pushes don't add up from
    // one call to the next. Index i means the same bubble in both vectors.
    ResolveOverlaps(l_aBoxes, psb::g_nMode == 2 ? kPortraitMargin : 0);
    for (size_t i = 0; i < l_aOpen.size(); ++i) {
        l_aOpen[i]->MoveToScreen(static_cast<int32_t>(l_aBoxes[i].m_fX), static_cast<int32_t>(l_aBoxes[i].m_fY),
                                 l_aOpen[i]->m_afScreen[2]);
    }
}
