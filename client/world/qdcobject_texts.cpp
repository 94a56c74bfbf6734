// Texts over an object: floating texts wait in the object and rise one at a time, 400 ms apart, so
// that they do not overlap; the speech bubble keeps a spoken line or a name tag over the object on
// the screen, a little higher the farther the camera stands. Also the object's portrait, its voice
// and the flight time of a missile from it.
#include <cmath>
#include <new>

#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelfloatytext.h"
#include "clientpanels/panelspeechbubble.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "sound/tavsoundsource.h"

namespace qdcobject_texts {

// Seconds of flight per unit of distance: 0.025 is 40 units a second, 0.018181818 is about 55.
constexpr double kSlowSecondsPerUnit = 0.025;
constexpr double kFastSecondsPerUnit = 0.018181818;

// The list is a local static, built on the first call, so no other static object can reach it
// before it exists. It owns the texts.
std::vector<std::unique_ptr<CQDFloatingText>>& ShownTexts()
{
    static std::vector<std::unique_ptr<CQDFloatingText>> s_aShown;
    return s_aShown;
}

}  // namespace qdcobject_texts

namespace qctexts = qdcobject_texts;

// ---- The panels ----

void CQDFloatingText::SetText(const CTavString& a_sText, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_sText = a_sText;
    m_afColor[0] = a_fRed;
    m_afColor[1] = a_fGreen;
    m_afColor[2] = a_fBlue;
    m_afColor[3] = a_fAlpha;
}

// Takes the text over and keeps it until ClearShownFloatingTexts. A null pointer is dropped, so no
// empty entry gets in this way.
void CQDFloatingText::Show(std::unique_ptr<CQDFloatingText> a_pText)
{
    if (a_pText != nullptr) {
        qctexts::ShownTexts().push_back(std::move(a_pText));
    }
}

// This is the live list, not a copy: a later Show may move its storage, so do not keep iterators
// or element references across one.
const std::vector<std::unique_ptr<CQDFloatingText>>& GetShownFloatingTexts()
{
    return qctexts::ShownTexts();
}

void ClearShownFloatingTexts()
{
    qctexts::ShownTexts().clear();
}

CQDSpeechBubble::CQDSpeechBubble() = default;

CQDSpeechBubble::~CQDSpeechBubble() = default;

// ---- speech bubble panel ----
CPanelSpeechBubble* CQDSpeechBubble::GetPanel()
{
    // Hands out the panel, building it on demand, or null while there is no built in-game screen.
    // Callers have to test the result each time, because a panel that existed a frame ago may be
    // dropped here.
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pHud == nullptr || l_pHud->IsBuilt() == 0 || GetGuiMan() == nullptr) {
        // Dropping the panel loses nothing: text, portrait, speaker and time left stay in this
        // record, and the next call on a built screen fills a new panel from them.
        m_pPanel.reset();
        return nullptr;
    }
    if (m_pPanel == nullptr) {
        m_pPanel.reset(new (std::nothrow) CPanelSpeechBubble());
        if (m_pPanel == nullptr) {
            return nullptr;
        }
        // What the record held before the screen was built.
        m_pPanel->SetSpeaker(m_oidSpeaker);
        if (!m_cPortrait.IsEmpty()) {
            m_pPanel->SetPortrait(m_cPortrait);
        }
        m_pPanel->SetHoverText(m_sPersistentText);
        // A text that has run out is not replayed in the new panel. For a running one the minimum
        // and maximum are both the time left, so a time worked out from the length and clamped as
        // in SetText comes to exactly that remainder.
        if (m_fTimeLeft > 0.0f) {
            m_pPanel->SetText(m_sText, m_fTimeLeft, m_fTimeLeft, 1.0f, 0.0f);
        }
    }
    return m_pPanel.get();
}
// ---- end speech bubble panel ----

void CQDSpeechBubble::SetText(const CTavString& a_sText, float a_fMinimum, float a_fMaximum, float a_fFactor,
                              float a_fTime)
{
    // The record is written before the panel is touched, since GetPanel may build a new panel from
    // these very fields.
    m_sText = a_sText;
    // A given time above kGivenTimeFrom is taken as it is, without the limits. Otherwise the time
    // grows with the length of the text and is held between minimum and maximum, so a one-letter
    // text still stays for a_fMinimum seconds.
    if (a_fTime > kGivenTimeFrom) {
        m_fTimeLeft = a_fTime;
    } else {
        float l_fTime = static_cast<float>(a_sText.GetLength()) * a_fFactor * kSecondsPerCharacter;
        if (l_fTime < a_fMinimum) {
            l_fTime = a_fMinimum;
        } else if (l_fTime > a_fMaximum) {
            l_fTime = a_fMaximum;
        }
        m_fTimeLeft = l_fTime;
    }
    m_bSpokenText = 1;
    m_bShownByText = 1;
    // An existing panel is told about every new text, even one without time; a missing panel is
    // built only when there is time to show something.
    if (m_pPanel != nullptr || m_fTimeLeft > 0.0f) {
        if (CPanelSpeechBubble* l_pPanel = GetPanel()) {
            l_pPanel->SetText(a_sText, a_fMinimum, a_fMaximum, a_fFactor, a_fTime);
        }
    }
}

void CQDSpeechBubble::SetPortrait(const CResRef& a_cPortrait)
{
    m_cPortrait = a_cPortrait;
    if (m_pPanel != nullptr && !a_cPortrait.IsEmpty()) {
        m_pPanel->SetPortrait(a_cPortrait);
    }
}

void CQDSpeechBubble::SetPersistentText(const CTavString& a_sText)
{
    m_sPersistentText = a_sText;
    if (m_pPanel != nullptr) {
        m_pPanel->SetHoverText(a_sText);
    }
}

void CQDSpeechBubble::SetScreenPosition(int32_t a_nX, int32_t a_nY, float a_fDepth)
{
    m_anScreen[0] = a_nX;
    m_anScreen[1] = a_nY;
    m_fDepth = a_fDepth;
    // Marks the bubble as shown even when there is no panel, so IsShown speaks of the record and
    // not of what is on the screen.
    Show();
    if (CPanelSpeechBubble* l_pPanel = GetPanel()) {
        l_pPanel->SetScreenPosition(static_cast<float>(a_nX), static_cast<float>(a_nY), a_fDepth);
        // Seen only while a text runs: once it has run out the panel holds the object's name
        // hidden, and the name shows again only through a new text (a hover's name tag).
        if (l_pPanel->IsOpen() && m_fTimeLeft > 0.0f && l_pPanel->m_fRemaining > 0.0f) {
            l_pPanel->Unhide();
        }
    }
}

void CQDSpeechBubble::Show()
{
    m_bShown = 1;
}

// The text and its clock are kept: Update goes on counting while hidden, and the next
// SetScreenPosition marks the bubble as shown again.
void CQDSpeechBubble::Hide()
{
    m_bShown = 0;
    if (m_pPanel != nullptr && m_pPanel->IsOpen()) {
        m_pPanel->Hide();
    }
}

void CQDSpeechBubble::Update(float a_fSeconds)
{
    // The time is not stopped at 0 and runs on below it, so readers test for greater than 0 and
    // not for equality.
    m_fTimeLeft -= a_fSeconds;
    if (m_pPanel != nullptr) {
        m_pPanel->Update(a_fSeconds);
    }
}

void CQDSpeechBubble::SetTimeLeft(float a_fSeconds)
{
    // Both clocks have to be set together, because SetScreenPosition unhides the panel only while
    // the record's and the panel's time are both above 0.
    m_fTimeLeft = a_fSeconds;
    if (m_pPanel != nullptr) {
        m_pPanel->m_fRemaining = a_fSeconds;
    }
}

// ---- Floating texts ----

void CQDCObject::ReleaseFloatingTexts()
{
    // The call that uses up the delay still returns; the next text leaves on the call after it.
    // From 400 with frames of 33 ms, thirteen calls bring the delay to -29 and the fourteenth lets
    // a text go. The overshoot is not carried over, and an object whose delay has run out releases
    // a new text at once.
    if (m_nFloatingTextDelay > 0) {
        m_nFloatingTextDelay -= static_cast<int32_t>(m_nFrameTimeStep);
        return;
    }
    if (m_aFloatingTexts.empty()) {
        return;
    }
    // A reference into the queue, not a copy: the entry must not be erased before the last use of
    // r_waiting below.
    const CQDCFloatingText& r_waiting = m_aFloatingTexts.front();
    auto l_pText = std::make_unique<CQDFloatingText>();
    l_pText->SetBackground(r_waiting.m_bBackground);
    if (!r_waiting.m_cFont.IsEmpty()) {
        l_pText->SetFont(r_waiting.m_cFont);
    }
    l_pText->SetObject(m_idSelf);
    l_pText->SetText(r_waiting.m_sText, r_waiting.m_afColor[0], r_waiting.m_afColor[1], r_waiting.m_afColor[2], 1.0f);
    CQDFloatingText::Show(std::move(l_pText));
    // ---- floating text panel ----
    // On a built in-game screen the text rises over the object as its own panel, which deletes
    // itself when its time is up.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pHud != nullptr && l_pHud->IsBuilt() && GetGuiMan() != nullptr) {
        // If no panel can be allocated, the text still counts as released: it is in the shown
        // list, and the queue moves on.
        if (auto* l_pPanel = new (std::nothrow) CPanelFloatyText()) {
            l_pPanel->SetShadow(r_waiting.m_bBackground);
            if (!r_waiting.m_cFont.IsEmpty()) {
                l_pPanel->SetFont(r_waiting.m_cFont.GetResRefStr().CStr());
            }
            l_pPanel->SetObject(m_idSelf);
            l_pPanel->SetText(r_waiting.m_sText, r_waiting.m_afColor[0], r_waiting.m_afColor[1], r_waiting.m_afColor[2]);
            l_pPanel->OpenOnce();
        }
    }
    // ---- end floating text panel ----
    m_aFloatingTexts.erase(m_aFloatingTexts.begin());
    // Set after every release, even when the queue is now empty, so a text that arrives right
    // afterwards keeps its distance too.
    m_nFloatingTextDelay = kFloatingTextInterval;
}

// ---- The speech bubble ----

void CQDCObject::ShowSpeechText(const CTavString& a_sText, int32_t a_bStay, float a_fFactor, float a_fTime)
{
    // A new text is refused here, while a bubble that already exists is left as it is.
    if (m_bFadeLocked == 1) {
        return;
    }
    // The bubble is made with the first text. Speaker and portrait go in before SetText, which may
    // build the panel at once from what the record holds.
    if (m_pSpeechBubble == nullptr) {
        m_pSpeechBubble = std::make_unique<CQDSpeechBubble>();
        m_pSpeechBubble->SetSpeaker(m_idSelf);
        const CResRef l_cPortrait = GetPortraitResRef(1);
        if (!l_cPortrait.IsEmpty()) {
            m_pSpeechBubble->SetPortrait(l_cPortrait);
        }
    }
    m_pSpeechBubble->SetText(a_sText, kBubbleMinimumSeconds, kBubbleMaximumSeconds, a_fFactor, a_fTime);
    m_pSpeechBubble->m_bStay = a_bStay;
    // Only a staying text is marked as shown right away; any other waits for UpdateSpeechBubble to
    // place it on the screen.
    if (a_bStay != 0 && m_pSpeechBubble->IsShown() == 0) {
        m_pSpeechBubble->Show();
    }
}

void CQDCObject::SetSpeechPersistentText(const CTavString& a_sText)
{
    // Makes the bubble even if nothing has been spoken. Once the spoken time is over,
    // UpdateSpeechBubble looks at this text: if it is not empty, the bubble goes on following the
    // object instead of being hidden.
    if (m_pSpeechBubble == nullptr) {
        m_pSpeechBubble = std::make_unique<CQDSpeechBubble>();
        m_pSpeechBubble->SetSpeaker(m_idSelf);
        const CResRef l_cPortrait = GetPortraitResRef(1);
        if (!l_cPortrait.IsEmpty()) {
            m_pSpeechBubble->SetPortrait(l_cPortrait);
        }
    }
    m_pSpeechBubble->SetPersistentText(a_sText);
}

CTavString CQDCObject::GetSpeechPersistentText() const
{
    // No bubble and a bubble without a persistent text give the same empty answer.
    return m_pSpeechBubble != nullptr ? m_pSpeechBubble->GetPersistentText() : CTavString();
}

void CQDCObject::SetSpeechPortrait(const CResRef& a_cPortrait)
{
    // Without a bubble the portrait is not remembered: a bubble made later starts with the
    // object's own one.
    if (m_pSpeechBubble != nullptr && !a_cPortrait.IsEmpty()) {
        m_pSpeechBubble->SetPortrait(a_cPortrait);
    }
}

void CQDCObject::SetSpeechValue(int32_t a_nValue)
{
    if (m_pSpeechBubble != nullptr) {
        m_pSpeechBubble->SetValue(a_nValue);
    }
}

void CQDCObject::HideSpeechBubble()
{
    if (m_pSpeechBubble != nullptr && m_pSpeechBubble->IsShown() != 0) {
        m_pSpeechBubble->m_bShownByText = 0;
        m_pSpeechBubble->Hide();
    }
}

void CQDCObject::DeleteSpeechBubble()
{
    // The persistent text and any portrait set for speech go with the bubble; the next text starts
    // a new one.
    m_pSpeechBubble.reset();
}

Vector CQDCObject::GetSpeechAnchor(float a_fCameraDistance) const
{
    // At kBubbleBaseDistance the anchor is exactly m_fTextHeight above the object. Ten units
    // farther away it is 10 * kBubbleRisePerUnit higher, and for a nearer camera the term turns
    // negative and lowers it.
    return Vector{m_vPosition.x, m_vPosition.y,
                  m_fTextHeight + m_vPosition.z + (a_fCameraDistance - kBubbleBaseDistance) * kBubbleRisePerUnit};
}

void CQDCObject::RunSpeechBubbleClock()
{
    // The frame step is in milliseconds and the bubble counts in seconds: 50 becomes 0.05.
    if (m_pSpeechBubble != nullptr) {
        m_pSpeechBubble->Update(static_cast<float>(m_nFrameTimeStep) * 0.001f);
    }
}

void CQDCObject::UpdateSpeechBubble()
{
    // A suppressed bubble has its panel hidden directly, without the bubble's own Hide, so IsShown
    // and the texts stay as they were for when the flag is cleared.
    if (m_pSpeechBubble == nullptr || (m_pSpeechBubble->m_nFlags & CQDSpeechBubble::kSuppressed) != 0) {
        m_bNameTagShown = 0;
        // ---- speech bubble panel ----
        if (m_pSpeechBubble != nullptr && m_pSpeechBubble->m_pPanel != nullptr && m_pSpeechBubble->m_pPanel->IsOpen()) {
            m_pSpeechBubble->m_pPanel->Hide();
        }
        // ---- end speech bubble panel ----
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        // Nowhere to place it on the screen.
        m_bNameTagShown = 0;
        return;
    }
    const Vector l_vCamera = l_pCamera->GetPosition();
    // Measured to the object's position and not to the anchor, whose height itself depends on this
    // distance.
    const float l_fDistance = std::sqrt((l_vCamera.x - m_vPosition.x) * (l_vCamera.x - m_vPosition.x) +
                                        (l_vCamera.y - m_vPosition.y) * (l_vCamera.y - m_vPosition.y) +
                                        (l_vCamera.z - m_vPosition.z) * (l_vCamera.z - m_vPosition.z));
    const Vector l_vScreen = l_pCamera->WorldToScreen(GetSpeechAnchor(l_fDistance), 0);
    // Adding 0.5 before the cast rounds to the nearest pixel for coordinates from 0 up: 99.6
    // becomes 100, 99.4 becomes 99.
    const int32_t l_nX = static_cast<int32_t>(l_vScreen.x + 0.5f);
    const int32_t l_nY = static_cast<int32_t>(l_vScreen.y + 0.5f);
    // With the time over, a bubble without a persistent text is hidden. One that has such a text
    // is still moved below, so that it already stands in the right place when a new text shows it.
    if (!(m_pSpeechBubble->m_fTimeLeft > 0.0f)) {
        m_bNameTagShown = 0;
        if (m_pSpeechBubble->GetPersistentText().IsEmpty()) {
            m_pSpeechBubble->Hide();
            return;
        }
    } else {
        m_bNameTagShown = 1;
    }
    m_pSpeechBubble->SetScreenPosition(l_nX, l_nY, kBubbleDepth);
}

// ---- Portrait, voice and missiles ----

void CQDCObject::SetPortraitResRef(const CResRef& a_cPortrait)
{
    m_cPortrait = a_cPortrait;
    if (m_pSpeechBubble != nullptr) {
        // The bubble takes the size kind 1 form, derived from the portrait just stored, so
        // m_cPortrait has to be set first.
        const CResRef l_cPortrait = GetPortraitResRef(1);
        if (!l_cPortrait.IsEmpty()) {
            m_pSpeechBubble->SetPortrait(l_cPortrait);
        }
    }
}

CResRef CQDCObject::GetPortraitResRef(int a_nSizeKind) const
{
    return PortraitResRefForSize(m_cPortrait, a_nSizeKind);
}

int CQDCObject::SetPortraitId(int16_t a_nId)
{
    CResRef l_cPortrait;
    // A row without a portrait names none: the portrait held stays.
    const bool l_bNamed = PortraitResRefFromId(l_cPortrait, static_cast<uint16_t>(a_nId)) && !l_cPortrait.IsEmpty();
    if (l_bNamed) {
        SetPortraitResRef(PortraitResRefForSize(l_cPortrait, 0));
    }
    // The id is kept even when its row names no portrait; the return value tells the caller
    // whether the picture changed.
    m_nPortraitId = a_nId;
    return l_bNamed ? 1 : 0;
}

void CQDCObject::SetVoice(const CResRef& a_cSound, int32_t a_nValue)
{
    // The old source is released before the new one is made; assigning alone would have both alive
    // for a moment.
    m_pSpeechSound.reset();
    // With sound off the source is made without a playing part.
    m_pSpeechSound = std::make_unique<CTavSoundSource>(a_cSound);
    m_nVoiceValue = a_nValue;
}

uint32_t CQDCObject::GetTravelTime(float a_fX, float a_fY, float a_fZ, int32_t a_bSlow) const
{
    // Straight-line distance times seconds per unit, cut to whole milliseconds. A target at an
    // offset of (3, 4, 0) is 5 units away: 125 ms slow, and 90 ms fast from 90.9.
    const double l_fDx = static_cast<double>(a_fX) - m_vPosition.x;
    const double l_fDy = static_cast<double>(a_fY) - m_vPosition.y;
    const double l_fDz = static_cast<double>(a_fZ) - m_vPosition.z;
    const double l_fDistance = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz);
    const double l_fSeconds =
        l_fDistance * (a_bSlow != 0 ? qctexts::kSlowSecondsPerUnit : qctexts::kFastSecondsPerUnit);
    return static_cast<uint32_t>(l_fSeconds * 1000.0);
}
