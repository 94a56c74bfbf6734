/*
 * Checks that the main window's caption asterisk follows its modified state, and that the global
 * frmFrame points to the window exactly as long as one lives.
 */
#include <gtest/gtest.h>

#include "qdtoolset/frame.h"
#include "testsupport/toolsetfixture.h"

namespace {

TEST(EditorMainWindow, ModifiedStateMarksTheCaptionOnceAndClearingRebuildsIt)
{
    qdv::test::EnsureToolsetApplication();
    TfrmFrame l_frame;
    EXPECT_EQ(frmFrame, &l_frame);
    l_frame.ModulePath = "modules\\Old Mill.mod";
    l_frame.SetModuleCaption(l_frame.ModulePath);
    // Without a talk table the title is empty: the caption is " - " and the file name.
    EXPECT_EQ(l_frame.windowTitle().toStdString(), " - Old Mill.mod");
    l_frame.SetModified(true);
    // The repeated call must not append a second asterisk.
    l_frame.SetModified(true);
    EXPECT_EQ(l_frame.windowTitle().toStdString(), " - Old Mill.mod*");
    EXPECT_TRUE(l_frame.IsModified());
    // Passing false has to drop both the flag and the asterisk, leaving the file name intact.
    l_frame.UpdateFromModuleScriptEditor(false);
    EXPECT_FALSE(l_frame.IsModified());
    EXPECT_EQ(l_frame.windowTitle().toStdString(), " - Old Mill.mod");
    l_frame.UpdateFromModuleScriptEditor(true);
    EXPECT_TRUE(l_frame.IsModified());
}

TEST(EditorMainWindow, FrameVariableIsNullOnceTheWindowIsGone)
{
    qdv::test::EnsureToolsetApplication();
    {
        // The inner scope runs the destructor before the pointer is checked.
        TfrmFrame l_frame;
    }
    EXPECT_EQ(frmFrame, nullptr);
}

}  // namespace
