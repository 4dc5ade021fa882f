package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static tarvek.GLEnum.*;

import java.io.IOException;
import java.lang.ref.WeakReference;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Contexts dropped while open are destroyed after garbage collection. */
class ContextReclaimTest {
    private static final int DROPPED = 100;
    private final GLFunc gl = new GLFuncKoxJNI();

    // The parent of the own windows: the root's children change as the JVM's
    // toolkit makes and drops windows of its own.
    private static int parent;

    @BeforeAll
    static void warmUp() {
        assertTrue(XWindowFixture.open());
        parent = XWindowFixture.createWindowOfOtherVisual(16, 16);
        assertTrue(parent != 0, "no parent window");
        // The first open loads the GL's drivers; their descriptors are not the contexts'.
        try (GLContext first = offscreen()) {
            first.open();
        }
    }

    @AfterAll
    static void dropTheParent() {
        XWindowFixture.destroyWindow(parent);
    }

    private static GLContext offscreen() {
        return new GLContext().setOffscreen(true).setSize(4, 4);
    }

    /** Opens a context the way the case says and forgets it. */
    interface Drop {
        void dropOne() throws Exception;
    }

    static Stream<Arguments> drops() {
        return Stream.of(
                Arguments.of("released on this thread", (Drop) () -> {
                    GLContext c = offscreen();
                    c.open();
                    assertTrue(c.release());
                }),
                Arguments.of("left current on a thread that ended", (Drop) () -> {
                    Thread t = new Thread(() -> offscreen().open());
                    t.start();
                    t.join();
                }),
                Arguments.of("an own window, released", (Drop) () -> {
                    GLContext c = new GLContext().setWindowHandle(parent)
                            .setOwnWindow(true).setSize(4, 4);
                    c.open();
                    assertTrue(c.release());
                }),
                Arguments.of("destroyed, opened again, released", (Drop) () -> {
                    GLContext c = offscreen();
                    c.open();
                    assertTrue(c.destroy());
                    c.open();
                    assertTrue(c.release());
                }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("drops")
    void droppedContextsGiveBackTheirConnectionsWindowsAndDescriptors(String name, Drop drop)
            throws Exception {
        settle();
        int sockets = XConnections.count(), descriptors = XConnections.descriptors();
        int windows = XWindowFixture.childrenOf(parent).length;
        for (int i = 0; i < DROPPED; i++)
            drop.dropOne();
        collectUntil(() -> XConnections.count() == sockets && XConnections.descriptors() == descriptors
                && XWindowFixture.childrenOf(parent).length == windows, 30);
        assertEquals(sockets, XConnections.count(), "X connections after collection");
        assertEquals(descriptors, XConnections.descriptors(), "descriptors after collection");
        assertEquals(windows, XWindowFixture.childrenOf(parent).length,
                "children of the own windows' parent after collection");
    }

    /** Child: the resident memory after each of six batches of reclaimed contexts. */
    public static void main(String[] args) throws Exception {
        System.out.println("resident " + Arrays.toString(residentAfterBatchesLeftCurrent(6)));
    }

    /**
     * Per batch, 100 contexts left current on threads that ended, reclaimed;
     * the resident kilobytes after each batch.
     */
    private static long[] residentAfterBatchesLeftCurrent(int batches) throws Exception {
        settle();
        int sockets = XConnections.count();
        long[] resident = new long[batches];
        for (int batch = 0; batch < batches; batch++) {
            for (int i = 0; i < 100; i++) {
                Thread t = new Thread(() -> offscreen().open());
                t.start();
                t.join();
            }
            int done = batch;
            assertTrue(collectUntil(() -> XConnections.count() == sockets
                    && ContextReclaimer.waitingCount() == 0, 30), () -> "batch " + done + " reclaimed: "
                    + XConnections.count() + " sockets, not " + sockets + "; waiting "
                    + ContextReclaimer.waitingCount());
            resident[batch] = residentKilobytes();
        }
        return resident;
    }

    @Test
    void contextsLeftCurrentOnThreadsThatEndedGiveBackTheirMemory() {
        // AddressSanitizer holds freed memory in its quarantine, so resident
        // memory says nothing there of what the library keeps.
        assumeFalse(System.getenv().getOrDefault("LD_PRELOAD", "").contains("asan"),
                "resident memory is measured without the sanitizer runtime");
        // A heap of fixed size, touched at the start, and one malloc arena
        // for every thread (each new thread would get an arena of its own,
        // which keeps what it freed), so that the resident memory moves with
        // what the native side keeps.
        ChildJvm.Result r = ChildJvm.run(ContextReclaimTest.class, Map.of("MALLOC_ARENA_MAX", "1"),
                List.of("-Xms96m", "-Xmx96m", "-XX:+AlwaysPreTouch", "-XX:+UseSerialGC"));
        assertEquals(0, r.exitCode, r::toString);
        Matcher line = Pattern.compile("resident \\[([0-9, ]+)\\]").matcher(r.out);
        assertTrue(line.find(), r::toString);
        long[] resident = Arrays.stream(line.group(1).split(", ")).mapToLong(Long::parseLong).toArray();
        // The early batches settle what the GL and the JVM allocate once (a
        // step of some 40 MB seen as late as the third, one of 14 MB in the
        // fifth on two busy cores); a kept context would add 2.4 MB each, 240
        // MB to every batch. So each of the last two batches must grow, and
        // the one that grew least by 4 MB (40 kB a context) or more, to fail.
        int n = resident.length;
        long least = Math.min(resident[n - 1] - resident[n - 2], resident[n - 2] - resident[n - 3]);
        assertTrue(least < 4 * 1024, "resident memory grew by at least " + least / 1024
                + " MB in each of the last two batches of 100 contexts: " + Arrays.toString(resident) + " kB");
    }

    /** The process's resident memory, as /proc tells it. */
    private static long residentKilobytes() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:"))
                return Long.parseLong(line.replaceAll("[^0-9]", ""));
        throw new AssertionError("no VmRSS in /proc/self/status");
    }

    @Test
    void aDroppedContextGivesBackTheArraysTheGLKeptForIt() {
        WeakReference<float[]> kept = keepAnArrayAndDrop();
        collectUntil(() -> kept.get() == null, 30);
        assertNull(kept.get(), "the GL library still holds the array of a reclaimed context");
    }

    // Separate, so that no local of the caller keeps the context or the array.
    private WeakReference<float[]> keepAnArrayAndDrop() {
        GLContext c = offscreen();
        c.open();
        float[] xy = {0f, 0f, 1f, 0f, 1f, 1f};
        gl.glVertexPointer(2, GL_FLOAT, 0, xy);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        assertTrue(c.release());
        return new WeakReference<>(xy);
    }

    @Test
    void aDroppedContextWaitsForTheLiveThreadThatHasItCurrent() throws Exception {
        settle();
        int sockets = XConnections.count();
        CountDownLatch dropped = new CountDownLatch(1);
        CountDownLatch reclaimTried = new CountDownLatch(1);
        int[] pixel = new int[1];
        Thread holder = new Thread(() -> {
            GLContext c = offscreen();
            c.open();
            c = null;
            dropped.countDown();
            try {
                reclaimTried.await();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            // Still this thread's to draw with: the reclaim left it alone.
            gl.glClearColor(0f, 0f, 1f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixel);
        });
        holder.start();
        try {
            assertTrue(dropped.await(30, TimeUnit.SECONDS));
            assertTrue(collectUntil(() -> ContextReclaimer.waitingCount() == 1, 30),
                    "the reclaim met the holding thread");
            assertEquals(sockets + 1, XConnections.count(), "the held context keeps its connection");
        } finally {
            reclaimTried.countDown();
            holder.join(30_000);
        }
        assertFalse(holder.isAlive());
        assertEquals(0xFF0000FF, pixel[0], "the holder rendered after the reclaim was refused");
        assertTrue(collectUntil(() -> ContextReclaimer.waitingCount() == 0 && XConnections.count() == sockets, 30),
                "reclaimed once the holder ended: " + XConnections.count() + " sockets, not " + sockets);
    }

    /** Collects garbage until the condition holds or the seconds are up; whether it held. */
    private static boolean collectUntil(BooleanSupplier condition, int seconds) {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(seconds);
        do {
            System.gc();
            if (condition.getAsBoolean())
                return true;
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return false;
            }
        } while (System.nanoTime() < deadline);
        return condition.getAsBoolean();
    }

    /** Lets contexts that earlier tests dropped go first, so they do not move the counts. */
    private static void settle() {
        int[] last = {-1};
        collectUntil(() -> {
            int now = XConnections.count();
            boolean steady = now == last[0] && ContextReclaimer.waitingCount() == 0;
            last[0] = now;
            return steady;
        }, 10);
    }
}
