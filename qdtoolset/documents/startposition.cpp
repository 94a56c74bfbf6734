/*
 * Shows a start position in a scene through one model object that the instance creates and owns.
 * Moves and turns go both to the model and to the base class, and the model getters answer from
 * the model, or from the stored members when there is none. Creation can fail, so calls on the
 * model test it for null first.
 */
#include "qdtoolset/startposition.h"

#include <cstdint>

#include "lumarin/gob.h"

TQDStartPositionInstance::TQDStartPositionInstance(Scene* a_pScene) : TQDBase(a_pScene)
{
    m_vPosition = Vector{-1.0f, -1.0f, -1.0f};
    m_qOrientation = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
}

TQDStartPositionInstance::TQDStartPositionInstance(Scene* a_pScene, const Quaternion& a_qOrientation,
                                                   const Vector& a_vPosition)
    : TQDBase(a_pScene)
{
    m_vPosition = a_vPosition;
    m_qOrientation = a_qOrientation;
    m_pModel = CreateModel(m_slModelNames, m_slOtherNames);
    // Without a scene the model isn't placed: the arguments then live in the members, while
    // GetModelPosition() still answers from the model.
    if (a_pScene != nullptr && m_pModel != nullptr) {
        m_pModel->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z);
        m_pModel->SetOrientation(a_qOrientation);
    }
}

TQDStartPositionInstance::~TQDStartPositionInstance()
{
    delete m_pModel;
    m_pModel = nullptr;
}

void TQDStartPositionInstance::RecreateModel() {}

CLumObject* TQDStartPositionInstance::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    Gob* l_pObject = NewGob("sol_start", nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    // The object type travels as a number inside the pointer value, so this user data must not be
    // dereferenced.
    l_pObject->SetUserData2(reinterpret_cast<void*>(static_cast<intptr_t>(kObjectType)));
    // Stored as a TQDBase pointer; whoever reads it back must cast to that type, not to the
    // derived one.
    l_pObject->SetUserData(static_cast<TQDBase*>(this));
    return l_pObject;
}

void TQDStartPositionInstance::SetTemplate(TQDTemplate* /*a_pNewTemplate*/) {}

void TQDStartPositionInstance::AddToScene()
{
    if (m_pScene != nullptr && m_pModel != nullptr) {
        m_pModel->SetScene(m_pScene);
    }
}

void TQDStartPositionInstance::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(a_fX, a_fY, a_fZ);
    }
    TQDBase::SetPosition(a_fX, a_fY, a_fZ);
}

void TQDStartPositionInstance::SetOrientation(float a_fW, float a_fX, float a_fY, float a_fZ)
{
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(Quaternion{a_fW, a_fX, a_fY, a_fZ});
    }
    TQDBase::SetOrientation(a_fW, a_fX, a_fY, a_fZ);
}

Vector TQDStartPositionInstance::GetModelPosition() const
{
    return m_pModel != nullptr ? m_pModel->GetPosition() : m_vPosition;
}

Quaternion TQDStartPositionInstance::GetModelOrientation() const
{
    return m_pModel != nullptr ? m_pModel->GetOrientation() : m_qOrientation;
}
