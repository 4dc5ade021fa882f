package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Component;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Window;
import java.awt.image.BufferedImage;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.Function;
import java.util.function.UnaryOperator;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import tarvek.examples.ModernScene;
import tarvek.examples.ModernSceneInC;

/**
 * The modern listeners of both components on the 3.3 core context a program
 * asks for: the modern scene's pixels against C's on the same context, the
 * order of both kinds of listener, and the modern wrapper.
 */
class GLModernListenerTest {
    private static final int W = 96;
    private static final int H = 72;
    private static final float TURN = 0.7f;

    private Window window;

    @BeforeAll
    static void connect() {
        assertTrue(XWindowFixture.open(), "an X server");
    }

    @AfterEach
    void close() throws Exception {
        if (window != null)
            EventQueue.invokeAndWait(window::dispose);
    }

    /** What the test asks of a component, either kind. */
    interface Host {
        Component component();

        void add(GLCanvas.Listener listener);

        void add(GLModernListener<? super GLCompat> listener);

        void remove(GLCanvas.Listener listener);

        void remove(GLModernListener<? super GLCompat> listener);

        GLCompat modernGL();

        void setModernWrapper(UnaryOperator<GLCompat> wrapper);

        GLUFunc glu();

        boolean render();

        BufferedImage readImage();

        /** Shows the component alone at W x H in a new window. */
        Window show(String title) throws Exception;
    }

    static Host canvas(GLContext request) {
        GLCanvas canvas = new GLCanvas(request);
        return new Host() {
            public Component component() { return canvas; }
            public void add(GLCanvas.Listener l) { canvas.addListener(l); }
            public void add(GLModernListener<? super GLCompat> l) { canvas.addListener(l); }
            public void remove(GLCanvas.Listener l) { canvas.removeListener(l); }
            public void remove(GLModernListener<? super GLCompat> l) { canvas.removeListener(l); }
            public GLCompat modernGL() { return canvas.getModernGL(); }
            public void setModernWrapper(UnaryOperator<GLCompat> w) { canvas.setModernGLWrapper(w); }
            public GLUFunc glu() { return canvas.getGLU(); }
            public boolean render() { return canvas.render(); }
            public BufferedImage readImage() { return canvas.readImage(); }
            public Window show(String title) throws Exception { return GLCanvasTest.show(title, canvas, W, H); }
            public String toString() { return "GLCanvas"; }
        };
    }

    static Host panel(GLContext request) {
        GLJPanel panel = new GLJPanel(request);
        return new Host() {
            public Component component() { return panel; }
            public void add(GLCanvas.Listener l) { panel.addListener(l); }
            public void add(GLModernListener<? super GLCompat> l) { panel.addListener(l); }
            public void remove(GLCanvas.Listener l) { panel.removeListener(l); }
            public void remove(GLModernListener<? super GLCompat> l) { panel.removeListener(l); }
            public GLCompat modernGL() { return panel.getModernGL(); }
            public void setModernWrapper(UnaryOperator<GLCompat> w) { panel.setModernGLWrapper(w); }
            public GLUFunc glu() { return panel.getGLU(); }
            public boolean render() { return panel.render(); }
            public BufferedImage readImage() { return panel.readImage(); }
            public Window show(String title) throws Exception {
                panel.setPreferredSize(new Dimension(W, H));
                return GLJPanelTest.show(title, () -> panel);
            }
            public String toString() { return "GLJPanel"; }
        };
    }

    static Stream<Arguments> hosts() {
        return Stream.of(Arguments.of("GLCanvas", (Function<GLContext, Host>) GLModernListenerTest::canvas),
                Arguments.of("GLJPanel", (Function<GLContext, Host>) GLModernListenerTest::panel));
    }

    private static GLContext core() {
        return new GLContext().setGLVersion(3, 3).setProfile(GLContext.Profile.CORE);
    }

    /** The modern scene (a VAO over a VBO and an element buffer) copied into the component's framebuffer. */
    private static final class Scene implements GLModernListener<GLCore> {
        volatile byte[] byC;
        volatile int frames;
        private ModernScene scene;
        private int target;

        @Override
        public void init(GLContext context, GLCore gl, GLUFunc glu) {
            // The component's own framebuffer, bound at the first frame's start.
            int[] bound = new int[1];
            gl.glGetIntegerv(GLModernEnum.GL_DRAW_FRAMEBUFFER_BINDING, bound);
            target = bound[0];
            // C's picture first, on this very context, its objects gone before Java's are made.
            try (ModernSceneInC c = new ModernSceneInC(W, H)) {
                byte[] rgba = new byte[W * H * 4];
                c.draw(TURN, rgba);
                byC = rgba;
            }
            scene = new ModernScene(gl, W, H);
        }

        @Override
        public void reshape(GLContext context, GLCore gl, GLUFunc glu, int width, int height) {
        }

        @Override
        public void display(GLContext context, GLCore gl, GLUFunc glu) {
            scene.drawInto(TURN, target, W, H);
            frames++;
        }

        @Override
        public void dispose(GLContext context, GLCore gl, GLUFunc glu) {
            scene.close();
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("hosts")
    void aModernListenerDrawsTheSceneAsCDrawsItOnTheSameContext(String name, Function<GLContext, Host> kind) throws Exception {
        Host host = kind.apply(core());
        Scene scene = new Scene();
        host.add(scene);
        window = host.show("GLModernListenerTest scene " + host);
        GLCanvasTest.waitFor("a first frame", () -> scene.frames > 0);
        BufferedImage picture = host.readImage();
        assertEquals(W, picture.getWidth());
        assertEquals(H, picture.getHeight());
        byte[] c = scene.byC;
        int differ = 0;
        int background = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                int i = ((H - 1 - y) * W + x) * 4;
                int rgb = (c[i] & 0xFF) << 16 | (c[i + 1] & 0xFF) << 8 | (c[i + 2] & 0xFF);
                if ((picture.getRGB(x, y) & 0xFFFFFF) != rgb)
                    differ++;
                if (rgb == (picture.getRGB(0, 0) & 0xFFFFFF))
                    background++;
            }
        assertEquals(0, differ, "pixels that differ from C's of " + W * H);
        assertTrue(background < W * H * 9 / 10, "the mesh covers part of the picture: " + background);
    }

    /** Records its calls and draws nothing: a core context has no fixed pipeline. */
    private static GLCanvas.Listener classic(List<String> calls, String name) {
        return new GLCanvas.Listener() {
            public void init(GLContext c, GLFunc gl) { calls.add(name + " init"); }
            public void reshape(GLContext c, GLFunc gl, int w, int h) { calls.add(name + " reshape " + w + "x" + h); }
            public void display(GLContext c, GLFunc gl) { calls.add(name + " display"); }
            public void dispose(GLContext c, GLFunc gl) { calls.add(name + " dispose"); }
        };
    }

    /** Records its calls and what it was given, and clears the picture red. */
    private static final class Modern implements GLModernListener<GLCore> {
        final List<String> calls;
        final List<Object> given = new CopyOnWriteArrayList<>();
        volatile GLCore displayed;

        Modern(List<String> calls) {
            this.calls = calls;
        }

        @Override
        public void init(GLContext context, GLCore gl, GLUFunc glu) {
            calls.add("modern init, current " + context.isCurrent());
            given.add(gl);
            given.add(glu);
        }

        @Override
        public void reshape(GLContext context, GLCore gl, GLUFunc glu, int w, int h) {
            calls.add("modern reshape " + w + "x" + h);
        }

        @Override
        public void display(GLContext context, GLCore gl, GLUFunc glu) {
            calls.add("modern display");
            displayed = gl;
            gl.glClearColor(1f, 0f, 0f, 1f);
            gl.glClear(GLModernEnum.GL_COLOR_BUFFER_BIT);
        }

        @Override
        public void dispose(GLContext context, GLCore gl, GLUFunc glu) {
            calls.add("modern dispose, current " + context.isCurrent());
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("hosts")
    void bothKindsOfListenerRunInTheOrderTheyWereAdded(String name, Function<GLContext, Host> kind) throws Exception {
        Host host = kind.apply(core());
        List<String> calls = new CopyOnWriteArrayList<>();
        GLCanvas.Listener first = classic(calls, "first");
        Modern second = new Modern(calls);
        GLCanvas.Listener third = classic(calls, "third");
        host.add(first);
        host.add(second);
        host.add(third);
        window = host.show("GLModernListenerTest order " + host);
        GLCanvasTest.waitFor("a first frame", () -> calls.contains("modern display"));
        assertEquals(List.of("first init", "modern init, current true", "third init",
                "first reshape " + W + "x" + H, "modern reshape " + W + "x" + H, "third reshape " + W + "x" + H,
                "first display", "modern display", "third display"), calls.subList(0, 9));
        assertSame(host.modernGL(), second.given.get(0));
        assertTrue(second.given.get(0) instanceof GLModernKoxJNI);
        assertSame(host.glu(), second.given.get(1));

        host.remove(first);
        host.readImage();
        calls.clear();
        assertEquals(0xFFFF0000, host.readImage().getRGB(W / 2, H / 2), "the modern listener's clear");
        // The window may repaint meanwhile, and a frame may be under way as the
        // list is cleared: the frames since are the modern listener's and the
        // third's, in turn, and at least one whole.
        List<String> since = List.copyOf(calls);
        assertFalse(since.contains("first display"), "the first classic listener removed: " + since);
        assertTrue(Collections.indexOfSubList(since, List.of("modern display", "third display")) >= 0,
                "a whole frame in order: " + since);
        for (int i = 1; i < since.size(); i++)
            assertNotEquals(since.get(i - 1), since.get(i), "the two listeners in turn: " + since);

        calls.clear();
        EventQueue.invokeAndWait(() -> host.component().getParent().remove(host.component()));
        assertEquals(List.of("modern dispose, current true", "third dispose"),
                calls.stream().filter(c -> !c.endsWith(" display")).collect(Collectors.toList()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("hosts")
    void theModernListenersDrawThroughTheModernWrapper(String name, Function<GLContext, Host> kind) throws Exception {
        Host host = kind.apply(core());
        List<String> calls = new CopyOnWriteArrayList<>();
        Modern modern = new Modern(calls);
        // Another instance stands for a wrapper: the listeners must get what
        // the wrapper gave, made once from the plain GL.
        List<GLCompat> wrapped = new CopyOnWriteArrayList<>();
        GLCompat wrapper = new GLModernKoxJNI();
        // Set before any modern listener: the modern GL is made and wrapped at once.
        host.setModernWrapper(gl -> {
            wrapped.add(gl);
            return wrapper;
        });
        host.add(modern);
        assertSame(wrapper, host.modernGL());
        window = host.show("GLModernListenerTest wrapper " + name);
        GLCanvasTest.waitFor("a first frame", () -> calls.contains("modern display"));
        assertEquals(1, wrapped.size(), "the wrapper applied once");
        assertTrue(wrapped.get(0) instanceof GLModernKoxJNI && wrapped.get(0) != wrapper, "to the plain GL");
        assertSame(wrapper, modern.given.get(0));
        assertSame(wrapper, modern.displayed);

        host.setModernWrapper(null);
        assertSame(wrapped.get(0), host.modernGL(), "the plain modern GL again");
        assertTrue(host.render());
        assertSame(wrapped.get(0), modern.displayed, "from the next frame on");
        assertEquals(0xFFFF0000, host.readImage().getRGB(1, 16));
        assertThrows(IllegalArgumentException.class, () -> host.setModernWrapper(gl -> null));
        assertSame(wrapped.get(0), host.modernGL(), "a wrapper that gave null changes nothing");
    }
}
