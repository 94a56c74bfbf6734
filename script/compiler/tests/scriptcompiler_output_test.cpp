// Functions, globals, the entry stub, linking and the written file.
#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

TEST(ScriptCompilerOutputTest, EmptyMainIsTheEntryStubAndOneReturn)
{
    CompileRunFixture f;
    ASSERT_EQ(f.Compile("empty", "void main() {}"), 0) << f.LastError();
    const std::string l_expected("NCS V1.0B\x00\x00\x00\x17\x1e\x00\x00\x00\x00\x08\x20\x00\x20\x00", 23);
    EXPECT_EQ(f.Bytes("empty"), l_expected);
    EXPECT_EQ(f.Run("empty"), 1);
}

}  // namespace
}  // namespace qdv::test
