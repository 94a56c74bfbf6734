// The records a player keeps about what its client was last sent: one per known game object, one
// per party member, the journal, the panels (store, character sheet, own and other inventory)
// and the details of the controlled creature. The message writers and the panel code fill them
// in; the player only creates, resets and deletes them.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"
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

// One quest of a creature's journal, as the server keeps it and sends it.
struct CQDSJournalEntry {
    CTavLocString m_sName;
    CTavLocString m_sText;
    // Calendar day and time of day of the last change; -1 none.
    int32_t m_nDate = -1;
    int32_t m_nTime = -1;
    CTavString m_sTag;
    // The "ID" of the current entry.
    int32_t m_nState = 0;
    int32_t m_nPriority = -1;
    int16_t m_nPicture = -1;
    // The current entry ends the quest.
    int32_t m_bEnd = 0;
    int32_t m_nSpare = 0;
    // 1 when the last change was announced to the player.
    int32_t m_bShown = 0;
};

// One quest's changes waiting for the player's next updates: a mask of the flags below and the tag.
struct CQDSJournalChange {
    enum : uint16_t {
        NAME = 0x01,
        TEXT = 0x02,
        DATE = 0x04,
        TIME = 0x08,
        STATE = 0x10,
        PRIORITY = 0x20,
        PICTURE = 0x40,
        FOUND = 0x80,
        QUIET = 0x100,
        REMOVED = 0x4000,
        NEW = 0x8000,
    };
    uint16_t m_nFlags = 0;
    CTavString m_sTag;
};

// The journal client state of a player: a new one is sent whole. A client that takes whole
// updates gets each changed quest at once; others collect change records in the pending list,
// which stays shut while m_bPendingClosed is set.
struct CQDSJournalPanelState {
    virtual ~CQDSJournalPanelState() = default;
    int32_t m_bResend = 1;
    int32_t m_bWholeUpdates = 0;
    int32_t m_bPendingClosed = 0;
    CTavArrayList<CQDSJournalChange> m_lstPending;
};

// Last-sent details of the controlled creature; a new one sends everything.
struct CQDSCreatureSnapshot {
    virtual ~CQDSCreatureSnapshot() = default;
    int32_t m_bInitialised = 0;
    void Initialise() { m_bInitialised = 1; }
};
