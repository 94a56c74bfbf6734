// CQDTileSetCache: the process's tilesets, shared by reference count so that every area of the
// client and of the in-process server that uses a tileset uses one copy, and the path-node
// templates, built on first use. The app manager owns the one cache; tiles reach it through
// g_pTileSetCache.
//
//   tilesets   100 slots { tileset, count }: GetTileSet counts a user, ReleaseTileSet one less;
//              the last release deletes the tileset. A tileset that failed to load stays in its
//              slot with a count of 0, and a later request for its name gets it (without tiles).
//   templates  200 slots, (letter - 'A') x 4 + orientation, for 'A'..'r' and orientations 0..3
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gamerules/qdpathnodetemplate.h"
#include "tavbase/resref.h"

class CQDTileSet;

class CQDTileSetCache {
public:
    static constexpr int kTileSetSlots = 100;
    static constexpr char kFirstLetter = 'A';
    static constexpr char kLastLetter = 'r';
    static constexpr int kOrientations = 4;
    static constexpr int kTemplateSlots = (kLastLetter - kFirstLetter + 1) * kOrientations;

    // Becomes the process's cache (g_pTileSetCache) when there is none yet.
    CQDTileSetCache();
    // Frees every template and tileset; stops being the process's cache.
    ~CQDTileSetCache();
    CQDTileSetCache(const CQDTileSetCache&) = delete;
    CQDTileSetCache& operator=(const CQDTileSetCache&) = delete;

    // The tileset of the name with one more user counted, loading it into a free slot on first
    // request; null when it does not load or all 100 slots are taken.
    CQDTileSet* GetTileSet(const CResRef& a_cName);
    // One user less; the last one deletes it. A pointer the cache does not hold is ignored.
    void ReleaseTileSet(CQDTileSet* a_pTileSet);
    // The number of users of a tileset the cache holds; -1 for any other pointer.
    int32_t GetReferenceCount(const CQDTileSet* a_pTileSet) const;

    // The template of a letter and orientation, built on first request; null for a letter outside
    // 'A'..'r' and an orientation of 4 or more.
    CQDPathNodeTemplate* GetPathNodeTemplate(char a_cLetter, uint8_t a_nOrientation);

    std::unique_ptr<CQDTileSet> m_pTileSets[kTileSetSlots];
    int32_t m_nReferences[kTileSetSlots];
    std::unique_ptr<CQDPathNodeTemplate> m_pTemplates[kTemplateSlots];
};

// The process's tileset cache; null when none exists.
extern CQDTileSetCache* g_pTileSetCache;
