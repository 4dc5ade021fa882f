// The load hook and the type self-test of both context library variants.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

namespace {

// Runs a probe program as a child process against each context library variant and compares its
// exit status, stdout and stderr. The suite parameter is the library's path, passed as the probe's
// first argument. The type table, name and byte size per line, is expected on stderr, apart from
// the probe's own result line on stdout.
const std::string table = "GLbyte 1\nGLshort 2\nGLint 4\nGLfloat 4\nGLdouble 8\nGLubyte 1\n"
                          "GLboolean 1\nGLushort 2\nGLuint 4\nGLenum 4\nGLbitfield 4\n"
                          "\njboolean 1\njbyte 1\njchar 2\njshort 2\njint 4\njlong 8\njfloat 4\njdouble 8\n";

class LibraryFrame : public ::testing::TestWithParam<std::string> {};

TEST_P(LibraryFrame, WritesTheTableOnlyWhenAsked)
{
    // Flag 7 shows that a nonzero value other than 1 also prints the table.
    struct {
        const char *flag;
        std::string err;
    } cases[] = {{"0", ""}, {"1", table}, {"7", table}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        ChildResult r = runChild({TARVEK_CONTEXT_PROBE, GetParam(), "--types", c.flag});
        EXPECT_EQ(0, r.status);
        EXPECT_EQ("result 1\n", r.out);
        EXPECT_EQ(c.err, r.err);
    }
}

// Both variants declare JNI 1.1 to the virtual machine.
TEST_P(LibraryFrame, OnLoadReportsJni11)
{
    // The major version sits in the upper 16 bits and the minor in the lower, so 1.1 is
    // 0x00010001.
    ChildResult r = runChild({TARVEK_CONTEXT_PROBE, GetParam(), "--onload"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("0x00010001\n", r.out);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, LibraryFrame,
                         ::testing::Values(std::string(TARVEK_CONTEXT_LIBRARY),
                                           std::string(TARVEK_CONTEXT_LIBRARY12)));

} // namespace
