// CServerCreatureServices: the server application's services table with the creature's entries.
// The creature reaches through it what belongs to subsystems that are not built yet: the equip
// rules, the faction manager, the combat round's file part,
// and the message writers of its feedback, voice, text and quick-bar updates. Each entry's body
// here is the least a server needs while the subsystem is missing; the subsystem's own table,
// derived from this one, fills it in, and tests install small recording tables.
#pragma once

#include <cstdint>

#include "servermodule/servermoduleservices.h"
#include "tavbase/tavstring.h"

class CQDSCreature;
class CResGFF;
struct CResGFFStructRef;

class CServerCreatureServices : public CServerModuleServices {
public:
    // ---- Messages ----
    // A feedback message of that kind (minor) to the player; the record stays the caller's. The
    // least body hands it to the server's feedback entry under the number in its integer 9.
    virtual void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord);
    // The voice message: the creature speaks the value (1-3).
    virtual void SendVoice(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidCreature*/, int32_t /*a_nValue*/) {}
    // A plain text line of feedback.
    virtual void SendFeedbackText(CQDSPlayer* /*a_pPlayer*/, const CTavString& /*a_sText*/) {}
    // One button of the player's quick bar changed.
    virtual void SendQuickBarButton(CQDSPlayer* /*a_pPlayer*/, uint8_t /*a_nIndex*/) {}

    // ---- Items ----
    // Whether the creature may wear the item in the slot.
    virtual int CanEquipItem(CQDSCreature* /*a_pCreature*/, uint32_t /*a_oidItem*/, uint32_t /*a_nSlotBit*/)
    {
        return 1;
    }

    // ---- Factions ----
    virtual bool FactionExists(int32_t /*a_nFactionId*/) { return false; }
    // Moves the creature into the faction.
    virtual void JoinFaction(CQDSCreature* /*a_pCreature*/, int32_t /*a_nFactionId*/) {}
    // A new faction with the creature as its only member; its id (-1 when none can be made).
    virtual int32_t CreateOwnFaction(CQDSCreature* /*a_pCreature*/) { return -1; }
    virtual int32_t GetDefaultFactionId() { return -1; }
    // The number of factions (the length of a player character's reputation list) and the
    // default standing of a player character towards the faction.
    virtual int32_t GetFactionCount() { return 0; }
    virtual int32_t GetDefaultReputation(int32_t /*a_nFactionId*/) { return 50; }
    // The one-party setting of the server.
    virtual bool IsOneParty() { return false; }

    // ---- Placeables ----
    // The placeable's seat is free again: its sitter becomes the invalid id.
    virtual void ReleaseSeat(uint32_t /*a_oidPlaceable*/) {}

    // ---- Combat round ----
    // Fills "CombatRoundData" while a round is active.
    virtual void SaveCombatRound(CQDSCreature* /*a_pCreature*/, CResGFF* /*a_pGFF*/, CResGFFStructRef* /*a_pStruct*/) {}

    // ---- The area's creature entries ----
    // A new registered creature under the element's id (a fresh one for the invalid id) read from
    // the element (with the restoring flag), its object state and, when restoring, its personal
    // reputation; null, with nothing left registered, when it cannot be read or its id is taken.
    CQDSObject* LoadCreatureInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                     int a_bRestoring) override;
    // The creature enters the area at the position.
    void AddCreatureToArea(CQDSObject* a_pCreature, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                           int a_bRestoring) override;
    bool IsReaddingToArea(CQDSObject* a_pCreature) override;
    CQDSPathfindInfo* GetPathfindInfo(CQDSObject* a_pCreature) override;
    bool AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect) override;
};

// The creature's table: the installed services table when it is one (or derives from one), else
// a table of least bodies.
CServerCreatureServices& GetCreatureServices();
