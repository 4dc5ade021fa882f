package tarvek;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.channels.OverlappingFileLockException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.HashSet;
import java.util.Set;

/**
 * Loads the native libraries of the variant that the system property
 * tarvek.jni12 selects: from java.library.path when they are there, else from
 * the jar that carries them, unpacked into one private directory so that the
 * GL and GLU libraries find the context library beside themselves.
 *
 * <p>An unpacked file is removed as soon as it is loaded (the process keeps
 * its mapping), and the directory with the last of the three. Until then a
 * lock file in the directory, locked for the life of the process, tells a
 * later start that the directory is in use; one whose lock nobody holds was
 * left by a killed JVM, and that later start removes it.
 */
final class NativeLibraries {
    /** True when -Dtarvek.jni12=true selects the JNI 1.2 libraries. */
    static final boolean JNI12 = "true".equals(System.getProperty("tarvek.jni12"));

    private static final String[] BASES = {"TarvekKoxGljJNI", "TarvekKoxGLJNI", "TarvekKoxGLUJNI"};
    // Unpacked only when first loaded, each into a private directory of its
    // own: the context library it needs is loaded first, and the dynamic
    // linker takes the loaded one for it.
    private static final Set<String> LATER = Set.of("TarvekKoxGLModernJNI");
    private static final String PLATFORM = "linux-" + System.getProperty("os.arch");
    private static final String RESOURCES = "/tarvek/native/" + PLATFORM + "/";
    private static final String PREFIX = "tarvek-natives-";
    private static final String LOCK = "in-use.lock";
    // A directory is made before its lock is taken; one this young may be mid-way.
    private static final long YOUNG_MILLIS = 5000;

    private static final Set<String> loaded = new HashSet<>();
    private static Path unpacked;
    private static int unpackedLeft;
    private static FileChannel lockChannel;
    private static FileLock lock;

    private NativeLibraries() {
    }

    /** Loads lib{base}.so, or lib{base}12.so for the JNI 1.2 variant, once. */
    static synchronized void load(String base) {
        String file = library(base);
        if (loaded.contains(file))
            return;
        if (onLibraryPath(file)) {
            System.loadLibrary(JNI12 ? base + "12" : base);
        } else if (LATER.contains(base)) {
            load(BASES[0]);
            loadAlone(file);
        } else {
            Path dir = unpack();
            if (dir == null)
                throw notFound(file);
            System.load(dir.resolve(file).toString());
            removeLoaded(dir, file);
        }
        loaded.add(file);
    }

    private static boolean onLibraryPath(String file) {
        for (String entry : libraryPath().split(File.pathSeparator))
            if (!entry.isEmpty() && Files.isRegularFile(Paths.get(entry, file)))
                return true;
        return false;
    }

    private static String libraryPath() {
        return System.getProperty("java.library.path", "");
    }

    private static UnsatisfiedLinkError notFound(String file) {
        return new UnsatisfiedLinkError("tarvek cannot find its native library " + file
                + ": it is neither on the class path (" + RESOURCES.substring(1)
                + " inside tarvek-natives.jar, or the Maven artifact tarvek:tarvek with the classifier natives-"
                + PLATFORM + ") nor in java.library.path (" + libraryPath() + "); put tarvek-natives.jar beside"
                + " tarvek.jar or on the class path, add the natives artifact as a dependency, or add the"
                + " folder that holds " + file + " to -Djava.library.path");
    }

    // The private directory with the variant's three libraries, unpacked at the
    // first call; null when the class path carries no libraries for this platform.
    private static Path unpack() {
        if (unpacked != null)
            return unpacked;
        if (NativeLibraries.class.getResource(RESOURCES + library(BASES[0])) == null)
            return null;
        Path temp = Paths.get(System.getProperty("java.io.tmpdir"));
        removeAbandoned(temp);
        try {
            Path dir = Files.createTempDirectory(temp, PREFIX);
            // Deleted in the reverse order of registration: the directory last.
            dir.toFile().deleteOnExit();
            Path lockFile = dir.resolve(LOCK);
            lockFile.toFile().deleteOnExit();
            lockChannel = FileChannel.open(lockFile, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
            lock = lockChannel.lock();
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
            unpackedLeft = BASES.length;
            return dir;
        } catch (IOException | UncheckedIOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError(
                    "cannot unpack the native libraries of tarvek into a private directory in " + temp + ": "
                            + e.getMessage());
            error.initCause(e);
            throw error;
        }
    }

    // One library unpacked into a private directory of its own, loaded, and removed.
    private static void loadAlone(String file) {
        Path temp = Paths.get(System.getProperty("java.io.tmpdir"));
        try (InputStream in = NativeLibraries.class.getResourceAsStream(RESOURCES + file)) {
            if (in == null)
                throw notFound(file);
            Path dir = Files.createTempDirectory(temp, PREFIX);
            dir.toFile().deleteOnExit();
            Path target = dir.resolve(file);
            target.toFile().deleteOnExit();
            Files.copy(in, target);
            try {
                System.load(target.toString());
            } finally {
                Files.deleteIfExists(target);
                Files.deleteIfExists(dir);
            }
        } catch (IOException | UncheckedIOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError(
                    "cannot unpack the native library " + file + " of tarvek into a private directory in " + temp
                            + ": " + e.getMessage());
            error.initCause(e);
            throw error;
        }
    }

    // The mapping outlives the file; the directory goes with the last of them.
    private static void removeLoaded(Path dir, String file) {
        try {
            Files.deleteIfExists(dir.resolve(file));
            if (--unpackedLeft > 0)
                return;
            lock.release();
            lockChannel.close();
            Files.deleteIfExists(dir.resolve(LOCK));
            Files.deleteIfExists(dir);
        } catch (IOException e) {
            // What stays is removed at the exit, or by a later start.
        }
    }

    // Directories of earlier processes whose lock nobody holds any more.
    private static void removeAbandoned(Path temp) {
        long now = System.currentTimeMillis();
        try (DirectoryStream<Path> dirs = Files.newDirectoryStream(temp, PREFIX + "*")) {
            for (Path dir : dirs) {
                try {
                    if (Files.isDirectory(dir) && Files.isRegularFile(dir.resolve(LOCK))
                            && now - Files.getLastModifiedTime(dir).toMillis() > YOUNG_MILLIS)
                        removeIfAbandoned(dir);
                } catch (IOException | UncheckedIOException e) {
                    // Another process's business: gone meanwhile, or not ours to read.
                }
            }
        } catch (IOException | UncheckedIOException e) {
            // An unreadable temporary directory: the unpack says what is wrong.
        }
    }

    private static void removeIfAbandoned(Path dir) throws IOException {
        try (FileChannel channel = FileChannel.open(dir.resolve(LOCK), StandardOpenOption.WRITE)) {
            FileLock held;
            try {
                held = channel.tryLock();
            } catch (OverlappingFileLockException e) {
                return; // this process's own
            }
            if (held == null)
                return; // a live process holds it
            try (DirectoryStream<Path> files = Files.newDirectoryStream(dir)) {
                for (Path file : files)
                    if (!file.getFileName().toString().equals(LOCK))
                        Files.deleteIfExists(file);
            }
            Files.deleteIfExists(dir.resolve(LOCK));
            Files.deleteIfExists(dir);
        } catch (NoSuchFileException e) {
            // Removed by another start at the same time.
        }
    }

    private static String library(String base) {
        return System.mapLibraryName(JNI12 ? base + "12" : base);
    }
}
