package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static tarvek.GLEnum.*;

import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.image.BufferedImage;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** A canvas on a scaled screen draws in device pixels, in a child JVM with the scale set. */
class GLCanvasScaleTest {
    private static final int WIDTH = 60;
    private static final int HEIGHT = 40;

    /** Paints the left half red and the right half green in the reshape's pixel coordinates. */
    private static final class Halves implements GLCanvas.Listener {
        private final GLCanvas canvas;
        volatile int frames;
        volatile String reshaped = "";

        Halves(GLCanvas canvas) {
            this.canvas = canvas;
        }

        @Override
        public void init(GLContext context, GLFunc gl) {
        }

        @Override
        public void reshape(GLContext context, GLFunc gl, int w, int h) {
            reshaped = w + "x" + h;
            gl.glMatrixMode(GL_PROJECTION);
            gl.glLoadIdentity();
            canvas.getGLU().gluOrtho2D(0, w, 0, h);
            gl.glMatrixMode(GL_MODELVIEW);
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            gl.glClearColor(0f, 1f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glColor3f(1f, 0f, 0f);
            gl.glRecti(0, 0, canvas.getPixelWidth() / 2, canvas.getPixelHeight());
            frames++;
        }
    }

    /** Whether 0xRRGGBB pixels, top row first, show red left and green right over the whole size. */
    static boolean halves(int[] rgb, int width, int height) {
        if (rgb == null || rgb.length != width * height)
            return false;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if ((rgb[y * width + x] & 0xFFFFFF) != (x < width / 2 ? 0xFF0000 : 0x00FF00))
                    return false;
        return true;
    }

    /** Child: shows a canvas of WIDTH x HEIGHT and prints what GL drew; AWT's threads end with it. */
    public static void main(String[] args) {
        exitAfter(GLCanvasScaleTest::show);
    }

    /** A child's main: runs the body and exits, 1 with the stack trace when it threw, so that AWT's threads end with it. */
    static void exitAfter(Executable body) {
        try {
            body.execute();
        } catch (Throwable e) {
            e.printStackTrace();
            System.exit(1);
        }
        System.exit(0);
    }

    private static void show() throws Exception {
        if (!XWindowFixture.open())
            throw new AssertionError("no X server");
        GLCanvas canvas = new GLCanvas();
        Halves listener = new Halves(canvas);
        canvas.addListener(listener);
        Frame frame = GLCanvasTest.show("scaled", canvas, WIDTH, HEIGHT);
        GLCanvasTest.waitFor("a first frame", () -> listener.frames > 0);
        int w = canvas.getPixelWidth();
        int h = canvas.getPixelHeight();
        print("scale " + canvas.getGraphicsConfiguration().getDefaultTransform().getScaleX());
        print("awt size " + canvas.getWidth() + "x" + canvas.getHeight());
        print("pixel size " + w + "x" + h);
        print("reshape " + listener.reshaped);
        int window = AWTBridge.windowOf(canvas);
        print("window " + Arrays.toString(Arrays.copyOf(XWindowFixture.geometryOf(window), 2)));
        GLCanvasTest.waitFor("the halves over the whole window",
                () -> halves(XWindowFixture.pixels(window, 0, 0, w, h), w, h));
        print("the window shows the halves");
        BufferedImage image = canvas.readImage();
        print("image " + image.getWidth() + "x" + image.getHeight() + " halves "
                + halves(image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth()),
                        image.getWidth(), image.getHeight()));
        EventQueue.invokeAndWait(frame::dispose);
    }

    private static void print(String line) {
        System.out.println("canvas " + line);
    }

    /** Runs the main class on a screen scaled twice and checks the lines it printed that start with the prefix. */
    static void assertScaledRun(Class<?> main, String prefix, String... expected) {
        ChildJvm.Result r = ChildJvm.run(main, Map.of(),
                List.of("-Djava.awt.headless=false", "-Dsun.java2d.xrender=false", "-Dsun.java2d.uiScale=2"));
        assertEquals(0, r.exitCode, r::toString);
        String lines = Arrays.stream(r.out.split("\n")).filter(l -> l.startsWith(prefix))
                .collect(Collectors.joining("\n"));
        assertEquals(String.join("\n", expected), lines, r::toString);
    }

    @Test
    void aCanvasOnAScreenScaledTwiceDrawsAndReadsItsDevicePixels() {
        assertScaledRun(GLCanvasScaleTest.class, "canvas ", "canvas scale 2.0", "canvas awt size 60x40",
                "canvas pixel size 120x80", "canvas reshape 120x80", "canvas window [120, 80]",
                "canvas the window shows the halves", "canvas image 120x80 halves true");
    }
}
