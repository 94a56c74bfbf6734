// SDL's events as the window messages a Windows program heard. One SDL event may stand for several
// messages (a key press that also types a control character, a focus change that also changes the
// program's activation, a committed composition), so the pump keeps the extra ones in a queue and
// hands them out first.
#include <SDL.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/windowpump.h"

namespace qdv::window {
namespace window_pump {

// Windows virtual-key codes the table below hands out.
constexpr int32_t kVkBack = 0x08;
constexpr int32_t kVkTab = 0x09;
constexpr int32_t kVkReturn = 0x0D;
constexpr int32_t kVkShift = 0x10;
constexpr int32_t kVkControl = 0x11;
constexpr int32_t kVkMenu = 0x12;
constexpr int32_t kVkEscape = 0x1B;
// Named because TranslateKey reports F10 as a system key even without Alt.
constexpr int32_t kVkF10 = 0x79;

// The composition flags of the composition event: the text being composed, and a finished result.
constexpr uint32_t kCompositionText = 0x8;
constexpr uint32_t kCompositionResult = 0x800;

// One row of the key table: which scan code and virtual key an SDL key is reported with.
struct KeyCodes {
    SDL_Scancode m_eSdl;
    // The keyboard scan code (set 1, extended keys with 0x80 added) and the virtual key of a US
    // layout; letters and digits take the layout's own key when it has one.
    int32_t m_nScanCode;
    // Left and right Shift, Control and Alt share one virtual key here; a receiver tells them
    // apart by the scan code.
    int32_t m_nVirtualKey;
};

// Extended keys have 128 added to the scan code of their counterpart: Enter is 28 and the keypad's
// Enter 156, left Control 29 and right Control 157. Each SDL key appears once, since FindKey stops
// at the first match, while two SDL keys may share a row's codes, as the two with scan code 43 do.
constexpr KeyCodes kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 1, kVkEscape},
    {SDL_SCANCODE_1, 2, '1'},
    {SDL_SCANCODE_2, 3, '2'},
    {SDL_SCANCODE_3, 4, '3'},
    {SDL_SCANCODE_4, 5, '4'},
    {SDL_SCANCODE_5, 6, '5'},
    {SDL_SCANCODE_6, 7, '6'},
    {SDL_SCANCODE_7, 8, '7'},
    {SDL_SCANCODE_8, 9, '8'},
    {SDL_SCANCODE_9, 10, '9'},
    {SDL_SCANCODE_0, 11, '0'},
    {SDL_SCANCODE_MINUS, 12, 0xBD},
    {SDL_SCANCODE_EQUALS, 13, 0xBB},
    {SDL_SCANCODE_BACKSPACE, 14, kVkBack},
    {SDL_SCANCODE_TAB, 15, kVkTab},
    {SDL_SCANCODE_Q, 16, 'Q'},
    {SDL_SCANCODE_W, 17, 'W'},
    {SDL_SCANCODE_E, 18, 'E'},
    {SDL_SCANCODE_R, 19, 'R'},
    {SDL_SCANCODE_T, 20, 'T'},
    {SDL_SCANCODE_Y, 21, 'Y'},
    {SDL_SCANCODE_U, 22, 'U'},
    {SDL_SCANCODE_I, 23, 'I'},
    {SDL_SCANCODE_O, 24, 'O'},
    {SDL_SCANCODE_P, 25, 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 26, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 27, 0xDD},
    {SDL_SCANCODE_RETURN, 28, kVkReturn},
    {SDL_SCANCODE_LCTRL, 29, kVkControl},
    {SDL_SCANCODE_A, 30, 'A'},
    {SDL_SCANCODE_S, 31, 'S'},
    {SDL_SCANCODE_D, 32, 'D'},
    {SDL_SCANCODE_F, 33, 'F'},
    {SDL_SCANCODE_G, 34, 'G'},
    {SDL_SCANCODE_H, 35, 'H'},
    {SDL_SCANCODE_J, 36, 'J'},
    {SDL_SCANCODE_K, 37, 'K'},
    {SDL_SCANCODE_L, 38, 'L'},
    {SDL_SCANCODE_SEMICOLON, 39, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 40, 0xDE},
    {SDL_SCANCODE_GRAVE, 41, 0xC0},
    {SDL_SCANCODE_LSHIFT, 42, kVkShift},
    {SDL_SCANCODE_BACKSLASH, 43, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 43, 0xDC},
    {SDL_SCANCODE_Z, 44, 'Z'},
    {SDL_SCANCODE_X, 45, 'X'},
    {SDL_SCANCODE_C, 46, 'C'},
    {SDL_SCANCODE_V, 47, 'V'},
    {SDL_SCANCODE_B, 48, 'B'},
    {SDL_SCANCODE_N, 49, 'N'},
    {SDL_SCANCODE_M, 50, 'M'},
    {SDL_SCANCODE_COMMA, 51, 0xBC},
    {SDL_SCANCODE_PERIOD, 52, 0xBE},
    {SDL_SCANCODE_SLASH, 53, 0xBF},
    {SDL_SCANCODE_RSHIFT, 54, kVkShift},
    {SDL_SCANCODE_KP_MULTIPLY, 55, 0x6A},
    {SDL_SCANCODE_LALT, 56, kVkMenu},
    {SDL_SCANCODE_SPACE, 57, 0x20},
    {SDL_SCANCODE_CAPSLOCK, 58, 0x14},
    {SDL_SCANCODE_F1, 59, 0x70},
    {SDL_SCANCODE_F2, 60, 0x71},
    {SDL_SCANCODE_F3, 61, 0x72},
    {SDL_SCANCODE_F4, 62, 0x73},
    {SDL_SCANCODE_F5, 63, 0x74},
    {SDL_SCANCODE_F6, 64, 0x75},
    {SDL_SCANCODE_F7, 65, 0x76},
    {SDL_SCANCODE_F8, 66, 0x77},
    {SDL_SCANCODE_F9, 67, 0x78},
    {SDL_SCANCODE_F10, 68, kVkF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, 0x90},
    {SDL_SCANCODE_SCROLLLOCK, 70, 0x91},
    {SDL_SCANCODE_KP_7, 71, 0x67},
    {SDL_SCANCODE_KP_8, 72, 0x68},
    {SDL_SCANCODE_KP_9, 73, 0x69},
    {SDL_SCANCODE_KP_MINUS, 74, 0x6D},
    {SDL_SCANCODE_KP_4, 75, 0x64},
    {SDL_SCANCODE_KP_5, 76, 0x65},
    {SDL_SCANCODE_KP_6, 77, 0x66},
    {SDL_SCANCODE_KP_PLUS, 78, 0x6B},
    {SDL_SCANCODE_KP_1, 79, 0x61},
    {SDL_SCANCODE_KP_2, 80, 0x62},
    {SDL_SCANCODE_KP_3, 81, 0x63},
    {SDL_SCANCODE_KP_0, 82, 0x60},
    {SDL_SCANCODE_KP_PERIOD, 83, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, 0xE2},
    {SDL_SCANCODE_F11, 87, 0x7A},
    {SDL_SCANCODE_F12, 88, 0x7B},
    {SDL_SCANCODE_KP_ENTER, 156, kVkReturn},
    {SDL_SCANCODE_RCTRL, 157, kVkControl},
    {SDL_SCANCODE_KP_DIVIDE, 181, 0x6F},
    {SDL_SCANCODE_PRINTSCREEN, 183, 0x2C},
    {SDL_SCANCODE_RALT, 184, kVkMenu},
    {SDL_SCANCODE_PAUSE, 197, 0x13},
    {SDL_SCANCODE_HOME, 199, 0x24},
    {SDL_SCANCODE_UP, 200, 0x26},
    {SDL_SCANCODE_PAGEUP, 201, 0x21},
    {SDL_SCANCODE_LEFT, 203, 0x25},
    {SDL_SCANCODE_RIGHT, 205, 0x27},
    {SDL_SCANCODE_END, 207, 0x23},
    {SDL_SCANCODE_DOWN, 208, 0x28},
    {SDL_SCANCODE_PAGEDOWN, 209, 0x22},
    {SDL_SCANCODE_INSERT, 210, 0x2D},
    {SDL_SCANCODE_DELETE, 211, 0x2E},
    {SDL_SCANCODE_LGUI, 219, 0x5B},
    {SDL_SCANCODE_RGUI, 220, 0x5C},
    {SDL_SCANCODE_APPLICATION, 221, 0x5D},
};

// Null means the key is not in the table. TranslateKey still reports such a key, with scan code 0.
const KeyCodes* FindKey(SDL_Scancode a_eScanCode)
{
    for (const KeyCodes& l_key : kKeyCodes) {
        if (l_key.m_eSdl == a_eScanCode) {
            return &l_key;
        }
    }
    return nullptr;
}

// The layout's symbol goes before the table, which describes a US keyboard. On a French layout the
// key at the US Q position has the symbol 'a' and gives 'A', while its scan code stays 16. With
// neither a usable symbol nor a table row the result is 0.
int32_t VirtualKeyOf(const SDL_Keysym& a_key, const KeyCodes* a_pCodes)
{
    // Windows names letter and digit keys by what the layout prints on them.
    if (a_key.sym >= 'a' && a_key.sym <= 'z') {
        return static_cast<int32_t>(a_key.sym - 'a' + 'A');
    }
    // 0x60 to 0x69 are the keypad's digits. They keep their own virtual keys, so that a keypad 5
    // remains 0x65 and does not turn into the '5' of the top row.
    if (a_key.sym >= '0' && a_key.sym <= '9' && (a_pCodes == nullptr || a_pCodes->m_nVirtualKey < 0x60 ||
                                                 a_pCodes->m_nVirtualKey > 0x69)) {
        return static_cast<int32_t>(a_key.sym);
    }
    // A digit key whose layout prints something else, such as '&' on the key of 1, ends here and
    // takes the table's '1'.
    return a_pCodes != nullptr ? a_pCodes->m_nVirtualKey : 0;
}

// The characters Windows types for keys that make no text of their own.
uint32_t TypedControlCharacter(int32_t a_nVirtualKey, bool a_bControl, bool a_bAlt)
{
    switch (a_nVirtualKey) {
        case kVkReturn:
            return 13;
        case kVkBack:
            return 8;
        case kVkTab:
            return 9;
        case kVkEscape:
            return 27;
        default:
            break;
    }
    // Control with a letter types its position in the alphabet: Control and C give 'C' - 'A' + 1 =
    // 3. With Alt held too the chord is AltGr, whose text arrives through SDL's text event.
    if (a_bControl && !a_bAlt && a_nVirtualKey >= 'A' && a_nVirtualKey <= 'Z') {
        return static_cast<uint32_t>(a_nVirtualKey - 'A' + 1);
    }
    // Zero means that the key itself types nothing, and TranslateKey then queues no character.
    return 0;
}

// The characters of the bytes 0x80 to 0x9F, in which Windows-1252 differs from Latin-1. The index
// is the byte less 0x80, and 0 marks a byte without a character.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself. Others are looked up
// backwards: the euro sign 0x20AC is at index 0 and gives 0x80, 0x0178 at index 31 gives 0x9F.
// What the page lacks becomes '?'.
uint32_t ToCp1252(uint32_t a_nCodePoint)
{
    if (a_nCodePoint < 0x80 || (a_nCodePoint >= 0xA0 && a_nCodePoint <= 0xFF)) {
        return a_nCodePoint;
    }
    for (uint32_t i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == a_nCodePoint) {
            return 0x80 + i;
        }
    }
    return '?';
}

// One code point from UTF-8; a broken sequence gives 0xFFFFFFFF and skips one byte.
uint32_t NextCodePoint(const std::string& a_sText, size_t& r_nPos)
{
    // The caller keeps r_nPos below the size of the text. It moves on by at least one byte
    // whatever is found, so a loop over broken text still ends.
    const auto l_nFirst = static_cast<uint8_t>(a_sText[r_nPos]);
    ++r_nPos;
    if (l_nFirst < 0x80) {
        return l_nFirst;
    }
    int l_nMore = 0;
    uint32_t l_nCode = 0;
    // The smallest code point that needs this many bytes; anything lower is an overlong form and
    // is refused below. The bytes C0 80, for example, decode to 0, which is less than 0x80.
    uint32_t l_nMin = 0;
    if ((l_nFirst & 0xE0) == 0xC0) {
        l_nMore = 1;
        l_nCode = l_nFirst & 0x1F;
        l_nMin = 0x80;
    } else if ((l_nFirst & 0xF0) == 0xE0) {
        l_nMore = 2;
        l_nCode = l_nFirst & 0x0F;
        l_nMin = 0x800;
    } else if ((l_nFirst & 0xF8) == 0xF0) {
        l_nMore = 3;
        l_nCode = l_nFirst & 0x07;
        l_nMin = 0x10000;
    } else {
        // A continuation byte with no lead byte before it, or a byte UTF-8 does not use as a lead.
        return 0xFFFFFFFF;
    }
    // Checked before the loop reads ahead, so a sequence cut off at the end of the text is not
    // read past it.
    if (r_nPos + static_cast<size_t>(l_nMore) > a_sText.size()) {
        return 0xFFFFFFFF;
    }
    // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 2 * 64 + 2 = 130 and
    // then 130 * 64 + 44 = 8364, which is 0x20AC.
    for (int i = 0; i < l_nMore; ++i) {
        const auto l_nByte = static_cast<uint8_t>(a_sText[r_nPos + static_cast<size_t>(i)]);
        if ((l_nByte & 0xC0) != 0x80) {
            return 0xFFFFFFFF;
        }
        l_nCode = (l_nCode << 6) | (l_nByte & 0x3F);
    }
    // The position passes the continuation bytes only after all have proved well formed. An
    // overlong, surrogate or too large value is refused after this step, so its whole sequence
    // counts as one bad character.
    r_nPos += static_cast<size_t>(l_nMore);
    if (l_nCode < l_nMin || l_nCode > 0x10FFFF || (l_nCode >= 0xD800 && l_nCode <= 0xDFFF)) {
        return 0xFFFFFFFF;
    }
    return l_nCode;
}

// The reverse of NextCodePoint, for feeding iconv. 0x3042 becomes E3 81 82: the top four bits,
// then twice six bits. The value is not checked, so it has to be a valid code point.
std::string EncodeUtf8(uint32_t a_nCode)
{
    std::string l_sOut;
    if (a_nCode < 0x80) {
        l_sOut += static_cast<char>(a_nCode);
    } else if (a_nCode < 0x800) {
        l_sOut += static_cast<char>(0xC0 | (a_nCode >> 6));
        l_sOut += static_cast<char>(0x80 | (a_nCode & 0x3F));
    } else if (a_nCode < 0x10000) {
        l_sOut += static_cast<char>(0xE0 | (a_nCode >> 12));
        l_sOut += static_cast<char>(0x80 | ((a_nCode >> 6) & 0x3F));
        l_sOut += static_cast<char>(0x80 | (a_nCode & 0x3F));
    } else {
        l_sOut += static_cast<char>(0xF0 | (a_nCode >> 18));
        l_sOut += static_cast<char>(0x80 | ((a_nCode >> 12) & 0x3F));
        l_sOut += static_cast<char>(0x80 | ((a_nCode >> 6) & 0x3F));
        l_sOut += static_cast<char>(0x80 | (a_nCode & 0x3F));
    }
    return l_sOut;
}

// Also the test for a double-byte page: null means iconv is not used, and SetTextCodePage then
// accepts only 1252. A further page needs a case here, a converter in ConverterFor and its lead
// bytes in IsLeadByte.
const char* IconvName(uint32_t a_nCodePage)
{
    switch (a_nCodePage) {
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        default:
            return nullptr;
    }
}

// One converter from UTF-8 into a double-byte page, opened on first use and kept.
class Converter {
public:
    explicit Converter(uint32_t a_nCodePage) : m_nCodePage(a_nCodePage) {}
    // Closes the handle only if iconv_open succeeded; a page that was never used has none.
    ~Converter()
    {
        if (m_bOpen) {
            iconv_close(m_handle);
        }
    }
    // A copy would close the same iconv handle a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The character of one code point, or "?" when the page has none.
    uint32_t Convert(uint32_t a_nCode)
    {
        // ASCII passes unchanged and without iconv, so it still works when the converter cannot be
        // opened.
        if (a_nCode < 0x80) {
            return a_nCode;
        }
        // The failure is remembered, so iconv_open is tried once and not for every character
        // typed.
        if (!m_bOpen && !m_bFailed) {
            m_handle = iconv_open(IconvName(m_nCodePage), "UTF-8");
            m_bOpen = m_handle != reinterpret_cast<iconv_t>(-1);
            m_bFailed = !m_bOpen;
        }
        if (!m_bOpen) {
            return '?';
        }
        std::string l_sIn = EncodeUtf8(a_nCode);
        char l_aOut[8];
        char* l_pIn = l_sIn.data();
        size_t l_nInLeft = l_sIn.size();
        char* l_pOut = l_aOut;
        size_t l_nOutLeft = sizeof(l_aOut);
        // Returns the converter to its initial state, so a character that failed before cannot
        // affect this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        const size_t l_nResult = iconv(m_handle, &l_pIn, &l_nInLeft, &l_pOut, &l_nOutLeft);
        const size_t l_nWritten = sizeof(l_aOut) - l_nOutLeft;
        // Covers characters the page lacks, as well as input that was not consumed whole.
        if (l_nResult == static_cast<size_t>(-1) || l_nInLeft != 0) {
            return '?';
        }
        const auto l_nFirst = static_cast<uint8_t>(l_aOut[0]);
        // The length of the output has to agree with IsLeadByte, because receivers split the bytes
        // by that rule. In page 932 the half-width U+FF71 gives the single byte 0xB1, which is no
        // lead byte, and is accepted.
        if (l_nWritten == 1 && !IsLeadByte(m_nCodePage, l_nFirst)) {
            return l_nFirst;
        }
        if (l_nWritten == 2 && IsLeadByte(m_nCodePage, l_nFirst)) {
            // The lead byte goes into the high half: 0x3042 in page 932 gives the bytes 82 A0 and
            // so the value 0x82A0. CodePageBytes takes it apart again in the same order.
            return static_cast<uint32_t>(l_nFirst) << 8 | static_cast<uint8_t>(l_aOut[1]);
        }
        return '?';
    }

private:
    uint32_t m_nCodePage;
    iconv_t m_handle = reinterpret_cast<iconv_t>(-1);
    bool m_bOpen = false;
    bool m_bFailed = false;
};

// Expects a page for which IconvName has a name; ConvertToCodePage checks that first, since every
// other number would end at the converter for 950. Constructing the four is cheap because each
// opens its handle on first use.
Converter& ConverterFor(uint32_t a_nCodePage)
{
    static Converter s_cp932(932);
    static Converter s_cp936(936);
    static Converter s_cp949(949);
    static Converter s_cp950(950);
    switch (a_nCodePage) {
        case 932:
            return s_cp932;
        case 936:
            return s_cp936;
        case 949:
            return s_cp949;
        default:
            return s_cp950;
    }
}

// All that the pump remembers between calls. The functions of the pump share it without a lock, so
// they belong on one thread, as SDL's event calls do.
struct PumpState {
    // Messages already translated but not yet handed out, oldest first. The order in which the
    // Translate functions append is the order the program hears.
    std::deque<Event> m_queue;
    // Applied when text is translated, so messages already in the queue keep the page they were
    // made with.
    uint32_t m_nCodePage = 1252;
    // True between a queued start of a composition and its end. It decides whether committed text
    // is a composition's result or plain typing.
    bool m_bComposing = false;
    bool m_bAltHeld = false;
    bool m_bHintsSet = false;
    // The pointer's last position in client coordinates, for the wheel (SDL's wheel event has none).
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    TextInputRect m_textInputRect;
};

// Created on first use, so the setters below may run before the first PollEvent.
PumpState& State()
{
    static PumpState s_state;
    return s_state;
}

Event MakeEvent(EventKind a_eKind, uint32_t a_nTime)
{
    Event l_event;
    l_event.m_eKind = a_eKind;
    l_event.m_nTime = a_nTime;
    return l_event;
}

// Queues the key message and, for a press, the control character it types. Ordinary text is not
// made here but comes with SDL's text event. A held key's repeated presses go through as presses
// too.
void TranslateKey(PumpState& r_state, const SDL_KeyboardEvent& a_key)
{
    const bool l_bDown = a_key.type == SDL_KEYDOWN;
    const KeyCodes* l_pCodes = FindKey(a_key.keysym.scancode);
    const int32_t l_nVirtualKey = VirtualKeyOf(a_key.keysym, l_pCodes);
    const bool l_bAltKey = l_nVirtualKey == kVkMenu;
    // The Alt key's own release still counts as Alt held, as Windows reports it.
    const bool l_bAlt = (a_key.keysym.mod & KMOD_ALT) != 0 || l_bAltKey;
    // Alt with F4 gives kSysKeyDown with virtual key 0x73. Control and Alt together give plain
    // kKeyDown and leave m_bAltHeld false, so that the text they type is ordinary.
    const bool l_bControl = (a_key.keysym.mod & KMOD_CTRL) != 0;
    // Text typed from now on is a system character while Alt alone is held (AltGr chords type
    // ordinary text).
    r_state.m_bAltHeld = (l_bAltKey ? l_bDown : (a_key.keysym.mod & KMOD_ALT) != 0) && !l_bControl;
    // Windows reports keys typed with Alt (but not with Alt and Control, the AltGr chords) and F10
    // as system keys.
    const bool l_bSystem = (l_bAlt && !l_bControl) || l_nVirtualKey == kVkF10;
    Event l_event = MakeEvent(l_bDown ? (l_bSystem ? EventKind::kSysKeyDown : EventKind::kKeyDown)
                                      : (l_bSystem ? EventKind::kSysKeyUp : EventKind::kKeyUp),
                              a_key.timestamp);
    l_event.m_nVirtualKey = l_nVirtualKey;
    l_event.m_nScanCode = l_pCodes != nullptr ? l_pCodes->m_nScanCode : 0;
    l_event.m_bAltDown = l_bAlt;
    l_event.m_bShiftDown = (a_key.keysym.mod & KMOD_SHIFT) != 0;
    // The key goes in ahead of its character, so that the program hears the press before what it
    // types.
    r_state.m_queue.push_back(l_event);
    if (!l_bDown) {
        return;
    }
    const uint32_t l_nCharacter = TypedControlCharacter(l_nVirtualKey, l_bControl, l_bAlt);
    if (l_nCharacter != 0) {
        // Enter gives a kChar of 13, Alt with Enter a kSysChar of 13, and Control with Alt and
        // Enter a kChar again. F10 is a system key but types nothing, so it does not get this far.
        Event l_char = MakeEvent(l_bAlt && !l_bControl ? EventKind::kSysChar : EventKind::kChar, a_key.timestamp);
        l_char.m_nCharacter = l_nCharacter;
        l_char.m_nVirtualKey = l_nVirtualKey;
        l_char.m_nScanCode = l_event.m_nScanCode;
        l_char.m_bAltDown = l_bAlt;
        r_state.m_queue.push_back(l_char);
    }
}

// SDL sends the same event for plain typing and for a finished composition; m_bComposing tells
// them apart. Empty text queues nothing and does not change that flag.
void TranslateText(PumpState& r_state, const SDL_TextInputEvent& a_text)
{
    const std::vector<uint32_t> l_aCharacters = ConvertToCodePage(a_text.text, r_state.m_nCodePage);
    if (l_aCharacters.empty()) {
        return;
    }
    if (!r_state.m_bComposing) {
        for (uint32_t l_nCharacter : l_aCharacters) {
            // The text event carries no modifiers, so Alt is taken from the key event TranslateKey
            // saw last.
            Event l_event = MakeEvent(r_state.m_bAltHeld ? EventKind::kSysChar : EventKind::kChar, a_text.timestamp);
            l_event.m_nCharacter = l_nCharacter;
            l_event.m_bAltDown = r_state.m_bAltHeld;
            r_state.m_queue.push_back(l_event);
        }
        return;
    }
    // A finished composition: the result for each character, then the characters the input
    // method typed, then the end of the composition.
    const std::string l_sResult = CodePageBytes(l_aCharacters);
    // A result of two characters makes five messages: two results, two typed characters and one
    // end. Each result carries its own character and the bytes of the whole text.
    for (uint32_t l_nCharacter : l_aCharacters) {
        Event l_event = MakeEvent(EventKind::kImeComposition, a_text.timestamp);
        l_event.m_nParam = kCompositionResult;
        l_event.m_nCharacter = l_nCharacter;
        l_event.m_sComposition = l_sResult;
        r_state.m_queue.push_back(l_event);
    }
    for (uint32_t l_nCharacter : l_aCharacters) {
        Event l_event = MakeEvent(EventKind::kImeChar, a_text.timestamp);
        l_event.m_nCharacter = l_nCharacter;
        r_state.m_queue.push_back(l_event);
    }
    r_state.m_queue.push_back(MakeEvent(EventKind::kImeEndComposition, a_text.timestamp));
    // Cleared only here at the end, so the next text without a composition counts as plain typing.
    r_state.m_bComposing = false;
}

// Follows the text being composed. The first edit that has text queues a start before its
// composition message, and later edits queue the message alone.
void TranslateEditing(PumpState& r_state, const SDL_TextEditingEvent& a_edit)
{
    const std::vector<uint32_t> l_aCharacters = ConvertToCodePage(a_edit.text, r_state.m_nCodePage);
    if (l_aCharacters.empty()) {
        // An edit without text means that the composition was given up. The end is queued only if
        // a start was, so starts and ends stay paired.
        if (r_state.m_bComposing) {
            r_state.m_queue.push_back(MakeEvent(EventKind::kImeEndComposition, a_edit.timestamp));
            r_state.m_bComposing = false;
        }
        return;
    }
    if (!r_state.m_bComposing) {
        r_state.m_queue.push_back(MakeEvent(EventKind::kImeStartComposition, a_edit.timestamp));
        r_state.m_bComposing = true;
    }
    Event l_event = MakeEvent(EventKind::kImeComposition, a_edit.timestamp);
    // Set together with the whole text so far: each edit replaces the previous one and does not
    // add to it.
    l_event.m_nParam = kCompositionText;
    // Windows hands the character of the latest change with the message.
    l_event.m_nCharacter = l_aCharacters.back();
    l_event.m_sComposition = CodePageBytes(l_aCharacters);
    r_state.m_queue.push_back(l_event);
}

void TranslateWindow(PumpState& r_state, const SDL_WindowEvent& a_window)
{
    switch (a_window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            Event l_event = MakeEvent(EventKind::kSize, a_window.timestamp);
            // SDL's sizes are signed. A negative one becomes 0 here, where a bare cast would turn
            // -1 into 4294967295.
            l_event.m_nWidth = a_window.data1 > 0 ? static_cast<uint32_t>(a_window.data1) : 0;
            l_event.m_nHeight = a_window.data2 > 0 ? static_cast<uint32_t>(a_window.data2) : 0;
            r_state.m_queue.push_back(l_event);
            break;
        }
        case SDL_WINDOWEVENT_MAXIMIZED:
            r_state.m_queue.push_back(MakeEvent(EventKind::kMaximized, a_window.timestamp));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // The program has one window that takes the keyboard: its focus is the program's
            // activation, which Windows announces first.
            Event l_event = MakeEvent(EventKind::kAppActivate, a_window.timestamp);
            l_event.m_nParam = 1;
            r_state.m_queue.push_back(l_event);
            r_state.m_queue.push_back(MakeEvent(EventKind::kFocusGained, a_window.timestamp));
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            Event l_event = MakeEvent(EventKind::kAppActivate, a_window.timestamp);
            // The parameter is 0 for leaving and 1 for coming back, and in both cases the
            // activation message goes before the one about focus.
            l_event.m_nParam = 0;
            r_state.m_queue.push_back(l_event);
            r_state.m_queue.push_back(MakeEvent(EventKind::kFocusLost, a_window.timestamp));
            // Keys let go while another program had the keyboard never reach us.
            r_state.m_bAltHeld = false;
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            r_state.m_queue.push_back(MakeEvent(EventKind::kClose, a_window.timestamp));
            break;
        default:
            break;
    }
}

void TranslateButton(PumpState& r_state, const SDL_MouseButtonEvent& a_button)
{
    const bool l_bDown = a_button.type == SDL_MOUSEBUTTONDOWN;
    EventKind l_eKind;
    switch (a_button.button) {
        case SDL_BUTTON_LEFT:
            // Windows counts clicks in pairs: the second of two quick clicks is the double click,
            // a third one a press again.
            l_eKind = !l_bDown ? EventKind::kLeftButtonUp
                               : (a_button.clicks >= 2 && a_button.clicks % 2 == 0 ? EventKind::kLeftButtonDoubleClick
                                                                                   : EventKind::kLeftButtonDown);
            break;
        case SDL_BUTTON_RIGHT:
            l_eKind = l_bDown ? EventKind::kRightButtonDown : EventKind::kRightButtonUp;
            break;
        case SDL_BUTTON_MIDDLE:
            l_eKind = l_bDown ? EventKind::kMiddleButtonDown : EventKind::kMiddleButtonUp;
            break;
        default:
            // Further buttons are dropped before the pointer position is recorded. PollEvent then
            // simply reads the next SDL event.
            return;
    }
    // Kept for a wheel turn that follows without any movement in between.
    r_state.m_nMouseX = a_button.x;
    r_state.m_nMouseY = a_button.y;
    Event l_event = MakeEvent(l_eKind, a_button.timestamp);
    l_event.m_nX = a_button.x;
    l_event.m_nY = a_button.y;
    r_state.m_queue.push_back(l_event);
}

// Sends one SDL event to its translator, which appends nothing, one message or several to the
// queue.
void Translate(PumpState& r_state, const SDL_Event& a_event)
{
    switch (a_event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(r_state, a_event.key);
            break;
        case SDL_TEXTINPUT:
            TranslateText(r_state, a_event.text);
            break;
        case SDL_TEXTEDITING:
            TranslateEditing(r_state, a_event.edit);
            break;
        case SDL_MOUSEMOTION: {
            r_state.m_nMouseX = a_event.motion.x;
            r_state.m_nMouseY = a_event.motion.y;
            Event l_event = MakeEvent(EventKind::kMouseMove, a_event.motion.timestamp);
            l_event.m_nX = a_event.motion.x;
            l_event.m_nY = a_event.motion.y;
            // The movement since the last event goes along with the position, for use while the
            // pointer is captured.
            l_event.m_nMotionX = a_event.motion.xrel;
            l_event.m_nMotionY = a_event.motion.yrel;
            r_state.m_queue.push_back(l_event);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(r_state, a_event.button);
            break;
        case SDL_MOUSEWHEEL: {
            int32_t l_nNotches = a_event.wheel.y;
            // With a flipped direction SDL reports the opposite sign, so it is turned back and the
            // wheel's direction means the same on every system.
            if (a_event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                l_nNotches = -l_nNotches;
            }
            // A purely sideways turn has y at 0 and makes no message.
            if (l_nNotches == 0) {
                break;
            }
            Event l_event = MakeEvent(EventKind::kMouseWheel, a_event.wheel.timestamp);
            // One notch counts 120, so two notches give 240 and one notch the other way -120.
            l_event.m_nWheelStep = l_nNotches * 120;
            l_event.m_nX = r_state.m_nMouseX;
            l_event.m_nY = r_state.m_nMouseY;
            r_state.m_queue.push_back(l_event);
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindow(r_state, a_event.window);
            break;
        case SDL_KEYMAPCHANGED: {
            // The new layout's parameter: 1 when it types through an input method.
            Event l_event = MakeEvent(EventKind::kInputLanguageChange, a_event.common.timestamp);
            l_event.m_nParam = HasInputMethod() ? 1 : 0;
            r_state.m_queue.push_back(l_event);
            break;
        }
        case SDL_QUIT:
            // Reported the same way as a closed window, so the program has one path for ending.
            r_state.m_queue.push_back(MakeEvent(EventKind::kClose, a_event.quit.timestamp));
            break;
        default:
            break;
    }
}

}  // namespace window_pump

// Hands out one message per call and returns false, with r_event untouched, when there is nothing
// to hear. It does not wait. SDL is read only when the queue is empty, so the messages of one SDL
// event come out together and in order.
bool PollEvent(Event& r_event)
{
    window_pump::PumpState& r_state = window_pump::State();
    if (!r_state.m_bHintsSet) {
        // A closed window asks through its own close event; a quit event then means only that the
        // process was asked to end.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        r_state.m_bHintsSet = true;
    }
    // A loop, because an SDL event may translate to nothing. Returning false then would tell the
    // caller that no input is left while SDL still holds some.
    while (r_state.m_queue.empty()) {
        // Before the program's first window (and in headless runs) SDL has no queue to read.
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
            return false;
        }
        SDL_Event l_sdl;
        if (SDL_PollEvent(&l_sdl) == 0) {
            return false;
        }
        window_pump::Translate(r_state, l_sdl);
    }
    r_event = std::move(r_state.m_queue.front());
    r_state.m_queue.pop_front();
    return true;
}

// Drops all pending input, including close requests. The composition and Alt states go with it,
// since the events that would have ended them may be among those dropped. The code page and the
// last pointer position stay.
void FlushEvents()
{
    window_pump::PumpState& r_state = window_pump::State();
    r_state.m_queue.clear();
    r_state.m_bComposing = false;
    r_state.m_bAltHeld = false;
    // Gathers what the system has waiting into SDL's queue first. Without this, input made before
    // the flush would still arrive at the next PollEvent.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Accepts 1252, 932, 936, 949 and 950. For any other number it returns false and keeps the page in
// use.
bool SetTextCodePage(uint32_t a_nCodePage)
{
    if (a_nCodePage != 1252 && window_pump::IconvName(a_nCodePage) == nullptr) {
        return false;
    }
    window_pump::State().m_nCodePage = a_nCodePage;
    return true;
}

uint32_t GetTextCodePage()
{
    return window_pump::State().m_nCodePage;
}

// Tells whether a byte opens a two-byte character, which both the converter and the readers of
// composition bytes depend on. Page 1252 has none.
bool IsLeadByte(uint32_t a_nCodePage, uint8_t a_nByte)
{
    switch (a_nCodePage) {
        case 932:
            // The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so 0xB1 is a
            // whole character in this page, while it is a lead byte in the other three.
            return (a_nByte >= 0x81 && a_nByte <= 0x9F) || (a_nByte >= 0xE0 && a_nByte <= 0xFC);
        case 936:
        case 949:
        case 950:
            return a_nByte >= 0x81 && a_nByte <= 0xFE;
        default:
            return false;
    }
}

// Gives one value for each code point, so the count follows the characters and not the bytes. In
// page 932 the letter a followed by U+3042 gives 0x61 and 0x82A0. Broken UTF-8 becomes '?', and a
// page without an iconv name is treated as 1252.
std::vector<uint32_t> ConvertToCodePage(const std::string& a_sUtf8, uint32_t a_nCodePage)
{
    std::vector<uint32_t> l_aOut;
    size_t l_nPos = 0;
    while (l_nPos < a_sUtf8.size()) {
        const uint32_t l_nCode = window_pump::NextCodePoint(a_sUtf8, l_nPos);
        if (l_nCode == 0xFFFFFFFF) {
            l_aOut.push_back('?');
        } else if (window_pump::IconvName(a_nCodePage) == nullptr) {
            l_aOut.push_back(window_pump::ToCp1252(l_nCode));
        } else {
            l_aOut.push_back(window_pump::ConverterFor(a_nCodePage).Convert(l_nCode));
        }
    }
    return l_aOut;
}

// Writes a value above 0xFF as two bytes, high one first, and others as one: 0x61 and 0x82A0
// become the three bytes 61 82 A0. The size of the result is therefore not the number of
// characters.
std::string CodePageBytes(const std::vector<uint32_t>& a_aCharacters)
{
    std::string l_sOut;
    for (uint32_t l_nCharacter : a_aCharacters) {
        if (l_nCharacter > 0xFF) {
            l_sOut += static_cast<char>(l_nCharacter >> 8);
        }
        l_sOut += static_cast<char>(l_nCharacter & 0xFF);
    }
    return l_sOut;
}

void SetPointerCaptured(bool a_bCaptured)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Relative mode hides the cursor and goes on reporting movement when the pointer could go
        // no further. The program then steers by m_nMotionX and m_nMotionY.
        SDL_SetRelativeMouseMode(a_bCaptured ? SDL_TRUE : SDL_FALSE);
    }
}

// Judges by the environment alone, so the answer does not depend on the layout in use. A non-empty
// SDL_IM_MODULE settles it before XMODIFIERS is looked at.
bool HasInputMethod()
{
    const char* l_pModule = std::getenv("SDL_IM_MODULE");
    if (l_pModule != nullptr && l_pModule[0] != '\0') {
        return true;
    }
    // X input methods announce themselves as "@im=<name>".
    const char* l_pModifiers = std::getenv("XMODIFIERS");
    if (l_pModifiers == nullptr) {
        return false;
    }
    const char* l_pName = std::strstr(l_pModifiers, "@im=");
    // The name begins four characters on, after "@im=". "@im=ibus" gives true; "@im=" with no
    // name, a name starting with "none", or no "@im=" at all gives false.
    return l_pName != nullptr && l_pName[4] != '\0' && std::strncmp(l_pName + 4, "none", 4) != 0;
}

// SDL sends its text and editing events only while text input is open. Closed, the pump still
// hears keys and the control characters TranslateKey makes from them.
void SetTextInputOpen(bool a_bOpen)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (a_bOpen) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SetTextInputRect(const TextInputRect& a_rect)
{
    // Stored before the video check, so GetTextInputRect gives back the rectangle in headless runs
    // as well.
    window_pump::State().m_textInputRect = a_rect;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_Rect l_rect{a_rect.x, a_rect.y, a_rect.width, a_rect.height};
    SDL_SetTextInputRect(&l_rect);
}

TextInputRect GetTextInputRect()
{
    return window_pump::State().m_textInputRect;
}

void ClearComposition()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ClearComposition();
    }
    // The flag is dropped without queuing an end message, so the caller has to treat the
    // composition as over. The next edit with text begins a new one with its own start message.
    window_pump::State().m_bComposing = false;
}

void WarpPointer(int32_t a_nX, int32_t a_nY)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // The window under the pointer, else the one with the keyboard, else the one GL draws into.
    SDL_Window* l_pWindow = SDL_GetMouseFocus();
    if (l_pWindow == nullptr) {
        l_pWindow = SDL_GetKeyboardFocus();
    }
    if (l_pWindow == nullptr) {
        l_pWindow = SDL_GL_GetCurrentWindow();
    }
    if (l_pWindow != nullptr) {
        // The coordinates are relative to the window found above, and with no window nothing
        // happens. The stored wheel position is not changed here; it follows with the motion event
        // SDL makes for the move.
        SDL_WarpMouseInWindow(l_pWindow, a_nX, a_nY);
    }
}

}  // namespace qdv::window
