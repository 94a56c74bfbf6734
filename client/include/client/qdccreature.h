// CQDCCreature: the client's copy of a creature. This holds what the chat lines and feedback texts
// reach: its statistics (the name), its portrait and the entries of its sound set; the client world
// adds the rest of the creature.
#pragma once

#include <cstdint>
#include <map>

#include "client/qdccreaturestats.h"
#include "client/qdcobject.h"

// One line of a creature's sound set: the text shown and the sound said.
struct CQDCSoundSetEntry {
    CTavString m_sText;
    CResRef m_cSound;
};

class CQDCCreature : public CQDCObject {
public:
    // The sound-set entry a creature says with a spoken line.
    static constexpr uint16_t kTalkSoundEntry = 34;

    explicit CQDCCreature(uint32_t a_nId);
    ~CQDCCreature() override;

    CQDCCreature* AsClientCreature() override { return this; }

    // The entry of the creature's sound set: 0 without a loaded sound set; a missing entry reads
    // empty.
    int GetSoundSetEntry(uint16_t a_nEntry, CTavString& r_sText, CResRef& r_cSound) const;
    // Says the sound-set entry when the set names an existing wave for it, in place of the voice
    // the creature was saying (1.5 above the creature when positional).
    void PlaySoundSetEntry(uint16_t a_nEntry, int32_t a_bPositional);

    CQDCCreatureStats m_stats;
    int32_t m_bSoundSetLoaded = 0;
    std::map<uint16_t, CQDCSoundSetEntry> m_soundSet;
    std::unique_ptr<CTavSoundSource> m_pVoiceSound;
    // The entries said, in order.
    std::vector<uint16_t> m_aSoundSetPlayed;

    // While the equipment is locked, equipping answers a feedback line instead; the exemption keeps
    // the quick bar usable meanwhile. The panels that show the lock read them.
    void SetEquipmentLocked(int32_t a_bLocked) { m_bEquipmentLocked = a_bLocked; }
    void SetQuickBarExempt(int32_t a_bExempt) { m_bQuickBarExempt = a_bExempt; }
    int32_t m_bEquipmentLocked = 0;
    int32_t m_bQuickBarExempt = 0;
};
