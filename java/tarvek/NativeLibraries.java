package tarvek;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Loads the native libraries of the variant that the system property
 * tarvek.jni12 selects: from java.library.path when they are there, else from
 * the jar that carries them, unpacked into one private directory so that the
 * GL and GLU libraries find the context library beside themselves.
 */
final class NativeLibraries {
    /** True when -Dtarvek.jni12=true selects the JNI 1.2 libraries. */
    static final boolean JNI12 = "true".equals(System.getProperty("tarvek.jni12"));

    private static final String[] BASES = {"TarvekKoxGljJNI", "TarvekKoxGLJNI", "TarvekKoxGLUJNI"};
    private static final String RESOURCES = "/tarvek/native/linux-" + System.getProperty("os.arch") + "/";

    private static Path unpacked;

    private NativeLibraries() {
    }

    /** Loads lib{base}.so, or lib{base}12.so for the JNI 1.2 variant. */
    static void load(String base) {
        String name = JNI12 ? base + "12" : base;
        String file = System.mapLibraryName(name);
        Path dir = onLibraryPath(file) ? null : unpack();
        if (dir == null)
            System.loadLibrary(name);
        else
            System.load(dir.resolve(file).toString());
    }

    private static boolean onLibraryPath(String file) {
        for (String entry : System.getProperty("java.library.path", "").split(java.io.File.pathSeparator))
            if (!entry.isEmpty() && Files.isRegularFile(Paths.get(entry, file)))
                return true;
        return false;
    }

    // The private directory with the variant's three libraries, unpacked at the
    // first call; null when the class path carries no libraries for this platform.
    private static synchronized Path unpack() {
        if (unpacked != null)
            return unpacked;
        if (NativeLibraries.class.getResource(RESOURCES + library(BASES[0])) == null)
            return null;
        try {
            Path dir = Files.createTempDirectory("tarvek-natives-");
            // Deleted in the reverse order of registration: the directory last.
            dir.toFile().deleteOnExit();
            for (String base : BASES) {
                Path target = dir.resolve(library(base));
                target.toFile().deleteOnExit();
                try (InputStream in = NativeLibraries.class.getResourceAsStream(RESOURCES + library(base))) {
                    if (in == null)
                        throw new IOException(RESOURCES + library(base) + " is missing");
                    Files.copy(in, target);
                }
            }
            unpacked = dir;
            return dir;
        } catch (IOException | UncheckedIOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError(
                    "cannot unpack the native libraries of tarvek into a private directory: " + e.getMessage());
            error.initCause(e);
            throw error;
        }
    }

    private static String library(String base) {
        return System.mapLibraryName(JNI12 ? base + "12" : base);
    }
}
