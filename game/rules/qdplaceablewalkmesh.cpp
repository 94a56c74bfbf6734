/*
 * Copies a model's walk mesh resource into memory of its own, so the resource can be released
 * straight after loading.
 */
#include "gamerules/qdplaceablewalkmesh.h"

#include "tavbase/res.h"

CQDPlaceableWalkMesh::CQDPlaceableWalkMesh() : m_bLoaded(0) {}

CQDPlaceableWalkMesh::~CQDPlaceableWalkMesh() = default;

int CQDPlaceableWalkMesh::Load(const CResRef& a_cModel)
{
    m_cResRef = a_cModel;
    // Cleared first, so that a failed load leaves an empty mesh and not the previous one.
    m_bLoaded = 0;
    m_data.clear();
    CResHelper<CRes, TAV_RESTYPE_PWK> l_holder;
    l_holder.SetResRef(a_cModel);
    if (l_holder.m_pRes == nullptr || l_holder.m_pRes->Demand() == nullptr) {
        return 0;
    }
    const uint8_t* l_pBytes = static_cast<const uint8_t*>(l_holder.m_pRes->GetData());
    m_data.assign(l_pBytes, l_pBytes + l_holder.m_pRes->GetSize());
    l_holder.m_pRes->Release();
    m_bLoaded = 1;
    return 1;
}
