package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.function.BooleanSupplier;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Handles, fields and threads the natives must refuse, and their messages;
 * in child JVMs that have nothing but Xlib's own error handler, which ends
 * the process on the first X error it sees.
 */
class ContextMisuseTest {
    private static final int GARBAGE = 0x1234567;
    private static final int GARBAGE_XID = 0x1ffff01;

    /** Child: runs one scenario and reports on standard error. */
    public static void main(String[] args) throws Exception {
        switch (args[0]) {
        case "garbage":
            garbage();
            break;
        case "messages":
            messages();
            break;
        case "fields":
            fields(args[1], args[2]);
            break;
        case "recover":
            recover();
            break;
        default:
            throw new AssertionError(args[0]);
        }
        System.err.println("alive");
    }

    private static void result(String what, Object value) {
        System.err.println("result " + what + ": " + value);
    }

    private static void section(String name) {
        System.err.println("== " + name);
    }

    /** Every context native with handles that the table does not know. */
    private static void garbage() {
        GLFunc gl = new GLFuncKoxJNI();
        GLContext stale = new GLContext().setOffscreen(true).setSize(4, 4);
        result("stale open", stale.openOpenGLNative());
        int sd = stale.getDisplayHandle(), sc = stale.getContextHandle(), sw = stale.getWindowHandle(),
                sp = stale.getPixmapHandle();
        result("stale destroy", stale.destroy());

        GLContext good = new GLContext().setOffscreen(true).setSize(4, 4);
        result("good open", good.openOpenGLNative());
        int d = good.getDisplayHandle(), c = good.getContextHandle(), w = good.getWindowHandle(),
                p = good.getPixmapHandle();
        result("good free", good.release());
        GLContext other = new GLContext().setOffscreen(true).setSize(4, 4);
        result("good other open", other.openOpenGLNative());
        result("good other free", other.release());
        int od = other.getDisplayHandle();

        Map<String, BooleanSupplier> calls = new LinkedHashMap<>();
        calls.put("current garbage display", () -> good.gljMakeCurrentNative(GARBAGE, w, c));
        calls.put("current garbage context", () -> good.gljMakeCurrentNative(d, w, GARBAGE));
        calls.put("current display as context", () -> good.gljMakeCurrentNative(d, w, d));
        calls.put("current context as display", () -> good.gljMakeCurrentNative(c, w, c));
        calls.put("current stale", () -> good.gljMakeCurrentNative(sd, sw, sc));
        calls.put("current stale context", () -> good.gljMakeCurrentNative(d, w, sc));
        calls.put("current with another context's display", () -> good.gljMakeCurrentNative(od, w, c));
        calls.put("current garbage drawable", () -> good.gljMakeCurrentNative(d, GARBAGE_XID, c));
        calls.put("current on the X pixmap", () -> good.gljMakeCurrentNative(d, p, c));
        calls.put("current on the root window", () -> good.gljMakeCurrentNative(d, rootWindow(), c));
        calls.put("free garbage", () -> good.gljFreeNative(GARBAGE, 0, 0));
        calls.put("free stale", () -> good.gljFreeNative(sd, sw, sc));
        calls.put("free context as display", () -> good.gljFreeNative(c, w, c));
        calls.put("swap garbage display", () -> good.gljSwapNative(GARBAGE, w, 0, true));
        calls.put("swap stale", () -> good.gljSwapNative(sd, sw, 0, true));
        calls.put("swap garbage drawable", () -> good.gljSwapNative(d, GARBAGE_XID, 0, true));
        // The resizes must leave the live windows and pixmaps as they are.
        GLContext owner = new GLContext().setWindowHandle(rootWindow()).setOwnWindow(true).setSize(4, 4);
        result("good own window open", owner.openOpenGLNative());
        result("good own window free", owner.release());
        int ownWindow = owner.getWindowHandle();
        calls.put("resize garbage display", () -> {
            good.gljResizeNative(true, GARBAGE, ownWindow, 10, 10);
            return sizeIs(ownWindow, 4, 4);
        });
        calls.put("resize garbage window", () -> {
            good.gljResizeNative(true, d, GARBAGE_XID, 10, 10);
            return sizeIs(ownWindow, 4, 4);
        });
        calls.put("resize the GLX pixmap to nothing", () -> {
            good.gljResizeNative(true, d, w, -1, 0);
            return sizeIs(p, 4, 4);
        });
        calls.put("is current garbage", () -> good.gljIsContextCurrentNative(GARBAGE));
        calls.put("is current display as context", () -> good.gljIsContextCurrentNative(d));
        calls.put("is current stale", () -> good.gljIsContextCurrentNative(sc));
        calls.put("destroy garbage context", () -> destroyWith(d, GARBAGE, w, p));
        calls.put("destroy garbage display", () -> destroyWith(GARBAGE, c, w, p));
        calls.put("destroy stale", () -> destroyWith(sd, sc, sw, sp));
        calls.put("destroy display as context", () -> destroyWith(d, d, w, p));
        calls.put("copy garbage display", () -> copyWith(GARBAGE, p, 4, 4));
        calls.put("copy stale", () -> copyWith(sd, sp, 4, 4));
        calls.put("copy garbage pixmap", () -> copyWith(d, GARBAGE_XID, 4, 4));
        calls.put("copy beyond the pixmap", () -> copyWith(d, p, 400, 400));
        calls.put("copy negative size", () -> copyWith(d, p, -4, 4));
        calls.put("read without a current context", () -> {
            byte[] bytes = new byte[64];
            Arrays.fill(bytes, (byte) 0x11);
            int[] argb = new int[16];
            good.gljReadPixelGL2AWT(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, GL_BACK, bytes, argb);
            // GL reads nothing; the conversion sees the bytes as they were.
            return Arrays.stream(argb).allMatch(v -> v == 0x11111111);
        });
        calls.put("open on a garbage window", () -> new GLContext().setWindowHandle(GARBAGE_XID).setSize(8, 8).openOpenGLNative());
        calls.put("open sharing a garbage context", () -> {
            GLContext wanted = new GLContext().setOffscreen(true).setSize(8, 8);
            wanted.sharedGLContextNative = GARBAGE;
            return wanted.openOpenGLNative();
        });
        calls.put("open sharing a display handle", () -> {
            GLContext wanted = new GLContext().setOffscreen(true).setSize(8, 8);
            wanted.sharedGLContextNative = d;
            return wanted.openOpenGLNative();
        });
        // Past the Java layer's checks, straight into the fields the native reads.
        calls.put("open offscreen of negative size", () -> openOffscreenOfSize(-3, 8));
        calls.put("open offscreen of size 0", () -> openOffscreenOfSize(0, 0));
        for (Map.Entry<String, BooleanSupplier> call : calls.entrySet())
            result(call.getKey(), call.getValue().getAsBoolean());

        // The good context is still whole.
        result("good current", good.makeCurrent());
        gl.glClearColor(0f, 1f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        result("good renders", Integer.toHexString(good.readARGB(1, 1, 1, 1)[0]));
        result("good destroy", good.destroy());
        result("good other destroy", other.destroy());
        result("good own window destroy", owner.destroy());
    }

    private static boolean openOffscreenOfSize(int width, int height) {
        GLContext wanted = new GLContext().setOffscreen(true);
        wanted.createwinw = width;
        wanted.createwinh = height;
        return wanted.openOpenGLNative();
    }

    private static boolean sizeIs(int drawable, int width, int height) {
        int[] size = XWindowFixture.geometryOf(drawable);
        return size != null && size[0] == width && size[1] == height;
    }

    private static boolean destroyWith(int display, int context, int window, int pixmap) {
        GLContext bad = new GLContext();
        bad.displayHandle = display;
        bad.glContext = context;
        bad.windowHandle = window;
        bad.pixmapHandle = pixmap;
        boolean destroyed = bad.gljDestroyNative();
        boolean untouched = bad.displayHandle == display && bad.glContext == context
                && bad.windowHandle == window && bad.pixmapHandle == pixmap;
        if (!untouched)
            throw new AssertionError("a failed destroy wrote fields");
        return destroyed;
    }

    private static boolean copyWith(int display, int pixmap, int width, int height) {
        GLContext bad = new GLContext();
        bad.displayHandle = display;
        bad.pixmapHandle = pixmap;
        int[] dest = {5, 5};
        bad.gljCpyOffScrnImg2Buffer(width, height, GL_RGBA, dest);
        return dest[0] != 5;
    }

    private static int rootWindow() {
        XWindowFixture.open();
        return XWindowFixture.rootWindow();
    }

    /** A make-current that the server refuses, then a sound one on the context's own drawable. */
    private static void recover() {
        GLFunc gl = new GLFuncKoxJNI();
        GLContext c = new GLContext().setOffscreen(true).setSize(4, 4);
        result("open", c.openOpenGLNative());
        c.release();
        Map<String, Integer> targets = new LinkedHashMap<>();
        targets.put("garbage", GARBAGE_XID);
        targets.put("X pixmap", c.getPixmapHandle());
        targets.put("root window", rootWindow());
        float shade = 0f;
        for (Map.Entry<String, Integer> target : targets.entrySet()) {
            String name = target.getKey();
            result(name + " current", c.gljMakeCurrentNative(c.getDisplayHandle(), target.getValue(), c.getContextHandle()));
            // The native releases whatever is current: after a refusal that may be nothing.
            result(name + " release", c.gljFreeNative(c.getDisplayHandle(), 0, 0));
            result(name + " then own current", c.makeCurrent());
            shade += 0.25f;
            gl.glClearColor(0f, shade, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            result(name + " then renders", Integer.toHexString(c.readARGB(1, 1, 1, 1)[0]));
            c.release();
        }
        result("destroy", c.destroy());
    }

    /** Each failure with its message, one section each. */
    private static void messages() throws InterruptedException {
        section("window 0 without offscreen");
        result("open", new GLContext().openOpenGLNative());
        section("no context");
        result("current", new GLContext().gljMakeCurrentNative(1, 2, 0));
        section("free garbage");
        result("free", new GLContext().gljFreeNative(GARBAGE, 0, 0));
        section("garbage window");
        result("open", new GLContext().setWindowHandle(GARBAGE_XID).setSize(8, 8).openOpenGLNative());

        section("another thread");
        GLContext held = new GLContext().setOffscreen(true).setSize(4, 4);
        CountDownLatch opened = new CountDownLatch(1);
        CountDownLatch done = new CountDownLatch(1);
        Thread holder = new Thread(() -> {
            held.open();
            opened.countDown();
            try {
                done.await();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            held.destroy();
        });
        holder.start();
        opened.await();
        result("current", held.makeCurrent());
        section("destroy while another thread holds it");
        result("destroy", held.destroy());
        done.countDown();
        holder.join();

        section("short array");
        GLContext c = new GLContext().setOffscreen(true).setSize(4, 4);
        c.open();
        c.gljReadPixelGL2AWT(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, GL_BACK, new byte[63], new int[16]);
        section("short int array");
        c.gljReadPixelGL2AWT(0, 0, 4, 4, GL_RGB, GL_UNSIGNED_BYTE, GL_BACK, new byte[48], new int[15]);
        section("unknown type");
        c.gljReadPixelGL2AWT(0, 0, 4, 4, GL_RGBA, 0x1234, GL_BACK, new byte[64]);
        section("destroy");
        result("destroy", c.destroy());
        section("destroy again, quiet");
        result("destroy", c.destroy());

        section("verbose open");
        GLContext.gljNativeDebug = true;
        GLContext v = new GLContext().setOffscreen(true).setSize(4, 4);
        result("open", v.openOpenGLNative());
        GLContext.gljNativeDebug = false;
        v.destroy();
        section("destroy again, verbose");
        result("destroy", v.destroy());
        section("end");
    }

    /** A GLContext class of the test's own that lacks one field, loaded apart from the real one. */
    private static void fields(String classes, String missing) throws Exception {
        try (URLClassLoader loader = new URLClassLoader(new URL[] {Path.of(classes).toUri().toURL()},
                ClassLoader.getPlatformClassLoader())) {
            Class<?> fake = Class.forName("tarvek.GLContext", true, loader);
            Object context = fake.getConstructor().newInstance();
            int before = XConnections.count();
            try {
                result("open", fake.getMethod("openOpenGLNative").invoke(context));
            } catch (InvocationTargetException e) {
                result("open threw", e.getCause());
            }
            result("X connections opened", XConnections.count() - before);
            if (missing.equals("gljNativeDebug"))
                result("destroy", fake.getMethod("gljDestroyNative").invoke(context));
        }
    }

    // ------------------------------------------------------------------

    private static List<String> lines(ChildJvm.Result r, String prefix) {
        return Arrays.stream(r.err.split("\n")).filter(l -> l.startsWith(prefix)).collect(Collectors.toList());
    }

    private static ChildJvm.Result child(String... args) {
        ChildJvm.Result r = ChildJvm.run(ContextMisuseTest.class, Map.of(), args);
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.endsWith("alive\n"), r::toString);
        return r;
    }

    @Test
    void garbageAndStaleHandlesToEveryContextNativeLeaveTheProcessAlive() {
        ChildJvm.Result r = child("garbage");
        Map<String, String> results = lines(r, "result ").stream().map(l -> l.substring(7).split(": ", 2))
                .collect(Collectors.toMap(a -> a[0], a -> a[1], (a, b) -> a + "," + b, LinkedHashMap::new));
        for (Map.Entry<String, String> e : results.entrySet()) {
            String name = e.getKey();
            boolean expected = name.startsWith("stale ") || name.startsWith("good ") || name.startsWith("resize ") || name.startsWith("read ");
            if (name.equals("good renders"))
                assertEquals("ff00ff00", e.getValue(), r::toString);
            else
                assertEquals(String.valueOf(expected), e.getValue(), () -> name + "\n" + r);
        }
    }

    /** The standard error text between one section marker and the next. */
    private static Map<String, String> sections(String err) {
        Map<String, String> sections = new LinkedHashMap<>();
        String[] parts = ("\n" + err).split("\n== ");
        for (String part : parts) {
            int end = part.indexOf('\n');
            // The split took the line end before the next marker.
            if (end > 0)
                sections.put(part.substring(0, end), part.substring(end + 1) + "\n");
        }
        return sections;
    }

    @Test
    void everyFailureSaysItsMessage() {
        Map<String, String> s = sections(child("messages").err);
        assertEquals("\nTarvek ERROR: given native window == NULL !\nresult open: false\n",
                s.get("window 0 without offscreen"));
        assertEquals("Tarvek ERROR: gljUse NO actual GC was created ...\nresult current: false\n", s.get("no context"));
        assertEquals("Tarvek: gljFree failed\nresult free: false\n", s.get("free garbage"));
        assertEquals("Tarvek ERROR: GETTING GC FAILED\nresult open: false\n",
                s.get("garbage window").replace("\nERROR while fetching XWindowAttributes\n", ""));
        assertEquals("Tarvek: gljMakeCurrent failed with GC\n  Another thread may be use it now ...\n"
                + "result current: false\n", s.get("another thread"));
        assertEquals("Tarvek: gljDestroy failed\nresult destroy: false\n",
                s.get("destroy while another thread holds it"));
        assertEquals("Tarvek ERROR: gljReadPixelGL2AWT: byte array too short (63 elements, 64 needed)\n",
                s.get("short array"));
        assertEquals("Tarvek ERROR: gljReadPixelGL2AWT: int array too short (15 elements, 16 needed)\n",
                s.get("short int array"));
        assertEquals("Tarvek ERROR: gljReadPixelGL2AWT: pixel format or type not known\n", s.get("unknown type"));
        assertEquals("result destroy: true\n", s.get("destroy"));
        assertEquals("result destroy: false\n", s.get("destroy again, quiet"));
        assertTrue(s.get("verbose open").contains("Tarvek: seeking visual loop# 0\n"), s::toString);
        assertTrue(s.get("verbose open").endsWith("result open: true\n"), s::toString);
        assertEquals("Tarvek: gljDestroy failed, GL context is 0\nresult destroy: false\n",
                s.get("destroy again, verbose"));
    }

    @Test
    void aRefusedMakeCurrentLeavesTheContextUsable() {
        ChildJvm.Result r = child("recover");
        List<String> expected = new ArrayList<>(List.of("result open: true"));
        String[] greens = {"ff004000", "ff008000", "ff00bf00"};
        int i = 0;
        for (String target : List.of("garbage", "X pixmap", "root window")) {
            expected.add("result " + target + " current: false");
            expected.add("result " + target + " release: true");
            expected.add("result " + target + " then own current: true");
            expected.add("result " + target + " then renders: " + greens[i++]);
        }
        expected.add("result destroy: true");
        assertEquals(expected, lines(r, "result "), r::toString);
    }

    @Test
    void aWindowHandleOfZeroOpensNoXConnection() {
        int before = XConnections.count();
        assertFalse(new GLContext().openOpenGLNative());
        assertEquals(before, XConnections.count());
    }

    /** Where the test's own GLContext classes are compiled; removed after each test. */
    @TempDir
    Path compiled;

    /** Compiles a GLContext of the test's own: the real one without the named field. */
    private Path contextWithout(String field) {
        try {
            Path dir = Files.createDirectories(compiled.resolve(field));
            Path source = dir.resolve("tarvek/GLContext.java");
            Files.createDirectories(source.getParent());
            String library = System.getProperty("java.library.path") + "/libTarvekKoxGljJNI"
                    + (GLContext.isJni12() ? "12" : "") + ".so";
            Files.writeString(source, "package tarvek;\n"
                    + "public class GLContext {\n"
                    + "    static { System.load(\"" + library + "\"); }\n"
                    + Stream.of("static boolean gljNativeDebug", "boolean offScreenRenderer = true",
                            "boolean doubleBuffer", "boolean stereoView", "boolean rgba = true", "int stencilBits",
                            "int accumSize", "int createwinw = 4", "int createwinh = 4", "boolean createOwnWindow",
                            "int sharedGLContextNative", "int windowHandle", "int pixmapHandle", "int displayHandle",
                            "int glContext", "int pData")
                            .filter(f -> !f.split(" =")[0].endsWith(" " + field))
                            .map(f -> "    public " + f + ";\n").collect(Collectors.joining())
                    + "    public GLContext() {}\n"
                    + "    public native boolean openOpenGLNative();\n"
                    + "    public native boolean gljDestroyNative();\n"
                    + "}\n");
            JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
            assertEquals(0, javac.run(null, null, null, "-d", dir.toString(), source.toString()));
            return dir;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    @Test
    void aMissingRequestFieldFailsTheOpenWithNoSuchFieldErrorBeforeAnyXRequest() {
        for (String field : List.of("offScreenRenderer", "createwinh", "windowHandle", "pixmapHandle", "glContext")) {
            ChildJvm.Result r = child("fields", contextWithout(field).toString(), field);
            String signature = field.equals("offScreenRenderer") ? " Z" : " I";
            assertEquals(List.of("result open threw: java.lang.NoSuchFieldError: tarvek.GLContext." + field
                    + signature, "result X connections opened: 0"), lines(r, "result "), r::toString);
        }
    }

    @Test
    void aMissingDebugFlagIsReportedAndTheOpenGoesOn() {
        ChildJvm.Result r = child("fields", contextWithout("gljNativeDebug").toString(), "gljNativeDebug");
        assertEquals(List.of("result open: true", "result X connections opened: 1", "result destroy: true"),
                lines(r, "result "), r::toString);
        assertTrue(r.err.startsWith("Tarvek: fverbose==0\n"), r::toString);
    }
}
