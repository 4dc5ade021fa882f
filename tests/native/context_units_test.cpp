// The handle table, the X-error trap and the visual search's relaxation of
// the context library, tested as units of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "handles.h"
#include "visual_relaxation.h"
#include "xerror.h"

namespace {

// A server busy with clients coming and going hangs up on a few new ones.
Display *connect()
{
    // Stays null until an attempt succeeds, and a success ends the loop at once. After four
    // refusals null goes back to the caller, which has to check for it.
    Display *display = nullptr;
    for (int attempt = 0; !display && attempt < 4; attempt++) {
        // The first attempt starts without a pause; the three that may follow wait 10 ms each, so
        // giving up costs about 30 ms of sleep.
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        display = XOpenDisplay(nullptr);
    }
    return display;
}

// The new entry has one owner, the returned reference. Its handles are worth reading only after
// gljHandlesAdd has filled them in.
GljContextRef newEntry()
{
    return std::make_shared<GljContext>(); // no connection: nothing to close
}

TEST(HandleTable, givesEachContextTwoFreshHandlesOfTheirOwnKind)
{
    // Both kinds of handle go into one set, so a number shared between a display and a context
    // fails just like one given out twice: 50 rounds must leave 100 different values.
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
        // Keeps the entry for the removal loop below, so all 50 are registered together and none
        // gives its handles up early.
        entries.push_back(entry);
    }
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
    // the minus sign would be applied to it only afterwards.
    for (GljHandle garbage : {0, -1, -2147483647 - 1, 2147483647})
        EXPECT_EQ(nullptr, gljHandlesByDisplay(garbage)) << garbage;
    // The other tests of this process use the same table, so the entries made here are taken out
    // again.
    for (const GljContextRef &entry : entries)
        gljHandlesRemove(entry);
}

TEST(HandleTable, aRemovedHandleStaysUnknownAndIsNotGivenOutAgain)
{
    GljContextRef first = newEntry();
    gljHandlesAdd(first);
    // Copied before the removal, so the checks below do not depend on what removal does to the
    // entry's fields.
    GljHandle display = first->displayHandle, context = first->contextHandle;
    gljHandlesRemove(first);
    EXPECT_EQ(nullptr, gljHandlesByDisplay(display));
    EXPECT_EQ(nullptr, gljHandlesByContext(context));
    // Adding and removing in turn would bring out a table that hands a freed number to the next
    // entry. The third check also crosses the kinds: an old display handle must not return as a
    // context handle.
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
    // A weak reference watches the entry without keeping it alive, so expired() tells exactly when
    // the last owner let go.
    std::weak_ptr<GljContext> watch = entry;
    gljHandlesAdd(entry);
    // The lookup returns an owning reference. Once the table and the local variable have dropped
    // theirs, this is the one that keeps the entry alive.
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
    // A made-up value that has to differ from the 0x2000 reported further down, which plays the
    // part of another context.
    entry->context = reinterpret_cast<GLXContext>(0x1000);
    gljHandlesAdd(entry);
    ASSERT_TRUE(gljHandlesClaim(entry));
    EXPECT_TRUE(gljHandlesClaim(entry)) << "the holder may claim again";
    EXPECT_FALSE(gljHandlesHeldElsewhere(entry));

    // Both start opposite to the expected result, so a thread that failed to write them would be
    // noticed.
    bool otherClaimed = true, otherSeesHolder = false;
    // Joining at once makes the steps run strictly one after another; the plain bools captured by
    // reference therefore need no lock.
    std::thread([&] {
        otherClaimed = gljHandlesClaim(entry);
        otherSeesHolder = gljHandlesHeldElsewhere(entry);
    }).join();
    EXPECT_FALSE(otherClaimed);
    EXPECT_TRUE(otherSeesHolder);

    // GLX reports another context current here: the hold goes.
    gljHandlesNoteCurrent(reinterpret_cast<GLXContext>(0x2000));
    // This thread takes the free hold and ends straight away. The check on heldElsewhere below
    // then finds no holder, although nothing gave the hold back explicitly.
    std::thread([&] { otherClaimed = gljHandlesClaim(entry); }).join();
    EXPECT_TRUE(otherClaimed) << "and a thread that ends gives its hold up";
    EXPECT_FALSE(gljHandlesHeldElsewhere(entry));

    // GLX reports this context current: the calling thread holds it again.
    gljHandlesNoteCurrent(entry->context);
    std::thread([&] { otherSeesHolder = gljHandlesHeldElsewhere(entry); }).join();
    EXPECT_TRUE(otherSeesHolder);
    // Reporting no current context ends this thread's hold before the entry leaves the table.
    gljHandlesNoteCurrent(nullptr);
    gljHandlesRemove(entry);
}

TEST(HandleTable, manyThreadsAddLookUpAndRemoveAtOnce)
{
    // The worker threads count failures instead of using expectations, and the main thread checks
    // the sum once all of them are joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; i++) {
                GljContextRef entry = newEntry();
                gljHandlesAdd(entry);
                // A failed lookup skips the claim, so one round adds at most one failure here.
                // Each thread works on entries of its own, so its claim must succeed whatever the
                // others do.
                if (gljHandlesByContext(entry->contextHandle) != entry || !gljHandlesClaim(entry))
                    failures++;
                // Removed while this thread still holds the claim. The local reference keeps the
                // entry alive, so its display handle can be read for the lookup that must now
                // fail.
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
    // A skip in SetUp leaves out the test body but not TearDown, which is why TearDown checks the
    // display for null.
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

// Counts the errors that get past the traps to the handler installed beneath them. It is
// process-wide like Xlib's handler, so tests reset it before they rely on it.
int outsideErrors = 0;
// Unlike Xlib's default handler, which ends the process, this one returns, so a stray error
// becomes a failed expectation.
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
        // XMapWindow is only buffered and reports nothing itself; the refusal comes back during
        // the round trip that sync makes.
        EXPECT_EQ(BadWindow, trap.sync());
        EXPECT_EQ(0, trap.sync()) << "each error is handed out once";
        badRequest(display); // collected by the end of the trap
    }
    EXPECT_EQ(0, outsideErrors);
    // One call does two jobs: its return value shows that countOutside was back in place, and its
    // argument restores the handler from before the test.
    EXPECT_EQ(countOutside, XSetErrorHandler(before));
}

TEST_F(XErrorTrapTest, theFirstErrorIsKeptInWordsUntilForgotten)
{
    // An earlier test on this thread may have left a text behind, so the slate is wiped before the
    // empty text is expected.
    XErrorTrap::forgetFirst();
    EXPECT_STREQ("", XErrorTrap::firstError());
    {
        XErrorTrap trap(display);
        badRequest(display);
        XFreePixmap(display, 0x1fffff02); // a second error does not replace the first
        EXPECT_EQ(BadWindow, trap.sync());
    }
    EXPECT_STREQ("BadWindow (invalid Window parameter) of request X_MapWindow (8.0) on resource "
                 "0x1fffff01",
                 XErrorTrap::firstError());
    XErrorTrap::forgetFirst();
    {
        XErrorTrap trap(display);
        XFreePixmap(display, 0x1fffff02);
        EXPECT_EQ(BadPixmap, trap.sync());
    }
    EXPECT_STREQ("BadPixmap (invalid Pixmap parameter) of request X_FreePixmap (54.0) on resource "
                 "0x1fffff02",
                 XErrorTrap::firstError());
    // The text belongs to the thread that asks, so it is copied into a string while that thread is
    // still running.
    std::string other;
    std::thread([&] { other = XErrorTrap::firstError(); }).join();
    EXPECT_EQ("", other) << "each thread keeps its own";
    XErrorTrap::forgetFirst();
}

TEST_F(XErrorTrapTest, nestedTrapsTakeTheirOwnErrorsAndOtherDisplaysKeepTheirHandler)
{
    Display *other = connect();
    // Asserted before the handler is swapped, so leaving the test here does not leave countOutside
    // installed.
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
        // The round trip makes the error arrive while the outer trap is still active, which is the
        // situation under test; False keeps queued events.
        XSync(other, False);
        EXPECT_EQ(1, outsideErrors) << "an untrapped display goes to the previous handler";
        EXPECT_EQ(0, outer.sync());
    }
    XSetErrorHandler(before);
    XCloseDisplay(other);
}

TEST_F(XErrorTrapTest, threadsTrapTheirOwnDisplaysAtOnce)
{
    // The handler is shared by the process while eight threads open and close traps at different
    // moments. Whichever trap ends last must leave countOutside in place.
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
                // The trap lasts for one round, so none is left on the display when it is closed
                // after the loop.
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

// ---------------------------------------------------------------------------

// A stage as "w" (own window) or "j" (the Java window), the features that are
// on (D double buffer, S stereo, R rgba, s stencil, a accumulation), and "*"
// once glXChooseVisual is left out.
std::string stageText(const SearchStage &s)
{
    std::string text = s.ownWindow ? "w" : "j";
    // A sized feature adds its number after the letter, and a zero value adds nothing: double
    // buffer, rgba, 8 stencil and 16 accumulation bits in an own window read "wDRs8a16".
    struct Feature {
        int value;
        const char *letter;
        bool sized;
    };
    const Feature features[] = {{s.want.doubleBuffer, "D", false}, {s.want.stereo, "S", false},
                                {s.want.rgba, "R", false},         {s.want.stencilBits, "s", true},
                                {s.want.accumSize, "a", true}};
    for (const Feature &f : features)
        if (f.value)
            text += f.letter + (f.sized ? std::to_string(f.value) : "");
    if (!s.chooseVisual)
        text += '*';
    return text;
}

// Every stage a search goes through, the first included, until it gives up.
std::vector<std::string> stagesOf(const Features &asked, bool offscreen, jboolean ownWindow)
{
    SearchStage stage = firstStage(asked, ownWindow);
    std::vector<std::string> stages{stageText(stage)};
    // relaxSearch changes the stage in place and answers whether there is another one to try. The
    // limit of 100 stops a search that would never give up.
    while (relaxSearch(stage, asked, offscreen) && stages.size() < 100)
        stages.push_back(stageText(stage));
    return stages;
}

TEST(VisualRelaxation, dropsOneFeatureAtATimeThenTriesAgainWithoutChooseVisual)
{
    struct Case {
        const char *name;
        Features asked;
        bool offscreen;
        jboolean ownWindow;
        std::vector<std::string> stages;
    };
    // In the first case the search goes from the Java window to an own one, then drops stencil,
    // stereo, rgba and double buffering. The starred half starts again with everything asked for.
    const Case cases[] = {
        {"on screen: an own window before any feature goes; accumulation stays",
         {JNI_TRUE, JNI_TRUE, JNI_TRUE, 8, 16}, false, JNI_FALSE,
         {"jDSRs8a16", "wDSRs8a16", "wDSRa16", "wDRa16", "wDa16", "wa16",
          "jDSRs8a16*", "wDSRs8a16*", "wDSRa16*", "wDRa16*", "wDa16*", "wa16*"}},
        {"on screen, an own window asked: the Java window only in the second pass",
         {JNI_FALSE, JNI_FALSE, JNI_TRUE, 1, 0}, false, JNI_TRUE,
         {"wRs1", "wR", "w", "jRs1*", "wRs1*", "wR*", "w*"}},
        {"offscreen: accumulation first, double buffering tried once a pass",
         {JNI_FALSE, JNI_FALSE, JNI_TRUE, 1, 8}, true, JNI_FALSE,
         {"jRs1a8", "jRs1", "jDRs1", "jDR", "jD", "j",
          "jRs1a8*", "jRs1*", "jDRs1*", "jDR*", "jD*", "j*"}},
        {"nothing asked: the second pass alone is left",
         {JNI_FALSE, JNI_FALSE, JNI_FALSE, 0, 0}, false, JNI_TRUE,
         {"w", "j*", "w*"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.stages, stagesOf(c.asked, c.offscreen, c.ownWindow)) << c.name;
}

TEST(VisualRelaxation, everyRequestGivesUpWithinTwoPasses)
{
    // Six bits cover every mix: from the lowest, double buffer, stereo, rgba, stencil,
    // accumulation and offscreen. So 13 (001101) asks for double buffer, rgba and 8 stencil bits
    // on screen.
    for (int bits = 0; bits < 64; bits++) {
        Features asked = {jboolean(bits & 1), jboolean(bits >> 1 & 1), jboolean(bits >> 2 & 1),
                          bits >> 3 & 1 ? 8 : 0, bits >> 4 & 1 ? 16 : 0};
        bool offscreen = bits >> 5 & 1;
        for (jboolean own : {JNI_FALSE, JNI_TRUE}) {
            if (offscreen && own)
                continue; // an offscreen open never asks for a window
            std::vector<std::string> stages = stagesOf(asked, offscreen, own);
            // The bound lies well below the 100 at which stagesOf stops, so a search cut off there
            // fails here.
            EXPECT_LE(stages.size(), 16u) << bits << " own " << int(own);
            EXPECT_EQ('*', stages.back().back()) << "the last stage leaves glXChooseVisual out";
        }
    }
}

} // namespace
