// The controls the game reads input through: fixed mouse, function-key, number-key and modifier
// controls, and the mappable actions with the player's keys or the defaults of the language.
#include <cstdio>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientappinternal.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/twoda.h"
#include "tavinput/tavinput.h"

namespace client_keymap {

constexpr int32_t kButton = 0;
constexpr int32_t kAxis = 1;
constexpr int32_t kHat = 2;
constexpr int32_t kKeyboard = 0;
constexpr int32_t kMouse = 1;
// Joystick n, counted from 0, is registered as device 2 + n, after keyboard 0 and mouse 1.
constexpr int32_t kFirstJoystick = 2;
constexpr uint32_t kClassMask = 1;
constexpr int32_t kFirstAction = 37;
constexpr int32_t kLastAction = 107;
// Sits above the key number as bits 8 and 9 of a key code: Ctrl - 1 is 31 | 3 << 8, which is 799.
constexpr int32_t kControlModifier = 3;

struct FixedControl {
    const char* m_pName;
    int32_t m_nId;
    int32_t m_nType;
    int32_t m_nDevice;
    int32_t m_nKeyCode;
};

// The device column is a placeholder 0 here; RegisterInputControls passes the real joystick device
// instead. The ids 0 to 3 are shared with the mouse table, so an id alone does not tell which
// device a control sits on.
constexpr FixedControl kJoystickControls[] = {
    {"Joystick Button 1", 0, kButton, 0, 5}, {"Joystick Button 2", 1, kButton, 0, 6}, {"Joystick Y", 3, kAxis, 0, 8},
    {"Joystick X", 2, kAxis, 0, 7},          {"Joystick Hat", 4, kHat, 0, 9},
};

constexpr FixedControl kMouseControls[] = {
    {"Left Mouse Button", 0, kButton, kMouse, 0}, {"Right Mouse Button", 1, kButton, kMouse, 1},
    {"Middle Mouse Button", 113, kButton, kMouse, 2}, {"Mouse X", 2, kAxis, kMouse, 3},
    {"Mouse Y", 3, kAxis, kMouse, 4},             {"Mouse Z", 112, kAxis, kMouse, 105},
};

// The ids run 1 to 9 and then 0, but the key codes start at 0: the 0 key has the highest id of the
// row, 34, and the lowest code, 30.
constexpr FixedControl kKeyControls[] = {
    {"F1 Key", 5, kButton, kKeyboard, 12},          {"F2 Key", 6, kButton, kKeyboard, 13},
    {"F3 Key", 7, kButton, kKeyboard, 14},          {"F4 Key", 8, kButton, kKeyboard, 15},
    {"F5 Key", 9, kButton, kKeyboard, 16},          {"F6 Key", 10, kButton, kKeyboard, 17},
    {"F7 Key", 11, kButton, kKeyboard, 18},         {"F8 Key", 12, kButton, kKeyboard, 19},
    {"F9 Key", 13, kButton, kKeyboard, 20},         {"F10 Key", 14, kButton, kKeyboard, 21},
    {"F11 Key", 15, kButton, kKeyboard, 22},        {"F12 Key", 16, kButton, kKeyboard, 23},
    {"Return Key", 17, kButton, kKeyboard, 11},     {"Esc Key", 18, kButton, kKeyboard, 10},
    {"Left Shift Key", 19, kButton, kKeyboard, 24}, {"Right Shift Key", 20, kButton, kKeyboard, 25},
    {"Left Control", 21, kButton, kKeyboard, 28},   {"Right Control", 22, kButton, kKeyboard, 29},
    {"1 Key", 25, kButton, kKeyboard, 31},          {"2 Key", 26, kButton, kKeyboard, 32},
    {"3 Key", 27, kButton, kKeyboard, 33},          {"4 Key", 28, kButton, kKeyboard, 34},
    {"5 Key", 29, kButton, kKeyboard, 35},          {"6 Key", 30, kButton, kKeyboard, 36},
    {"7 Key", 31, kButton, kKeyboard, 37},          {"8 Key", 32, kButton, kKeyboard, 38},
    {"9 Key", 33, kButton, kKeyboard, 39},          {"0 Key", 34, kButton, kKeyboard, 30},
    {"Ctrl - 1 Key", 75, kButton, kKeyboard, 31 | kControlModifier << 8},
    {"Ctrl - 2 Key", 76, kButton, kKeyboard, 32 | kControlModifier << 8},
    {"Ctrl - 3 Key", 77, kButton, kKeyboard, 33 | kControlModifier << 8},
    {"Ctrl - 4 Key", 78, kButton, kKeyboard, 34 | kControlModifier << 8},
};

// Takes the device apart from the row, because one joystick row serves as many devices as there
// are joysticks.
void Register(CTavInput& r_input, const FixedControl& a_control, int32_t a_nDevice)
{
    r_input.AddControl(CTavString(a_control.m_pName), a_control.m_nId, a_control.m_nType, kClassMask, 0, a_nDevice,
                       a_control.m_nKeyCode);
}

CTavString ActionName(int32_t a_nAction)
{
    char l_aName[16];
    std::snprintf(l_aName, sizeof(l_aName), "Action%d", a_nAction);
    return CTavString(l_aName);
}

CTavString LanguageColumn(int32_t a_nLanguage)
{
    char l_aName[24];
    std::snprintf(l_aName, sizeof(l_aName), "Language%d", a_nLanguage);
    return CTavString(l_aName);
}

// Tests the low byte alone, so a modifier does not matter: 799 is checked as key 31. The sign is
// tested first because -1 & 0xff would give 255 and be looked up as a real key number.
bool HoldsMappableKey(int32_t a_nCode)
{
    return a_nCode >= 0 && CTavInput::IsMappableKey(a_nCode & 0xff) != 0;
}

// The language's column when it maps at least one action to a key, else "Language0".
CTavString ChooseDefaultColumn(const C2DA* a_pKeymap, int32_t a_nLanguage)
{
    const CTavString l_sColumn = LanguageColumn(a_nLanguage);
    if (a_pKeymap != nullptr) {
        for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
            int32_t l_nCode = -1;
            // One usable key is enough to take the whole column. Actions that the column leaves
            // empty then get no default; they do not fall back to Language0 one by one.
            if (a_pKeymap->GetINTEntry(ActionName(l_nAction), l_sColumn, l_nCode) != 0 && HoldsMappableKey(l_nCode)) {
                return l_sColumn;
            }
        }
    }
    return CTavString("Language0");
}

}  // namespace client_keymap

// Rebuilds the control list from nothing: joysticks, mouse, fixed keys, then the mappable actions.
// Without an input object it returns early and leaves m_bKeyBindingsLoaded as it was.
void CQDClientAppInternal::RegisterInputControls()
{
    using namespace client_keymap;
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    if (l_pInput == nullptr) {
        return;
    }
    CTavInput& r_input = *l_pInput;
    r_input.ClearControls();
    for (int32_t l_nJoystick = 0; l_nJoystick < r_input.GetJoystickCount(); ++l_nJoystick) {
        for (const FixedControl& l_control : kJoystickControls) {
            Register(r_input, l_control, kFirstJoystick + l_nJoystick);
        }
    }
    for (const FixedControl& l_control : kMouseControls) {
        Register(r_input, l_control, l_control.m_nDevice);
    }
    for (const FixedControl& l_control : kKeyControls) {
        Register(r_input, l_control, l_control.m_nDevice);
    }

    // Key numbers by modifier index; the fixed controls leave theirs free for the actions.
    bool l_abUsed[4][256] = {};
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pKeymap = l_pTables != nullptr ? l_pTables->m_pKeymap.get() : nullptr;
    // Chosen once before the loop, so the defaults of all actions come from the same language
    // column.
    const CTavString l_sColumn = ChooseDefaultColumn(l_pKeymap, m_nLanguage);
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    for (int32_t l_nAction = kFirstAction; l_nAction <= kLastAction; ++l_nAction) {
        const CTavString l_sName = ActionName(l_nAction);
        CTavString l_sValue;
        int32_t l_nCode = -1;
        int32_t l_nLimit = 0;
        // An entry in the player's file decides the action even when its value is rejected below:
        // the action then goes without a key, as the keymap table is consulted just for a missing
        // entry.
        if (l_pIni != nullptr && l_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"),
                                                       CTavString("Keymapping"), l_sName) != 0) {
            // The player's keys take no Shift or Control.
            l_nCode = l_sValue.AsINT();
            // 511 is 0x1ff, which leaves room for modifier index 0 or 1 above the key number.
            l_nLimit = 511;
        } else if (l_pKeymap != nullptr && l_pKeymap->GetINTEntry(l_sName, l_sColumn, l_nCode) != 0) {
            // 1023 is 0x3ff, so the table's defaults may use modifier indexes 0 to 3.
            l_nLimit = 1023;
        } else {
            continue;
        }
        // Also guards the array access below: a code from 0 to 1023 gives a first index of 0 to 3
        // and a second of 0 to 255.
        if (l_nCode < 0 || l_nCode > l_nLimit || !HoldsMappableKey(l_nCode)) {
            continue;
        }
        // Code 799 lands in l_abUsed[3][31], while plain 31 lands in l_abUsed[0][31], so the same
        // key with another modifier counts as a different binding.
        bool& r_bUsed = l_abUsed[l_nCode >> 8][l_nCode & 0xff];
        // The lowest action number wins a contested code; a later action with the same code is
        // left without a control, whichever source either came from.
        if (r_bUsed) {
            continue;
        }
        r_bUsed = true;
        r_input.AddControl(l_sName, l_nAction, kButton, kClassMask, 0, kKeyboard, l_nCode);
    }
    m_bKeyBindingsLoaded = 1;
}
