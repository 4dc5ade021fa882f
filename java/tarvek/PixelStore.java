package tarvek;

import static tarvek.GLEnum.*;

import java.util.function.Consumer;

/**
 * What a pixel transfer reads or writes of a Java array under the pixel-store
 * state of the current context, as asked of a GL. {@link CheckingGL} asks it
 * before it lends an array to such a transfer. The size rule and the tables
 * of formats and types are those of {@link PixelLayout}, the natives' own.
 *
 * <p>Pixel buffer objects are not looked at: a transfer is sized as if none
 * were bound.
 */
final class PixelStore {
    private PixelStore() {
    }

    /**
     * Bytes of an image of these dimensions under the pack state (what the GL
     * writes by) or the unpack state (what it reads by) of the current context.
     *
     * @param gl the GL to ask
     * @param pack true for a transfer into client memory
     * @param dimensions of the transfer: 1, 2 or 3
     * @param width pixels of a row
     * @param height rows
     * @param depth images
     * @param format the pixel format
     * @param type the pixel type
     * @return the bytes, or -1 for a format or type of no known layout
     */
    static long imageBytes(GLFunc gl, boolean pack, int dimensions, int width, int height, int depth,
            int format, int type) {
        int[] v = new int[1];
        boolean threeD = dimensions == 3;
        return PixelLayout.transferBytes(dimensions,
                get(gl, pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, v),
                get(gl, pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, v),
                get(gl, pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, v),
                get(gl, pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, v),
                threeD ? get(gl, pack ? GL_PACK_IMAGE_HEIGHT : GL_UNPACK_IMAGE_HEIGHT, v) : 0,
                threeD ? get(gl, pack ? GL_PACK_SKIP_IMAGES : GL_UNPACK_SKIP_IMAGES, v) : 0,
                width, height, depth, format, type);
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
     * @return the bytes, or -1 for a format or type of no known layout
     */
    static long texImageBytes(GLFunc gl, int target, int level, int format, int type) {
        int dimensions = PixelLayout.textureDimensions(target);
        int width = answer(v -> gl.glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, v));
        int height = dimensions >= 2
                ? answer(v -> gl.glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, v)) : 1;
        int depth = dimensions == 3
                ? answer(v -> gl.glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, v)) : 1;
        return imageBytes(gl, true, dimensions, width, height, depth, format, type);
    }

    /**
     * The one value a query writes; 0 when it writes none.
     *
     * @param query writes into the array it is given
     * @return the value
     */
    static int answer(Consumer<int[]> query) {
        int[] v = new int[1];
        query.accept(v);
        return v[0];
    }

    /**
     * A dimension after the first that the GL answers: at least 1, since a
     * GL that answers 0 for the height of a one-dimensional filter still
     * writes a row.
     *
     * @param value the GL's answer
     * @return the dimension
     */
    static int atLeastOne(int value) {
        return Math.max(1, value);
    }
}
