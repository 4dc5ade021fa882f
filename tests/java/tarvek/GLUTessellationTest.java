package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLUEnum.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Java tessellator callbacks receive what C callbacks receive from GLU for the same polygon. */
class GLUTessellationTest extends GlxContextTest {
    private int tess;

    @BeforeEach
    void newTess() {
        tess = glu.gluNewTess();
    }

    @AfterEach
    void deleteTess() {
        glu.gluDeleteTess(tess);
    }

    /** A polygon: xyz of all points, and the number of points of each contour. */
    static final class Polygon {
        final String name;
        final double[] xyz;
        final int[] contours;
        final int winding;

        Polygon(String name, int winding, int[] contours, double... xy) {
            this.name = name;
            this.winding = winding;
            this.contours = contours;
            xyz = new double[xy.length / 2 * 3];
            for (int i = 0; i < xy.length / 2; i++) {
                xyz[3 * i] = xy[2 * i];
                xyz[3 * i + 1] = xy[2 * i + 1];
            }
        }

        double[] point(int i) {
            return Arrays.copyOfRange(xyz, 3 * i, 3 * i + 3);
        }

        @Override
        public String toString() {
            return name;
        }
    }

    static final Polygon CONCAVE = new Polygon("concave", GLU_TESS_WINDING_ODD, new int[] {6},
            0, 0, 4, 0, 4, 4, 2, 1, 0, 4, 1, 2);
    static final Polygon HOLE = new Polygon("hole", GLU_TESS_WINDING_ODD, new int[] {4, 4},
            0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 1, 3, 3, 3, 3, 1);
    static final Polygon STAR = new Polygon("self-intersecting star", GLU_TESS_WINDING_NONZERO,
            new int[] {5}, 0, 3, 1.76, -2.43, -2.85, 0.93, 2.85, 0.93, -1.76, -2.43);

    /** A concave star of n points, not self-intersecting. */
    static Polygon bigStar(int n) {
        double[] xy = new double[2 * n];
        for (int i = 0; i < n; i++) {
            double r = i % 2 == 0 ? 10 : 4;
            double a = 2 * Math.PI * i / n;
            xy[2 * i] = r * Math.cos(a);
            xy[2 * i + 1] = r * Math.sin(a);
        }
        return new Polygon(n + "-point star", GLU_TESS_WINDING_ODD, new int[] {n}, xy);
    }

    static Stream<Arguments> polygons() {
        return Stream.of(CONCAVE, HOLE, STAR, bigStar(20000)).map(Arguments::of);
    }

    /** Records what the callbacks receive as the C reference does. */
    public static final class Recorder {
        final List<Double> records = new ArrayList<>();
        final List<Integer> polygonCounts = new ArrayList<>();

        private void add(double kind, double a, double b, double c) {
            records.add(kind);
            records.add(a);
            records.add(b);
            records.add(c);
        }

        double[] records() {
            return records.stream().mapToDouble(Double::doubleValue).toArray();
        }

        public void begin(int type) {
            add(1, type, 0, 0);
        }

        public void vertex(double[] v) {
            add(2, v[0], v[1], v[2]);
        }

        public void end() {
            add(3, 0, 0, 0);
        }

        public void combine(double[] coords, double[] vertices, float[] weights, double[] made) {
            System.arraycopy(coords, 0, made, 0, 3);
        }

        // The data variants count their calls in the polygon data.
        private void count(int[] polygon) {
            polygonCounts.add(polygon[0]);
            polygon[0]++;
        }

        public void beginData(int type, int[] polygon) {
            count(polygon);
            begin(type);
        }

        public void vertexData(double[] v, int[] polygon) {
            count(polygon);
            vertex(v);
        }

        public void endData(int[] polygon) {
            count(polygon);
            end();
        }

        public void combineData(double[] coords, double[] vertices, float[] weights, double[] made,
                int[] polygon) {
            count(polygon);
            combine(coords, vertices, weights, made);
        }
    }

    static void registerPlain(int tess, Recorder r) {
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, r, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, r, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_END, r, "end", "()V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_COMBINE, r, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
    }

    static void registerData(int tess, Recorder r) {
        glu.gluTessCallback(tess, GLU_TESS_BEGIN_DATA, r, "beginData", "(I[I)V", 1, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_VERTEX_DATA, r, "vertexData", "([D[I)V", 3, 1, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_END_DATA, r, "endData", "([I)V", 1, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_COMBINE_DATA, r, "combineData", "([D[D[F[D[I)V",
                3, 12, 4, 3, 1);
    }

    /** Feeds the polygon with each point as its own vertex data. */
    static void feed(int tess, Polygon p, int[] polygonData) {
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, p.winding);
        glu.gluTessBeginPolygon(tess, polygonData);
        int at = 0;
        for (int n : p.contours) {
            glu.gluTessBeginContour(tess);
            for (int i = 0; i < n; i++, at++)
                glu.gluTessVertex(tess, p.point(at), p.point(at));
            glu.gluTessEndContour(tess);
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("polygons")
    void javaCallbacksReceiveWhatCCallbacksReceive(Polygon p) {
        Recorder r = new Recorder();
        registerPlain(tess, r);
        feed(tess, p, (int[]) null);
        glu.gluTessEndPolygon(tess);
        assertArrayEquals(GluReference.tessellate(p.xyz, p.contours, p.winding), r.records());
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("polygons")
    void dataCallbacksShareThePolygonDataAndSeeEachOthersChanges(Polygon p) {
        Recorder r = new Recorder();
        registerData(tess, r);
        feed(tess, p, new int[] {100});
        glu.gluTessEndPolygon(tess);
        assertArrayEquals(GluReference.tessellate(p.xyz, p.contours, p.winding), r.records());
        for (int i = 0; i < r.polygonCounts.size(); i++)
            assertEquals(100 + i, r.polygonCounts.get(i), "call " + i);
    }

    @Test
    void theOldPolygonInterfaceTessellatesTheSame() {
        Recorder r = new Recorder();
        registerPlain(tess, r);
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, HOLE.winding);
        glu.gluBeginPolygon(tess);
        for (int i = 0; i < 8; i++) {
            if (i == 4)
                glu.gluNextContour(tess, GLU_INTERIOR);
            glu.gluTessVertex(tess, HOLE.point(i), HOLE.point(i));
        }
        glu.gluEndPolygon(tess);
        assertArrayEquals(GluReference.tessellate(HOLE.xyz, HOLE.contours, HOLE.winding),
                r.records());
    }

    @Test
    void vertexDataSurvivesGarbageCollectionAndLaterChangesOfTheJavaArrays() {
        Recorder r = new Recorder();
        registerData(tess, r);
        int[] polygonData = {0};
        List<double[]> passed = new ArrayList<>();
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, STAR.winding);
        glu.gluTessBeginPolygon(tess, polygonData);
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 5; i++) {
            double[] data = STAR.point(i);
            glu.gluTessVertex(tess, STAR.point(i), data);
            passed.add(data);
        }
        glu.gluTessEndContour(tess);
        for (double[] data : passed)
            Arrays.fill(data, Double.NaN);
        Arrays.fill(polygonData, -1);
        passed.clear();
        for (int i = 0; i < 3; i++) {
            System.gc();
            byte[][] churn = new byte[2000][];
            for (int j = 0; j < churn.length; j++)
                churn[j] = new byte[1024];
        }
        glu.gluTessEndPolygon(tess);
        assertArrayEquals(GluReference.tessellate(STAR.xyz, STAR.contours, STAR.winding),
                r.records());
        assertEquals(0, r.polygonCounts.get(0));
    }

    @Test
    void aCallbackCallsJavaThroughTheEnvironmentOfTheThreadThatTessellates() throws Exception {
        Recorder r = new Recorder();
        // Neither thread has a GL context current: both use the key of no context. The
        // registering thread lives on meanwhile, so that its environment is not the other's.
        CountDownLatch registered = new CountDownLatch(1);
        CountDownLatch done = new CountDownLatch(1);
        Thread registering = new Thread(() -> {
            registerPlain(tess, r);
            registered.countDown();
            try {
                done.await();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        registering.start();
        registered.await();
        Throwable[] failure = {null};
        Thread tessellating = new Thread(() -> {
            try {
                feed(tess, STAR, (int[]) null);
                glu.gluTessEndPolygon(tess);
            } catch (Throwable t) {
                failure[0] = t;
            }
        });
        tessellating.start();
        tessellating.join();
        done.countDown();
        registering.join();
        assertEquals(null, failure[0]);
        assertArrayEquals(GluReference.tessellate(STAR.xyz, STAR.contours, STAR.winding), r.records());
    }

    @Test
    void nullVertexDataReachesJavaAsZerosAndCombinedVerticesAsJavaMadeThem() {
        List<double[]> vertices = new ArrayList<>();
        List<double[]> combined = new ArrayList<>();
        Object sink = new Object() {
            @SuppressWarnings("unused")
            public void vertex(double[] v) {
                vertices.add(v.clone());
            }

            @SuppressWarnings("unused")
            public void combine(double[] coords, double[] data, float[] weights, double[] made) {
                combined.add(data.clone());
                made[0] = 100 + combined.size();
            }
        };
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, sink, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_COMBINE, sink, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, STAR.winding);
        glu.gluTessBeginPolygon(tess, (int[]) null);
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 5; i++)
            glu.gluTessVertex(tess, STAR.point(i), (double[]) null);
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);

        // A crossing joins original vertices (zeros) and earlier crossings (made by Java).
        assertEquals(5, combined.size(), "the star's five crossings");
        for (double[] data : combined)
            for (int v = 0; v < 4; v++)
                assertTrue(data[3 * v] == 0 || data[3 * v] > 100, Arrays.toString(data));
        long made = vertices.stream().filter(v -> v[0] > 100).count();
        long zeros = vertices.stream().filter(v -> Arrays.equals(v, new double[3])).count();
        assertEquals(vertices.size(), made + zeros);
        assertTrue(made > 0 && zeros > 0, made + " made, " + zeros + " zeros");
    }

    /** Records edge flags and errors with the polygon data they come with. */
    public static final class Flags {
        final List<String> seen = new ArrayList<>();

        public void edge(boolean flag) {
            seen.add("edge " + flag);
        }

        public void edgeData(boolean flag, int[] polygon) {
            seen.add("edge " + flag + " " + polygon[0]);
        }

        public void errorData(int error, int[] polygon) {
            seen.add("error " + error + " " + polygon[0]);
        }
    }

    @Test
    void edgeFlagsReachJavaWithAndWithoutPolygonData() {
        Flags f = new Flags();
        glu.gluTessCallback(tess, GLU_TESS_EDGE_FLAG, f, "edge", "(Z)V", 0, 0, 0, 0, 0);
        feed(tess, HOLE, (int[]) null);
        glu.gluTessEndPolygon(tess);
        assertTrue(f.seen.contains("edge true") && f.seen.contains("edge false"), f.seen.toString());

        f.seen.clear();
        glu.gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, f, "edgeData", "(Z[I)V", 1, 0, 0, 0, 0);
        feed(tess, HOLE, new int[] {9});
        glu.gluTessEndPolygon(tess);
        assertTrue(f.seen.contains("edge true 9") && f.seen.contains("edge false 9"),
                f.seen.toString());
    }

    @Test
    void aDroppedPolygonIsReportedWithItsOwnDataBeforeItIsFreed() {
        Flags f = new Flags();
        glu.gluTessCallback(tess, GLU_TESS_ERROR_DATA, f, "errorData", "(I[I)V", 1, 0, 0, 0, 0);
        glu.gluTessBeginPolygon(tess, new int[] {5});
        glu.gluTessBeginPolygon(tess, new int[] {6});
        assertEquals(List.of("error " + GLU_TESS_MISSING_END_POLYGON + " 5"), f.seen);
        glu.gluTessEndPolygon(tess);
        // Deleting the tessellator drops the unfinished polygon the same way.
        int other = glu.gluNewTess();
        glu.gluTessCallback(other, GLU_TESS_ERROR_DATA, f, "errorData", "(I[I)V", 1, 0, 0, 0, 0);
        glu.gluTessBeginPolygon(other, new int[] {7});
        glu.gluDeleteTess(other);
        assertEquals(List.of("error " + GLU_TESS_MISSING_END_POLYGON + " 5",
                "error " + GLU_TESS_MISSING_END_POLYGON + " 7"), f.seen);
    }

    /** Throws at its first vertex and counts every call. */
    public static final class Thrower {
        int vertices;
        int ends;

        public void vertex(double[] v) {
            vertices++;
            throw new IllegalStateException("vertex " + vertices);
        }

        public void end() {
            ends++;
        }
    }

    @Test
    void aJavaExceptionStopsEveryLaterCallbackOfTheSameCallAndReachesTheCaller() {
        Thrower t = new Thrower();
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, t, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_END, t, "end", "()V", 0, 0, 0, 0, 0);
        feed(tess, CONCAVE, (int[]) null);
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> glu.gluTessEndPolygon(tess));
        assertEquals("vertex 1", e.getMessage());
        assertEquals(1, t.vertices);
        assertEquals(0, t.ends);

        // The next call of the tessellator calls back afresh.
        feed(tess, CONCAVE, (int[]) null);
        assertThrows(IllegalStateException.class, () -> glu.gluTessEndPolygon(tess));
        assertEquals(2, t.vertices);
    }

    @Test
    void everyTypedOverloadHandsItsDataToTheCallbacks() {
        List<String> seen = new ArrayList<>();
        Object sink = new Object() {
            @SuppressWarnings("unused")
            public void b(byte[] v, byte[] p) {
                seen.add("B" + v[0] + p[0]);
            }

            @SuppressWarnings("unused")
            public void j(long[] v, long[] p) {
                seen.add("J" + v[0] + p[0]);
            }

            @SuppressWarnings("unused")
            public void z(boolean[] v, boolean[] p) {
                seen.add("Z" + v[0] + p[0]);
            }
        };
        glu.gluTessCallback(tess, GLU_TESS_VERTEX_DATA, sink, "b", "([B[B)V", 1, 1, 0, 0, 0);
        glu.gluTessBeginPolygon(tess, new byte[] {7});
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 3; i++)
            glu.gluTessVertex(tess, CONCAVE.point(i), new byte[] {(byte) i});
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);

        glu.gluTessCallback(tess, GLU_TESS_VERTEX_DATA, sink, "j", "([J[J)V", 1, 1, 0, 0, 0);
        glu.gluTessBeginPolygon(tess, new long[] {1L << 40});
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 3; i++)
            glu.gluTessVertex(tess, CONCAVE.point(i), new long[] {i});
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);

        glu.gluTessCallback(tess, GLU_TESS_VERTEX_DATA, sink, "z", "([Z[Z)V", 1, 1, 0, 0, 0);
        glu.gluTessBeginPolygon(tess, new boolean[] {true});
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 3; i++)
            glu.gluTessVertex(tess, CONCAVE.point(i), new boolean[] {i == 1});
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);

        seen.sort(null);
        assertEquals(List.of("B07", "B17", "B27", "J01099511627776", "J11099511627776",
                "J21099511627776", "Zfalsetrue", "Zfalsetrue", "Ztruetrue"), seen);
    }
}
