// Settings the host program makes once at start-up. The module editor and the game client drive
// the same engine with a few switches apart (the ATI object-buffer, fragment-shader and
// vertex-shader paths, the wider NV path tests, multisample pixel formats); here they are one
// runtime setting, the editor's by default.
#pragma once

enum class LumHostKind {
    kEditor,
    kClient,
};

LumHostKind GetLumHostKind();
void SetLumHostKind(LumHostKind a_eKind);

// Multisampling asked of a new window context: 0 none, 1 and 2 two samples, 3 and 4 four samples
// (1 and 3 with the fastest filter, 2 and 4 with the nicest). Values outside 0-4 count as 0.
int GetLumMultisampleMode();
void SetLumMultisampleMode(int a_nMode);

// The game's switch of model error reports (the player's "Log Model Errors"), read each time a
// model fault is found; not owned. Null, the editor's, reports nothing.
void SetLumModelErrorReportSwitch(const bool* a_pSwitch);
bool AreLumModelErrorReportsOn();
