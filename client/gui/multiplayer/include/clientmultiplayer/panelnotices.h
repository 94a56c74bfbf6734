// The multiplayer notices: the front end's message popup ("PRE_MOTD_POPUP") with a close action
// that remembers the player's choice. "CloseButton", "XButton" and Escape write the panel's key in
// [Profile] of ".\qdvplayer.ini" (0 when "ShowCheckBox" is ticked: never again; else 1), then
// close with 0 and delete the panel.
//
//   CPanelMotdNotice    "ShowMessageOfTheDay"   the message of the day, and the chat's "/help"
//   CPanelBuddyNotice   "ShowAddBuddyMessage"   the note after a buddy request
#pragma once

#include <cstdint>

#include "clientfrontend/panelmotd.h"

class CPanelNotice : public CPanelMessageOfTheDay {
public:
    explicit CPanelNotice(const char* a_pKey) : m_pKey(a_pKey) {}

    void OnModelLoaded() override;
    int OnEscape() override;
    void OnCloseAction();
    // Takes the check box away: the notice then has no choice to remember and writes nothing, so
    // the chat's help, which shows without the box, never turns a message the player declined
    // back on.
    void RemoveCheckBox();

    // Whether the notice is to be shown by its key: unless the key holds a number below 1.
    static bool IsWanted(const char* a_pKey);

    const char* m_pKey;
    bool m_bRemembersChoice = true;
};

class CPanelMotdNotice final : public CPanelNotice {
public:
    static constexpr const char* kKey = "ShowMessageOfTheDay";
    CPanelMotdNotice() : CPanelNotice(kKey) {}
};

class CPanelBuddyNotice final : public CPanelNotice {
public:
    static constexpr const char* kKey = "ShowAddBuddyMessage";
    CPanelBuddyNotice() : CPanelNotice(kKey) {}
};
