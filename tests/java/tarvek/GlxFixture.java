package tarvek;

/** The GL tests' own offscreen GLX context, current on the thread that opened it. */
final class GlxFixture {
    static {
        System.load(ChildJvm.fixture("libTarvekTestGLX.so"));
    }

    private GlxFixture() {
    }

    static native boolean open(int width, int height);

    /** The pixel at x, y (from the bottom left) as 0xAARRGGBB. */
    static native int pixel(int x, int y);

    static native void close();
}
