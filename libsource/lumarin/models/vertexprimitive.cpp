#include "lumarin/vertexprimitive.h"

#include "lumarin/part.h"

VertexPrimitive::VertexPrimitive(PartTriMesh* a_pOwner)
    : m_pNode(a_pOwner != nullptr ? a_pOwner->m_pNode : nullptr), m_pOwner(a_pOwner)
{
}
