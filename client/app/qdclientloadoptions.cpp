// The client's options from its two ini files, key by key in a fixed order; each key's rule says
// what a missing or an invalid value becomes and what is written back.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "lumarin/lumarin.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace client_load_options {

constexpr const char* kGameIni = ".\\qdv.ini";
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kVideo = "Video Options";
constexpr const char* kGame = "Game Options";
constexpr const char* kControl = "Control Options";
// 1/255, which maps a colour byte of 0 to 255 onto 0.0 to about 1.0.
constexpr float kColorScale = 0.003921569f;

// False both for a missing entry and for a missing ini object. With no ini object every key
// therefore takes its missing-key path, and Write quietly does nothing, so loading still
// completes.
bool Read(const char* a_pFile, const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(a_pFile), CTavString(a_pSection), CTavString(a_pKey)) != 0;
}

void Write(const char* a_pFile, const char* a_pSection, const char* a_pKey, const char* a_pValue)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr) {
        g_pTavBase->m_pIni->WriteValue(CTavString(a_pValue), CTavString(a_pFile), CTavString(a_pSection),
                                       CTavString(a_pKey));
    }
}

void WriteInt(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_nValue)
{
    Write(a_pFile, a_pSection, a_pKey, std::to_string(a_nValue).c_str());
}

// The caller's format sets the precision in the file: "%f" turns 3 into 3.000000, "%.1f" into 3.0.
// It must hold exactly one floating-point conversion.
void WriteFloat(const char* a_pFile, const char* a_pSection, const char* a_pKey, const char* a_pFormat, float a_fValue)
{
    char l_aText[64];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, static_cast<double>(a_fValue));
    Write(a_pFile, a_pSection, a_pKey, l_aText);
}

// Leaves r_bValue untouched when the key is missing, so callers must look at the result first. Any
// non-zero number counts as 1.
bool ReadBool(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t& r_bValue)
{
    CTavString l_sValue;
    if (!Read(a_pFile, a_pSection, a_pKey, l_sValue)) {
        return false;
    }
    r_bValue = l_sValue.AsINT() != 0 ? 1 : 0;
    return true;
}

// A boolean: the value read, or the default written back.
int32_t BoolOrWrite(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_bDefault)
{
    int32_t l_bValue = 0;
    // A present value is normalised in memory but not in the file: a stored 5 is returned as 1 and
    // stays 5 on disk.
    if (ReadBool(a_pFile, a_pSection, a_pKey, l_bValue)) {
        return l_bValue;
    }
    WriteInt(a_pFile, a_pSection, a_pKey, a_bDefault);
    return a_bDefault;
}

// An integer in a range: the value read, or the default written back when missing or outside.
int32_t RangeOrWrite(const char* a_pFile, const char* a_pSection, const char* a_pKey, int32_t a_nMinimum,
                     int32_t a_nMaximum, int32_t a_nDefault)
{
    CTavString l_sValue;
    if (Read(a_pFile, a_pSection, a_pKey, l_sValue)) {
        const int32_t l_nValue = l_sValue.AsINT();
        // An outside value is replaced by the default, not clamped to the nearer bound: an
        // anti-aliasing mode of 7, with range 0 to 4 and default 0, becomes 0 and not 4.
        if (l_nValue >= a_nMinimum && l_nValue <= a_nMaximum) {
            return l_nValue;
        }
    }
    WriteInt(a_pFile, a_pSection, a_pKey, a_nDefault);
    return a_nDefault;
}

// Digits and commas only, at least two commas: the three numbers (missing ones read as 0).
bool SplitColor(const CTavString& a_sColor, int32_t r_aValues[3])
{
    const char* l_pText = a_sColor.CStr();
    if (l_pText == nullptr) {
        return false;
    }
    int l_nCommas = 0;
    for (const char* l_pChar = l_pText; *l_pChar != 0; ++l_pChar) {
        if (*l_pChar == ',') {
            ++l_nCommas;
        } else if (*l_pChar < '0' || *l_pChar > '9') {
            // Spaces and signs are refused too, so "16, 223, 255" and "-1,0,0" both count as
            // invalid.
            return false;
        }
    }
    // On failure r_aValues has not been written yet; ParseColorFloats relies on this when it tries
    // the default next. An empty text has no commas and ends here.
    if (l_nCommas < 2) {
        return false;
    }
    const char* l_pPart = l_pText;
    for (int i = 0; i < 3; ++i) {
        // Long digit runs saturate instead of overflowing.
        r_aValues[i] = static_cast<int32_t>(std::min(std::strtol(l_pPart, nullptr, 10), 100000L));
        // Steps past the number and its comma. For "12,,7" the second part starts at a comma and
        // reads as 0, giving 12, 0, 7. Anything after a third comma is ignored.
        while (*l_pPart != ',' && *l_pPart != 0) {
            ++l_pPart;
        }
        if (*l_pPart == ',') {
            ++l_pPart;
        }
    }
    return true;
}

// Builds the colour tag as raw bytes, not digits. The bytes must not be 0, since the text is
// handed on as a C string: ParseColorToken clamps to 1 for this, and the chat defaults contain no
// zero.
CTavString Token(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    const char l_aText[] = {'<',
                            'c',
                            static_cast<char>(a_nRed),
                            static_cast<char>(a_nGreen),
                            static_cast<char>(a_nBlue),
                            '>',
                            0};
    return CTavString(l_aText);
}

// The process may run on processor a_nProcessor only, when it is allowed to run there at all.
void ApplyCpuAffinity(int32_t a_nProcessor)
{
    cpu_set_t l_allowed;
    CPU_ZERO(&l_allowed);
    // A pid of 0 means the calling thread, and threads it creates afterwards inherit the mask.
    // Checking the present mask first means that processor 31 on a machine with eight processors
    // changes nothing. The caller passes 0 to 31, well within cpu_set_t.
    if (sched_getaffinity(0, sizeof(l_allowed), &l_allowed) != 0 || !CPU_ISSET(a_nProcessor, &l_allowed)) {
        return;
    }
    cpu_set_t l_single;
    CPU_ZERO(&l_single);
    CPU_SET(a_nProcessor, &l_single);
    sched_setaffinity(0, sizeof(l_single), &l_single);
}

}  // namespace client_load_options

// Turns text such as "255,239,80" into a colour tag. Invalid text gives a_sDefault as a whole;
// good and default components are never mixed.
CTavString CQDClientAppInternal::ParseColorToken(const CTavString& a_sColor, const CTavString& a_sDefault)
{
    int32_t l_aValues[3];
    if (!client_load_options::SplitColor(a_sColor, l_aValues)) {
        return a_sDefault;
    }
    // A zero byte would end the text.
    auto l_byte = [](int32_t a_nValue) { return static_cast<uint8_t>(std::clamp(a_nValue, 1, 255)); };
    // Out-of-range components are pulled in rather than refused: "0,300,80" becomes the bytes 1,
    // 255, 80.
    return client_load_options::Token(l_byte(l_aValues[0]), l_byte(l_aValues[1]), l_byte(l_aValues[2]));
}

// The counterpart of ParseColorToken for colours used as numbers. The default is given as text and
// goes through the same split.
void CQDClientAppInternal::ParseColorFloats(const CTavString& a_sColor, const char* a_pDefault, float r_aColor[3])
{
    // The zeros matter when the default text is malformed as well: the colour then comes out black
    // instead of undefined.
    int32_t l_aValues[3] = {0, 0, 0};
    if (!client_load_options::SplitColor(a_sColor, l_aValues)) {
        client_load_options::SplitColor(CTavString(a_pDefault), l_aValues);
    }
    for (int i = 0; i < 3; ++i) {
        // Zero is allowed here, as no text is built from the values: "255,0,0" gives about 1.0,
        // 0.0, 0.0.
        r_aColor[i] = static_cast<float>(std::clamp(l_aValues[i], 0, 255)) * client_load_options::kColorScale;
    }
}

// Reads each option, repairs or fills in the ini entry by that key's own rule and stores the
// result in m_pOptions, the GUI manager or the program. The missing-key rules differ on purpose to
// be kept apart: some set the option to the default, others write the default but leave the option
// at its present value.
void CQDClientAppInternal::LoadOptions()
{
    using namespace client_load_options;
    if (m_pOptions == nullptr) {
        return;
    }
    CQDClientOptions& r_options = *m_pOptions;
    CQDClientProgram& r_program = GetClientProgram();
    // Scratch values shared by the whole method and captured by reference in the lambdas below.
    // Each holds the last successful read, so it is good just until the next one.
    CTavString l_sValue;
    int32_t l_bValue = 0;

    // 1. Hardware mouse.
    r_options.SetHardwareMouse(BoolOrWrite(kGameIni, kVideo, "Enable HardwareMouse", 1));

    // 2. CPU affinity.
    if (!Read(kPlayerIni, kGame, "Client CPU Affinity", l_sValue)) {
        // A missing key writes 0 but leaves the affinity alone during this load; a later load that
        // finds the 0 restricts the thread to processor 0.
        WriteInt(kPlayerIni, kGame, "Client CPU Affinity", 0);
    } else {
        int32_t l_nProcessor = l_sValue.AsINT();
        if (l_nProcessor < -1 || l_nProcessor > 31) {
            // -2 is itself outside -1 to 31, so the next load takes this same branch and again
            // leaves the affinity alone.
            WriteInt(kPlayerIni, kGame, "Client CPU Affinity", -2);
        } else {
            // -1 is accepted but treated as processor 0, both in the file and for this run.
            if (l_nProcessor == -1) {
                WriteInt(kPlayerIni, kGame, "Client CPU Affinity", 0);
                l_nProcessor = 0;
            }
            ApplyCpuAffinity(l_nProcessor);
        }
    }

    // The bound on the objects one area holds; a value outside 1 to 1000000 is replaced.
    r_options.m_nAreaObjectBound =
        static_cast<uint32_t>(RangeOrWrite(kGameIni, "Client Limits", "Objects Per Area", 1, 1000000,
                                           static_cast<int32_t>(CQDClientOptions::kDefaultAreaObjectBound)));

    // 3-4. Memory level and access.
    if (Read(kPlayerIni, kGame, "Memory Level", l_sValue)) {
        // Access starts at 0 and rises only with a non-zero level and a valid access entry. With
        // level 0 the access key is not even read, and a non-zero level without an access key
        // keeps 0 and writes nothing.
        r_options.m_nMemoryAccess = 0;
        if (l_sValue.AsINT() != 0 && Read(kPlayerIni, kGame, "Memory Access", l_sValue)) {
            const int32_t l_nAccess = l_sValue.AsINT();
            if (l_nAccess >= 0 && l_nAccess <= 2) {
                r_options.m_nMemoryAccess = static_cast<uint8_t>(l_nAccess);
            } else {
                WriteInt(kPlayerIni, kGame, "Memory Access", 0);
            }
        }
    } else {
        // With neither setting known, talk table language 0 gets level and access 1, other
        // languages get 0. The one number fills both keys.
        const int32_t l_nLevel = TavGetTlkLanguage() == 0 ? 1 : 0;
        WriteInt(kPlayerIni, kGame, "Memory Level", l_nLevel);
        WriteInt(kPlayerIni, kGame, "Memory Access", l_nLevel);
        r_options.m_nMemoryAccess = static_cast<uint8_t>(l_nLevel);
    }

    // 5-6. Zoom and turn speeds: a missing key is written, an invalid one only replaced.
    auto l_speed = [&](const char* a_pKey, float a_fDefault, float& r_fOption) {
        if (!Read(kPlayerIni, kControl, a_pKey, l_sValue)) {
            // Only the file gets the default here; the option keeps the value it already had.
            WriteFloat(kPlayerIni, kControl, a_pKey, "%f", a_fDefault);
            return;
        }
        const float l_fValue = static_cast<float>(l_sValue.AsFLOAT());
        // A zoom speed of 12.5 becomes 3.0 in memory while the file keeps 12.5. The test is
        // written so that a value that is not a number also fails it and gives the default.
        r_fOption = l_fValue >= 1.0f && l_fValue <= 10.0f ? l_fValue : a_fDefault;
    };
    l_speed("Zoom Speed", 3.0f, r_options.m_fZoomSpeed);
    l_speed("CameraTurnSpeed", 1.0f, r_options.m_fCameraTurnSpeed);

    // 7. Tooltip delay.
    CGuiMan* l_pGui = r_program.m_pGuiMan.get();
    if (!Read(kPlayerIni, kGame, "TooltipDelay uSec", l_sValue)) {
        // Records the delay the GUI manager uses now, so a missing key changes nothing on screen.
        // Without a GUI manager 0 is written, which a later load raises to 1.
        WriteInt(kPlayerIni, kGame, "TooltipDelay uSec",
                 l_pGui != nullptr ? l_pGui->m_nTooltipDelay : 0);
    } else {
        int32_t l_nDelay = l_sValue.AsINT();
        if (l_nDelay < 1) {
            l_nDelay = 1;
            WriteInt(kPlayerIni, kGame, "TooltipDelay uSec", 1);
        }
        // The one setting drives both delays. The file has been corrected by this point even if
        // there is no GUI manager to receive the value.
        if (l_pGui != nullptr) {
            l_pGui->m_nTooltipDelay = l_nDelay;
            l_pGui->m_nHoverDelay = l_nDelay;
        }
    }

    // 8-9. Floating text, second-story tiles.
    r_options.m_bFloatingTextFeedback =
        BoolOrWrite(kPlayerIni, kGame, "Enable FloatyTextFeedback", r_options.m_bFloatingTextFeedback);
    r_options.SetSecondStoryTiles(
        static_cast<uint8_t>(RangeOrWrite(kPlayerIni, kGame, "Hide SecondStoryTiles", 0, 2, 0)));

    // 10. Anti-aliasing: a mode above 0 sets the window up again in the mode it has.
    const int32_t l_nAntiAliasing = RangeOrWrite(kGameIni, kVideo, "AntiAliasing Mode", 0, 4, 0);
    r_options.SetAntiAliasingMode(l_nAntiAliasing);
    // Mode 0 makes no request and leaves m_nDisplayModeRequest as it was. For the others the
    // current screen mode is asked for again; without a renderer that is windowed.
    if (l_nAntiAliasing > 0) {
        const bool l_bFullScreen = r_program.m_pLumarin != nullptr && r_program.m_pLumarin->IsFullScreen() != 0;
        r_program.m_nDisplayModeRequest = l_bFullScreen ? kDisplayRequestFullScreen : kDisplayRequestWindowed;
    }

    // 11-17. Renderer options.
    r_options.SetVSync(BoolOrWrite(kGameIni, kVideo, "Enable VSync", 0));
    // Support is asked before the file is read. On hardware without it, a stored 1 is overwritten
    // with 0 and is not restored if support appears later.
    if (r_options.IsShinyWaterSupported()) {
        r_options.SetShinyWater(BoolOrWrite(kGameIni, kVideo, "ShinyWater", 0));
    } else {
        r_options.SetShinyWater(0);
        WriteInt(kGameIni, kVideo, "ShinyWater", 0);
    }
    // The default is also the upper bound, so a stored 0 gives 3 lights, not the minimum of 1.
    r_options.SetShadowCastingLights(
        static_cast<uint8_t>(RangeOrWrite(kGameIni, kVideo, "NumShadowCastingLights", 1, 3, 3)));
    r_options.m_bHighVisualEffects = BoolOrWrite(kGameIni, kVideo, "EnableVisualEffectsHigh", 1);
    // Hands the stored integer to the setter unchanged, with no range check and no reduction to 0
    // or 1. A missing key is written as 0.
    auto l_passed = [&](const char* a_pKey) {
        if (Read(kGameIni, kVideo, a_pKey, l_sValue)) {
            return l_sValue.AsINT();
        }
        WriteInt(kGameIni, kVideo, a_pKey, 0);
        return 0;
    };
    r_options.SetTruform(l_passed("Enable Truform"));
    r_options.SetAnisotropicFiltering(l_passed("Enable AnisotropicFiltering"));
    r_options.SetCreatureWind(static_cast<uint8_t>(RangeOrWrite(kGameIni, kVideo, "CreatureWindSetting", 0, 2, 0)));

    // 18-19. Message of the day, screen-edge turning.
    if (!Read(kPlayerIni, "Profile", "ShowMessageOfTheDay", l_sValue)) {
        // Makes sure the key exists; a value already present is neither checked nor stored here.
        WriteInt(kPlayerIni, "Profile", "ShowMessageOfTheDay", 1);
    }
    if (ReadBool(kPlayerIni, kControl, "Enable ScreenEdgeCameraTurn", l_bValue)) {
        r_options.m_bScreenEdgeCameraTurn = l_bValue;
    } else {
        // Writes 1 without touching m_bScreenEdgeCameraTurn, which keeps its earlier value for
        // this run.
        WriteInt(kPlayerIni, kControl, "Enable ScreenEdgeCameraTurn", 1);
    }

    // 20-22. Grass.
    r_options.SetGrass(BoolOrWrite(kGameIni, kVideo, "EnableGrass", 0));
    r_options.SetFastGrass(BoolOrWrite(kGameIni, kVideo, "EnableFastGrass", 1));
    // A stored distance goes to the setter without a check here. A missing one sets the option and
    // the file to kGrassNearest alike, unlike the speeds above.
    if (Read(kGameIni, kVideo, "Grass Far Render Distance", l_sValue)) {
        r_options.SetGrassFarDistance(static_cast<float>(l_sValue.AsFLOAT()));
    } else {
        r_options.SetGrassFarDistance(CQDClientOptions::kGrassNearest);
        WriteFloat(kGameIni, kVideo, "Grass Far Render Distance", "%.1f", CQDClientOptions::kGrassNearest);
    }

    // 23-29. Chat colours: a missing key is not written.
    const struct {
        const char* m_pKey;
        uint8_t m_aDefault[3];
        // A pointer to member lets one loop fill seven different fields; a new chat colour needs
        // just a row here and its field in CQDClientOptions.
        CTavString CQDClientOptions::*m_pField;
    } kChatColors[] = {{"TalkColor", {240, 240, 240}, &CQDClientOptions::m_sTalkColor},
                       {"ShoutColor", {255, 239, 80}, &CQDClientOptions::m_sShoutColor},
                       {"WhisperColor", {128, 128, 128}, &CQDClientOptions::m_sWhisperColor},
                       {"TellColor", {32, 255, 32}, &CQDClientOptions::m_sTellColor},
                       {"ServerColor", {176, 176, 176}, &CQDClientOptions::m_sServerColor},
                       {"PartyColor", {240, 240, 240}, &CQDClientOptions::m_sPartyColor},
                       {"DMColor", {16, 223, 255}, &CQDClientOptions::m_sDMColor}};
    for (const auto& l_color : kChatColors) {
        const CTavString l_sDefault = Token(l_color.m_aDefault[0], l_color.m_aDefault[1], l_color.m_aDefault[2]);
        // An invalid entry gives the same default as a missing one, and the file is left as it is
        // in both cases.
        r_options.*l_color.m_pField = Read(kPlayerIni, "Chat Colors", l_color.m_pKey, l_sValue)
                                          ? ParseColorToken(l_sValue, l_sDefault)
                                          : l_sDefault;
    }

    // 30-31. Trap colours.
    auto l_trap = [&](const char* a_pKey, const char* a_pDefault, float r_aColor[3]) {
        // A missing colour is replaced by its default text and then parsed like a stored one. A
        // malformed entry reaches ParseColorFloats, which uses the default but does not correct
        // the file.
        if (!Read(kPlayerIni, "Trap Colors", a_pKey, l_sValue)) {
            l_sValue = CTavString(a_pDefault);
            Write(kPlayerIni, "Trap Colors", a_pKey, a_pDefault);
        }
        ParseColorFloats(l_sValue, a_pDefault, r_aColor);
    };
    l_trap("FriendlyColor", "0,255,0", r_options.m_afFriendlyTrapColor);
    l_trap("HostileColor", "255,0,0", r_options.m_afHostileTrapColor);

    // 32-34. Chat logging; the two last are always written back.
    r_options.m_bChatLogging = ReadBool(kPlayerIni, kGame, "ClientChatLogging", l_bValue) ? l_bValue : 0;
    r_options.m_bEntireChatWindowLogging =
        ReadBool(kPlayerIni, kGame, "ClientEntireChatWindowLogging", l_bValue) ? l_bValue : 0;
    // Writing back also normalises the entry: a stored 7 was read as 1 and is now saved as 1.
    // ClientChatLogging gets no such write, so a missing key stays missing.
    WriteInt(kPlayerIni, kGame, "ClientEntireChatWindowLogging", r_options.m_bEntireChatWindowLogging);
    r_options.m_bEmoteUsageLogging = ReadBool(kPlayerIni, kGame, "LogMyEmoteUsage", l_bValue) ? l_bValue : 0;
    WriteInt(kPlayerIni, kGame, "LogMyEmoteUsage", r_options.m_bEmoteUsageLogging);

    // 35-37. Skyboxes, swear filter, cloaks: a missing key is written, the option keeps its value.
    if (Read(kGameIni, kVideo, "EnableSkyboxes", l_sValue)) {
        // The integer is passed on as read, not reduced to 0 or 1 as ReadBool does for the two
        // options below.
        r_options.SetSkyboxes(l_sValue.AsINT());
    } else {
        WriteInt(kGameIni, kVideo, "EnableSkyboxes", 0);
    }
    if (ReadBool(kPlayerIni, kGame, "In-game Text Swear Filter", l_bValue)) {
        r_options.m_bSwearFilter = l_bValue;
    } else {
        WriteInt(kPlayerIni, kGame, "In-game Text Swear Filter", 0);
    }
    if (ReadBool(kPlayerIni, kGame, "Visible Cloaks", l_bValue)) {
        r_options.m_bVisibleCloaks = l_bValue;
    } else {
        // The file gets 1 whatever m_bVisibleCloaks holds, so option and file can differ until the
        // options are loaded again.
        WriteInt(kPlayerIni, kGame, "Visible Cloaks", 1);
    }
}

void CQDClientApp::LoadOptions() { m_pInternal->LoadOptions(); }
