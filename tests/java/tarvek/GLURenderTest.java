package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;
import static tarvek.GLUEnum.*;

import java.util.Arrays;
import org.junit.jupiter.api.Test;

/** A sphere and a NURBS surface drawn from Java render the pixels C renders. */
class GLURenderTest extends GlxContextTest {

    /** The reference scene's state, as the C side sets it. */
    private static void scene() {
        gl.glViewport(0, 0, SIZE, SIZE);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glOrtho(-2, 2, -2, 2, -5, 5);
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glRotated(30, 1, 1, 0);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_LIGHTING);
        gl.glEnable(GL_LIGHT0);
        gl.glEnable(GL_AUTO_NORMAL);
        gl.glEnable(GL_NORMALIZE);
    }

    private static void assertSamePicture(int[] expected, int[] actual) {
        long lit = Arrays.stream(expected).filter(p -> (p & 0xffffff) != 0).count();
        assertTrue(lit > SIZE * SIZE / 10, "the reference draws something: " + lit + " pixels");
        assertArrayEquals(expected, actual);
    }

    @Test
    void sphere() {
        scene();
        int quad = glu.gluNewQuadric();
        glu.gluQuadricNormals(quad, GLU_SMOOTH);
        glu.gluSphere(quad, 1.0, 24, 16);
        glu.gluDeleteQuadric(quad);
        int[] java = GluReference.pixels(SIZE, SIZE);
        assertSamePicture(GluReference.sphere(SIZE, SIZE, 24, 16), java);
    }

    @Test
    void nurbsSurface() {
        float[] control = new float[48];
        for (int u = 0; u < 4; u++) {
            for (int v = 0; v < 4; v++) {
                int at = (u * 4 + v) * 3;
                control[at] = 2f * (u - 1.5f) / 1.5f * 0.8f;
                control[at + 1] = 2f * (v - 1.5f) / 1.5f * 0.8f;
                control[at + 2] = (u == 1 || u == 2) && (v == 1 || v == 2) ? 1.5f : -0.5f;
            }
        }
        float[] passed = control.clone();
        float[] knots = {0, 0, 0, 0, 1, 1, 1, 1};
        scene();
        int nurb = glu.gluNewNurbsRenderer();
        glu.gluNurbsProperty(nurb, GLU_SAMPLING_TOLERANCE, 25f);
        glu.gluBeginSurface(nurb);
        glu.gluNurbsSurface(nurb, 8, knots, 8, knots, 4 * 3, 3, passed, 4, 4, GL_MAP2_VERTEX_3);
        glu.gluEndSurface(nurb);
        glu.gluDeleteNurbsRenderer(nurb);
        int[] java = GluReference.pixels(SIZE, SIZE);
        assertSamePicture(GluReference.nurbs(SIZE, SIZE, control), java);
        assertArrayEquals(control, passed, "GLU only reads the control points");
    }
}
