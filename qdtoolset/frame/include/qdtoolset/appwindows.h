// The windows that live as long as the editor runs, each reachable through its variable: after
// the main window the find-instance window, the help window, the script and conversation search
// boxes and the resource type chooser, made in that order and freed in the opposite one.
#pragma once

class TdlgConversationSearch;
class TdlgFindInstance;
class TdlgResTypeSelector;
class TdlgScriptSearch;
class TfrmFrame;

extern TdlgFindInstance* dlgFindInstance;
extern TdlgScriptSearch* dlgScriptSearch;
extern TdlgConversationSearch* dlgConversationSearch;
extern TdlgResTypeSelector* dlgResTypeSelector;

// Makes the five windows after the main window (which owns none of them) and gives the main
// window its find dialog.
void CreateApplicationWindows(TfrmFrame* a_pMain);
void FreeApplicationWindows();
