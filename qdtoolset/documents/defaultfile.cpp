/*
 * Reads named sets of default area settings from three section-and-key resources and lays them
 * over an area, or over the settings an area dialog is editing. The constructor collects the entry
 * names and tags each with the resource it came from; a later request finds the entry, binds that
 * resource again and reads the section of the same name. One binding is shared by the whole
 * object, so each Bind first gives back the previous one. Values start as the target's own, so a
 * key without a usable value changes nothing.
 */
#include "qdtoolset/defaultfile.h"

#include <cctype>
#include <cstdio>

#include "qdtoolset/area.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/tileset.h"

namespace defaultfile_cpp {

constexpr int32_t kAreaResType = 2012;
// An entry's Category is its position here plus one, so ReadEntry gets back to the resource with
// Category - 1: category 2 is "AreaO". The size 3 is repeated in the constructor's loop and in
// ReadEntry's range check; the three must change together.
const char* const kFiles[3] = {"AreaG", "AreaO", "AreaL"};

bool EqualsIgnoringCase(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    const char* l_pLeft = a_sLeft.CStr();
    const char* l_pRight = a_sRight.CStr();
    for (; *l_pLeft != 0 && *l_pRight != 0; ++l_pLeft, ++l_pRight) {
        if (std::tolower(static_cast<unsigned char>(*l_pLeft)) != std::tolower(static_cast<unsigned char>(*l_pRight))) {
            return false;
        }
    }
    // The loop ends as soon as either string runs out, so they are equal only if both stand at
    // their terminator: "Area" against "AreaG" compares 0 with 'G' and fails.
    return *l_pLeft == *l_pRight;
}

}  // namespace defaultfile_cpp

TDefaultFile::TDefaultFile(int32_t a_nResType) : ResType(a_nResType)
{
    if (ResType != defaultfile_cpp::kAreaResType) {
        return;
    }
    for (uint8_t i = 0; i < 3; ++i) {
        ReadFile(defaultfile_cpp::kFiles[i], static_cast<uint8_t>(i + 1));
    }
}

TDefaultFile::~TDefaultFile()
{
    Unbind();
    Entries.clear();
}

// Pairs a successful Demand with one Release. Clearing the flag lets Bind and the destructor call
// this whether or not anything is bound.
void TDefaultFile::Unbind()
{
    if (m_bDemanded && m_pRes != nullptr) {
        m_pRes->Release();
    }
    m_bDemanded = false;
}

bool TDefaultFile::Bind(const char* a_pFile)
{
    // Must come before SetResRef: once m_pRes stands for the new resource, Release would no longer
    // reach the one that was demanded.
    Unbind();
    SetResRef(CResRef(a_pFile));
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return false;
    }
    // Set before the parse check, so a resource that was demanded but did not parse is still
    // released by the next Unbind.
    m_bDemanded = true;
    return m_pRes->IsParsed() != 0;
}

CTavString TDefaultFile::GetString(const CTavString& a_sSection, const CTavString& a_sKey, const CTavString& a_sDefault)
{
    if (!m_bDemanded || m_pRes == nullptr || !m_pRes->IsParsed()) {
        return a_sDefault;
    }
    // An empty value counts as no value: the buffer starts zeroed, and a zero first byte selects
    // the default. Forcing the last byte to zero limits the result to kValueBufferSize - 1
    // characters.
    char l_aBuffer[CResSET::kValueBufferSize] = {};
    m_pRes->GetValue(a_sSection, a_sKey, l_aBuffer);
    l_aBuffer[CResSET::kValueBufferSize - 1] = 0;
    return l_aBuffer[0] == 0 ? a_sDefault : CTavString(l_aBuffer);
}

void TDefaultFile::ReadFile(const char* a_pFile, uint8_t a_nCategory)
{
    if (!Bind(a_pFile)) {
        return;
    }
    int32_t l_nCount = 0;
    if (!qdv::tileset::ParseInt(GetString("ENTRIES", "Number", "0").CStr(), l_nCount)) {
        l_nCount = 0;
    }
    // The names are keys "Name001" to "Name999"; a count beyond names no key.
    if (l_nCount > 999) {
        l_nCount = 999;
    }
    for (int32_t i = 1; i <= l_nCount; ++i) {
        char l_aKey[16];
        // Pads to three digits, so 7 gives "Name007". With the count capped at 999, the key and
        // its terminator take 8 of the 16 bytes.
        std::snprintf(l_aKey, sizeof(l_aKey), "Name%03d", static_cast<int>(i));
        auto l_pEntry = std::make_unique<DFTEntry>();
        l_pEntry->Category = a_nCategory;
        l_pEntry->Name = GetString("ENTRIES", l_aKey, "");
        Entries.push_back(std::move(l_pEntry));
    }
}

// The first match wins, in the order the constructor read the resources: a name in both "AreaG"
// and "AreaL" resolves to the "AreaG" entry. Entries keeps ownership of what is returned.
const DFTEntry* TDefaultFile::FindEntry(const CTavString& a_sName) const
{
    for (const auto& l_pEntry : Entries) {
        if (defaultfile_cpp::EqualsIgnoringCase(l_pEntry->Name, a_sName)) {
            return l_pEntry.get();
        }
    }
    return nullptr;
}

// Overlays one section on values the caller has already filled in. Both failure returns come
// before the first write to r_values, so on false the caller's values are unchanged.
bool TDefaultFile::ReadEntry(DFTAreaValues& r_values, const CTavString& a_sName)
{
    const DFTEntry* l_pEntry = FindEntry(a_sName);
    if (l_pEntry == nullptr || l_pEntry->Category < 1 || l_pEntry->Category > 3) {
        return false;
    }
    // The section is the one the list names: the name asked for may differ from it in case.
    const CTavString l_sSection = l_pEntry->Name;
    // A true result from Bind guarantees that m_pRes is non-null, which the FindSection call
    // depends on. Without the section test, an absent section would be reported as a success that
    // set nothing.
    if (!Bind(defaultfile_cpp::kFiles[l_pEntry->Category - 1]) || m_pRes->FindSection(l_sSection) == nullptr) {
        return false;
    }
    const auto l_int = [&](const char* a_pKey, int32_t& r_nField) {
        int32_t l_nValue = 0;
        if (qdv::tileset::ParseInt(GetString(l_sSection, a_pKey, "").CStr(), l_nValue)) {
            r_nField = l_nValue;
        }
    };
    // An empty value leaves the current script in place, so an entry can replace a script but not
    // clear one.
    const auto l_script = [&](const char* a_pKey, CResRef& r_field) {
        const CTavString l_sValue = GetString(l_sSection, a_pKey, "");
        if (l_sValue.GetLength() > 0) {
            r_field = CResRef(l_sValue.CStr());
        }
    };
    l_int("AmbientSoundDay", r_values.AmbientSoundDay);
    l_int("AmbientSoundNight", r_values.AmbientSoundNight);
    l_int("AmbientSoundDayVolume", r_values.AmbientSoundDayVolume);
    l_int("AmbientSoundNightVolume", r_values.AmbientSoundNightVolume);
    l_int("EnvAudio", r_values.EnvAudio);
    l_int("MusicBattle", r_values.MusicBattle);
    l_int("MusicDay", r_values.MusicDay);
    l_int("MusicNight", r_values.MusicNight);
    l_int("MusicDelay", r_values.MusicDelay);
    l_script("OnEnter", r_values.OnEnter);
    l_script("OnExit", r_values.OnExit);
    l_script("OnHeartbeat", r_values.OnHeartbeat);
    l_script("OnUserDefined", r_values.OnUserDefined);
    // l_int needs an int32_t to write to, so the value goes through a local and returns as its low
    // byte: 3 stays 3, 257 becomes 1.
    int32_t l_nPvp = r_values.PlayerVsPlayer;
    l_int("PlayerVsPlayer", l_nPvp);
    r_values.PlayerVsPlayer = static_cast<uint8_t>(l_nPvp & 0xFF);
    l_int("Interior", r_values.Interior);
    l_int("Natural", r_values.Natural);
    l_int("Subterranean", r_values.Subterranean);
    l_int("ListenCheck", r_values.ListenCheck);
    l_int("SpotCheck", r_values.SpotCheck);
    l_int("NoRest", r_values.NoRest);
    l_int("EnvScheme", r_values.EnvScheme);
    return true;
}

bool TDefaultFile::ApplyToArea(TArea* a_pArea, const CTavString& a_sName)
{
    if (a_pArea == nullptr) {
        return false;
    }
    TArea& r_area = *a_pArea;
    // Each field that ReadEntry may write is filled from the area first, because all of them are
    // copied back afterwards. A field left out here would lose the area's setting whenever the
    // entry lacks that key.
    DFTAreaValues l_values;
    l_values.EnvScheme = r_area.LightingScheme;
    l_values.Interior = r_area.Interior ? 1 : 0;
    l_values.Natural = r_area.Natural ? 1 : 0;
    l_values.Subterranean = r_area.Underground ? 1 : 0;
    l_values.AmbientSoundDay = r_area.AmbientSndDay;
    l_values.AmbientSoundNight = r_area.AmbientSndNight;
    l_values.AmbientSoundDayVolume = r_area.AmbientSndDayVol;
    l_values.AmbientSoundNightVolume = r_area.AmbientSndNitVol;
    l_values.EnvAudio = r_area.EnvAudio;
    l_values.MusicBattle = r_area.MusicBattle;
    l_values.MusicDay = r_area.MusicDay;
    l_values.MusicNight = r_area.MusicNight;
    l_values.MusicDelay = r_area.MusicDelay;
    l_values.OnEnter = r_area.OnEnter;
    l_values.OnExit = r_area.OnExit;
    l_values.OnHeartbeat = r_area.OnHeartbeat;
    l_values.OnUserDefined = r_area.OnUserDefined;
    l_values.PlayerVsPlayer = r_area.PlayerVsPlayer;
    l_values.ListenCheck = r_area.ModListenCheck;
    l_values.SpotCheck = r_area.ModSpotCheck;
    l_values.NoRest = r_area.NoRest;
    if (!ReadEntry(l_values, a_sName)) {
        return false;
    }
    // Byte fields keep the low eight bits, so a volume of 300 is stored as 44; the flags treat any
    // nonzero value as true.
    r_area.LightingScheme = static_cast<uint8_t>(l_values.EnvScheme & 0xFF);
    r_area.Interior = l_values.Interior != 0;
    r_area.Natural = l_values.Natural != 0;
    r_area.Underground = l_values.Subterranean != 0;
    r_area.AmbientSndDay = l_values.AmbientSoundDay;
    r_area.AmbientSndNight = l_values.AmbientSoundNight;
    r_area.AmbientSndDayVol = static_cast<uint8_t>(l_values.AmbientSoundDayVolume & 0xFF);
    r_area.AmbientSndNitVol = static_cast<uint8_t>(l_values.AmbientSoundNightVolume & 0xFF);
    r_area.EnvAudio = l_values.EnvAudio;
    r_area.MusicBattle = l_values.MusicBattle;
    r_area.MusicDay = l_values.MusicDay;
    r_area.MusicNight = l_values.MusicNight;
    r_area.MusicDelay = l_values.MusicDelay;
    r_area.OnEnter = l_values.OnEnter;
    r_area.OnExit = l_values.OnExit;
    r_area.OnHeartbeat = l_values.OnHeartbeat;
    r_area.OnUserDefined = l_values.OnUserDefined;
    r_area.PlayerVsPlayer = l_values.PlayerVsPlayer;
    r_area.ModListenCheck = l_values.ListenCheck;
    r_area.ModSpotCheck = l_values.SpotCheck;
    r_area.NoRest = static_cast<uint8_t>(l_values.NoRest & 0xFF);
    r_area.ApplyLightingScheme();
    return true;
}

bool TDefaultFile::ApplyToDialog(TdlgAreaProperties* a_pDialog, const CTavString& a_sName)
{
    if (a_pDialog == nullptr) {
        return false;
    }
    // A reference, so the copy back at the end changes the dialog's own settings; no area is
    // touched here.
    TdlgAreaProperties::TSettings& r_set = a_pDialog->Working;
    DFTAreaValues l_values;
    l_values.EnvScheme = r_set.LightingScheme;
    l_values.Interior = r_set.Interior;
    l_values.Natural = r_set.Natural;
    l_values.Subterranean = r_set.Subterranean;
    l_values.AmbientSoundDay = r_set.AmbientSndDay;
    l_values.AmbientSoundNight = r_set.AmbientSndNight;
    l_values.AmbientSoundDayVolume = r_set.AmbientSndDayVol;
    l_values.AmbientSoundNightVolume = r_set.AmbientSndNitVol;
    l_values.EnvAudio = r_set.EnvAudio;
    l_values.MusicBattle = r_set.MusicBattle;
    l_values.MusicDay = r_set.MusicDay;
    l_values.MusicNight = r_set.MusicNight;
    l_values.MusicDelay = r_set.MusicDelay;
    l_values.OnEnter = r_set.OnEnter;
    l_values.OnExit = r_set.OnExit;
    l_values.OnHeartbeat = r_set.OnHeartbeat;
    l_values.OnUserDefined = r_set.OnUserDefined;
    l_values.PlayerVsPlayer = r_set.PlayerVsPlayer;
    l_values.ListenCheck = r_set.ModListenCheck;
    l_values.SpotCheck = r_set.ModSpotCheck;
    l_values.NoRest = r_set.NoRest;
    if (!ReadEntry(l_values, a_sName)) {
        return false;
    }
    r_set.LightingScheme = static_cast<uint8_t>(l_values.EnvScheme & 0xFF);
    r_set.Interior = l_values.Interior;
    r_set.Natural = l_values.Natural;
    r_set.Subterranean = l_values.Subterranean;
    r_set.AmbientSndDay = l_values.AmbientSoundDay;
    r_set.AmbientSndNight = l_values.AmbientSoundNight;
    r_set.AmbientSndDayVol = l_values.AmbientSoundDayVolume;
    r_set.AmbientSndNitVol = l_values.AmbientSoundNightVolume;
    r_set.EnvAudio = l_values.EnvAudio;
    r_set.MusicBattle = l_values.MusicBattle;
    r_set.MusicDay = l_values.MusicDay;
    r_set.MusicNight = l_values.MusicNight;
    r_set.MusicDelay = l_values.MusicDelay;
    r_set.OnEnter = l_values.OnEnter;
    r_set.OnExit = l_values.OnExit;
    r_set.OnHeartbeat = l_values.OnHeartbeat;
    r_set.OnUserDefined = l_values.OnUserDefined;
    r_set.PlayerVsPlayer = l_values.PlayerVsPlayer;
    r_set.ModListenCheck = l_values.ListenCheck;
    r_set.ModSpotCheck = l_values.SpotCheck;
    r_set.NoRest = static_cast<uint8_t>(l_values.NoRest & 0xFF);
    a_pDialog->ShowLightingScheme(l_values.EnvScheme);
    return true;
}
