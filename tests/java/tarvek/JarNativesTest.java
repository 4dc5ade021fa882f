package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileTime;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A program whose class path holds the jars alone finds the natives inside
 * them; without them it is told where they were looked for; what a killed
 * program leaves is removed by the next one.
 */
class JarNativesTest {
    private static final String DELETED = " (deleted)";

    /**
     * Child. "render": renders offscreen and tells where its three libraries
     * were loaded from; "hold": loads the context library only and waits to
     * be killed; "missing": tells the error of a class path without natives.
     */
    public static void main(String[] args) throws Exception {
        switch (args.length == 0 ? "render" : args[0]) {
        case "hold":
            System.out.println("context " + GLContext.getNativeVersion());
            mapped().forEach(path -> System.out.println("mapped " + path));
            System.out.flush();
            Thread.sleep(TimeUnit.MINUTES.toMillis(2));
            return;
        case "missing":
            try {
                GLContext.getNativeVersion();
            } catch (UnsatisfiedLinkError e) {
                System.err.println("error " + e.getMessage());
            }
            return;
        default:
            render();
        }
    }

    private static void render() throws IOException {
        GLFunc gl = new GLFuncKoxJNI();
        GLUFunc glu = new GLUFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(8, 8)) {
            context.open();
            gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            System.err.printf("pixel %08x%n", context.readARGB(3, 3, 1, 1)[0]);
        }
        System.err.println("glu " + glu.getNativeVersion());
        for (String path : mapped()) {
            System.err.println("mapped " + path);
            Path file = Paths.get(path.replace(DELETED, ""));
            System.err.println("present " + file.getFileName() + " " + Files.exists(file));
            System.err.println("directory present " + Files.exists(file.getParent()));
        }
        System.err.println("alive");
    }

    // What the dynamic linker mapped of ours, as the process sees it.
    private static List<String> mapped() throws IOException {
        return Files.readAllLines(Paths.get("/proc/self/maps")).stream().filter(line -> line.contains("libTarvekKox"))
                .map(line -> line.substring(line.indexOf('/'))).distinct().collect(Collectors.toList());
    }

    private static String tarvekJar() {
        return Arrays.stream(System.getProperty("java.class.path").split(File.pathSeparator))
                .filter(entry -> entry.endsWith(File.separator + "tarvek.jar")).findFirst()
                .orElseThrow(() -> new AssertionError("tarvek.jar on the class path"));
    }

    private static String testJar() {
        return JarNativesTest.class.getProtectionDomain().getCodeSource().getLocation().getPath();
    }

    private static String jarsAlone() {
        return tarvekJar() + File.pathSeparator + testJar();
    }

    @Test
    void aClassPathOfTheJarAloneRendersOffscreenAndLeavesNoFileOnceLoaded() {
        ChildJvm.Result r = ChildJvm.runWithClassPath(jarsAlone(), JarNativesTest.class);
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.contains("alive"), r::toString);
        assertTrue(r.err.contains("pixel ff336699"), r::toString);
        assertTrue(r.err.contains("glu 2.4.1.0"), r::toString);

        String suffix = GLContext.isJni12() ? "12.so" : ".so";
        List<Path> mapped = r.err.lines().filter(line -> line.startsWith("mapped "))
                .map(line -> Paths.get(line.substring("mapped ".length()).replace(DELETED, ""))).distinct()
                .collect(Collectors.toList());
        List<String> names = mapped.stream().map(p -> p.getFileName().toString()).sorted()
                .collect(Collectors.toList());
        assertEquals(List.of("libTarvekKoxGLJNI" + suffix, "libTarvekKoxGLUJNI" + suffix,
                "libTarvekKoxGljJNI" + suffix), names, "the selected variant's three: " + r);
        assertEquals(1, mapped.stream().map(Path::getParent).distinct().count(), "one directory: " + mapped);
        Path dir = mapped.get(0).getParent();
        assertTrue(dir.getFileName().toString().startsWith("tarvek-natives-"), "a private directory: " + dir);
        for (String name : names)
            assertTrue(r.err.contains("present " + name + " false"), "removed once loaded: " + name + "\n" + r);
        assertTrue(r.err.contains("directory present false"), "the directory with the last: " + r);
        assertFalse(Files.exists(dir), "removed when the program ended: " + dir);
    }

    @Test
    void withoutTheNativesTheErrorNamesWhereItLookedAndWhatToAdd(@TempDir Path temp) throws IOException {
        // tarvek.jar alone: its manifest names a tarvek-natives.jar beside it that is not there.
        Path alone = Files.copy(Paths.get(tarvekJar()), temp.resolve("tarvek.jar"));
        Path emptyLibraryPath = Files.createDirectory(temp.resolve("lib"));
        ChildJvm.Result r = ChildJvm.runWithClassPath(alone + File.pathSeparator + testJar(),
                List.of("-Djava.library.path=" + emptyLibraryPath), JarNativesTest.class, "missing");
        assertEquals(0, r.exitCode, r::toString);
        String file = GLContext.isJni12() ? "libTarvekKoxGljJNI12.so" : "libTarvekKoxGljJNI.so";
        String platform = "linux-" + System.getProperty("os.arch");
        assertEquals("error tarvek cannot find its native library " + file + ": it is neither on the class path"
                + " (tarvek/native/" + platform + "/ inside tarvek-natives.jar, or the Maven artifact tarvek:tarvek"
                + " with the classifier natives-" + platform + ") nor in java.library.path (" + emptyLibraryPath
                + "); put tarvek-natives.jar beside tarvek.jar or on the class path, add the natives artifact as a"
                + " dependency, or add the folder that holds " + file + " to -Djava.library.path",
                r.err.strip(), r::toString);
    }

    @Test
    void whatAKilledProgramUnpackedIsRemovedByTheNextStartWhileALiveOnesStays(@TempDir Path temp)
            throws Exception {
        List<String> privateTemp = List.of("-Djava.io.tmpdir=" + temp);
        List<String> command = Stream.of(List.of(System.getProperty("java.home") + "/bin/java", "-Xcheck:jni",
                "-Dtarvek.jni12=" + GLContext.isJni12()), privateTemp, List.of("-cp", jarsAlone(),
                JarNativesTest.class.getName(), "hold")).flatMap(List::stream).collect(Collectors.toList());
        ProcessBuilder builder = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.DISCARD);
        builder.environment().remove("LD_LIBRARY_PATH");
        Process holder = builder.start();
        Path held;
        try {
            held = heldDirectory(holder);
            List<String> left = listing(held);
            assertEquals(3, left.size(), "the lock and the two libraries not loaded yet: " + left);

            // Aged past any doubt: only the lock protects it now.
            Files.setLastModifiedTime(held, FileTime.fromMillis(System.currentTimeMillis() - 60_000));
            ChildJvm.Result whileAlive = ChildJvm.runWithClassPath(jarsAlone(), privateTemp, JarNativesTest.class);
            assertTrue(whileAlive.err.contains("alive"), whileAlive::toString);
            assertEquals(left, listing(held), "a live process's directory stays");
        } finally {
            holder.destroyForcibly();
            holder.waitFor();
        }
        assertTrue(Files.isDirectory(held), "a killed process leaves its directory behind");
        Files.setLastModifiedTime(held, FileTime.fromMillis(System.currentTimeMillis() - 60_000));
        ChildJvm.Result next = ChildJvm.runWithClassPath(jarsAlone(), privateTemp, JarNativesTest.class);
        assertTrue(next.err.contains("alive"), next::toString);
        assertFalse(Files.exists(held), "removed by the next start: " + held);
        assertEquals(List.of(), listing(temp), "and the next start left nothing either");
    }

    // The directory the holding child loaded its context library from.
    private static Path heldDirectory(Process holder) throws IOException {
        BufferedReader out = new BufferedReader(new InputStreamReader(holder.getInputStream(), StandardCharsets.UTF_8));
        for (String line; (line = out.readLine()) != null;)
            if (line.startsWith("mapped "))
                return Paths.get(line.substring("mapped ".length()).replace(DELETED, "")).getParent();
        throw new AssertionError("the holding child ended without loading its library");
    }

    private static List<String> listing(Path dir) throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            return files.map(p -> p.getFileName().toString()).sorted(Comparator.naturalOrder())
                    .collect(Collectors.toList());
        }
    }
}
