// The desktop clipboard and system cursor over SDL's offscreen video driver, and the clipboard a
// test installs in place of the desktop's.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace clipboard_test {

// Reads the window clipboard in three situations: with SDL video not started, over SDL's own
// clipboard, and with a StaticClipboard installed in its place. The first test needs a process in
// which SDL video is not running, and the second starts the subsystem itself and shuts it down at
// its end. The system cursor is checked alongside, since hiding it takes effect only while video
// runs.
class StaticClipboard : public qdv::window::Clipboard {
public:
    bool GetText(std::string& r_sUtf8) override
    {
        r_sUtf8 = "installed";
        return true;
    }
};

TEST(Clipboard, WithoutSdlVideoThereIsNoTextAndTheCursorCountsAsShown)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Filled beforehand, so the check below proves that a failed read empties the string.
    std::string l_sText = "left over";
    EXPECT_FALSE(qdv::window::GetClipboard().GetText(l_sText));
    EXPECT_TRUE(l_sText.empty());
    qdv::window::ShowSystemCursor(false);
    EXPECT_TRUE(qdv::window::IsSystemCursorShown());
}

TEST(Clipboard, SdlsClipboardAnswersItsTextUntilAnotherIsInstalled)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string l_sText;
    SDL_SetClipboardText("");
    EXPECT_FALSE(qdv::window::GetClipboard().GetText(l_sText)) << "an empty clipboard holds no text";
    ASSERT_EQ(SDL_SetClipboardText("caf\xC3\xA9"), 0);
    EXPECT_TRUE(qdv::window::GetClipboard().GetText(l_sText));
    EXPECT_EQ(l_sText, "caf\xC3\xA9");

    StaticClipboard l_installed;
    qdv::window::SetClipboard(&l_installed);
    EXPECT_TRUE(qdv::window::GetClipboard().GetText(l_sText));
    EXPECT_EQ(l_sText, "installed");
    // Null brings SDL's clipboard back, whose text is unchanged.
    qdv::window::SetClipboard(nullptr);
    EXPECT_TRUE(qdv::window::GetClipboard().GetText(l_sText));
    EXPECT_EQ(l_sText, "caf\xC3\xA9");

    qdv::window::ShowSystemCursor(false);
    EXPECT_FALSE(qdv::window::IsSystemCursorShown());
    qdv::window::ShowSystemCursor(true);
    EXPECT_TRUE(qdv::window::IsSystemCursorShown());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace clipboard_test
