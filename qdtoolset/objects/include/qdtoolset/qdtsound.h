// Sound objects: one or more sound resources played everywhere in an area or at a position, once,
// in sequence, at random or looping, with intervals, volume and pitch variation, in chosen hours.
//
// Sound data fields, written in this order: "Tag", "LocName", "TemplateResRef", "Active",
// "Continuous", "Looping", "Positional", "RandomPosition", "Random" BYTE, "Elevation",
// "MaxDistance", "MinDistance", "RandomRangeX", "RandomRangeY" FLOAT, "Interval", "IntervalVrtn"
// DWORD, "PitchVariation" FLOAT, "Priority" BYTE (derived on every write), "Hours" DWORD, "Times",
// "Volume", "VolumeVrtn" BYTE, "Sounds" (struct id 0: "Sound" RESREF), "VarTable". Absent fields
// read as empty and 0. A placed sound adds "GeneratedType" DWORD and "XPosition", "YPosition",
// "ZPosition" (its z plus the elevation); its comment struct holds "PlayInToolset" and "Comment".
//
// While the area view shows sounds, each placed sound plays its list as the game would (the
// preview): UpdatePreview runs every frame, waits the interval (plus or minus the variation), picks
// the next name and plays it through the sound system's source. Random draws come from the
// project's 0-32767 generator (qdv::CrtRand), so a seeded run repeats.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "tavbase/tavstring.h"

class CTavSoundSource;

inline constexpr int32_t kSoundResType = 2035;
inline constexpr int32_t kSoundOldResType = 2034;

class TQDSound : public TQDObject {
public:
    TQDSound();
    ~TQDSound();

    void SetDefaults();
    void CopyFrom(const TQDSound& a_other);
    bool IsEqual(const TQDSound& a_other) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // Derives the priority first.
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    // 2 looping, 3 looping positional, 19 neither, 20 positional; a continuous sound of one name
    // without intervals counts as looping.
    uint8_t UpdatePriority();
    void SetElevation(float a_fElevation) { Elevation = a_fElevation; }
    // Negative distances are 0.
    void SetMinDistance(float a_fDistance) { MinDistance = a_fDistance < 0.0f ? 0.0f : a_fDistance; }
    // At most 127.
    void SetVolume(uint8_t a_nVolume) { Volume = a_nVolume > 127 ? 127 : a_nVolume; }

    uint8_t Active = 1;
    uint8_t Continuous = 1;
    float Elevation = 3.0f;
    uint8_t GeneratedType = 0;
    uint32_t Interval = 5000;
    uint32_t IntervalVrtn = 2000;
    uint8_t Looping = 0;
    float MaxDistance = 8.0f;
    float MinDistance = 2.0f;
    float PitchVariation = 0.0f;
    uint8_t Positional = 1;
    uint8_t RandomPosition = 0;
    uint8_t Priority = 0;
    uint8_t Random = 1;
    float RandomRangeX = 0.0f;
    float RandomRangeY = 0.0f;
    std::vector<CTavString> Sounds;
    uint32_t Hours = 0;
    uint8_t Times = 3;
    uint8_t Volume = 127;
    uint8_t VolumeVrtn = 0;
};

// The marker: "GI_sound_rndm" (positional, random position), "GI_sound_pos" (positional) or
// "GI_sound_area".
const char* GetSoundMarkerName(const TQDSound& a_sound);

class TQDSoundTemplate : public TQDTemplate, public TQDSound {
public:
    TQDSoundTemplate();
    ~TQDSoundTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }
};

bool ReadSoundPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);

class TQDSoundInstance : public TQDBase, public TQDSound {
public:
    TQDSoundInstance();
    TQDSoundInstance(Scene* a_pScene, TQDTemplate* a_pTemplate);
    // The orientation is not taken: a sound has no facing.
    TQDSoundInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                     float a_fPosX, float a_fPosY, float a_fPosZ);
    ~TQDSoundInstance() override;

    // The marker, its bounds, and (when the editor has sound) the preview source, started when the
    // sound is active.
    void RecreateModel() override;
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    void WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                        CResGFF* a_pGIC) override;
    void ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct, const CResGFFStructRef* a_pComment,
                       CResGFF* a_pGIC) override;
    // Showing starts the preview, hiding stops it.
    void ShowModel(bool a_bShow) override;
    virtual bool MatchesTemplate(TQDTemplate* a_pTemplate);

    // From the first name again; false stops the source.
    void StartPreview(bool a_bStart);
    void SetPreviewEnabled(bool a_bEnabled);
    bool IsPreviewEnabled() const { return m_bPreviewOn; }
    // Moves the playing sound (its z raised by the elevation, as the game places it).
    void SetSourcePosition(float a_fX, float a_fY, float a_fZ);
    // One frame of the preview: the time-of-day bit the view shows and the area's extent in y and
    // x; the frame's length is the engine clock's frame time.
    void UpdatePreview(uint8_t a_nTimeBit, float a_fAreaDepth, float a_fAreaWidth);

    bool m_bPreviewOn = true;
    std::unique_ptr<CTavSoundSource> m_pPreviewSource;
    int32_t m_nNextIndex = 0;
    float m_fWait = 0.0f;
    float m_fElapsed = 0.0f;

    // The wait before the next play in seconds, from the interval and its variation.
    float DrawWait() const;

private:
    // The index of the next name to play; -1 for none.
    int32_t NextName();
};
