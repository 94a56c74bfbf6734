// The headless client's test driver: a short command file that the program works through, one
// command per frame at most, while its ordinary frames run. It only uses what a player's client
// does (the player's own walk sender, the module's camera, the screenshot), so nothing a player
// sees changes. Commands, one per line ("#" starts a comment line):
//   wait-area                         until the player's creature stands in a loaded area
//   camera <x> <y> <z> <yaw> <pitch> <fov>   the module's camera fixed there (degrees), its view without fog
//   walk <x> <y>                      the player walks there
//   wait <ms>                         that long on the client's clock
//   shot <name> <width> <height>      the frame written as <name>.tga (the window's size)
//   pick <x> <y>                      what lies under the window pixel (y from the top), logged as
//                                     "object <server id> <name>", "static wall" or "nothing"
//   move <x> <y>                      the pointer moves to the window pixel (y from the top)
//   click <x> <y> [left|right]        the pointer moves there and the button (left when not named)
//                                     goes down, and up in the next frame
//   key <action> <value>              the key the player's key map gives the input action goes
//                                     down (value 1) or up (0)
//   char <code>                       the window receives the typed character of that code (27 is
//                                     Escape, 13 Enter), as a focused chat line or menu reads it
//   press-key <name>                  the keyboard's key of that name goes down (with the
//                                     character it types) and up in the next frame: a letter or
//                                     digit, Grave, Escape, Return, Tab, Space, Backspace, Up,
//                                     Down, Left, Right, PageUp, PageDown, Home or End
//   wheel <x> <y> <notches>           the pointer moves there and the wheel turns that many notches
//                                     (away from the player above 0, towards below)
//   drag <x0> <y0> <x1> <y1>          the left button goes down at the first pixel, the pointer
//                                     moves to the second over a few frames, the button comes up
//   mdrag <x0> <y0> <x1> <y1>         the same with the middle button
//   wait-panel <name>                 until a panel of that name (its layout's, else its model's) is
//                                     open and shown; the open panels are named when it times out
//   wait-closed <name>                until no panel of that name is shown (at once when none is)
//   press <panel> <tag>               the pointer moves to the middle of the box of the panel's
//                                     control with that layout tag and the left button clicks there
//   report <panel>                    logs the panel's frame box ("report <panel> frame <box>") and
//                                     one line per visible caption ("report <panel> caption <tag>
//                                     control <box> text <box> <text>"); boxes are window pixels
//                                     "<left> <top> <right> <bottom>", y from the top, or "none";
//                                     a panel whose model only holds nodes (a radial menu) frames
//                                     everything hung below it
//   rclick <x> <y>                    as "click <x> <y> right"
//   locate <name>                     logs where the object of that name (its first words, "_"
//                                     for a space, any case) stands on the screen: "locate <name>
//                                     at <x> <y>" (window pixels, y from the top), or "nowhere"
//   click-on <name> [left|right]      a click where the object of that name shows on the screen
//   click-entry <words>               a click on the entry of the open radial menu whose caption
//                                     holds the words ("_" for a space, any case)
//   click-text <panel> <words>        a click on the visible caption of the panel that holds the
//                                     words
//   wait-text <panel> <words>         until the panel shows a visible caption that holds the words
//   wait-beside <panel> <words> <value>   until the panel shows, on the row of a visible caption
//                                     that holds the words, a caption whose text is the value (its
//                                     colour marks left out): a sheet's figure beside its name
//   click-item <name> [left|right]    a click on the icon of the item of that name in a shown
//                                     item grid (the inventory's, an open container's, a store's)
//   drag-item <name> <grid>           the item's icon dragged with the left button onto the first
//                                     free cell of the shown grid "inventory", "container" or
//                                     "store", or onto the inventory's equipment box of that tag
//                                     ("RightWeaponBox", "ArmorBox", "RingBox1"...)
//   click-cell <grid>                 a click on the first free cell of the shown grid "inventory",
//                                     "container" or "store" (where an item a click lifted goes)
//   wait-in <area>                    until the player's creature stands in the area of that
//                                     resource name, drawn, with no load screen in front
//   wait-near <name> <distance>       until the player's creature stands within the distance of
//                                     the object of that name
//   wait-camera                       until the module's camera has stood still for a few frames
//                                     (a drag's turn and the follow's easing done), logged as
//                                     "camera still yaw <y> pitch <p> distance <d>" (degrees)
//   wait-at <x> <y> <distance>        until the player's creature stands within the distance of
//                                     the point
//   wait-item <name>                  until the inventory holds an item of that name
//   wait-no-item <name>               until the inventory holds no item of that name (it was
//                                     used up, dropped or given away)
//   wait-worn <name>                  until an equipment box of the inventory shows an item of that
//                                     name (the server took it into the slot)
//   wait-dead <name>                  until the creature of that name lies dead or is gone
//   wait-open <name>                  until the door of that name stands open
//   wait-gold <amount>                until the player holds at least that much gold
//   wait-gold-below <amount>          until the player holds less gold than that (a price was paid)
//   wait-hp-below <points>            until the player's portrait shows fewer hit points than that;
//                                     logs "hp <n> of <max>" and " poisoned" or " diseased" as marked
//   wait-hurt                         until the portrait shows fewer hit points than when the command
//                                     began (a blow or a trap landed); logged as wait-hp-below
//   wait-quest <words>                until the player's journal holds a quest whose name or
//                                     entry text holds the words, logged as "quest <name>: <text>
//                                     in the journal"
//   state                             logs "state area <area> at <x> <y> gold <n> items <a>,<b>"
//                                     (names with "_" for a space)
//   quit                              the program ends
// The commands that click what they name wait for it to show, up to the panel wait.
// Pointer, buttons and keys are window events handed to the window layer's dispatch, so that they
// travel the player's own path: the input devices, the window procedure, the input layer's queue.
// An unknown command or a bad number ends the run with a log line naming the file's line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CQDClientApp;
class StringGob;

struct CQDClientAutoplayCommand {
    enum Kind : uint8_t {
        kWaitArea,
        kCamera,
        kWalk,
        kWait,
        kShot,
        kPick,
        kMove,
        kClick,
        kKey,
        // A typed character, by its code: what a chat line or a menu's hotkey reads.
        kChar,
        kPressKey,
        kWheel,
        kDrag,
        kWaitPanel,
        kWaitClosed,
        kPress,
        kReport,
        kLocate,
        kClickOn,
        kClickEntry,
        kClickText,
        kWaitText,
        kClickItem,
        kDragItem,
        kClickCell,
        kWaitIn,
        kWaitNear,
        kWaitAt,
        kWaitItem,
        kWaitNoItem,
        kWaitWorn,
        kWaitDead,
        kWaitOpen,
        kWaitQuest,
        kWaitGold,
        kWaitGoldBelow,
        kWaitCamera,
        kWaitTag,
        kWaitUntagged,
        kWaitHpBelow,
        kWaitHurt,
        kWaitSaid,
        kWaitBeside,
        kState,
        kQuit
    };
    Kind m_eKind = kQuit;
    float m_afValues[6] = {};
    // A shot's file name, or the panel of a panel command.
    std::string m_sName;
    // The control's layout tag of a press.
    std::string m_sTag;
    // The value a wait-beside waits for.
    std::string m_sValue;
    int32_t m_nLine = 0;
    // A click of the right button.
    bool m_bRight = false;
    // A drag of the middle button.
    bool m_bMiddle = false;
};

class CQDClientAutoplay {
public:
    // Lines longer than this end the read: the file is ours, and a longer line is a wrong file.
    static constexpr size_t kMaxLineLength = 256;
    static constexpr size_t kMaxCommands = 4096;
    // A wait for the area gives up after this long.
    static constexpr uint32_t kAreaWaitMs = 60000;
    // A wait for a panel gives up after this long.
    static constexpr uint32_t kPanelWaitMs = 20000;
    // A wait for a creature's death gives up after this long.
    static constexpr uint32_t kFightWaitMs = 45000;
    // A caption's text is logged up to this many bytes.
    static constexpr size_t kMaxReportedText = 160;
    // What a caption shows: the lines its view draws (a log scrolled to its end, the end), bounded
    // by the reported length; a text not laid out yet, whole.
    static std::string ShownText(StringGob* a_pText);

    // Reads the whole file; false (with the reason) when it cannot be read or a line is wrong.
    bool Load(const std::string& a_sPath, std::string& r_sError);
    // One line; false (with the reason) for an unknown command or a bad or missing number.
    static bool ParseLine(const std::string& a_sLine, CQDClientAutoplayCommand& r_command, std::string& r_sError);

    enum Result { kRunning, kDone, kFailed };
    // Works on the current command once the frame was drawn; kDone after "quit" or the last
    // command, kFailed (with the reason) when a command cannot be carried out.
    Result Step(CQDClientApp* a_pApp, uint32_t a_nNowMs, std::string& r_sError);

    const std::vector<CQDClientAutoplayCommand>& GetCommands() const { return m_aCommands; }
    // What the last pick answered, as it was logged.
    const std::string& GetLastPick() const { return m_sLastPick; }

private:
    bool StartCommand(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                      std::string& r_sError);
    bool IsCommandDone(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                       std::string& r_sError);
    void ApplyFixedCamera(CQDClientApp* a_pApp);
    // The pointer's move to the window pixel, as the window layer reports one.
    void MovePointer(int32_t a_nX, int32_t a_nY, uint32_t a_nNowMs);
    // The window takes the focus before the driver's first pointer or key event.
    void TakeFocus(uint32_t a_nNowMs);
    // The key of the input action's control goes down or up; false when no key has that action.
    bool PressActionKey(int32_t a_nAction, bool a_bDown, uint32_t a_nNowMs, std::string& r_sError);
    void TypeCharacter(uint32_t a_nCharacter, uint32_t a_nNowMs);
    // The named key goes down with its character; it comes up in the next frame.
    bool PressNamedKey(const std::string& a_sName, uint32_t a_nNowMs, std::string& r_sError);
    // A press at the first point, moves over a few frames, the release at the second.
    void Drag(const float* a_pValues, bool a_bMiddle, uint32_t a_nNowMs);
    std::string Pick(CQDClientApp* a_pApp, int32_t a_nX, int32_t a_nY);
    // The pointer moves there and the button goes down; it comes up in the next frame.
    void Click(int32_t a_nX, int32_t a_nY, bool a_bRight, uint32_t a_nNowMs);
    bool PressControl(const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs, std::string& r_sError);
    bool ReportPanel(const CQDClientAutoplayCommand& a_command, std::string& r_sError);
    // The click of a command that finds its place on the screen; false (with the reason) when
    // what it names is not shown.
    bool ClickShown(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                    std::string& r_sError);
    bool DragItem(CQDClientApp* a_pApp, const CQDClientAutoplayCommand& a_command, uint32_t a_nNowMs,
                  std::string& r_sError);
    // Pointer events that go out one a frame before the next command: a drag's press, moves and
    // release.
    struct PendingPointer {
        int32_t m_nX = 0;
        int32_t m_nY = 0;
        // 0 a move, 1 the left button down, 2 the left button up, 3 the middle button down, 4 the
        // middle button up.
        int32_t m_nAction = 0;
    };
    std::vector<PendingPointer> m_aPending;
    // The key that comes up in the next frame (its scan code and virtual key), -1 for none.
    int32_t m_nKeyUpScan = -1;
    int32_t m_nKeyUpVirtual = 0;

    std::vector<CQDClientAutoplayCommand> m_aCommands;
    size_t m_nCurrent = 0;
    bool m_bStarted = false;
    uint32_t m_nStartMs = 0;
    // The hit points the player's portrait showed when a "wait-hurt" began; -1 before.
    int32_t m_nHpAtStart = -1;
    bool m_bFixedCamera = false;
    // Where the camera stood in the last frame a wait for it looked, and for how many frames in a
    // row it has not moved.
    float m_afLastCamera[7] = {};
    int32_t m_nCameraStillFrames = -1;
    float m_afCamera[6] = {};
    std::string m_sLastPick;
    // Where the driver's pointer stands (window pixels, y from the top); -1 before its first move.
    int32_t m_nPointerX = -1;
    // Which aim at an object a click-on tries next, after one whose pick missed it.
    uint32_t m_nAimTry = 0;
    int32_t m_nPointerY = -1;
    // A click's button waiting to come up in the frame after it went down.
    bool m_bButtonHeld = false;
    bool m_bHeldRight = false;
    bool m_bFocused = false;
};

// Logs an autoplay line into the client's log (and onto standard output while headless).
void LogAutoplayLine(const std::string& a_sLine);
