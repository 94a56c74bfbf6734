// The client's sound system made from [Sound Options] of ".\qdv.ini".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math3d/vector.h"
#include "sound/sounddevice.h"
#include "tavbase/resref.h"

class CQDClientProgram;

// Reads the voice counts and the provider, creates the program's sound system on the device and
// applies the volumes, speaker type, room effects and balance that the file holds. Missing keys
// are not written. With sound disabled the system is made without an internal part.
void LoadSoundOptions(CQDClientProgram& r_program, std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice);

// ---- Sounds of the client world at a place ----
// The visuals play their one-shot and looping sounds through here: a one-shot goes to the program's
// sound system (nothing while there is none or for an empty name), and every request, with or
// without sound, is also kept in a short record (name, priority group, position as played, looping)
// so that what the world asked for can be seen in the client's traces and in tests.
struct CQDCPlayedSound {
    CResRef m_cName;
    uint8_t m_nGroup = 0;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    int32_t m_bLooping = 0;
    // Milliseconds the sound waits before it plays.
    uint32_t m_nDelay = 0;
};
// Plays the sound once at (x, y, z + height).
void PlayClientSoundAt(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup);
// The same after a_nDelay milliseconds.
void PlayClientSoundAtAfter(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup,
                            uint32_t a_nDelay);
// Records a one-shot source that its owner made and plays (a creature's voice).
void RecordClientSound(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup);
// Records a looping source started by its owner (the owner keeps and plays the source itself).
void RecordClientLoopingSound(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup);
// The latest requests, oldest first (at most kPlayedSoundsKept).
constexpr size_t kPlayedSoundsKept = 64;
const std::vector<CQDCPlayedSound>& GetPlayedClientSounds();
void ClearPlayedClientSounds();
