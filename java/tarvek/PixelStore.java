package tarvek;

import static tarvek.GLEnum.*;

/**
 * The pack or unpack state of the GL and what it means for the size of an
 * image in client memory: how many bytes, from the start of a Java array, a
 * pixel transfer reads or writes. {@link CheckingGL} asks it before it lends
 * an array to such a transfer.
 *
 * <p>The layout is the GL's: rows of {@code ROW_LENGTH} pixels (the width when
 * 0) padded to {@code ALIGNMENT}, images of {@code IMAGE_HEIGHT} rows (the
 * height when 0) in three dimensions only, and the skipped images, rows and
 * pixels before the first pixel. {@code SWAP_BYTES} and {@code LSB_FIRST}
 * change no size. The last row is not padded: a transfer ends with its last
 * pixel.
 */
final class PixelStore {
    private final int rowLength;
    private final int skipPixels;
    private final int skipRows;
    private final int alignment;
    private final int imageHeight;
    private final int skipImages;

    /**
     * A pixel-store state.
     *
     * @param rowLength pixels of a row, 0 for the image's width
     * @param skipPixels pixels skipped at the start of each row
     * @param skipRows rows skipped before the first
     * @param alignment bytes a row starts on: 1, 2, 4 or 8
     * @param imageHeight rows of an image in three dimensions, 0 for the height
     * @param skipImages images skipped before the first, in three dimensions
     */
    PixelStore(int rowLength, int skipPixels, int skipRows, int alignment, int imageHeight,
            int skipImages) {
        this.rowLength = rowLength;
        this.skipPixels = skipPixels;
        this.skipRows = skipRows;
        this.alignment = Math.max(1, alignment);
        this.imageHeight = imageHeight;
        this.skipImages = skipImages;
    }

    /**
     * The pack state (what the GL writes by) or the unpack state (what it
     * reads by) of the current context.
     *
     * @param gl the GL to ask
     * @param pack true for the state of transfers into client memory
     * @param threeD whether image height and skipped images count
     * @return the state
     */
    static PixelStore query(GLFunc gl, boolean pack, boolean threeD) {
        int[] v = new int[1];
        int rowLength = get(gl, pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, v);
        int skipPixels = get(gl, pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, v);
        int skipRows = get(gl, pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, v);
        int alignment = get(gl, pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, v);
        int imageHeight = threeD ? get(gl, pack ? GL_PACK_IMAGE_HEIGHT : GL_UNPACK_IMAGE_HEIGHT, v) : 0;
        int skipImages = threeD ? get(gl, pack ? GL_PACK_SKIP_IMAGES : GL_UNPACK_SKIP_IMAGES, v) : 0;
        return new PixelStore(rowLength, skipPixels, skipRows, alignment, imageHeight, skipImages);
    }

    private static int get(GLFunc gl, int pname, int[] v) {
        v[0] = 0;
        gl.glGetIntegerv(pname, v);
        return v[0];
    }

    /**
     * Bytes that {@code glGetTexImage} writes for a level of a texture under
     * the current pack state, by the level's size as the GL reports it.
     *
     * @param gl the GL to ask
     * @param target the texture target
     * @param level the level
     * @param format the pixel format
     * @param type the pixel type
     * @return the bytes, or -1 when the format or type is not one this class knows
     */
    static long texImageBytes(GLFunc gl, int target, int level, int format, int type) {
        boolean threeD = target == GL_TEXTURE_3D;
        int[] v = new int[1];
        int width = level(gl, target, level, GL_TEXTURE_WIDTH, v);
        int height = level(gl, target, level, GL_TEXTURE_HEIGHT, v);
        int depth = threeD ? level(gl, target, level, GL_TEXTURE_DEPTH, v) : 1;
        return query(gl, true, threeD).bytes(width, height, depth, format, type);
    }

    private static int level(GLFunc gl, int target, int level, int pname, int[] v) {
        v[0] = 0;
        gl.glGetTexLevelParameteriv(target, level, pname, v);
        return v[0];
    }

    /**
     * Bytes from the start of client memory to the end of the last pixel of
     * an image under this state. An image with no pixels (or a negative
     * size, which the GL refuses) needs none.
     *
     * @param width pixels of a row
     * @param height rows (1 for one dimension)
     * @param depth images (1 for one or two dimensions)
     * @param format the pixel format
     * @param type the pixel type ({@code GL_BITMAP}: one bit a component)
     * @return the bytes, or -1 when the format or type is not one this class knows
     */
    long bytes(int width, int height, int depth, int format, int type) {
        int components = components(format);
        if (components < 0)
            return -1;
        if (width <= 0 || height <= 0 || depth <= 0)
            return 0;
        long perRow = rowLength > 0 ? rowLength : width;
        long rowsPerImage = imageHeight > 0 ? imageHeight : height;
        if (type == GL_BITMAP) {
            long bits = (long) components * perRow;
            long rowBytes = alignment * ((bits + 8L * alignment - 1) / (8L * alignment));
            long imageBytes = rowBytes * rowsPerImage;
            long lastRow = (skipImages + depth - 1L) * imageBytes + (skipRows + height - 1L) * rowBytes;
            return lastRow + ((long) components * (skipPixels + width) + 7) / 8;
        }
        int pixelBytes = pixelBytes(components, type);
        if (pixelBytes < 0)
            return -1;
        long rowBytes = roundUp(perRow * pixelBytes, alignment);
        long imageBytes = rowBytes * rowsPerImage;
        return (skipImages + depth - 1L) * imageBytes + (skipRows + height - 1L) * rowBytes
                + (skipPixels + (long) width) * pixelBytes;
    }

    private static long roundUp(long bytes, int alignment) {
        return (bytes + alignment - 1) / alignment * alignment;
    }

    /** Components of a pixel of the format, -1 when unknown. */
    static int components(int format) {
        switch (format) {
        case GL_COLOR_INDEX:
        case GL_STENCIL_INDEX:
        case GL_DEPTH_COMPONENT:
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
        case GL_BGR:
            return 3;
        case GL_RGBA:
        case GL_BGRA:
            return 4;
        default:
            return -1;
        }
    }

    /** Bytes of a pixel of so many components of the type, -1 when unknown. */
    static int pixelBytes(int components, int type) {
        switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return components;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
            return 2 * components;
        case GL_UNSIGNED_INT:
        case GL_INT:
        case GL_FLOAT:
            return 4 * components;
        // Packed types hold the whole pixel in one value.
        case GL_UNSIGNED_BYTE_3_3_2:
        case GL_UNSIGNED_BYTE_2_3_3_REV:
            return 1;
        case GL_UNSIGNED_SHORT_5_6_5:
        case GL_UNSIGNED_SHORT_5_6_5_REV:
        case GL_UNSIGNED_SHORT_4_4_4_4:
        case GL_UNSIGNED_SHORT_4_4_4_4_REV:
        case GL_UNSIGNED_SHORT_5_5_5_1:
        case GL_UNSIGNED_SHORT_1_5_5_5_REV:
            return 2;
        case GL_UNSIGNED_INT_8_8_8_8:
        case GL_UNSIGNED_INT_8_8_8_8_REV:
        case GL_UNSIGNED_INT_10_10_10_2:
        case GL_UNSIGNED_INT_2_10_10_10_REV:
            return 4;
        default:
            return -1;
        }
    }
}
