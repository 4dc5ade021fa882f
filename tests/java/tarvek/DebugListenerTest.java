package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLModernEnum.*;

import java.lang.ref.WeakReference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The library's one debug callback per context: the program's listener gets
 * each message's fields, from a plain call at once and from a native that
 * holds a critical region after it; its exception leaves the raising call;
 * it is held until replaced, cleared or the context is destroyed; a
 * checking layer gets the errors beside it.
 */
class DebugListenerTest extends XServerContextTest {

    record Message(int source, int type, int id, int severity, String text) {
    }

    /** Keeps every message it gets. */
    static final class Recorder implements GLDebugListener {
        final List<Message> messages = new ArrayList<>();

        @Override
        public void message(int source, int type, int id, int severity, String message) {
            messages.add(new Message(source, type, id, severity, message));
        }
    }

    @BeforeEach
    void openDebugContext() {
        context = new GLContext().setOffscreen(true).setSize(8, 8).setGLVersion(3, 3)
                .setProfile(GLContext.Profile.CORE).setDebug(true);
        context.open();
    }

    @Test
    void aListenerGetsTheFieldsOfAnInsertedMessageWithinTheCall() {
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 42, GL_DEBUG_SEVERITY_MEDIUM, "h\u00e9llo \u20ac");
        assertEquals(List.of(new Message(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 42,
                GL_DEBUG_SEVERITY_MEDIUM, "h\u00e9llo \u20ac")), recorder.messages);
        DebugListenerFixture.enable(0x1234);
        assertEquals(2, recorder.messages.size());
        Message error = recorder.messages.get(1);
        assertEquals(GL_DEBUG_SOURCE_API, error.source());
        assertEquals(GL_DEBUG_TYPE_ERROR, error.type());
        assertTrue(error.text().contains("glEnable"), error.text());
    }

    @Test
    void aMessageThatAListenerRaisesArrivesAfterTheOneItIsHearing() {
        List<Integer> heard = new ArrayList<>();
        DebugListenerFixture.setListener((source, type, id, severity, message) -> {
            heard.add(id);
            if (id == 1)
                DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 2, GL_DEBUG_SEVERITY_MEDIUM, "raised by the listener");
            heard.add(-id);
        });
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 1, GL_DEBUG_SEVERITY_MEDIUM, "outer");
        assertEquals(List.of(1, -1, 2, -2), heard);
        DebugListenerFixture.setListener(null);
    }

    @Test
    void messagesRaisedInACriticalRegionArriveAfterItsRelease() {
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        int[] array = new int[1];
        DebugListenerFixture.insertTwoInCritical(array);
        assertEquals(1, array[0]);
        assertEquals(List.of(
                new Message(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 1,
                        GL_DEBUG_SEVERITY_NOTIFICATION, "first, in a critical region"),
                new Message(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 2,
                        GL_DEBUG_SEVERITY_NOTIFICATION, "second, in a critical region")),
                recorder.messages);
    }

    @Test
    void aListenersExceptionLeavesTheCallThatRaisedTheMessage() {
        List<String> heard = new ArrayList<>();
        DebugListenerFixture.setListener((source, type, id, severity, message) -> {
            heard.add(message);
            throw new IllegalStateException("listener: " + id);
        });
        IllegalStateException plain = assertThrows(IllegalStateException.class,
                () -> DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 7, GL_DEBUG_SEVERITY_MEDIUM, "x"));
        assertEquals("listener: 7", plain.getMessage());
        // From a native that defers: the first message's exception leaves the
        // call; the second waits on the thread for the next delivery.
        IllegalStateException deferred = assertThrows(IllegalStateException.class,
                () -> DebugListenerFixture.insertTwoInCritical(new int[1]));
        assertEquals("listener: 1", deferred.getMessage());
        assertEquals(List.of("x", "first, in a critical region"), heard);
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 8, GL_DEBUG_SEVERITY_MEDIUM, "y");
        assertEquals(List.of(2, 8), recorder.messages.stream().map(Message::id).toList());
    }

    @Test
    void theListenerIsHeldUntilReplacedClearedOrTheContextIsDestroyed() throws InterruptedException {
        WeakReference<Recorder> first = setNewListener();
        assertFalse(collected(first), "held while set");
        WeakReference<Recorder> second = setNewListener();
        assertTrue(collected(first), "released when replaced");
        DebugListenerFixture.setListener(null);
        assertTrue(collected(second), "released by null");
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 1, GL_DEBUG_SEVERITY_MEDIUM, "to nobody");
        WeakReference<Recorder> third = setNewListener();
        assertFalse(collected(third), "held while set");
        context.destroy();
        context = null;
        assertTrue(collected(third), "released at destroy");
    }

    @Test
    void aCheckingLayerGetsTheErrorsBesideTheListener() {
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        assertTrue(GLContext.gljDebugCheckingNative(true));
        assertNull(GLContext.gljDebugTakeErrorsNative());
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 3, GL_DEBUG_SEVERITY_MEDIUM, "not an error");
        assertNull(GLContext.gljDebugTakeErrorsNative(), "only errors and high severity");
        assertEquals(1, recorder.messages.size());
        DebugListenerFixture.enable(0x1234);
        String errors = GLContext.gljDebugTakeErrorsNative();
        assertNotNull(errors);
        assertTrue(errors.startsWith("error: ") && errors.contains("glEnable"), errors);
        assertNull(GLContext.gljDebugTakeErrorsNative(), "taken once");
        assertEquals(2, recorder.messages.size(), "the listener heard the error too");
        DebugListenerFixture.insert(GL_DEBUG_TYPE_OTHER, 4, GL_DEBUG_SEVERITY_HIGH, "grave");
        assertEquals("message: grave", GLContext.gljDebugTakeErrorsNative());
        // Without the listener the checking layer still hears; then neither.
        DebugListenerFixture.setListener(null);
        DebugListenerFixture.enable(0x1234);
        assertNotNull(GLContext.gljDebugTakeErrorsNative());
        assertTrue(GLContext.gljDebugCheckingNative(false));
        DebugListenerFixture.enable(0x1234);
        assertNull(GLContext.gljDebugTakeErrorsNative());
        assertEquals(3, recorder.messages.size());
    }

    @Test
    void theClassicBindingsCallsDeliverOnceTheirArraysAreReleased() {
        context.destroy();
        context = new GLContext().setOffscreen(true).setSize(8, 8).setGLVersion(3, 3)
                .setProfile(GLContext.Profile.COMPATIBILITY).setDebug(true);
        context.open();
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        GLFunc gl = new GLFuncKoxJNI();
        // An array lent for the call (a critical region in JNI 1.2), the
        // library's block for a pname it does not list, a text result.
        gl.glLightfv(0x1234, GLEnum.GL_AMBIENT, new float[4]);
        gl.glGetFloatv(0x1234, new float[16]);
        assertNotNull(gl.glGetString(0x1234), "the binding's text for none");
        gl.glColor4fv(new float[] {1, 1, 1, 1});
        String[] calls = {"glLight", "glGetFloatv", "glGetString"};
        assertEquals(calls.length, recorder.messages.size(), () -> recorder.messages.toString());
        for (int i = 0; i < calls.length; i++) {
            Message m = recorder.messages.get(i);
            assertEquals(GL_DEBUG_TYPE_ERROR, m.type());
            assertTrue(m.text().contains(calls[i]), m.text());
        }
        DebugListenerFixture.setListener((source, type, id, severity, message) -> {
            throw new IllegalArgumentException(message);
        });
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> gl.glLightfv(0x1234, GLEnum.GL_AMBIENT, new float[4]));
        assertThrows(IllegalArgumentException.class, () -> gl.glGetFloatv(0x1234, new float[16]));
        assertTrue(e.getMessage().contains("glLight"), e.getMessage());
        DebugListenerFixture.setListener(null);
    }

    @Test
    void withNoContextOfOursCurrentTheListenerIsRefused() {
        assertTrue(context.release());
        Recorder recorder = new Recorder();
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> DebugListenerFixture.setListener(recorder));
        assertEquals("glDebugMessageCallback: no GL context of GLContext is current on this thread",
                e.getMessage());
        assertSame(false, GLContext.gljDebugCheckingNative(true));
    }

    // Sets a listener that only this method references strongly.
    private static WeakReference<Recorder> setNewListener() {
        Recorder recorder = new Recorder();
        DebugListenerFixture.setListener(recorder);
        return new WeakReference<>(recorder);
    }

    private static boolean collected(WeakReference<?> reference) throws InterruptedException {
        for (int i = 0; i < 20 && reference.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        return reference.get() == null;
    }

    // GLModernKoxJNI lends the message's text (a critical region in JNI 1.2):
    // the listener hears it after the release, and its exception still leaves
    // the raising call. Before its natives deferred, -Xcheck:jni flagged the
    // listener's call inside the region.
    @Test
    void theModernBindingsCallsDeliverWithinTheCallAndAfterTheirArraysRelease() {
        GLModernKoxJNI gl = new GLModernKoxJNI();
        Recorder recorder = new Recorder();
        gl.glDebugMessageCallback(recorder);
        gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 7, GL_DEBUG_SEVERITY_MEDIUM, -1,
                "through the modern binding");
        assertEquals(List.of(new Message(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 7,
                GL_DEBUG_SEVERITY_MEDIUM, "through the modern binding")), recorder.messages);
        gl.glDebugMessageCallback((source, type, id, severity, message) -> {
            throw new IllegalStateException("heard " + id);
        });
        IllegalStateException thrown = assertThrows(IllegalStateException.class,
                () -> gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 8,
                        GL_DEBUG_SEVERITY_MEDIUM, -1, "raised"));
        assertEquals("heard 8", thrown.getMessage());
        gl.glDebugMessageCallback(null);
    }

    // A direct buffer lends no array: its natives need no deferring scope,
    // while a heap buffer's array is a critical region in JNI 1.2, where
    // -Xcheck:jni flags a listener called inside it.
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"direct buffer", "heap buffer", "array"})
    void aModernCallOfABufferDeliversItsErrorWhateverHoldsTheValues(String form) {
        GLModernKoxJNI gl = new GLModernKoxJNI();
        float[] identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        FloatBuffer direct = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder()).asFloatBuffer();
        direct.put(identity).flip();
        // No program is in use: the GL refuses the call.
        Consumer<GLModernKoxJNI> call = switch (form) {
            case "direct buffer" -> g -> g.glUniformMatrix4fv(0, 1, false, direct);
            case "heap buffer" -> g -> g.glUniformMatrix4fv(0, 1, false, FloatBuffer.wrap(identity));
            default -> g -> g.glUniformMatrix4fv(0, 1, false, identity);
        };
        Recorder recorder = new Recorder();
        gl.glDebugMessageCallback(recorder);
        call.accept(gl);
        assertEquals(1, recorder.messages.size(), () -> recorder.messages.toString());
        assertEquals(GL_DEBUG_TYPE_ERROR, recorder.messages.get(0).type());
        assertTrue(recorder.messages.get(0).text().contains("glUniformMatrix"), recorder.messages.get(0).text());
        gl.glDebugMessageCallback((source, type, id, severity, message) -> {
            throw new IllegalStateException("heard " + message);
        });
        IllegalStateException thrown = assertThrows(IllegalStateException.class, () -> call.accept(gl));
        assertTrue(thrown.getMessage().contains("glUniformMatrix"), thrown.getMessage());
        gl.glDebugMessageCallback(null);
    }
}
