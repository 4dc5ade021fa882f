package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.function.Supplier;
import org.junit.jupiter.api.Test;

/** The failures a program cannot go on from throw, with the reason the natives found. */
class GLExceptionTest {
    private static final int GARBAGE_XID = 0x1ffff01;

    /** Child: tries each failing open and prints "name: message" per case. */
    public static void main(String[] args) {
        XWindowFixture.open();
        Map<String, Supplier<GLContext>> cases = new LinkedHashMap<>();
        cases.put("no window", () -> new GLContext().setSize(8, 8));
        cases.put("not a window", () -> new GLContext().setWindowHandle(GARBAGE_XID).setSize(8, 8));
        cases.put("input-only window", () -> new GLContext()
                .setWindowHandle(XWindowFixture.createInputOnlyWindow(8, 8)).setSize(8, 8));
        // setSize refuses it first; the fields reach the native as a caller could set them.
        cases.put("offscreen of size 0", () -> {
            GLContext c = new GLContext().setOffscreen(true);
            c.createwinw = 0;
            c.createwinh = 4;
            return c;
        });
        cases.put("share with a destroyed context", () -> {
            GLContext first = new GLContext().setOffscreen(true).setSize(4, 4);
            first.open();
            GLContext second = new GLContext().setOffscreen(true).setSize(4, 4).setShareWith(first);
            first.destroy();
            return second;
        });
        cases.put("display", () -> new GLContext().setOffscreen(true).setSize(4, 4));
        String only = args.length > 0 ? args[0] : null;
        for (Map.Entry<String, Supplier<GLContext>> c : cases.entrySet()) {
            if (only != null ? !only.equals(c.getKey()) : c.getKey().equals("display"))
                continue;
            GLContext context = c.getValue().get();
            try {
                context.open();
                System.err.println(c.getKey() + ": opened");
            } catch (GLException e) {
                System.err.println(c.getKey() + ": " + e.getMessage() + " (open " + context.isOpen() + ")");
            }
        }
        System.err.println("alive");
    }

    private static void assertLine(ChildJvm.Result result, String name, String reason) {
        String expected = name + ": cannot open a GL context: " + reason + " (open false)";
        assertTrue(result.err.lines().anyMatch(expected::equals), () -> "no line \"" + expected + "\" in\n" + result);
    }

    @Test
    void anOpenThatFindsNoWayToRenderSaysWhy() {
        ChildJvm.Result r = ChildJvm.run(GLExceptionTest.class, Map.of());
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.contains("alive"), r::toString);
        String display = System.getenv("DISPLAY");
        assertLine(r, "no window", "no window handle was given: set the X window of a component, "
                + "or ask for an offscreen context");
        assertLine(r, "not a window", "the window handle 0x1ffff01 is not a window of X display " + display);
        assertLine(r, "input-only window", "no context could be created: GLX refused every visual "
                + "of X display " + display + " that matches the request");
        assertLine(r, "offscreen of size 0", "an offscreen context needs a positive size, not 0 x 4");
        assertLine(r, "share with a destroyed context",
                "the context to share display lists with is not open any more");
        // The natives still print their own lines.
        assertTrue(r.err.contains("Tarvek ERROR: given native window == NULL !"), r::toString);
        assertTrue(r.err.contains("Tarvek ERROR: GETTING GC FAILED"), r::toString);
    }

    @Test
    void anOpenWithoutAnXDisplaySaysWhich() {
        ChildJvm.Result r = ChildJvm.run(GLExceptionTest.class, Map.of("DISPLAY", ":4999"), "display");
        assertEquals(0, r.exitCode, r::toString);
        assertLine(r, "display", "the X display cannot be opened (DISPLAY=:4999)");
        assertTrue(r.err.contains("Tarvek ERROR: Can not open Display"), r::toString);
    }

    @Test
    void makingADestroyedContextCurrentThrows() {
        GLContext context = new GLContext().setOffscreen(true).setSize(4, 4);
        GLException never = assertThrows(GLException.class, context::makeCurrent);
        context.open();
        assertTrue(context.destroy());
        GLException destroyed = assertThrows(GLException.class, context::makeCurrent);
        for (GLException e : new GLException[] {never, destroyed})
            assertEquals("cannot make the context current: the context is not open: it was never "
                    + "opened or has been destroyed", e.getMessage());
    }

    @Test
    void aContextThatAnotherThreadHoldsRefusesAndCannotBeClosed() throws Exception {
        GLContext context = new GLContext().setOffscreen(true).setSize(4, 4);
        CountDownLatch held = new CountDownLatch(1);
        CountDownLatch done = new CountDownLatch(1);
        Thread holder = new Thread(() -> {
            context.open();
            held.countDown();
            try {
                done.await();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            context.release();
        });
        holder.start();
        try {
            held.await();
            assertFalse(context.makeCurrent(), "an ordinary refusal stays a result");
            assertEquals("the context is current on another thread", NativeDiagnostics.lastError(),
                    "the reason is kept for the asking thread");
            assertEquals(null, NativeDiagnostics.lastError(), "and forgotten once asked");
            GLException e = assertThrows(GLException.class, context::close);
            assertEquals("cannot destroy the GL context: the context is current on another thread, "
                    + "which must release it first", e.getMessage());
            assertTrue(context.isOpen(), "still open after the refused close");
        } finally {
            done.countDown();
            holder.join();
        }
        context.close();
        assertFalse(context.isOpen(), "closed once released");
        context.close(); // a second close has nothing to do
    }
}
