package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Map;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/**
 * A context opens sharing display lists with one that another thread
 * destroys meanwhile; in a child JVM, since a GLX context freed under the
 * open ends the process.
 */
class ShareDestroyRaceTest {
    private static final String GONE = "cannot open a GL context: the context to share display lists with is not open any more";

    /** Child: rounds. Prints "rounds N" or the first fault, then "alive". */
    public static void main(String[] args) throws Exception {
        int rounds = Integer.parseInt(args[0]);
        for (int round = 0; round < rounds; round++) {
            String fault = round();
            if (fault != null) {
                System.err.println("fault in round " + round + ": " + fault);
                System.exit(3);
            }
        }
        System.err.println("rounds " + rounds);
        System.err.println("alive");
    }

    private static String round() throws InterruptedException {
        GLContext first = new GLContext().setOffscreen(true).setSize(8, 8);
        first.open();
        first.release();
        GLContext second = new GLContext().setOffscreen(true).setSize(8, 8).setShareWith(first);
        AtomicReference<String> fault = new AtomicReference<>();
        Thread opener = new Thread(() -> {
            try {
                second.open();
                second.release();
            } catch (GLException e) {
                if (!GONE.equals(e.getMessage()))
                    fault.set(e.getMessage());
            }
        });
        opener.start();
        // Destroys land before, during and after the open's search.
        for (int spin = ThreadLocalRandom.current().nextInt(400_000); spin > 0; spin--)
            Thread.onSpinWait();
        while (!first.destroy())
            Thread.yield();
        opener.join(TimeUnit.SECONDS.toMillis(30));
        if (opener.isAlive())
            return "the open hangs";
        if (second.isOpen() && !second.destroy())
            return "the second context stays";
        return fault.get();
    }

    @Test
    void aShareContextDestroyedDuringTheOpenIsNeverUsedFreed() {
        int rounds = 100;
        ChildJvm.Result r = ChildJvm.run(ShareDestroyRaceTest.class, Map.of(), String.valueOf(rounds));
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.endsWith("rounds " + rounds + "\nalive\n"), r::toString);
    }
}
