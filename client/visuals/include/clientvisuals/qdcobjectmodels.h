// The models of doors, placeables and triggers: the animated model with the class their engine
// objects are made with, and, for doors and placeables, their own names of the animation numbers
// the server sends (shared with creatures), each started in the play mode its kind of animation
// needs: a door's state animations hold (mode 2), its swings and its breaking play once (mode 3);
// a placeable's states loop (mode 0), its changes between them play once (mode 1).
//
//   door       22 "closed"  50 "opened1"  51 "opened2"  72 "dead" with the dead-animation flag,
//              else "default"; 300 "opening1"  301 "opening2"  302 "closing1"  303 "closing2"
//              304 "die"; 14 77 99 100 213-216 "damage"
//   placeable  0 "default"  72 "dead"  73 "on"  74 "off"  75 "open"  76 "close"  400 "on2off"
//              401 "off2on"  402 "close2open"  403 "open2close"  404 "die"; the damage ids "damage"
//
// A number outside its table names "pause" (door) or "default" (placeable) but plays the empty
// name at speed 1.0 in mode 0. The caller's play flags are not read. Without a loaded model a play
// does nothing and answers 0. Main thread only.
#pragma once

#include <cstdint>

#include "clientvisuals/qdcanimbase.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

// One animation number of a door or placeable as its model plays it.
struct CQDCObjectAnimation {
    CTavString m_sName;
    // False for a number outside the table: the empty name plays in mode 0 at speed 1.0.
    bool m_bKnown = false;
    int32_t m_nPlayMode = 0;
};

class CQDCTriggerModel : public CQDCAnimBase {
public:
    CQDCTriggerModel();
    ~CQDCTriggerModel() override;
    // The model of the name as a "trigger" object, whatever the part byte; 0 when no model of the
    // name exists.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
};

class CQDCDoorModel : public CQDCAnimBase {
public:
    CQDCDoorModel();
    ~CQDCDoorModel() override;
    // The model of the name as a "door" object, for part 255 only: a door has no other part, and
    // any other part byte loads nothing and answers 0.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    CTavString GetAnimationName(uint16_t a_nAnimation) override;
    // The table's name and mode, with the speed (1.0 for 0) and the start time; 1 after playing.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    CQDCObjectAnimation DescribeAnimation(uint16_t a_nAnimation) const;

    // Set for a door whose models show the destroyed state with a "dead" animation; the door copies
    // its own flag in when it makes the model.
    int32_t m_bDeadAnimation = 0;
};

class CQDCPlaceableModel : public CQDCAnimBase {
public:
    CQDCPlaceableModel();
    ~CQDCPlaceableModel() override;
    // The model of the name as a "placeable" object, whatever the part byte; 0 when no model of
    // the name exists.
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    CTavString GetAnimationName(uint16_t a_nAnimation) override;
    // As the door's, but the states 0 and 72-76 answer 0 after playing: only a change between
    // states counts as played.
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
    static CQDCObjectAnimation DescribeAnimation(uint16_t a_nAnimation);
};
