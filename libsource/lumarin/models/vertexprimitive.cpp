#include "lumarin/vertexprimitive.h"

#include <cstring>

#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/vertexarrays.h"

namespace vertexprimitive_cpp {

// Request kind of the arrays a primitive keeps of its own.
constexpr int kOwnArrayKind = 2;

int32_t NodeVertexCount(MdlNode* a_pNode)
{
    const MdlNodeTriMesh* l_pMesh = a_pNode != nullptr ? a_pNode->AsTriMesh() : nullptr;
    return l_pMesh != nullptr && l_pMesh->m_nVertexCount > 0 ? l_pMesh->m_nVertexCount : 0;
}

RequestHandle NewOwnArray(int32_t a_nVertices, int32_t a_nStride)
{
    RequestHandle l_nHandle = kNoRequest;
    if (a_nVertices > 0) {
        RequestPoolAllocate(0, a_nVertices * a_nStride, kOwnArrayKind, 0, l_nHandle);
    }
    return l_nHandle;
}

// Copies as much of the node's array as both requests hold.
void CopyArray(RequestHandle a_nFrom, RequestHandle a_nTo)
{
    if (a_nFrom == kNoRequest || a_nTo == kNoRequest) {
        return;
    }
    const int32_t l_nFromSize = RequestPool().GetSize(a_nFrom);
    const int32_t l_nToSize = RequestPool().GetSize(a_nTo);
    const void* l_pFrom = RequestPoolGetData(a_nFrom, kRequestAccessRead);
    void* l_pTo = RequestPoolGetData(a_nTo, 0);
    if (l_pFrom != nullptr && l_pTo != nullptr) {
        std::memcpy(l_pTo, l_pFrom, static_cast<size_t>(l_nFromSize < l_nToSize ? l_nFromSize : l_nToSize));
    }
    UnlockRequest(a_nTo);
}

void ReleaseArray(RequestHandle& r_nHandle)
{
    RequestPoolFreeChecked(r_nHandle);
    r_nHandle = kNoRequest;
}

}  // namespace vertexprimitive_cpp

VertexPrimitive::VertexPrimitive(PartTriMesh* a_pOwner)
    : m_pNode(a_pOwner != nullptr ? a_pOwner->m_pNode : nullptr), m_pOwner(a_pOwner)
{
}

VertexPrimitiveDangly::VertexPrimitiveDangly(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner)
{
    using namespace vertexprimitive_cpp;
    const int32_t l_nVertices = NodeVertexCount(m_pNode);
    m_nPositions = NewOwnArray(l_nVertices, 12);
    if (m_nPositions != kNoRequest && m_velocities.SetCount(l_nVertices)) {
        for (int32_t i = 0; i < l_nVertices; ++i) {
            m_velocities[i] = Vector{0.0f, 0.0f, 0.0f};
        }
    }
    Refresh();
    m_nStatic = 0;
}

VertexPrimitiveDangly::~VertexPrimitiveDangly() { vertexprimitive_cpp::ReleaseArray(m_nPositions); }

void VertexPrimitiveDangly::Refresh()
{
    const MdlNodeTriMesh* l_pMesh = m_pNode != nullptr ? m_pNode->AsTriMesh() : nullptr;
    if (l_pMesh != nullptr) {
        vertexprimitive_cpp::CopyArray(l_pMesh->m_nVertexBuffer, m_nPositions);
    }
}

VertexPrimitiveAnim::VertexPrimitiveAnim(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner)
{
    using namespace vertexprimitive_cpp;
    const int32_t l_nVertices = NodeVertexCount(m_pNode);
    m_nPositions = NewOwnArray(l_nVertices, 12);
    const MdlNodeTriMesh* l_pMesh = m_pNode != nullptr ? m_pNode->AsTriMesh() : nullptr;
    if (l_pMesh != nullptr && l_pMesh->m_nTextureSetCount > 0) {
        m_nTexCoords = NewOwnArray(l_nVertices, 8);
    }
    Refresh();
    m_nStatic = 0;
}

VertexPrimitiveAnim::~VertexPrimitiveAnim()
{
    vertexprimitive_cpp::ReleaseArray(m_nPositions);
    vertexprimitive_cpp::ReleaseArray(m_nTexCoords);
}

void VertexPrimitiveAnim::Refresh()
{
    const MdlNodeTriMesh* l_pMesh = m_pNode != nullptr ? m_pNode->AsTriMesh() : nullptr;
    if (l_pMesh != nullptr) {
        vertexprimitive_cpp::CopyArray(l_pMesh->m_nVertexBuffer, m_nPositions);
        vertexprimitive_cpp::CopyArray(l_pMesh->m_aTextureBuffers[0], m_nTexCoords);
    }
}
