// CQDCConjureVisuals: the effect models a creature shows while it conjures a spell and when it
// casts it: one set glowing at its head ("headconjure"), its hand ("handconjure") and on the
// ground under it ("root") while it conjures, and a second set that flashes at the same places when
// the spell is cast, while the conjure set plays "fade" and goes.
//
//   empty -> conjuring (conjure set looping) -> cast (cast set once, conjure set fading; pending)
//         -> conjure set removed ("donefade", or the 5 s conjure delay)
//         -> cast set removed (the 5 s cast delay after that) -> empty
//
// Each creature owns one record; it owns the six engine objects it made. Main thread only.
#pragma once

#include <cstdint>

#include "math3d/vector.h"
#include "tavbase/resref.h"

class CLumObject;
class CQDCObject;
class Gob;

class CQDCConjureVisuals {
public:
    enum ESlot : int32_t { kHead = 0, kHand = 1, kGround = 2, kSlots = 3 };
    static constexpr uint32_t kRemovalDelayMs = 5000;
    static constexpr float kSoundRaise = 1.5f;
    static constexpr uint8_t kSoundGroup = 11;

    CQDCConjureVisuals() = default;
    // Removes both sets.
    ~CQDCConjureVisuals();
    CQDCConjureVisuals(const CQDCConjureVisuals&) = delete;
    CQDCConjureVisuals& operator=(const CQDCConjureVisuals&) = delete;

    // Each non-empty model is made (the ground one as "conjuregroundvisual", the others as
    // "conjurevisual"), hangs at its node of the creature's model and loops "conjure01"; then each
    // non-empty sound plays once at the creature's hand (its own position without such a node),
    // raised by 1.5. A model that cannot be made leaves its slot empty. 1.
    int StartConjure(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround, const CResRef& a_cSound1,
                     const CResRef& a_cSound2, CQDCObject* a_pCreature);
    // The cast set ("castvisual", "castgroundvisual") plays "cast01" once at the same nodes; every
    // conjure model plays "fade" once. 1.
    int StartCast(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround, CQDCObject* a_pCreature);
    void RemoveConjure();
    void RemoveCast();
    // Conjure models that finished their fade go; while pending, the conjure delay and then the
    // cast delay count down and remove their set when they run out. A frame longer than the
    // conjure delay removes the conjure set and leaves the cast delay for the next frame.
    void Update(uint32_t a_nElapsed);
    // Starts both delays at 5000 ms, not yet counting: a conjure began, or a cast without one.
    void ResetDelays();

    Gob* m_apConjure[kSlots] = {nullptr, nullptr, nullptr};
    Gob* m_apCast[kSlots] = {nullptr, nullptr, nullptr};
    uint32_t m_nConjureDelay = 0;
    uint32_t m_nCastDelay = 0;
    uint32_t m_bPending = 0;
    uint32_t m_abConjureDone[kSlots] = {0, 0, 0};

private:
    // The engine's "donefade" event of a conjure model.
    static void OnDoneFade(CLumObject* a_pObject, const char* a_pEvent, void* a_pData);
    static void Release(Gob*& r_pModel);
};

// The name the record went by before it held the conjure set.
using CQDCCastVisuals = CQDCConjureVisuals;
