package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLCanvasTest.waitFor;
import static tarvek.GLEnum.*;

import java.awt.BorderLayout;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Graphics;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

/** The render loop on a canvas in a frame, and how it ends. */
class AnimatorTest {
    private Frame frame;
    private Animator animator;

    @AfterEach
    void close() throws Exception {
        if (animator != null)
            animator.stop();
        if (frame != null)
            EventQueue.invokeAndWait(frame::dispose);
    }

    /** Counts frames; clears the canvas. */
    private static final class Counting implements GLCanvas.Listener {
        final AtomicInteger inits = new AtomicInteger();
        final AtomicInteger frames = new AtomicInteger();

        @Override
        public void init(GLContext context, GLFunc gl) {
            inits.incrementAndGet();
        }

        @Override
        public void reshape(GLContext context, GLFunc gl, int width, int height) {
        }

        @Override
        public void display(GLContext context, GLFunc gl) {
            gl.glClearColor(0f, 0f, 1f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            frames.incrementAndGet();
        }
    }

    @Test
    void aCanvasIsDrivenAtItsRateSurvivesARemovalAndStopsWithinAFrame() throws Exception {
        Counting counting = new Counting();
        GLCanvas canvas = new GLCanvas();
        canvas.addListener(counting);
        frame = GLCanvasTest.show("AnimatorTest", canvas, 64, 48);
        animator = new Animator(canvas).setTargetFps(40);
        animator.start();
        waitFor("a measured rate", () -> animator.getFramesPerSecond() > 0);
        assertTrue(animator.getFramesPerSecond() < 80, "held near its target: " + animator.getFramesPerSecond());

        EventQueue.invokeAndWait(() -> frame.remove(canvas));
        assertFalse(canvas.getContext().isOpen(), "destroyed when removed");
        int whileRemoved = counting.frames.get();
        Thread.sleep(200);
        assertEquals(whileRemoved, counting.frames.get(), "no frame while the canvas is removed");
        assertTrue(animator.isRunning(), "only paused");

        EventQueue.invokeAndWait(() -> {
            frame.add(canvas, BorderLayout.CENTER);
            frame.validate();
        });
        waitFor("frames after the canvas came back", () -> counting.frames.get() > whileRemoved + 3);
        assertEquals(2, counting.inits.get(), "a new context for the new window");

        animator.setTargetFps(0);
        animator.stop();
        assertFalse(animator.isRunning());
        int atStop = counting.frames.get();
        Thread.sleep(100);
        assertEquals(atStop, counting.frames.get(), "no frame after stop() returned");
        GLContext context = canvas.getContext();
        assertTrue(context.makeCurrent(), "released by the loop's thread");
        assertTrue(context.release());
    }

    /** A canvas that AWT's paints leave alone, so that the animator's frame is the first. */
    private static final class AnimatedOnly extends GLCanvas {
        private static final long serialVersionUID = 1L;

        AnimatedOnly(GLContext features) {
            super(features);
        }

        @Override
        public void paint(Graphics g) {
        }
    }

    @Test
    void aCanvasWhoseContextCannotOpenEndsTheLoopWithTheReason() throws Exception {
        GLContext gone = new GLContext().setOffscreen(true).setSize(4, 4);
        gone.open();
        GLContext features = new GLContext().setShareWith(gone);
        gone.destroy();
        Counting counting = new Counting();
        GLCanvas canvas = new AnimatedOnly(features);
        canvas.addListener(counting);
        animator = new Animator(canvas);
        animator.start();
        frame = GLCanvasTest.show("AnimatorTest", canvas, 32, 32);
        waitFor("the loop to end", () -> !animator.isRunning());
        GLException e = assertThrows(GLException.class, animator::stop);
        assertEquals("cannot open a GL context: the context to share display lists with is not open any more",
                e.getMessage());
        assertFalse(canvas.render(), "said once; later frames draw nothing");
        assertEquals(0, counting.inits.get());
    }

    @Test
    void anExceptionOfTheStepEndsTheLoopAndReachesStopOrTheHandler() throws Exception {
        RuntimeException thrown = new IllegalStateException("frame 3 fails");
        for (boolean withHandler : new boolean[] {false, true}) {
            AtomicInteger steps = new AtomicInteger();
            AtomicReference<Throwable> handled = new AtomicReference<>();
            animator = new Animator(() -> {
                if (steps.incrementAndGet() == 3)
                    throw thrown;
                return true;
            });
            if (withHandler)
                animator.setExceptionHandler(handled::set);
            animator.start();
            waitFor("the loop to end", () -> !animator.isRunning());
            assertEquals(3, steps.get(), "no step after the exception");
            if (withHandler) {
                animator.stop();
                assertSame(thrown, handled.get());
            } else {
                assertSame(thrown, assertThrows(IllegalStateException.class, animator::stop));
                animator.stop(); // said once
            }
            animator.start(); // a stopped animator starts again
            animator.stop();
        }
    }

    @Test
    void aFailureWithoutAHandlerIsPrintedWhenItHappensAndBlocksARestartUntilStop() throws Exception {
        RuntimeException thrown = new IllegalStateException("frame 2 fails");
        AtomicInteger steps = new AtomicInteger();
        animator = new Animator(() -> {
            if (steps.incrementAndGet() == 2)
                throw thrown;
            return true;
        });
        ByteArrayOutputStream captured = new ByteArrayOutputStream();
        PrintStream err = System.err;
        System.setErr(new PrintStream(captured, true, StandardCharsets.UTF_8));
        try {
            animator.start();
            waitFor("the loop to end", () -> !animator.isRunning());
            waitFor("the report", () -> captured.toString(StandardCharsets.UTF_8).contains("frame 2 fails"));
        } finally {
            System.setErr(err);
        }
        String printed = captured.toString(StandardCharsets.UTF_8);
        assertTrue(printed.startsWith("tarvek Animator: the render step threw, the loop has ended"
                + " (stop() throws the exception):\njava.lang.IllegalStateException: frame 2 fails\n"), printed);
        assertTrue(printed.contains("\tat tarvek.AnimatorTest."), "with its stack trace: " + printed);

        IllegalStateException refused = assertThrows(IllegalStateException.class, animator::start);
        assertEquals("the animator's loop ended with an exception that stop() has not thrown yet",
                refused.getMessage());
        assertSame(thrown, refused.getCause());
        assertSame(thrown, assertThrows(IllegalStateException.class, animator::stop), "still thrown by stop()");
        animator.start();
        waitFor("steps of the new loop", () -> steps.get() > 3);
        animator.stop();
    }

    @Test
    void aLoopEndedFromInsideStartsAgainWithoutAStop() throws Exception {
        AtomicInteger steps = new AtomicInteger();
        AtomicReference<Throwable> handled = new AtomicReference<>();
        // Step 2 of each run ends the loop: by stop() on the animator's thread, or by an exception the handler takes.
        for (String ending : new String[] {"stop", "handler"}) {
            steps.set(0);
            animator = new Animator(() -> {
                if (steps.incrementAndGet() == 2) {
                    if (ending.equals("stop"))
                        animator.stop();
                    else
                        throw new IllegalStateException("taken by the handler");
                }
                return true;
            }).setExceptionHandler(handled::set);
            for (int run = 1; run <= 2; run++) {
                animator.start();
                waitFor("the loop to end", () -> !animator.isRunning());
                waitFor("the loop's thread to let go", () -> {
                    try {
                        animator.start();
                        return true;
                    } catch (IllegalStateException e) {
                        return false;
                    }
                });
                animator.stop();
                steps.set(0);
            }
            assertEquals(ending.equals("handler"), handled.get() != null, ending);
        }
    }

    @Test
    void aStepWithNothingToDrawWaitsAndStopEndsTheWait() throws Exception {
        AtomicInteger steps = new AtomicInteger();
        animator = new Animator(() -> {
            steps.incrementAndGet();
            return false;
        }).setTargetFps(1000);
        animator.start();
        waitFor("a first step", () -> steps.get() > 0);
        Thread.sleep(200);
        assertTrue(steps.get() < 20, "waits between tries: " + steps.get());
        assertEquals(0.0, animator.getFramesPerSecond(), "nothing drawn, no rate");
        assertThrows(IllegalStateException.class, animator::start);
        assertThrows(IllegalArgumentException.class, () -> animator.setTargetFps(-1));
        animator.stop();
        assertFalse(animator.isRunning());
    }
}
