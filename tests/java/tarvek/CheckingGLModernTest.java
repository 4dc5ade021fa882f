package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * CheckingGLModern and TracingGLModern over a GLCompat whose classic methods
 * are the plain binding's, on contexts of a version, profile and debug flag.
 */
class CheckingGLModernTest extends XServerContextTest {
    /** A GLCompat that hands GLFunc's methods to the plain binding and records every call. */
    static final class Forwarding {
        final GLFunc plain = new GLFuncKoxJNI();
        final GLCompatOverGLFunc gl = new GLCompatOverGLFunc(plain) {
            @Override
            Object other(String name, Object... args) {
                if (name.equals("glGetBufferParameteriv") && args[2] instanceof int[])
                    ((int[]) args[2])[0] = DebugMessages.bufferParameter((Integer) args[0], (Integer) args[1]);
                return null;
            }
        };
        final List<String> calls = gl.calls;

        /** The calls other than glGetError and the layer's own queries. */
        List<String> glCalls() {
            return calls.stream().filter(c -> !c.startsWith("glGet")).toList();
        }
    }

    private GLContext open(int major, int minor, GLContext.Profile profile, boolean debug) {
        context = new GLContext().setOffscreen(true).setSize(8, 8).setGLVersion(major, minor)
                .setProfile(profile).setDebug(debug);
        context.open();
        return context;
    }

    @Test
    void inADebugContextAnErrorNamesTheCallTheGLErrorAndTheGLsOwnText() {
        open(3, 3, GLContext.Profile.CORE, true);
        List<String> heard = new ArrayList<>();
        DebugListenerFixture.setListener((source, type, id, severity, message) -> heard.add(message));
        Forwarding f = new Forwarding();
        GLCompat checking = new CheckingGLModern(f.gl);
        GLException e = assertThrows(GLException.class, () -> checking.glEnable(0x1234));
        assertEquals(1, heard.size(), "the program's listener heard it too");
        assertEquals("glEnable(cap=0x1234): GL_INVALID_ENUM; the GL says: error: " + heard.get(0),
                e.getMessage());
        // The next correct call finds nothing left behind.
        checking.glEnable(GLEnum.GL_DEPTH_TEST);
        DebugListenerFixture.setListener(null);
        assertEquals(GLEnum.GL_NO_ERROR, f.plain.glGetError());
    }

    @Test
    void aDebugMessageOfHighSeverityAloneThrowsToo() {
        open(3, 3, GLContext.Profile.CORE, true);
        GLCompat checking = new CheckingGLModern(new Forwarding().gl);
        checking.glFlush();
        // A message the program inserts past the layer is the next checked call's.
        DebugListenerFixture.insert(GLModernEnum.GL_DEBUG_TYPE_OTHER, 9, GLModernEnum.GL_DEBUG_SEVERITY_HIGH, "grave");
        GLException e = assertThrows(GLException.class, checking::glFlush);
        assertEquals("glFlush(): a debug message; the GL says: message: grave", e.getMessage());
    }

    @Test
    void withoutADebugContextGlGetErrorAloneIsAsked() {
        open(3, 3, GLContext.Profile.COMPATIBILITY, false);
        GLCompat checking = new CheckingGLModern(new Forwarding().gl);
        assertEquals("glEnable(cap=0x1234): GL_INVALID_ENUM",
                assertThrows(GLException.class, () -> checking.glEnable(0x1234)).getMessage());
    }

    /** Calls refused before the GL in a 4.5 core context, with their messages. */
    static Stream<Arguments> refusedInCore() {
        return Stream.of(
                Arguments.of("glBegin(mode=0x0004): the OpenGL 4.5 core profile removed it",
                        (Consumer<GLCompat>) g -> g.glBegin(GLEnum.GL_TRIANGLES)),
                Arguments.of("glVertexPointer(size=3, type=0x1406, stride=0, ptr=float[3]{0.0, 0.0, 0.0}):"
                        + " the OpenGL 4.5 core profile removed it",
                        (Consumer<GLCompat>) g -> g.glVertexPointer(3, GLEnum.GL_FLOAT, 0, new float[3])),
                Arguments.of("glVertexAttribPointer(index=0, size=3, type=0x1406, normalized=false, stride=0,"
                        + " pointer=float[3]{0.0, 0.0, 0.0}): the OpenGL 4.5 core profile has no client arrays:"
                        + " pointer must be a byte offset into a buffer object",
                        (Consumer<GLCompat>) g -> g.glVertexAttribPointer(0, 3, GLEnum.GL_FLOAT, false, 0,
                                new float[3])),
                Arguments.of("glSpecializeShader(shader=1, pEntryPoint=\"main\", numSpecializationConstants=0,"
                        + " pConstantIndex=null, pConstantValue=null): the OpenGL 4.5 core profile of the"
                        + " current context does not offer it",
                        (Consumer<GLCompat>) g -> g.glSpecializeShader(1, "main", 0, (int[]) null, (int[]) null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedInCore")
    void aCallTheCoreProfileLacksThrowsBeforeTheGLNamingTheProfile(String message, Consumer<GLCompat> call) {
        open(3, 3, GLContext.Profile.CORE, false);
        Forwarding f = new Forwarding();
        GLException e = assertThrows(GLException.class, () -> call.accept(new CheckingGLModern(f.gl)));
        assertEquals(message, e.getMessage());
        assertEquals(List.of(), f.calls);
    }

    @Test
    void anOffsetPastTheBoundBufferThrows() {
        open(3, 3, GLContext.Profile.CORE, false);
        DebugMessages.bindCoreArrays(); // an element buffer of 3 ints
        Forwarding f = new Forwarding();
        GLCompat checking = new CheckingGLModern(f.gl);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> checking.glDrawElements(GLEnum.GL_TRIANGLES, 3, GLEnum.GL_UNSIGNED_INT, 13L));
        assertEquals("glDrawElements: indices is offset 13, past the 12 bytes of the buffer bound to"
                + " GL_ELEMENT_ARRAY_BUFFER", e.getMessage());
        checking.glDrawElements(GLEnum.GL_TRIANGLES, 0, GLEnum.GL_UNSIGNED_INT, 12L);
        e = assertThrows(IllegalArgumentException.class, () -> checking.glMultiDrawElements(GLEnum.GL_TRIANGLES,
                new int[] {3, 3}, GLEnum.GL_UNSIGNED_INT, new long[] {0, 13}, 2));
        assertEquals("glMultiDrawElements: indices is offset 13, past the 12 bytes of the buffer bound to"
                + " GL_ELEMENT_ARRAY_BUFFER", e.getMessage());
        // Only the offsets of the draws made are held against the buffer.
        checking.glMultiDrawElements(GLEnum.GL_TRIANGLES, new int[] {0}, GLEnum.GL_UNSIGNED_INT, new long[] {12, 13}, 1);
        assertEquals(List.of("glDrawElements", "glMultiDrawElements"), f.glCalls());
    }

    @Test
    void withNoContextCurrentACallThrowsBeforeTheGL() throws InterruptedException {
        Forwarding f = new Forwarding();
        GLCompat checking = new CheckingGLModern(f.gl);
        Throwable[] thrown = new Throwable[1];
        Thread bare = new Thread(() -> {
            try {
                checking.glGetUniformLocation(1, "light");
            } catch (Throwable t) {
                thrown[0] = t;
            }
        });
        bare.start();
        bare.join();
        assertTrue(thrown[0] instanceof IllegalStateException, () -> String.valueOf(thrown[0]));
        assertEquals("glGetUniformLocation(program=1, name=\"light\"): no GL context is current on this thread",
                thrown[0].getMessage());
        assertEquals(List.of(), f.calls);
    }

    @Test
    void tracingQuotesStringsAndPrintsBuffersByTypePositionAndRemaining() {
        open(3, 3, GLContext.Profile.COMPATIBILITY, false);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        GLCompat tracing = new TracingGLModern(new Forwarding().gl, new PrintStream(bytes, true, StandardCharsets.UTF_8));
        tracing.glGetUniformLocation(2, "light");
        FloatBuffer direct = ByteBuffer.allocateDirect(32).order(ByteOrder.nativeOrder()).asFloatBuffer();
        direct.position(2);
        tracing.glBufferData(GLModernEnum.GL_ARRAY_BUFFER, 24, direct, 0x88E4);
        tracing.glBufferData(GLModernEnum.GL_ARRAY_BUFFER, 4, ByteBuffer.allocate(4), 0x88E4);
        tracing.glDrawElements(GLEnum.GL_TRIANGLES, 3, GLEnum.GL_UNSIGNED_INT, 8L);
        assertEquals("glGetUniformLocation(program=2, name=\"light\") = 0\n"
                + "glBufferData(target=GL_ARRAY_BUFFER, size=24, data=FloatBuffer[position=2, remaining=6, direct],"
                + " usage=GL_STATIC_DRAW)\n"
                + "glBufferData(target=GL_ARRAY_BUFFER, size=4, data=ByteBuffer[position=0, remaining=4],"
                + " usage=GL_STATIC_DRAW)\n"
                + "glDrawElements(mode=GL_TRIANGLES, count=3, type=GL_UNSIGNED_INT, indices=8)\n",
                bytes.toString(StandardCharsets.UTF_8));
    }
}
