package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.awt.BorderLayout;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.util.ArrayList;
import java.io.ByteArrayOutputStream;
import java.lang.reflect.InvocationTargetException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.function.BooleanSupplier;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The AWT component: its pictures as the X server holds them for its window. */
class GLCanvasTest {
    private static final int LEFT = 0xFF0000; // left half red
    private static final int RIGHT = 0x00FF00; // right half green

    private Frame frame;

    @BeforeAll
    static void connect() {
        assertTrue(XWindowFixture.open(), "an X server");
    }

    @AfterEach
    void close() throws Exception {
        if (frame != null)
            EventQueue.invokeAndWait(frame::dispose);
    }

    /** Paints the left half red and the right half green, whatever the size. */
    private static class Halves implements GLCanvas.Listener {
        final List<String> calls = new ArrayList<>();
        volatile int frames;
        volatile int width;
        volatile int height;
        volatile boolean wasCurrent = true;

        @Override
        public synchronized void init(GLContext context, GLFunc gl) {
            calls.add("init");
            wasCurrent &= context.isCurrent();
        }

        @Override
        public synchronized void reshape(GLContext context, GLFunc gl, int w, int h) {
            calls.add("reshape " + w + "x" + h);
            wasCurrent &= context.isCurrent();
            width = w;
            height = h;
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            wasCurrent &= context.isCurrent();
            gl.glClearColor(0f, 1f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(0, 0, width / 2, height);
            gl.glClearColor(1f, 0f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glDisable(GL_SCISSOR_TEST);
            frames++;
        }

        @Override
        public synchronized void dispose(GLContext context, GLFunc gl) {
            calls.add("dispose");
            wasCurrent &= context.isCurrent();
        }
    }

    /** Shows the canvas alone in a new frame of its preferred size, on the event thread. */
    static Frame show(String title, GLCanvas canvas, int width, int height) throws Exception {
        Frame[] shown = new Frame[1];
        EventQueue.invokeAndWait(() -> {
            shown[0] = new Frame(title);
            shown[0].setLayout(new BorderLayout());
            canvas.setPreferredSize(new Dimension(width, height));
            shown[0].add(canvas, BorderLayout.CENTER);
            shown[0].pack();
            shown[0].setVisible(true);
        });
        return shown[0];
    }

    static void waitFor(String what, BooleanSupplier condition) throws InterruptedException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > deadline)
                throw new AssertionError("timed out waiting for " + what);
            Thread.sleep(20);
        }
    }

    /** Whether the window shows the two halves over its whole width and height. */
    private static boolean showsHalves(int window, int width, int height) {
        int[] pixels = XWindowFixture.pixels(window, 0, 0, width, height);
        if (pixels == null)
            return false;
        for (int y : new int[] {0, height / 2, height - 1}) {
            for (int x : new int[] {0, width / 2 - 2, width / 2 + 2, width - 1}) {
                if (pixels[y * width + x] != (x < width / 2 ? LEFT : RIGHT))
                    return false;
            }
        }
        return true;
    }

    @Test
    void theCanvasRendersIntoItsWindowAndFollowsAResize() throws Exception {
        Halves halves = new Halves();
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(halves);
        frame = show("GLCanvasTest", canvas, 120, 80);
        waitFor("a first frame", () -> halves.frames > 0);
        int window = AWTBridge.windowOf(canvas);
        assertNotEquals(0, window, "the canvas has an X window");
        GLContext context = canvas.getContext();
        assertTrue(context.isOpen());
        assertFalse(context.isCurrent(), "released after each frame");
        waitFor("the picture in the window", () -> showsHalves(window, 120, 80));
        assertEquals(List.of("init", "reshape 120x80"), halves.calls);

        EventQueue.invokeAndWait(() -> {
            canvas.setPreferredSize(new Dimension(200, 150));
            frame.pack();
        });
        waitFor("a reshape to the new size", () -> halves.width == 200 && halves.height == 150);
        waitFor("the resized picture in the window", () -> showsHalves(window, 200, 150));
        if (context.isOwnWindow()) {
            int[] own = XWindowFixture.geometryOf(context.getWindowHandle());
            assertNotNull(own);
            assertEquals(200, own[0], "the own child window follows");
            assertEquals(150, own[1]);
        }

        assertTrue(canvas.render(), "a frame drawn from another thread");
        EventQueue.invokeAndWait(() -> frame.remove(canvas));
        assertFalse(context.isOpen(), "destroyed when removed");
        assertEquals(List.of("init", "reshape 120x80", "reshape 200x150", "dispose"), halves.calls);
        assertTrue(halves.wasCurrent, "every listener call ran with the context current");
        assertFalse(canvas.render(), "nothing to draw on once removed");
    }

    @Test
    void aCanvasReaddedWhileAnotherThreadRendersComesBackAtOnce() throws Exception {
        Halves halves = new Halves();
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(halves);
        EventQueue.invokeAndWait(() -> {
            frame = new Frame("GLCanvasTest re-add");
            frame.setLayout(new BorderLayout());
            canvas.setPreferredSize(new Dimension(64, 48));
            frame.add(canvas, BorderLayout.CENTER);
            frame.pack();
            frame.setVisible(true);
        });
        AtomicBoolean running = new AtomicBoolean(true);
        Thread animator = new Thread(() -> {
            while (running.get())
                canvas.render();
        });
        animator.start();
        try {
            for (int cycle = 0; cycle < 200; cycle++) {
                EventQueue.invokeAndWait(() -> frame.remove(canvas));
                EventQueue.invokeAndWait(() -> {
                    frame.add(canvas, BorderLayout.CENTER);
                    frame.validate();
                });
                int c = cycle;
                int before = halves.frames;
                // A frame or two at the animator's pace; the bound is for a loaded machine.
                waitFor("frames after re-add " + c, () -> halves.frames > before + 2 && canvas.getContext().isOpen());
                int window = AWTBridge.windowOf(canvas);
                waitFor("the picture after re-add " + c, () -> showsHalves(window, 64, 48));
            }
        } finally {
            running.set(false);
            animator.join();
        }
    }

    /** What a context granted, as one text. */
    private static String granted(GLContext c) {
        return "double " + c.isDoubleBuffer() + ", stereo " + c.isStereo() + ", rgba " + c.isRgba()
                + ", stencil " + c.getStencilBits() + ", accum " + c.getAccumSize();
    }

    @Test
    void aRequestedContextIsOpenedAsAskedAtEveryOpen() throws Exception {
        GLContext request = new GLContext().setDoubleBuffer(false).setStencilBits(8).setAccumSize(16);
        Halves halves = new Halves();
        GLCanvas canvas = new GLCanvas(request);
        canvas.addListener(halves);
        frame = show("GLCanvasTest request", canvas, 64, 48);
        waitFor("a first frame", () -> halves.frames > 0);
        assertSame(request, canvas.getContext());
        String first = granted(request);
        assertFalse(request.isDoubleBuffer(), first);
        assertTrue(request.getStencilBits() >= 8, first);
        assertTrue(request.getAccumSize() >= 4 * 16, first + ": the sum of four channels");
        int window = AWTBridge.windowOf(canvas);
        waitFor("the single-buffered picture", () -> showsHalves(window, 64, 48));

        for (int cycle = 0; cycle < 2; cycle++) {
            EventQueue.invokeAndWait(() -> frame.remove(canvas));
            EventQueue.invokeAndWait(() -> {
                frame.add(canvas, BorderLayout.CENTER);
                frame.validate();
            });
            int before = halves.frames;
            waitFor("a frame after re-add", () -> halves.frames > before && request.isOpen());
            assertEquals(first, granted(request), "what the open after re-add " + cycle + " granted");
        }
    }

    @Test
    void theListenersDrawThroughTheWrapper() throws Exception {
        Thread test = Thread.currentThread();
        List<GLFunc> given = new CopyOnWriteArrayList<>();
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(new GLCanvas.Listener() {
            public void init(GLContext c, GLFunc gl) {
            }

            public void reshape(GLContext c, GLFunc gl, int w, int h) {
            }

            public void display(GLContext c, GLFunc gl) {
                given.add(gl);
                if (Thread.currentThread() == test)
                    gl.glEnable(0x1234);
            }
        });
        canvas.setGLWrapper(CheckingGL::new);
        assertTrue(canvas.getGL() instanceof CheckingGL);
        frame = show("GLCanvasTest wrapper", canvas, 32, 32);
        waitFor("a first frame", () -> !given.isEmpty());
        GLException e = assertThrows(GLException.class, canvas::render);
        assertEquals("glEnable(cap=0x1234): GL_INVALID_ENUM", e.getMessage());
        assertFalse(canvas.getContext().isCurrent(), "released after the listener threw");

        ByteArrayOutputStream trace = new ByteArrayOutputStream();
        canvas.setGLWrapper(gl -> new TracingGL(gl, new PrintStream(trace, true, StandardCharsets.UTF_8)));
        canvas.render();
        assertTrue(trace.toString(StandardCharsets.UTF_8).contains("glEnable(cap=0x1234)"), trace.toString());
        canvas.setGLWrapper(null);
        canvas.render();
        assertTrue(given.get(given.size() - 1) instanceof GLFuncKoxJNI, "the plain GL again");
        assertThrows(IllegalArgumentException.class, () -> canvas.setGLWrapper(gl -> null));
    }

    @Test
    void aDisposeThatThrowsStillLetsTheCanvasBeRemovedAndItsContextDestroyed() throws Exception {
        Halves throwing = new Halves() {
            @Override
            public synchronized void dispose(GLContext context, GLFunc gl) {
                throw new IllegalStateException("dispose failed");
            }
        };
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(throwing);
        frame = show("GLCanvasTest throwing dispose", canvas, 32, 32);
        waitFor("a first frame", () -> throwing.frames > 0);
        GLContext context = canvas.getContext();
        InvocationTargetException e = assertThrows(InvocationTargetException.class,
                () -> EventQueue.invokeAndWait(() -> frame.remove(canvas)));
        assertEquals("dispose failed", e.getCause().getMessage());
        assertFalse(context.isOpen(), "destroyed");
        assertFalse(canvas.isDisplayable(), "AWT removed its window all the same");
    }

    @Test
    void aComponentWithoutAWindowHasNoWindowHandle() throws Exception {
        assertEquals(0, AWTBridge.windowOf(null));
        assertEquals(0, AWTBridge.windowOf(new GLCanvas()), "not displayable yet");
    }
}
