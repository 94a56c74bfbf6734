// The records a player keeps about what its client was last sent: one per known game object, one
// per party member, the journal, the panels (store, character sheet, own and other inventory)
// and the details of the controlled creature. The message writers and the panel code fill them
// in; the player only creates, resets and deletes them.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"

// The state of one game object last sent to the client.
struct CQDSLastUpdateObject {
    virtual ~CQDSLastUpdateObject() = default;
    uint32_t m_nObjectId = QD_OBJECT_INVALID;
};

// The state of one party member last sent to the party bar.
struct CQDSLastUpdatePartyMember {
    virtual ~CQDSLastUpdatePartyMember() = default;
    uint32_t m_nObjectId = QD_OBJECT_INVALID;
};

// The journal as last sent; a new one is sent whole.
struct CQDSJournal {
    virtual ~CQDSJournal() = default;
    int32_t m_bResend = 1;
};

struct CQDSStoreState {
    virtual ~CQDSStoreState() = default;
    uint32_t m_nStoreId = QD_OBJECT_INVALID;
};

struct CQDSCharacterSheetState {
    virtual ~CQDSCharacterSheetState() = default;
    uint32_t m_nObjectId = QD_OBJECT_INVALID;
};

// An inventory panel: the object shown, and the container open in it with its page count last
// sent.
struct CQDSInventoryState {
    virtual ~CQDSInventoryState() = default;
    uint32_t m_nObjectId = QD_OBJECT_INVALID;
    uint32_t m_nContainerId = QD_OBJECT_INVALID;
    // The value given with the open container (1 when a used placeable opened it).
    int32_t m_nContainerValue = 0;
    int32_t m_nContainerPages = 1;
};

// Last-sent details of the controlled creature; a new one sends everything.
struct CQDSCreatureSnapshot {
    virtual ~CQDSCreatureSnapshot() = default;
    int32_t m_bInitialised = 0;
    void Initialise() { m_bInitialised = 1; }
};
