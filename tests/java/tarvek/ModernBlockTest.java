package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLModernEnum.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * GLModernKoxJNI against Mesa where Java does not count what the GL writes:
 * a value no pnames table lists, a uniform's value (as many as its type
 * has), the indices of a uniform block, an atomic counter buffer and a
 * subroutine uniform (as many as their object's count says). The GL writes
 * into the library's block; the array or buffer takes its own length's
 * worth, the GL's values first, and nothing past it.
 */
class ModernBlockTest extends GlxContextTest {
    private static final GLModernKoxJNI modern = new GLModernKoxJNI();
    private static final long SENTINEL = 7;

    private static final String VERTEX = String.join("\n",
            "#version 450",
            "layout(std140, binding = 0) uniform Block { vec4 first; vec4 second; vec4 third; };",
            "layout(binding = 0, offset = 0) uniform atomic_uint c0;",
            "layout(binding = 0, offset = 4) uniform atomic_uint c1;",
            "subroutine vec4 Shade();",
            "subroutine(Shade) vec4 dark() { return vec4(0.0); }",
            "subroutine(Shade) vec4 light() { return vec4(1.0); }",
            "subroutine(Shade) vec4 grey() { return vec4(0.5); }",
            "subroutine uniform Shade shade;",
            "uniform float scale;",
            "uniform mat4 matrix;",
            "in vec4 position;",
            "out vec4 color;",
            "void main() {",
            "    gl_Position = matrix * position * scale;",
            "    color = first + second + third + shade()",
            "        + vec4(float(atomicCounterIncrement(c0) + atomicCounterIncrement(c1)));",
            "}", "");
    private static final String FRAGMENT = "#version 450\nin vec4 color;\nout vec4 f;\nvoid main() { f = color; }\n";
    private static final float[] MATRIX = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    private static int program;

    @BeforeAll
    static void buildProgram() {
        program = modern.glCreateProgram();
        for (int[] stage : new int[][] {{GL_VERTEX_SHADER, 0}, {GL_FRAGMENT_SHADER, 1}}) {
            int shader = modern.glCreateShader(stage[0]);
            modern.glShaderSource(shader, stage[1] == 0 ? VERTEX : FRAGMENT);
            modern.glCompileShader(shader);
            modern.glAttachShader(program, shader);
        }
        modern.glLinkProgram(program);
        int[] linked = {0};
        modern.glGetProgramiv(program, GL_LINK_STATUS, linked);
        assertEquals(1, linked[0], () -> modern.glGetProgramInfoLog(program));
        modern.glUseProgram(program);
        modern.glUniform1f(modern.glGetUniformLocation(program, "scale"), 2.5f);
        modern.glUniformMatrix4fv(modern.glGetUniformLocation(program, "matrix"), 1, false, MATRIX);
    }

    @BeforeEach
    void noErrorsLeft() {
        while (gl.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
    }

    private static long[] filled(int length) {
        long[] a = new long[length];
        Arrays.fill(a, SENTINEL);
        return a;
    }

    /**
     * A uniform buffer bound at index 0 from byte 256, 48 bytes long: what the
     * indexed queries of its start and size answer, values the get table
     * does not list (a listed count would refuse an empty array).
     */
    private static final long[][] BOUND_RANGE = {{GL_UNIFORM_BUFFER_START, 256}, {GL_UNIFORM_BUFFER_SIZE, 48}};

    private static void bindUniformRange() {
        int[] buffer = {0};
        modern.glGenBuffers(1, buffer);
        modern.glBindBuffer(GL_UNIFORM_BUFFER, buffer[0]);
        modern.glBufferData(GL_UNIFORM_BUFFER, 512, (java.nio.Buffer) null, GL_STATIC_DRAW);
        modern.glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer[0], 256, 48);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void anUnlistedValueIsServedFromTheBlockIntoShortAndLongArrays() {
        bindUniformRange();
        for (long[] row : BOUND_RANGE) {
            int pname = (int) row[0];
            long[] none = filled(0);
            int[] guard = GuardedArrays.guard();
            modern.glGetInteger64i_v(pname, 0, none);
            assertTrue(GuardedArrays.intact(guard), "nothing past an empty array");
            long[] longArray = filled(80);
            guard = GuardedArrays.guard();
            modern.glGetInteger64i_v(pname, 0, longArray);
            assertTrue(GuardedArrays.intact(guard));
            long[] expected = filled(80);
            expected[0] = row[1];
            assertArrayEquals(expected, longArray, "the GL's value, the rest as the array held it");
            int[] ints = {-1, -1};
            modern.glGetIntegeri_v(pname, 0, ints);
            assertArrayEquals(new int[] {(int) row[1], -1}, ints);
        }
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void anUnlistedValueFillsBuffersFromTheirPositionUpToTheirLimit() {
        bindUniformRange();
        LongBuffer direct = ByteBuffer.allocateDirect(8 * 8).order(ByteOrder.nativeOrder()).asLongBuffer();
        for (int i = 0; i < 8; i++)
            direct.put(i, SENTINEL);
        direct.position(1).limit(2);
        long[] backing = filled(8);
        LongBuffer heap = LongBuffer.wrap(backing, 2, 5).slice().position(1).limit(2);
        for (LongBuffer b : List.of(direct, heap)) {
            modern.glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, 0, b);
            assertEquals(1, b.position(), "the position stays");
            b.clear();
            assertEquals(List.of(SENTINEL, 48L, SENTINEL), List.of(b.get(0), b.get(1), b.get(2)),
                    b.isDirect() ? "direct" : "heap");
        }
        assertArrayEquals(new long[] {7, 7, 7, 48, 7, 7, 7, 7}, backing, "nothing outside the heap buffer's window");
    }

    @Test
    void anUnlistedValueOfASetterGivesItsElementsAndTheGLRefusesIt() {
        int[] name = {0};
        gl.glGenTextures(1, name);
        gl.glBindTexture(GL_TEXTURE_2D, name[0]);
        modern.glTexParameterIiv(GL_TEXTURE_2D, 0x7FFF, new int[0]);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        modern.glTexParameterIiv(GL_TEXTURE_2D, 0x7FFF, IntBuffer.allocate(100));
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        gl.glDeleteTextures(1, name);
    }

    /** A float and a mat4 into 1 and 16 elements, by each uniform getter. */
    @Test
    void aUniformsValueIsAsLongAsItsTypeAndTheArrayTakesItsShare() {
        int scale = modern.glGetUniformLocation(program, "scale");
        int matrix = modern.glGetUniformLocation(program, "matrix");
        for (int length : new int[] {1, 16}) {
            float[] f = new float[length];
            Arrays.fill(f, -1);
            int[] guard = GuardedArrays.guard();
            modern.glGetUniformfv(program, matrix, f);
            assertTrue(GuardedArrays.intact(guard));
            assertArrayEquals(Arrays.copyOf(MATRIX, length), f, "mat4 into " + length);
            double[] d = new double[length];
            Arrays.fill(d, -1);
            modern.glGetUniformdv(program, scale, d);
            assertEquals(2.5, d[0], "float into " + length);
            for (int i = 1; i < length; i++)
                assertEquals(-1, d[i], "past the float's one value");
            float[] n = new float[length];
            modern.glGetnUniformfv(program, matrix, 64, n);
            assertArrayEquals(Arrays.copyOf(MATRIX, length), n, "glGetnUniformfv: mat4 into " + length);
        }
        FloatBuffer one = ByteBuffer.allocateDirect(16 * 4).order(ByteOrder.nativeOrder()).asFloatBuffer();
        one.position(3).limit(4);
        modern.glGetUniformfv(program, matrix, one);
        one.clear();
        assertEquals(1f, one.get(3));
        assertEquals(0f, one.get(4), "nothing past the limit");
        assertEquals(GL_NO_ERROR, gl.glGetError());
        // The GL's own limit still holds: a bufSize short of the matrix is its error, and nothing is written.
        float[] refused = new float[16];
        modern.glGetnUniformfv(program, matrix, 4, refused);
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        assertArrayEquals(new float[16], refused);
    }

    private static int[] uniformIndices(String... names) {
        int[] indices = new int[names.length];
        modern.glGetUniformIndices(program, names.length, names, indices);
        Arrays.sort(indices);
        return indices;
    }

    private interface IndexQuery {
        void ask(int[] into);
    }

    private static void assertIndices(String what, int[] expected, IndexQuery query) {
        int[] all = new int[expected.length + 5];
        Arrays.fill(all, -7);
        query.ask(all);
        int[] first = Arrays.copyOf(all, expected.length);
        Arrays.sort(first);
        assertArrayEquals(expected, first, what);
        for (int i = expected.length; i < all.length; i++)
            assertEquals(-7, all[i], what + ": past the object's count, element " + i);
        int[] one = {-7};
        int[] guard = GuardedArrays.guard();
        query.ask(one);
        assertTrue(GuardedArrays.intact(guard), what);
        assertTrue(Arrays.binarySearch(expected, one[0]) >= 0, what + ": one element holds one of them");
        assertEquals(GL_NO_ERROR, gl.glGetError(), what);
    }

    @Test
    void theIndicesOfAnObjectAreAsManyAsItsCountSays() {
        int[] members = {0};
        modern.glGetActiveUniformBlockiv(program, 0, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, members);
        assertEquals(3, members[0]);
        assertIndices("a uniform block's uniforms", uniformIndices("first", "second", "third"),
                into -> modern.glGetActiveUniformBlockiv(program, 0, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, into));
        assertIndices("an atomic counter buffer's counters", uniformIndices("c0", "c1"),
                into -> modern.glGetActiveAtomicCounterBufferiv(program, 0,
                        GL_ATOMIC_COUNTER_BUFFER_ACTIVE_ATOMIC_COUNTER_INDICES, into));
        int[] subroutines = new int[3];
        String[] names = {"dark", "light", "grey"};
        for (int i = 0; i < names.length; i++)
            subroutines[i] = modern.glGetSubroutineIndex(program, GL_VERTEX_SHADER, names[i]);
        Arrays.sort(subroutines);
        int[] compatible = {0};
        modern.glGetActiveSubroutineUniformiv(program, GL_VERTEX_SHADER, 0, GL_NUM_COMPATIBLE_SUBROUTINES, compatible);
        assertEquals(3, compatible[0]);
        assertIndices("a subroutine uniform's compatible subroutines", subroutines,
                into -> modern.glGetActiveSubroutineUniformiv(program, GL_VERTEX_SHADER, 0,
                        GL_COMPATIBLE_SUBROUTINES, into));
        IntBuffer two = IntBuffer.allocate(6).position(4);
        modern.glGetActiveUniformBlockiv(program, 0, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, two);
        assertEquals(0, two.get(0), "nothing before the buffer's position");
        assertTrue(Arrays.binarySearch(uniformIndices("first", "second", "third"), two.get(5)) >= 0);
    }

    @Test
    void theOverStrictCountsAreTheirPnames() {
        float[] one = {-1};
        modern.glGetVertexAttribfv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, one);
        assertEquals(0f, one[0]);
        double[] oneDouble = {-1};
        modern.glGetVertexAttribdv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, oneDouble);
        assertEquals(4.0, oneDouble[0]);
        int[] current = new int[4];
        modern.glGetVertexAttribiv(1, GL_CURRENT_VERTEX_ATTRIB, current);
        assertArrayEquals(new int[] {0, 0, 0, 1}, current);
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> modern.glGetVertexAttribiv(1, GL_CURRENT_VERTEX_ATTRIB, new int[3]));
        assertEquals("glGetVertexAttribiv: params has 3 elements, 4 needed", e.getMessage());
    }

    @Test
    void aRefusedValueStaysRefusedWithAContextCurrent() {
        // GL_DEVICE_LUID_EXT and GL_DEVICE_NODE_MASK_EXT: Mesa's query of them crashes.
        for (int refused : new int[] {0x9599, 0x959A}) {
            long[] untouched = new long[64];
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> modern.glGetInteger64v(refused, untouched));
            assertEquals("glGetInteger64v: data: the arguments name a value this binding refuses", e.getMessage());
            assertArrayEquals(new long[64], untouched);
            IntBuffer buffer = IntBuffer.allocate(64);
            assertThrows(IllegalArgumentException.class, () -> modern.glGetIntegeri_v(refused, 0, buffer));
        }
        assertEquals(GL_NO_ERROR, gl.glGetError(), "no GL call was made");
    }
}
