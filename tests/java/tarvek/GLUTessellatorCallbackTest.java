package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.GL_TRIANGLES;
import static tarvek.GLUEnum.*;
import static tarvek.GLUTessellationTest.CONCAVE;
import static tarvek.GLUTessellationTest.HOLE;
import static tarvek.GLUTessellationTest.STAR;

import java.util.ArrayList;
import java.util.Collections;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The interface form of the tessellator callbacks against what C callbacks receive from GLU. */
class GLUTessellatorCallbackTest extends GlxContextTest {
    private final GLUTessellation tessellation = new GLUTessellation(glu);
    private final List<Integer> made = new ArrayList<>();

    private int newTess() {
        int tess = glu.gluNewTess();
        made.add(tess);
        return tess;
    }

    @AfterEach
    void deleteTessellators() {
        for (int tess : made)
            tessellation.gluDeleteTess(tess);
    }

    /**
     * Records as the C reference does (1 type 0 0, 2 x y z, 3 0 0 0), and every
     * object it receives; combine makes a new double[] of the coordinates.
     */
    static class Recorder extends GLUTessellatorCallbackAdapter {
        final GLUTessellationTest.Recorder log = new GLUTessellationTest.Recorder();
        final Set<Object> received = Collections.newSetFromMap(new IdentityHashMap<>());
        final Set<Object> combined = Collections.newSetFromMap(new IdentityHashMap<>());
        final List<Object> polygons = new ArrayList<>();
        final List<String> errors = new ArrayList<>();

        double[] records() {
            return log.records();
        }

        void vertexSeen(Object data) {
            received.add(data);
            log.vertex((double[]) data);
        }

        Object made(double[] coords, Object[] data) {
            for (Object d : data)
                if (d != null)
                    received.add(d);
            double[] v = coords.clone();
            combined.add(v);
            return v;
        }
    }

    /** The plain forms. */
    static class Plain extends Recorder {
        @Override
        public void begin(int type) {
            log.begin(type);
        }

        @Override
        public void vertex(Object data) {
            vertexSeen(data);
        }

        @Override
        public void end() {
            log.end();
        }

        @Override
        public Object combine(double[] coords, Object[] data, float[] weight) {
            return made(coords, data);
        }

        @Override
        public void error(int errnum) {
            errors.add("error " + errnum);
        }
    }

    /** The data forms, each noting the polygon object it receives. */
    static class WithData extends Recorder {
        @Override
        public void beginData(int type, Object polygon) {
            polygons.add(polygon);
            log.begin(type);
        }

        @Override
        public void vertexData(Object data, Object polygon) {
            polygons.add(polygon);
            vertexSeen(data);
        }

        @Override
        public void endData(Object polygon) {
            polygons.add(polygon);
            log.end();
        }

        @Override
        public Object combineData(double[] coords, Object[] data, float[] weight, Object polygon) {
            polygons.add(polygon);
            return made(coords, data);
        }

        @Override
        public void errorData(int errnum, Object polygon) {
            errors.add("error " + errnum + " " + polygon);
        }
    }

    /** One polygon fed to one tessellator, one contour call at a time. */
    private final class Feed {
        final int tess;
        final GLUTessellationTest.Polygon polygon;
        final List<Object> given = new ArrayList<>();
        int contour;
        int point;

        Feed(int tess, GLUTessellationTest.Polygon polygon, Object data) {
            this.tess = tess;
            this.polygon = polygon;
            glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, polygon.winding);
            tessellation.gluTessBeginPolygon(tess, data);
        }

        /** Feeds the next contour; false when there is none. */
        boolean nextContour() {
            if (contour == polygon.contours.length)
                return false;
            glu.gluTessBeginContour(tess);
            for (int i = 0; i < polygon.contours[contour]; i++, point++) {
                double[] p = polygon.point(point);
                given.add(p);
                tessellation.gluTessVertex(tess, polygon.point(point), p);
            }
            glu.gluTessEndContour(tess);
            contour++;
            return true;
        }
    }

    /** Feeds a whole polygon to one tessellator and ends it. */
    private void tessellate(int tess, GLUTessellationTest.Polygon polygon, Object data) {
        Feed f = new Feed(tess, polygon, data);
        while (f.nextContour()) {
        }
        tessellation.gluTessEndPolygon(tess);
    }

    static double[] reference(GLUTessellationTest.Polygon p) {
        return GluReference.tessellate(p.xyz, p.contours, p.winding);
    }

    /** What a recorder received is what was given or what it made itself, the very objects. */
    static void assertOwnObjects(Recorder r, List<Object> given) {
        Set<Object> own = Collections.newSetFromMap(new IdentityHashMap<>());
        own.addAll(given);
        own.addAll(r.combined);
        for (Object o : r.received)
            assertTrue(own.contains(o), "an object that was neither given nor made: " + o);
    }

    static Stream<Arguments> pairs() {
        return Stream.of(Arguments.of(HOLE, STAR), Arguments.of(STAR, CONCAVE),
                Arguments.of(GLUTessellationTest.bigStar(2000), HOLE));
    }

    @ParameterizedTest(name = "{0} and {1}")
    @MethodSource("pairs")
    void twoTessellatorsAtOnceEachCallTheirOwnObject(GLUTessellationTest.Polygon a,
            GLUTessellationTest.Polygon b) {
        Plain plain = new Plain();
        WithData withData = new WithData();
        int ta = newTess();
        int tb = newTess();
        tessellation.gluTessCallback(ta, plain);
        tessellation.gluTessCallback(tb, withData);
        Object polygonB = new Object();
        Feed fa = new Feed(ta, a, "unused");
        Feed fb = new Feed(tb, b, polygonB);
        boolean more = true;
        while (more)
            more = fa.nextContour() | fb.nextContour();
        tessellation.gluTessEndPolygon(tb);
        tessellation.gluTessEndPolygon(ta);

        assertArrayEquals(reference(a), plain.records());
        assertArrayEquals(reference(b), withData.records());
        assertOwnObjects(plain, fa.given);
        assertOwnObjects(withData, fb.given);
        assertTrue(plain.polygons.isEmpty());
        assertTrue(withData.polygons.stream().allMatch(o -> o == polygonB), "the polygon's object");
        assertEquals(List.of(), plain.errors);
        assertEquals(List.of(), withData.errors);
    }

    @Test
    void deletingTheTessellatorRegisteredLastLeavesTheOthersCallingBack() {
        Plain first = new Plain();
        int ta = newTess();
        tessellation.gluTessCallback(ta, first);
        int tb = glu.gluNewTess();
        tessellation.gluTessCallback(tb, new Plain());
        tessellation.gluDeleteTess(tb);

        tessellate(ta, STAR, null);
        assertArrayEquals(reference(STAR), first.records());
    }

    @Test
    void aDroppedPolygonIsReportedToItsOwnTessellatorWithItsObject() {
        WithData a = new WithData();
        WithData b = new WithData();
        int ta = newTess();
        int tb = newTess();
        tessellation.gluTessCallback(ta, a);
        tessellation.gluTessCallback(tb, b);
        tessellation.gluTessBeginPolygon(tb, "b's polygon");
        tessellation.gluTessBeginPolygon(ta, "first");
        tessellation.gluTessBeginPolygon(ta, "second");
        tessellation.gluDeleteTess(ta);
        made.remove((Integer) ta);
        assertEquals(List.of("error " + GLU_TESS_MISSING_END_POLYGON + " first",
                "error " + GLU_TESS_MISSING_END_POLYGON + " second"), a.errors);
        assertEquals(List.of(), b.errors);
        tessellation.gluTessEndPolygon(tb);
    }

    @Test
    void aMistakeOutsideAPolygonOfTheInterfaceFormIsThrownFromTheCallThatMadeIt() {
        int tess = newTess();
        tessellation.gluTessCallback(tess, new WithData());
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> glu.gluTessBeginContour(tess));
        assertEquals("GLU error " + GLU_TESS_MISSING_BEGIN_POLYGON + " ("
                + glu.gluErrorString(GLU_TESS_MISSING_BEGIN_POLYGON)
                + ") outside a polygon begun with GLUTessellation.gluTessBeginPolygon", e.getMessage());
        // GLU began a polygon of its own, without data: ending it calls nothing back.
        glu.gluTessEndContour(tess);
        glu.gluTessEndPolygon(tess);
    }

    /** Overrides begin in both forms, vertex and end, and optionally the edge flag or combine. */
    static class Chosen extends Plain {
        final List<String> calls = new ArrayList<>();

        @Override
        public void beginData(int type, Object polygon) {
            calls.add("beginData");
            super.begin(type);
        }

        @Override
        public void begin(int type) {
            calls.add("begin");
        }
    }

    @Test
    void onlyTheKindsAClassOverridesAreRegisteredAndTheDataFormWins() {
        double[] c = reference(CONCAVE);
        boolean fan = false;
        for (int i = 0; i < c.length; i += 4)
            fan |= c[i] == 1 && c[i + 1] != GL_TRIANGLES;
        assertTrue(fan, "C's GLU gives the concave polygon as more than separate triangles");

        // Without edge flags, what C gives; begin in its data form only.
        Chosen chosen = new Chosen();
        int tess = newTess();
        tessellation.gluTessCallback(tess, chosen);
        tessellate(tess, CONCAVE, null);
        assertArrayEquals(c, chosen.records());
        assertTrue(chosen.calls.stream().allMatch("beginData"::equals), chosen.calls.toString());

        // An edge flag callback makes GLU give separate triangles.
        List<Boolean> flags = new ArrayList<>();
        Plain flagged = new Plain() {
            @Override
            public void edgeFlag(boolean boundary) {
                flags.add(boundary);
            }
        };
        int other = newTess();
        tessellation.gluTessCallback(other, flagged);
        tessellate(other, CONCAVE, null);
        double[] r = flagged.records();
        for (int i = 0; i < r.length; i += 4)
            if (r[i] == 1)
                assertEquals(GL_TRIANGLES, (int) r[i + 1]);
        assertTrue(flags.contains(true) && flags.contains(false), flags.toString());

        // Without a combine callback GLU says where one was needed.
        Recorder errorsOnly = new Recorder() {
            @Override
            public void error(int errnum) {
                errors.add("error " + errnum);
            }
        };
        int third = newTess();
        tessellation.gluTessCallback(third, errorsOnly);
        tessellate(third, STAR, null);
        assertTrue(errorsOnly.errors.contains("error " + GLU_TESS_NEED_COMBINE_CALLBACK),
                errorsOnly.errors.toString());
    }

    @Test
    void aRegistrationWithNoContextCurrentIsRefused() throws Exception {
        int tess = newTess();
        Throwable[] thrown = {null};
        Thread t = new Thread(() -> {
            try {
                tessellation.gluTessCallback(tess, new Plain());
            } catch (Throwable e) {
                thrown[0] = e;
            }
        });
        t.start();
        t.join();
        assertEquals(IllegalStateException.class, thrown[0].getClass());
        assertEquals("gluTessCallback: no GL context is current on this thread;"
                + " register while the context of the tessellator's calls is current", thrown[0].getMessage());
    }

    @Test
    void mistakesOfTheInterfaceFormSaySo() {
        int tess = newTess();
        IllegalStateException unregistered = assertThrows(IllegalStateException.class,
                () -> tessellation.gluTessBeginPolygon(tess, null));
        assertEquals("gluTessBeginPolygon: tessellator " + tess
                + " has no callback object; give it one with gluTessCallback(tess, callback)",
                unregistered.getMessage());
        int quadric = glu.gluNewQuadric();
        try {
            IllegalArgumentException notTess = assertThrows(IllegalArgumentException.class,
                    () -> tessellation.gluTessCallback(quadric, new Plain()));
            assertEquals("gluTessCallback: " + quadric + " is not a live tessellator", notTess.getMessage());
        } finally {
            glu.gluDeleteQuadric(quadric);
        }
        assertThrows(NullPointerException.class, () -> tessellation.gluTessCallback(tess, null));

        // Vertex data the interface form did not give cannot be taken for its objects.
        tessellation.gluTessCallback(tess, new Plain());
        tessellation.gluTessBeginPolygon(tess, null);
        glu.gluTessBeginContour(tess);
        for (int i = 0; i < 3; i++)
            glu.gluTessVertex(tess, CONCAVE.point(i), new int[] {1000 + i});
        glu.gluTessEndContour(tess);
        IllegalStateException foreign = assertThrows(IllegalStateException.class,
                () -> glu.gluTessEndPolygon(tess));
        assertEquals("tessellator " + tess
                + ": a vertex whose data was not given through GLUTessellation.gluTessVertex",
                foreign.getMessage());
    }

    @Test
    void aLaterObjectTakesTheTessellatorOver() {
        int tess = newTess();
        Plain first = new Plain();
        WithData second = new WithData();
        tessellation.gluTessCallback(tess, first);
        tessellation.gluTessCallback(tess, second);
        Object polygon = new Object();
        tessellate(tess, HOLE, polygon);
        assertEquals(0, first.records().length);
        assertArrayEquals(reference(HOLE), second.records());
        assertSame(polygon, second.polygons.get(0));
    }
}
