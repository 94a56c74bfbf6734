// TQDTOptions: the module editor's preferences, one object for the program, reached through
// g_pQDTOptions. Every window reads and writes its public members directly; the members are named
// after their keys in the editor's ini file. Only the settings that the built windows read are held
// so far, each with the default the first load would give it.
#pragma once

#include <QStringList>

#include <cstdint>
#include <string>

#include "tavbase/tavstring.h"

class TQDTOptions {
public:
    TQDTOptions();

    // Reads the settings the start-up uses from the editor's own ini file and the section "Sound
    // Options" of the game's "qdv.ini" (native paths); a missing file or key keeps the default.
    void Load(const std::string& a_sOwnIni, const std::string& a_sGameIni);
    // Writes them back to the editor's own ini file; false when it cannot be written.
    bool Save(const std::string& a_sOwnIni) const;

    // "State" of a maximised main window: its placement is then kept.
    static constexpr int32_t kStateMaximized = 2;
    // The mark of a "TexturePack" not yet read.
    static constexpr int32_t kTexturePackUnset = 255;
    // The main window's normal placement; refused while "State" is 2 (maximised), so that a
    // maximised window keeps the placement it had before.
    void SetTop(int32_t a_nValue);
    void SetLeft(int32_t a_nValue);
    void SetWidth(int32_t a_nValue);
    void SetHeight(int32_t a_nValue);

    // Script editor.
    CTavString FontName = "Courier New";
    int32_t FontSize = 10;
    // The folder of the script templates.
    CTavString Templates = "scripttemplates";
    int32_t ScriptEditorWidth = 760;
    int32_t ScriptEditorHeight = 540;
    int32_t ScriptEditorLeft = 20;
    int32_t ScriptEditorTop = 20;
    int32_t ScriptEditorState = 0;
    // 0 not compiled on save, 1 compiled on save, 2 compiled on save after a one-time notice.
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

    // Spelling. SpellCheckAvailable is never stored: set at start-up when the check could start.
    uint8_t SpellCheckAvailable = 0;
    uint8_t EnableSpellCheck = 1;
    uint8_t ClearIgnoreChangeAllLists = 1;

    // Start up and warnings ("Verify On Save", "Show Retail", "NameSpace Warning", "ResourceInHak").
    uint8_t VerifyOnSave = 0;
    uint8_t ShowRetail = 1;
    int32_t NameSpaceWarning = 1;
    int32_t ResourceInHak = 1;

    // Undo depth of the area views; at least 1.
    int32_t UndoStackSize = 32;

    // Start-up ("Start Up" "Show Welcome") and its warnings ("Warning" "ColorDepth", "Character Set").
    uint8_t ShowWelcome = 1;
    uint8_t WarnColorDepth = 1;
    uint8_t WarnCharacterSet = 1;
    // "Language": the talk table's language for the editor's texts, or LanguageID.
    uint8_t UseDefault = 1;
    int32_t LanguageID = 0;

    // Sound, from the game's "qdv.ini" [Sound Options] and the editor's [Sound].
    CTavString Provider3D = "Fast 2D Positional Audio";
    int32_t Number2DVoices = 8;
    int32_t Number3DVoices = 8;
    int32_t SpeakerType = 0;
    int32_t EnvironmentEffects = 1;
    float EnvironmentEffectsLevel = -1.0f;
    float Bias2D3D = 1.25f;
    // The main window's layout ("Application", "Toolbars"), its recent files ("Recent Files",
    // most recent first) and the area sound preview switches ("Sound", "Area").
    int32_t State = 0;
    int32_t Top = -1;
    int32_t Left = -1;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t CameraControls = 1;
    QStringList slMRUList;
    int32_t ContentsWidth = -1;
    int32_t PaletteWidth = -1;
    int32_t MessagesHeight = -1;
    uint8_t ContentsVisible = 1;
    uint8_t PaletteVisible = 1;
    uint8_t MessagesVisible = 1;
    uint8_t ToolbarVisible = 1;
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
    // "Area": the texture quality of the game's settings, or "TexturePack" (0 to 3).
    uint8_t UseGameTexturePack = 1;
    int32_t TexturePack = kTexturePackUnset;
    uint8_t EnableAreaAmbientSound = 0;
    uint8_t EnableAreaMusic = 0;
    uint8_t EnableAreaSounds = 1;
};

// The program's preferences; set by the main window when it creates them, null otherwise.
extern TQDTOptions* g_pQDTOptions;
