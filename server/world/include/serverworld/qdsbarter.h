// CQDSBarter: one side of a trade between two player characters. Each creature owns at most one
// (CQDSCreature::GetBarter). A trade pairs the two creatures' barters: each side fills its offer
// (a 3 x 10 grid of 30 cells) from its own inventory, locks it and accepts; when both sides have
// locked and accepted the offers change hands.
//
// States of a side: idle (no other creature) -> open (StartBarter) -> locked -> accepted -> idle
// after the exchange or CloseBarter. Offers change only while open. Unlocking withdraws both
// sides' acceptance.
//
// An offered item keeps its identity: its possessor is invalid and its barter owner names this
// side's creature, so that an item destroyed meanwhile can be pulled out of the offer. Items that
// find no room at the end of a trade are dropped at the receiver's (or, when closed, the owner's)
// feet rather than lost.
//
// Refusals answer 0 and change nothing; lock and accept refusals tell the player the status code
// (7 lock refused, 9 accept refused) with the current state; 5 tells that an item was pulled out.
#pragma once

#include <cstdint>
#include <memory>

class CQDSCreature;
class CQDSItem;
class CQDSItemRepository;
class CQDSPlayer;

// What each client was last sent of this side's offer: the trader's own client (own copy) and
// the partner's client (partner copy); the trade clears both when it ends.
class CQDSLastSentInventory;

class CQDSBarter {
public:
    static constexpr uint8_t kStateInitiatorLocked = 1;
    static constexpr uint8_t kStateInitiatorAccepted = 2;
    static constexpr uint8_t kStateOtherLocked = 4;
    static constexpr uint8_t kStateOtherAccepted = 8;
    static constexpr int32_t kStatusPulledOut = 5;
    static constexpr int32_t kStatusLockRefused = 7;
    static constexpr int32_t kStatusAcceptRefused = 9;

    explicit CQDSBarter(CQDSCreature* a_pOwner);
    ~CQDSBarter();
    CQDSBarter(const CQDSBarter&) = delete;
    CQDSBarter& operator=(const CQDSBarter&) = delete;

    void StartBarter(uint32_t a_oidOther, int a_bInitiator);
    // 1 offered (the cell it took in r_nX, r_nY), 0 refused.
    int AddItem(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY);
    // 1 back in the inventory (its cell in r_nX, r_nY), 0 refused.
    int RemoveItem(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY);
    int MoveItem(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY);
    // 1 when the item was in the offer (it is being destroyed).
    int PullItemOut(CQDSItem* a_pItem);
    int SetListLocked(int a_bValue);
    int SetListAccepted(int a_bValue);
    uint8_t GetState();
    void CloseBarter();

    CQDSItemRepository* GetOffer() const { return m_pOffer.get(); }
    bool IsOpenForChanges() const;
    CQDSLastSentInventory* GetOwnCopy() const { return m_pOwnState.get(); }
    CQDSLastSentInventory* GetPartnerCopy() const { return m_pOtherState.get(); }

    int32_t m_bLocked = 0;
    int32_t m_bAccepted = 0;
    int32_t m_bInitiator = 0;
    uint32_t m_oidOther = 0x7f000000;
    // A flag the trader's client sets on its side; the trade itself does not read it.
    int32_t m_bClientFlag = 0;

private:
    // Each offered item goes to the receiver's inventory or, without room, to the ground at its
    // feet; the giver is the caller of the acquired events.
    void HandOver(CQDSCreature* a_pGiver, CQDSCreature* a_pReceiver);
    void Reset();
    void RefuseAccept();
    // The trade's answer (35.11) to the player: only the lock and acceptance refusals carry the
    // trade state, the item answers carry 0.
    void SendStatus(CQDSPlayer* a_pPlayer, int32_t a_nCode, uint32_t a_oidItem);

    CQDSCreature* m_pOwner;
    std::unique_ptr<CQDSItemRepository> m_pOffer;
    std::unique_ptr<CQDSLastSentInventory> m_pOwnState;
    std::unique_ptr<CQDSLastSentInventory> m_pOtherState;
};
