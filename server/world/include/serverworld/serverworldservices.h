// CServerWorldServices: the server application's services table with the world objects' entries.
// It derives from the creature's table and fills in what the area asks of items and stores (their
// instance readers and placement). What items and stores need of subsystems that are not built yet
// it reaches through its own entries: the creature's gold and the message writers of items,
// containers and stores. Tests install small recording tables.
//
// Making the table registers the item property effect (type 91) with the effect list handlers
// built after it.
#pragma once

#include <cstdint>

#include "servercreature/servercreatureservices.h"

class CQDSItem;
class CQDSPlayer;

class CServerWorldServices : public CServerCreatureServices {
public:
    CServerWorldServices();

    // ---- The creature's gold ----
    // The creature's own purse (capped at 999999999, feedback 148 and 149 with the amount that
    // actually changed when asked).
    virtual int32_t GetCreatureGold(CQDSCreature* a_pCreature);
    virtual void AddCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback);
    virtual void RemoveCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback);

    // ---- What the creature's later parts fill in ----
    // The trade of that creature gives up the item it offered.
    virtual void PullItemFromBarter(uint32_t /*a_oidBarterOwner*/, CQDSItem* /*a_pItem*/) {}

    // ---- Messages ----
    // The item's use state: with a_bFull the whole item update, else the usable mask, the mask of
    // changed uses and the eight uses.
    virtual void SendItemUseState(CQDSPlayer* /*a_pPlayer*/, CQDSItem* /*a_pItem*/, int /*a_bFull*/,
                                  uint8_t /*a_nChangedUses*/)
    {
    }
    // An added item merged into a stack elsewhere in the grid.
    virtual void SendItemStacked(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidItem*/) {}
    // The container shown in the player's panel (the invalid id: none).
    virtual void SendOpenContainer(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_oidContainer*/) {}
    // The answer to a purchase or sale: result, item and the store's gold.
    virtual void SendStoreReply(CQDSPlayer* /*a_pPlayer*/, int /*a_nResult*/, uint32_t /*a_oidItem*/,
                                int32_t /*a_nStoreGold*/)
    {
    }

    // ---- The area's item and store entries ----
    CQDSObject* LoadItemInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddItemToArea(CQDSObject* a_pItem, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                       int a_bNotRestoring) override;
    CQDSObject* LoadStoreInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                  const float* a_pFacing) override;
    void AddStoreToArea(CQDSObject* a_pStore, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                        int a_bNotRestoring) override;
};

// The world's table: the installed services table when it is one (or derives from one), else a
// table of least bodies.
CServerWorldServices& GetWorldServices();
// Files type 91 with the effect list handlers made from now on.
void RegisterItemPropertyEffect();
