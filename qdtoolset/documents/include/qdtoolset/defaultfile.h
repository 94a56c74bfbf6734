// Area defaults: named sets of an area's sound, music, script, flag and lighting settings, kept in
// the three ini-form resources "AreaG", "AreaO" and "AreaL" (type 7). TDefaultFile reads their entry
// names once and copies one named entry into an area or into the area properties dialog.
//
// The files come with the installation and with hak paks: every value is parsed with the locale-free
// parsers of the tileset reader, and a value that does not read leaves its setting as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/resset.h"
#include "tavbase/tavstring.h"

class TArea;
class TdlgAreaProperties;

// The working copy of the settings an entry may change.
struct DFTAreaValues {
    int32_t EnvScheme = 0;
    int32_t Interior = 0;
    int32_t Natural = 0;
    int32_t Subterranean = 0;
    int32_t AmbientSoundDay = 0;
    int32_t AmbientSoundNight = 0;
    int32_t AmbientSoundDayVolume = 0;
    int32_t AmbientSoundNightVolume = 0;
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
    int32_t ListenCheck = 0;
    int32_t SpotCheck = 0;
    int32_t NoRest = 0;
};

// One entry: the file it came from (1 "AreaG", 2 "AreaO", 3 "AreaL") and its name as listed.
struct DFTEntry {
    uint8_t Category = 0;
    CTavString Name;
};

class TDefaultFile : public CResHelper<CResSET, 7> {
public:
    // For 2012 (areas) the entry names of the three files; any other type has no entries.
    explicit TDefaultFile(int32_t a_nResType);
    ~TDefaultFile() override;
    TDefaultFile(const TDefaultFile&) = delete;
    TDefaultFile& operator=(const TDefaultFile&) = delete;

    // True when the entry was found and its section read; the area then takes the settings and its
    // lighting scheme is applied again.
    bool ApplyToArea(TArea* a_pArea, const CTavString& a_sName);
    bool ApplyToDialog(TdlgAreaProperties* a_pDialog, const CTavString& a_sName);

    // Binds to the file and demands it; false when it cannot be read (the demand is then not held).
    bool Bind(const char* a_pFile);
    void ReadFile(const char* a_pFile, uint8_t a_nCategory);
    const DFTEntry* FindEntry(const CTavString& a_sName) const;
    bool ReadEntry(DFTAreaValues& r_values, const CTavString& a_sName);
    CTavString GetString(const CTavString& a_sSection, const CTavString& a_sKey, const CTavString& a_sDefault);

    int32_t ResType = 0;
    std::vector<std::unique_ptr<DFTEntry>> Entries;

private:
    void Unbind();
    bool m_bDemanded = false;
};
