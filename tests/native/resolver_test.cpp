// The entry-point resolver of both context library variants, run in child
// processes against stand-in GL libraries, with its exact output.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

// Must stay above the case table: globals in one source file are initialized in order of
// definition, and the table's initializers concatenate this string into library paths.
const std::string fixtures = TARVEK_FIXTURES;

// One probe run. Its requests go to a single child process in order, so what an earlier request
// caused the resolver to find or print affects the lines expected for later ones.
struct Case {
    const char *name;
    std::map<std::string, std::string> env;
    // Each is name:flag:flag. Either flag makes a missing name print "not implemented", but only
    // the second makes a found one print "loaded". So glMissing:1:0 prints a line, while
    // glBegin:1:0 and glMissing:0:0 add none of their own.
    std::vector<std::string> requests;
    std::string out;      // the resolver's lines, exactly
    // Method 1 is the lookup function and 2 the symbol fallback. A null answer carries the last
    // method tried, as in "glTexImage3DEXT null 2", even where glBegin is still found by method 1.
    std::string answers;  // one "name found|null method" line per request
};

// LD_LIBRARY_PATH picks the stand-ins; an empty value keeps the system's libGL.so.
const std::vector<Case> cases = {
    {"quiet first request through glXGetProcAddressARB", {}, {"glBegin:0:0"}, "", "glBegin found 1\n"},
    {"verbose requests name the lookup function once",
     {},
     {"glBegin:0:1", "glClear:0:1"},
     "found glXGetProcAddressARB in libGL.so\nglBegin (1): loaded !\nglClear (1): loaded !\n",
     "glBegin found 1\nglClear found 1\n"},
    {"no lookup function and no GLX library: the symbol fallback serves",
     {{"LD_LIBRARY_PATH", fixtures + "/nolookup"}},
     {"glFakeEntry:0:0", "glMissing:1:0", "glFakeEntry:0:1", "glMissing:0:0"},
     "cannot find glXGetProcAddress* in OpenGL library libGL.so\n"
     "cannot access GLX library libglx.so\n"
     "cannot find glXGetProcAddress* in GLX library libglx.so\n"
     "glMissing (2): not implemented !\n"
     "glFakeEntry (2): loaded !\n",
     "glFakeEntry found 2\nglMissing null 2\nglFakeEntry found 2\nglMissing null 2\n"},
    {"lookup function found in the GLX library",
     {{"LD_LIBRARY_PATH", fixtures + "/nolookup:" + fixtures + "/glx"}},
     {"glBegin:0:1", "glClear:0:0"},
     "cannot find glXGetProcAddress* in OpenGL library libGL.so\n"
     "found glXGetProcAddressEXT in libglx.so\n"
     "glBegin (1): loaded !\n",
     "glBegin found 1\nglClear found 1\n"},
    {"an unloadable libGL.so falls back to libGL.so.1",
     {{"LD_LIBRARY_PATH", fixtures + "/broken"}},
     {"glBegin:0:1"},
     "found glXGetProcAddressARB in libGL.so\nglBegin (1): loaded !\n",
     "glBegin found 1\n"},
    {"no OpenGL library at all: every request says so",
     {{"TARVEK_PROBE_FAIL_DLOPEN", "libGL.so libGL.so.1"}},
     {"glBegin:1:0", "glBegin:0:0"},
     "cannot access OpenGL library libGL.so\n"
     "cannot find glXGetProcAddress* in GLX library libglx.so\n"
     "cannot access OpenGL library libGL.so\n"
     "glBegin (2): not implemented !\n"
     "cannot access OpenGL library libGL.so\n",
     "glBegin null 2\nglBegin null 2\n"},
    {"a name the GL does not know is reported at every request that asks for it",
     {{"LD_LIBRARY_PATH", fixtures + "/partial"}, {"TARVEK_FAKE_GL_MISSING", "glTexImage3DEXT"}},
     {"glTexImage3DEXT:1:0", "glTexImage3DEXT:1:0", "glTexImage3DEXT:0:0", "glTexImage3DEXT:0:1",
      "glBegin:1:0"},
     "glTexImage3DEXT (2): not implemented !\n"
     "glTexImage3DEXT (2): not implemented !\n"
     "glTexImage3DEXT (2): not implemented !\n",
     "glTexImage3DEXT null 2\nglTexImage3DEXT null 2\nglTexImage3DEXT null 2\n"
     "glTexImage3DEXT null 2\nglBegin found 1\n"},
};

class Resolver : public ::testing::TestWithParam<std::string> {
protected:
    ChildResult probe(const std::vector<std::string> &requests,
                      std::map<std::string, std::string> env)
    {
        std::vector<std::string> argv = {TARVEK_CONTEXT_PROBE, GetParam()};
        argv.insert(argv.end(), requests.begin(), requests.end());
        // emplace leaves an existing key alone, so a case's own path wins and only cases without
        // one get the default. The map is a by-value copy, so the shared table stays unchanged.
        env.emplace("LD_LIBRARY_PATH", "");
        return runChild(argv, env);
    }
};

TEST_P(Resolver, AnswersAndMessages)
{
    for (const Case &c : cases) {
        // The expectations below don't stop the loop, so the trace is what ties a failure to its
        // case.
        SCOPED_TRACE(c.name);
        ChildResult r = probe(c.requests, c.env);
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(c.answers, r.err);
    }
}

TEST_P(Resolver, ConcurrentFirstRequestsSearchOnce)
{
    std::vector<std::string> argv = {TARVEK_CONTEXT_PROBE, GetParam(), "--threads", "16",
                                     "glBegin:0:1"};
    // The race exists only at a process's first request, so every round starts a new child.
    for (int round = 0; round < 20; round++) {
        ChildResult r = runChild(argv);
        ASSERT_EQ(0, r.status);
        std::string found = "found glXGetProcAddressARB in libGL.so\n";
        size_t first = r.out.find(found);
        ASSERT_EQ(0u, first) << r.out;
        // The message is already known to sit at offset 0, so searching from 1 finds only a second
        // copy, which would mean two threads had both searched.
        EXPECT_EQ(std::string::npos, r.out.find(found, 1)) << r.out;
        std::string loaded = "glBegin (1): loaded !\n";
        // The total length catches lost or additional output: 39 characters for the search line
        // plus 16 times 22 for the loaded lines makes 391.
        EXPECT_EQ(found.size() + 16 * loaded.size(), r.out.size()) << r.out;
        size_t answers = (size_t)std::count(r.err.begin(), r.err.end(), '\n');
        EXPECT_EQ(16u, answers);
        // With 16 answer lines counted, the absence of "null" means that every thread got an
        // address, including those that arrived during the search.
        EXPECT_EQ(std::string::npos, r.err.find("null")) << r.err;
    }
}

// The parameter is the library path that becomes the probe's first argument, so both variants must
// give identical output.
INSTANTIATE_TEST_SUITE_P(BothVariants, Resolver,
                         ::testing::Values(std::string(TARVEK_CONTEXT_LIBRARY),
                                           std::string(TARVEK_CONTEXT_LIBRARY12)));

} // namespace
