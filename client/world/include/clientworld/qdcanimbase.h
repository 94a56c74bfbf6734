// CQDCAnimBase: the animated model of a client object. The model's body part (part 255) carries the
// flag that lets its animations go on advancing while the scene it is drawn in is paused, which is
// how an object that a pause spares keeps moving.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"

class CQDCAnimBase {
public:
    static constexpr uint8_t kBodyPart = 255;

    // The model of the resource name becomes the object's; an empty name leaves it without one.
    void SetModel(const CResRef& a_cModel);
    int32_t HasModel() const { return m_cModel.IsEmpty() ? 0 : 1; }

    // On or off; with a loaded model the body part's flag follows, without one nothing changes.
    void SetAnimateWhilePaused(int32_t a_bOn);
    int32_t AnimatesWhilePaused() const { return m_bBodyPartAnimatesWhilePaused; }

    // The model's animations advance by a_fSeconds unless the scene is paused and the body part's
    // flag is clear; 1 when they advanced, 0 also without a model.
    int Advance(float a_fSeconds, int32_t a_bScenePaused);

    CResRef m_cModel;
    int32_t m_bBodyPartAnimatesWhilePaused = 0;
    // Seconds the animations have played.
    float m_fAnimationTime = 0.0f;
    // The creature state bit that the model carries for its controller's updates.
    uint8_t m_nStateBit8 = 0;
};
