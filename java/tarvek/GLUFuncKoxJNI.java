package tarvek;

/** GLU 1.2 through the native GLU binding library. */
public class GLUFuncKoxJNI implements GLUFunc {
    static {
        NativeLibraries.load("TarvekKoxGLUJNI");
    }

    public GLUFuncKoxJNI() {
    }

    @Override
    public native String getNativeVendor();

    @Override
    public native String getNativeVersion();
}
