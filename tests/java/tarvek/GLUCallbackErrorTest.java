package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;
import static tarvek.GLUEnum.*;

import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Registration and dispatch errors raise their messages; GLU objects are refused by kind. */
class GLUCallbackErrorTest extends GlxContextTest {
    private static final String WRONG_WHICH = "Wrong Callback-Function type (\"which\") !";

    private int tess;
    private final Sink sink = new Sink();

    @BeforeEach
    void newTess() {
        tess = glu.gluNewTess();
        assertTrue(tess > 0);
    }

    @AfterEach
    void deleteTess() {
        glu.gluDeleteTess(tess);
    }

    /** Methods of every shape a registration may name; counts its calls. */
    public static final class Sink {
        final List<String> calls = new ArrayList<>();

        public void begin(int type) {
            calls.add("begin " + type);
        }

        public void begin2(int a, int b) {
            calls.add("begin2");
        }

        public void beginLong(long type) {
            calls.add("beginLong");
        }

        public int beginInt(int type) {
            calls.add("beginInt");
            return 0;
        }

        public void vertex(double[] v) {
            calls.add("vertex");
        }

        public void vertexNested(double[][] v) {
            calls.add("vertexNested " + v[0].length);
        }

        public void vertexInt(int v) {
            calls.add("vertexInt");
        }

        public void vertexData(double[] v) {
            calls.add("vertexData");
        }

        public void edge(int flag) {
            calls.add("edge");
        }

        public void error(int code) {
            calls.add("error " + code);
        }

        public void combine(double[] c, double[] v, float[] w, double[] out) {
            calls.add("combine");
        }

        public void combineData(double[] c, double[] v, float[] w, double[] out, int[] p) {
            calls.add("combineData");
        }
    }

    /** A triangle, or the self-intersecting star, with coordinates as vertex data. */
    private void tessellate(boolean star) {
        double[][] points = star
                ? new double[][] {{0, 3, 0}, {1.76, -2.43, 0}, {-2.85, 0.93, 0}, {2.85, 0.93, 0},
                    {-1.76, -2.43, 0}}
                : new double[][] {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        glu.gluTessBeginPolygon(tess, new int[] {0});
        glu.gluTessBeginContour(tess);
        for (double[] p : points)
            glu.gluTessVertex(tess, p, p.clone());
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);
    }

    static Stream<Arguments> refusedRegistrations() {
        return Stream.of(
                Arguments.of(GLU_TESS_BEGIN - 1, "begin", "(I)V", WRONG_WHICH),
                Arguments.of(GLU_TESS_COMBINE_DATA + 1, "begin", "(I)V", WRONG_WHICH),
                Arguments.of(GLU_TESS_BEGIN, "begin2", "(II)V",
                        "gluTessCallback: begin2(II)V takes 2 parameters, the callback passes 1"),
                Arguments.of(GLU_TESS_BEGIN, "beginLong", "(J)V",
                        "gluTessCallback: parameter 1 of beginLong(J)V must be int"),
                Arguments.of(GLU_TESS_EDGE_FLAG, "edge", "(I)V",
                        "gluTessCallback: parameter 1 of edge(I)V must be boolean"),
                Arguments.of(GLU_TESS_BEGIN, "beginInt", "(I)I",
                        "gluTessCallback: beginInt(I)I must return void"),
                Arguments.of(GLU_TESS_BEGIN, null, "(I)V",
                        "gluTessCallback: the callback object, method name and signature must not be null"),
                // The dispatch would fill a double[][] parameter with a double[].
                Arguments.of(GLU_TESS_VERTEX, "vertexNested", "([[D)V",
                        "gluTessCallback: parameter 1 of vertexNested([[D)V is an array of references, GLU's data fills only primitive arrays"),
                Arguments.of(GLU_TESS_COMBINE, "combine", "([D[[D[F[D)V",
                        "gluTessCallback: parameter 2 of combine([D[[D[F[D)V is an array of references, GLU's data fills only primitive arrays"),
                Arguments.of(GLU_TESS_VERTEX_DATA, "vertexData", "([D[Ljava/lang/Object;)V",
                        "gluTessCallback: parameter 2 of vertexData([D[Ljava/lang/Object;)V is an array of references, GLU's data fills only primitive arrays"));
    }

    @ParameterizedTest(name = "{0} {1}{2}")
    @MethodSource("refusedRegistrations")
    void aRefusedRegistrationInstallsAndRecordsNothing(int which, String method, String signature,
            String message) {
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> glu.gluTessCallback(tess, which, sink, method, signature, 0, 0, 0, 0, 0));
        assertEquals(message, e.getMessage());
        tessellate(false);
        assertEquals(List.of("begin " + GL_TRIANGLES), sink.calls);
    }

    @Test
    void aLaterRegistrationOfTheSameCodeReplacesTheEarlierOne() {
        Sink later = new Sink();
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, later, "begin", "(I)V", 0, 0, 0, 0, 0);
        tessellate(false);
        assertEquals(List.of(), sink.calls);
        assertEquals(List.of("begin " + GL_TRIANGLES), later.calls);
    }

    @Test
    void quadricAndNurbsAcceptOnlyTheErrorCode() {
        int quad = glu.gluNewQuadric();
        int nurb = glu.gluNewNurbsRenderer();
        try {
            assertEquals(WRONG_WHICH, assertThrows(IllegalArgumentException.class,
                    () -> glu.gluQuadricCallback(quad, GLU_TESS_BEGIN, sink, "error", "(I)V"))
                    .getMessage());
            assertEquals(WRONG_WHICH, assertThrows(IllegalArgumentException.class,
                    () -> glu.gluNurbsCallback(nurb, GLU_TESS_VERTEX, sink, "error", "(I)V"))
                    .getMessage());
            glu.gluQuadricCallback(quad, GLU_ERROR, sink, "error", "(I)V");
            glu.gluNurbsCallback(nurb, GLU_ERROR, sink, "error", "(I)V");
        } finally {
            glu.gluDeleteQuadric(quad);
            glu.gluDeleteNurbsRenderer(nurb);
        }
    }

    @Test
    void aWrongCodeIsRefusedWhateverTheHandle() {
        int quad = glu.gluNewQuadric();
        int nurb = glu.gluNewNurbsRenderer();
        int deleted = glu.gluNewTess();
        glu.gluDeleteTess(deleted);
        try {
            List<Runnable> calls = new ArrayList<>();
            for (int handle : new int[] {0, -1, quad, nurb, deleted, tess}) {
                calls.add(() -> glu.gluTessCallback(handle, GLU_TESS_COMBINE_DATA + 1, sink,
                        "begin", "(I)V", 0, 0, 0, 0, 0));
                calls.add(() -> glu.gluQuadricCallback(handle, GLU_TESS_BEGIN, sink, "error",
                        "(I)V"));
                calls.add(() -> glu.gluNurbsCallback(handle, GLU_TESS_VERTEX, sink, "error",
                        "(I)V"));
            }
            for (Runnable call : calls)
                assertEquals(WRONG_WHICH,
                        assertThrows(IllegalArgumentException.class, call::run).getMessage());
        } finally {
            glu.gluDeleteQuadric(quad);
            glu.gluDeleteNurbsRenderer(nurb);
        }
    }

    static Stream<Arguments> dispatchErrors() {
        return Stream.of(
                Arguments.of(GLU_TESS_BEGIN, "nope", "(I)V", new int[5], false,
                        "could not find the java callback method: nope (I)V"),
                Arguments.of(GLU_TESS_VERTEX_DATA, "vertexData", "([D)V", new int[] {3, 0, 0, 0, 0},
                        false, "too few arguments in registered callback function"),
                Arguments.of(GLU_TESS_VERTEX, "vertexInt", "(I)V", new int[] {3, 0, 0, 0, 0}, false,
                        "vertexInt(arg #1): Type is not an array"),
                Arguments.of(GLU_TESS_VERTEX, "vertex", "([D)V", new int[] {4, 0, 0, 0, 0}, false,
                        "vertex(arg #1): 4 elements of 8 bytes exceed the 24 bytes of GLU's data"),
                Arguments.of(GLU_TESS_VERTEX, "vertex", "([D)V", new int[] {-1, 0, 0, 0, 0}, false,
                        "vertex(arg #1): negative element count -1"),
                Arguments.of(GLU_TESS_COMBINE, "combine", "([D[D[F[D)V", new int[] {4, 8, 4, 3, 0},
                        true, "First Array of GLU_TESS_COMBINE cannot exceed 3 elements !"),
                Arguments.of(GLU_TESS_COMBINE, "combine", "([D[D[F[D)V", new int[] {3, 6, 4, 3, 0},
                        true, "Secound Array of GLU_TESS_COMBINE must be a multiple of 4 !"),
                Arguments.of(GLU_TESS_COMBINE, "combine", "([D[D[F[D)V", new int[] {3, 8, 5, 3, 0},
                        true, "First Array of GLU_TESS_COMBINE cannot exceed 4 elements !"),
                Arguments.of(GLU_TESS_COMBINE, "combine", "([D[D[F[D)V", new int[] {3, 16, 4, 3, 0},
                        true, "combine(arg #2): 4 elements of 8 bytes exceed the 24 bytes of GLU's data"),
                Arguments.of(GLU_TESS_COMBINE_DATA, "combineData", "([D[D[F[D[I)V",
                        new int[] {4, 8, 4, 3, 1}, true,
                        "First Array of GLU_TESS_COMBINE_DATA cannot exceed 3 elements !"),
                Arguments.of(GLU_TESS_COMBINE_DATA, "combineData", "([D[D[F[D[I)V",
                        new int[] {3, 6, 4, 3, 1}, true,
                        "Secound Array of GLU_TESS_COMBINE_DATA must be a multiple of 4 !"),
                Arguments.of(GLU_TESS_COMBINE_DATA, "combineData", "([D[D[F[D[I)V",
                        new int[] {3, 8, 5, 3, 1}, true,
                        "First Array of GLU_TESS_COMBINE_DATA cannot exceed 4 elements !"),
                Arguments.of(GLU_TESS_COMBINE_DATA, "combineData", "([D[D[F[D[I)V",
                        new int[] {3, 8, 4, 3, 2}, true,
                        "combineData(arg #5): 2 elements of 4 bytes exceed the 4 bytes of GLU's data"));
    }

    @ParameterizedTest(name = "{1}{2} {3}")
    @MethodSource("dispatchErrors")
    void aDispatchErrorRaisesItsMessageAndJavaIsNotCalled(int which, String method,
            String signature, int[] n, boolean star, String message) {
        glu.gluTessCallback(tess, which, sink, method, signature, n[0], n[1], n[2], n[3], n[4]);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> tessellate(star));
        assertEquals(message, e.getMessage());
        assertEquals(List.of(), sink.calls);
    }

    @Test
    void aCallbackWithoutARegistrationRaisesTheMissingEntry() {
        int other = glu.gluNewTess();
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        // The other tessellator takes the shared key over, and its deletion drops it.
        glu.gluTessCallback(other, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluDeleteTess(other);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> tessellate(false));
        assertEquals("could not find the java callback entry", e.getMessage());
    }

    @Test
    void aQuadricErrorReachesTheMethodRegisteredLastUnderTheSharedCode() {
        int quad = glu.gluNewQuadric();
        Sink tessSink = new Sink();
        Sink quadSink = new Sink();
        try {
            glu.gluTessCallback(tess, GLU_TESS_ERROR, tessSink, "error", "(I)V", 0, 0, 0, 0, 0);
            glu.gluQuadricCallback(quad, GLU_ERROR, quadSink, "error", "(I)V");
            glu.gluQuadricDrawStyle(quad, 12345);
            assertEquals(List.of("error " + GLU_INVALID_ENUM), quadSink.calls);
            assertEquals(List.of(), tessSink.calls);

            glu.gluTessCallback(tess, GLU_TESS_ERROR, tessSink, "error", "(I)V", 0, 0, 0, 0, 0);
            glu.gluQuadricNormals(quad, 12345);
            assertEquals(List.of("error " + GLU_INVALID_ENUM), tessSink.calls);
            assertEquals(1, quadSink.calls.size());
        } finally {
            glu.gluDeleteQuadric(quad);
        }
    }

    @Test
    void anErrorReportedWhileAnArrayIsLentReachesJava() {
        glu.gluTessCallback(tess, GLU_TESS_ERROR, sink, "error", "(I)V", 0, 0, 0, 0, 0);
        double[] value = {7};
        glu.gluGetTessProperty(tess, 12345, value);
        assertEquals(List.of("error " + GLU_INVALID_ENUM), sink.calls);
        assertEquals(0, value[0]);
    }

    @Test
    void aNurbsErrorReachesJava() {
        int nurb = glu.gluNewNurbsRenderer();
        try {
            glu.gluNurbsCallback(nurb, GLU_ERROR, sink, "error", "(I)V");
            float[] knots = {0, 0, 1, 1};
            float[] control = {0, 0, 0, 1, 1, 0};
            glu.gluBeginCurve(nurb);
            // An order above the knot count is an error.
            glu.gluNurbsCurve(nurb, 4, knots, 3, control, 8, GL_MAP1_VERTEX_3);
            glu.gluEndCurve(nurb);
            assertFalse(sink.calls.isEmpty());
            assertTrue(sink.calls.get(0).startsWith("error 1002"), sink.calls.toString());
        } finally {
            glu.gluDeleteNurbsRenderer(nurb);
        }
    }

    /** Deletes the tessellator that is calling it. */
    public static final class Deleter {
        final int tess;
        final List<String> refusals = new ArrayList<>();

        Deleter(int tess) {
            this.tess = tess;
        }

        public void begin(int type) {
            List<Runnable> calls = List.of(() -> glu.gluDeleteTess(tess),
                    () -> glu.gluTessVertex(tess, new double[3], new double[3]),
                    () -> glu.gluTessBeginPolygon(tess, (int[]) null));
            for (Runnable call : calls) {
                try {
                    call.run();
                } catch (IllegalStateException e) {
                    refusals.add(e.getMessage());
                }
            }
        }
    }

    @Test
    void aCallbackCannotUseOrDeleteTheTessellatorThatCallsIt() {
        Deleter d = new Deleter(tess);
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, d, "begin", "(I)V", 0, 0, 0, 0, 0);
        tessellate(false);
        assertEquals(List.of("gluDeleteTess: the GLU object is busy in a call that is calling back",
                "gluTessVertex: the GLU object is busy in a call that is calling back",
                "gluTessBeginPolygon: the GLU object is busy in a call that is calling back"),
                d.refusals);
        // Still alive: a new registration and polygon work.
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        tessellate(false);
        assertEquals(List.of("begin " + GL_TRIANGLES), sink.calls);
    }

    @Test
    void handlesOfAnotherKindOrDeletedOnesAreNeverHandedToGlu() {
        int quad = glu.gluNewQuadric();
        glu.gluTessCallback(tess, GLU_TESS_BEGIN, sink, "begin", "(I)V", 0, 0, 0, 0, 0);
        glu.gluQuadricCallback(quad, GLU_ERROR, sink, "error", "(I)V");
        // A quadric is no tessellator, nor the reverse; nothing reaches GLU.
        glu.gluTessBeginPolygon(quad, (int[]) null);
        glu.gluTessVertex(quad, new double[] {0, 0, 0}, (double[]) null);
        glu.gluTessEndPolygon(quad);
        glu.gluDeleteTess(quad);
        glu.gluQuadricDrawStyle(tess, 12345);
        glu.gluSphere(tess, 1, 8, 8);
        for (int garbage : new int[] {0, -1, Integer.MAX_VALUE, 0x7ff0000})
            glu.gluTessEndPolygon(garbage);
        assertEquals(List.of(), sink.calls);

        // The quadric survived the tessellator delete and still reports its errors.
        glu.gluQuadricDrawStyle(quad, 12345);
        assertEquals(List.of("error " + GLU_INVALID_ENUM), sink.calls);
        glu.gluDeleteQuadric(quad);
        glu.gluQuadricDrawStyle(quad, 12345);
        assertEquals(1, sink.calls.size());
        int next = glu.gluNewQuadric();
        glu.gluDeleteQuadric(next);
        assertTrue(next != quad, "handles are not given out again");
    }

    @Test
    void aShortOrNullVertexLocationIsRefusedBeforeGluSeesIt() {
        glu.gluTessCallback(tess, GLU_TESS_VERTEX, sink, "vertex", "([D)V", 3, 0, 0, 0, 0);
        glu.gluTessBeginPolygon(tess, (int[]) null);
        glu.gluTessBeginContour(tess);
        assertEquals("gluTessVertex: the location has 2 doubles, 3 needed",
                assertThrows(IllegalArgumentException.class,
                        () -> glu.gluTessVertex(tess, new double[] {0, 0}, new double[3]))
                        .getMessage());
        assertEquals("gluTessVertex: the location has 0 doubles, 3 needed",
                assertThrows(IllegalArgumentException.class,
                        () -> glu.gluTessVertex(tess, null, new double[3])).getMessage());
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);
        assertEquals(List.of(), sink.calls);
    }
}
