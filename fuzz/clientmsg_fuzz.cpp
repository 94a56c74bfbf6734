// Feeds arbitrary player messages to the server's reader of them, on a running server (the
// message-test fixture) whose connections 1, 2 and 3 joined as a player, a game master and a
// server administrator; 40 is connected to nothing. The player and the game master each control
// a creature that stands in an area beside a door and a placeable, so that the orders act.
//
// Input layout:
//   byte 0   bits 0-1 choose the sender: connection 1, 2, 3 or 40
//            bit 2 puts the creatures in combat with the placeable as opponent
//            bit 3 makes the creatures not commandable, bit 4 puts them in the portal state
//            bit 7 takes the direction letter from byte 1
//   byte 1   the direction letter when bit 7 of byte 0 is set; otherwise ignored and 'p' used,
//            so that nearly every input reaches a reader
//   byte 2   major
//   byte 3   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
// Object ids (as they travel, top bit set): area 0x80000100, the player's creature 0x80000101,
// the game master's 0x80000102, door 0x80000103, placeable 0x80000104.
// The game-master edit seeds (gmobj_*) spawn, apply, delete and restyle with these ids.
//
// Seeds are in fuzz/corpus/clientmsg. Run it with a fresh folder first, so new inputs do not land
// among the seeds:
//   mkdir -p build-fuzz/corpus-clientmsg
//   build-fuzz/fuzz/clientmsg_fuzz -max_total_time=600 build-fuzz/corpus-clientmsg fuzz/corpus/clientmsg
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/networkprofiler.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverobject/qdsvartable.h"
#include "testsupport/messageserver.h"
#include "fuzzserver.h"

namespace {

constexpr int32_t kSenders[4] = {1, 2, 3, 40};
constexpr uint32_t kArea = 0x100;
constexpr uint32_t kPlayerCreature = 0x101;
constexpr uint32_t kGameMasterCreature = 0x102;
constexpr uint32_t kDoor = 0x103;
constexpr uint32_t kPlaceable = 0x104;

// A door or placeable: only its kind and place matter to the orders.
class FuzzWorldObject : public CQDSObject {
public:
    FuzzWorldObject(uint8_t a_nType, uint32_t a_nId) : CQDSObject(a_nType, a_nId, 1, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

struct World {
    std::unique_ptr<CQDSArea> area;
    std::unique_ptr<CQDSCreature> creatures[2];
    std::unique_ptr<FuzzWorldObject> door;
    std::unique_ptr<FuzzWorldObject> placeable;
};

// Made once after the server (whose object array holds them); never destroyed, as the server
// itself lives until the process ends.
World& TheWorld()
{
    static World* s_pWorld = [] {
        auto* l_pWorld = new World;
        l_pWorld->area = std::make_unique<CQDSArea>(CResRef("fuzzarea"), 0, kArea);
        const uint32_t l_aIds[2] = {kPlayerCreature, kGameMasterCreature};
        for (int i = 0; i < 2; ++i) {
            l_pWorld->creatures[i] = std::make_unique<CQDSCreature>(l_aIds[i], 1);
            l_pWorld->creatures[i]->AddToArea(l_pWorld->area.get(), 10.0f + static_cast<float>(i), 10.0f, 0.0f, 0);
            l_pWorld->creatures[i]->m_bPlayerCharacter = 1;
            qdv::fuzz::AdmittedServer().App().GetClientObject(i + 1, 1)->AsPlayer()->m_nGameObjectId = l_aIds[i];
        }
        l_pWorld->door = std::make_unique<FuzzWorldObject>(QD_OBJECT_TYPE_DOOR, kDoor);
        l_pWorld->placeable = std::make_unique<FuzzWorldObject>(QD_OBJECT_TYPE_PLACEABLE, kPlaceable);
        for (FuzzWorldObject* l_pObject : {l_pWorld->door.get(), l_pWorld->placeable.get()}) {
            l_pObject->m_oidArea = kArea;
            l_pObject->m_vPosition[0] = 12.0f;
            l_pObject->m_vPosition[1] = l_pObject == l_pWorld->door.get() ? 10.0f : 12.0f;
        }
        return l_pWorld;
    }();
    return *s_pWorld;
}

// Game-master commands (majors 31 and 39, obeyed from connection 2) may move, kill or set aside
// the creatures and give them variables: the world is put back for the next input.
void RestoreAfterGameMaster(World& r_world)
{
    for (std::unique_ptr<CQDSCreature>& r_pCreature : r_world.creatures) {
        if (r_pCreature->GetArea() != r_world.area.get()) {
            if (r_pCreature->GetArea() != nullptr) {
                r_pCreature->RemoveFromArea();
            }
            r_pCreature->AddToArea(r_world.area.get(), r_pCreature->m_vPosition[0], 10.0f, 0.0f, 0);
        }
        CQDSVarTable& r_table = r_pCreature->m_cLocalVariables;
        while (r_table.Count() > 0) {
            const CTavString l_sName = r_table.At(0).m_sName;
            switch (r_table.At(0).m_nType) {
            case CQDSVarTable::VAR_INTEGER:
                r_table.DestroyInt(l_sName);
                break;
            case CQDSVarTable::VAR_FLOAT:
                r_table.DestroyFloat(l_sName);
                break;
            case CQDSVarTable::VAR_STRING:
                r_table.DestroyString(l_sName);
                break;
            case CQDSVarTable::VAR_OBJECT:
                r_table.DestroyObject(l_sName);
                break;
            default:
                r_table.DestroyLocation(l_sName);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    qdv::test::MessageServer& r_server = qdv::fuzz::AdmittedServer();
    World& r_world = TheWorld();
    if (a_nSize < 4) {
        return 0;
    }
    const uint8_t l_nFlags = a_pData[0];
    for (std::unique_ptr<CQDSCreature>& r_pCreature : r_world.creatures) {
        r_pCreature->m_bInCombat = (l_nFlags & 0x04) != 0 ? 1 : 0;
        r_pCreature->m_oidAttackTarget = (l_nFlags & 0x04) != 0 ? kPlaceable : QD_OBJECT_INVALID;
        r_pCreature->m_bCommandable = (l_nFlags & 0x08) != 0 ? 0 : 1;
        r_pCreature->m_nPortalState = (l_nFlags & 0x10) != 0 ? 1 : 0;
    }
    const int32_t l_nSender = kSenders[l_nFlags & 3];
    std::vector<uint8_t> l_message(a_pData + 1, a_pData + a_nSize);
    if ((l_nFlags & 0x80) == 0) {
        l_message[0] = 'p';
    }
    // Game-master object edits (GameObjUpdate) act only while a module is loaded; one stands in for
    // those messages alone, so that the other readers keep meeting the server without a module.
    // The deletions they queue are dropped again: the world's objects stay for the next input.
    static CQDSModule* s_pEditModule = new CQDSModule(CTavString("fuzzmodule"), 0);
    const bool l_bEdit = l_message[1] == QD_MAJOR_GAME_OBJ_UPDATE;
    r_server.Internal().m_nModuleId = l_bEdit ? s_pEditModule->m_idSelf : QD_OBJECT_INVALID;
    r_server.Message().HandleClientMessage(l_nSender, l_message.data(), static_cast<uint32_t>(l_message.size()));
    if (CServerAIMaster* l_pMaster = l_bEdit ? r_server.App().GetServerAIMaster() : nullptr) {
        l_pMaster->ClearEventQueue();
    }

    if (l_message[1] == QD_MAJOR_DUNGEON_MASTER || l_message[1] == QD_MAJOR_DUNGEON_MASTER_GROUP) {
        RestoreAfterGameMaster(r_world);
    }

    // The reader answers nothing back and changes no connection.
    CServerTavApp& r_app = r_server.App();
    if (r_app.GetClientObject(1, 1) == nullptr || r_app.GetClientObject(2, 1) == nullptr ||
        r_app.GetClientObject(3, 2) == nullptr || r_app.GetClientObject(40, 0) != nullptr) {
        __builtin_trap();
    }
    // Orders only queue: the creatures stay where they are, and their queues are emptied for the
    // next input.
    for (std::unique_ptr<CQDSCreature>& r_pCreature : r_world.creatures) {
        if (r_pCreature->GetArea() != r_world.area.get()) {
            __builtin_trap();
        }
        r_pCreature->ClearAllActions();
    }
    return 0;
}
