/*
 * Builds palette tree nodes that start empty, and deletes a node's whole subtree with it, while
 * one count shared by all nodes follows how many are alive.
 */
#include "clientgui/palettenode.h"

namespace {

int32_t s_nLivePaletteNodes = 0;

}  // namespace

CPaletteNode::CPaletteNode()
    : m_pChildren(nullptr),
      m_nChildren(0),
      m_nStrRef(-1),
      m_fChallengeRating(-1.0f),
      m_nObjectKind(0),
      m_bLeaf(0),
      m_bHidden(0)
{
    ++s_nLivePaletteNodes;
}

CPaletteNode::~CPaletteNode()
{
    // The node owns both the array, which must come from new[], and the children in it, so no
    // child may hang under two parents.
    if (m_pChildren != nullptr) {
        for (uint32_t i = 0; i < m_nChildren; ++i) {
            delete m_pChildren[i];
        }
        delete[] m_pChildren;
    }
    --s_nLivePaletteNodes;
}

int32_t CPaletteNode::GetLiveCount() { return s_nLivePaletteNodes; }
