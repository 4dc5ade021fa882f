package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import org.junit.jupiter.api.Test;

/** TracingGL prints each call, its arguments and its result. */
class TracingGLTest {
    private final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    private final PrintStream out = new PrintStream(bytes, true, StandardCharsets.UTF_8);

    private String printed() {
        return bytes.toString(StandardCharsets.UTF_8);
    }

    @Test
    void callsArgumentsArraysAndResultsAsPrinted() {
        RecordingGL recorder = new RecordingGL();
        recorder.actions.put("glIsEnabled", args -> true);
        recorder.actions.put("glGetString", args -> "2.1 Mesa");
        recorder.actions.put("glGetFloatv", args -> {
            float[] m = (float[]) args[1];
            for (int i = 0; i < m.length; i++)
                m[i] = i + 1;
            return null;
        });
        recorder.actions.put("glLoadMatrixf", args -> {
            throw new ArrayIndexOutOfBoundsException("glLoadMatrixf: m has 2 elements, 16 needed");
        });
        GLFunc gl = new TracingGL(recorder.gl, out);

        gl.glColor3f(1f, 0.5f, 0f);
        gl.glColor3ub((byte) -1, (byte) 0, (byte) 127);
        gl.glEnable(GL_LIGHTING);
        assertTrue(gl.glIsEnabled(GL_LIGHTING));
        gl.glGetFloatv(GL_MODELVIEW_MATRIX, new float[16]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, new int[] {-1});
        gl.glDrawPixels(0, 0, GL_RGBA, GL_UNSIGNED_BYTE, (long[]) null);
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, new float[1][]);
        assertEquals("2.1 Mesa", gl.glGetString(GL_VERSION));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glLoadMatrixf(new float[] {1f, 2f}));

        assertEquals(String.join("\n",
                "glColor3f(red=1.0, green=0.5, blue=0.0)",
                "glColor3ub(red=255, green=0, blue=127)",
                "glEnable(cap=GL_LIGHTING)",
                "glIsEnabled(cap=GL_LIGHTING) = true",
                "glGetFloatv(pname=GL_MODELVIEW_MATRIX, params=float[16]{1.0, 2.0, 3.0, 4.0, ...})",
                "glTexImage2D(target=GL_TEXTURE_2D, level=0, internalFormat=6408, width=1, height=1, border=0,"
                        + " format=GL_RGBA, type=GL_UNSIGNED_BYTE, pixels=int[1]{-1})",
                "glDrawPixels(width=0, height=0, format=GL_RGBA, type=GL_UNSIGNED_BYTE, pixels=null)",
                "glGetPointerv(pname=GL_VERTEX_ARRAY_POINTER, params=float[][1]{null})",
                "glGetString(name=GL_VERSION) = \"2.1 Mesa\"",
                "glLoadMatrixf(m=float[2]{1.0, 2.0}) threw java.lang.ArrayIndexOutOfBoundsException:"
                        + " glLoadMatrixf: m has 2 elements, 16 needed",
                ""), printed());
    }

    @Test
    void theRealGLThroughTheTraceAndTheCheckTogether() {
        assertTrue(GlxFixture.open(8, 8), "the test's own GLX context");
        try {
            GLFunc gl = new TracingGL(new CheckingGL(new GLFuncKoxJNI()), out);
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 2);
            gl.glGetIntegerv(GL_PACK_ALIGNMENT, new int[3]);
            assertEquals(GL_NO_ERROR, gl.glGetError());
            assertThrows(GLException.class, () -> gl.glMatrixMode(0x1234));
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        } finally {
            GlxFixture.close();
        }
        assertEquals(String.join("\n",
                "glPixelStorei(pname=GL_PACK_ALIGNMENT, param=2)",
                "glGetIntegerv(pname=GL_PACK_ALIGNMENT, params=int[3]{2, 0, 0})",
                "glGetError() = GL_NO_ERROR",
                "glMatrixMode(mode=0x1234) threw tarvek.GLException: glMatrixMode(mode=0x1234): GL_INVALID_ENUM",
                "glPixelStorei(pname=GL_PACK_ALIGNMENT, param=4)",
                ""), printed());
    }
}
