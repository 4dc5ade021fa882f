package tarvek;

import java.nio.charset.StandardCharsets;

/**
 * Strings as the GL reads and writes them: UTF-8, not JNI's modified UTF-8,
 * which writes a NUL as two bytes and characters outside the BMP as six.
 * A string crosses as a NUL-terminated byte[]; a string array as one byte[]
 * of NUL-terminated strings with the offset of each.
 */
final class GLStrings {
    private GLStrings() {
    }

    /** A string array packed for one native call. */
    static final class Packed {
        /** The strings' UTF-8 bytes, each followed by a NUL. */
        final byte[] bytes;
        /** Where each string starts in bytes. */
        final int[] offsets;
        /**
         * A copy of the lengths checked against the strings (null: none),
         * which the GL reads in their place: a change to the caller's array
         * during the call cannot make the GL read past a string.
         */
        final int[] lengths;

        Packed(byte[] bytes, int[] offsets, int[] lengths) {
            this.bytes = bytes;
            this.offsets = offsets;
            this.lengths = lengths;
        }
    }

    /** The string's UTF-8 bytes and a NUL; refuses null and a NUL inside, naming call and parameter. */
    static byte[] encode(String s, String call, String param) {
        if (s == null)
            throw new NullPointerException(call + ": " + param + " is null");
        byte[] utf8 = s.getBytes(StandardCharsets.UTF_8);
        int nul = indexOfNul(utf8, utf8.length);
        if (nul >= 0)
            throw new IllegalArgumentException(call + ": " + param + " holds a NUL at byte " + nul
                    + ", where the GL would end it");
        byte[] out = new byte[utf8.length + 1];
        System.arraycopy(utf8, 0, out, 0, utf8.length);
        return out;
    }

    /**
     * The first count strings, packed. Where lengths is null or a length is
     * negative the GL reads up to the NUL, so a NUL inside is refused; a
     * length the string's UTF-8 bytes do not reach is refused as a read past it.
     */
    static Packed pack(String[] strings, int count, int[] lengths, String call, String param, String lengthParam) {
        if (strings == null)
            throw new NullPointerException(call + ": " + param + " is null, " + count + " elements needed");
        if (count < 0)
            throw new IllegalArgumentException(call + ": the count is " + count);
        if (strings.length < count)
            throw new ArrayIndexOutOfBoundsException(call + ": " + param + " has " + strings.length
                    + " elements, " + count + " needed");
        if (lengths != null && lengths.length < count)
            throw new ArrayIndexOutOfBoundsException(call + ": " + lengthParam + " has " + lengths.length
                    + " elements, " + count + " needed");
        if (lengths != null)
            lengths = java.util.Arrays.copyOf(lengths, count);
        byte[][] each = new byte[count][];
        int total = 0;
        for (int i = 0; i < count; i++) {
            if (strings[i] == null)
                throw new NullPointerException(call + ": " + param + "[" + i + "] is null");
            each[i] = strings[i].getBytes(StandardCharsets.UTF_8);
            boolean toNul = lengths == null || lengths[i] < 0;
            if (toNul) {
                int nul = indexOfNul(each[i], each[i].length);
                if (nul >= 0)
                    throw new IllegalArgumentException(call + ": " + param + "[" + i + "] holds a NUL at byte "
                            + nul + ", where the GL would end it");
            } else if (lengths[i] > each[i].length) {
                throw new ArrayIndexOutOfBoundsException(call + ": " + lengthParam + "[" + i + "] is "
                        + lengths[i] + ", " + param + "[" + i + "] has " + each[i].length + " bytes");
            }
            total = Math.addExact(total, each[i].length + 1);
        }
        byte[] bytes = new byte[total];
        int[] offsets = new int[count];
        int at = 0;
        for (int i = 0; i < count; i++) {
            offsets[i] = at;
            System.arraycopy(each[i], 0, bytes, at, each[i].length);
            at += each[i].length + 1;
        }
        return new Packed(bytes, offsets, lengths);
    }

    /** As pack with int[] lengths, the lengths from the buffer's position (null: none). */
    static Packed pack(String[] strings, int count, java.nio.IntBuffer lengths, String call, String param,
            String lengthParam) {
        int[] copied = null;
        if (lengths != null) {
            if (lengths.remaining() < Math.max(count, 0))
                throw new IndexOutOfBoundsException(call + ": " + lengthParam + " has " + lengths.remaining()
                        + " elements remaining, " + count + " needed");
            copied = new int[Math.max(count, 0)];
            lengths.duplicate().get(copied);
        }
        return pack(strings, count, copied, call, param, lengthParam);
    }

    /** The UTF-8 string the GL wrote into buffer: length bytes, or up to a NUL before them. */
    static String decode(byte[] buffer, int length) {
        int end = Math.max(0, Math.min(length, buffer.length));
        int nul = indexOfNul(buffer, end);
        return new String(buffer, 0, nul >= 0 ? nul : end, StandardCharsets.UTF_8);
    }

    private static int indexOfNul(byte[] bytes, int end) {
        for (int i = 0; i < end; i++)
            if (bytes[i] == 0)
                return i;
        return -1;
    }
}
