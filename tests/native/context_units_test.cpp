// The handle table and the X-error trap of the context library, tested as
// units of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "handles.h"
#include "xerror.h"

namespace {

// A server busy with clients coming and going hangs up on a few new ones.
Display *connect()
{
    Display *display = nullptr;
    for (int attempt = 0; !display && attempt < 4; attempt++) {
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

GljContextRef newEntry()
{
    return std::make_shared<GljContext>(); // no connection: nothing to close
}

TEST(HandleTable, givesEachContextTwoFreshHandlesOfTheirOwnKind)
{
    std::set<GljHandle> seen;
    std::vector<GljContextRef> entries;
    for (int i = 0; i < 50; i++) {
        GljContextRef entry = newEntry();
        gljHandlesAdd(entry);
        EXPECT_GT(entry->displayHandle, 0);
        EXPECT_GT(entry->contextHandle, 0);
        EXPECT_TRUE(seen.insert(entry->displayHandle).second);
        EXPECT_TRUE(seen.insert(entry->contextHandle).second);
        EXPECT_EQ(entry, gljHandlesByDisplay(entry->displayHandle));
        EXPECT_EQ(entry, gljHandlesByContext(entry->contextHandle));
        EXPECT_EQ(nullptr, gljHandlesByContext(entry->displayHandle)) << "a display handle is no context";
        EXPECT_EQ(nullptr, gljHandlesByDisplay(entry->contextHandle)) << "a context handle is no display";
        entries.push_back(entry);
    }
    for (GljHandle garbage : {0, -1, -2147483647 - 1, 2147483647})
        EXPECT_EQ(nullptr, gljHandlesByDisplay(garbage)) << garbage;
    for (const GljContextRef &entry : entries)
        gljHandlesRemove(entry);
}

TEST(HandleTable, aRemovedHandleStaysUnknownAndIsNotGivenOutAgain)
{
    GljContextRef first = newEntry();
    gljHandlesAdd(first);
    GljHandle display = first->displayHandle, context = first->contextHandle;
    gljHandlesRemove(first);
    EXPECT_EQ(nullptr, gljHandlesByDisplay(display));
    EXPECT_EQ(nullptr, gljHandlesByContext(context));
    for (int i = 0; i < 100; i++) {
        GljContextRef next = newEntry();
        gljHandlesAdd(next);
        EXPECT_NE(display, next->displayHandle);
        EXPECT_NE(context, next->contextHandle);
        EXPECT_NE(display, next->contextHandle);
        gljHandlesRemove(next);
    }
}

TEST(HandleTable, anEntryLivesWhileSomeoneHoldsIt)
{
    GljContextRef entry = newEntry();
    std::weak_ptr<GljContext> watch = entry;
    gljHandlesAdd(entry);
    GljContextRef held = gljHandlesByContext(entry->contextHandle);
    gljHandlesRemove(entry);
    entry.reset();
    EXPECT_FALSE(watch.expired()) << "a native still uses it";
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(HandleTable, aContextIsHeldByOneThreadAtATime)
{
    GljContextRef entry = newEntry();
    entry->context = reinterpret_cast<GLXContext>(0x1000);
    gljHandlesAdd(entry);
    ASSERT_TRUE(gljHandlesClaim(entry));
    EXPECT_TRUE(gljHandlesClaim(entry)) << "the holder may claim again";
    EXPECT_FALSE(gljHandlesHeldElsewhere(entry));

    bool otherClaimed = true, otherSeesHolder = false;
    std::thread([&] {
        otherClaimed = gljHandlesClaim(entry);
        otherSeesHolder = gljHandlesHeldElsewhere(entry);
    }).join();
    EXPECT_FALSE(otherClaimed);
    EXPECT_TRUE(otherSeesHolder);

    // GLX reports another context current here: the hold goes.
    gljHandlesNoteCurrent(reinterpret_cast<GLXContext>(0x2000));
    std::thread([&] { otherClaimed = gljHandlesClaim(entry); }).join();
    EXPECT_TRUE(otherClaimed) << "and a thread that ends gives its hold up";
    EXPECT_FALSE(gljHandlesHeldElsewhere(entry));

    // GLX reports this context current: the calling thread holds it again.
    gljHandlesNoteCurrent(entry->context);
    std::thread([&] { otherSeesHolder = gljHandlesHeldElsewhere(entry); }).join();
    EXPECT_TRUE(otherSeesHolder);
    gljHandlesNoteCurrent(nullptr);
    gljHandlesRemove(entry);
}

TEST(HandleTable, manyThreadsAddLookUpAndRemoveAtOnce)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; i++) {
                GljContextRef entry = newEntry();
                gljHandlesAdd(entry);
                if (gljHandlesByContext(entry->contextHandle) != entry || !gljHandlesClaim(entry))
                    failures++;
                gljHandlesRemove(entry);
                if (gljHandlesByDisplay(entry->displayHandle))
                    failures++;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
}

// ---------------------------------------------------------------------------

class XErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = connect();
        if (!display)
            GTEST_SKIP() << "no X server";
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }
    // A request the server refuses with BadWindow.
    void badRequest(Display *d) { XMapWindow(d, 0x1fffff01); }

    Display *display = nullptr;
};

int outsideErrors = 0;
int countOutside(Display *, XErrorEvent *)
{
    outsideErrors++;
    return 0;
}

TEST_F(XErrorTrapTest, aRefusedRequestIsRecordedAndThePreviousHandlerComesBack)
{
    XErrorHandler before = XSetErrorHandler(countOutside);
    outsideErrors = 0;
    {
        XErrorTrap trap(display);
        EXPECT_EQ(0, trap.sync());
        badRequest(display);
        EXPECT_EQ(BadWindow, trap.sync());
        EXPECT_EQ(0, trap.sync()) << "each error is handed out once";
        badRequest(display); // collected by the end of the trap
    }
    EXPECT_EQ(0, outsideErrors);
    EXPECT_EQ(countOutside, XSetErrorHandler(before));
}

TEST_F(XErrorTrapTest, nestedTrapsTakeTheirOwnErrorsAndOtherDisplaysKeepTheirHandler)
{
    Display *other = connect();
    ASSERT_NE(nullptr, other);
    XErrorHandler before = XSetErrorHandler(countOutside);
    outsideErrors = 0;
    {
        XErrorTrap outer(display);
        {
            XErrorTrap inner(display);
            badRequest(display);
            EXPECT_EQ(BadWindow, inner.sync());
        }
        EXPECT_EQ(0, outer.sync());
        badRequest(other);
        XSync(other, False);
        EXPECT_EQ(1, outsideErrors) << "an untrapped display goes to the previous handler";
        EXPECT_EQ(0, outer.sync());
    }
    XSetErrorHandler(before);
    XCloseDisplay(other);
}

TEST_F(XErrorTrapTest, threadsTrapTheirOwnDisplaysAtOnce)
{
    XErrorHandler before = XSetErrorHandler(countOutside);
    outsideErrors = 0;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&] {
            Display *d = connect();
            if (!d) {
                wrong++;
                return;
            }
            for (int i = 0; i < 50; i++) {
                XErrorTrap trap(d);
                if (trap.sync() != 0)
                    wrong++;
                badRequest(d);
                if (trap.sync() != BadWindow)
                    wrong++;
            }
            XCloseDisplay(d);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, outsideErrors);
    EXPECT_EQ(countOutside, XSetErrorHandler(before)) << "restored after the last trap";
}

} // namespace
