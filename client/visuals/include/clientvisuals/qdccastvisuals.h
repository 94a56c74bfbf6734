// CQDCCastVisuals: the visuals a creature shows while it casts a spell: one at its head, one at
// its hand and one on the ground under it, each a model of its own attached to a node of the
// creature's model.
#pragma once

#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCCastVisuals {
public:
    // One visual that loaded: its model, the object it is made as ("castvisual" or
    // "castgroundvisual"), the node it is attached at, the animation it plays and whether it plays
    // "fade" after it (the conjure visuals do).
    struct CVisual {
        std::unique_ptr<CQDCAnimBase> m_pModel = std::make_unique<CQDCAnimBase>();
        CTavString m_sObject;
        CTavString m_sNode;
        CTavString m_sAnimation;
        float m_fSpeed = 1.0f;
        int32_t m_bFades = 0;
    };

    // Loads each non-empty name as a visual on the creature's model: head at "headconjure", hand at
    // "handconjure", ground at "root"; a name without a model resource shows nothing. Nothing
    // without a creature model to attach to.
    void Start(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround, const CQDCAnimBase* a_pModel);

    std::vector<CVisual> m_aVisuals;
};
