/*
 * Holds the settings of a module, reads them from a GFF resource and writes them back, and loads
 * or unloads the hak files they name. An object starts from SetDefaults; ReadIFO then overwrites
 * it field by field, and WriteIFO builds a whole new file from whatever the object holds. Event
 * labels, default scripts and EventScripts share one index. The hak functions also work on plain
 * name lists, and the names that failed to load are kept for a report.
 */
#include "qdtoolset/qdtftifo.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/path.h"
#include "platform/walltime.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

// New modules start with this version, and both version checks below measure against it.
const CTavString ToolsetGameVersion("1.69");

// These are the field names in the file, for reading and writing alike, so a changed spelling
// would lose the scripts of existing modules. GFF labels hold at most 16 characters, hence cut
// forms such as "Mod_OnClientEntr".
const char* const TIFO::kEventLabels[TIFO::kEventCount] = {
    "Mod_OnHeartbeat",  "Mod_OnModLoad",    "Mod_OnModStart",   "Mod_OnClientEntr", "Mod_OnClientLeav",
    "Mod_OnActvtItem",  "Mod_OnAcquirItem", "Mod_OnUsrDefined", "Mod_OnUnAqreItem", "Mod_OnPlrDeath",
    "Mod_OnPlrDying",   "Mod_OnPlrEqItm",   "Mod_OnPlrLvlUp",   "Mod_OnSpawnBtnDn", "Mod_OnPlrRest",
    "Mod_OnPlrUnEqItm", "Mod_OnCutsnAbort", "Mod_OnPlrChat",
};

// Runs in the order of kEventLabels: index 1 pairs "qd_mod_def_load" with "Mod_OnModLoad". A new
// event needs its place in both tables.
const char* const TIFO::kEventDefaults[TIFO::kEventCount] = {
    "",
    "qd_mod_def_load",
    "",
    "qd_mod_def_enter",
    "",
    "qd_mod_def_act",
    "qd_mod_def_aqu",
    "",
    "qd_mod_def_unaqu",
    "qd_o0_death",
    "qd_o0_dying",
    "qd_mod_def_equ",
    "",
    "qd_o0_respawn",
    "qd_mod_def_rest",
    "qd_mod_def_unequ",
    "",
    "",
};

namespace qdtftifo_cpp {

// The talk-table text that a module without a tag gets.
constexpr int32_t kDefaultTagStrRef = 10315;
// Formatted with the expansion's number, counted from 1.
constexpr int32_t kExpansionNameStrRef = 66723;

// The fixed base the module id is added to; any value, the same in every build.
constexpr uint8_t kModuleIdBase[16] = {0x51, 0x44, 0x56, 0x2D, 0x6D, 0x6F, 0x64, 0x75,
                                       0x6C, 0x65, 0x2D, 0x69, 0x64, 0x00, 0x01, 0x69};

CTavString DefaultTag()
{
    return FormatTlkString(kDefaultTagStrRef);
}

// Days from 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t a_nYear, int a_nMonth, int a_nDay)
{
    // January and February count to the year before, which puts the leap day at the very end of a
    // year and keeps it out of the month sums.
    a_nYear -= a_nMonth <= 2 ? 1 : 0;
    // Division rounds toward zero, so negative years are shifted to round down: year -1 gives (-1
    // - 399) / 400 = -1, and the year of the era is 399.
    const int64_t l_nEra = (a_nYear >= 0 ? a_nYear : a_nYear - 399) / 400;
    const int64_t l_nYearOfEra = a_nYear - l_nEra * 400;
    // Months run from March as 0, and (153 * m + 2) / 5 gives the days before month m: 31 for
    // April (1), 306 for January (10).
    const int64_t l_nDayOfYear = (153 * (a_nMonth + (a_nMonth > 2 ? -3 : 9)) + 2) / 5 + a_nDay - 1;
    const int64_t l_nDayOfEra = l_nYearOfEra * 365 + l_nYearOfEra / 4 - l_nYearOfEra / 100 + l_nDayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves the origin to 1970. For 1 January 1970
    // the year is 1969, the era 4 and the day of the era 135080: 4 * 146097 + 135080 - 719468 = 0.
    return l_nEra * 146097 + l_nDayOfEra - 719468;
}

bool FileExists(const std::string& a_sNativePath)
{
    struct stat l_info {};
    // Whatever stat can find counts here, a folder too.
    return !a_sNativePath.empty() && ::stat(a_sNativePath.c_str(), &l_info) == 0;
}

// The Linux folder an alias names ("" when it is not set).
std::string AliasFolder(const char* a_pAlias)
{
    if (g_pTavBase == nullptr) {
        return std::string();
    }
    const CTavString& l_sPath = g_pTavBase->m_pAliases->GetAliasPath(CTavString(a_pAlias));
    if (l_sPath.IsEmpty()) {
        return std::string();
    }
    std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    // The closing slash lets callers append a file name directly.
    if (!l_sNative.empty() && l_sNative.back() != '/') {
        l_sNative += '/';
    }
    return l_sNative;
}

}  // namespace qdtftifo_cpp

TIFO::TIFO()
{
    SetDefaults();
}

TIFO::~TIFO()
{
    SetDefaults();
}

// Also empties the lists, which frees the expansions, cut scenes, variables and area names they
// own; pointers into them are invalid afterwards. The resource in m_pRes is not touched.
void TIFO::SetDefaults()
{
    MinGameVersion = ToolsetGameVersion;
    CreatorId = 0;
    std::memset(ModuleId, 0, sizeof(ModuleId));
    // A new module asks for all expansions installed here.
    ExpansionPack = InstalledExpansions;
    ModuleVersion = 0;
    ModuleName.ClearLocStrings();
    ModuleTag = qdtftifo_cpp::DefaultTag();
    ModuleDescription.ClearLocStrings();
    CustomTlk = CTavString();
    IsSaveGame = 0;
    EntryArea = CResRef();
    EntryX = EntryY = EntryZ = 0.0f;
    EntryDirX = EntryDirY = 0.0f;
    DawnHour = 6;
    DuskHour = 18;
    MinPerHour = 2;
    StartMonth = 6;
    StartDay = 1;
    StartHour = 13;
    StartYear = 1372;
    XPScale = 10;
    // The last event (OnPlayerChat) keeps its script.
    for (int i = 0; i < kEventCount - 1; ++i) {
        EventScripts[i] = CResRef(kEventDefaults[i]);
    }
    CachedScripts.clear();
    Areas.clear();
    HakPaks.clear();
    MissingHakPaks.clear();
    StartMovie = CResRef();
    CutScenes.clear();
    Expansions.clear();
    GlobalVars.clear();
    Variables.Clear();
}

// Returns 1 when the resource was read. Returns 0 with the fields unchanged when there is no
// resource, it cannot be loaded, or its type or version is not the expected one. After a
// successful Demand, each way out calls Release once.
int32_t TIFO::ReadIFO()
{
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return 0;
    }
    CResGFF& r_gff = *m_pRes;
    CTavString l_sType;
    CTavString l_sVersion;
    r_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    CResGFFStructRef l_top;
    // Both texts must match exactly, including the blank that fills the type to four characters.
    if (l_sType != "IFO " || l_sVersion != "V3.2" || !r_gff.GetTopLevelStruct(&l_top)) {
        m_pRes->Release();
        return 0;
    }
    int32_t l_bOk = 0;
    uint8_t l_id[16];
    // The id is read into a copy first, so a failed read cannot leave ModuleId half overwritten.
    std::memcpy(l_id, ModuleId, sizeof(l_id));
    if (r_gff.ReadFieldVOID(&l_top, l_id, sizeof(l_id), "Mod_ID", &l_bOk) != nullptr && l_bOk) {
        std::memcpy(ModuleId, l_id, sizeof(l_id));
    }
    MinGameVersion = r_gff.ReadFieldCTavString(&l_top, "Mod_MinGameVer", &l_bOk, CTavString("1.22"));
    // A file that names no version counts as 1.22, not as the current version set by SetDefaults.
    if (!l_bOk) {
        MinGameVersion = CTavString("1.22");
    }
    CreatorId = r_gff.ReadFieldINT(&l_top, "Mod_Creator_ID", &l_bOk, 0);
    ModuleVersion = r_gff.ReadFieldDWORD(&l_top, "Mod_Version", &l_bOk, 0);
    ExpansionPack = r_gff.ReadFieldWORD(&l_top, "Expansion_Pack", &l_bOk, 0);
    ModuleName = r_gff.ReadFieldCTavLocString(&l_top, "Mod_Name", &l_bOk);
    ModuleTag = r_gff.ReadFieldCTavString(&l_top, "Mod_Tag", &l_bOk);
    if (!l_bOk) {
        ModuleTag = qdtftifo_cpp::DefaultTag();
    }
    ModuleDescription = r_gff.ReadFieldCTavLocString(&l_top, "Mod_Description", &l_bOk);
    IsSaveGame = r_gff.ReadFieldBYTE(&l_top, "Mod_IsSaveGame", &l_bOk, 0);
    // The value is a yes or no flag; a stored 2 is taken as no.
    if (IsSaveGame > 1) {
        IsSaveGame = 0;
    }
    CustomTlk = r_gff.ReadFieldCTavString(&l_top, "Mod_CustomTlk", &l_bOk);
    EntryArea = r_gff.ReadFieldCResRef(&l_top, "Mod_Entry_Area", &l_bOk);
    EntryX = r_gff.ReadFieldFLOAT(&l_top, "Mod_Entry_X", &l_bOk, 0.0f);
    EntryY = r_gff.ReadFieldFLOAT(&l_top, "Mod_Entry_Y", &l_bOk, 0.0f);
    EntryZ = r_gff.ReadFieldFLOAT(&l_top, "Mod_Entry_Z", &l_bOk, 0.0f);
    EntryDirX = r_gff.ReadFieldFLOAT(&l_top, "Mod_Entry_Dir_X", &l_bOk, 0.0f);
    EntryDirY = r_gff.ReadFieldFLOAT(&l_top, "Mod_Entry_Dir_Y", &l_bOk, 0.0f);
    // The calendar fields from here on ask for 0 as their fallback, not for the figures in
    // SetDefaults. XPScale is the exception and goes back to 10.
    DawnHour = r_gff.ReadFieldBYTE(&l_top, "Mod_DawnHour", &l_bOk, 0);
    DuskHour = r_gff.ReadFieldBYTE(&l_top, "Mod_DuskHour", &l_bOk, 0);
    MinPerHour = r_gff.ReadFieldBYTE(&l_top, "Mod_MinPerHour", &l_bOk, 0);
    StartMonth = r_gff.ReadFieldBYTE(&l_top, "Mod_StartMonth", &l_bOk, 0);
    StartDay = r_gff.ReadFieldBYTE(&l_top, "Mod_StartDay", &l_bOk, 0);
    StartHour = r_gff.ReadFieldBYTE(&l_top, "Mod_StartHour", &l_bOk, 0);
    StartYear = r_gff.ReadFieldDWORD(&l_top, "Mod_StartYear", &l_bOk, 0);
    XPScale = r_gff.ReadFieldBYTE(&l_top, "Mod_XPScale", &l_bOk, 10);
    if (!l_bOk) {
        XPScale = 10;
    }
    // Here the last event is read too, although SetDefaults leaves it alone.
    for (int i = 0; i < kEventCount; ++i) {
        EventScripts[i] = r_gff.ReadFieldCResRef(&l_top, kEventLabels[i], &l_bOk);
    }

    // Emptied before filling, so a second read does not list the scripts twice; the hak names
    // below are treated the same way.
    CachedScripts.clear();
    CResGFFListRef l_list;
    if (r_gff.GetList(&l_list, &l_top, "Mod_CacheNSSList")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            // An element that cannot be fetched is skipped and the rest are still read.
            if (r_gff.GetListElement(&l_element, &l_list, i)) {
                CachedScripts.push_back(r_gff.ReadFieldCResRef(&l_element, "ResRef", &l_bOk).GetResRefStr());
            }
        }
    }

    HakPaks.clear();
    if (r_gff.GetList(&l_list, &l_top, "Mod_HakList")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (r_gff.GetListElement(&l_element, &l_list, i)) {
                HakPaks.push_back(r_gff.ReadFieldCTavString(&l_element, "Mod_Hak", &l_bOk));
            }
        }
    } else {
        // Files written before the list existed name one hak at the top, as text or as a ResRef.
        CTavString l_sHak = r_gff.ReadFieldCTavString(&l_top, "Mod_Hak", &l_bOk);
        // The second attempt overwrites l_bOk, so the test below passes when either form was
        // found.
        if (!l_bOk) {
            l_sHak = r_gff.ReadFieldCResRef(&l_top, "Mod_Hak", &l_bOk).GetResRefStr();
        }
        if (l_bOk && !l_sHak.IsEmpty()) {
            HakPaks.push_back(l_sHak);
        }
    }

    if (r_gff.GetList(&l_list, &l_top, "Mod_Expan_List")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (r_gff.GetListElement(&l_element, &l_list, i)) {
                auto l_pExpansion = std::make_unique<TExpansion>();
                l_pExpansion->Name = r_gff.ReadFieldCTavLocString(&l_element, "Expansion_Name", &l_bOk);
                l_pExpansion->ID = r_gff.ReadFieldINT(&l_element, "Expansion_ID", &l_bOk, 0);
                Expansions.push_back(std::move(l_pExpansion));
            }
        }
    }
    StartMovie = r_gff.ReadFieldCResRef(&l_top, "Mod_StartMovie", &l_bOk);
    if (r_gff.GetList(&l_list, &l_top, "Mod_CutSceneList")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (r_gff.GetListElement(&l_element, &l_list, i)) {
                auto l_pScene = std::make_unique<TCutScene>();
                l_pScene->Name = r_gff.ReadFieldCResRef(&l_element, "CutScene_Name", &l_bOk);
                l_pScene->ID = r_gff.ReadFieldDWORD(&l_element, "CutScene_ID", &l_bOk, 0);
                CutScenes.push_back(std::move(l_pScene));
            }
        }
    }
    if (r_gff.GetList(&l_list, &l_top, "Mod_GVar_List")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            auto l_pVar = std::make_unique<TGlobalVar>();
            l_pVar->m_sName = r_gff.ReadFieldCTavString(&l_element, "GVar_Name", &l_bOk);
            // The struct id carries the type of the variable: 2 is a signed integer, 3 text, 4 an
            // unsigned integer and 5 a float. It decides how GVar_Data is read, and WriteIFO
            // stores the kind in the same place.
            const uint32_t l_nKind = r_gff.GetStructId(&l_element);
            switch (l_nKind) {
            case 2:
                l_pVar->m_nInt = r_gff.ReadFieldINT(&l_element, "GVar_Data", &l_bOk, 0);
                break;
            case 3:
                l_pVar->m_sText = r_gff.ReadFieldCTavString(&l_element, "GVar_Data", &l_bOk);
                break;
            case 4:
                l_pVar->m_nDword = r_gff.ReadFieldDWORD(&l_element, "GVar_Data", &l_bOk, 0);
                if (!l_bOk) {
                    // Older files stored the value as decimal text.
                    const CTavString l_sText = r_gff.ReadFieldCTavString(&l_element, "GVar_Data", &l_bOk);
                    // Conversion stops at the first character that is not a digit, so "42" gives
                    // 42 and text without a leading number gives 0.
                    l_pVar->m_nDword = l_bOk ? static_cast<uint32_t>(std::strtoul(l_sText.CStr(), nullptr, 10)) : 0;
                }
                break;
            case 5:
                l_pVar->m_fFloat = r_gff.ReadFieldFLOAT(&l_element, "GVar_Data", &l_bOk, 0.0f);
                break;
            default:
                break;
            }
            // Another id leaves the kind unset: such a variable is not written back.
            l_pVar->m_nKind = l_nKind >= 2 && l_nKind <= 5 ? static_cast<int32_t>(l_nKind) : 0;
            GlobalVars.push_back(std::move(l_pVar));
        }
    }
    if (r_gff.GetList(&l_list, &l_top, "Mod_Area_list")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            auto l_pArea = std::make_unique<CResRef>(r_gff.ReadFieldCResRef(&l_element, "Area_Name", &l_bOk));
            bool l_bKnown = false;
            for (const auto& l_pKnown : Areas) {
                // Names are compared without regard to case, and the first spelling met is the one
                // that stays.
                l_bKnown = l_bKnown || l_pKnown->GetResRefStr().CompareNoCase(l_pArea->GetResRefStr());
            }
            if (!l_bKnown) {
                Areas.push_back(std::move(l_pArea));
            }
        }
    }
    // Has to come before Release, as it still reads from the resource.
    Variables.ReadGFF(&r_gff, &l_top);
    m_pRes->Release();
    return 1;
}

// Collects everything in a new GFF object; the target is written only by the last call, whose
// result is returned. Gives 0 when the object cannot be set up. The path goes to stat unconverted,
// so it has to be a native one.
int32_t TIFO::WriteIFO(const CTavString& a_sPath)
{
    auto l_pGFF = std::make_unique<CResGFF>();
    CResGFFStructRef l_top;
    if (!l_pGFF->CreateGFFFile(&l_top, CTavString("IFO "), CTavString("V3.2"))) {
        return 0;
    }
    // A module saved to a new place gets a new id, while saving over an existing file keeps the
    // old one. This must happen before Mod_ID is written below.
    if (!qdtftifo_cpp::FileExists(a_sPath.CStr())) {
        GenerateModuleId();
    }
    CResGFF& r_gff = *l_pGFF;
    r_gff.WriteFieldVOID(&l_top, ModuleId, sizeof(ModuleId), "Mod_ID");
    r_gff.WriteFieldCTavString(&l_top, MinGameVersion, "Mod_MinGameVer");
    r_gff.WriteFieldINT(&l_top, CreatorId, "Mod_Creator_ID");
    r_gff.WriteFieldDWORD(&l_top, ModuleVersion, "Mod_Version");
    r_gff.WriteFieldWORD(&l_top, ExpansionPack, "Expansion_Pack");
    r_gff.WriteFieldCTavLocString(&l_top, ModuleName, "Mod_Name");
    r_gff.WriteFieldCTavString(&l_top, ModuleTag, "Mod_Tag");
    r_gff.WriteFieldCTavLocString(&l_top, ModuleDescription, "Mod_Description");
    r_gff.WriteFieldBYTE(&l_top, IsSaveGame, "Mod_IsSaveGame");
    r_gff.WriteFieldCTavString(&l_top, CustomTlk, "Mod_CustomTlk");
    r_gff.WriteFieldCResRef(&l_top, EntryArea, "Mod_Entry_Area");
    r_gff.WriteFieldFLOAT(&l_top, EntryX, "Mod_Entry_X");
    r_gff.WriteFieldFLOAT(&l_top, EntryY, "Mod_Entry_Y");
    r_gff.WriteFieldFLOAT(&l_top, EntryZ, "Mod_Entry_Z");
    r_gff.WriteFieldFLOAT(&l_top, EntryDirX, "Mod_Entry_Dir_X");
    r_gff.WriteFieldFLOAT(&l_top, EntryDirY, "Mod_Entry_Dir_Y");
    CResGFFListRef l_expansions;
    // The list is added here among the top fields and filled further down through the same
    // reference.
    r_gff.AddList(&l_expansions, &l_top, "Mod_Expan_List");
    r_gff.WriteFieldBYTE(&l_top, DawnHour, "Mod_DawnHour");
    r_gff.WriteFieldBYTE(&l_top, DuskHour, "Mod_DuskHour");
    r_gff.WriteFieldBYTE(&l_top, MinPerHour, "Mod_MinPerHour");
    r_gff.WriteFieldBYTE(&l_top, StartMonth, "Mod_StartMonth");
    r_gff.WriteFieldBYTE(&l_top, StartDay, "Mod_StartDay");
    r_gff.WriteFieldBYTE(&l_top, StartHour, "Mod_StartHour");
    r_gff.WriteFieldDWORD(&l_top, StartYear, "Mod_StartYear");
    r_gff.WriteFieldBYTE(&l_top, XPScale, "Mod_XPScale");
    for (int i = 0; i < kEventCount; ++i) {
        r_gff.WriteFieldCResRef(&l_top, EventScripts[i], kEventLabels[i]);
    }
    for (const auto& l_pExpansion : Expansions) {
        CResGFFStructRef l_element;
        // The last argument is the id of the new struct. Each list has its own: 0 for expansions,
        // 1 for cut scenes, 6 for areas, 8 for haks and 9 for cached scripts, while variables use
        // their kind.
        if (r_gff.AddListElement(&l_element, &l_expansions, 0)) {
            r_gff.WriteFieldCTavLocString(&l_element, l_pExpansion->Name, "Expansion_Name");
            r_gff.WriteFieldINT(&l_element, l_pExpansion->ID, "Expansion_ID");
        }
    }
    r_gff.WriteFieldCResRef(&l_top, StartMovie, "Mod_StartMovie");
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &l_top, "Mod_CutSceneList");
    for (const auto& l_pScene : CutScenes) {
        CResGFFStructRef l_element;
        if (r_gff.AddListElement(&l_element, &l_list, 1)) {
            r_gff.WriteFieldCResRef(&l_element, l_pScene->Name, "CutScene_Name");
            r_gff.WriteFieldDWORD(&l_element, l_pScene->ID, "CutScene_ID");
        }
    }
    r_gff.AddList(&l_list, &l_top, "Mod_GVar_List");
    for (const auto& l_pVar : GlobalVars) {
        // Tested before the element is added, so a variable of unknown kind leaves no empty struct
        // in the list.
        if (l_pVar->m_nKind < 2 || l_pVar->m_nKind > 5) {
            continue;
        }
        CResGFFStructRef l_element;
        if (!r_gff.AddListElement(&l_element, &l_list, static_cast<uint32_t>(l_pVar->m_nKind))) {
            continue;
        }
        r_gff.WriteFieldCTavString(&l_element, l_pVar->m_sName, "GVar_Name");
        switch (l_pVar->m_nKind) {
        case 2:
            r_gff.WriteFieldINT(&l_element, l_pVar->m_nInt, "GVar_Data");
            break;
        case 3:
            r_gff.WriteFieldCTavString(&l_element, l_pVar->m_sText, "GVar_Data");
            break;
        case 4:
            // The same form the reader takes back, so the value survives a save.
            r_gff.WriteFieldDWORD(&l_element, l_pVar->m_nDword, "GVar_Data");
            break;
        // Only kind 5 can arrive here, as the test above let through 2 to 5.
        default:
            r_gff.WriteFieldFLOAT(&l_element, l_pVar->m_fFloat, "GVar_Data");
            break;
        }
    }
    r_gff.AddList(&l_list, &l_top, "Mod_Area_list");
    for (const auto& l_pArea : Areas) {
        CResGFFStructRef l_element;
        if (r_gff.AddListElement(&l_element, &l_list, 6)) {
            r_gff.WriteFieldCResRef(&l_element, *l_pArea, "Area_Name");
        }
    }
    r_gff.AddList(&l_list, &l_top, "Mod_HakList");
    for (const CTavString& l_sHak : HakPaks) {
        CResGFFStructRef l_element;
        if (r_gff.AddListElement(&l_element, &l_list, 8)) {
            r_gff.WriteFieldCTavString(&l_element, l_sHak, "Mod_Hak");
        }
    }
    r_gff.AddList(&l_list, &l_top, "Mod_CacheNSSList");
    for (const CTavString& l_sScript : CachedScripts) {
        CResGFFStructRef l_element;
        if (r_gff.AddListElement(&l_element, &l_list, 9)) {
            // Cut to the 16 characters a resource name may have and put in lower case:
            // "MyVeryLongScriptName" is stored as "myverylongscript". CachedScripts itself keeps
            // the full text.
            r_gff.WriteFieldCResRef(&l_element, CResRef(l_sScript.Left(16).LowerCase()), "ResRef");
        }
    }
    Variables.WriteGFF(&r_gff, &l_top);
    return r_gff.WriteGFFToPath(a_sPath);
}

// Builds the id from the clock and the fixed base: the seconds since the day origin become eight
// bytes, each byte is squared into two, and the 16 results are added to the base as one long
// number. Two calls within the same second give the same id.
void TIFO::GenerateModuleId()
{
    // The local date and time as a day count since 30 December 1899, the time of day its fraction.
    qdv::walltime::LocalTime l_time;
    int64_t l_nDays = 0;
    double l_fFraction = 0.0;
    // If the local time cannot be had, both parts stay 0 and an id is still made.
    if (qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        l_nDays = qdtftifo_cpp::DaysFromCivil(l_time.year, l_time.month, l_time.day) -
                  qdtftifo_cpp::DaysFromCivil(1899, 12, 30);
        l_fFraction = (l_time.hour * 3600.0 + l_time.minute * 60.0 + l_time.second) / 86400.0;
    }
    // Turns the fraction back into whole seconds: noon is 0.5 and gives 43200. The cast drops what
    // is left over.
    const int64_t l_nSeconds = static_cast<int64_t>(l_fFraction * 60.0f * 60.0f * 24.0f);
    const int64_t l_nTotal = l_nDays * 60 * 60 * 24 + l_nSeconds;
    uint8_t l_bytes[8];
    for (int i = 0; i < 8; ++i) {
        // Highest byte first: the shift is 56 for index 0 and 0 for index 7. A total of 86400 is
        // 0x15180, so the last three bytes are 0x01, 0x51 and 0x80.
        l_bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(l_nTotal) >> (8 * (7 - i)));
    }
    uint8_t l_squares[16];
    for (int i = 0; i < 8; ++i) {
        // The largest square, 255 * 255 = 65025, still fits 16 bits. The low byte is stored first:
        // 0x80 squared is 0x4000 and is kept as 0x00, 0x40.
        const uint16_t l_nWord = static_cast<uint16_t>(l_bytes[i] * l_bytes[i]);
        l_squares[2 * i] = static_cast<uint8_t>(l_nWord & 0xFF);
        l_squares[2 * i + 1] = static_cast<uint8_t>(l_nWord >> 8);
    }
    unsigned l_nCarry = 0;
    // Adds from the last byte to the first, as in written addition. A sum is at most 255 + 255 + 1
    // = 511, so the carry is 0 or 1; the one left after index 0 is dropped.
    for (int i = 15; i >= 0; --i) {
        const unsigned l_nSum = qdtftifo_cpp::kModuleIdBase[i] + l_squares[i] + l_nCarry;
        ModuleId[i] = static_cast<uint8_t>(l_nSum & 0xFF);
        l_nCarry = l_nSum >> 8;
    }
}

// An equal version is supported; only a greater one is refused.
bool TIFO::IsMinGameVersionSupported() const
{
    return !(MinGameVersion > ToolsetGameVersion);
}

// Never lowers the version: a module that asks for a later one keeps its demand.
void TIFO::RaiseMinGameVersion()
{
    if (MinGameVersion < ToolsetGameVersion) {
        MinGameVersion = ToolsetGameVersion;
    }
}

// Each call replaces MissingHakPaks, so the report below covers the latest load only.
bool TIFO::LoadHakPaks()
{
    return LoadHakPakList(HakPaks, &MissingHakPaks);
}

bool TIFO::UnloadHakPaks()
{
    return UnloadHakPakList(HakPaks);
}

// Each name ends with a line break, the last one too: "a" and "b" give "a\r\nb\r\n".
CTavString TIFO::GetMissingHakPaksText() const
{
    std::string l_sText;
    for (const CTavString& l_sName : MissingHakPaks) {
        l_sText += l_sName.CStr();
        l_sText += "\r\n";
    }
    return CTavString(l_sText.c_str());
}

// The name becomes a file name below the hak folder and part of a resource name, so it must be 1
// to 16 bytes long and carry no path.
bool IsAcceptedHakName(const CTavString& a_sName)
{
    if (a_sName.IsEmpty() || a_sName.GetLength() > 16 || !qdv::path::IsPlainFileName(a_sName.CStr())) {
        return false;
    }
    for (int i = 0; i < a_sName.GetLength(); ++i) {
        // Read as unsigned, so bytes from 0x80 up are not taken for negative numbers and refused
        // as control characters. A colon is refused because the name is placed behind the alias
        // "HAK:".
        const unsigned char l_c = static_cast<unsigned char>(a_sName[i]);
        if (l_c < 0x20 || l_c == 0x7F || l_c == ':') {
            return false;
        }
    }
    return true;
}

// Tries every name even after a failure and returns false if one that is not empty could not be
// loaded. r_pMissing may be null; otherwise it is cleared and receives the failed names in the
// order they were tried.
bool LoadHakPakList(const std::vector<CTavString>& a_names, std::vector<CTavString>* r_pMissing)
{
    if (r_pMissing != nullptr) {
        r_pMissing->clear();
    }
    // The hak folder is resolved to a path of its own: nothing here changes the current directory.
    const std::string l_sHakFolder = qdtftifo_cpp::AliasFolder("HAK");
    bool l_bAll = true;
    // Runs from the last name to the first, so the first in the list is added last. The test comes
    // before the decrement, which keeps the unsigned counter from wrapping: three names give 2, 1,
    // 0, and an empty list gives no round.
    for (size_t i = a_names.size(); i-- > 0;) {
        const CTavString& l_sName = a_names[i];
        // Blank names are passed over and do not count as missing.
        if (l_sName.IsEmpty()) {
            continue;
        }
        bool l_bLoaded = false;
        if (IsAcceptedHakName(l_sName) && !l_sHakFolder.empty() && g_pTavResMan != nullptr) {
            const std::string l_sFile = qdv::path::ToNative(l_sHakFolder + l_sName.CStr() + ".hak");
            // The file is looked for on disk first; the resource manager is asked only when it
            // exists.
            l_bLoaded = qdtftifo_cpp::FileExists(l_sFile) &&
                        g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + l_sName) != 0;
        }
        if (!l_bLoaded) {
            l_bAll = false;
            if (r_pMissing != nullptr) {
                r_pMissing->push_back(l_sName);
            }
        }
    }
    return l_bAll;
}

// Goes through the list front to back, the opposite of loading, and stops at the first removal
// that fails, leaving the later ones in place.
bool UnloadHakPakList(const std::vector<CTavString>& a_names)
{
    const std::string l_sHakFolder = qdtftifo_cpp::AliasFolder("HAK");
    for (const CTavString& l_sName : a_names) {
        // These are the conditions of LoadHakPakList: a name that could not have been loaded is
        // skipped and is no failure.
        if (!IsAcceptedHakName(l_sName) || l_sHakFolder.empty() || g_pTavResMan == nullptr ||
            !qdtftifo_cpp::FileExists(qdv::path::ToNative(l_sHakFolder + l_sName.CStr() + ".hak"))) {
            continue;
        }
        if (!g_pTavResMan->RemoveEncapsulatedResourceFile(CTavString("HAK:") + l_sName)) {
            return false;
        }
    }
    return true;
}

void GetExpansionNames(uint16_t a_nMask, std::vector<CTavString>* r_pNames)
{
    if (r_pNames == nullptr) {
        return;
    }
    r_pNames->clear();
    for (int l_nBit = 0; l_nBit < 16; ++l_nBit) {
        // Bit 0 stands for expansion 1, so a mask of 0x0005 gives the names of expansions 1 and 3.
        if ((a_nMask >> l_nBit) & 1) {
            r_pNames->push_back(FormatTlkString(qdtftifo_cpp::kExpansionNameStrRef, l_nBit + 1));
        }
    }
}

void GetMissingExpansionNames(uint16_t a_nMask, std::vector<CTavString>* r_pNames)
{
    // Keeps the bits asked for but not installed: a mask of 3 with 1 installed leaves 2, the name
    // of expansion 2. The complement is computed as an int, hence the cast back to 16 bits.
    GetExpansionNames(static_cast<uint16_t>(a_nMask & ~InstalledExpansions), r_pNames);
}
