// TGITFile: an area's instance file: the objects placed in the area, the area's resource name,
// the area view it belongs to, and the area-properties block of sounds and music. This form holds
// the items lying in the area; it writes the ".git" (GFF "GIT ", "V3.2") and the ".gic" of
// comments beside the area file, and turns its objects with the area.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TdlgProgress;
class TfrmViewerArea;
class TQDItemInstance;
struct TAreaProperties;

class TGITFile {
public:
    TGITFile();
    ~TGITFile();
    TGITFile(const TGITFile&) = delete;
    TGITFile& operator=(const TGITFile&) = delete;

    CResRef GetAreaResRef() const { return AreaResRef; }
    void SetAreaProperties(const TAreaProperties& a_properties);
    // a_sAreaPath is the path of the area's ".are": the ".git" and ".gic" are written beside it.
    bool Save(const CTavString& a_sAreaPath);
    // Turns every object about the old area centre by quarter turns counter-clockwise and places
    // it at the same offset from the new centre, facing turned alike (sizes in metres).
    void RotateInstances(int a_nTurns, float a_fOldWidth, TdlgProgress* a_pProgress, float a_fNewHeight,
                         float a_fNewWidth, float a_fOldHeight);

    CResRef AreaResRef;
    TfrmViewerArea* View = nullptr;
    // The "AreaProperties" block.
    int32_t AmbientSndDay = 0;
    int32_t AmbientSndNight = 0;
    uint8_t AmbientSndDayVol = 0;
    uint8_t AmbientSndNitVol = 0;
    int32_t EnvAudio = 0;
    int32_t MusicBattle = 0;
    int32_t MusicDay = 0;
    int32_t MusicNight = 0;
    int32_t MusicDelay = 0;
    // Items lying in the area ("List"), owned.
    std::vector<std::unique_ptr<TQDItemInstance>> Items;
};
