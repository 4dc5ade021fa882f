package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLModernEnum.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.function.IntConsumer;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * Shaders, a vertex buffer and a triangle through GLModernKoxJNI on Mesa's
 * compatibility context, each picture held against C drawing the same in the
 * same context.
 */
class ModernDrawTest extends GlxContextTest {
    static final String VERTEX = "#version 330\n"
            + "layout(location = 0) in vec2 position;\n"
            + "uniform vec4 u_color;\n"
            + "out vec4 color;\n"
            + "void main() { gl_Position = vec4(position, 0.0, 1.0); color = u_color; }\n";
    static final String FRAGMENT = "#version 330\n"
            + "in vec4 color;\n"
            + "out vec4 fragColor;\n"
            + "void main() { fragColor = color; }\n";
    static final float[] TRIANGLE = {-0.8f, -0.7f, 0.9f, -0.4f, -0.1f, 0.85f};
    /** Bytes of padding before the vertices in the buffer: drawn through an offset. */
    static final int OFFSET = 12;

    final GLModernKoxJNI modern = new GLModernKoxJNI();

    @BeforeEach
    void clear() {
        while (modern.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
        modern.glViewport(0, 0, SIZE, SIZE);
        modern.glClearColor(0f, 0f, 0f, 1f);
        modern.glClear(GL_COLOR_BUFFER_BIT);
    }

    @AfterEach
    void noGLError() {
        assertEquals(GL_NO_ERROR, modern.glGetError(), "GL error");
    }

    /** Compiles a shader from the strings, as one source; its status and log. */
    private int shader(int type, String... source) {
        int shader = modern.glCreateShader(type);
        modern.glShaderSource(shader, source);
        modern.glCompileShader(shader);
        return shader;
    }

    private int status(int object, int pname, boolean program) {
        int[] value = {-1};
        if (program)
            modern.glGetProgramiv(object, pname, value);
        else
            modern.glGetShaderiv(object, pname, value);
        return value[0];
    }

    /** The program of VERTEX and FRAGMENT, each given as several strings. */
    private int program() {
        int vs = shader(GL_VERTEX_SHADER, VERTEX.split("(?<=\n)"));
        int fs = shader(GL_FRAGMENT_SHADER, FRAGMENT.substring(0, 20), FRAGMENT.substring(20));
        assertEquals(GL_TRUE, status(vs, GL_COMPILE_STATUS, false), modern.glGetShaderInfoLog(vs));
        assertEquals(GL_TRUE, status(fs, GL_COMPILE_STATUS, false), modern.glGetShaderInfoLog(fs));
        int program = modern.glCreateProgram();
        modern.glAttachShader(program, vs);
        modern.glAttachShader(program, fs);
        modern.glLinkProgram(program);
        assertEquals(GL_TRUE, status(program, GL_LINK_STATUS, true), modern.glGetProgramInfoLog(program));
        modern.glDeleteShader(vs);
        modern.glDeleteShader(fs);
        return program;
    }

    @Test
    void aShaderFromStringsCompilesAndItsLogIsReadAsAString() {
        int program = program();
        assertTrue(modern.glGetUniformLocation(program, "u_color") >= 0);
        assertEquals(-1, modern.glGetUniformLocation(program, "u_nothing"));
        modern.glDeleteProgram(program);

        int broken = shader(GL_FRAGMENT_SHADER, "#version 330\n", "void main() { undeclared = 1.0; }\n");
        assertEquals(GL_FALSE, status(broken, GL_COMPILE_STATUS, false));
        String log = modern.glGetShaderInfoLog(broken);
        assertTrue(log.contains("undeclared"), log);
        int length = status(broken, GL_INFO_LOG_LENGTH, false);
        assertEquals(length - 1, log.length(), "the log without its NUL");
        modern.glDeleteShader(broken);
    }

    /** Draws TRIANGLE from a buffer filled by fill(buffer size), through OFFSET. */
    private int[] drawFromBuffer(IntConsumer fill) {
        int program = program();
        int[] buffer = new int[1];
        modern.glGenBuffers(1, buffer);
        modern.glBindBuffer(GL_ARRAY_BUFFER, buffer[0]);
        fill.accept(OFFSET + 4 * TRIANGLE.length);
        modern.glUseProgram(program);
        modern.glUniform4f(modern.glGetUniformLocation(program, "u_color"), 0.2f, 0.9f, 0.4f, 1f);
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, (long) OFFSET);
        modern.glEnableVertexAttribArray(0);
        modern.glDrawArrays(GL_TRIANGLES, 0, 3);
        modern.glDisableVertexAttribArray(0);
        modern.glUseProgram(0);
        modern.glBindBuffer(GL_ARRAY_BUFFER, 0);
        modern.glDeleteBuffers(1, buffer);
        modern.glDeleteProgram(program);
        int[] drawn = ModernDrawReference.picture(SIZE, SIZE);
        modern.glClear(GL_COLOR_BUFFER_BIT);
        return drawn;
    }

    private static void assertDrawnAsByC(int[] drawn) {
        assertTrue(ModernDrawReference.draw(VERTEX, FRAGMENT, TRIANGLE, OFFSET, 0.2f, 0.9f, 0.4f));
        int[] reference = ModernDrawReference.picture(SIZE, SIZE);
        int lit = 0;
        for (int p : reference)
            if ((p & 0xFFFFFF) != 0)
                lit++;
        assertTrue(lit > SIZE * SIZE / 5, "the reference draws a triangle: " + lit);
        assertArrayEquals(reference, drawn);
    }

    /** The padding then the vertices, as floats. */
    private static float[] padded() {
        float[] data = new float[OFFSET / 4 + TRIANGLE.length];
        java.util.Arrays.fill(data, 0, OFFSET / 4, 7f);
        System.arraycopy(TRIANGLE, 0, data, OFFSET / 4, TRIANGLE.length);
        return data;
    }

    @Test
    void aBufferFilledFromAFloatArrayDrawsAsC() {
        assertDrawnAsByC(drawFromBuffer(size -> modern.glBufferData(GL_ARRAY_BUFFER, size, padded(), GL_STATIC_DRAW)));
    }

    @Test
    void aBufferFilledFromADirectFloatBufferDrawsAsC() {
        // From the buffer's position: the floats before it are not the GL's.
        FloatBuffer data = ByteBuffer.allocateDirect(4 * (3 + padded().length)).order(ByteOrder.nativeOrder()).asFloatBuffer();
        data.put(new float[] {-5f, -5f, -5f}).put(padded());
        data.position(3);
        assertDrawnAsByC(drawFromBuffer(size -> modern.glBufferData(GL_ARRAY_BUFFER, size, data, GL_STATIC_DRAW)));
    }

    @Test
    void aBufferFilledInPartsDrawsAsC() {
        float[] data = padded();
        assertDrawnAsByC(drawFromBuffer(size -> {
            modern.glBufferData(GL_ARRAY_BUFFER, size, (float[]) null, GL_STATIC_DRAW);
            modern.glBufferSubData(GL_ARRAY_BUFFER, 0, size, data);
        }));
    }
}
