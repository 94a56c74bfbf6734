/*
 * Provides two console commands that show and hide the party members' names through the party bar,
 * answering with the resulting state as text.
 */
#include "clientgui/partynamecommands.h"

#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "lumarin/consolefunc.h"

namespace partynamecommands_cpp {

// The console prints the answer and does not keep it.
char g_aShown[] = "1";
// Writable arrays, because a command returns a plain char pointer, to which a string literal does
// not convert.
char g_aHidden[] = "0";

// These own the command objects from registration until UnregisterPartyNameCommands resets them.
std::unique_ptr<ConsoleFunc> g_pShow;
std::unique_ptr<ConsoleFunc> g_pHide;

// Looked up for each command, so no pointer to a bar is kept between calls; null without an app.
CPanelPartyBar* Bar()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
}

char* Answer(int32_t a_bShown)
{
    return a_bShown != 0 ? g_aShown : g_aHidden;
}

}  // namespace partynamecommands_cpp

char* ShowPartyNamesCommand(char* /*a_pArgument*/)
{
    CPanelPartyBar* l_pBar = partynamecommands_cpp::Bar();
    // Without a party bar the answer is 0.
    return partynamecommands_cpp::Answer(l_pBar != nullptr ? l_pBar->ShowNames() : 0);
}

char* HidePartyNamesCommand(char* /*a_pArgument*/)
{
    CPanelPartyBar* l_pBar = partynamecommands_cpp::Bar();
    return partynamecommands_cpp::Answer(l_pBar != nullptr ? l_pBar->HideNames() : 0);
}

void RegisterPartyNameCommands()
{
    using namespace partynamecommands_cpp;
    g_pShow = std::make_unique<ConsoleFunc>("showpartynames", &ShowPartyNamesCommand);
    g_pHide = std::make_unique<ConsoleFunc>("hidepartynames", &HidePartyNamesCommand);
}

void UnregisterPartyNameCommands()
{
    partynamecommands_cpp::g_pShow.reset();
    partynamecommands_cpp::g_pHide.reset();
}
