package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/** The failures a program cannot go on from throw, with the reason the natives found. */
class GLExceptionTest {
    private static final int GARBAGE_XID = 0x1ffff01;

    /** Child: tries each failing open and prints "name: message" per case. */
    public static void main(String[] args) {
        XWindowFixture.open();
        if (args.length > 0 && args[0].equals("clients")) {
            openUntilRefused();
            return;
        }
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

    /** Child: opens contexts and keeps them until an open fails; prints how many and why. */
    private static void openUntilRefused() {
        List<GLContext> kept = new ArrayList<>();
        try {
            for (;;) {
                GLContext c = new GLContext().setOffscreen(true).setSize(4, 4);
                c.open();
                kept.add(c);
            }
        } catch (GLException e) {
            System.err.println("clients: " + kept.size() + " open, then: " + e.getMessage());
        }
        kept.forEach(GLContext::close);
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
        assertLineMatches(r, "input-only window", Pattern.quote("no context could be created: GLX "
                + "refused every visual of X display " + display + " that matches the request; X error: "
                + "BadMatch (invalid parameter attributes) of request X_CreateWindow (1.0) on resource 0x")
                + "[0-9a-f]+");
        assertLine(r, "offscreen of size 0", "an offscreen context needs a positive size, not 0 x 4");
        assertLine(r, "share with a destroyed context",
                "the context to share display lists with is not open any more");
        // The natives still print their own lines.
        assertTrue(r.err.contains("Tarvek ERROR: given native window == NULL !"), r::toString);
        assertTrue(r.err.contains("Tarvek ERROR: GETTING GC FAILED"), r::toString);
    }

    private static void assertLineMatches(ChildJvm.Result result, String name, String reason) {
        Pattern expected = Pattern.compile(Pattern.quote(name + ": cannot open a GL context: ") + reason
                + Pattern.quote(" (open false)"));
        assertTrue(result.err.lines().anyMatch(line -> expected.matcher(line).matches()),
                () -> "no line matching \"" + expected + "\" in\n" + result);
    }

    @Test
    void anOpenThatTheXServerRefusesSaysHowManyConnectionsThisProcessHolds() throws Exception {
        // A server of its own, at the smallest client limit, so that no other test meets it.
        Process xvfb = new ProcessBuilder("Xvfb", "-displayfd", "1", "-maxclients", "64", "-screen", "0",
                "64x64x24", "-nolisten", "tcp", "+extension", "GLX")
                .redirectError(ProcessBuilder.Redirect.DISCARD).start();
        try {
            String number = new BufferedReader(new InputStreamReader(xvfb.getInputStream(),
                    StandardCharsets.US_ASCII)).readLine();
            assertNotNull(number, "Xvfb told no display number");
            ChildJvm.Result r = ChildJvm.run(GLExceptionTest.class, Map.of("DISPLAY", ":" + number), "clients");
            assertEquals(0, r.exitCode, r::toString);
            Matcher line = Pattern.compile("clients: (\\d+) open, then: cannot open a GL context: "
                    + Pattern.quote("the X display cannot be opened (DISPLAY=:" + number + "): the X server "
                            + "refused a new connection, at its client limit; this process holds ")
                    + "(\\d+)" + Pattern.quote(" connections to it, one for each open context")).matcher(r.err);
            assertTrue(line.find(), r::toString);
            assertEquals(line.group(1), line.group(2), "the connections held are the contexts open");
            assertTrue(Integer.parseInt(line.group(1)) > 32, r::toString);
        } finally {
            xvfb.destroy();
            xvfb.waitFor();
        }
    }

    @Test
    void aDrawableThatGLXRefusesIsNamedWithTheXError() {
        try (GLContext context = new GLContext().setOffscreen(true).setSize(4, 4)) {
            context.open();
            assertTrue(context.release());
            assertFalse(context.gljMakeCurrentNative(context.displayHandle, GARBAGE_XID, context.glContext));
            String reason = NativeDiagnostics.lastError();
            assertNotNull(reason);
            assertTrue(Pattern.matches(Pattern.quote("GLX refused the drawable for this context; X error: "
                    + "BadDrawable (invalid Pixmap or Window parameter) of request X_GLXGetDrawableAttributes (")
                    + "[0-9]+" + Pattern.quote(".29) on resource 0x1ffff01"), reason), reason);
        }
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
