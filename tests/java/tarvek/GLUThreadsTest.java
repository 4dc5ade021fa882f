package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static tarvek.GLUEnum.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.api.Test;

/** GLU objects worked from several threads at once, and deleted while another thread uses them. */
class GLUThreadsTest {
    private static final GLUFunc glu = new GLUFuncKoxJNI();
    private static final String DELETED = ": the GLU object was deleted by another thread";
    private static final String IN_USE = ": the GLU object is in use by a call on another thread";

    /** What one thread's callbacks receive. */
    public static final class Collector {
        final List<double[]> vertices = new ArrayList<>();
        final List<Integer> errors = new ArrayList<>();
        int begins;
        int ends;

        public void begin(int type) {
            begins++;
        }

        public void vertex(double[] v) {
            vertices.add(v.clone());
        }

        public void end() {
            ends++;
        }

        public void error(int code) {
            errors.add(code);
        }
    }

    /** One round of one thread: a new tessellator and quadric, registered, used, deleted. */
    private static String round(int thread, int round) {
        Collector c = new Collector();
        int tess = glu.gluNewTess();
        int quad = glu.gluNewQuadric();
        try {
            glu.gluTessCallback(tess, GLU_TESS_BEGIN, c, "begin", "(I)V", 0, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLU_TESS_VERTEX, c, "vertex", "([D)V", 3, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLU_TESS_END, c, "end", "()V", 0, 0, 0, 0, 0);
            glu.gluQuadricCallback(quad, GLU_ERROR, c, "error", "(I)V");
            // Coordinates that say whose triangle it is.
            double x = thread * 1000 + round;
            double[][] triangle = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
            glu.gluTessBeginPolygon(tess, (int[]) null);
            glu.gluTessBeginContour(tess);
            for (double[] p : triangle)
                glu.gluTessVertex(tess, p, p.clone());
            glu.gluTessEndContour(tess);
            glu.gluTessEndPolygon(tess);
            glu.gluQuadricDrawStyle(quad, 12345);
        } finally {
            glu.gluDeleteTess(tess);
            glu.gluDeleteQuadric(quad);
        }
        Comparator<double[]> byXy = Comparator.<double[]>comparingDouble(v -> v[0])
                .thenComparingDouble(v -> v[1]);
        c.vertices.sort(byXy);
        String expected = "1 [[" + (double) (thread * 1000 + round) + ", 0.0, 0.0], ["
                + (double) (thread * 1000 + round) + ", 1.0, 0.0], ["
                + (double) (thread * 1000 + round + 1) + ", 0.0, 0.0]] 1 [" + GLU_INVALID_ENUM + "]";
        String got = c.begins + " " + Arrays.deepToString(c.vertices.toArray()) + " " + c.ends + " "
                + c.errors;
        return got.equals(expected) ? null : "thread " + thread + " round " + round + ": " + got;
    }

    @Test
    void fourThreadsWorkTheirOwnObjectsAtOnceEachRoundIntoItsOwnCallbacks() throws Exception {
        int threads = 4;
        CyclicBarrier together = new CyclicBarrier(threads);
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<List<String>>> results = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                final int thread = t;
                results.add(pool.submit(() -> {
                    List<String> faults = new ArrayList<>();
                    try (GLContext context = new GLContext().setOffscreen(true).setSize(4, 4)) {
                        boolean open = context.openOpenGLNative();
                        together.await(60, TimeUnit.SECONDS);
                        if (!open)
                            return List.of("thread " + thread + ": no context");
                        for (int r = 0; r < 300; r++) {
                            String fault = round(thread, r);
                            if (fault != null)
                                faults.add(fault);
                        }
                    }
                    return faults;
                }));
            }
            for (Future<List<String>> result : results)
                assertEquals(List.of(), result.get(120, TimeUnit.SECONDS));
        } finally {
            pool.shutdown();
        }
    }

    /** A begin callback that holds its tessellator's call until another thread has tried it. */
    public static final class Holder {
        final CountDownLatch entered = new CountDownLatch(1);
        final CountDownLatch tried = new CountDownLatch(1);

        public void begin(int type) throws InterruptedException {
            entered.countDown();
            tried.await(60, TimeUnit.SECONDS);
        }
    }

    @Test
    void aCallOrDeleteDuringAnotherThreadsCallIsRefusedAndTheObjectLivesOn() throws Exception {
        int tess = glu.gluNewTess();
        Holder holder = new Holder();
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, holder, "begin", "(I)V", 0, 0, 0, 0, 0);
        List<String> refusals = new ArrayList<>();
        Thread other = new Thread(() -> {
            try {
                holder.entered.await(60, TimeUnit.SECONDS);
                for (Runnable call : List.<Runnable>of(() -> glu.gluDeleteTess(tess),
                        () -> glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                                GLU_TESS_WINDING_POSITIVE))) {
                    try {
                        call.run();
                        refusals.add("done");
                    } catch (IllegalStateException e) {
                        refusals.add(e.getMessage());
                    }
                }
            } catch (InterruptedException e) {
                refusals.add(e.toString());
            } finally {
                holder.tried.countDown();
            }
        });
        other.start();
        try {
            glu.gluTessBeginPolygon(tess, (int[]) null);
            glu.gluTessBeginContour(tess);
            for (double[] p : new double[][] {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                glu.gluTessVertex(tess, p, p);
            glu.gluTessEndContour(tess);
            glu.gluTessEndPolygon(tess);
            other.join(60_000);
            assertEquals(List.of("gluDeleteTess" + IN_USE, "gluTessProperty" + IN_USE), refusals);
            double[] rule = {0};
            glu.gluGetTessProperty(tess, GLU_TESS_WINDING_RULE, rule);
            assertEquals(GLU_TESS_WINDING_ODD, rule[0], "the refused property was not set");
        } finally {
            glu.gluDeleteTess(tess);
        }
    }

    /** A call that either works or is refused because its object was deleted meanwhile. */
    private interface Use {
        void run(int tess, int quad);
    }

    @Test
    void aDeleteRacingUsesRefusesOneOfThemAndGluNeverSeesADeletedObject() throws Exception {
        List<Use> uses = List.of(
                (tess, quad) -> glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                        GLU_TESS_WINDING_ODD),
                (tess, quad) -> glu.gluTessNormal(tess, 0, 0, 1),
                (tess, quad) -> glu.gluQuadricDrawStyle(quad, GLU_FILL),
                (tess, quad) -> glu.gluQuadricOrientation(quad, GLU_OUTSIDE));
        ConcurrentLinkedQueue<String> faults = new ConcurrentLinkedQueue<>();
        CyclicBarrier start = new CyclicBarrier(2);
        int[] handles = new int[2];
        AtomicBoolean deleted = new AtomicBoolean();
        int rounds = 2000;
        Thread user = new Thread(() -> {
            try {
                for (int r = 0; r < rounds; r++) {
                    start.await(60, TimeUnit.SECONDS);
                    int tess = handles[0];
                    int quad = handles[1];
                    // Uses go on until the delete is over, and once more after it.
                    boolean last = false;
                    for (int i = 0; !last; i++) {
                        last = deleted.get();
                        try {
                            uses.get(i % uses.size()).run(tess, quad);
                        } catch (IllegalStateException e) {
                            if (!e.getMessage().endsWith(DELETED))
                                faults.add("use: " + e.getMessage());
                        }
                    }
                    start.await(60, TimeUnit.SECONDS);
                }
            } catch (Exception e) {
                faults.add("user: " + e);
            }
        });
        user.start();
        try {
            for (int r = 0; r < rounds; r++) {
                handles[0] = glu.gluNewTess();
                handles[1] = glu.gluNewQuadric();
                deleted.set(false);
                start.await(60, TimeUnit.SECONDS);
                deleteRefusedWhileInUse(() -> glu.gluDeleteTess(handles[0]), faults);
                deleteRefusedWhileInUse(() -> glu.gluDeleteQuadric(handles[1]), faults);
                deleted.set(true);
                start.await(60, TimeUnit.SECONDS);
            }
        } finally {
            user.join(60_000);
        }
        assertEquals(List.of(), List.copyOf(faults));
    }

    /** Deletes, again while the other thread's call holds the object. */
    private static void deleteRefusedWhileInUse(Runnable delete,
            ConcurrentLinkedQueue<String> faults) {
        for (;;) {
            try {
                delete.run();
                return;
            } catch (IllegalStateException e) {
                if (!e.getMessage().endsWith(IN_USE)) {
                    faults.add("delete: " + e.getMessage());
                    return;
                }
                Thread.yield();
            }
        }
    }
}
