// CQDSArea: an area of the running module as the server objects see it: the object array finds it
// by id (object type 4), and objects that move tell it, so that it can keep its position index.
// The module and area subsystem fills this class in.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"

class CQDSObject;

class CQDSArea : public CQDGameObject {
public:
    explicit CQDSArea(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_AREA, a_nId) {}
    CQDSArea* AsServerArea() override { return this; }

    // An object of this area moved to its new position.
    virtual void UpdateObjectPosition(CQDSObject* /*a_pObject*/) {}
};
