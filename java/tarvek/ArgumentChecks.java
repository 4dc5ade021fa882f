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

    /** An array the GL reads or writes through the library's block: of any length, not null. */
    static void present(String call, String param, Object array) {
        if (array == null)
            throw new NullPointerException(call + ": " + param + " is null");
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

    /**
     * A count the arguments or the GL state give: below 0 where the binding
     * refuses the value (-2) or knows no count for it (-1), refused when the
     * GL would use the array or buffer (present).
     */
    static long known(String call, String param, boolean present, long count) {
        if (count >= 0 || !present)
            return Math.max(count, 0);
        throw new IllegalArgumentException(call + ": " + param + (count == -2
                ? ": the arguments name a value this binding refuses"
                : ": the arguments name a value whose count this binding does not know"));
    }

    /**
     * Bytes of drawCount indirect commands of bytes each, stride apart (0:
     * packed); 0 for no command.
     */
    static long indirectBytes(long drawCount, long stride, long bytes) {
        if (drawCount <= 0)
            return 0;
        return stride == 0 ? drawCount * bytes : (drawCount - 1) * stride + bytes;
    }

    /** Byte offsets into the buffer bound to the parameter's target, needed of them read. */
    static void offsets(String call, String param, long[] offsets, long needed) {
        array(call, param, offsets == null ? -1 : offsets.length, needed, false);
        for (int i = 0; i < needed; i++)
            offset(call, param + "[" + i + "]", offsets[i]);
    }

    /** A byte offset into the buffer bound to the parameter's target. */
    static void offset(String call, String param, long offset) {
        if (offset < 0)
            throw new IllegalArgumentException(call + ": " + param + " is the byte offset " + offset
                    + ", below 0");
    }
}
