package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** GLModernKoxJNI against Mesa: shaders from Strings, buffer objects from arrays and buffers, syncs. */
class ModernCallsTest {
    private static final int GL_ARRAY_BUFFER = 0x8892;
    private static final int GL_STATIC_DRAW = 0x88E4;
    private static final int GL_VERTEX_SHADER = 0x8B31;
    private static final int GL_SYNC_GPU_COMMANDS_COMPLETE = 0x9117;
    private static final int GL_ALREADY_SIGNALED = 0x911A;
    private static final int GL_CONDITION_SATISFIED = 0x911C;
    private static final int GL_SYNC_FLUSH_COMMANDS_BIT = 0x1;
    private static final int GL_DRAW_INDIRECT_BUFFER = 0x8F3F;
    private static final int GL_TRIANGLES = 0x4;

    private final GLModernKoxJNI gl = new GLModernKoxJNI();
    private GLContext context;

    @BeforeEach
    void open() {
        context = new GLContext().setOffscreen(true).setSize(8, 8);
        context.open();
    }

    @AfterEach
    void destroy() {
        assertTrue(context.destroy());
    }

    @Test
    void aShaderCompilesFromStringsAndItsLogComesBackAsAString() {
        int shader = gl.glCreateShader(GL_VERTEX_SHADER);
        assertNotEquals(0, shader);
        // A non-ASCII comment: the GL gets UTF-8, as in C.
        gl.glShaderSource(shader, "#version 120\n// é\n", "void main() { gl_Position = vec4(0.0); }\n");
        gl.glCompileShader(shader);
        assertEquals(0, gl.glGetError());
        int broken = gl.glCreateShader(GL_VERTEX_SHADER);
        gl.glShaderSource(broken, 1, new String[] {"void main() { nothing; }junk"}, new int[] {24});
        gl.glCompileShader(broken);
        String log = gl.glGetShaderInfoLog(broken, 1000);
        assertTrue(log.contains("nothing"), log);
        byte[] text = new byte[1000];
        int[] written = new int[1];
        gl.glGetShaderInfoLog(broken, text.length, written, text);
        assertEquals(log, GLStrings.decode(text, written[0]));
    }

    @Test
    void aBufferObjectTakesArraysAndBuffersFromTheirPosition() {
        int[] name = new int[1];
        gl.glGenBuffers(1, name);
        gl.glBindBuffer(GL_ARRAY_BUFFER, name[0]);
        float[] data = {1f, 2f, 3f, 4f, 5f, 6f};
        gl.glBufferData(GL_ARRAY_BUFFER, 24, data, GL_STATIC_DRAW);
        FloatBuffer direct = ByteBuffer.allocateDirect(40).order(ByteOrder.nativeOrder()).asFloatBuffer();
        direct.put(0, 9f).put(1, 8f).put(2, 7f);
        direct.position(1);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 4, 8, direct);     // 8f, 7f into elements 1 and 2
        FloatBuffer heap = FloatBuffer.wrap(new float[] {0f, 0f, -1f, -2f}, 1, 3).slice();
        heap.position(1);
        gl.glBufferSubData(GL_ARRAY_BUFFER, 16, 8, heap);      // -1f, -2f into elements 4 and 5
        float[] back = new float[6];
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 0, 24, back);
        assertArrayEquals(new float[] {1f, 8f, 7f, 4f, -1f, -2f}, back);
        FloatBuffer out = ByteBuffer.allocateDirect(32).order(ByteOrder.nativeOrder()).asFloatBuffer();
        out.position(2);
        gl.glGetBufferSubData(GL_ARRAY_BUFFER, 4, 8, out);
        assertEquals(8f, out.get(2));
        assertEquals(7f, out.get(3));
        assertEquals(0f, out.get(4));
        assertEquals(0, gl.glGetError());
    }

    @Test
    void syncsAreHandlesOfTheLibraryUntilDeleted() {
        long sync = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        assertTrue(sync > 0 && sync < (1L << 32), "a small handle, not an address: " + sync);
        assertTrue(gl.glIsSync(sync));
        int waited = gl.glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1_000_000_000L);
        assertTrue(waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED, "waited " + waited);
        gl.glDeleteSync(sync);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> gl.glIsSync(sync));
        assertEquals("glIsSync: sync " + sync + " is no sync of this library", e.getMessage());
        gl.glDeleteSync(0);  // none, as in C
        assertEquals(0, gl.glGetError());
    }

    @Test
    void aByteOffsetNeedsABufferBoundToItsTarget() {
        // With nothing bound the GL would take the offset for client memory.
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> gl.glDrawArraysIndirect(GL_TRIANGLES, 0L));
        assertEquals("glDrawArraysIndirect: indirect is a byte offset, and no buffer is bound to take it",
                e.getMessage());
        int[] name = new int[1];
        gl.glGenBuffers(1, name);
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, name[0]);
        gl.glBufferData(GL_DRAW_INDIRECT_BUFFER, 16, new int[] {0, 1, 0, 0}, GL_STATIC_DRAW);
        gl.glDrawArraysIndirect(GL_TRIANGLES, 0L);
        assertEquals(0, gl.glGetError());
        IllegalArgumentException negative = assertThrows(IllegalArgumentException.class,
                () -> gl.glDrawArraysIndirect(GL_TRIANGLES, -16L));
        assertEquals("glDrawArraysIndirect: indirect is the byte offset -16, below 0", negative.getMessage());
    }
}
