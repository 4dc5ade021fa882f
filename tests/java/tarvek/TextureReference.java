package tarvek;

/** Textures uploaded and read by C in the current context, in the test process. */
final class TextureReference {
    static {
        System.load(ChildJvm.fixture("libTarvekTestTexture.so"));
    }

    private TextureReference() {
    }

    /**
     * Uploads rows of 0xAARRGGBB ints, top row first, as a C program does: flipped
     * into RGBA bytes, through glTexImage2D or, for mipmaps, gluBuild2DMipmaps.
     */
    static native int upload(int[] argb, int width, int height, boolean mipmaps);

    /** The texels of a level of a 2D texture as RGBA bytes, bottom row first; null when it has none. */
    static native byte[] texels(int texture, int level);
}
