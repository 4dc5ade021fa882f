package tarvek;

import java.util.Arrays;

/** Byte arrays filled with a guard byte, to see how far the GL wrote. */
final class GuardedArrays {
    static final byte GUARD = 0x55;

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
}
