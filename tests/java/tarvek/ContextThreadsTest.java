package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;

/** Contexts and threads, and contexts made and destroyed many times over. */
class ContextThreadsTest {
    private final GLFunc gl = new GLFuncKoxJNI();

    /** Runs the task on a thread of its own, which has ended when its result comes back. */
    private static <T> T onAnotherThread(Callable<T> task) throws Exception {
        ExecutorService thread = Executors.newSingleThreadExecutor();
        try {
            return thread.submit(task).get(60, TimeUnit.SECONDS);
        } finally {
            thread.shutdown();
            assertTrue(thread.awaitTermination(60, TimeUnit.SECONDS));
        }
    }

    @Test
    void aContextHeldByOneThreadCannotBeTakenByAnother() throws Exception {
        GLContext context = new GLContext().setOffscreen(true).setSize(4, 4);
        assertTrue(context.openOpenGLNative());
        try {
            assertTrue(context.isCurrent());
            assertTrue(context.makeCurrent(), "current already: true without a GLX call");
            assertFalse(onAnotherThread(context::makeCurrent), "held by the opening thread");
            assertFalse(onAnotherThread(context::destroy), "nor destroyed under it");
            assertFalse(onAnotherThread(context::isCurrent));

            assertTrue(context.release());
            assertFalse(context.isCurrent());
            assertTrue(context.gljIsContextCurrentNative(0), "0 reads as current on a thread without one");
            int colour = onAnotherThread(() -> {
                assertTrue(context.makeCurrent(), "free to take once released");
                gl.glClearColor(0f, 1f, 0f, 1f);
                gl.glClear(GL_COLOR_BUFFER_BIT);
                int pixel = context.readARGB(0, 0, 1, 1)[0];
                assertTrue(context.release());
                return pixel;
            });
            assertEquals(0xFF00FF00, colour);

            // A thread that ends while it holds the context gives it up, once
            // its native end has run, a little after Java saw it end.
            assertTrue(onAnotherThread(context::makeCurrent));
            long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(10);
            while (!context.makeCurrent() && System.nanoTime() < deadline)
                Thread.sleep(20);
            assertTrue(context.isCurrent(), "the holder has ended");
        } finally {
            assertTrue(context.destroy());
        }
    }

    @Test
    void eightThreadsRenderTheirOwnColoursAtOnce() throws Exception {
        int threads = 8;
        CyclicBarrier together = new CyclicBarrier(threads);
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<String>> results = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                final int index = t;
                results.add(pool.submit(() -> {
                    GLFunc g = new GLFuncKoxJNI();
                    float red = (index & 1) != 0 ? 1f : 0f;
                    float green = (index & 2) != 0 ? 1f : 0f;
                    float blue = (index & 4) != 0 ? 1f : 0f;
                    int expected = 0xFF000000 | (int) red * 0xFF0000 | (int) green * 0xFF00 | (int) blue * 0xFF;
                    GLContext context = new GLContext().setOffscreen(true).setSize(16, 16);
                    together.await(60, TimeUnit.SECONDS);
                    if (!context.openOpenGLNative())
                        return "thread " + index + ": no context";
                    try {
                        together.await(60, TimeUnit.SECONDS);
                        for (int frame = 0; frame < 20; frame++) {
                            g.glClearColor(red, green, blue, 1f);
                            g.glClear(GL_COLOR_BUFFER_BIT);
                            int[] argb = context.readARGB(0, 0, 16, 16);
                            for (int pixel : argb)
                                if (pixel != expected)
                                    return "thread " + index + " frame " + frame + ": " + Integer.toHexString(pixel);
                            if (!context.swap())
                                return "thread " + index + ": swap";
                        }
                        return "ok";
                    } finally {
                        context.destroy();
                    }
                }));
            }
            for (Future<String> result : results)
                assertEquals("ok", result.get(120, TimeUnit.SECONDS));
        } finally {
            pool.shutdown();
        }
    }

    @Test
    void fiveHundredOpenDestroyCyclesLeaveNoDescriptorBehind() {
        // The first cycles load what Mesa loads once.
        for (int i = 0; i < 5; i++)
            cycle(i);
        int before = XConnections.descriptors();
        for (int i = 0; i < 500; i++)
            cycle(i);
        assertEquals(before, XConnections.descriptors(), "open file descriptors");
    }

    private void cycle(int i) {
        GLContext context = new GLContext().setOffscreen(true).setSize(8, 8);
        assertTrue(context.openOpenGLNative(), "open " + i);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        assertTrue(context.destroy(), "destroy " + i);
    }
}
