// The pump: SDL events pushed into SDL's queue come back as the window events Windows would have
// sent, in order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windowpump.h"

namespace qdv::window {
namespace {

// Gives each test SDL video on the dummy driver, an empty queue and code page 1252. A test pushes
// SDL events with the helpers and then calls Drain to get what the pump made of them. SDL's queue
// and the text code page are shared by the whole process, so both are reset before and after each
// test.
class WindowPump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the initialisation, which is when SDL picks its driver. The dummy
        // driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Starting video can queue events of its own; left there, they would shift the indices and
        // counts the tests check.
        FlushEvents();
        ASSERT_TRUE(SetTextCodePage(1252));
    }
    void TearDown() override
    {
        FlushEvents();
        // Some tests switch to 932. The WindowPumpText tests run without this fixture, and one of
        // them expects to find 1252.
        SetTextCodePage(1252);
        // SDL counts its users of a subsystem, so each SetUp needs this matching call before SDL
        // can go down.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The scan code names the key's place and the symbol what the layout prints there; they are
    // passed apart so that a test can make them differ.
    static void PushKey(bool a_bDown, SDL_Scancode a_eScan, SDL_Keycode a_nSym, uint16_t a_nMod = KMOD_NONE)
    {
        // Zeroed, so that fields a helper does not set have a known value; the other helpers do
        // the same.
        SDL_Event l_event{};
        l_event.type = a_bDown ? SDL_KEYDOWN : SDL_KEYUP;
        l_event.key.state = a_bDown ? SDL_PRESSED : SDL_RELEASED;
        l_event.key.keysym.scancode = a_eScan;
        l_event.key.keysym.sym = a_nSym;
        l_event.key.keysym.mod = a_nMod;
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error. A failed ASSERT leaves this helper only, not the test that
        // called it.
        ASSERT_EQ(SDL_PushEvent(&l_event), 1);
    }
    // Typed text and text being composed have different structures inside SDL_Event, so the type
    // decides which one is filled.
    static void PushText(uint32_t a_nType, const char* a_pUtf8)
    {
        SDL_Event l_event{};
        l_event.type = a_nType;
        if (a_nType == SDL_TEXTINPUT) {
            // One byte less than the array is copied and the event was zeroed, so the text stays
            // terminated even when it is cut.
            std::strncpy(l_event.text.text, a_pUtf8, sizeof(l_event.text.text) - 1);
        } else {
            std::strncpy(l_event.edit.text, a_pUtf8, sizeof(l_event.edit.text) - 1);
        }
        ASSERT_EQ(SDL_PushEvent(&l_event), 1);
    }
    // What the two numbers mean depends on the event: width and height for a size change, a
    // position for a move.
    static void PushWindow(uint8_t a_nWhat, int32_t a_nData1 = 0, int32_t a_nData2 = 0)
    {
        SDL_Event l_event{};
        l_event.type = SDL_WINDOWEVENT;
        l_event.window.event = a_nWhat;
        l_event.window.data1 = a_nData1;
        l_event.window.data2 = a_nData2;
        ASSERT_EQ(SDL_PushEvent(&l_event), 1);
    }
    // The click count is SDL's running number for quick presses at one place: 1, 2, 3 and so on.
    static void PushButton(bool a_bDown, uint8_t a_nButton, uint8_t a_nClicks, int32_t a_nX, int32_t a_nY)
    {
        SDL_Event l_event{};
        l_event.type = a_bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        l_event.button.button = a_nButton;
        l_event.button.clicks = a_nClicks;
        l_event.button.x = a_nX;
        l_event.button.y = a_nY;
        ASSERT_EQ(SDL_PushEvent(&l_event), 1);
    }
    // Reads until the pump has nothing more. The result need not be as long as the list of pushed
    // events, since one SDL event can become several window events or none.
    static std::vector<Event> Drain()
    {
        std::vector<Event> l_events;
        Event l_event;
        while (PollEvent(l_event)) {
            l_events.push_back(l_event);
        }
        return l_events;
    }
};

// One row of the key table: the first fields are what goes into SDL, those from m_eKind on are
// what must come out.
struct KeyCase {
    const char* m_pName;
    bool m_bDown;
    SDL_Scancode m_eScan;
    SDL_Keycode m_nSym;
    uint16_t m_nMod;
    EventKind m_eKind;
    int32_t m_nVirtualKey;
    int32_t m_nScanCode;
    bool m_bAlt;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// raw bytes of the structure.
void PrintTo(const KeyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WindowPumpKeys : public WindowPump, public ::testing::WithParamInterface<KeyCase> {};

// Looks at the first event alone, because a press can be followed by a character event: Enter, for
// one, also types its control character.
TEST_P(WindowPumpKeys, CarryVirtualKeyScanCodeAndSystemKind)
{
    const KeyCase& l_case = GetParam();
    PushKey(l_case.m_bDown, l_case.m_eScan, l_case.m_nSym, l_case.m_nMod);
    const std::vector<Event> l_events = Drain();
    ASSERT_FALSE(l_events.empty());
    EXPECT_EQ(l_events[0].m_eKind, l_case.m_eKind);
    EXPECT_EQ(l_events[0].m_nVirtualKey, l_case.m_nVirtualKey);
    EXPECT_EQ(l_events[0].m_nScanCode, l_case.m_nScanCode);
    EXPECT_EQ(l_events[0].m_bAltDown, l_case.m_bAlt);
}

// The virtual key follows the layout and the scan code the key's place: the French case gives 'A'
// with 16, the plain one 'A' with 30. Extended keys have 128 added to their scan code, so the
// right arrow's 77 becomes 205. Alt and F10 make an event a system one, and the release of Alt
// still counts as Alt down. An AltGr chord, right Alt with left Control, reports Alt down but
// stays an ordinary key event.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowPumpKeys,
    ::testing::Values(
        KeyCase{"LetterDown", true, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, EventKind::kKeyDown, 'A', 30, false},
        // On a French layout the key in the place of Q prints A: Windows names it A.
        KeyCase{"LayoutLetter", true, SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, EventKind::kKeyDown, 'A', 16, false},
        KeyCase{"LetterUp", false, SDL_SCANCODE_A, SDLK_a, KMOD_NONE, EventKind::kKeyUp, 'A', 30, false},
        KeyCase{"AltLetter", true, SDL_SCANCODE_X, SDLK_x, KMOD_LALT, EventKind::kSysKeyDown, 'X', 45, true},
        KeyCase{"AltItself", true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, EventKind::kSysKeyDown, 0x12, 56, true},
        KeyCase{"AltReleased", false, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, EventKind::kSysKeyUp, 0x12, 56, true},
        KeyCase{"AltGrChord", true, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL, EventKind::kKeyDown, 'Q', 16,
                true},
        KeyCase{"F10", true, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, EventKind::kSysKeyDown, 0x79, 68, false},
        KeyCase{"F10Up", false, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, EventKind::kSysKeyUp, 0x79, 68, false},
        KeyCase{"RightArrow", true, SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, EventKind::kKeyDown, 0x27, 205, false},
        KeyCase{"KeypadEnter", true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, EventKind::kKeyDown, 0x0D, 156,
                false},
        KeyCase{"KeypadMinus", true, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, EventKind::kKeyDown, 0x6D, 74,
                false},
        KeyCase{"KeypadSeven", true, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, EventKind::kKeyDown, 0x67, 71, false},
        KeyCase{"RightControl", true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, EventKind::kKeyDown, 0x11, 157,
                false},
        KeyCase{"Grave", true, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, EventKind::kKeyDown, 0xC0, 41, false}),
    [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.m_pName); });

// SDL sends no text for these keys, so the pump itself adds a character event after the key press.
// The releases add none.
TEST_F(WindowPump, KeysThatTypeNoTextStillTypeTheirControlCharacter)
{
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    PushKey(true, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL);
    PushKey(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    PushKey(true, SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_RSHIFT);
    PushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN);
    const std::vector<Event> l_events = Drain();
    // Four presses give a key and a character each, Insert gives a key alone and so does the
    // release: 4 * 2 + 1 + 1 = 10. The character of press n, counted from 0, is therefore at index
    // 2n + 1.
    ASSERT_EQ(l_events.size(), 10u);
    EXPECT_EQ(l_events[1].m_eKind, EventKind::kChar);
    EXPECT_EQ(l_events[1].m_nCharacter, 13u);
    EXPECT_EQ(l_events[2].m_eKind, EventKind::kSysKeyDown);
    EXPECT_EQ(l_events[3].m_eKind, EventKind::kSysChar) << "Alt+Enter";
    EXPECT_EQ(l_events[3].m_nCharacter, 13u);
    EXPECT_EQ(l_events[5].m_eKind, EventKind::kChar);
    // Control with a letter types its place in the alphabet: V is the 22nd letter, which is 0x16.
    EXPECT_EQ(l_events[5].m_nCharacter, 0x16u) << "Ctrl+V is the paste character";
    EXPECT_EQ(l_events[7].m_nCharacter, 27u);
    EXPECT_EQ(l_events[8].m_eKind, EventKind::kKeyDown) << "Insert types nothing";
    EXPECT_TRUE(l_events[8].m_bShiftDown) << "Shift+Insert is paste";
    EXPECT_FALSE(l_events[0].m_bShiftDown);
    EXPECT_EQ(l_events[9].m_eKind, EventKind::kKeyUp);
}

TEST_F(WindowPump, MouseClicksPairIntoDoubleClicksAndTheWheelStepsBy120)
{
    SDL_Event l_motion{};
    l_motion.type = SDL_MOUSEMOTION;
    l_motion.motion.x = 30;
    l_motion.motion.y = 40;
    // Relative motion is set apart from the position, so that swapped fields would show in the
    // checks below.
    l_motion.motion.xrel = -2;
    l_motion.motion.yrel = 5;
    ASSERT_EQ(SDL_PushEvent(&l_motion), 1);
    PushButton(true, SDL_BUTTON_LEFT, 1, 30, 40);
    PushButton(false, SDL_BUTTON_LEFT, 1, 30, 40);
    PushButton(true, SDL_BUTTON_LEFT, 2, 30, 40);
    // A third quick press is a plain press again, not another double click.
    PushButton(true, SDL_BUTTON_LEFT, 3, 30, 40);
    // The count is 2, yet a plain press is expected: the right button has no double click event
    // here.
    PushButton(true, SDL_BUTTON_RIGHT, 2, 31, 41);
    PushButton(false, SDL_BUTTON_MIDDLE, 1, 31, 41);
    SDL_Event l_wheel{};
    l_wheel.type = SDL_MOUSEWHEEL;
    l_wheel.wheel.y = -2;
    ASSERT_EQ(SDL_PushEvent(&l_wheel), 1);
    // The same structure is pushed again with one step up and the flipped direction, which
    // reverses the sign: 1 becomes -120.
    l_wheel.wheel.y = 1;
    l_wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_EQ(SDL_PushEvent(&l_wheel), 1);

    const std::vector<Event> l_events = Drain();
    const std::vector<EventKind> l_kinds = {
        EventKind::kMouseMove,     EventKind::kLeftButtonDown,  EventKind::kLeftButtonUp,
        EventKind::kLeftButtonDoubleClick, EventKind::kLeftButtonDown, EventKind::kRightButtonDown,
        EventKind::kMiddleButtonUp, EventKind::kMouseWheel,    EventKind::kMouseWheel};
    ASSERT_EQ(l_events.size(), l_kinds.size());
    for (size_t i = 0; i < l_kinds.size(); ++i) {
        EXPECT_EQ(l_events[i].m_eKind, l_kinds[i]) << i;
    }
    EXPECT_EQ(l_events[0].m_nX, 30);
    EXPECT_EQ(l_events[0].m_nY, 40);
    EXPECT_EQ(l_events[0].m_nMotionX, -2);
    EXPECT_EQ(l_events[0].m_nMotionY, 5);
    // Two notches towards the user: -2 * 120 = -240.
    EXPECT_EQ(l_events[7].m_nWheelStep, -240);
    // The wheel event was pushed without a position. 31, 41 come from the last button event, so
    // presses and releases update the remembered pointer as well as motion does.
    EXPECT_EQ(l_events[7].m_nX, 31) << "the wheel happens where the pointer was last";
    EXPECT_EQ(l_events[7].m_nY, 41);
    EXPECT_EQ(l_events[8].m_nWheelStep, -120) << "a flipped wheel turns the other way";
}

TEST_F(WindowPump, FocusChangesAlsoActivateTheProgramFirst)
{
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    PushWindow(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    PushWindow(SDL_WINDOWEVENT_MOVED, 5, 5);
    SDL_Event l_keymap{};
    l_keymap.type = SDL_KEYMAPCHANGED;
    ASSERT_EQ(SDL_PushEvent(&l_keymap), 1);

    const std::vector<Event> l_events = Drain();
    // Seven events go in and eight come out: each focus change gives two, the move gives none and
    // the other four give one each.
    ASSERT_EQ(l_events.size(), 8u);
    EXPECT_EQ(l_events[0].m_eKind, EventKind::kAppActivate);
    // The parameter is 0 when the program loses activation and 1 when it gains it. In both
    // directions the program's event comes before the window's.
    EXPECT_EQ(l_events[0].m_nParam, 0u);
    EXPECT_EQ(l_events[1].m_eKind, EventKind::kFocusLost);
    EXPECT_EQ(l_events[2].m_eKind, EventKind::kAppActivate);
    EXPECT_EQ(l_events[2].m_nParam, 1u);
    EXPECT_EQ(l_events[3].m_eKind, EventKind::kFocusGained);
    EXPECT_EQ(l_events[4].m_eKind, EventKind::kSize);
    EXPECT_EQ(l_events[4].m_nWidth, 800u);
    EXPECT_EQ(l_events[4].m_nHeight, 600u);
    EXPECT_EQ(l_events[5].m_eKind, EventKind::kMaximized);
    EXPECT_EQ(l_events[6].m_eKind, EventKind::kClose);
    EXPECT_EQ(l_events[7].m_eKind, EventKind::kInputLanguageChange);
}

TEST_F(WindowPump, TextBecomesCharactersOfTheCodePage)
{
    PushText(SDL_TEXTINPUT, "a\xC3\xA9\xE2\x82\xAC\xE3\x81\x82");  // a, e acute, euro, hiragana a
    std::vector<Event> l_events = Drain();
    // Nine bytes of UTF-8 make four characters, each with its own event.
    ASSERT_EQ(l_events.size(), 4u);
    EXPECT_EQ(l_events[0].m_eKind, EventKind::kChar);
    EXPECT_EQ(l_events[0].m_nCharacter, uint32_t{'a'});
    EXPECT_EQ(l_events[1].m_nCharacter, 0xE9u);
    // The euro sign has a code below 0x100 in 1252, unlike its Unicode number, so the value shows
    // a real conversion.
    EXPECT_EQ(l_events[2].m_nCharacter, 0x80u);
    EXPECT_EQ(l_events[3].m_nCharacter, uint32_t{'?'}) << "1252 has no kana";

    ASSERT_TRUE(SetTextCodePage(932));
    // A text event says nothing about modifiers, so the pump has to remember from the key events
    // whether Alt is held.
    PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    // The literal is split because a "b" right after \x82 would be read as another hexadecimal
    // digit.
    PushText(SDL_TEXTINPUT, "\xE3\x81\x82" "b");
    l_events = Drain();
    ASSERT_EQ(l_events.size(), 3u);
    EXPECT_EQ(l_events[1].m_eKind, EventKind::kSysChar) << "text typed with Alt held";
    // A two-byte character arrives as one event with the lead byte in the upper half: 0x82 and
    // 0xA0 make 0x82A0.
    EXPECT_EQ(l_events[1].m_nCharacter, 0x82A0u) << "lead byte high";
    EXPECT_EQ(l_events[2].m_nCharacter, uint32_t{'b'});

    // The left Alt from above was never released. The modifiers of this newer press replace what
    // the pump remembered, so "@" arrives as ordinary text.
    PushKey(true, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT | KMOD_LCTRL);
    PushText(SDL_TEXTINPUT, "@");
    PushKey(false, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_LCTRL);
    PushText(SDL_TEXTINPUT, "c");
    l_events = Drain();
    ASSERT_EQ(l_events.size(), 4u);
    EXPECT_EQ(l_events[1].m_eKind, EventKind::kChar) << "an AltGr chord types ordinary text";
    EXPECT_EQ(l_events[3].m_eKind, EventKind::kChar);
}

// SDL reports the whole text again at each edit. The pump turns this into the sequence of an input
// method: a start at the first edit, a composition event for each change, then the committed
// characters and the end.
TEST_F(WindowPump, EditingIsAComposition)
{
    // In 932 each of these kana is a single two-byte character, which makes the expected events
    // easy to count.
    ASSERT_TRUE(SetTextCodePage(932));
    PushText(SDL_TEXTEDITING, "\xE3\x81\x8B");  // ka
    PushText(SDL_TEXTEDITING, "\xE3\x81\x8B\xE3\x81\x82");
    PushText(SDL_TEXTINPUT, "\xE3\x81\x8B\xE3\x81\x82");
    PushText(SDL_TEXTEDITING, "\xE3\x81\x82");
    // Empty editing text cancels the composition: it ends with no characters sent.
    PushText(SDL_TEXTEDITING, "");
    const std::vector<Event> l_events = Drain();
    // The committed text of two kana gives two composition events, then two character events, then
    // the end. The last three entries are the second composition, started and cancelled.
    const std::vector<EventKind> l_kinds = {
        EventKind::kImeStartComposition, EventKind::kImeComposition, EventKind::kImeComposition,
        EventKind::kImeComposition,      EventKind::kImeComposition, EventKind::kImeChar,
        EventKind::kImeChar,             EventKind::kImeEndComposition, EventKind::kImeStartComposition,
        EventKind::kImeComposition,      EventKind::kImeEndComposition};
    ASSERT_EQ(l_events.size(), l_kinds.size());
    for (size_t i = 0; i < l_kinds.size(); ++i) {
        EXPECT_EQ(l_events[i].m_eKind, l_kinds[i]) << i;
    }
    // The parameter tells text still being edited, 0x8, from text that has been committed, 0x800.
    EXPECT_EQ(l_events[1].m_nParam, 0x8u);
    // The composition is held in bytes of the code page, not in SDL's UTF-8.
    EXPECT_EQ(l_events[1].m_sComposition, "\x82\xA9");
    EXPECT_EQ(l_events[2].m_sComposition, "\x82\xA9\x82\xA0");
    EXPECT_EQ(l_events[2].m_nCharacter, 0x82A0u) << "the character of the latest change";
    EXPECT_EQ(l_events[3].m_nParam, 0x800u);
    // Committed text comes one character to an event, and the composition events and the character
    // events both keep the order of the text.
    EXPECT_EQ(l_events[3].m_nCharacter, 0x82A9u);
    EXPECT_EQ(l_events[4].m_nCharacter, 0x82A0u);
    EXPECT_EQ(l_events[5].m_nCharacter, 0x82A9u);
    EXPECT_EQ(l_events[6].m_nCharacter, 0x82A0u);
}

TEST(WindowPumpNoVideo, NothingToReadBeforeSdlIsUp)
{
    // Video brings SDL's event system up with it, so this test means something only while nothing
    // else holds SDL open.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        GTEST_SKIP() << "another test of this program keeps SDL up";
    }
    Event l_event;
    EXPECT_FALSE(PollEvent(l_event));
}

// Calls the conversion functions directly and hands them the page, so apart from the last two
// checks nothing depends on the page that is set.
TEST(WindowPumpText, LeadBytesAndConversionByCodePage)
{
    struct Case {
        uint32_t m_nPage;
        uint8_t m_nByte;
        bool m_bLead;
    };
    // Mostly the edges of the lead byte ranges. In 932 they are 0x81 to 0x9F and 0xE0 to 0xFC, and
    // the half-width kana between them, such as 0xB1, are single bytes. 1252 has no lead bytes.
    const Case l_cases[] = {{932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xB1, false},
                            {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false}, {936, 0x80, false},
                            {936, 0x81, true},  {936, 0xFE, true},  {949, 0xB0, true},  {950, 0xA4, true},
                            {950, 0xFF, false}, {1252, 0x81, false}};
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(IsLeadByte(l_case.m_nPage, l_case.m_nByte), l_case.m_bLead)
            << l_case.m_nPage << " " << int{l_case.m_nByte};
    }
    // Han "one": each double-byte page has it under its own code.
    EXPECT_EQ(ConvertToCodePage("\xE4\xB8\x80", 936), std::vector<uint32_t>{0xD2BB});
    EXPECT_EQ(ConvertToCodePage("\xE4\xB8\x80", 950), std::vector<uint32_t>{0xA440});
    EXPECT_EQ(ConvertToCodePage("\xED\x95\x9C", 949), std::vector<uint32_t>{0xC7D1});  // hangul han
    EXPECT_EQ(ConvertToCodePage("\xEF\xBD\xB1", 932), std::vector<uint32_t>{0xB1}) << "half-width kana: one byte";
    // A lone first byte of a longer sequence becomes one question mark, with nothing read past the
    // end of the text.
    EXPECT_EQ(ConvertToCodePage("\xC3", 1252), std::vector<uint32_t>{'?'}) << "cut sequence";
    EXPECT_EQ(ConvertToCodePage("\xF0\x9F\x98\x80", 932), std::vector<uint32_t>{'?'}) << "no such character";
    // The way back: a value above 0xFF is written as two bytes, lead byte first, and others as
    // one, so three characters give four bytes.
    EXPECT_EQ(CodePageBytes({'a', 0x82A0, 0xB1}), "a\x82\xA0\xB1");
    // An unsupported page is refused and leaves the current one in place. The check below counts
    // on other tests having put 1252 back.
    EXPECT_FALSE(SetTextCodePage(437));
    EXPECT_EQ(GetTextCodePage(), 1252u);
}

// Whatever bytes SDL hands over, every character is one the code page can hold.
TEST(WindowPumpText, AnyBytesGiveCharactersOfThePage)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t l_nSeed = 12345;
    auto l_next = [&l_nSeed]() {
        // Unsigned arithmetic wraps by definition, which this generator needs. The byte is taken
        // from bit 16 up because the lowest bits of such a generator repeat after few steps.
        l_nSeed = l_nSeed * 1103515245u + 12345u;
        return static_cast<char>(l_nSeed >> 16);
    };
    for (uint32_t l_nPage : {1252u, 932u, 936u, 949u, 950u}) {
        for (int l_nRun = 0; l_nRun < 300; ++l_nRun) {
            std::string l_sText;
            for (int i = 0; i < 12; ++i) {
                l_sText += l_next();
            }
            const std::vector<uint32_t> l_aOut = ConvertToCodePage(l_sText, l_nPage);
            // Each character uses up at least one input byte, including the question marks that
            // replace malformed ones, so the output cannot be longer than the input.
            ASSERT_LE(l_aOut.size(), l_sText.size());
            for (uint32_t l_nCharacter : l_aOut) {
                if (l_nCharacter > 0xFF) {
                    ASSERT_LE(l_nCharacter, 0xFFFFu);
                    // In 1252 no byte is a lead byte, so this also fails for any value above 0xFF
                    // on that page.
                    ASSERT_TRUE(IsLeadByte(l_nPage, static_cast<uint8_t>(l_nCharacter >> 8))) << l_nPage;
                } else {
                    // A lead byte standing alone would make a reader of the byte string take the
                    // next character as its second half.
                    ASSERT_FALSE(IsLeadByte(l_nPage, static_cast<uint8_t>(l_nCharacter))) << l_nPage;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qdv::window
