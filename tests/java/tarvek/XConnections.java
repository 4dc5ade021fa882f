package tarvek;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;

/**
 * The descriptors of this process that the library opens, as /proc tells
 * them: the JVM and the C library open and close files and datagram sockets
 * of their own at any time, so only those kinds are counted that an X
 * connection or the GL's drivers make.
 */
final class XConnections {
    private XConnections() {
    }

    /** Unix stream sockets among the open descriptors; every X connection is one. */
    static int count() {
        Set<String> streams = unixStreamInodes();
        return count(link -> streams.contains(inodeOf(link, "socket:[")));
    }

    /** Unix stream sockets and pipes among the open descriptors. */
    static int descriptors() {
        Set<String> streams = unixStreamInodes();
        return count(link -> streams.contains(inodeOf(link, "socket:[")) || link.startsWith("pipe:"));
    }

    private interface Kind {
        boolean counts(String link);
    }

    private static int count(Kind kind) {
        try (Stream<Path> fds = Files.list(Path.of("/proc/self/fd"))) {
            return (int) fds.map(XConnections::linkOf).filter(link -> link != null && kind.counts(link)).count();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static String linkOf(Path fd) {
        try {
            return Files.readSymbolicLink(fd).toString();
        } catch (IOException e) {
            return null; // closed meanwhile, or the listing's own descriptor
        }
    }

    /** The inode in a link of the form prefix + inode + "]"; null for another form. */
    private static String inodeOf(String link, String prefix) {
        return link.startsWith(prefix) && link.endsWith("]") ? link.substring(prefix.length(), link.length() - 1) : null;
    }

    /** Inodes of the host's unix sockets of type SOCK_STREAM (/proc/net/unix: Type 0001). */
    private static Set<String> unixStreamInodes() {
        Set<String> inodes = new HashSet<>();
        try {
            List<String> lines = Files.readAllLines(Path.of("/proc/net/unix"));
            for (String line : lines.subList(1, lines.size())) {
                String[] columns = line.trim().split("\\s+");
                if (columns.length >= 7 && columns[4].equals("0001"))
                    inodes.add(columns[6]);
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        return inodes;
    }
}
