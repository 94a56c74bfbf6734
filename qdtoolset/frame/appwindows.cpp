/*
 * Creates the tool windows that the whole application shares and destroys them again, with a
 * global pointer to each. The main window owns all but the help window, so either it or
 * FreeApplicationWindows may destroy them first; Tracked clears a pointer when its window goes, so
 * the later deletes meet null.
 */
#include "qdtoolset/appwindows.h"

#include "qdtoolset/findinstance.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/searchdialogs.h"

TdlgFindInstance* dlgFindInstance = nullptr;
TdlgScriptSearch* dlgScriptSearch = nullptr;
TdlgConversationSearch* dlgConversationSearch = nullptr;
TdlgResTypeSelector* dlgResTypeSelector = nullptr;

namespace appwindows_cpp {

// The windows that the main window owns go with it; their variables must not outlive them.
template <class T>
T* Tracked(T* a_pWindow, T*& r_pVariable)
{
    r_pVariable = a_pWindow;
    QObject::connect(a_pWindow, &QObject::destroyed, [&r_pVariable, a_pWindow] {
        // If the variable has been given a newer window meanwhile, the end of the old one must not
        // clear it.
        if (r_pVariable == a_pWindow) {
            r_pVariable = nullptr;
        }
    });
    return a_pWindow;
}

}  // namespace appwindows_cpp

void CreateApplicationWindows(TfrmFrame* a_pMain)
{
    using appwindows_cpp::Tracked;
    Tracked(new TdlgFindInstance(a_pMain), dlgFindInstance);
    // The help window has no parent and outlives the main window, so a second call keeps the
    // existing one.
    if (frmHelp == nullptr) {
        frmHelp = new TfrmHelp(nullptr);
    }
    Tracked(new TdlgScriptSearch(a_pMain), dlgScriptSearch);
    Tracked(new TdlgConversationSearch(a_pMain), dlgConversationSearch);
    Tracked(new TdlgResTypeSelector(a_pMain), dlgResTypeSelector);
    if (a_pMain != nullptr) {
        a_pMain->FindDialog = dlgFindInstance;
    }
}

void FreeApplicationWindows()
{
    if (frmFrame != nullptr && frmFrame->FindDialog == dlgFindInstance) {
        frmFrame->FindDialog = nullptr;
    }
    delete dlgResTypeSelector;
    dlgResTypeSelector = nullptr;
    delete dlgConversationSearch;
    dlgConversationSearch = nullptr;
    delete dlgScriptSearch;
    dlgScriptSearch = nullptr;
    delete frmHelp;
    frmHelp = nullptr;
    delete dlgFindInstance;
    dlgFindInstance = nullptr;
}
