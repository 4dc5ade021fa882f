package tarvek.examples;

import static tarvek.GLEnum.*;

import java.awt.Frame;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.io.IOException;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import tarvek.GLCanvas;
import tarvek.GLContext;
import tarvek.GLException;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;
import tarvek.GLUFuncKoxJNI;

/**
 * Shows what the native libraries are and which GL entry points this GL
 * offers, renders a lit, coloured cube offscreen into a PNG file and, with
 * --window, shows it turning in a window.
 *
 * <pre>
 * Demo [--out FILE] [--window] [--seconds N]
 * </pre>
 */
public final class Demo {
    private static final String[] ENTRY_POINTS = {
        "glBegin", "glClearColor", "glTexImage3D", "glTexImage3DEXT", "glColorTable",
        "glActiveTextureARB", "glLockArraysEXT", "glBlendEquation",
    };
    private static final int WIDTH = 320;
    private static final int HEIGHT = 240;

    private Demo() {
    }

    public static void main(String[] args) throws Exception {
        String out = "tarvek-demo.png";
        boolean window = false;
        double seconds = 0;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
            case "--out":
                out = args[++i];
                break;
            case "--window":
                window = true;
                break;
            case "--seconds":
                seconds = Double.parseDouble(args[++i]);
                break;
            default:
                System.err.println("usage: Demo [--out FILE] [--window] [--seconds N]");
                System.exit(2);
            }
        }
        printLibraries();
        if (!renderOffscreen(new File(out)))
            System.exit(1);
        if (window)
            showWindow(seconds);
    }

    private static void printLibraries() {
        GLFuncKoxJNI gl = new GLFuncKoxJNI();
        GLUFuncKoxJNI glu = new GLUFuncKoxJNI();
        System.out.println("variant:         " + (GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1"));
        System.out.println("context library: " + GLContext.getNativeVersion() + ", "
                + GLContext.getNativeVendor());
        System.out.println("GL library:      " + gl.getNativeVersion() + ", " + gl.getNativeVendor());
        System.out.println("GLU library:     " + glu.getNativeVersion() + ", " + glu.getNativeVendor());
        System.out.println("entry points:");
        for (String name : ENTRY_POINTS) {
            boolean found = GLContext.isFunctionAvailable(name);
            System.out.println("  " + (found ? "found    " : "missing  ") + name);
        }
    }

    /** Renders the scene into an offscreen context and writes it as a PNG file. */
    private static boolean renderOffscreen(File file) throws IOException {
        GLFunc gl = new GLFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(WIDTH, HEIGHT)) {
            try {
                context.open();
            } catch (GLException e) {
                System.err.println(e.getMessage());
                return false;
            }
            System.out.println("GL renderer:     " + gl.glGetString(GL_RENDERER) + ", "
                    + gl.glGetString(GL_VERSION));
            setUp(gl, WIDTH, HEIGHT);
            drawScene(gl, 30f);
            gl.glFinish();
            ImageIO.write(context.readImage(0, 0, WIDTH, HEIGHT), "png", file);
            System.out.println("wrote:           " + file.getAbsolutePath());
            return true;
        }
    }

    /** Shows the scene turning in a window until it is closed or the time is up. */
    private static void showWindow(double seconds) throws Exception {
        CountDownLatch closed = new CountDownLatch(1);
        float[] angle = {30f};
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(new GLCanvas.Listener() {
            @Override
            public void init(GLContext context, GLFunc gl) {
                System.out.println("window:          drawn on "
                        + (context.isOwnWindow() ? "a child window of its own" : "the AWT window"));
            }

            @Override
            public void reshape(GLContext context, GLFunc gl, int width, int height) {
                setUp(gl, width, height);
            }

            @Override
            public void display(GLContext context, GLFunc gl) {
                drawScene(gl, angle[0]);
            }
        });
        canvas.setSize(WIDTH, HEIGHT);
        Frame frame = new Frame("tarvek demo");
        frame.add(canvas);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                closed.countDown();
            }
        });
        frame.pack();
        frame.setVisible(true);
        long end = seconds > 0 ? System.nanoTime() + (long) (seconds * 1e9) : Long.MAX_VALUE;
        while (!closed.await(20, TimeUnit.MILLISECONDS) && System.nanoTime() < end) {
            angle[0] += 1f;
            canvas.render();
        }
        frame.dispose();
    }

    /** Projection, the default light and colour-driven material. */
    private static void setUp(GLFunc gl, int width, int height) {
        gl.glViewport(0, 0, width, height);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        double aspect = (double) width / Math.max(height, 1);
        gl.glFrustum(-0.5 * aspect, 0.5 * aspect, -0.5, 0.5, 1.0, 20.0);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_LIGHTING);
        gl.glEnable(GL_LIGHT0);
        gl.glEnable(GL_NORMALIZE);
        gl.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        gl.glEnable(GL_COLOR_MATERIAL);
        gl.glShadeModel(GL_SMOOTH);
    }

    /** A cube with a colour on each face, turned by the angle, on a dark blue ground. */
    private static void drawScene(GLFunc gl, float angle) {
        gl.glClearColor(0.05f, 0.05f, 0.2f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glLoadIdentity();
        gl.glTranslatef(0f, 0f, -4f);
        gl.glRotatef(25f, 1f, 0f, 0f);
        gl.glRotatef(angle, 0f, 1f, 0f);
        float[][] colours = {
            {0.9f, 0.2f, 0.2f}, {0.2f, 0.8f, 0.2f}, {0.2f, 0.4f, 0.9f},
            {0.9f, 0.8f, 0.2f}, {0.8f, 0.3f, 0.8f}, {0.2f, 0.8f, 0.8f},
        };
        // Each face: its normal, then its four corners counter-clockwise.
        int[][] faces = {
            {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
        };
        gl.glBegin(GL_QUADS);
        for (int f = 0; f < 6; f++) {
            int[] n = faces[f];
            gl.glColor3f(colours[f][0], colours[f][1], colours[f][2]);
            gl.glNormal3f(n[0], n[1], n[2]);
            // Two axes across the face, chosen so that the corners run counter-clockwise.
            int[] u = n[0] != 0 ? new int[] {0, n[0], 0} : n[1] != 0 ? new int[] {0, 0, n[1]} : new int[] {n[2], 0, 0};
            int[] v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
            int[][] corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int[] c : corners)
                gl.glVertex3f(n[0] + c[0] * u[0] + c[1] * v[0], n[1] + c[0] * u[1] + c[1] * v[1],
                        n[2] + c[0] * u[2] + c[1] * v[2]);
        }
        gl.glEnd();
    }
}
