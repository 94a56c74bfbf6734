// TQDTOptions: the module editor's preferences, one object for the program, reached through
// g_pQDTOptions. Every window reads and writes its public members directly; the members are named
// after their keys in the editor's ini file. Only the settings that the built windows read are held
// so far, each with the default the first load would give it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class TQDTOptions {
public:
    TQDTOptions();

    // Script editor.
    CTavString FontName = "Courier New";
    int32_t FontSize = 10;
    // The folder of the script templates; empty: the templates built into the editor.
    CTavString Templates;
    int32_t ScriptEditorWidth = 0;
    int32_t ScriptEditorHeight = 0;
    int32_t ScriptEditorLeft = 0;
    int32_t ScriptEditorTop = 0;
    int32_t ScriptEditorState = 0;
    uint8_t AutoCompile = 1;
    uint8_t GenerateDebugInfo = 0;
    // The script colours, 0x00BBGGRR.
    int32_t ColorSelectedText = 0xFFFFFF;
    int32_t ColorSelectedBack = 0x800000;
    int32_t ColorText = 0x000000;
    int32_t ColorBack = 0xFFFFFF;
    int32_t ColorMargin = 0xC0C0C0;
    int32_t ColorComment = 0x008000;
    int32_t ColorDirective = 0x808000;
    int32_t ColorIdentifier = 0x000000;
    int32_t ColorKeyword = 0x800000;
    int32_t ColorNumber = 0x800080;
    int32_t ColorString = 0x000080;
    int32_t ColorError = 0x0000FF;
    int32_t ScriptEditorSideWidth = 0;
    int32_t ScriptEditorBottomHeight = 0;

    // Spelling. SpellCheckAvailable is never stored: set at start-up when the check could start.
    uint8_t SpellCheckAvailable = 0;
    uint8_t EnableSpellCheck = 1;
    uint8_t ClearIgnoreChangeAllLists = 1;

    // Start up and warnings.
    uint8_t VerifyOnSave = 0;
    uint8_t ShowRetail = 1;
    uint8_t NameSpaceWarning = 1;
    uint8_t ResourceInHak = 1;

    // Undo depth of the area views; at least 1.
    int32_t UndoStackSize = 32;
};

// The program's preferences; set by the main window when it creates them, null otherwise.
extern TQDTOptions* g_pQDTOptions;
