package tarvek;

import static tarvek.GLEnum.*;

import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.util.Objects;

/**
 * Textures from Java images and back, in one call each, on the GL context
 * current on the calling thread.
 *
 * <pre>
 * int texture = Textures.upload(gl, ImageIO.read(file), true);
 * ...
 * BufferedImage back = Textures.read(gl, texture);
 * </pre>
 *
 * <p>Any {@link BufferedImage} goes up, of every type, premultiplied or not,
 * with alpha or without: the texture is {@code GL_RGBA8} and holds the
 * non-premultiplied colours that {@link BufferedImage#getRGB(int, int)}
 * gives (opaque where the image has no alpha). The image's top row is the
 * texture's top, at t = 1, as GL expects: a quad with t = 1 at its top shows
 * the image upright. The transfers leave the pixel-store state as it was.
 */
public final class Textures {
    private Textures() {
    }

    /**
     * Uploads the image into a new 2D texture, which stays bound to
     * {@code GL_TEXTURE_2D} of the active texture unit. Its filters are
     * {@code GL_LINEAR}, or {@code GL_LINEAR_MIPMAP_LINEAR} for the smaller
     * ones with mipmaps.
     *
     * @param gl the GL of the current context
     * @param image the image, of any type
     * @param mipmaps whether to build every level with GLU's gluBuild2DMipmaps,
     *        which scales an image whose sides are not powers of two to the
     *        nearest ones first (level 0 then has that size)
     * @return the texture's name
     * @throws IllegalArgumentException when a side of the image exceeds the
     *         GL's largest texture size
     * @throws GLException when the GL or GLU refused the upload (no texture is left)
     */
    public static int upload(GLFunc gl, BufferedImage image, boolean mipmaps) {
        Objects.requireNonNull(gl, "gl");
        Objects.requireNonNull(image, "image");
        int width = image.getWidth(), height = image.getHeight();
        int[] largest = new int[1];
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, largest);
        if (width > largest[0] || height > largest[0])
            throw new IllegalArgumentException("an image of " + width + " x " + height
                    + " pixels exceeds the GL's largest texture size of " + largest[0]);
        int[] argb = bottomUp(image.getRGB(0, 0, width, height, null, 0, width), width, height);
        // Errors of earlier calls are not this upload's.
        for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; i++)
            continue;
        int[] name = new int[1];
        gl.glGenTextures(1, name);
        gl.glBindTexture(GL_TEXTURE_2D, name[0]);
        gl.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        int status = 0;
        try {
            tightRows(gl, false);
            // A packed 0xAARRGGBB int is BGRA in 8_8_8_8_REV on every byte order.
            if (mipmaps)
                status = glu().gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, argb);
            else
                gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, argb);
        } finally {
            gl.glPopClientAttrib();
        }
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        int error = gl.glGetError();
        if (status != 0 || error != GL_NO_ERROR) {
            gl.glDeleteTextures(1, name);
            throw new GLException("cannot upload an image of " + width + " x " + height + " pixels as a texture: "
                    + (status != 0 ? "gluBuild2DMipmaps returned " + status : "GL error 0x" + Integer.toHexString(error)));
        }
        return name[0];
    }

    /**
     * Reads level 0 of a 2D texture into a new image, top row first, the
     * texture's binding to {@code GL_TEXTURE_2D} left as it was.
     *
     * @param gl the GL of the current context
     * @param texture the texture's name
     * @return a {@link BufferedImage#TYPE_INT_ARGB} image of level 0's size,
     *         non-premultiplied
     * @throws IllegalArgumentException when the name is not a texture's, or
     *         the texture has no level 0 image
     */
    public static BufferedImage read(GLFunc gl, int texture) {
        Objects.requireNonNull(gl, "gl");
        if (!gl.glIsTexture(texture))
            throw new IllegalArgumentException(texture + " is not the name of a texture");
        int[] value = new int[1];
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, value);
        int bound = value[0];
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        try {
            gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, value);
            int width = value[0];
            gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, value);
            int height = value[0];
            if (width <= 0 || height <= 0)
                throw new IllegalArgumentException("texture " + texture + " has no level 0 image of two dimensions");
            if ((long) width * height > Integer.MAX_VALUE)
                throw new IllegalArgumentException("a texture of " + width + " x " + height
                        + " pixels does not fit into an image");
            int[] argb = new int[width * height];
            gl.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
            try {
                tightRows(gl, true);
                gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
            } finally {
                gl.glPopClientAttrib();
            }
            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
            int[] pixels = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
            System.arraycopy(bottomUp(argb, width, height), 0, pixels, 0, pixels.length);
            return image;
        } finally {
            gl.glBindTexture(GL_TEXTURE_2D, bound);
        }
    }

    // Rows of whole ints, nothing skipped, in either direction of transfer.
    private static void tightRows(GLFunc gl, boolean pack) {
        gl.glPixelStorei(pack ? GL_PACK_SWAP_BYTES : GL_UNPACK_SWAP_BYTES, 0);
        gl.glPixelStorei(pack ? GL_PACK_ROW_LENGTH : GL_UNPACK_ROW_LENGTH, 0);
        gl.glPixelStorei(pack ? GL_PACK_SKIP_ROWS : GL_UNPACK_SKIP_ROWS, 0);
        gl.glPixelStorei(pack ? GL_PACK_SKIP_PIXELS : GL_UNPACK_SKIP_PIXELS, 0);
        gl.glPixelStorei(pack ? GL_PACK_ALIGNMENT : GL_UNPACK_ALIGNMENT, 4);
    }

    // The rows in the other order: Java's top row first against GL's bottom row first.
    private static int[] bottomUp(int[] rows, int width, int height) {
        int[] flipped = new int[rows.length];
        for (int y = 0; y < height; y++)
            System.arraycopy(rows, y * width, flipped, (height - 1 - y) * width, width);
        return flipped;
    }

    private static GLUFunc glu() {
        return GluHolder.GLU;
    }

    // Loads the GLU library only for a program that asks for mipmaps.
    private static final class GluHolder {
        static final GLUFunc GLU = new GLUFuncKoxJNI();
    }
}
