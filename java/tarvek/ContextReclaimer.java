package tarvek;

import java.lang.ref.Cleaner;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Destroys the contexts that became unreachable while open: their GLX context,
 * offscreen pixmap, X connection (with the windows made on it), and what the
 * GL library keeps for them. A context that a live thread still has current
 * is not torn down under that thread; it waits, and goes once that thread has
 * let go of it (released it, made another context current, or ended).
 */
final class ContextReclaimer {
    static {
        NativeLibraries.load("TarvekKoxGljJNI");
    }

    // Results of destroyNative, in the order of the native's enumeration.
    private static final int DESTROYED = 0;
    private static final int HELD = 2;

    /** How long a context that a live thread holds waits between tries. */
    private static final long RETRY_MILLIS = 100;

    private static final Cleaner CLEANER = Cleaner.create(task -> daemon(task, "tarvek-reclaimer"));

    /** Forgotten contexts that a live thread had current when they were reclaimed. */
    private static final ConcurrentLinkedQueue<Handles> waiting = new ConcurrentLinkedQueue<>();

    /** Retries the waiting contexts; its thread ends while none waits. */
    private static final ScheduledThreadPoolExecutor retries = new ScheduledThreadPoolExecutor(1,
            task -> daemon(task, "tarvek-reclaimer-retry"));

    private static final AtomicBoolean retryScheduled = new AtomicBoolean();

    static {
        retries.setKeepAliveTime(1, TimeUnit.SECONDS);
        retries.allowCoreThreadTimeOut(true);
    }

    private ContextReclaimer() {
    }

    private static Thread daemon(Runnable task, String name) {
        Thread thread = new Thread(task, name);
        thread.setDaemon(true);
        return thread;
    }

    /**
     * The handles of one open, held apart from its GLContext, since a cleaning
     * action must not reach the object it cleans.
     */
    static final class Handles implements Runnable {
        private int display;
        private int context;

        Handles(int display, int context) {
            this.display = display;
            this.context = context;
        }

        /** Called once the context is destroyed: nothing is left to reclaim. */
        synchronized void forget() {
            display = 0;
            context = 0;
        }

        /** Destroys the context unless it is gone; false while a live thread holds it. */
        synchronized boolean tryDestroy() {
            if (context == 0)
                return true;
            if (destroyNative(display, context) == HELD)
                return false;
            // Destroyed, or the handles name no open context any more (a
            // destroy through the native itself): either way nothing is left.
            forget();
            return true;
        }

        @Override
        public void run() {
            if (!tryDestroy() && waiting.add(this))
                scheduleRetry();
        }
    }

    /**
     * Destroys the context when the owner becomes unreachable while open.
     *
     * @param owner the open context
     * @param handles its handles
     * @return the registration; {@link Cleaner.Cleanable#clean()} after
     *         {@link Handles#forget()} only deregisters
     */
    static Cleaner.Cleanable register(GLContext owner, Handles handles) {
        return CLEANER.register(owner, handles);
    }

    private static void scheduleRetry() {
        if (retryScheduled.compareAndSet(false, true))
            retries.schedule(ContextReclaimer::retryWaiting, RETRY_MILLIS, TimeUnit.MILLISECONDS);
    }

    private static void retryWaiting() {
        retryScheduled.set(false);
        waiting.removeIf(Handles::tryDestroy);
        if (!waiting.isEmpty())
            scheduleRetry();
    }

    /** How many reclaimed contexts wait for a live thread to let go of them. */
    static int waitingCount() {
        return waiting.size();
    }

    /**
     * Destroys the context that the handles name, as a destroy of its
     * GLContext would, but quietly and without the object.
     *
     * @return 0 destroyed, 1 no such open context, 2 a live thread other than
     *         the caller has it current, 3 the X server refused to release it
     */
    private static native int destroyNative(int display, int context);
}
