// The client's sound system made from [Sound Options] of ".\qdv.ini".
#pragma once

#include <memory>

#include "sound/sounddevice.h"

class CQDClientProgram;

// Reads the voice counts and the provider, creates the program's sound system on the device and
// applies the volumes, speaker type, room effects and balance that the file holds. Missing keys
// are not written. With sound disabled the system is made without an internal part.
void LoadSoundOptions(CQDClientProgram& r_program, std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice);
