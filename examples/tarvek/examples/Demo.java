package tarvek.examples;

import static tarvek.GLEnum.*;
import static tarvek.GLUEnum.*;

import java.awt.BorderLayout;
import java.awt.Component;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.GridLayout;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.io.File;
import java.io.IOException;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import javax.swing.BorderFactory;
import javax.swing.JFrame;
import javax.swing.JPanel;
import tarvek.Animator;
import tarvek.GLCanvas;
import tarvek.GLContext;
import tarvek.GLException;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;
import tarvek.GLJPanel;
import tarvek.GLUFunc;
import tarvek.GLUFuncKoxJNI;

/**
 * Shows what the native libraries are and which GL entry points this GL
 * offers, renders a lit scene offscreen into a PNG file and, with --window,
 * shows it turning in a Swing frame, in a GLCanvas and a GLJPanel side by
 * side: a coloured cube, a GLU sphere, a NURBS
 * surface and a polygon with a hole and a self-intersecting star that GLU
 * tessellates through Java callbacks.
 *
 * <pre>
 * Demo [--out FILE] [--window] [--seconds N]
 * Demo --modern [--out FILE] [--window] [--seconds N]
 * </pre>
 *
 * <p>With --modern it runs {@link ModernDemo}, the scene of a core-profile
 * context drawn through the modern interfaces and compared with C.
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
        DemoOptions options = DemoOptions.parse(args);
        if (options.modern) {
            ModernDemo.run(options);
            return;
        }
        printLibraries();
        if (!renderOffscreen(new File(options.out("tarvek-demo.png"))))
            System.exit(1);
        if (options.window)
            showWindow(options.seconds);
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

    /**
     * Shows the scene turning in a Swing frame until it is closed or the time
     * is up, twice side by side: on the left in a GLCanvas, on the right in a
     * GLJPanel, each driven by an animator of its own.
     */
    private static void showWindow(double seconds) throws Exception {
        CountDownLatch closed = new CountDownLatch(1);
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(new Turning() {
            @Override
            public void init(GLContext context, GLFunc gl) {
                System.out.println("window:          the canvas drawn on "
                        + (context.isOwnWindow() ? "a child window of its own" : "the AWT window"));
            }
        });
        GLJPanel panel = new GLJPanel();
        panel.addListener(new Turning());
        JFrame[] frame = new JFrame[1];
        EventQueue.invokeAndWait(() -> {
            frame[0] = new JFrame("tarvek demo");
            JPanel both = new JPanel(new GridLayout(1, 2, 8, 0));
            both.add(titled("GLCanvas", canvas));
            both.add(titled("GLJPanel", panel));
            frame[0].setContentPane(both);
            frame[0].addWindowListener(new WindowAdapter() {
                @Override
                public void windowClosing(WindowEvent e) {
                    closed.countDown();
                }
            });
            frame[0].pack();
            frame[0].setVisible(true);
        });
        Animator canvasAnimator = new Animator(canvas).setTargetFps(50);
        Animator panelAnimator = new Animator(panel).setTargetFps(50);
        canvasAnimator.start();
        panelAnimator.start();
        if (seconds > 0)
            closed.await((long) (seconds * 1000), TimeUnit.MILLISECONDS);
        else
            closed.await();
        canvasAnimator.stop();
        panelAnimator.stop();
        System.out.printf("frame rate:      GLCanvas %.0f, GLJPanel %.0f frames a second%n",
                canvasAnimator.getFramesPerSecond(), panelAnimator.getFramesPerSecond());
        EventQueue.invokeAndWait(frame[0]::dispose);
    }

    /** The component of the scene's size under a title. */
    private static JPanel titled(String title, Component component) {
        component.setPreferredSize(new Dimension(WIDTH, HEIGHT));
        JPanel titled = new JPanel(new BorderLayout());
        titled.setBorder(BorderFactory.createTitledBorder(title));
        titled.add(component, BorderLayout.CENTER);
        return titled;
    }

    /** The scene turning by a degree a frame. */
    private static class Turning implements GLCanvas.Listener {
        private float angle = 30f;

        @Override
        public void init(GLContext context, GLFunc gl) {
        }

        @Override
        public void reshape(GLContext context, GLFunc gl, int width, int height) {
            setUp(gl, width, height);
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            angle += 1f;
            drawScene(gl, angle);
        }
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

    /** The cube and the GLU shapes, turned by the angle, on a dark blue ground. */
    private static void drawScene(GLFunc gl, float angle) {
        gl.glClearColor(0.05f, 0.05f, 0.2f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glLoadIdentity();
        gl.glTranslatef(0f, 0f, -6f);
        gl.glPushMatrix();
        gl.glTranslatef(-1.3f, -0.6f, 0f);
        gl.glScalef(0.5f, 0.5f, 0.5f);
        gl.glRotatef(25f, 1f, 0f, 0f);
        gl.glRotatef(angle, 0f, 1f, 0f);
        drawCube(gl);
        gl.glPopMatrix();
        new GluShapes(gl).draw(angle);
    }

    /** The GLU part of the scene; its GLU objects live for one frame of the current context. */
    private static final class GluShapes {
        private final GLFunc gl;
        private final GLUFunc glu = new GLUFuncKoxJNI();

        GluShapes(GLFunc gl) {
            this.gl = gl;
        }

        void draw(float angle) {
            gl.glPushMatrix();
            gl.glTranslatef(1.3f, -0.6f, 0f);
            gl.glColor3f(0.9f, 0.6f, 0.2f);
            int quad = glu.gluNewQuadric();
            glu.gluQuadricNormals(quad, GLU_SMOOTH);
            glu.gluSphere(quad, 0.6, 32, 20);
            glu.gluDeleteQuadric(quad);
            gl.glPopMatrix();

            gl.glPushMatrix();
            gl.glTranslatef(-1.3f, 1.1f, 0f);
            gl.glRotatef(angle, 0f, 0f, 1f);
            gl.glScalef(0.6f, 0.6f, 0.6f);
            gl.glColor3f(0.3f, 0.9f, 0.5f);
            tessellate();
            gl.glPopMatrix();

            gl.glPushMatrix();
            gl.glTranslatef(1.3f, 1.1f, 0f);
            gl.glRotatef(-60f, 1f, 0f, 0f);
            gl.glRotatef(angle, 0f, 0f, 1f);
            gl.glScalef(0.5f, 0.5f, 0.5f);
            gl.glColor3f(0.7f, 0.5f, 0.95f);
            nurbsSurface();
            gl.glPopMatrix();
        }

        /** A square with a square hole, and a pentagram whose edges cross, with the odd rule. */
        private void tessellate() {
            double[][][] contours = {
                {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
                {{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}},
                star(1.1, 0, 0.8),
            };
            int tess = glu.gluNewTess();
            glu.gluTessCallback(tess, GLU_TESS_BEGIN, this, "begin", "(I)V", 0, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLU_TESS_VERTEX, this, "vertex", "([D)V", 3, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLU_TESS_END, this, "end", "()V", 0, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLU_TESS_COMBINE, this, "combine", "([D[D[F[D)V", 3, 12, 4, 3, 0);
            glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
            glu.gluTessNormal(tess, 0, 0, 1);
            gl.glNormal3f(0f, 0f, 1f);
            glu.gluTessBeginPolygon(tess, (int[]) null);
            for (double[][] contour : contours) {
                glu.gluTessBeginContour(tess);
                for (double[] p : contour) {
                    double[] xyz = {p[0], p[1], 0};
                    glu.gluTessVertex(tess, xyz, xyz);
                }
                glu.gluTessEndContour(tess);
            }
            glu.gluTessEndPolygon(tess);
            glu.gluDeleteTess(tess);
        }

        /** The five points of a pentagram around x, y, joined every second one. */
        private static double[][] star(double x, double y, double r) {
            double[][] points = new double[5][];
            for (int i = 0; i < 5; i++) {
                double a = Math.PI / 2 + i * 4 * Math.PI / 5;
                points[i] = new double[] {x + r * Math.cos(a), y + r * Math.sin(a)};
            }
            return points;
        }

        public void begin(int type) {
            gl.glBegin(type);
        }

        public void vertex(double[] xyz) {
            gl.glVertex3d(xyz[0], xyz[1], xyz[2]);
        }

        public void end() {
            gl.glEnd();
        }

        public void combine(double[] coords, double[] vertices, float[] weights, double[] made) {
            System.arraycopy(coords, 0, made, 0, 3);
        }

        /** A bicubic patch with a raised middle. */
        private void nurbsSurface() {
            float[] knots = {0, 0, 0, 0, 1, 1, 1, 1};
            float[] control = new float[4 * 4 * 3];
            for (int u = 0; u < 4; u++) {
                for (int v = 0; v < 4; v++) {
                    int at = (u * 4 + v) * 3;
                    control[at] = (u - 1.5f) * 0.9f;
                    control[at + 1] = (v - 1.5f) * 0.9f;
                    control[at + 2] = (u == 1 || u == 2) && (v == 1 || v == 2) ? 1.2f : -0.3f;
                }
            }
            gl.glEnable(GL_AUTO_NORMAL);
            int nurb = glu.gluNewNurbsRenderer();
            glu.gluNurbsProperty(nurb, GLU_SAMPLING_TOLERANCE, 20f);
            glu.gluBeginSurface(nurb);
            glu.gluNurbsSurface(nurb, 8, knots, 8, knots, 4 * 3, 3, control, 4, 4, GL_MAP2_VERTEX_3);
            glu.gluEndSurface(nurb);
            glu.gluDeleteNurbsRenderer(nurb);
            gl.glDisable(GL_AUTO_NORMAL);
        }
    }

    /** A cube with a colour on each face. */
    private static void drawCube(GLFunc gl) {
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
