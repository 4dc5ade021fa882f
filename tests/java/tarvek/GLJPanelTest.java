package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.awt.BorderLayout;
import java.awt.Color;
import java.awt.Component;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Point;
import java.awt.image.BufferedImage;
import java.lang.reflect.InvocationTargetException;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.IntBinaryOperator;
import java.util.function.Supplier;
import java.util.stream.Stream;
import javax.swing.BorderFactory;
import javax.swing.JComponent;
import javax.swing.JFrame;
import javax.swing.JLayeredPane;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The Swing panel: its frames against the same scene read from an offscreen
 * context, and what the X server shows of it inside Swing's containers.
 */
class GLJPanelTest {
    private JFrame frame;

    @BeforeAll
    static void connect() {
        assertTrue(XWindowFixture.open(), "an X server");
    }

    @AfterEach
    void close() throws Exception {
        if (frame != null)
            EventQueue.invokeAndWait(frame::dispose);
    }

    /** Records the listener calls; draws what the scene given draws. */
    static class Recorder implements GLCanvas.Listener {
        final List<String> calls = new CopyOnWriteArrayList<>();
        volatile int frames;
        volatile boolean wasCurrent = true;

        @Override
        public void init(GLContext context, GLFunc gl) {
            calls.add("init");
            wasCurrent &= context.isCurrent();
        }

        @Override
        public void reshape(GLContext context, GLFunc gl, int w, int h) {
            calls.add("reshape " + w + "x" + h);
            wasCurrent &= context.isCurrent();
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            wasCurrent &= context.isCurrent();
            frames++;
        }

        @Override
        public void dispose(GLContext context, GLFunc gl) {
            calls.add("dispose");
            wasCurrent &= context.isCurrent();
        }
    }

    /**
     * A lit GLU sphere over a smooth-shaded triangle, with depth test and
     * blending: enough of the GL for a lost or shifted row to show.
     */
    static void drawScene(GLFunc gl, GLUFunc glu, int w, int h) {
        gl.glViewport(0, 0, w, h);
        gl.glClearColor(0.1f, 0.2f, 0.3f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        glu.gluPerspective(40, (double) w / h, 1, 10);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glTranslatef(0f, 0f, -4f);
        gl.glBegin(GL_TRIANGLES);
        gl.glColor3f(1f, 0f, 0f);
        gl.glVertex3f(-1.5f, -1f, -1f);
        gl.glColor3f(0f, 1f, 0f);
        gl.glVertex3f(1.5f, -1f, -1f);
        gl.glColor3f(0f, 0f, 1f);
        gl.glVertex3f(0f, 1.2f, -1f);
        gl.glEnd();
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_LIGHTING);
        gl.glEnable(GL_LIGHT0);
        gl.glLightfv(GL_LIGHT0, GL_POSITION, new float[] {1f, 2f, 3f, 0f});
        int quadric = glu.gluNewQuadric();
        glu.gluSphere(quadric, 0.7, 24, 16);
        glu.gluDeleteQuadric(quadric);
        gl.glDisable(GL_LIGHTING);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glFinish();
    }

    /** The scene as an offscreen context of that size reads it, 0xAARRGGBB top row first. */
    static int[] sceneByContext(int w, int h) {
        GLFunc gl = new GLFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(w, h)) {
            context.open();
            drawScene(gl, new GLUFuncKoxJNI(), w, h);
            return context.readARGB(0, 0, w, h);
        }
    }

    static int[] argbOf(BufferedImage image) {
        return image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth());
    }

    /** Shows the component in a new frame, at its preferred size, on the event thread. */
    static JFrame show(String title, Supplier<JComponent> content) throws Exception {
        JFrame[] shown = new JFrame[1];
        EventQueue.invokeAndWait(() -> {
            shown[0] = new JFrame(title);
            shown[0].getContentPane().setLayout(new BorderLayout());
            shown[0].getContentPane().add(content.get(), BorderLayout.CENTER);
            shown[0].pack();
            shown[0].setVisible(true);
        });
        return shown[0];
    }

    /** Shows the panel alone, of the size, in this test's frame, and waits for its first frame. */
    private void showAlone(String title, GLJPanel panel, Recorder listener, int w, int h) throws Exception {
        panel.addListener(listener);
        panel.setPreferredSize(new Dimension(w, h));
        frame = show(title, () -> panel);
        GLCanvasTest.waitFor("a first frame", () -> listener.frames > 0);
    }

    /** 0xRRGGBB of what the screen shows at a component's pixels, top row first; null when refused. */
    static int[] onScreen(Component c, int x, int y, int w, int h) {
        Point[] at = new Point[1];
        try {
            EventQueue.invokeAndWait(() -> at[0] = c.isShowing() ? c.getLocationOnScreen() : null);
        } catch (Exception e) {
            throw new AssertionError(e);
        }
        if (at[0] == null)
            return null;
        return XWindowFixture.pixels(XWindowFixture.rootWindow(), at[0].x + x, at[0].y + y, w, h);
    }

    /** Whether w x h pixels, top row first, have the 0xRRGGBB colour expected at each x, y. */
    static boolean matches(int[] rgb, int w, int h, IntBinaryOperator expected) {
        if (rgb == null || rgb.length != w * h)
            return false;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if ((rgb[y * w + x] & 0xFFFFFF) != expected.applyAsInt(x, y))
                    return false;
        return true;
    }

    static boolean sameRGB(int[] argb, int[] rgb) {
        if (argb == null || rgb == null || argb.length != rgb.length)
            return false;
        for (int i = 0; i < argb.length; i++)
            if ((argb[i] & 0xFFFFFF) != (rgb[i] & 0xFFFFFF))
                return false;
        return true;
    }

    static Stream<Arguments> requests() {
        return Stream.of(
                Arguments.of("the default request", (Supplier<GLContext>) GLContext::new),
                // No extension string to ask in a core context: its reads come bottom row first.
                Arguments.of("a 3.3 core request",
                        (Supplier<GLContext>) () -> new GLContext().setGLVersion(3, 3).setProfile(GLContext.Profile.CORE)));
    }

    /** Clears the left half red and the right half green: of the GL's core and compatibility alike. */
    static class Halves extends Recorder {
        volatile int width;
        volatile int height;

        @Override
        public void reshape(GLContext context, GLFunc gl, int w, int h) {
            super.reshape(context, gl, w, h);
            width = w;
            height = h;
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            gl.glClearColor(0f, 1f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(0, 0, width / 2, height);
            gl.glClearColor(1f, 0f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            // Rows must not come out flipped: the top tenth blue.
            gl.glScissor(0, height - height / 10, width, height / 10);
            gl.glClearColor(0f, 0f, 1f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glDisable(GL_SCISSOR_TEST);
            super.display(context, gl);
        }

        /** The colour at a pixel, top row first. */
        static int expected(int x, int y, int w, int h) {
            if (y < h / 10)
                return 0x0000FF;
            return x < w / 2 ? 0xFF0000 : 0x00FF00;
        }

        static boolean shown(int[] rgb, int w, int h) {
            return matches(rgb, w, h, (x, y) -> expected(x, y, w, h));
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("requests")
    void aPanelShowsItsFramesTopRowFirstOnScreenAndInItsImage(String name, Supplier<GLContext> request)
            throws Exception {
        Halves halves = new Halves();
        GLJPanel panel = new GLJPanel(request.get());
        showAlone("GLJPanelTest " + name, panel, halves, 90, 60);
        GLCanvasTest.waitFor("the picture on screen", () -> Halves.shown(onScreen(panel, 0, 0, 90, 60), 90, 60));
        BufferedImage image = panel.readImage();
        assertEquals(90, image.getWidth());
        assertEquals(60, image.getHeight());
        assertTrue(Halves.shown(argbOf(image), 90, 60), "the image, top row first");
        assertEquals(0xFF, image.getRGB(0, 0) >>> 24, "opaque");
        assertEquals(List.of("init", "reshape 90x60"), halves.calls);
        assertFalse(panel.getContext().isCurrent(), "released after each frame");
        assertTrue(halves.wasCurrent);
    }

    static Stream<Arguments> surfaces() {
        return Stream.of(
                Arguments.of("the panel's framebuffer", (Supplier<GLContext>) GLContext::new, true),
                // The accumulation buffer belongs to the context's own drawable.
                Arguments.of("the context's pixmap", (Supplier<GLContext>) () -> new GLContext().setAccumSize(8), false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("surfaces")
    void theReadTakesNoneOfThePackStateReadBufferOrBindingsTheListenersSetAndGivesThemBack(String name,
            Supplier<GLContext> request, boolean framebuffer) throws Exception {
        int[][] pack = {{GL_PACK_ROW_LENGTH, 100}, {GL_PACK_SKIP_ROWS, 2}, {GL_PACK_SKIP_PIXELS, 3},
            {GL_PACK_ALIGNMENT, 8}, {0x8758, 1}};
        List<String> seen = new CopyOnWriteArrayList<>();
        GLJPanel panel = new GLJPanel(request.get());
        int[] own = new int[2];
        Halves halves = new Halves() {
            @Override
            public void init(GLContext context, GLFunc gl) {
                super.init(context, gl);
                for (int[] p : pack)
                    gl.glPixelStorei(p[0], p[0] == 0x8758 ? 0 : p[1]);
                // The panel's framebuffer's read buffer, then the listener's own
                // framebuffer for reads and a pixel pack buffer, left bound.
                gl.glReadBuffer(GL_NONE);
                GLCompat modern = panel.getModernGL();
                int[] name = new int[1];
                modern.glGenFramebuffers(1, name);
                own[0] = name[0];
                modern.glBindFramebuffer(GLModernEnum.GL_READ_FRAMEBUFFER, own[0]);
                gl.glReadBuffer(GL_NONE);
                modern.glGenBuffers(1, name);
                own[1] = name[0];
                modern.glBindBuffer(GLModernEnum.GL_PIXEL_PACK_BUFFER, own[1]);
                modern.glBufferData(GLModernEnum.GL_PIXEL_PACK_BUFFER, 64, (java.nio.Buffer) null,
                        GLModernEnum.GL_STREAM_READ);
            }

            @Override
            public void display(GLContext context, GLFunc gl) {
                int[] v = new int[1];
                StringBuilder state = new StringBuilder();
                for (int[] p : pack) {
                    gl.glGetIntegerv(p[0], v);
                    state.append(v[0]).append(' ');
                }
                gl.glGetIntegerv(GL_READ_BUFFER, v);
                state.append(v[0] == GL_NONE);
                gl.glGetIntegerv(GLModernEnum.GL_READ_FRAMEBUFFER_BINDING, v);
                state.append(' ').append(v[0] == own[0]);
                gl.glGetIntegerv(GLModernEnum.GL_PIXEL_PACK_BUFFER_BINDING, v);
                seen.add(state.append(' ').append(v[0] == own[1]).toString());
                super.display(context, gl);
            }
        };
        showAlone("GLJPanelTest pack state " + name, panel, halves, 90, 60);
        assertEquals(framebuffer, panel.getContext().getWidth() == 1, "the context 1 x 1 behind a framebuffer");
        assertTrue(Halves.shown(argbOf(panel.readImage()), 90, 60), "the picture, read by the panel's own state");
        assertTrue(seen.size() >= 2);
        for (String state : seen)
            assertEquals("100 2 3 8 0 true true true", state, "what the listeners set, at every frame");
    }

    @Test
    void aPanelDrawsTheSceneAsAnOffscreenContextReadsIt() throws Exception {
        int w = 128;
        int h = 96;
        GLJPanel panel = new GLJPanel();
        Recorder scene = new Recorder() {
            @Override
            public void display(GLContext context, GLFunc gl) {
                drawScene(gl, panel.getGLU(), w, h);
                super.display(context, gl);
            }
        };
        showAlone("GLJPanelTest scene", panel, scene, w, h);
        int[] expected = sceneByContext(w, h);
        int[] drawn = argbOf(panel.readImage());
        assertArrayEquals(expected, drawn, "the panel's image against the context's read");
        assertNotEquals(expected[0], expected[w / 2 + h / 2 * w], "a scene, not a clear");
        GLCanvasTest.waitFor("the scene on screen", () -> sameRGB(expected, onScreen(panel, 0, 0, w, h)));
    }

    /** A 2 x 2 texture made once at init, drawn over the whole viewport. */
    static final class Textured extends Recorder {
        volatile int texture;
        volatile boolean textureLived = true;

        @Override
        public void init(GLContext context, GLFunc gl) {
            super.init(context, gl);
            int[] name = new int[1];
            gl.glGenTextures(1, name);
            texture = name[0];
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Bottom row red, green; top row blue, white.
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    new byte[] {-1, 0, 0, -1, 0, -1, 0, -1, 0, 0, -1, -1, -1, -1, -1, -1});
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            textureLived &= gl.glIsTexture(texture);
            gl.glClearColor(0f, 0f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glMatrixMode(GL_PROJECTION);
            gl.glLoadIdentity();
            gl.glMatrixMode(GL_MODELVIEW);
            gl.glLoadIdentity();
            gl.glEnable(GL_TEXTURE_2D);
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glColor3f(1f, 1f, 1f);
            gl.glBegin(GL_QUADS);
            gl.glTexCoord2f(0f, 0f);
            gl.glVertex2f(-1f, -1f);
            gl.glTexCoord2f(1f, 0f);
            gl.glVertex2f(1f, -1f);
            gl.glTexCoord2f(1f, 1f);
            gl.glVertex2f(1f, 1f);
            gl.glTexCoord2f(0f, 1f);
            gl.glVertex2f(-1f, 1f);
            gl.glEnd();
            gl.glDisable(GL_TEXTURE_2D);
            super.display(context, gl);
        }

        /** Whether 0xRRGGBB pixels, top row first, show the texture's quadrants over w x h. */
        static boolean shown(int[] rgb, int w, int h) {
            return matches(rgb, w, h, (x, y) -> y < h / 2 ? (x < w / 2 ? 0x0000FF : 0xFFFFFF)
                    : (x < w / 2 ? 0xFF0000 : 0x00FF00));
        }
    }

    @Test
    void aResizedPanelReshapesAndKeepsItsGLObjects() throws Exception {
        Textured textured = new Textured();
        GLJPanel panel = new GLJPanel();
        showAlone("GLJPanelTest resize", panel, textured, 100, 80);
        assertTrue(Textured.shown(argbOf(panel.readImage()), 100, 80));
        GLContext context = panel.getContext();
        int handle = context.getContextHandle();

        EventQueue.invokeAndWait(() -> {
            panel.setPreferredSize(new Dimension(160, 130));
            frame.pack();
        });
        GLCanvasTest.waitFor("a reshape to the new size", () -> textured.calls.contains("reshape 160x130"));
        BufferedImage image = panel.readImage();
        assertEquals(160, image.getWidth());
        assertEquals(130, image.getHeight());
        assertTrue(Textured.shown(argbOf(image), 160, 130), "the texture of before the resize, at the new size");
        assertTrue(textured.textureLived, "the texture lived through the resize");
        assertEquals(handle, context.getContextHandle(), "the same context");
        GLCanvasTest.waitFor("the resized picture on screen",
                () -> Textured.shown(onScreen(panel, 0, 0, 160, 130), 160, 130));
        assertEquals(List.of("init", "reshape 100x80", "reshape 160x130"), textured.calls);

        // Past the screen's size, which a pixmap of the screen's size could not hold.
        assertEquals(1, context.getWidth(), "frames drawn into the panel's framebuffer, the context 1 x 1");
        java.awt.Rectangle screen = panel.getGraphicsConfiguration().getBounds();
        int w = screen.width + 40;
        int h = screen.height + 30;
        EventQueue.invokeAndWait(() -> {
            panel.setPreferredSize(new Dimension(w, h));
            frame.pack();
        });
        GLCanvasTest.waitFor("a reshape past the screen's size", () -> textured.calls.contains("reshape " + w + "x" + h));
        assertTrue(Textured.shown(argbOf(panel.readImage()), w, h), "the texture of before, past the screen's size");
        assertEquals(handle, context.getContextHandle(), "still the same context");
        assertEquals(List.of("init", "reshape 100x80", "reshape 160x130", "reshape " + w + "x" + h), textured.calls);
    }

    @Test
    void aPanelInAScrollPaneUnderABorderShowsTheScrolledPart() throws Exception {
        int w = 240;
        int h = 180;
        // A colour for each 20 x 20 cell, in GL's coordinates; the test reads top row first.
        Recorder cells = new Recorder() {
            @Override
            public void display(GLContext context, GLFunc gl) {
                gl.glEnable(GL_SCISSOR_TEST);
                for (int y = 0; y < h; y += 20)
                    for (int x = 0; x < w; x += 20) {
                        int c = cell(x, y);
                        gl.glScissor(x, y, 20, 20);
                        gl.glClearColor((c >> 16 & 0xFF) / 255f, (c >> 8 & 0xFF) / 255f, (c & 0xFF) / 255f, 1f);
                        gl.glClear(GL_COLOR_BUFFER_BIT);
                    }
                gl.glDisable(GL_SCISSOR_TEST);
                super.display(context, gl);
            }
        };
        GLJPanel panel = new GLJPanel();
        panel.addListener(cells);
        panel.setBorder(BorderFactory.createMatteBorder(3, 5, 7, 9, Color.MAGENTA));
        panel.setPreferredSize(new Dimension(w + 14, h + 10));
        JScrollPane[] scroll = new JScrollPane[1];
        frame = show("GLJPanelTest scroll", () -> {
            scroll[0] = new JScrollPane(panel);
            scroll[0].setPreferredSize(new Dimension(150, 110));
            return scroll[0];
        });
        GLCanvasTest.waitFor("a first frame", () -> cells.frames > 0);
        assertEquals(w, panel.getPixelWidth(), "the picture is inside the border");
        assertEquals(h, panel.getPixelHeight());
        assertEquals(List.of("init", "reshape " + w + "x" + h), cells.calls);
        EventQueue.invokeAndWait(() -> scroll[0].getViewport().setViewPosition(new Point(60, 40)));
        // From (60, 40) of the panel: 55 and 37 pixels of the picture past the border.
        GLCanvasTest.waitFor("the scrolled picture", () -> matches(onScreen(panel, 60, 40, 80, 60), 80, 60,
                (x, y) -> cell(60 + x - 5, h - 1 - (40 + y - 3))));
        EventQueue.invokeAndWait(() -> scroll[0].getViewport().setViewPosition(new Point(0, 0)));
        // The border's top left corner, and the picture's top left pixel inside it.
        GLCanvasTest.waitFor("the border and the picture's corner", () -> matches(onScreen(panel, 0, 0, 10, 10), 10, 10,
                (x, y) -> x < 5 || y < 3 ? 0xFF00FF : cell(x - 5, h - 1 - (y - 3))));
    }

    /** The colour of the 20 x 20 cell at a pixel, in GL's coordinates. */
    static int cell(int x, int y) {
        int i = x / 20;
        int j = y / 20;
        return (i * 20 + 15) << 16 | (j * 25 + 10) << 8 | ((i + j) % 2 == 0 ? 0x40 : 0xC0);
    }

    @Test
    void aLightweightComponentOverThePanelInALayeredPaneShowsOverThePicture() throws Exception {
        Halves halves = new Halves();
        GLJPanel panel = new GLJPanel();
        panel.addListener(halves);
        // A component that draws no text: the JDK's font scaler makes a JNI
        // call with an exception unchecked, which -Xcheck:jni reports.
        JPanel label = new JPanel();
        label.setBackground(Color.YELLOW);
        frame = show("GLJPanelTest layered", () -> {
            JLayeredPane layers = new JLayeredPane();
            layers.setPreferredSize(new Dimension(100, 80));
            panel.setBounds(0, 0, 100, 80);
            label.setBounds(10, 30, 20, 20);
            layers.add(panel, JLayeredPane.DEFAULT_LAYER);
            layers.add(label, JLayeredPane.PALETTE_LAYER);
            return layers;
        });
        GLCanvasTest.waitFor("a first frame", () -> halves.frames > 0);
        assertTrue(panel.render(), "a frame from another thread, painted under the component");
        GLCanvasTest.waitFor("the component over the picture", () -> matches(onScreen(panel, 0, 0, 100, 80), 100, 80,
                (x, y) -> x >= 10 && x < 30 && y >= 30 && y < 50 ? 0xFFFF00 : Halves.expected(x, y, 100, 80)));
    }

    @Test
    void anAnimatorDrivesThePanelAndRemovalOrCloseDestroysTheContext() throws Exception {
        Halves halves = new Halves();
        GLJPanel panel = new GLJPanel();
        showAlone("GLJPanelTest animator", panel, halves, 64, 48);
        Animator animator = new Animator(panel);
        animator.start();
        try {
            GLCanvasTest.waitFor("frames of the animator", () -> halves.frames > 20);
        } finally {
            animator.stop();
        }
        GLCanvasTest.waitFor("the picture on screen", () -> Halves.shown(onScreen(panel, 0, 0, 64, 48), 64, 48));
        GLContext context = panel.getContext();
        assertTrue(context.isOpen());

        panel.close();
        assertFalse(context.isOpen(), "closed");
        assertEquals(List.of("init", "reshape 64x48", "dispose"), halves.calls);
        assertTrue(panel.render(), "a shown panel opens a new context at its next frame");
        assertTrue(context.isOpen());
        assertEquals(List.of("init", "reshape 64x48", "dispose", "init", "reshape 64x48"), halves.calls);

        EventQueue.invokeAndWait(() -> frame.getContentPane().remove(panel));
        assertFalse(context.isOpen(), "destroyed when removed");
        assertEquals("dispose", halves.calls.get(halves.calls.size() - 1));
        assertFalse(panel.render(), "nothing to draw once removed");
        assertThrows(IllegalStateException.class, panel::readImage);
        assertTrue(halves.wasCurrent, "every listener call ran with the context current");
    }

    @Test
    void aDisposeThatThrowsStillLetsThePanelBeRemovedAndItsContextDestroyed() throws Exception {
        Recorder throwing = new Recorder() {
            @Override
            public void dispose(GLContext context, GLFunc gl) {
                super.dispose(context, gl);
                throw new IllegalStateException("dispose failed");
            }
        };
        GLJPanel panel = new GLJPanel();
        showAlone("GLJPanelTest throwing dispose", panel, throwing, 32, 32);
        GLContext context = panel.getContext();
        InvocationTargetException e = assertThrows(InvocationTargetException.class,
                () -> EventQueue.invokeAndWait(() -> frame.getContentPane().remove(panel)));
        assertEquals("dispose failed", e.getCause().getMessage());
        assertFalse(context.isOpen(), "destroyed");
        assertFalse(panel.isDisplayable(), "removed from Swing's hierarchy all the same");
        assertFalse(panel.render());
    }

    @Test
    void theListenersDrawThroughTheWrapperAndAnOpenRequestIsRefused() throws Exception {
        Thread test = Thread.currentThread();
        Recorder bad = new Recorder() {
            @Override
            public void display(GLContext context, GLFunc gl) {
                super.display(context, gl);
                if (Thread.currentThread() == test)
                    gl.glEnable(0x1234);
            }
        };
        GLJPanel panel = new GLJPanel();
        panel.setGLWrapper(CheckingGL::new);
        assertTrue(panel.getGL() instanceof CheckingGL);
        showAlone("GLJPanelTest wrapper", panel, bad, 32, 32);
        GLException e = assertThrows(GLException.class, panel::render);
        assertEquals("glEnable(cap=0x1234): GL_INVALID_ENUM", e.getMessage());
        assertFalse(panel.getContext().isCurrent(), "released after the listener threw");
        assertThrows(IllegalArgumentException.class, () -> panel.setGLWrapper(gl -> null));

        try (GLContext open = new GLContext().setOffscreen(true).setSize(4, 4)) {
            open.open();
            assertThrows(IllegalArgumentException.class, () -> new GLJPanel(open));
        }
    }
}
