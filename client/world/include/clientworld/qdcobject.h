// CQDCObject: the base of the client's copies of the server's objects. It keeps what every kind
// shows (position, facing, portrait, animation, visual effects, fade and shown state) and the
// registration in the client's object array, which it leaves again in its destructor.
//
// Object ids are the server's, as they travel (bit 31 set); the array keeps them in its top-bit half.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDGameObjectArray;
class CTavSoundSource;

// One text over an object. Feedback texts keep their colour, font and background; the object's own
// line (chat and quick chat) keeps the size factor it is drawn at and how long its speech lasts.
struct CQDCFloatingText {
    CTavString m_sText;
    float m_afColor[3] = {1.0f, 1.0f, 1.0f};
    CResRef m_cFont;
    int32_t m_bBackground = 0;
    float m_fFactor = 1.0f;
    float m_fLength = 0.0f;
};

// One visual effect an object shows: its id, and for beams and projectiles the object at the
// other end and the attachment node (the invalid object and 0 otherwise).
struct CQDCVisualEffect {
    uint16_t m_nVisualEffect;
    uint32_t m_oidOtherEnd;
    uint8_t m_nAttachment;
};

// The trap state that doors and placeables show.
struct CQDCTrapState {
    int32_t m_bHostile = 0;
    int32_t m_bDetected = 0;
    int32_t m_bFlag3 = 0;
    int32_t m_bFlag4 = 0;
    int32_t m_bFlag5 = 0;
    // The highlight of a detected trap and its colour (red, green, blue, 0 to 1).
    int32_t m_bHighlightShown = 0;
    float m_aHighlightColor[3] = {0.0f, 0.0f, 0.0f};
    // How often the highlight was put up: a detected trap shows it once.
    int32_t m_nHighlightsShown = 0;
};

class CQDCObject : public CQDGameObject {
public:
    CQDCObject(uint8_t a_nObjectType, uint32_t a_nId);
    ~CQDCObject() override;
    CQDCObject(const CQDCObject&) = delete;
    CQDCObject& operator=(const CQDCObject&) = delete;

    CQDCObject* AsClientObject() override { return this; }
    void SetId(uint32_t a_nId) override { m_idSelf = a_nId; }

    // Enters the object under its id into the array; 0 on success, nonzero when the id is taken
    // already or the array refuses it. The object leaves the array when it is destroyed, unless
    // someone unlinked it before.
    uint8_t Register(CQDGameObjectArray* a_pArray);
    // Forgets the array without touching it: the caller has unlinked the object itself.
    void Unregistered() { m_pObjectArray = nullptr; }

    void SetPosition(const Vector& a_vPosition) { m_vPosition = a_vPosition; }
    void SetOrientation(const Vector& a_vOrientation) { m_vOrientation = a_vOrientation; }
    void PlayAnimation(uint16_t a_nAnimation);
    // Adds the effect; an effect of the same id, other end and node is not shown twice.
    void ApplyVisualEffect(uint16_t a_nVisualEffect, uint32_t a_oidOtherEnd, uint8_t a_nAttachment);
    // Removes every entry of the effect's id.
    void RemoveVisualEffect(uint16_t a_nVisualEffect);
    int HasVisualEffect(uint16_t a_nVisualEffect) const;

    // State 1 shows, 0 hides; timed fades run a_nTime milliseconds of world time. A destroyed object
    // or one whose fade lock is set keeps its fade as it is.
    void SetFadeState(int32_t a_nState, int32_t a_bTimed, uint32_t a_nTime);
    // 1 shows the model, 0 hides it; a destroyed object is left alone.
    void SetShown(int32_t a_bShown);

    // Attaches a further text above the object (an empty font: the default one); 1.
    int AddFloatingText(const CTavString& a_sText, const float a_afColor[3], const CResRef& a_cFont,
                        int32_t a_bBackground);
    // The object's own line: made on first use, the text replaced by every later call; nothing while
    // the object is hidden or the show flag is 0.
    void ShowFloatingText(const CTavString& a_sText, int32_t a_bShow, float a_fFactor, float a_fLength);
    // Replaces the speech source by a new one of the resource; the mark tells a spoken line apart.
    void SetSpeechSound(const CResRef& a_cSound, int32_t a_bSpokenLine);
    CTavSoundSource* GetSpeechSound() const { return m_pSpeechSound.get(); }
    // The object's portrait name; 1 when it has one.
    int GetPortrait(CResRef& r_cPortrait) const;
    const Vector& GetPosition() const { return m_vPosition; }

    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    Vector m_vOrientation = {0.0f, 1.0f, 0.0f};
    uint16_t m_nPortraitId = 0;
    CResRef m_cPortrait;
    float m_fAnimationSpeed = 1.0f;
    uint16_t m_nAnimation = 0;
    // The latest animations played (at most kRecentAnimations), oldest first, so that the order of
    // state changes and plays can be seen.
    static constexpr size_t kRecentAnimations = 16;
    std::vector<uint16_t> m_aPlayedAnimations;
    std::vector<CQDCVisualEffect> m_aVisualEffects;
    CTavString m_sName;

    int32_t m_nFadeState = 1;
    int32_t m_bFadeTimed = 0;
    uint32_t m_nFadeTime = 0;
    int32_t m_bFadeLocked = 0;
    int32_t m_bShown = 1;
    int32_t m_bDestroyed = 0;
    // The hidden flag of an object that a script took out of view.
    int32_t m_bHidden = 0;

    std::vector<CQDCFloatingText> m_aFloatingTexts;
    // The object's own line; null until the first one is shown.
    std::unique_ptr<CQDCFloatingText> m_pShownText;
    // Set by the chat handler once it has shown a line over the object.
    int32_t m_bFloatingTextMark = 0;
    std::unique_ptr<CTavSoundSource> m_pSpeechSound;
    CResRef m_cSpeechSound;
    int32_t m_bSpokenLine = 0;

    CQDCAnimBase* GetAnimBase() { return &m_animBase; }
    // The calendar reading (day, milliseconds into the day) of the clock the object follows, set
    // when a pause hands it to another clock so that its timed work reads on from there.
    void SetWorldTime(uint32_t a_nDay, uint32_t a_nTime)
    {
        m_nWorldDay = a_nDay;
        m_nWorldTime = a_nTime;
    }
    CQDCAnimBase m_animBase;
    uint32_t m_nWorldDay = 0;
    uint32_t m_nWorldTime = 0;

private:
    CQDGameObjectArray* m_pObjectArray = nullptr;

public:
    // ---- Traps ----
    // The icon of the trap a trigger, placeable or door carries, once an examine has named it;
    // empty before.
    CResRef m_cTrapIcon;
};
