package tarvek;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.concurrent.ConcurrentHashMap;

/**
 * GLU's tessellator with its callbacks as a {@link GLUTessellatorCallback}
 * and its polygon and vertex data as Java objects: no JNI signature, no
 * element count.
 *
 * <pre>
 * GLUTessellation tessellation = new GLUTessellation(glu);
 * int tess = glu.gluNewTess();
 * tessellation.gluTessCallback(tess, new GLUTessellatorCallbackAdapter() {
 *     public void begin(int type) { gl.glBegin(type); }
 *     public void vertex(Object data) { gl.glVertex3dv((double[]) data); }
 *     public void end() { gl.glEnd(); }
 *     public Object combine(double[] coords, Object[] data, float[] weight) { return coords; }
 * });
 * tessellation.gluTessBeginPolygon(tess, null);
 * glu.gluTessBeginContour(tess);
 * for (double[] p : points)
 *     tessellation.gluTessVertex(tess, p, p);
 * glu.gluTessEndContour(tess);
 * tessellation.gluTessEndPolygon(tess);      // the callbacks run here
 * tessellation.gluDeleteTess(tess);
 * </pre>
 *
 * <p>Each tessellator calls its own callback object, however many
 * tessellators work under one GL context: the registration of GLU's data
 * callbacks under a context is one dispatcher for all of them, which finds
 * the tessellator by the polygon data it receives. The tessellator's other
 * calls (contours, properties, normals) are {@link GLUFunc}'s. A
 * name-and-signature registration of a data callback code
 * ({@code GLU_TESS_BEGIN_DATA} to {@code GLU_TESS_COMBINE_DATA}) under the
 * same context takes the place of the dispatcher, and the other way round.
 */
public final class GLUTessellation {
    /** The first int of the polygon data of this class's polygons. */
    private static final int MARK = 0x7e55da7a;
    private static final int POLYGON_INTS = 2;

    /** Each kind of callback: its methods, GLU's data code, and the dispatcher's method. */
    private enum Kind {
        BEGIN(GLUEnum.GLU_TESS_BEGIN_DATA, "begin", "(I[I)V", new int[] {POLYGON_INTS, 0, 0, 0, 0},
                int.class),
        EDGE_FLAG(GLUEnum.GLU_TESS_EDGE_FLAG_DATA, "edgeFlag", "(Z[I)V",
                new int[] {POLYGON_INTS, 0, 0, 0, 0}, boolean.class),
        VERTEX(GLUEnum.GLU_TESS_VERTEX_DATA, "vertex", "([I[I)V", new int[] {1, POLYGON_INTS, 0, 0, 0},
                Object.class),
        END(GLUEnum.GLU_TESS_END_DATA, "end", "([I)V", new int[] {POLYGON_INTS, 0, 0, 0, 0}),
        ERROR(GLUEnum.GLU_TESS_ERROR_DATA, "error", "(I[I)V", new int[] {POLYGON_INTS, 0, 0, 0, 0},
                int.class),
        // Coordinates, the four vertices' indices, the weights, the new vertex's index.
        COMBINE(GLUEnum.GLU_TESS_COMBINE_DATA, "combine", "([D[I[F[I[I)V",
                new int[] {3, 4, 4, 1, POLYGON_INTS}, double[].class, Object[].class, float[].class);

        final int code;
        final String dispatcher;
        final String signature;
        final int[] counts;
        final Method plain;
        final Method data;

        Kind(int code, String name, String signature, int[] counts, Class<?>... parameters) {
            this.code = code;
            this.dispatcher = name + "Data";
            this.signature = signature;
            this.counts = counts;
            Class<?>[] withData = Arrays.copyOf(parameters, parameters.length + 1);
            withData[parameters.length] = Object.class;
            try {
                plain = GLUTessellatorCallback.class.getMethod(name, parameters);
                data = GLUTessellatorCallback.class.getMethod(name + "Data", withData);
            } catch (NoSuchMethodException e) {
                throw new AssertionError(e);
            }
        }

        int bit() {
            return 1 << ordinal();
        }
    }

    /** The kinds a class overrides, as bits of their plain and, shifted by 8, data forms. */
    private static final ClassValue<Integer> OVERRIDDEN = new ClassValue<>() {
        @Override
        protected Integer computeValue(Class<?> type) {
            int bits = 0;
            for (Kind kind : Kind.values()) {
                if (overrides(type, kind.plain))
                    bits |= kind.bit();
                if (overrides(type, kind.data))
                    bits |= kind.bit() << 8;
            }
            return bits;
        }
    };

    private static boolean overrides(Class<?> type, Method method) {
        try {
            Class<?> by = type.getMethod(method.getName(), method.getParameterTypes()).getDeclaringClass();
            return by != GLUTessellatorCallbackAdapter.class && by != GLUTessellatorCallback.class;
        } catch (NoSuchMethodException e) {
            throw new AssertionError(e);
        }
    }

    /** What this class knows of a tessellator that has a callback object. */
    private static final class Tessellator {
        final int handle;
        /** The kinds GLU calls back for: once installed, GLU keeps them. */
        int installed;
        GLUTessellatorCallback callback;
        int overridden;
        Object polygon;
        /** The current polygon's vertex objects; vertex data carries index + 1, 0 for null. */
        final List<Object> vertices = new ArrayList<>();

        Tessellator(int handle) {
            this.handle = handle;
        }

        synchronized int add(Object vertex) {
            if (vertex == null)
                return 0;
            vertices.add(vertex);
            return vertices.size();
        }

        synchronized Object vertex(int index) {
            if (index == 0)
                return null;
            if (index < 0 || index > vertices.size())
                throw new IllegalStateException("tessellator " + handle
                        + ": a vertex whose data was not given through GLUTessellation.gluTessVertex");
            return vertices.get(index - 1);
        }

        synchronized void startPolygon(Object data) {
            polygon = data;
            vertices.clear();
        }

        synchronized Object polygon() {
            return polygon;
        }

        synchronized GLUTessellatorCallback callback() {
            return callback;
        }

        /** Whether the data form of a kind is the one to call. */
        synchronized boolean dataForm(Kind kind) {
            return (overridden & kind.bit() << 8) != 0;
        }
    }

    private static final Map<Integer, Tessellator> TESSELLATORS = new ConcurrentHashMap<>();
    /** Never deleted: the registry's entries of the dispatcher record it, so that no deletion of a
     * program's tessellator takes them away from the others. */
    private static int anchor;
    private static final Object ANCHOR_LOCK = new Object();
    private static final Dispatcher DISPATCHER = new Dispatcher();
    private static final GLContext CONTEXT_PROBE = new GLContext();
    private static final GLUFunc ERROR_TEXTS = new GLUFuncKoxJNI();

    private final GLUFunc glu;

    /**
     * The interface form over the given GLU entry points.
     *
     * @param glu the GLU entry points that the tessellator calls go through
     */
    public GLUTessellation(GLUFunc glu) {
        this.glu = Objects.requireNonNull(glu, "glu");
    }

    /**
     * Registers the kinds of callback that the object overrides for a
     * tessellator, in place of its earlier object. Register while the GL
     * context that will be current during the tessellator's calls is current.
     * GLU keeps a kind it once called back for: a later object that does not
     * override it gets its adapter's empty method (an edge flag callback
     * keeps GLU giving separate triangles).
     *
     * @param tess a tessellator of {@link GLUFunc#gluNewTess()}
     * @param callback the methods to call
     * @throws IllegalStateException when no GL context is current on the calling thread
     * @throws IllegalArgumentException when tess is not a live tessellator
     * @throws NullPointerException when callback is null
     */
    public void gluTessCallback(int tess, GLUTessellatorCallback callback) {
        Objects.requireNonNull(callback, "gluTessCallback: the callback is null");
        if (CONTEXT_PROBE.gljIsContextCurrentNative(0))
            throw new IllegalStateException("gluTessCallback: no GL context is current on this thread;"
                    + " register while the context of the tessellator's calls is current");
        if (!isTessellator(tess))
            throw new IllegalArgumentException("gluTessCallback: " + tess + " is not a live tessellator");
        int overridden = OVERRIDDEN.get(callback.getClass());
        Tessellator known = TESSELLATORS.get(tess);
        int kinds = (overridden | overridden >> 8) & 0xff;
        if (known != null) {
            synchronized (known) {
                kinds |= known.installed;
            }
        }
        // Every kind GLU calls back for needs the dispatcher under this context.
        synchronized (ANCHOR_LOCK) {
            if (anchor == 0)
                anchor = glu.gluNewTess();
            for (Kind kind : Kind.values()) {
                if ((kinds & kind.bit()) == 0)
                    continue;
                int[] n = kind.counts;
                glu.gluTessCallback(tess, kind.code, DISPATCHER, kind.dispatcher, kind.signature,
                        n[0], n[1], n[2], n[3], n[4]);
                glu.gluTessCallback(anchor, kind.code, DISPATCHER, kind.dispatcher, kind.signature,
                        n[0], n[1], n[2], n[3], n[4]);
            }
        }
        Tessellator t = TESSELLATORS.computeIfAbsent(tess, Tessellator::new);
        synchronized (t) {
            t.installed |= kinds;
            t.callback = callback;
            t.overridden = overridden;
        }
    }

    /**
     * Begins a polygon whose data is the given object; the data forms of the
     * callbacks receive it. The vertex objects of the tessellator's previous
     * polygon are let go.
     *
     * @param tess a tessellator with a callback object
     * @param polygonData the polygon's object; may be null
     * @throws IllegalStateException when tess has no callback object of {@link #gluTessCallback}
     */
    public void gluTessBeginPolygon(int tess, Object polygonData) {
        Tessellator t = registered(tess, "gluTessBeginPolygon");
        try {
            // GLU reports a dropped polygon here, with that polygon's data.
            glu.gluTessBeginPolygon(tess, new int[] {MARK, tess});
        } finally {
            t.startPolygon(polygonData);
        }
    }

    /**
     * Gives the tessellator a vertex whose data is the given object; the
     * vertex callbacks receive it, the very object.
     *
     * @param tess a tessellator with a callback object
     * @param location x, y and z, read during the call
     * @param vertexData the vertex's object; may be null
     * @throws IllegalStateException when tess has no callback object of {@link #gluTessCallback}
     * @throws IllegalArgumentException when location has fewer than 3 elements
     */
    public void gluTessVertex(int tess, double[] location, Object vertexData) {
        Tessellator t = registered(tess, "gluTessVertex");
        glu.gluTessVertex(tess, location, new int[] {t.add(vertexData)});
    }

    /**
     * Ends the polygon, which calls the callbacks, and lets go of its objects.
     *
     * @param tess a tessellator with a callback object
     * @throws IllegalStateException when tess has no callback object of {@link #gluTessCallback}
     */
    public void gluTessEndPolygon(int tess) {
        Tessellator t = registered(tess, "gluTessEndPolygon");
        try {
            glu.gluTessEndPolygon(tess);
        } finally {
            t.startPolygon(null);
        }
    }

    /**
     * Deletes a tessellator and forgets its callback object and data. GLU may
     * report an unfinished polygon to the callback while it deletes.
     *
     * @param tess the tessellator
     */
    public void gluDeleteTess(int tess) {
        try {
            glu.gluDeleteTess(tess);
        } finally {
            if (!isTessellator(tess))
                TESSELLATORS.remove(tess);
        }
    }

    private static Tessellator registered(int tess, String func) {
        Tessellator t = TESSELLATORS.get(tess);
        if (t == null)
            throw new IllegalStateException(func + ": tessellator " + tess
                    + " has no callback object; give it one with gluTessCallback(tess, callback)");
        return t;
    }

    // A handle that names no tessellator leaves the property untouched; one
    // that another thread's call holds is alive.
    private boolean isTessellator(int tess) {
        double[] rule = {Double.NaN};
        try {
            glu.gluGetTessProperty(tess, GLUEnum.GLU_TESS_WINDING_RULE, rule);
        } catch (IllegalStateException busy) {
            return true;
        }
        return !Double.isNaN(rule[0]);
    }

    /** The one object that GLU's data callbacks call, under every context, for every tessellator. */
    private static final class Dispatcher {
        private static Tessellator of(int[] polygon, String what) {
            if (polygon[0] != MARK)
                throw new IllegalStateException(what);
            Tessellator t = TESSELLATORS.get(polygon[1]);
            if (t == null)
                throw new IllegalStateException("tessellator " + polygon[1] + " was deleted");
            return t;
        }

        private static Tessellator of(int[] polygon) {
            return of(polygon, "a tessellator called back for a polygon not begun with"
                    + " GLUTessellation.gluTessBeginPolygon");
        }

        void beginData(int type, int[] polygon) {
            Tessellator t = of(polygon);
            if (t.dataForm(Kind.BEGIN))
                t.callback().beginData(type, t.polygon());
            else
                t.callback().begin(type);
        }

        void edgeFlagData(boolean flag, int[] polygon) {
            Tessellator t = of(polygon);
            if (t.dataForm(Kind.EDGE_FLAG))
                t.callback().edgeFlagData(flag, t.polygon());
            else
                t.callback().edgeFlag(flag);
        }

        void vertexData(int[] vertex, int[] polygon) {
            Tessellator t = of(polygon);
            if (t.dataForm(Kind.VERTEX))
                t.callback().vertexData(t.vertex(vertex[0]), t.polygon());
            else
                t.callback().vertex(t.vertex(vertex[0]));
        }

        void endData(int[] polygon) {
            Tessellator t = of(polygon);
            if (t.dataForm(Kind.END))
                t.callback().endData(t.polygon());
            else
                t.callback().end();
        }

        // Outside a polygon of this class GLU has no data to name the tessellator by.
        void errorData(int errnum, int[] polygon) {
            Tessellator t = of(polygon, "GLU error " + errnum + " (" + ERROR_TEXTS.gluErrorString(errnum)
                    + ") outside a polygon begun with GLUTessellation.gluTessBeginPolygon");
            if (t.dataForm(Kind.ERROR))
                t.callback().errorData(errnum, t.polygon());
            else
                t.callback().error(errnum);
        }

        void combineData(double[] coords, int[] four, float[] weight, int[] made, int[] polygon) {
            Tessellator t = of(polygon);
            Object[] data = new Object[4];
            for (int i = 0; i < 4; i++)
                data[i] = t.vertex(four[i]);
            Object vertex = t.dataForm(Kind.COMBINE)
                    ? t.callback().combineData(coords, data, weight, t.polygon())
                    : t.callback().combine(coords, data, weight);
            made[0] = t.add(vertex);
        }
    }
}
