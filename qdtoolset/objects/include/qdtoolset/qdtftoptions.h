// TQDTOptions: the module editor's preferences, one object for the program, reached through
// g_pQDTOptions. Every window reads and writes its public members directly; the members are named
// after their keys in the editor's ini file "qdforge.ini" (beside the program), declared in the
// order the preferences have always been declared in, each with the default that a first Load
// gives it.
//
// Load reads every key (and the game's "qdv.ini" [Sound Options], read only); Save writes the keys
// back section by section:
//
//   Undo, CustomColors, Warning, Spelling, Application, Toolbars, Area, Sound, Script,
//   Conversation, Help, Recent Files, Start Up, Language
//
// with these exceptions: a toolbar's Docked, Height and Width are read but never written; "2D3D
// Bias" is written with two decimals; "Help" is written only while the help window exists (its
// current placement); "Recent Files" is erased and rewritten as MRU0.. from slMRUList; "CPU
// Affinity" is written only by Load, which reads it, writes it straight back and binds the editor
// to that processor. Load and Save each replace the file once, through one in-memory document.
#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

#include "tavbase/tavstring.h"

class TQDTOptions {
public:
    // The mark of a "TexturePack" not yet read.
    static constexpr int32_t kTexturePackUnset = 255;
    // "State" of a maximised main window: its placement is then kept.
    static constexpr int32_t kStateMaximized = 2;
    static constexpr int kCustomColorCount = 16;

    TQDTOptions();

    // Reads every setting from the editor's own ini file and the section "Sound Options" of the
    // game's "qdv.ini" (native paths); a missing file or key gives the default. Writes "CPU
    // Affinity" back and applies it. False only when the file could not be written back (the
    // settings are read all the same).
    bool Load(const std::string& a_sOwnIni, const std::string& a_sGameIni);
    // Writes the settings back to the editor's ini file in one replacement. False when the system
    // refuses the write: the old file then stays whole and r_pError (optional) gets a text naming
    // the file.
    bool Save(const std::string& a_sOwnIni, std::string* r_pError = nullptr) const;

    // The main window's normal placement; refused while "State" is 2 (maximised), so that a
    // maximised window keeps the placement it had before.
    void SetTop(int32_t a_nValue);
    void SetLeft(int32_t a_nValue);
    void SetWidth(int32_t a_nValue);
    void SetHeight(int32_t a_nValue);

    // How Load binds the process to one processor: the processors it may run on (bit n for
    // processor n) and the pinning itself. Tests replace both, so that no test pins its runner;
    // answers the previous pair.
    struct TProcessorAffinity {
        std::function<bool(uint64_t&)> getAllowed;
        std::function<bool(uint32_t)> pin;
    };
    static TProcessorAffinity SetProcessorAffinity(TProcessorAffinity a_affinity);

    // "Application": the main window (0 normal, 1 minimised, 2 maximised; -1 not set).
    int32_t State = 0;
    int32_t Top = -1;
    int32_t Left = -1;
    int32_t Width = 0;
    int32_t Height = 0;

    // "Area": the area view ("Background Color" 0x00BBGGRR; 0/1 switches).
    int32_t AreaBackgroundColor = 12632256;
    int32_t ShowFog = 0;
    int32_t UseAreaLighting = 1;
    int32_t DisplayShadows = 1;
    // 0 never, 1 in object mode only, 2 always.
    int32_t FadeGeometry = 0;
    int32_t DisplayGrid = 1;
    int32_t CameraControls = 1;

    // "Script": the script editor.
    CTavString FontName = "Courier New";
    int32_t FontSize = 10;
    // The folder of the script templates.
    CTavString Templates = "scripttemplates";
    int32_t ScriptEditorWidth = 760;
    int32_t ScriptEditorHeight = 540;
    int32_t ScriptEditorLeft = 20;
    int32_t ScriptEditorTop = 20;
    int32_t ScriptEditorState = 0;

    // "Undo": undo depth of the area views; at least 1.
    int32_t UndoStackSize = 32;

    // "Conversation": the conversation editor.
    int32_t PlrDefaulDelay = 0;
    int32_t NPCDefaulDelay = 0;
    uint8_t TextPopup = 1;
    uint8_t ShowNames = 1;
    int32_t PlayerTextColor = 16711680;
    int32_t NPCTextColor = 255;
    int32_t BackgroundColor = 16777215;
    // 0 links source to destination, 1 destination to source.
    uint8_t ConvLinkPasteMode = 1;
    uint8_t ConvLinkLinkMode = 0;
    uint8_t AutoBackup = 1;
    // Minutes.
    int32_t AutoBackupInterval = 5;

    // "CustomColors": the 16 custom colours of the colour dialogs, "ColorA=<value>" ... "ColorP=".
    QStringList CustomColors;

    // "Help": the help window.
    int32_t HelpWidth = 320;
    int32_t HelpHeight = 240;
    int32_t HelpLeft = 0;
    int32_t HelpTop = 0;

    // "Recent Files": the module files opened last, full paths, most recent first (the main window
    // keeps at most 4, without duplicates).
    QStringList slMRUList;

    // "Start Up" ("Show Retail" is only read and written back).
    uint8_t VerifyOnSave = 0;
    uint8_t ShowRetail = 1;
    uint8_t DisplayHakWarning = 1;

    // "Application": the panes (negative sizes: designed or current size).
    int32_t ContentsWidth = -1;
    int32_t PaletteWidth = -1;
    int32_t MessagesHeight = -1;
    uint8_t ContentsVisible = 1;
    uint8_t PaletteVisible = 1;
    uint8_t MessagesVisible = 1;
    uint8_t ToolbarVisible = 1;
    uint8_t MinimizeOnTest = 1;

    // "Toolbars": each toolbar's docking, visibility and floating placement (-1 not set).
    uint8_t FileDocked = 1;
    uint8_t FileVisible = 1;
    int32_t FileTop = -1;
    int32_t FileLeft = -1;
    int32_t FileHeight = -1;
    int32_t FileWidth = -1;
    uint8_t DisplayDocked = 1;
    uint8_t DisplayVisible = 1;
    int32_t DisplayTop = -1;
    int32_t DisplayLeft = -1;
    int32_t DisplayHeight = -1;
    int32_t DisplayWidth = -1;
    uint8_t SelectionModeDocked = 1;
    uint8_t SelectionModeVisible = 1;
    int32_t SelectionModeTop = -1;
    int32_t SelectionModeLeft = -1;
    int32_t SelectionModeHeight = -1;
    int32_t SelectionModeWidth = -1;
    uint8_t FiltersDocked = 1;
    uint8_t FiltersVisible = 1;
    int32_t FiltersTop = -1;
    int32_t FiltersLeft = -1;
    int32_t FiltersHeight = -1;
    int32_t FiltersWidth = -1;
    uint8_t PreviewDocked = 1;
    uint8_t PreviewVisible = 1;
    int32_t PreviewTop = -1;
    int32_t PreviewLeft = -1;
    int32_t PreviewHeight = -1;
    int32_t PreviewWidth = -1;

    // "Area": models, textures and markers.
    uint8_t UseEnvironmentMapping = 1;
    uint8_t UseGameTexturePack = 1;
    // 0 to 3; kTexturePackUnset until read.
    int32_t TexturePack = kTexturePackUnset;
    uint8_t ShowSpawnpointMarkers = 1;
    int32_t SpawnpointMarkerHeight = 12;
    int32_t SpawnpointMarkerWidth = 4;
    uint8_t ShowDoorOrientation = 1;

    // "Sound": the area view's sound preview.
    uint8_t EnableAreaAmbientSound = 0;
    uint8_t EnableAreaMusic = 0;
    uint8_t EnableAreaSounds = 1;
    int32_t AmbientMusicVolume = 92;
    uint8_t ShowListenerPosition = 0;
    // 0.00 to 2.00.
    float Bias2D3D = 1.25f;

    // The game's "qdv.ini" [Sound Options], read only.
    CTavString Provider3D = "Fast 2D Positional Audio";
    uint8_t Number2DVoices = 8;
    uint8_t Number3DVoices = 8;
    int32_t EnvironmentEffects = 1;
    float EnvironmentEffectsLevel = -1.0f;
    uint8_t SpeakerType = 0;

    // "Script": compiling. AutoCompile: 0 not on save, 1 on save, 2 on save after a one-time notice.
    int32_t AutoCompile = 2;
    uint8_t GenerateDebugInfo = 0;
    // The script colours, 0x00BBGGRR.
    int32_t ColorSelectedText = 0xFFFFFF;
    int32_t ColorSelectedBack = 0x7F0000;
    int32_t ColorText = 0x000000;
    int32_t ColorBack = 0xFFFFFF;
    int32_t ColorMargin = 0x7F7F7F;
    int32_t ColorComment = 0x007F00;
    int32_t ColorDirective = 0x00007F;
    int32_t ColorIdentifier = 0x000000;
    int32_t ColorKeyword = 0xFF0000;
    int32_t ColorNumber = 0x7F007F;
    int32_t ColorString = 0x7F0000;
    int32_t ColorError = 0x0000FF;
    // Negative: the designed size.
    int32_t ScriptEditorSideWidth = -1;
    int32_t ScriptEditorBottomHeight = -1;

    // Never stored: set at start-up when the spelling check could start.
    uint8_t SpellCheckAvailable = 0;

    // "Spelling".
    uint8_t EnableSpellCheck = 1;
    uint8_t ClearIgnoreChangeAllLists = 1;
    uint8_t AutoSpellCheckConv = 0;
    uint8_t InteractiveCheckOnEnterConv = 0;
    uint8_t InteractiveCheckOnExitConv = 0;
    uint8_t CheckSpellingConv = 1;
    uint8_t CheckGrammarConv = 1;
    uint8_t CheckBadCharsConv = 1;
    uint8_t AutoSpellCheckLoc = 0;
    uint8_t InteractiveCheckOnEnterLoc = 0;
    uint8_t InteractiveCheckOnExitLoc = 0;
    uint8_t CheckSpellingLoc = 1;
    uint8_t CheckGrammarLoc = 1;
    uint8_t CheckBadCharsLoc = 1;
    int32_t TextColorSpellingError = 128;
    int32_t TextColorGrammaticalError = 32768;
    int32_t TextColorSpellingAndGrammaticalError = 8388736;

    // "Language": the talk table's language for localized text, or LanguageID.
    uint8_t UseDefault = 1;
    int32_t LanguageID = 0;

    // "Warning": each switch on shows its warning; the warnings' "Never warn again" clears it.
    int32_t NameSpaceWarning = 1;
    int32_t StandardResourceWarning = 1;
    int32_t WarnCreatureSpells = 1;
    int32_t WarnInventory = 1;
    int32_t WarnColorDepth = 1;
    int32_t WarnCharacterSet = 1;
    int32_t ResourceInHak = 1;

    // "Start Up".
    uint8_t ShowWelcome = 1;
    uint8_t CreateBackupModules = 1;
};

// The program's preferences; set by the main window when it creates them, null otherwise.
extern TQDTOptions* g_pQDTOptions;
