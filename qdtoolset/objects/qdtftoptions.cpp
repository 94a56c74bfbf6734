/*
 * Moves the editor's settings between a TQDTOptions object and its ini file. Constant key tables
 * tie a section and key name to a member, a kind and a default; ReadKeys and WriteKeys walk them,
 * and Load and Save handle the irregular keys between those walks. Load also takes sound settings
 * from a second, game-owned ini, which Save never writes, and may bind the editor to one
 * processor. That binding goes through a replaceable pair of functions shared by every options
 * object, so a replacement has to be installed before Load runs.
 */
#include "qdtoolset/qdtftoptions.h"

#include <sys/stat.h>

#include <charconv>
#include <string_view>

#include "platform/ini.h"
#include "platform/instance.h"
#include "platform/numtext.h"
#include "qdtoolset/help.h"

// Starts out null; neither the constructor nor Load or Save sets it, so creating an options object
// does not make it reachable through this pointer.
TQDTOptions* g_pQDTOptions = nullptr;

namespace qdtftoptions_cpp {

// Selects both the member pointer of a Key that is used and the ini call that reads or writes it.
// A new kind needs a case in ReadKeys and in WriteKeys, or its rows are passed over silently.
enum class Kind {
    kInteger,  // int32, decimal text
    kFlag,     // uint8 0/1
    kFlag32,   // int32 0/1
    kByte,     // uint8, the low 8 bits of the integer read
    kText,     // CTavString
};

// One key of the editor's ini file. The table holds them in the order Save writes them; keys that
// Load alone handles (custom colours, texture pack, bias, help, recent files, CPU affinity) are
// written out in code at their places.
struct Key {
    const char* m_pSection;
    const char* m_pKey;
    // Decides which of the three member pointers below is followed: kInteger and kFlag32 use
    // m_pInt, kFlag and kByte use m_pByte, kText uses m_pText. The others stay null, and following
    // a null one is undefined, so build rows with the helper functions rather than by hand.
    Kind m_kind;
    int32_t TQDTOptions::* m_pInt = nullptr;
    uint8_t TQDTOptions::* m_pByte = nullptr;
    CTavString TQDTOptions::* m_pText = nullptr;
    // Used by the numeric kinds; the flag kinds treat any nonzero default as true.
    int32_t m_nDefault = 0;
    // Used by kText alone.
    const char* m_pDefault = "";
    // False makes WriteKeys skip the row while ReadKeys still loads it.
    bool m_bSaved = true;
};

// Int, Flag, Flag32, Byte and Text each pair a kind with the pointer type it needs, so a row
// naming a member of the wrong width does not compile.
constexpr Key Int(const char* a_pSection, const char* a_pKey, int32_t TQDTOptions::* a_pMember, int32_t a_nDefault)
{
    return Key{a_pSection, a_pKey, Kind::kInteger, a_pMember, nullptr, nullptr, a_nDefault, "", true};
}
// For members stored in one byte. a_bSaved is passed as false by the rows that are only to be
// loaded.
constexpr Key Flag(const char* a_pSection, const char* a_pKey, uint8_t TQDTOptions::* a_pMember, int32_t a_nDefault,
                   bool a_bSaved = true)
{
    return Key{a_pSection, a_pKey, Kind::kFlag, nullptr, a_pMember, nullptr, a_nDefault, "", a_bSaved};
}
// For flags whose member is a full int32. There is no default parameter: a key absent from the
// file always reads as 1, so these settings start switched on.
constexpr Key Flag32(const char* a_pSection, const char* a_pKey, int32_t TQDTOptions::* a_pMember)
{
    return Key{a_pSection, a_pKey, Kind::kFlag32, a_pMember, nullptr, nullptr, 1, "", true};
}
// Unlike Flag this keeps the number itself: a stored 2 loads as 2 and is written back as 2, where
// a flag would turn it into 1.
constexpr Key Byte(const char* a_pSection, const char* a_pKey, uint8_t TQDTOptions::* a_pMember, int32_t a_nDefault)
{
    return Key{a_pSection, a_pKey, Kind::kByte, nullptr, a_pMember, nullptr, a_nDefault, "", true};
}
// The default is kept as a bare pointer, so it has to outlive the table; the rows pass string
// literals.
constexpr Key Text(const char* a_pSection, const char* a_pKey, CTavString TQDTOptions::* a_pMember,
                   const char* a_pDefault)
{
    return Key{a_pSection, a_pKey, Kind::kText, nullptr, nullptr, a_pMember, 0, a_pDefault, true};
}
// Works on its own copy of the row and returns that, so it can wrap an Int row inside a table
// initializer.
constexpr Key Unsaved(Key a_key)
{
    a_key.m_bSaved = false;
    return a_key;
}

using O = TQDTOptions;

// Before "CustomColors".
const Key kUndoKeys[] = {Int("Undo", "UndoStackSize", &O::UndoStackSize, 32)};

// From "Warning" to "Toolbars".
const Key kMiddleKeys[] = {
    Flag32("Warning", "NameSpace Warning", &O::NameSpaceWarning),
    Flag32("Warning", "Standard Resource Warning", &O::StandardResourceWarning),
    Flag32("Warning", "Creature Spells", &O::WarnCreatureSpells),
    Flag32("Warning", "Inventory", &O::WarnInventory),
    Flag32("Warning", "ColorDepth", &O::WarnColorDepth),
    Flag32("Warning", "Character Set", &O::WarnCharacterSet),
    Flag32("Warning", "ResourceInHak", &O::ResourceInHak),

    Flag("Spelling", "EnableSpellCheck", &O::EnableSpellCheck, 1),
    Flag("Spelling", "ClearIgnoreChangeAllLists", &O::ClearIgnoreChangeAllLists, 1),
    Flag("Spelling", "AutoSpellCheckConv", &O::AutoSpellCheckConv, 0),
    Flag("Spelling", "InteractiveCheckOnEnterConv", &O::InteractiveCheckOnEnterConv, 0),
    Flag("Spelling", "InteractiveCheckOnExitConv", &O::InteractiveCheckOnExitConv, 0),
    Flag("Spelling", "CheckSpellingConv", &O::CheckSpellingConv, 1),
    Flag("Spelling", "CheckGrammarConv", &O::CheckGrammarConv, 1),
    Flag("Spelling", "CheckBadCharsConv", &O::CheckBadCharsConv, 1),
    Flag("Spelling", "AutoSpellCheckLoc", &O::AutoSpellCheckLoc, 0),
    Flag("Spelling", "InteractiveCheckOnEnterLoc", &O::InteractiveCheckOnEnterLoc, 0),
    Flag("Spelling", "InteractiveCheckOnExitLoc", &O::InteractiveCheckOnExitLoc, 0),
    Flag("Spelling", "CheckSpellingLoc", &O::CheckSpellingLoc, 1),
    Flag("Spelling", "CheckGrammarLoc", &O::CheckGrammarLoc, 1),
    Flag("Spelling", "CheckBadCharsLoc", &O::CheckBadCharsLoc, 1),
    Int("Spelling", "TextColorSpellingError", &O::TextColorSpellingError, 128),
    Int("Spelling", "TextColorGrammaticalError", &O::TextColorGrammaticalError, 32768),
    Int("Spelling", "TextColorSpellingAndGrammaticalError", &O::TextColorSpellingAndGrammaticalError, 8388736),

    Int("Application", "State", &O::State, 0),
    Int("Application", "Top", &O::Top, -1),
    Int("Application", "Left", &O::Left, -1),
    Int("Application", "Height", &O::Height, 0),
    Int("Application", "Width", &O::Width, 0),
    Int("Application", "ContentsWidth", &O::ContentsWidth, -1),
    Int("Application", "PaletteWidth", &O::PaletteWidth, -1),
    Int("Application", "MessagesHeight", &O::MessagesHeight, -1),
    Flag("Application", "ContentsVisible", &O::ContentsVisible, 1),
    Flag("Application", "PaletteVisible", &O::PaletteVisible, 1),
    Flag("Application", "MessagesVisible", &O::MessagesVisible, 1),
    Flag("Application", "ToolbarVisible", &O::ToolbarVisible, 1),
    Flag("Application", "MinimizeOnTest", &O::MinimizeOnTest, 1),

    // A toolbar left floating comes back docked: its Docked key is never written.
    Flag("Toolbars", "FileDocked", &O::FileDocked, 1, false),
    Flag("Toolbars", "FileVisible", &O::FileVisible, 1),
    Int("Toolbars", "FileTop", &O::FileTop, -1),
    Int("Toolbars", "FileLeft", &O::FileLeft, -1),
    Unsaved(Int("Toolbars", "FileHeight", &O::FileHeight, -1)),
    Unsaved(Int("Toolbars", "FileWidth", &O::FileWidth, -1)),
    Flag("Toolbars", "DisplayDocked", &O::DisplayDocked, 1, false),
    Flag("Toolbars", "DisplayVisible", &O::DisplayVisible, 1),
    Int("Toolbars", "DisplayTop", &O::DisplayTop, -1),
    Int("Toolbars", "DisplayLeft", &O::DisplayLeft, -1),
    Unsaved(Int("Toolbars", "DisplayHeight", &O::DisplayHeight, -1)),
    Unsaved(Int("Toolbars", "DisplayWidth", &O::DisplayWidth, -1)),
    Flag("Toolbars", "SelectionModeDocked", &O::SelectionModeDocked, 1, false),
    Flag("Toolbars", "SelectionModeVisible", &O::SelectionModeVisible, 1),
    Int("Toolbars", "SelectionModeTop", &O::SelectionModeTop, -1),
    Int("Toolbars", "SelectionModeLeft", &O::SelectionModeLeft, -1),
    Unsaved(Int("Toolbars", "SelectionModeHeight", &O::SelectionModeHeight, -1)),
    Unsaved(Int("Toolbars", "SelectionModeWidth", &O::SelectionModeWidth, -1)),
    Flag("Toolbars", "FiltersDocked", &O::FiltersDocked, 1, false),
    Flag("Toolbars", "FiltersVisible", &O::FiltersVisible, 1),
    Int("Toolbars", "FiltersTop", &O::FiltersTop, -1),
    Int("Toolbars", "FiltersLeft", &O::FiltersLeft, -1),
    Unsaved(Int("Toolbars", "FiltersHeight", &O::FiltersHeight, -1)),
    Unsaved(Int("Toolbars", "FiltersWidth", &O::FiltersWidth, -1)),
    Flag("Toolbars", "PreviewDocked", &O::PreviewDocked, 1, false),
    Flag("Toolbars", "PreviewVisible", &O::PreviewVisible, 1),
    Int("Toolbars", "PreviewTop", &O::PreviewTop, -1),
    Int("Toolbars", "PreviewLeft", &O::PreviewLeft, -1),
    Unsaved(Int("Toolbars", "PreviewHeight", &O::PreviewHeight, -1)),
    Unsaved(Int("Toolbars", "PreviewWidth", &O::PreviewWidth, -1)),

    Int("Area", "Background Color", &O::AreaBackgroundColor, 12632256),
    Int("Area", "Show Fog", &O::ShowFog, 0),
    Int("Area", "Display Shadows", &O::DisplayShadows, 1),
    Int("Area", "Fade Geometry", &O::FadeGeometry, 0),
    Int("Area", "Use Area Lighting", &O::UseAreaLighting, 1),
    Int("Area", "Display Grid", &O::DisplayGrid, 1),
    Int("Area", "Camera Controls", &O::CameraControls, 1),
    Flag("Area", "UseEnvironmentMapping", &O::UseEnvironmentMapping, 1),
    Flag("Area", "UseGameTexturePack", &O::UseGameTexturePack, 1),
};

// After "TexturePack", up to the "2D3D Bias".
const Key kAreaSoundKeys[] = {
    Flag("Area", "Show Spawnpoint Markers", &O::ShowSpawnpointMarkers, 1),
    Int("Area", "Spawnpoint Marker Height", &O::SpawnpointMarkerHeight, 12),
    Int("Area", "Spawnpoint Marker Width", &O::SpawnpointMarkerWidth, 4),
    Flag("Area", "Show Door Orientation", &O::ShowDoorOrientation, 1),

    Flag("Sound", "Enable Area Sounds", &O::EnableAreaSounds, 1),
    Flag("Sound", "Enable Area Ambient Sound", &O::EnableAreaAmbientSound, 0),
    Flag("Sound", "Enable Area Music", &O::EnableAreaMusic, 0),
    Int("Sound", "Ambient Music Volume", &O::AmbientMusicVolume, 92),
    Flag("Sound", "Show Listener Position", &O::ShowListenerPosition, 0),
};

// From "Script" to "Conversation".
const Key kScriptKeys[] = {
    Text("Script", "FontName", &O::FontName, "Courier New"),
    Int("Script", "FontSize", &O::FontSize, 10),
    Text("Script", "Templates", &O::Templates, "scripttemplates"),
    Int("Script", "AutoCompile", &O::AutoCompile, 2),
    Flag("Script", "GenerateDebugInfo", &O::GenerateDebugInfo, 0),
    Int("Script", "ScriptEditorWidth", &O::ScriptEditorWidth, 760),
    Int("Script", "ScriptEditorHeight", &O::ScriptEditorHeight, 540),
    Int("Script", "ScriptEditorLeft", &O::ScriptEditorLeft, 20),
    Int("Script", "ScriptEditorTop", &O::ScriptEditorTop, 20),
    Int("Script", "ScriptEditorState", &O::ScriptEditorState, 0),
    Int("Script", "ScriptEditorSideWidth", &O::ScriptEditorSideWidth, -1),
    Int("Script", "ScriptEditorBottomHeight", &O::ScriptEditorBottomHeight, -1),
    Int("Script", "ColorSelectedText", &O::ColorSelectedText, 16777215),
    Int("Script", "ColorSelectedBack", &O::ColorSelectedBack, 8323072),
    Int("Script", "ColorText", &O::ColorText, 0),
    Int("Script", "ColorBack", &O::ColorBack, 16777215),
    Int("Script", "ColorMargin", &O::ColorMargin, 8355711),
    Int("Script", "ColorComment", &O::ColorComment, 32512),
    Int("Script", "ColorDirective", &O::ColorDirective, 127),
    Int("Script", "ColorIdentifier", &O::ColorIdentifier, 0),
    Int("Script", "ColorKeyword", &O::ColorKeyword, 16711680),
    Int("Script", "ColorNumber", &O::ColorNumber, 8323199),
    Int("Script", "ColorString", &O::ColorString, 8323072),
    Int("Script", "ColorError", &O::ColorError, 255),

    Int("Conversation", "PlrDefaulDelay", &O::PlrDefaulDelay, 0),
    Int("Conversation", "NPCDefaulDelay", &O::NPCDefaulDelay, 0),
    Flag("Conversation", "TextPopup", &O::TextPopup, 1),
    Flag("Conversation", "ShowNames", &O::ShowNames, 1),
    Int("Conversation", "PlayerTextColor", &O::PlayerTextColor, 16711680),
    Int("Conversation", "NPCTextColor", &O::NPCTextColor, 255),
    Int("Conversation", "BackgroundColor", &O::BackgroundColor, 16777215),
    Byte("Conversation", "ConvLinkPasteMode", &O::ConvLinkPasteMode, 1),
    Byte("Conversation", "ConvLinkLinkMode", &O::ConvLinkLinkMode, 0),
    Flag("Conversation", "AutoBackup", &O::AutoBackup, 1),
    Int("Conversation", "AutoBackupInterval", &O::AutoBackupInterval, 5),
};

// Kept apart from the other tables because only Load walks it. Save takes the four values from the
// live help window instead of from these members.
const Key kHelpKeys[] = {
    Int("Help", "Width", &O::HelpWidth, 320),
    Int("Help", "Height", &O::HelpHeight, 240),
    Int("Help", "Left", &O::HelpLeft, 0),
    Int("Help", "Top", &O::HelpTop, 0),
};

// After "Recent Files".
const Key kLastKeys[] = {
    Flag("Start Up", "Show Welcome", &O::ShowWelcome, 1),
    Flag("Start Up", "Create Backup Modules", &O::CreateBackupModules, 1),
    Flag("Start Up", "Verify On Save", &O::VerifyOnSave, 0),
    Flag("Start Up", "Show Retail", &O::ShowRetail, 1),
    Flag("Start Up", "Display Hak Warning", &O::DisplayHakWarning, 1),

    Flag("Language", "UseDefault", &O::UseDefault, 1),
    Int("Language", "LanguageID", &O::LanguageID, 0),
};

// Looked up in the game's ini, not in the editor's own.
constexpr const char* kSectionSoundOptions = "Sound Options";
constexpr const char* kSectionRecentFiles = "Recent Files";
// The same section as the "Start Up" rows of kLastKeys, which spell the name out. Changing one
// without the other would split the section in two.
constexpr const char* kSectionStartUp = "Start Up";
constexpr const char* kCpuAffinity = "CPU Affinity";
// Load looks at MRU0 to MRU3.
constexpr int kRecentFileKeyCount = 4;

// Holds the one pair of processor functions used by all options objects. As a function-local
// static it is built on the first call, so it is ready even when it is needed during the start-up
// of other globals. The default pair forwards to the platform layer.
TQDTOptions::TProcessorAffinity& Affinity()
{
    static TQDTOptions::TProcessorAffinity s_affinity{
        [](uint64_t& r_nMask) { return qdv::instance::GetAllowedProcessors(r_nMask); },
        [](uint32_t a_nProcessor) { return qdv::instance::PinToProcessor(a_nProcessor); }};
    return s_affinity;
}

// Copies by length instead of up to the first zero byte, so the text is taken over whole.
std::string ToStd(const CTavString& a_sText)
{
    return std::string(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
}

// Fills the members named by a table. The array is taken by reference so that its length N is
// deduced and no count has to be passed along. Members whose keys are not in this table are left
// alone.
template <size_t N>
void ReadKeys(const qdv::ini::Document& a_ini, TQDTOptions& r_options, const Key (&a_keys)[N])
{
    for (const Key& l_key : a_keys) {
        switch (l_key.m_kind) {
            case Kind::kInteger:
                r_options.*l_key.m_pInt = a_ini.ReadInteger(l_key.m_pSection, l_key.m_pKey, l_key.m_nDefault);
                break;
            case Kind::kFlag32:
                // Normalizes to exactly 0 or 1, whatever the member held before.
                r_options.*l_key.m_pInt = a_ini.ReadBool(l_key.m_pSection, l_key.m_pKey, l_key.m_nDefault != 0) ? 1 : 0;
                break;
            case Kind::kFlag:
                r_options.*l_key.m_pByte = a_ini.ReadBool(l_key.m_pSection, l_key.m_pKey, l_key.m_nDefault != 0) ? 1 : 0;
                break;
            case Kind::kByte:
                // Only the low 8 bits survive: 258 in the file is 0x102 and becomes 2.
                r_options.*l_key.m_pByte =
                    static_cast<uint8_t>(a_ini.ReadInteger(l_key.m_pSection, l_key.m_pKey, l_key.m_nDefault) & 0xFF);
                break;
            case Kind::kText:
                r_options.*l_key.m_pText =
                    CTavString(a_ini.ReadString(l_key.m_pSection, l_key.m_pKey, l_key.m_pDefault).c_str());
                break;
        }
    }
}

// Counterpart of ReadKeys for the same tables. It changes only the document in memory; the caller
// has to flush it.
template <size_t N>
void WriteKeys(qdv::ini::Document& r_ini, const TQDTOptions& a_options, const Key (&a_keys)[N])
{
    for (const Key& l_key : a_keys) {
        // Skipping makes no call on the document at all, so an entry the opened file already has
        // for this key is neither updated nor removed here.
        if (!l_key.m_bSaved) {
            continue;
        }
        switch (l_key.m_kind) {
            case Kind::kInteger:
                r_ini.WriteInteger(l_key.m_pSection, l_key.m_pKey, a_options.*l_key.m_pInt);
                break;
            case Kind::kFlag32:
                // Any nonzero value counts as set, so a member holding 5 is written as true and
                // comes back as 1.
                r_ini.WriteBool(l_key.m_pSection, l_key.m_pKey, a_options.*l_key.m_pInt != 0);
                break;
            case Kind::kFlag:
                r_ini.WriteBool(l_key.m_pSection, l_key.m_pKey, a_options.*l_key.m_pByte != 0);
                break;
            case Kind::kByte:
                r_ini.WriteInteger(l_key.m_pSection, l_key.m_pKey, a_options.*l_key.m_pByte);
                break;
            case Kind::kText:
                r_ini.WriteString(l_key.m_pSection, l_key.m_pKey, ToStd(a_options.*l_key.m_pText));
                break;
        }
    }
}

// "%f" of scanf: a float from the start of the text (blanks skipped), whatever the process locale;
// false when none can be read.
bool ScanFloat(const std::string& a_sText, float& r_fValue)
{
    const char* l_pEnd = nullptr;
    const double l_dValue = qdv::num::ParseDouble(a_sText.c_str(), &l_pEnd);
    // An end pointer still at the start means that nothing was consumed. r_fValue is then left
    // untouched, so the caller's earlier value stays in force.
    if (l_pEnd == a_sText.c_str()) {
        return false;
    }
    r_fValue = static_cast<float>(l_dValue);
    return true;
}

// "%.2f" of printf, whatever the process locale.
std::string TwoDecimals(float a_fValue)
{
    // Large enough for every finite float: the largest has 39 digits before the point, and sign,
    // point and two decimals bring it to 43 characters.
    char l_aText[64];
    // std::to_chars ignores the locale, so the separator is always a point and ScanFloat can read
    // the text back. A value such as 1.256 is stored as "1.26", so digits beyond the second
    // decimal do not survive a save and load.
    const std::to_chars_result l_result =
        std::to_chars(l_aText, l_aText + sizeof(l_aText), static_cast<double>(a_fValue), std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, hence the string is built from the start and end
    // pointers.
    return l_result.ec == std::errc() ? std::string(l_aText, l_result.ptr) : std::string("0.00");
}

// True for regular files only, so a directory of that name counts as absent. stat follows symbolic
// links, so a link to a regular file passes.
bool FileExists(const std::string& a_sPath)
{
    struct stat l_info;
    return !a_sPath.empty() && ::stat(a_sPath.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

// Index 0 gives 'A' and index 3 gives 'D'. Load and Save both build their "Color" key names from
// it, so they agree on the names.
char ColorLetter(int a_nIndex)
{
    return static_cast<char>('A' + a_nIndex);
}

}  // namespace qdtftoptions_cpp

TQDTOptions::TQDTOptions() = default;

// Returns the pair that was in force, so that a caller can put it back later. The change reaches
// every options object, and a Load that has already run is not repeated.
TQDTOptions::TProcessorAffinity TQDTOptions::SetProcessorAffinity(TProcessorAffinity a_affinity)
{
    // The copy has to be made before the assignment below overwrites the shared pair.
    TProcessorAffinity l_previous = qdtftoptions_cpp::Affinity();
    qdtftoptions_cpp::Affinity() = std::move(a_affinity);
    return l_previous;
}

// Reads the settings in several steps, since some keys depend on others read earlier. It has
// effects beyond the members: it writes the processor key back to the editor's ini and may pin the
// editor to a processor. The result is that of the final Flush and does not tell whether any key
// was found.
bool TQDTOptions::Load(const std::string& a_sOwnIni, const std::string& a_sGameIni)
{
    using namespace qdtftoptions_cpp;
    qdv::ini::Document l_ini;
    l_ini.Open(a_sOwnIni);

    ReadKeys(l_ini, *this, kUndoKeys);
    // Zero and negative sizes are raised to 1, so the loaded undo stack always has room for one
    // step.
    if (UndoStackSize < 1) {
        UndoStackSize = 1;
    }
    // Emptied first so that a second Load does not append another set of lines.
    CustomColors.clear();
    for (int i = 0; i < kCustomColorCount; ++i) {
        const std::string l_sKey = std::string("Color") + ColorLetter(i);
        // Each line keeps its key name, as in "ColorA=0" for an absent key. Save finds the values
        // by that name, so the prefix has to stay.
        CustomColors.append(QString::fromLatin1(l_sKey.c_str()) + QLatin1Char('=') +
                            QString::fromLatin1(l_ini.ReadString("CustomColors", l_sKey, "0").c_str()));
    }
    ReadKeys(l_ini, *this, kMiddleKeys);
    // UseGameTexturePack was set by the walk over kMiddleKeys just above, so this test cannot move
    // ahead of it. The key is read only when the flag is 0. With the flag set the file's number is
    // ignored: an unset member becomes 0 and any other value is kept.
    if (UseGameTexturePack == 0) {
        TexturePack = l_ini.ReadInteger("Area", "TexturePack", 0);
    } else if (TexturePack == kTexturePackUnset) {
        TexturePack = 0;
    }
    ReadKeys(l_ini, *this, kAreaSoundKeys);
    // The "1.25" serves an absent key. Text that holds no number makes ScanFloat fail, and
    // Bias2D3D then keeps what it had.
    ScanFloat(l_ini.ReadString("Sound", "2D3D Bias", "1.25"), Bias2D3D);

    // Without a game ini the else branch assigns fixed values. They equal the defaults given to
    // the reads here, so a default has to be changed in both places.
    if (FileExists(a_sGameIni)) {
        qdv::ini::Document l_game;
        l_game.Open(a_sGameIni);
        Provider3D = CTavString(l_game.ReadString(kSectionSoundOptions, "3D Provider", "Fast 2D Positional Audio").c_str());
        // The cut to 8 bits comes before the minimum of 8 is applied further down: 3 ends as 8, 12
        // stays 12, and 256 is cut to 0 and then raised to 8.
        Number2DVoices = static_cast<uint8_t>(l_game.ReadInteger(kSectionSoundOptions, "Number 2D Voices", 8) & 0xFF);
        Number3DVoices = static_cast<uint8_t>(l_game.ReadInteger(kSectionSoundOptions, "Number 3D Voices", 8) & 0xFF);
        Number2DVoices = Number2DVoices < 8 ? 8 : Number2DVoices;
        Number3DVoices = Number3DVoices < 8 ? 8 : Number3DVoices;
        EnvironmentEffects = l_game.ReadInteger(kSectionSoundOptions, "Environment Effects", 1);
        SpeakerType = static_cast<uint8_t>(l_game.ReadInteger(kSectionSoundOptions, "Speaker Type", 0) & 0xFF);
        ScanFloat(l_game.ReadString(kSectionSoundOptions, "Environment Effects Level", "-1.0"), EnvironmentEffectsLevel);
    } else {
        Provider3D = "Fast 2D Positional Audio";
        Number2DVoices = 8;
        Number3DVoices = 8;
        EnvironmentEffects = 1;
        EnvironmentEffectsLevel = -1.0f;
        SpeakerType = 0;
    }

    ReadKeys(l_ini, *this, kScriptKeys);
    ReadKeys(l_ini, *this, kHelpKeys);
    for (int i = 0; i < kRecentFileKeyCount; ++i) {
        const std::string l_sPath = l_ini.ReadString(kSectionRecentFiles, "MRU" + std::to_string(i), "");
        // Empty entries are dropped and the rest move up: with MRU0 empty and MRU1 set, the path
        // from MRU1 takes the earlier place.
        if (!l_sPath.empty()) {
            slMRUList.append(QString::fromUtf8(l_sPath.c_str()));
        }
    }
    ReadKeys(l_ini, *this, kLastKeys);

    // The processor the editor runs on: a missing key binds it to the first one; a negative value
    // or one of 32 or more changes nothing.
    const int32_t l_nProcessor = l_ini.ReadInteger(kSectionStartUp, kCpuAffinity, 0);
    // Written before the range test, so a negative or too large number stays in the file as it
    // was. Save has no write for this key, which makes this the one place that puts it there.
    l_ini.WriteInteger(kSectionStartUp, kCpuAffinity, l_nProcessor);
    // The conversion lets one comparison reject both ends: -1 becomes 4294967295, which is not
    // below 32.
    const uint32_t l_nUnsigned = static_cast<uint32_t>(l_nProcessor);
    uint64_t l_nAllowed = 0;
    const TProcessorAffinity& l_affinity = Affinity();
    // The order matters: the mask means something only once getAllowed has succeeded, and pin is
    // called only for a processor whose bit is set. Processor 3, for instance, needs bit value 8
    // in the mask. If either function is empty, nothing is pinned.
    if (l_nUnsigned < 32 && l_affinity.getAllowed && l_affinity.getAllowed(l_nAllowed) &&
        (l_nAllowed & (uint64_t{1} << l_nUnsigned)) != 0 && l_affinity.pin) {
        l_affinity.pin(l_nUnsigned);
    }
    return l_ini.Flush();
}

// Opens the existing file and overwrites single keys in it instead of starting from an empty
// document. The walks follow the same sequence as in Load, with the keys written by hand in
// between.
bool TQDTOptions::Save(const std::string& a_sOwnIni, std::string* r_pError) const
{
    using namespace qdtftoptions_cpp;
    qdv::ini::Document l_ini;
    l_ini.Open(a_sOwnIni);

    WriteKeys(l_ini, *this, kUndoKeys);
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QString l_sName = QStringLiteral("Color") + QLatin1Char(ColorLetter(i));
        // The value the list holds under that name; empty when it holds none.
        QString l_sValue;
        // Looks the value up by name, so the order of the list does not matter. Lines without '='
        // are passed over, and the first line with a matching name wins.
        for (const QString& l_sLine : CustomColors) {
            const qsizetype l_nEquals = l_sLine.indexOf(QLatin1Char('='));
            if (l_nEquals >= 0 && l_sLine.left(l_nEquals) == l_sName) {
                // Everything after the first '=' is the value, including any further '=' in it.
                l_sValue = l_sLine.mid(l_nEquals + 1);
                break;
            }
        }
        l_ini.WriteString("CustomColors", l_sName.toStdString(), l_sValue.toStdString());
    }
    WriteKeys(l_ini, *this, kMiddleKeys);
    // Written whatever UseGameTexturePack says, although Load reads it back only while that flag
    // is 0.
    l_ini.WriteInteger("Area", "TexturePack", TexturePack);
    WriteKeys(l_ini, *this, kAreaSoundKeys);
    l_ini.WriteString("Sound", "2D3D Bias", TwoDecimals(Bias2D3D));
    WriteKeys(l_ini, *this, kScriptKeys);
    // The help window's own placement while it exists; otherwise the section stays as it is.
    if (frmHelp != nullptr) {
        l_ini.WriteInteger("Help", "Width", frmHelp->width());
        l_ini.WriteInteger("Help", "Height", frmHelp->height());
        l_ini.WriteInteger("Help", "Left", frmHelp->x());
        l_ini.WriteInteger("Help", "Top", frmHelp->y());
    }
    // Without this, a list that has become shorter would leave its old higher-numbered entries in
    // the file: going from three paths to one would keep MRU1 and MRU2.
    l_ini.EraseSection(kSectionRecentFiles);
    for (qsizetype i = 0; i < slMRUList.size(); ++i) {
        l_ini.WriteString(kSectionRecentFiles, "MRU" + std::to_string(i), slMRUList[i].toUtf8().toStdString());
    }
    WriteKeys(l_ini, *this, kLastKeys);
    return l_ini.Flush(r_pError);
}

// While State is maximized the value is dropped, so Top keeps the last position from outside that
// state and Save stores that one. With Top at 100, SetTop(0) on a maximized window leaves 100.
// State therefore has to be updated before the placement. SetLeft, SetWidth and SetHeight follow
// the same rule.
void TQDTOptions::SetTop(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Top = a_nValue;
    }
}

void TQDTOptions::SetLeft(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Left = a_nValue;
    }
}

void TQDTOptions::SetWidth(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Width = a_nValue;
    }
}

void TQDTOptions::SetHeight(int32_t a_nValue)
{
    if (State != kStateMaximized) {
        Height = a_nValue;
    }
}
