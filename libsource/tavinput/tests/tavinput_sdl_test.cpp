// SDL's keys through the window layer into the input devices: the scan codes the layer hands out
// are the ones the key table counts in.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/windowpump.h"
#include "tavinput/tavinput.h"

namespace {

// m_nKeyNumber is what capture should give for the key, and 0 means the key must not be captured
// at all.
struct SdlKeyCase {
    const char* m_pName;
    SDL_Scancode m_eScan;
    SDL_Keycode m_nSym;
    int32_t m_nKeyNumber;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure.
void PrintTo(const SdlKeyCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TavInputFromSdl : public ::testing::TestWithParam<SdlKeyCase> {
protected:
    void SetUp() override
    {
        // SDL reads the variable when video starts, so it must be set first. The dummy driver
        // needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Starting video can queue events of its own. Dropping them leaves the pushed key as the
        // one the test polls.
        qdv::window::FlushEvents();
    }
    void TearDown() override
    {
        qdv::window::FlushEvents();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

TEST_P(TavInputFromSdl, KeyReachesItsKeyNumber)
{
    const SdlKeyCase& l_case = GetParam();
    CTavInput l_input;
    l_input.SetActive(1);
    // No control is registered here, so the key is read through capture, which needs none.
    l_input.SetKeyCapture(1);
    SDL_Event l_sdl{};
    l_sdl.type = SDL_KEYDOWN;
    l_sdl.key.state = SDL_PRESSED;
    l_sdl.key.keysym.scancode = l_case.m_eScan;
    l_sdl.key.keysym.sym = l_case.m_nSym;
    // SDL_PushEvent gives 1 when queued, 0 when filtered out and a negative number on error.
    ASSERT_EQ(SDL_PushEvent(&l_sdl), 1);
    qdv::window::Event l_event;
    while (qdv::window::PollEvent(l_event)) {
        l_input.ReceiveDeviceEvent(l_event);
    }
    // Both halves are checked at once: for Left, the translated scan code must land on key 40.
    EXPECT_EQ(l_input.GetCapturedKey(), l_case.m_nKeyNumber);
}

// The last two rows expect 0: these keys pass through the window layer too, but capture refuses
// them.
INSTANTIATE_TEST_SUITE_P(
    Keys, TavInputFromSdl,
    ::testing::Values(SdlKeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 40},
                      SdlKeyCase{"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 45},
                      SdlKeyCase{"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 48},
                      SdlKeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 50},
                      SdlKeyCase{"KeypadZero", SDL_SCANCODE_KP_0, SDLK_KP_0, 53},
                      SdlKeyCase{"KeypadDivide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 65},
                      SdlKeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 66},
                      SdlKeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 68},
                      SdlKeyCase{"Apostrophe", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 67},
                      SdlKeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 78},
                      SdlKeyCase{"A", SDL_SCANCODE_A, SDLK_a, 79},
                      SdlKeyCase{"Z", SDL_SCANCODE_Z, SDLK_z, 104},
                      SdlKeyCase{"GraveIsNotMappable", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0},
                      SdlKeyCase{"F1IsNotMappable", SDL_SCANCODE_F1, SDLK_F1, 0}),
    [](const ::testing::TestParamInfo<SdlKeyCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
