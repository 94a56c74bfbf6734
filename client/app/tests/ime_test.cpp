// Composed text: the input method's events shown in the GUI's composition object and candidate panel.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "clientapp/clientime.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientfixture.h"
#include "clientgui/guiime.h"
#include "lumarin/engineswitches.h"
#include "lumarin/texture.h"
#include "platform/windowpump.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"
#include "testsupport/guirecorder.h"

namespace qdv::test {
namespace {

// Feeds input-method events, composition strings, candidate lists and mode changes to the client's
// handlers, then checks what the composition object, the candidate panel and the focused control
// hold. The fixture owns those GUI objects and publishes them through global pointers, while the
// input-method context is a replaceable global that the handlers read. Language and locale are set
// separately, because the handlers' results depend on both. Most tests call the handlers directly;
// one sends SDL events through the window layer first.
constexpr int32_t kKorean = 128;
constexpr int32_t kTraditionalChinese = 129;
constexpr int32_t kSimplifiedChinese = 130;
constexpr int32_t kJapanese = 131;

class ImeTest : public ClientTest {
protected:
    // The base set-up comes first, since the rest replaces members of the program it prepares.
    void SetUp() override
    {
        ClientTest::SetUp();
        Program().m_pInput = std::make_unique<CTavInput>();
        // Composition events are taken only while the input device does not hold the keyboard;
        // with it acquired, OnImeComposition answers 0.
        Program().m_pInput->ReleaseKeyboard();
        Program().m_pGuiMan = std::make_unique<CGuiMan>();
        Program().m_pGuiMan->SetFocus(&m_textFocus);
        SetImeContext(std::make_unique<CQDImeContext>());
        g_pGuiImeComposition = &m_composition;
        g_pGuiImeCandidate = &m_candidate;
        m_composition.SetFontInfo(&m_font);
        m_candidate.SetFontInfo(&m_font);
        // A locale outside Japan, so that composed results are typed into the focused control; a
        // test that needs the other behaviour sets its own.
        SetLocale("en_US.UTF-8");
    }
    void TearDown() override
    {
        // These globals point at members of the fixture, so they are cleared before those members
        // are destroyed.
        g_pGuiImeComposition = nullptr;
        g_pGuiImeCandidate = nullptr;
        SetImeContext(nullptr);
        unsetenv("LC_ALL");
        ClientTest::TearDown();
    }

    static void SetLocale(const char* a_pLocale) { setenv("LC_ALL", a_pLocale, 1); }
    // The font has glyphs for these double-byte characters only.
    void GiveGlyphs(std::initializer_list<uint32_t> a_characters)
    {
        // Index 0xFFFF must exist, and -1 marks a character without a glyph. A second call skips
        // this loop and keeps earlier glyphs. For {0x82A0, 0xA440} the entries become 0 and 1, and
        // every other entry stays as it was.
        while (m_font.dbmapping.Num() < 0x10000) {
            m_font.dbmapping.Add(-1);
        }
        int32_t l_nGlyph = 0;
        for (uint32_t l_nCharacter : a_characters) {
            m_font.dbmapping[static_cast<int32_t>(l_nCharacter)] = l_nGlyph++;
        }
    }
    std::vector<uint32_t>& Typed() { return m_textFocus.m_aCharacters; }
    // The text control with the keyboard focus.
    qdv::test::RecordingGuiObject m_textFocus;

    // Declared before the two GUI objects that are given its address, so it is destroyed after
    // them.
    CLumFontInfo m_font;
    CGuiImeComposition m_composition;
    CGuiImeCandidate m_candidate;
};

TEST_F(ImeTest, CompositionFromTheCharacterOfOtherLanguages)
{
    // In this language the text comes from the event's character argument; the context's
    // composition string stays empty. Each character replaces the one before it, so 'n' leaves no
    // trace of 0xD2BB.
    Internal().m_nLanguage = kSimplifiedChinese;
    EXPECT_EQ(OnImeComposition(0xD2BB, kImeCompositionString), 1);
    EXPECT_EQ(m_composition.GetText(), "\xD2\xBB") << "a double-byte character, lead byte first";
    OnImeComposition('n', kImeCompositionString);
    EXPECT_EQ(m_composition.GetText(), "n");

    // The result is typed into the focused field, lead byte low as the GUI keeps characters.
    EXPECT_EQ(OnImeComposition(0xD2BB, kImeResultString), 1);
    EXPECT_EQ(Typed(), (std::vector<uint32_t>{0xBBD2}));
    EXPECT_EQ(m_composition.GetText(), "");

    // The language is still simplified Chinese here, so it is the locale alone that stops the
    // typing: the count stays at the one character typed before.
    SetLocale("ja_JP.UTF-8");
    OnImeComposition(0xD2BB, kImeResultString);
    EXPECT_EQ(Typed().size(), 1u) << "in Japan the window procedure types the input method's characters";

    Program().m_pInput->AcquireKeyboard();
    EXPECT_EQ(OnImeComposition('x', kImeCompositionString), 0) << "the keyboard is the input device's";
    EXPECT_EQ(m_composition.GetText(), "");
}

// The input method's own events, as SDL delivers them, pass the window layer and the window
// procedure into the composition object; an empty composition ends it.
TEST_F(ImeTest, SdlCompositionEventsAppearInTheCompositionObject)
{
    // SDL reads this variable when the video subsystem starts. Neither driver needs a display, and
    // the second is tried where the first is not built in.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // Drops events queued during start-up, so that the polling below sees what the test pushes.
    qdv::window::FlushEvents();
    // Double-byte text is a mode of the talk table.
    CTlkTable l_talkTable;
    CTlkTable* const l_pOldTable = g_pTlkTable;
    // The global points at a local table from here on, so it has to be put back before the test's
    // scope ends.
    g_pTlkTable = &l_talkTable;
    SetDoubleByteText();
    Internal().m_nLanguage = kSimplifiedChinese;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it.
    // The queue is then drained, so the composition text can be checked as soon as Push returns.
    const auto Push = [&](const char* a_pText) {
        SDL_Event l_edit{};
        l_edit.type = SDL_TEXTEDITING;
        SDL_strlcpy(l_edit.edit.text, a_pText, sizeof(l_edit.edit.text));
        l_edit.edit.start = 0;
        l_edit.edit.length = static_cast<Sint32>(SDL_strlen(a_pText));
        ASSERT_EQ(SDL_PushEvent(&l_edit), 1);
        qdv::window::Event l_event;
        while (qdv::window::PollEvent(l_event)) {
            DispatchWindowEvent(l_event);
        }
    };
    Push("ni");
    EXPECT_EQ(m_composition.GetText(), "i") << "the character of the latest change";
    Push("");
    EXPECT_EQ(Typed().size(), 0u) << "composing types nothing";

    // Runs while the local table is still installed, so the mode is reset on the table it was set
    // on.
    ResetDoubleByteText();
    g_pTlkTable = l_pOldTable;
    qdv::window::FlushEvents();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(ImeTest, CompositionStringWithAGlyphTheFontLacks)
{
    // Both languages take the text from the context's string, which is why the character argument
    // is 0.
    for (int32_t l_nLanguage : {kTraditionalChinese, kJapanese}) {
        Internal().m_nLanguage = l_nLanguage;
        GiveGlyphs({0x82A0, 0xA440});
        // Japanese 0x82A0 and 0x82A9; traditional Chinese reads the same bytes as 0x82A0 and
        // 0x82A9 of its own page.
        GetImeContext()->m_sComposition = std::string("\x82\xA0" "a\x82\xA9" "\x82", 6);
        // The six bytes split into 0x82A0, 'a', 0x82A9 and a lone 0x82. The first has a glyph and
        // stays, 'a' is single-byte and is not looked up, 0x82A9 has no glyph and becomes '?', and
        // the lead byte without a partner is kept. The literal is written in pieces because a hex
        // escape would otherwise swallow the 'a' after it.
        EXPECT_EQ(OnImeComposition(0, kImeCompositionString), 1);
        EXPECT_EQ(m_composition.GetText(), "\x82\xA0" "a?\x82") << l_nLanguage;
        GetImeContext()->m_sComposition.clear();
        OnImeComposition(0, kImeCompositionString);
        EXPECT_EQ(m_composition.GetText(), "") << l_nLanguage;
    }
    m_composition.SetFontInfo(nullptr);
    GetImeContext()->m_sComposition = "\x82\xA0";
    // Rereads the context's string without an event; the language is still Japanese from the
    // loop's last turn.
    UpdateComposition();
    EXPECT_EQ(m_composition.GetText(), "?") << "no font, no glyph";
}

TEST_F(ImeTest, CandidatesOfLanguage129)
{
    Internal().m_nLanguage = kTraditionalChinese;
    GiveGlyphs({0xA440});
    CQDImeContext::CandidateList l_list;
    l_list.m_aCandidates = {"\xA4\x40", "\xA4\x41"};
    // List 0 is left empty on purpose, to tell a list without candidates from one that does not
    // exist. The notification's argument has one bit per list: 1 is list 0, 2 is list 1, 4 is list
    // 2.
    GetImeContext()->m_aCandidateLists = {CQDImeContext::CandidateList{}, l_list};

    EXPECT_EQ(OnImeNotify(kImeNotifyOpenCandidate, 2), 1) << "argument 2 names list 1";
    EXPECT_EQ(m_candidate.GetText(), "\xA4\x40");
    GetImeContext()->m_aCandidateLists[1].m_nSelection = 1;
    EXPECT_EQ(OnImeNotify(kImeNotifyChangeCandidate, 2), 1);
    // The selected candidate is now 0xA441, which has no glyph.
    EXPECT_EQ(m_candidate.GetText(), "?");
    EXPECT_EQ(OnImeNotify(kImeNotifyOpenCandidate, 1), 0) << "list 0 has no candidate";
    EXPECT_EQ(OnImeNotify(kImeNotifyOpenCandidate, 4), 0) << "no list 2";

    GetImeContext()->m_sComposition = "\xA4\x40";
    // Closing empties the panel and also brings the composition text up to date from the context,
    // although no composition event was sent.
    EXPECT_EQ(OnImeNotify(kImeNotifyCloseCandidate, 0), 1);
    EXPECT_EQ(m_candidate.GetText(), "");
    EXPECT_EQ(m_composition.GetText(), "\xA4\x40");

    SetImeContext(nullptr);
    EXPECT_EQ(OnImeNotify(kImeNotifyOpenCandidate, 2), 0);

    // Other languages have no candidate panel of their own.
    Internal().m_nLanguage = kKorean;
    SetImeContext(std::make_unique<CQDImeContext>());
    // A marker text: the notification is answered with 1, yet the panel must keep it.
    m_candidate.SetText("x");
    EXPECT_EQ(OnImeNotify(kImeNotifyOpenCandidate, 2), 1);
    EXPECT_EQ(m_candidate.GetText(), "x");
}

TEST_F(ImeTest, ConversionModeOpenStateAndNoContext)
{
    Internal().m_nLanguage = kJapanese;
    // The reference is valid only until SetImeContext(nullptr) below destroys the context, so it
    // is not used after that.
    CQDImeContext& r_context = *GetImeContext();
    EXPECT_EQ(IsImeAlphanumeric(), 0);
    // Argument 1 selects alphanumeric input and 0 native input, the reverse of what the name
    // suggests. In Japanese, 1 leaves just the katakana bit; in Korean it leaves 0.
    EXPECT_EQ(SetImeNativeMode(1), 1);
    EXPECT_EQ(r_context.m_nConversion, CQDImeContext::kKatakana);
    // The composition object's flag is read after this notification, which follows each mode
    // change.
    OnImeNotify(kImeNotifySetConversionMode, 0);
    EXPECT_EQ(m_composition.IsAlphanumeric(), 1);
    EXPECT_EQ(SetImeNativeMode(0), 1);
    EXPECT_EQ(r_context.m_nConversion, CQDImeContext::kNative);
    OnImeNotify(kImeNotifySetConversionMode, 0);
    EXPECT_EQ(m_composition.IsAlphanumeric(), 0);
    Internal().m_nLanguage = kKorean;
    SetImeNativeMode(1);
    EXPECT_EQ(r_context.m_nConversion, 0u) << "only Japanese has the katakana bit";

    EXPECT_EQ(SetImeOpen(0), 1);
    EXPECT_EQ(r_context.m_bOpen, 0);
    r_context.m_sComposition = "ab";
    EXPECT_EQ(CancelComposition(), 1);
    EXPECT_EQ(r_context.m_sComposition, "");

    // The argument says whether the new layout belongs to an input method; the composition object
    // is shown or hidden with it.
    OnInputLanguageChange(1);
    EXPECT_EQ(IsImeKeyboardLayout(), 1);
    EXPECT_EQ(m_composition.IsShown(), 1);
    OnInputLanguageChange(0);
    EXPECT_EQ(m_composition.IsShown(), 0);

    SetImeContext(nullptr);
    // Without a context the input counts as alphanumeric, and each request to change something
    // reports 0.
    EXPECT_EQ(IsImeAlphanumeric(), 1);
    EXPECT_EQ(IsImeKeyboardLayout(), 0);
    EXPECT_EQ(SetImeNativeMode(1), 0);
    EXPECT_EQ(SetImeOpen(1), 0);
    EXPECT_EQ(CancelComposition(), 0);
}

TEST_F(ImeTest, InputMethodCharactersForTheGui)
{
    struct Case {
        int32_t m_nLanguage;
        uint32_t m_nCharacter;
        uint32_t m_nExpected;
    };
    // Only 0xA440 has a glyph, so 0x82A0 and 0xD2BB coming through below shows that their
    // languages skip the lookup. A swap exchanges the two bytes: lead 0xA4 and trail 0x40 turn
    // 0xA440 into 0x40A4.
    GiveGlyphs({0xA440});
    const Case l_cases[] = {
        {kTraditionalChinese, 0xA440, 0x40A4},  // lead byte swapped down
        {kTraditionalChinese, 0xA441, '?'},     // the candidate font lacks it
        {kTraditionalChinese, 'a', 'a'},
        {kJapanese, 0x82A0, 0xA082},            // no font test outside 129
        {kJapanese, 0xA0A0, 0xA0A0},            // 0xA0 leads nothing in Shift-JIS
        {kSimplifiedChinese, 0xD2BB, 0xBBD2},
        {0, 0xD2BB, 0xD2BB},                    // no lead bytes in 1252
    };
    for (const Case& l_case : l_cases) {
        Internal().m_nLanguage = l_case.m_nLanguage;
        EXPECT_EQ(ImeCharacterForGui(l_case.m_nCharacter), l_case.m_nExpected)
            << l_case.m_nLanguage << " " << std::hex << l_case.m_nCharacter;
    }
}

// Needs no fixture, since the function judges only the string it is given. The territory is the
// part after the underscore, ending at '.' or '@' and compared without regard to case:
// "ja_JP.eucJP@x" gives JP. A bare language such as "ko" has no territory and yields 0, as do an
// empty and a null locale.
TEST(ImeCountry, TerritoryOfTheLocale)
{
    struct Case {
        const char* m_pLocale;
        int32_t m_bAsian;
    };
    const Case l_cases[] = {{"ko_KR.UTF-8", 1}, {"zh_TW", 1},  {"ja_JP.eucJP@x", 1}, {"ja_jp", 1},
                            {"zh_CN.GBK", 0},   {"en_US", 0},  {"C", 0},            {"ko", 0},
                            {"", 0},            {nullptr, 0}};
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(IsAsianCountryLocale(l_case.m_pLocale), l_case.m_bAsian)
            << (l_case.m_pLocale != nullptr ? l_case.m_pLocale : "null");
    }
}

}  // namespace
}  // namespace qdv::test
