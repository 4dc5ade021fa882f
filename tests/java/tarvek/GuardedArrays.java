package tarvek;

import java.util.Arrays;

/**
 * Byte arrays filled with a guard byte, to see how far the GL wrote; and
 * guards made just after an array under test, to see that nothing was written
 * past it where the JVM lends the array in place.
 */
final class GuardedArrays {
    static final byte GUARD = 0x55;
    static final int CANARY = 0x5A5A5A5A;

    private GuardedArrays() {
    }

    static byte[] guarded(int length) {
        byte[] a = new byte[length];
        Arrays.fill(a, GUARD);
        return a;
    }

    /** The index of the last byte that is not the guard, -1 when none. */
    static int lastWritten(byte[] a) {
        int last = a.length - 1;
        while (last >= 0 && a[last] == GUARD)
            last--;
        return last;
    }

    /** A guard to make right after the array under test. */
    static int[] guard() {
        int[] g = new int[4];
        Arrays.fill(g, CANARY);
        return g;
    }

    static boolean intact(int[] guard) {
        for (int value : guard)
            if (value != CANARY)
                return false;
        return true;
    }
}
