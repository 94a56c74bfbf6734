// What the area defaults read and write of the area properties dialog: its working copy of the
// area settings and its display of a lighting scheme. The dialog's controls belong to the dialog.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"

class TdlgAreaProperties {
public:
    // The working copy of the area settings the dialog edits.
    struct TSettings {
        uint8_t LightingScheme = 0;
        int32_t Interior = 0;
        int32_t Natural = 0;
        int32_t Subterranean = 0;
        int32_t AmbientSndDay = 0;
        int32_t AmbientSndNight = 0;
        int32_t AmbientSndDayVol = 0;
        int32_t AmbientSndNitVol = 0;
        int32_t EnvAudio = 0;
        int32_t MusicBattle = 0;
        int32_t MusicDay = 0;
        int32_t MusicNight = 0;
        int32_t MusicDelay = 0;
        CResRef OnEnter;
        CResRef OnExit;
        CResRef OnHeartbeat;
        CResRef OnUserDefined;
        uint8_t PlayerVsPlayer = 0;
        int32_t ModListenCheck = 0;
        int32_t ModSpotCheck = 0;
        uint8_t NoRest = 0;
    };
    // Shows the scheme's number in the dialog's controls.
    void ShowLightingScheme(int32_t a_nScheme) { ShownScheme = a_nScheme; }

    TSettings Working;
    int32_t ShownScheme = -1;
};
