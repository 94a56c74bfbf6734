// What the nearest-object search and the area walks share: the object-kind bits of the scripts'
// filters and masks, and the creature flags those filters look at.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsscriptsearch {

constexpr uint32_t kEveryKind = 0x7FFF;

// The filter bit of an object type; 0 for kinds no filter names (sounds, modules, areas).
inline uint32_t KindBit(uint8_t a_nObjectType)
{
    switch (a_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE: return 0x1;
    case QD_OBJECT_TYPE_ITEM: return 0x2;
    case QD_OBJECT_TYPE_TRIGGER: return 0x4;
    case QD_OBJECT_TYPE_DOOR: return 0x8;
    case QD_OBJECT_TYPE_AREA_OF_EFFECT: return 0x10;
    case QD_OBJECT_TYPE_WAYPOINT: return 0x20;
    case QD_OBJECT_TYPE_PLACEABLE: return 0x40;
    case QD_OBJECT_TYPE_STORE: return 0x80;
    case QD_OBJECT_TYPE_ENCOUNTER: return 0x100;
    default: return 0;
    }
}

// The creature built from the temporary character resource.
inline bool IsTemporaryCharacter(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bTemporaryCharacter != 0;
}

inline bool IsGameMasterCreature(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0;
}

}  // namespace qdsscriptsearch
