/*
 * Shares tile sets and path node templates between their users. Tile sets sit in a fixed number of
 * slots and are counted by reference: a successful GetTileSet is paired with a ReleaseTileSet, and
 * the last release frees the tile set. Templates are built on first request, one per letter and
 * orientation, and stay until the cache is destroyed. The first cache made becomes
 * g_pTileSetCache, through which walk meshes register their path nodes.
 */
#include "gamegeometry/qdtilesetcache.h"

#include "gamegeometry/qdtileset.h"

CQDTileSetCache* g_pTileSetCache = nullptr;

CQDTileSetCache::CQDTileSetCache() : m_nReferences{}
{
    if (g_pTileSetCache == nullptr) {
        g_pTileSetCache = this;
    }
}

CQDTileSetCache::~CQDTileSetCache()
{
    for (std::unique_ptr<CQDPathNodeTemplate>& l_pTemplate : m_pTemplates) {
        l_pTemplate.reset();
    }
    for (int i = 0; i < kTileSetSlots; ++i) {
        m_pTileSets[i].reset();
        m_nReferences[i] = 0;
    }
    // Only the cache that took the global pointer may clear it; a second cache going away must
    // leave the first one reachable.
    if (g_pTileSetCache == this) {
        g_pTileSetCache = nullptr;
    }
}

CQDTileSet* CQDTileSetCache::GetTileSet(const CResRef& a_cName)
{
    // The slots are searched by name before a free one is used, so users of the same name share
    // one tile set.
    for (int i = 0; i < kTileSetSlots; ++i) {
        if (m_pTileSets[i] && m_pTileSets[i]->m_cName == a_cName) {
            ++m_nReferences[i];
            return m_pTileSets[i].get();
        }
    }
    for (int i = 0; i < kTileSetSlots; ++i) {
        if (m_pTileSets[i]) {
            continue;
        }
        m_pTileSets[i] = std::make_unique<CQDTileSet>(a_cName, 0);
        m_nReferences[i] = 0;
        if (!m_pTileSets[i]->LoadTileSet()) {
            return nullptr;
        }
        m_nReferences[i] = 1;
        return m_pTileSets[i].get();
    }
    // Reached when the name is new and no slot is free.
    return nullptr;
}

void CQDTileSetCache::ReleaseTileSet(CQDTileSet* a_pTileSet)
{
    if (a_pTileSet == nullptr) {
        return;
    }
    for (int i = 0; i < kTileSetSlots; ++i) {
        if (m_pTileSets[i].get() != a_pTileSet) {
            continue;
        }
        // The pointer the caller passed in is dead once the count reaches zero.
        if (--m_nReferences[i] <= 0) {
            m_pTileSets[i].reset();
            m_nReferences[i] = 0;
        }
        return;
    }
}

int32_t CQDTileSetCache::GetReferenceCount(const CQDTileSet* a_pTileSet) const
{
    for (int i = 0; i < kTileSetSlots; ++i) {
        if (a_pTileSet != nullptr && m_pTileSets[i].get() == a_pTileSet) {
            return m_nReferences[i];
        }
    }
    // -1 tells a tile set that isn't in the cache, or a null pointer, from one with a count.
    return -1;
}

CQDPathNodeTemplate* CQDTileSetCache::GetPathNodeTemplate(char a_cLetter, uint8_t a_nOrientation)
{
    // The checks come before the index is worked out, since a letter or orientation outside the
    // range would point outside the array.
    if (a_cLetter < kFirstLetter || a_cLetter > kLastLetter || a_nOrientation >= kOrientations) {
        return nullptr;
    }
    // Templates lie letter by letter. With four orientations, the second letter turned by 2 takes
    // slot 1 * 4 + 2 = 6.
    std::unique_ptr<CQDPathNodeTemplate>& l_pSlot =
        m_pTemplates[(a_cLetter - kFirstLetter) * kOrientations + a_nOrientation];
    if (!l_pSlot) {
        l_pSlot = std::make_unique<CQDPathNodeTemplate>();
        l_pSlot->Build(a_cLetter, a_nOrientation);
    }
    return l_pSlot.get();
}
