// CQDSCreatureStats: a creature's statistics as far as the object base and the effects ask them:
// feats, class entries and immunities. The creature statistics subsystem fills this class in.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"

class CQDSCreature;

class CQDSCreatureStats {
public:
    static constexpr int kClassEntries = 3;

    struct ClassEntry {
        uint8_t m_nClass = 0xff;
        uint8_t m_nLevel = 0;
        uint8_t m_nNegativeLevels = 0;
    };

    virtual ~CQDSCreatureStats() = default;

    // 1 when the feat is in the feat list or the bonus feat list.
    virtual int HasFeat(uint16_t a_nFeat) const;
    // Class id of an entry; 0xff for an entry that does not exist.
    virtual uint8_t GetClass(uint8_t a_nEntry) const;
    // Level of an entry, the drained levels taken off with a_bSubtractDrain; 0 when none.
    virtual uint8_t GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const;
    // Sum of the levels of the entries of that class id (drain not taken off).
    int32_t GetLevelInClass(uint8_t a_nClassId) const;
    // 1 when an immunity effect covers the type against that creature.
    virtual int GetEffectImmunity(uint8_t /*a_nImmunityType*/, CQDSCreature* /*a_pVersus*/) { return 0; }

    CTavArrayList<uint16_t> m_lstFeats;
    CTavArrayList<uint16_t> m_lstBonusFeats;
    ClassEntry m_aClasses[kClassEntries];
    uint8_t m_nNumClasses = 0;
    // "FactionID"; the second faction id that counts when the creature's master offends it.
    int32_t m_nFactionId = 0;
    int32_t m_nSecondFactionId = 0;
    // "IsDM": a game master's creature; "IsPC": a player character.
    int32_t m_bIsDM = 0;
    int32_t m_bIsPC = 0;
};
