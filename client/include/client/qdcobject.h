// CQDCObject: the client's copy of an object the server announced. This holds what the chat lines
// and feedback texts reach: the object's kind, name, position and portrait, the texts floating over
// it and the speech it says; the client world adds the rest of the object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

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

class CQDCObject : public CQDGameObject {
public:
    CQDCObject(uint8_t a_nObjectType, uint32_t a_nId);
    ~CQDCObject() override;
    CQDCObject(const CQDCObject&) = delete;
    CQDCObject& operator=(const CQDCObject&) = delete;

    CQDCObject* AsClientObject() override { return this; }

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

    Vector m_vPosition{};
    // The name placeables, doors and triggers carry (creatures name themselves by their statistics).
    CTavString m_sName;
    CResRef m_cPortrait;
    int32_t m_bHidden = 0;
    std::vector<CQDCFloatingText> m_aFloatingTexts;
    // The object's own line; null until the first one is shown.
    std::unique_ptr<CQDCFloatingText> m_pShownText;
    // Set by the chat handler once it has shown a line over the object.
    int32_t m_bFloatingTextMark = 0;
    std::unique_ptr<CTavSoundSource> m_pSpeechSound;
    CResRef m_cSpeechSound;
    int32_t m_bSpokenLine = 0;
};
