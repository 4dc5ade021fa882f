package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.lang.ref.WeakReference;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Feedback and selection into Java arrays, and what a destroyed context lets go. */
class KeptBuffersTest extends KeptTestContext {
    /** Two triangles: left half, right half. */
    private static final float[] XY = {-0.9f, -0.9f, -0.1f, -0.9f, -0.5f, 0.9f,
        0.1f, -0.9f, 0.9f, -0.9f, 0.5f, 0.9f};

    /** The scene of KeptReference.feedback, from Java arrays. */
    private void feedbackScene(float[] xy) {
        gl.glPassThrough(7f);
        gl.glVertexPointer(2, GL_FLOAT, 0, xy);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glDrawArrays(GL_TRIANGLES, 0, xy.length / 2);
        gl.glDisableClientState(GL_VERTEX_ARRAY);
        gl.glBegin(GL_POINTS);
        gl.glVertex2f(0.25f, 0.5f);
        gl.glEnd();
    }

    @ParameterizedTest(name = "type {0}, size {1}")
    @CsvSource({"0x0600, 64", "0x0602, 64", "0x0602, 56", "0x0602, 40", "0x0604, 64", "0x0602, 1"})
    void feedbackInTheJavaArrayEqualsWhatTheGLGivesC(int type, int size) {
        float[] reference = KeptReference.feedback(type, size, XY);
        float[] expected = Arrays.copyOfRange(reference, 1, reference.length);
        float[] buffer = new float[size + 8];
        Arrays.fill(buffer, UNTOUCHED);
        gl.glFeedbackBuffer(size, type, buffer);
        churn();
        gl.glRenderMode(GL_FEEDBACK);
        feedbackScene(XY.clone());
        churn();
        int values = gl.glRenderMode(GL_RENDER);
        assertEquals((int) reference[0], values);
        assertWrittenAsForC(expected, buffer);
        assertNoGLError();
    }

    @Test
    void feedbackAgainWithTheSameBufferStartsOver() {
        float[] buffer = new float[64];
        gl.glFeedbackBuffer(64, GL_2D, buffer);
        for (int round = 0; round < 2; round++) {
            Arrays.fill(buffer, UNTOUCHED);
            gl.glRenderMode(GL_FEEDBACK);
            feedbackScene(XY.clone());
            int values = gl.glRenderMode(GL_RENDER);
            float[] expected = Arrays.copyOf(buffer, values);
            assertEquals(GL_PASS_THROUGH_TOKEN, (int) expected[0]);
            assertEquals(7f, expected[1]);
        }
        assertNoGLError();
    }

    @Test
    void selectionInTheJavaArrayEqualsWhatTheGLGivesC() {
        int[] reference = KeptReference.select(32, XY);
        int[] buffer = new int[40];
        Arrays.fill(buffer, -7);
        gl.glSelectBuffer(32, buffer);
        churn();
        gl.glRenderMode(GL_SELECT);
        gl.glInitNames();
        gl.glPushName(1);
        gl.glVertexPointer(2, GL_FLOAT, 0, XY.clone());
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glLoadName(2);
        gl.glBegin(GL_POINTS);
        gl.glVertex2f(5f, 5f);
        gl.glEnd();
        gl.glLoadName(3);
        gl.glDrawArrays(GL_TRIANGLES, 3, 3);
        gl.glPopName();
        churn();
        int hits = gl.glRenderMode(GL_RENDER);
        assertEquals(reference[0], hits);
        assertEquals(2, hits, "names 1 and 3 hit");
        int words = reference.length - 1;
        assertArrayEquals(Arrays.copyOfRange(reference, 1, reference.length),
                Arrays.copyOf(buffer, words));
        for (int i = words; i < buffer.length; i++)
            assertEquals(-7, buffer[i], "element " + i + " past what the GL wrote");
        assertNoGLError();
    }

    @Test
    void aBufferShorterThanItsSizeIsRefused() {
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glFeedbackBuffer(10, GL_2D, new float[9]));
        assertEquals("glFeedbackBuffer: buffer has 9 elements, 10 needed", e.getMessage());
        e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glSelectBuffer(4, new int[3]));
        assertEquals("glSelectBuffer: buffer has 3 elements, 4 needed", e.getMessage());
        // Nothing reached the GL: it has no buffer to enter the mode with.
        gl.glRenderMode(GL_FEEDBACK);
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        gl.glSelectBuffer(-1, new int[3]);
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
    }

    @Test
    void aNullBufferOfAPositiveSizeIsRefused() {
        // The GL would write through it once the mode is entered.
        NullPointerException e = assertThrows(NullPointerException.class,
                () -> gl.glFeedbackBuffer(4, GL_2D, null));
        assertEquals("glFeedbackBuffer: buffer is null, 4 elements needed", e.getMessage());
        e = assertThrows(NullPointerException.class, () -> gl.glSelectBuffer(4, null));
        assertEquals("glSelectBuffer: buffer is null, 4 elements needed", e.getMessage());
        gl.glRenderMode(GL_SELECT);
        assertEquals(GL_INVALID_OPERATION, gl.glGetError(), "no buffer reached the GL");
    }

    @Test
    void getPointervAnswersWithTheFeedbackAndSelectionArrays() {
        float[] feedback = new float[8];
        int[] selection = new int[8];
        gl.glFeedbackBuffer(8, GL_2D, feedback);
        gl.glSelectBuffer(8, selection);
        float[][] floats = new float[1][];
        gl.glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, floats);
        assertSame(feedback, floats[0]);
        int[][] ints = new int[1][];
        gl.glGetPointerv(GL_SELECTION_BUFFER_POINTER, ints);
        assertSame(selection, ints[0]);
        gl.glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, ints);
        assertNull(ints[0]);
    }

    @Test
    void whatTheGLKeepsIsHeldUntilReplacedOrTheContextIsDestroyed() {
        float[] vertices = XY.clone();
        float[] feedback = new float[16];
        int[] selection = new int[16];
        float[] replaced = XY.clone();
        gl.glVertexPointer(2, GL_FLOAT, 0, replaced);
        gl.glVertexPointer(2, GL_FLOAT, 0, vertices);
        gl.glFeedbackBuffer(16, GL_2D, feedback);
        gl.glSelectBuffer(16, selection);
        WeakReference<?>[] kept = {new WeakReference<>(vertices), new WeakReference<>(feedback),
            new WeakReference<>(selection)};
        WeakReference<float[]> gone = new WeakReference<>(replaced);
        vertices = null;
        feedback = null;
        selection = null;
        replaced = null;
        churn();
        assertNull(gone.get(), "a replaced pointer's array");
        for (WeakReference<?> k : kept)
            assertNotNull(k.get(), "an array the GL still reaches");

        assertTrue(context.destroy());
        churn();
        for (WeakReference<?> k : kept)
            assertNull(k.get(), "an array of a destroyed context");
    }
}
