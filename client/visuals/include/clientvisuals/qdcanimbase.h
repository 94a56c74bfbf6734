// CQDCAnimBase: the animated model of a client object. The model's body part (part 255) carries the
// flag that lets its animations go on advancing while the scene it is drawn in is paused, which is
// how an object that a pause spares keeps moving.
#pragma once

#include <cstdint>
#include <vector>

#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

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

    // ---- Model parts loaded from the resources (doors, placeables, items) ----
    static constexpr uint16_t kModelResourceType = 2002;
    // Loads the model of the name as the numbered part (255 the body, which becomes the model);
    // a_nKind tells the sort of object the model is made for. 0, and nothing changes, when no
    // model resource of the name exists.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind);
    // The name loaded as that part; empty when none was.
    CResRef GetModelPart(uint8_t a_nPart) const;
    // The named animation (an item's "default") plays on the model.
    void PlayNamedAnimation(const CTavString& a_sAnimation) { m_sNamedAnimation = a_sAnimation; }
    // A setting handed to the model by name (a closed door's "sam").
    void ApplySetting(const CTavString& a_sSetting) { m_aSettings.push_back(a_sSetting); }
    struct CModelPart {
        uint8_t m_nPart;
        CResRef m_cModel;
    };
    std::vector<CModelPart> m_aParts;
    uint8_t m_nModelKind = 0;
    CTavString m_sNamedAnimation;
    std::vector<CTavString> m_aSettings;
    // The texture the model reflects; empty for none.
    CResRef m_cReflection;

    CResRef m_cModel;
    int32_t m_bBodyPartAnimatesWhilePaused = 0;
    // Seconds the animations have played.
    float m_fAnimationTime = 0.0f;
    // The creature state bit that the model carries for its controller's updates.
    uint8_t m_nStateBit8 = 0;

    // ---- An extra model on one of the parts ----
    // Set while the object shows an extra model made for it (a cheat's pony).
    int32_t m_bExtraModelOn = 0;
    // ---- Nodes of the model, for launch points, spawn points and hit nodes ----
    // A named node of the model and where it sits from the object's position. The model's own
    // node tree is not read yet: a node is known once it is set here, and a model names none else.
    struct CNode {
        CTavString m_sName;
        Vector m_vOffset;
    };
    void SetNode(const CTavString& a_sName, const Vector& a_vOffset);
    // The node's world position for an object standing at a_vObject; 0 without a model or without
    // such a node (names compare without regard to case).
    int GetNodeWorldPosition(const CTavString& a_sName, const Vector& a_vObject, Vector& r_vPosition) const;
    // The node a projectile sticks in: the model's hit node, "impact" when it names none.
    CTavString ChooseHitNode() const;
    std::vector<CNode> m_aNodes;
    CTavString m_sHitNode;
};
