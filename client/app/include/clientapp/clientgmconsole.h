// The console commands of game masters and of players on a server with cheats: each checks the
// client's rights itself, answers "Failure" without them and "Success" once its message is sent.
// The server checks every command again.
#pragma once

#include <cstdint>

#include "clientapp/clientsubsystems.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

// The one target picker the console commands that need a target share: the command that starts a
// pick leaves its callback and the typed text, the pick's completion the point and the object
// (the invalid id for a point) and runs the callback, which sends the message. It lives for the
// whole program and is never the client's own target picker, which the client deletes.
class CQDCConsoleTargetPicker : public CQDCTargetPicker {
public:
    using Callback = void (*)(CQDCConsoleTargetPicker& r_picker);

    void Start(Callback a_pCallback, const CTavString& a_sText);
    // Runs the waiting command's callback once; nothing when no pick is waiting.
    void Complete(const Vector& a_vPosition, uint32_t a_oidObject);
    bool IsWaiting() const { return m_pCallback != nullptr; }

    Vector m_vPicked{0.0f, 0.0f, 0.0f};
    uint32_t m_oidPicked = 0x7f000000u;
    CTavString m_sText;
    // The amount popup's further values.
    int32_t m_anPopupValues[2] = {0, 0};

private:
    Callback m_pCallback = nullptr;
};

CQDCConsoleTargetPicker& GetConsoleTargetPicker();

void RegisterGameMasterConsoleCommands();
void UnregisterGameMasterConsoleCommands();

// The appearance row of a race word ("human", "halforc", "halfling", "dwarf", "gnome", "halfelf",
// matched against the appearance table's labels) or of a number; -1 for anything else.
int32_t ConsoleRaceAppearance(const CTavString& a_sWord);
