// CQDCTargetMarker: what a queued action of the player's creature shows in the world at the place
// or on the object it aims at, while the action waits in the action queue: the shared walk marker
// for a walk, a ring that says whether the target creature is hostile, sized to the creature, for
// anything else ("gui_hostile" or "gui_nonhostile" with the size letter s, m, l or h).
//
// Ownership: a ring belongs to the marker and goes with Hide (or the marker's destruction). The
// walk marker belongs to the client's walk order; the marker only takes it out of the scene.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

class Gob;

class CQDCTargetMarker {
public:
    static constexpr uint16_t kActionWalk = 0;
    static constexpr uint16_t kActionAttack = 4;
    static constexpr uint16_t kActionNoMarkerA = 17;
    static constexpr uint16_t kActionNoMarkerB = 36;
    // The client's input state in which "TargetingFeedbackMode" 1 shows markers.
    static constexpr int32_t kMarkingInputState = 2;

    CQDCTargetMarker() = default;
    ~CQDCTargetMarker() { Hide(); }
    CQDCTargetMarker(const CQDCTargetMarker&) = delete;
    CQDCTargetMarker& operator=(const CQDCTargetMarker&) = delete;

    // The model a marker of the action on the target takes: the ring of the creature, "gui_hostilem"
    // for an attack on an object the client does not know, else "gui_walkto".
    static CTavString ModelNameFor(uint16_t a_nActionType, uint32_t a_oidTarget);
    // The size letter of a creature's appearance row ("m" without the table or a usable value).
    static const char* SizeLetterFor(uint16_t a_nAppearanceType);
    // Whether the option and the client's input state let markers show at all.
    static bool MarkersAllowed();

    // Creates (or, for a walk, takes) the marker and places it; nothing when one is shown.
    void Show(uint16_t a_nActionType, uint32_t a_oidTarget, const Vector& a_vPoint);
    void Hide();
    bool IsShown() const { return m_pMarker != nullptr || m_bShared != 0; }

    // The ring made for this marker; null for a walk, which shows the shared marker.
    Gob* GetOwnMarker() const { return m_pMarker; }
    int32_t IsShared() const { return m_bShared; }
    // The model the last Show chose (empty while none is shown).
    const CTavString& GetModelName() const { return m_sModel; }

private:
    uint16_t m_nActionType = kActionWalk;
    Gob* m_pMarker = nullptr;
    // The walk marker is shown; it is looked up again when it goes, so that a walk order that went
    // with the game is never reached through a kept pointer.
    int32_t m_bShared = 0;
    CTavString m_sModel;
};
