package tarvek;

import java.nio.Buffer;

/**
 * The checks the generated Java makes before a native call, each naming the
 * call and the parameter: how many elements an array or buffer holds against
 * what the GL reads or writes, nulls, the kinds of buffer the GL can use, and
 * byte offsets.
 */
final class ArgumentChecks {
    private ArgumentChecks() {
    }

    /** Elements of size bytes that hold bytes bytes. */
    static long elements(long bytes, int size) {
        return (bytes + size - 1) / size;
    }

    /** An array of length elements (-1: null) where the GL reads or writes needed. */
    static void array(String call, String param, int length, long needed, boolean nullable) {
        if (length < 0) {
            if (!nullable)
                throw new NullPointerException(call + ": " + param + " is null, " + needed + " elements needed");
        } else if (length < needed) {
            throw new ArrayIndexOutOfBoundsException(call + ": " + param + " has " + length + " elements, "
                    + needed + " needed");
        }
    }

    /** A buffer, from its position, where the GL reads or writes needed elements. */
    static void buffer(String call, String param, Buffer buffer, long needed, boolean nullable, boolean written) {
        if (buffer == null) {
            if (!nullable)
                throw new NullPointerException(call + ": " + param + " is null, " + needed + " elements needed");
            return;
        }
        BufferAddress.check(buffer, written, call, param);
        if (buffer.remaining() < needed)
            throw new IndexOutOfBoundsException(call + ": " + param + " has " + buffer.remaining()
                    + " elements remaining, " + needed + " needed");
    }

    /** A buffer of untyped data, from its position, where the GL reads or writes bytes bytes. */
    static void bufferBytes(String call, String param, Buffer buffer, long bytes, boolean nullable,
            boolean written) {
        long needed = buffer == null ? bytes : elements(bytes, 1 << BufferAddress.shift(buffer));
        buffer(call, param, buffer, needed, nullable, written);
    }

    /** A buffer whose size no argument states: only its kind is checked. */
    static void buffer(String call, String param, Buffer buffer, boolean nullable, boolean written) {
        if (buffer == null) {
            if (!nullable)
                throw new NullPointerException(call + ": " + param + " is null");
            return;
        }
        BufferAddress.check(buffer, written, call, param);
    }

    /** A byte offset into the buffer bound to the parameter's target. */
    static void offset(String call, String param, long offset) {
        if (offset < 0)
            throw new IllegalArgumentException(call + ": " + param + " is the byte offset " + offset
                    + ", below 0");
    }
}
