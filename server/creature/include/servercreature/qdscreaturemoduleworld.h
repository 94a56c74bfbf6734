// CQDSCreatureModuleWorld: the module's world table with the creature's entries filled in: the
// creatures of the module's "Creature List" that stand in no area, and the explored maps the
// players' creatures get when a load completes. The area entries stay those of the module's own
// table. A program installs it with SetModuleWorld.
#pragma once

#include <cstdint>

#include "servermodule/qdsmoduleworld.h"

class CQDSCreatureModuleWorld : public CQDSModuleWorld {
public:
    // A registered creature under the id read from the structure (with the saved game also its
    // personal reputation and object state) and turned the way the element says; null, with
    // nothing left registered, when it cannot be read.
    CQDGameObject* LoadLimboCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint32_t a_oidCreature,
                                     int32_t a_bSavedGame) override;
    // Each player-controlled creature standing in one of the areas that has no explored map of its
    // own gets a zeroed bitmap per existing area of the module.
    void PrepareExploredMaps(const uint32_t* a_pAreaIds, int32_t a_nAreas) override;
};
