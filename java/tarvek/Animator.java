package tarvek;

import java.awt.Component;
import java.awt.event.HierarchyEvent;
import java.util.Objects;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.function.Consumer;

/**
 * Drives a {@link GLCanvas}, a {@link GLJPanel}, or any render step, on a thread of its own: at a
 * target rate, or as fast as it can when the rate is 0.
 *
 * <pre>
 * Animator animator = new Animator(canvas).setTargetFps(60);
 * animator.start();
 * ...
 * animator.stop(); // the loop has ended and the canvas's context is released
 * </pre>
 *
 * <p>While the canvas draws nothing (removed from its container, or not shown
 * yet) the loop waits, and it goes on when the canvas is shown again. It ends
 * only by {@link #stop()} or by an exception of the render step (a listener
 * of the canvas): that exception goes to the handler, when one is set, or
 * else is printed with its stack trace on standard error at once and thrown
 * by the next {@link #stop()}. A loop that has ended, from outside or from
 * inside (a step that called stop(), an exception the handler took), can be
 * started again.
 */
public final class Animator {
    private static final long MEASURE_NANOS = TimeUnit.MILLISECONDS.toNanos(500);
    private static final long PAUSE_MILLIS = 50;

    private final BooleanSupplier step;
    private final Object lock = new Object();
    private volatile long periodNanos;
    private volatile Consumer<Throwable> handler;
    private volatile double framesPerSecond;
    private volatile long frames;
    private volatile boolean running;
    private Thread thread;
    private Throwable failure;

    /**
     * An animator that draws the canvas with {@link GLCanvas#render()}.
     *
     * @param canvas the canvas to draw
     */
    public Animator(GLCanvas canvas) {
        this(Objects.requireNonNull(canvas, "canvas")::render);
        wakeWhenShown(canvas);
    }

    /**
     * An animator that draws the panel with {@link GLJPanel#render()}.
     *
     * @param panel the panel to draw
     */
    public Animator(GLJPanel panel) {
        this(Objects.requireNonNull(panel, "panel")::render);
        wakeWhenShown(panel);
    }

    // Ends the wait of a paused loop as soon as the component is shown again.
    private void wakeWhenShown(Component component) {
        component.addHierarchyListener(e -> {
            if ((e.getChangeFlags() & HierarchyEvent.SHOWING_CHANGED) != 0)
                wake();
        });
    }

    /**
     * An animator that runs a render step of its own.
     *
     * @param step draws one frame; returns false when there was nothing to draw
     *        on, and the loop then waits a moment before it tries again
     */
    public Animator(BooleanSupplier step) {
        this.step = Objects.requireNonNull(step, "step");
    }

    /**
     * Sets the rate the loop aims at; 0 draws as fast as it can (the default).
     *
     * @param fps frames per second, 0 or more
     * @return this animator
     * @throws IllegalArgumentException when fps is negative or not a number
     */
    public Animator setTargetFps(double fps) {
        if (!(fps >= 0))
            throw new IllegalArgumentException("the target rate must be 0 or more, not " + fps);
        periodNanos = fps == 0 ? 0 : (long) (1e9 / fps);
        wake();
        return this;
    }

    /**
     * Sets who receives an exception that ended the loop, on the animator's
     * thread; without one, {@link #stop()} throws it.
     *
     * @param handler receives the exception; null to leave it to stop()
     * @return this animator
     */
    public Animator setExceptionHandler(Consumer<Throwable> handler) {
        this.handler = handler;
        return this;
    }

    /**
     * Starts the loop on a new thread.
     *
     * @throws IllegalStateException when the loop still runs, or when it ended
     *         with an exception that {@link #stop()} has not thrown yet (the
     *         exception is the cause)
     */
    public void start() {
        synchronized (lock) {
            if (thread != null)
                throw new IllegalStateException("the animator was started and not stopped since");
            if (failure != null)
                throw new IllegalStateException(
                        "the animator's loop ended with an exception that stop() has not thrown yet", failure);
            frames = 0;
            framesPerSecond = 0;
            running = true;
            thread = new Thread(this::loop, "tarvek Animator");
            thread.setDaemon(true);
            thread.start();
        }
    }

    /**
     * Ends the loop and returns when it has ended, after the frame being drawn
     * (a canvas releases its context at the end of each frame). Called on the
     * animator's own thread, for example by a listener, it only asks the loop
     * to end.
     *
     * @throws RuntimeException the exception of the render step that ended
     *         the loop, when no handler took it (an {@link Error} is thrown as
     *         it is)
     */
    public void stop() {
        Thread ending;
        synchronized (lock) {
            running = false;
            lock.notifyAll();
            ending = thread;
        }
        if (ending == Thread.currentThread())
            return;
        boolean interrupted = false;
        while (ending != null) {
            try {
                ending.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted)
            Thread.currentThread().interrupt();
        Throwable failed;
        synchronized (lock) {
            if (thread == ending)
                thread = null;
            failed = failure;
            failure = null;
        }
        if (failed instanceof Error)
            throw (Error) failed;
        if (failed instanceof RuntimeException)
            throw (RuntimeException) failed;
        if (failed != null)
            throw new GLException("the render step failed", failed);
    }

    /**
     * Whether the loop runs (it may be waiting for the canvas to be shown).
     *
     * @return true between start() and the end of the loop
     */
    public boolean isRunning() {
        return running;
    }

    /**
     * The rate measured over the last half second of drawing.
     *
     * @return frames per second; 0 before the first measure
     */
    public double getFramesPerSecond() {
        return framesPerSecond;
    }

    /**
     * The frames drawn since the start.
     *
     * @return the count of render steps that drew a frame
     */
    public long getFrames() {
        return frames;
    }

    private void wake() {
        synchronized (lock) {
            lock.notifyAll();
        }
    }

    private void loop() {
        long windowStart = System.nanoTime();
        long windowFrames = 0;
        long next = windowStart;
        try {
            while (running) {
                if (!step.getAsBoolean()) {
                    pause(TimeUnit.MILLISECONDS.toNanos(PAUSE_MILLIS));
                    windowStart = next = System.nanoTime();
                    windowFrames = 0;
                    continue;
                }
                frames++;
                windowFrames++;
                long now = System.nanoTime();
                if (now - windowStart >= MEASURE_NANOS) {
                    framesPerSecond = windowFrames * 1e9 / (now - windowStart);
                    windowStart = now;
                    windowFrames = 0;
                }
                long period = periodNanos;
                if (period > 0) {
                    // A late frame does not make the next ones hurry.
                    next = Math.max(next + period, now);
                    pause(next - now);
                }
            }
        } catch (InterruptedException e) {
            // An interrupt of the animator's thread ends the loop as stop() does.
        } catch (Throwable t) {
            Consumer<Throwable> taker = handler;
            if (taker != null) {
                taker.accept(t);
            } else {
                synchronized (lock) {
                    failure = t;
                }
                // Seen when it happens, not only at a stop() that may come much later.
                System.err.println("tarvek Animator: the render step threw, the loop has ended"
                        + " (stop() throws the exception):");
                t.printStackTrace();
            }
        } finally {
            // A loop ended from inside leaves the animator free to start again.
            synchronized (lock) {
                running = false;
                if (thread == Thread.currentThread())
                    thread = null;
            }
        }
    }

    // Waits for the time, or until stop(), a new rate or the canvas being shown.
    private void pause(long nanos) throws InterruptedException {
        if (nanos <= 0)
            return;
        synchronized (lock) {
            if (running)
                TimeUnit.NANOSECONDS.timedWait(lock, nanos);
        }
    }
}
