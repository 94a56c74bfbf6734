// CQDCAttachedModel: a model the client makes beside an object's own and places in the world or on
// one of the object's model parts (the blood of a cheat's strike, the pony a cheat puts in a
// creature's hand): its resource and class, where it stands, what it hangs on and what it plays.
#pragma once

#include <cstdint>
#include <memory>

#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCArea;

class CQDCAttachedModel {
public:
    static constexpr uint16_t kModelResourceType = 2002;

    // The model of the resource and class; null when no model resource of the name exists.
    static std::unique_ptr<CQDCAttachedModel> Create(const CResRef& a_cModel, const char* a_pClass);

    // The turn of the model's "root" node about the vertical axis, in radians.
    void SetRootTurn(float a_fRadians) { m_fRootTurn = a_fRadians; }
    void Place(const Vector& a_vPosition, const Vector& a_vOrientation)
    {
        m_vPosition = a_vPosition;
        m_vOrientation = a_vOrientation;
    }
    void AddToScene(CQDCArea* a_pArea) { m_pSceneArea = a_pArea; }
    // Hangs the model on the named part of its parent's model; an empty name detaches it.
    void AttachTo(const CTavString& a_sPart) { m_sParentPart = a_sPart; }
    void PlayAnimation(const CTavString& a_sAnimation, float a_fSpeed)
    {
        m_sAnimation = a_sAnimation;
        m_fAnimationSpeed = a_fSpeed;
    }

    CResRef m_cModel;
    CTavString m_sClass;
    float m_fRootTurn = 0.0f;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    Vector m_vOrientation = {0.0f, 1.0f, 0.0f};
    CQDCArea* m_pSceneArea = nullptr;
    CTavString m_sParentPart;
    CTavString m_sAnimation;
    float m_fAnimationSpeed = 0.0f;
};
