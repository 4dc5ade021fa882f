package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.Map;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/**
 * A thread renders and reads back in a loop while another destroys the
 * context as soon as it may; in a child JVM, since a lost race ends the
 * process or hangs it.
 */
class DestroyRaceTest {
    private static final int COLOUR = 0xFF3366CC;

    /** Child: rounds, size. Prints "rounds N" or the first fault, then "alive". */
    public static void main(String[] args) throws Exception {
        int rounds = Integer.parseInt(args[0]);
        int size = Integer.parseInt(args[1]);
        for (int round = 0; round < rounds; round++) {
            String fault = round(size, round);
            if (fault != null) {
                System.err.println("fault in round " + round + ": " + fault);
                System.exit(3);
            }
        }
        System.err.println("rounds " + rounds);
        System.err.println("alive");
    }

    private static String round(int size, int round) throws InterruptedException {
        GLContext context = new GLContext().setOffscreen(true).setSize(size, size);
        try {
            context.open();
        } catch (GLException e) {
            return "no context: " + e.getMessage();
        }
        context.release();
        AtomicBoolean destroyed = new AtomicBoolean();
        AtomicReference<String> fault = new AtomicReference<>();
        Thread renderer = new Thread(() -> {
            GLFunc gl = new GLFuncKoxJNI();
            int frames = 0;
            for (;;) {
                boolean gone = destroyed.get();
                if (!context.makeCurrent()) {
                    if (gone)
                        return;
                    continue;
                }
                if (gone) {
                    fault.set("made current after a successful destroy");
                    return;
                }
                gl.glClearColor(0.2f, 0.4f, 0.8f, 1f);
                gl.glClear(GL_COLOR_BUFFER_BIT);
                int[] argb = context.readARGB(0, 0, size, size);
                if (argb[0] != COLOUR || argb[argb.length - 1] != COLOUR) {
                    fault.set("frame " + frames + " read " + Integer.toHexString(argb[0]));
                    return;
                }
                frames++;
                if (!context.release()) {
                    fault.set("release failed");
                    return;
                }
                // Gaps of varying length, so that destroys land at every
                // point around the next make-current.
                for (int spin = ThreadLocalRandom.current().nextInt(round % 3 == 0 ? 1 : 2000); spin > 0; spin--)
                    Thread.onSpinWait();
            }
        });
        renderer.start();
        Thread.sleep(round % 4);
        while (!context.destroy())
            Thread.yield();
        destroyed.set(true);
        renderer.join(TimeUnit.SECONDS.toMillis(30));
        if (renderer.isAlive())
            return "the renderer hangs";
        return fault.get();
    }

    private static void loop(int rounds, int size) {
        ChildJvm.Result r = ChildJvm.run(DestroyRaceTest.class, Map.of(), String.valueOf(rounds), String.valueOf(size));
        assertEquals(0, r.exitCode, () -> tail(r));
        assertTrue(r.err.endsWith("rounds " + rounds + "\nalive\n"), () -> tail(r));
    }

    /** The end of what the child printed; a failed destroy says so at every try. */
    private static String tail(ChildJvm.Result r) {
        String err = r.err.replace("Tarvek: gljDestroy failed\n", "")
                .replace("Tarvek: gljMakeCurrent failed with GC\n  Another thread may be use it now ...\n", "");
        return "exit " + r.exitCode + "\n" + r.out + "\n" + err.substring(Math.max(0, err.length() - 4000));
    }

    @Test
    void aContextLeftCurrentByAThreadThatEndedIsDestroyedWithItsConnection() throws Exception {
        int before = XConnections.count();
        GLContext context = new GLContext().setOffscreen(true).setSize(32, 32);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread opener = new Thread(context::open);
        opener.setUncaughtExceptionHandler((t, e) -> failure.set(e));
        opener.start();
        opener.join();
        assertNull(failure.get(), "the open on the other thread");
        assertEquals(before + 1, XConnections.count());
        int d = context.getDisplayHandle(), w = context.getWindowHandle(), c = context.getContextHandle();
        // The native end of the thread runs a little after Java saw it end.
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(10);
        while (!context.destroy())
            assertTrue(System.nanoTime() < deadline, "still held by the ended thread");
        assertEquals(before, XConnections.count(), "the connection is closed");
        assertFalse(context.isOpen());
        assertFalse(context.gljMakeCurrentNative(d, w, c), "no context behind the old handles");
    }

    @Test
    void destroyNeverTearsAContextDownUnderItsRenderer() {
        loop(300, 64);
    }

    @Test
    void destroyWaitsForALongReadback() {
        loop(40, 1024);
    }
}
