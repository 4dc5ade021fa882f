package tarvek;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;

/** Open file descriptors of this process, as /proc tells them. */
final class XConnections {
    private XConnections() {
    }

    /** Sockets among the open file descriptors; every X connection is one. */
    static int count() {
        return count(true);
    }

    /** All open file descriptors. */
    static int descriptors() {
        return count(false);
    }

    private static int count(boolean socketsOnly) {
        try (Stream<Path> fds = Files.list(Path.of("/proc/self/fd"))) {
            return (int) fds.filter(fd -> !socketsOnly || isSocket(fd)).count();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static boolean isSocket(Path fd) {
        try {
            return Files.readSymbolicLink(fd).toString().startsWith("socket:");
        } catch (IOException e) {
            return false; // closed meanwhile, or the listing's own descriptor
        }
    }
}
