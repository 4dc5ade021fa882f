package tarvek;

import java.nio.Buffer;
import java.nio.IntBuffer;

/**
 * An array of java.nio buffers as a native takes it, each buffer as one alone
 * crosses: its heap array (null for a direct buffer), where its elements
 * start ({@link BufferAddress#where(Buffer)}) and its element letter. Each
 * buffer is checked, naming its index, before the native is called.
 */
final class BufferArrays {
    /** Each buffer's array; null for a direct one. */
    final Object[] arrays;
    /** Each buffer's address at its position, or the byte offset of that element in its array. */
    final long[] where;
    /** Each buffer's element letter. */
    final char[] letters;

    private BufferArrays(int size) {
        arrays = new Object[size];
        where = new long[size];
        letters = new char[size];
    }

    /**
     * The index buffers of drawCount element draws (none where drawCount is
     * negative, the GL's error): draw i reads counts' element i (from its
     * position, which the caller checked) of indices of size bytes each.
     */
    static BufferArrays indices(String call, String param, Buffer[] buffers, long drawCount, IntBuffer counts,
            long size) {
        int draws = (int) Math.max(drawCount, 0);
        ArgumentChecks.array(call, param, buffers == null ? -1 : buffers.length, draws, false);
        BufferArrays out = new BufferArrays(draws);
        for (int i = 0; i < draws; i++) {
            Buffer b = buffers[i];
            String each = param + "[" + i + "]";
            if (b == null)
                throw new NullPointerException(call + ": " + each + " is null");
            long count = counts.get(counts.position() + i);
            ArgumentChecks.bufferBytes(call, each, b, Math.max(count, 0) * size, false, false);
            out.arrays[i] = BufferAddress.array(b);
            out.where[i] = BufferAddress.where(b);
            out.letters[i] = BufferAddress.letter(b);
        }
        return out;
    }
}
