// TIFO: the module info of the module being edited, the resource "module" of type IFO (GFF "IFO ",
// version "V3.2") in the module's work folder: name, tag and description, where players enter,
// the calendar, the experience scale, the eighteen module event scripts, the hak paks and custom
// talk table the module depends on, the expansions it needs, the scripts the server keeps cached
// and the module's variables.
//
// Fields are written in this order (GFF type after the label):
//   Mod_ID VOID(16), Mod_MinGameVer text, Mod_Creator_ID INT, Mod_Version DWORD, Expansion_Pack WORD,
//   Mod_Name loc, Mod_Tag text, Mod_Description loc, Mod_IsSaveGame BYTE, Mod_CustomTlk text,
//   Mod_Entry_Area ResRef, Mod_Entry_X/Y/Z, Mod_Entry_Dir_X/Y FLOAT, Mod_Expan_List (struct 0),
//   Mod_DawnHour, Mod_DuskHour, Mod_MinPerHour, Mod_StartMonth, Mod_StartDay, Mod_StartHour BYTE,
//   Mod_StartYear DWORD, Mod_XPScale BYTE, the 18 event scripts ResRef, Mod_StartMovie ResRef,
//   Mod_CutSceneList (struct 1), Mod_GVar_List (struct = kind 2, 3, 4, 5), Mod_Area_list (struct 6),
//   Mod_HakList (struct 8), Mod_CacheNSSList (struct 9), VarTable (only with variables).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtftvar.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

// The editor's game version: a module whose minimum game version compares higher is refused, a
// lower one is raised to it.
extern const CTavString ToolsetGameVersion;

// One cut scene of the module.
class TCutScene {
public:
    CResRef Name;
    uint32_t ID = 0;
};

// One expansion requirement record (also an element of an area's expansion list).
class TExpansion {
public:
    CTavLocString Name;
    int32_t ID = 0;
};

// The module info as the resource manager holds it: a GFF whose parse takes only "IFO " files.
class CResToolsetIFO : public CResGFF {
public:
    CResToolsetIFO() { SetExpectedFileType("IFO "); }
};

class TIFO : public CResHelper<CResToolsetIFO, 2014> {
public:
    static constexpr int kEventCount = 18;
    // The labels of the event scripts, in field order, and the scripts a new module gets.
    static const char* const kEventLabels[kEventCount];
    static const char* const kEventDefaults[kEventCount];

    TIFO();
    ~TIFO() override;

    void SetDefaults();
    // Reads the bound resource: 1 when read, 0 otherwise (defaults left).
    int32_t ReadIFO();
    // Writes the file at the Linux path: the result of CResGFF::WriteGFFToPath, 0 when no GFF can
    // be made. A path where no file exists yet gets a new module id first.
    int32_t WriteIFO(const CTavString& a_sPath);
    void GenerateModuleId();
    bool IsMinGameVersionSupported() const;
    void RaiseMinGameVersion();
    // Registers the hak paks (the missing ones into MissingHakPaks); true when none was missing.
    bool LoadHakPaks();
    bool UnloadHakPaks();
    // The missing hak paks, one a line.
    CTavString GetMissingHakPaksText() const;

    CTavLocString ModuleName;
    CTavLocString ModuleDescription;
    CTavString ModuleTag;
    CResRef EntryArea;
    float EntryX = 0.0f;
    float EntryY = 0.0f;
    float EntryZ = 0.0f;
    float EntryDirX = 0.0f;
    float EntryDirY = 0.0f;
    uint8_t IsSaveGame = 0;
    uint8_t StartMonth = 0;
    uint8_t StartDay = 0;
    uint8_t StartHour = 0;
    uint8_t XPScale = 0;
    CResRef EventScripts[kEventCount];
    uint8_t ModuleId[16] = {};
    CTavString MinGameVersion;
    int32_t CreatorId = 0;
    uint32_t ModuleVersion = 0;
    std::vector<std::unique_ptr<CResRef>> Areas;
    std::vector<std::unique_ptr<TCutScene>> CutScenes;
    std::vector<std::unique_ptr<TExpansion>> Expansions;
    std::vector<std::unique_ptr<TGlobalVar>> GlobalVars;
    std::vector<CTavString> MissingHakPaks;
    CTavString CustomTlk;
    uint16_t ExpansionPack = 0;
    uint8_t DawnHour = 0;
    uint8_t DuskHour = 0;
    uint8_t MinPerHour = 0;
    uint32_t StartYear = 0;
    CResRef StartMovie;
    // Highest priority first.
    std::vector<CTavString> HakPaks;
    std::vector<CTavString> CachedScripts;
    TQDScriptVariableTable Variables;
};

// Hak and talk-table names from module.ifo are free text: only a plain name of at most 16
// characters names a file.
bool IsAcceptedHakName(const CTavString& a_sName);
// Registers "HAK:" + each name from the last to the first (the first has the highest priority);
// names whose file is missing or that the resource manager refuses go to r_pMissing. True when
// none was missing.
bool LoadHakPakList(const std::vector<CTavString>& a_names, std::vector<CTavString>* r_pMissing);
// Removes them again, first to last, stopping at the first failed removal; true when all went.
bool UnloadHakPakList(const std::vector<CTavString>& a_names);
// Talk-table text 66723 with the expansion number, for each set bit of the mask, lowest first.
void GetExpansionNames(uint16_t a_nMask, std::vector<CTavString>* r_pNames);
// The same for the bits of the mask that the installed expansions lack.
void GetMissingExpansionNames(uint16_t a_nMask, std::vector<CTavString>* r_pNames);
