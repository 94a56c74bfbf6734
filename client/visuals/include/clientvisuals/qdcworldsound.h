// The client world's sounds at places: effects, areas of effect and conjure visuals play one-shots
// raised above a point in a priority group, and keep looping sources that follow them. Both go
// through the program's sound system when there is one; without it nothing is heard and the
// sources exist without a playing part.
//
// The latest one-shots asked for are kept with their name, group and raised position, so that the
// effects' sounds can be followed without a sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math3d/vector.h"
#include "tavbase/resref.h"

class CTavSoundSource;

struct CQDCWorldSoundRequest {
    CResRef m_cName;
    uint8_t m_nGroup;
    // The point the sound plays at, the height offset added.
    Vector m_vPosition;
};

// Plays the sound once at (x, y, z + a_fRaise); nothing for an empty name.
void QDCPlaySoundAt(const CResRef& a_cName, const Vector& a_vPosition, float a_fRaise, uint8_t a_nGroup);

// A looping positional source of the sound in the group, placed at the raised point and playing;
// the caller owns it (deleting it stops it). Null for an empty name.
std::unique_ptr<CTavSoundSource> QDCStartLoopingSound(const CResRef& a_cName, const Vector& a_vPosition,
                                                      float a_fRaise, uint8_t a_nGroup);

// Oldest first; at most the latest 64.
const std::vector<CQDCWorldSoundRequest>& GetWorldSoundRequests();
void ClearWorldSoundRequests();
