package tarvek.benchmarks;

import static tarvek.GLEnum.*;

import java.awt.BorderLayout;
import java.awt.Component;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Window;
import java.util.Arrays;
import java.util.function.BooleanSupplier;
import javax.swing.JFrame;
import tarvek.GLCanvas;
import tarvek.GLContext;
import tarvek.GLFunc;
import tarvek.GLJPanel;
import tarvek.GLUFunc;

/**
 * Prints the frames a second of a GLJPanel of 512 x 512 against a GLCanvas
 * of the same size drawing the same scene in the same run: the canvas draws
 * and swaps; the panel draws, reads the frame into its image and has Swing
 * paint it (the frame counts once the paint is done), and also without the
 * wait for the paint (Swing paints what it catches), to tell the readback
 * from Swing's share.
 */
public final class PanelBenchmark {
    private static final int SIZE = 512;
    private static final int ROUNDS = 7;
    private static final int FRAMES = 40;

    private PanelBenchmark() {
    }

    /** A lit sphere over a shaded triangle, turning a little every frame. */
    private static final class Scene implements GLCanvas.Listener {
        private final GLUFunc glu;
        private int quadric;
        private float angle;

        Scene(GLUFunc glu) {
            this.glu = glu;
        }

        @Override
        public void init(GLContext context, GLFunc gl) {
            quadric = glu.gluNewQuadric();
            gl.glEnable(GL_LIGHT0);
        }

        @Override
        public void reshape(GLContext context, GLFunc gl, int w, int h) {
            gl.glMatrixMode(GL_PROJECTION);
            gl.glLoadIdentity();
            glu.gluPerspective(40, (double) w / h, 1, 10);
            gl.glMatrixMode(GL_MODELVIEW);
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            gl.glClearColor(0.1f, 0.2f, 0.3f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.glLoadIdentity();
            gl.glTranslatef(0f, 0f, -4f);
            gl.glRotatef(angle += 1f, 0f, 1f, 0f);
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
            glu.gluSphere(quadric, 0.7, 32, 24);
            gl.glDisable(GL_LIGHTING);
            gl.glDisable(GL_DEPTH_TEST);
        }

        @Override
        public void dispose(GLContext context, GLFunc gl) {
            glu.gluDeleteQuadric(quadric);
        }
    }

    /** The median frames a second of rounds of FRAMES frames. */
    private static double framesPerSecond(BooleanSupplier frame) {
        for (int i = 0; i < FRAMES; i++)
            frame.getAsBoolean();
        double[] rates = new double[ROUNDS];
        for (int r = 0; r < ROUNDS; r++) {
            long start = System.nanoTime();
            for (int i = 0; i < FRAMES; i++)
                if (!frame.getAsBoolean())
                    throw new IllegalStateException("a frame was not drawn");
            rates[r] = FRAMES * 1e9 / (System.nanoTime() - start);
        }
        Arrays.sort(rates);
        return rates[ROUNDS / 2];
    }

    private static Window shown(Window window, Component component) throws Exception {
        EventQueue.invokeAndWait(() -> {
            component.setPreferredSize(new Dimension(SIZE, SIZE));
            if (window instanceof JFrame)
                ((JFrame) window).getContentPane().add(component, BorderLayout.CENTER);
            else
                window.add(component, BorderLayout.CENTER);
            window.pack();
            window.setVisible(true);
        });
        return window;
    }

    // Returns once the event thread has done what was queued before, the panel's paint among it.
    private static void awaitEventThread() {
        try {
            EventQueue.invokeAndWait(() -> {
            });
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    public static void main(String[] args) throws Exception {
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(new Scene(canvas.getGLU()));
        Window canvasFrame = shown(new Frame("canvas"), canvas);
        while (!canvas.render())
            Thread.sleep(20);
        double canvasRate = framesPerSecond(canvas::render);
        EventQueue.invokeAndWait(canvasFrame::dispose);

        GLJPanel panel = new GLJPanel();
        panel.addListener(new Scene(panel.getGLU()));
        Window panelFrame = shown(new JFrame("panel"), panel);
        while (!panel.render())
            Thread.sleep(20);
        double paintedRate = framesPerSecond(() -> {
            boolean drawn = panel.render();
            awaitEventThread();
            return drawn;
        });
        double renderRate = framesPerSecond(panel::render);
        awaitEventThread();
        EventQueue.invokeAndWait(panelFrame::dispose);

        System.out.printf("GLJPanel against GLCanvas at %d x %d (%s), median of %d rounds of %d frames%n", SIZE, SIZE,
                GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1", ROUNDS, FRAMES);
        System.out.printf("  %-40s %8.1f fps  1.00%n", "GLCanvas: draw and swap", canvasRate);
        System.out.printf("  %-40s %8.1f fps  %.2f%n", "GLJPanel: draw, read, paint", paintedRate,
                paintedRate / canvasRate);
        System.out.printf("  %-40s %8.1f fps  %.2f%n", "GLJPanel: render() back to back", renderRate,
                renderRate / canvasRate);
        System.exit(0);
    }
}
