package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static tarvek.GLEnum.*;

import java.util.Arrays;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Client-state calls the GL refuses, between glBegin and glEnd or for any
 * other reason, leave what the GL keeps in place: the vertex arrays current
 * and on the client attribute stack and the feedback buffer, in feedback mode
 * as C sees it from C arrays (KeptReference.refusedCall, the same scene).
 */
class KeptRefusedCallsTest extends KeptTestContext {

    private final float[] stacked = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    private final float[] current = {-0.25f, -0.25f, 0.25f, -0.25f, 0.0f, 0.25f};

    /** The scene's client state: stacked on the attribute stack, current current. */
    private void setArrays() {
        gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glVertexPointer(2, GL_FLOAT, 0, stacked);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glVertexPointer(2, GL_FLOAT, 0, current);
    }

    private void pushUntilFull() {
        int[] depth = new int[1];
        int[] most = new int[1];
        gl.glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, depth);
        gl.glGetIntegerv(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, most);
        for (int i = depth[0]; i < most[0]; i++)
            gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        for (int i = depth[0]; i < most[0]; i++)
            gl.glPopClientAttrib();
    }

    private static Arguments refusal(String name, boolean inside, Consumer<KeptRefusedCallsTest> call) {
        return Arguments.of(name, inside, call);
    }

    static Stream<Arguments> refusals() {
        return Stream.of(
                refusal("glVertexPointer", true, t -> t.gl.glVertexPointer(2, GL_FLOAT, 0, new float[64])),
                refusal("glColorPointer", true, t -> t.gl.glColorPointer(3, GL_FLOAT, 0, new float[64])),
                refusal("glEnableClientState", true, t -> t.gl.glEnableClientState(GL_COLOR_ARRAY)),
                refusal("glDisableClientState", true, t -> t.gl.glDisableClientState(GL_VERTEX_ARRAY)),
                refusal("glPushClientAttrib", true, t -> t.gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT)),
                refusal("glPopClientAttrib", true, t -> t.gl.glPopClientAttrib()),
                refusal("glClientActiveTexture", true, t -> t.gl.glClientActiveTextureARB(GL_TEXTURE1_ARB)),
                refusal("glInterleavedArrays", true, t -> t.gl.glInterleavedArrays(GL_V2F, 0, new float[64])),
                refusal("glFeedbackBuffer", true, t -> t.gl.glFeedbackBuffer(64, GL_2D, new float[64])),
                refusal("glSelectBuffer", true, t -> t.gl.glSelectBuffer(64, new int[64])),
                refusal("glVertexPointer of size 5", false,
                        t -> t.gl.glVertexPointer(5, GL_FLOAT, 0, new float[64])),
                refusal("glEnableClientState of a bad enum", false, t -> t.gl.glEnableClientState(0x1234)),
                refusal("glClientActiveTexture of a bad unit", false,
                        t -> t.gl.glClientActiveTextureARB(GL_TEXTURE0_ARB + 100)),
                refusal("glInterleavedArrays of a bad format", false,
                        t -> t.gl.glInterleavedArrays(0x1234, 0, new float[64])),
                refusal("glPushClientAttrib past the stack's top", false, KeptRefusedCallsTest::pushUntilFull),
                refusal("glPopClientAttrib past the stack's bottom", false, t -> {
                    t.gl.glPopClientAttrib();
                    t.gl.glPopClientAttrib();
                    t.gl.glPopClientAttrib();
                    t.setArrays();
                }),
                refusal("glFeedbackBuffer in feedback mode", false,
                        t -> t.gl.glFeedbackBuffer(64, GL_2D, new float[64])));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusals")
    void aRefusedCallLeavesTheKeptMemoryAndGivesCsFeedback(String name, boolean inside,
            Consumer<KeptRefusedCallsTest> call) {
        float[] reference = KeptReference.refusedCall(name);
        assertNotNull(reference, "the reference knows " + name);
        float[] expected = Arrays.copyOfRange(reference, 2, reference.length);
        float[] buffer = new float[64 + 8];
        Arrays.fill(buffer, UNTOUCHED);
        gl.glFeedbackBuffer(64, GL_2D, buffer);
        gl.glRenderMode(GL_FEEDBACK);
        setArrays();
        gl.glBegin(GL_POINTS);
        gl.glArrayElement(0);
        if (inside)
            call.accept(this);
        gl.glArrayElement(1);
        gl.glEnd();
        if (!inside)
            call.accept(this);
        assertEquals((int) reference[1], gl.glGetError(), "the refusal's error");
        float[][] answer = new float[1][];
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, answer);
        assertSame(current, answer[0], "the current vertex array");
        gl.glGetPointerv(GL_FEEDBACK_BUFFER_POINTER, answer);
        assertSame(buffer, answer[0], "the feedback buffer");
        churn();
        current[0] = 0.75f;
        gl.glDrawArrays(GL_POINTS, 0, 3);
        gl.glPopClientAttrib();
        stacked[0] = -0.75f;
        gl.glDrawArrays(GL_POINTS, 0, 3);
        gl.glPopClientAttrib();
        assertEquals((int) reference[0], gl.glRenderMode(GL_RENDER), "feedback values");
        assertWrittenAsForC(expected, buffer);
        assertNoGLError();
    }

    @Test
    void aFirstClientCallBetweenBeginAndEndLeavesTheTextureUnitsToBeLearntLater() {
        // Nothing is kept for the new context yet; the GL will not tell its
        // texture units here.
        gl.glBegin(GL_POINTS);
        gl.glVertexPointer(2, GL_FLOAT, 0, new float[6]);
        gl.glEnd();
        assertEquals(GL_INVALID_OPERATION, gl.glGetError());
        float[] coordinates = {0f, 0f, 1f, 0f, 0f, 1f};
        gl.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        gl.glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
        // Read back from unit 0 only, the second unit's array would be let go here.
        gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
        gl.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        float[][] answer = new float[1][];
        gl.glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, answer);
        assertSame(coordinates, answer[0], "the second unit's array is kept");
        gl.glClientActiveTextureARB(GL_TEXTURE0_ARB);
        assertNoGLError();
    }
}
