package tarvek.examples;

import static tarvek.GLModernEnum.*;

import java.awt.Frame;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import tarvek.Animator;
import tarvek.GLCanvas;
import tarvek.GLContext;
import tarvek.GLCore;
import tarvek.GLException;
import tarvek.GLModernKoxJNI;
import tarvek.GLModernListener;
import tarvek.GLUFunc;

/**
 * The modern demo: on an OpenGL 3.3 core offscreen context it draws a lit
 * torus through the binding (GLSL 330 shaders, a vertex buffer and an
 * element buffer through a vertex array object, a 4-sample framebuffer
 * object with a depth buffer, resolved by a blit), writes the picture as a
 * PNG file, draws the same scene from C on the same context and prints how
 * many pixels differ. With --window it also shows the scene turning in a
 * window. Exits with 1 when the pictures differ.
 *
 * <pre>
 * ModernDemo [--out FILE] [--window] [--seconds N]
 * </pre>
 */
public final class ModernDemo {
    /** The picture's size. */
    public static final int WIDTH = 320;
    /** The picture's height. */
    public static final int HEIGHT = 240;
    /** The turn of the picture that is compared, in radians. */
    public static final float ANGLE = 0.5f;

    private ModernDemo() {
    }

    /**
     * Runs the demo.
     *
     * @param args the options
     * @throws Exception when the picture cannot be written or the window fails
     */
    public static void main(String[] args) throws Exception {
        run(DemoOptions.parse(args));
    }

    static void run(DemoOptions options) throws Exception {
        int differing = renderOffscreen(new File(options.out("tarvek-modern-demo.png")));
        if (differing != 0)
            System.exit(1);
        if (options.window)
            showWindow(options.seconds);
    }

    /** A 3.3 core context's request. */
    private static GLContext coreRequest() {
        return new GLContext().setGLVersion(3, 3).setProfile(GLContext.Profile.CORE);
    }

    /**
     * How many pixels of two RGBA pictures differ.
     *
     * @param a a picture's bytes
     * @param b the other's
     * @return the count
     */
    public static int differingPixels(byte[] a, byte[] b) {
        int differing = 0;
        for (int i = 0; i < a.length; i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3])
                differing++;
        return differing;
    }

    /** RGBA bytes, bottom row first, as an image, top row first. */
    private static BufferedImage imageOf(byte[] rgba, int width, int height) {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int i = 4 * ((height - 1 - y) * width + x);
                image.setRGB(x, y, (rgba[i + 3] & 0xFF) << 24 | (rgba[i] & 0xFF) << 16
                        | (rgba[i + 1] & 0xFF) << 8 | rgba[i + 2] & 0xFF);
            }
        return image;
    }

    /** Draws the scene from Java and from C, writes Java's picture; the pixels that differ, or -1. */
    private static int renderOffscreen(File file) throws IOException {
        byte[] java = new byte[WIDTH * HEIGHT * 4];
        byte[] c = new byte[WIDTH * HEIGHT * 4];
        try (GLContext context = coreRequest().setOffscreen(true).setSize(WIDTH, HEIGHT)) {
            try {
                context.open();
            } catch (GLException e) {
                System.err.println(e.getMessage());
                return -1;
            }
            GLModernKoxJNI gl = new GLModernKoxJNI();
            System.out.println("variant:          " + (GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1"));
            System.out.println("GL renderer:      " + gl.glGetString(GL_RENDERER) + ", "
                    + gl.glGetString(GL_VERSION));
            try (ModernScene scene = new ModernScene(gl, WIDTH, HEIGHT)) {
                scene.draw(ANGLE, java);
            }
            try (ModernSceneInC scene = new ModernSceneInC(WIDTH, HEIGHT)) {
                scene.draw(ANGLE, c);
            }
        }
        ImageIO.write(imageOf(java, WIDTH, HEIGHT), "png", file);
        System.out.println("wrote:            " + file.getAbsolutePath());
        int differing = differingPixels(java, c);
        System.out.println("differing pixels: " + differing + " of " + WIDTH * HEIGHT
                + " against the same scene drawn from C");
        return differing;
    }

    /** Shows the scene turning in a window until it is closed or the time is up. */
    private static void showWindow(double seconds) throws Exception {
        CountDownLatch closed = new CountDownLatch(1);
        GLCanvas canvas = new GLCanvas(coreRequest());
        canvas.addListener(new GLModernListener<GLCore>() {
            private ModernScene scene;
            private float angle = ANGLE;
            private int width;
            private int height;

            @Override
            public void init(GLContext context, GLCore gl, GLUFunc glu) {
                scene = new ModernScene(gl, WIDTH, HEIGHT);
            }

            @Override
            public void reshape(GLContext context, GLCore gl, GLUFunc glu, int w, int h) {
                width = w;
                height = h;
            }

            @Override
            public void display(GLContext context, GLCore gl, GLUFunc glu) {
                angle += 0.02f;
                scene.drawToWindow(angle, width, height);
            }

            @Override
            public void dispose(GLContext context, GLCore gl, GLUFunc glu) {
                scene.close();
            }
        });
        canvas.setSize(WIDTH, HEIGHT);
        Frame frame = new Frame("tarvek modern demo");
        frame.add(canvas);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                closed.countDown();
            }
        });
        frame.pack();
        frame.setVisible(true);
        Animator animator = new Animator(canvas).setTargetFps(50);
        animator.start();
        if (seconds > 0)
            closed.await((long) (seconds * 1000), TimeUnit.MILLISECONDS);
        else
            closed.await();
        animator.stop();
        System.out.printf("frame rate:       %.0f frames a second%n", animator.getFramesPerSecond());
        frame.dispose();
    }
}
