#include <gtest/gtest.h>

#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace {

// Counting calls goes through the driver: what is drawn is drawn, every call is counted once,
// entries the driver lacks stay empty (callers test them), and switching off puts the driver's
// table back.
TEST(GLCallCount, CountsEachCallOnceAndForwardsItToTheDriver)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    qdv::gl::Dispatch& r_driver = qdv::gl::DriverDispatch();
    const auto l_pFinish = r_driver.glFinish;
    r_driver.glFinish = nullptr;
    qdv::gl::CountCalls(true);
    r_driver.glFinish = l_pFinish;
    qdv::gl::Dispatch& r_counted = qdv::gl::GL();
    EXPECT_NE(&r_counted, &r_driver);
    EXPECT_EQ(r_counted.glFinish, nullptr);

    const unsigned long long l_nBefore = qdv::gl::CountedCalls();
    r_counted.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    r_counted.glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(r_counted.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(qdv::gl::CountedCalls() - l_nBefore, 3u);
    EXPECT_EQ(l_gl.Pixel(1, 1), 0xFF0000FFu);

    qdv::gl::CountCalls(false);
    EXPECT_EQ(&qdv::gl::GL(), &r_driver);
    const unsigned long long l_nOff = qdv::gl::CountedCalls();
    qdv::gl::GL().glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(qdv::gl::CountedCalls(), l_nOff);
}

}  // namespace
