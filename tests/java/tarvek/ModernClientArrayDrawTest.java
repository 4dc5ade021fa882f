package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static tarvek.GLModernEnum.*;

import org.junit.jupiter.api.Test;

/**
 * A generic attribute array from a Java array, kept by the library across
 * heavy garbage collection between the pointer call and the draw: the
 * triangle still gives C's pixels.
 */
class ModernClientArrayDrawTest extends GlxContextTest {
    private final GLModernKoxJNI modern = new GLModernKoxJNI();

    @Test
    void aJavaArrayDrawsAsCAfterTheCollectorMovedIt() {
        modern.glViewport(0, 0, SIZE, SIZE);
        modern.glClearColor(0f, 0f, 0f, 1f);
        modern.glClear(GL_COLOR_BUFFER_BIT);
        int vs = modern.glCreateShader(GL_VERTEX_SHADER);
        modern.glShaderSource(vs, ModernDrawTest.VERTEX);
        modern.glCompileShader(vs);
        int fs = modern.glCreateShader(GL_FRAGMENT_SHADER);
        modern.glShaderSource(fs, ModernDrawTest.FRAGMENT);
        modern.glCompileShader(fs);
        int program = modern.glCreateProgram();
        modern.glAttachShader(program, vs);
        modern.glAttachShader(program, fs);
        modern.glLinkProgram(program);
        modern.glUseProgram(program);
        modern.glUniform4f(modern.glGetUniformLocation(program, "u_color"), 0.2f, 0.9f, 0.4f, 1f);

        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, ModernDrawTest.TRIANGLE.clone());
        modern.glEnableVertexAttribArray(0);
        KeptTestContext.churn();
        modern.glDrawArrays(GL_TRIANGLES, 0, 3);
        modern.glDisableVertexAttribArray(0);
        modern.glUseProgram(0);
        modern.glDeleteProgram(program);
        modern.glDeleteShader(vs);
        modern.glDeleteShader(fs);
        assertEquals(GL_NO_ERROR, modern.glGetError());
        int[] drawn = ModernDrawReference.picture(SIZE, SIZE);
        modern.glClear(GL_COLOR_BUFFER_BIT);

        ModernDrawReference.draw(ModernDrawTest.VERTEX, ModernDrawTest.FRAGMENT, ModernDrawTest.TRIANGLE,
                ModernDrawTest.OFFSET, 0.2f, 0.9f, 0.4f);
        assertArrayEquals(ModernDrawReference.picture(SIZE, SIZE), drawn);
    }
}
