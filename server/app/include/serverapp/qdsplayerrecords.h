// The records a player keeps about what its client was last sent: one per known game object, one
// per party member, the journal, the panels (store, character sheet, own and other inventory)
// and the details of the controlled creature. The message writers and the panel code fill them
// in; the player only creates, resets and deletes them.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "serverapp/qdsplayerpanels.h"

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

// Last-sent details of the controlled creature; a new one sends everything.
struct CQDSCreatureSnapshot {
    virtual ~CQDSCreatureSnapshot() = default;
    int32_t m_bInitialised = 0;
    void Initialise() { m_bInitialised = 1; }
};
