package tarvek;

/** Loads the native libraries of the variant that the system property tarvek.jni12 selects. */
final class NativeLibraries {
    /** True when -Dtarvek.jni12=true selects the JNI 1.2 libraries. */
    static final boolean JNI12 = "true".equals(System.getProperty("tarvek.jni12"));

    private NativeLibraries() {
    }

    /** Loads lib{base}.so, or lib{base}12.so for the JNI 1.2 variant. */
    static void load(String base) {
        System.loadLibrary(JNI12 ? base + "12" : base);
    }
}
