// CQDGameObject: the base of every object of the game world, on the server and on the client. It
// carries the object id, the object type and the kind queries through which code that holds a
// base pointer reaches the object as its own class.
//
// Object id (32 bits): 0x7f000000 is the invalid object. Bit 31 selects one half of the object
// array (on the client it marks the objects announced by the server). The other 31 bits are a key
// of at most 0x00ffffff (handed out upward) or from 0x7f000001 to 0x7fffffff (handed out downward).
#pragma once

#include <cstdint>

constexpr uint32_t QD_OBJECT_INVALID = 0x7f000000;

enum : uint8_t {
    QD_OBJECT_TYPE_MODULE = 3,
    QD_OBJECT_TYPE_AREA = 4,
    QD_OBJECT_TYPE_CREATURE = 5,
    QD_OBJECT_TYPE_ITEM = 6,
    QD_OBJECT_TYPE_TRIGGER = 7,
    QD_OBJECT_TYPE_PROJECTILE = 8,  // client only
    QD_OBJECT_TYPE_PLACEABLE = 9,
    QD_OBJECT_TYPE_DOOR = 10,
    QD_OBJECT_TYPE_AREA_OF_EFFECT = 11,
    QD_OBJECT_TYPE_WAYPOINT = 12,
    QD_OBJECT_TYPE_ENCOUNTER = 13,
    QD_OBJECT_TYPE_STORE = 14,
    QD_OBJECT_TYPE_SOUND = 16,
};

class CQDCObject;
class CQDSObject;
class CQDCDoor;
class CQDSDoor;
class CQDCModule;
class CQDSModule;
class CQDCArea;
class CQDSArea;
class CQDCCreature;
class CQDSCreature;
class CQDCItem;
class CQDSItem;
class CQDCTrigger;
class CQDSTrigger;
class CQDCProjectile;
class CQDSPlayerTurd;
class CQDSPlaceable;
class CQDCPlaceable;
class CQDSAreaOfEffectObject;
class CQDCAreaOfEffectObject;
class CQDSWaypoint;
class CQDSEncounter;
class CQDCStore;
class CQDSStore;
class CQDSSound;
class CQDCSoundObject;

class CQDGameObject {
public:
    CQDGameObject(uint8_t a_nObjectType, uint32_t a_nId);
    // Objects that are registered in an object array unregister themselves here, in their own
    // destructors; the base does not know the array.
    virtual ~CQDGameObject();

    // The base keeps the id given at construction; client objects store a new id, the server
    // creature also moves its own entries that are keyed by it.
    virtual void SetId(uint32_t a_nId);
    virtual void SetTimestamps(uint64_t a_nTime);

    // Each kind answers its own query and the query of its side (client or server); every other
    // query answers null. Finders check the object type first, then ask the matching query.
    virtual CQDCObject* AsClientObject() { return nullptr; }
    virtual CQDSObject* AsServerObject() { return nullptr; }
    virtual CQDCDoor* AsClientDoor() { return nullptr; }
    virtual CQDSDoor* AsServerDoor() { return nullptr; }
    virtual CQDCModule* AsClientModule() { return nullptr; }
    virtual CQDSModule* AsServerModule() { return nullptr; }
    virtual CQDCArea* AsClientArea() { return nullptr; }
    virtual CQDSArea* AsServerArea() { return nullptr; }
    virtual CQDCCreature* AsClientCreature() { return nullptr; }
    virtual CQDSCreature* AsServerCreature() { return nullptr; }
    virtual CQDCItem* AsClientItem() { return nullptr; }
    virtual CQDSItem* AsServerItem() { return nullptr; }
    virtual CQDCTrigger* AsClientTrigger() { return nullptr; }
    virtual CQDSTrigger* AsServerTrigger() { return nullptr; }
    virtual CQDCProjectile* AsClientProjectile() { return nullptr; }
    // The record that a departed player leaves in the module.
    virtual CQDSPlayerTurd* AsServerPlayerTurd() { return nullptr; }
    virtual CQDSPlaceable* AsServerPlaceable() { return nullptr; }
    virtual CQDCPlaceable* AsClientPlaceable() { return nullptr; }
    virtual CQDSAreaOfEffectObject* AsServerAreaOfEffectObject() { return nullptr; }
    virtual CQDCAreaOfEffectObject* AsClientAreaOfEffectObject() { return nullptr; }
    virtual CQDSWaypoint* AsServerWaypoint() { return nullptr; }
    virtual CQDSEncounter* AsServerEncounter() { return nullptr; }
    virtual CQDCStore* AsClientStore() { return nullptr; }
    virtual CQDSStore* AsServerStore() { return nullptr; }
    virtual CQDSSound* AsServerSound() { return nullptr; }
    virtual CQDCSoundObject* AsClientSound() { return nullptr; }

    uint32_t m_idSelf;
    uint8_t m_nObjectType;
};
