package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/** A program whose class path holds the jars alone finds the natives inside them. */
class JarNativesTest {
    /** Child: renders offscreen and tells where its three libraries were loaded from. */
    public static void main(String[] args) throws IOException {
        GLFunc gl = new GLFuncKoxJNI();
        GLUFunc glu = new GLUFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(8, 8)) {
            context.open();
            gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            System.err.printf("pixel %08x%n", context.readARGB(3, 3, 1, 1)[0]);
        }
        System.err.println("glu " + glu.getNativeVersion());
        // What the dynamic linker mapped, as the process sees it.
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"))) {
            int at = line.indexOf('/');
            if (at >= 0 && line.contains("libTarvekKox"))
                System.err.println("mapped " + line.substring(at));
        }
        System.err.println("alive");
    }

    @Test
    void aClassPathOfTheJarAloneRendersOffscreen() {
        String tarvekJar = Arrays.stream(System.getProperty("java.class.path").split(File.pathSeparator))
                .filter(entry -> entry.endsWith(File.separator + "tarvek.jar")).findFirst()
                .orElseThrow(() -> new AssertionError("tarvek.jar on the class path"));
        String testJar = JarNativesTest.class.getProtectionDomain().getCodeSource().getLocation().getPath();
        ChildJvm.Result r = ChildJvm.runWithClassPath(tarvekJar + File.pathSeparator + testJar,
                JarNativesTest.class);
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.contains("alive"), r::toString);
        assertTrue(r.err.contains("pixel ff336699"), r::toString);
        assertTrue(r.err.contains("glu 2.4.1.0"), r::toString);

        String suffix = GLContext.isJni12() ? "12.so" : ".so";
        List<Path> mapped = r.err.lines().filter(line -> line.startsWith("mapped "))
                .map(line -> Paths.get(line.substring("mapped ".length()))).distinct()
                .collect(Collectors.toList());
        List<String> names = mapped.stream().map(p -> p.getFileName().toString()).sorted()
                .collect(Collectors.toList());
        assertEquals(List.of("libTarvekKoxGLJNI" + suffix, "libTarvekKoxGLUJNI" + suffix,
                "libTarvekKoxGljJNI" + suffix), names, "the selected variant's three: " + r);
        assertEquals(1, mapped.stream().map(Path::getParent).distinct().count(), "one directory: " + mapped);
        Path dir = mapped.get(0).getParent();
        assertTrue(dir.getFileName().toString().startsWith("tarvek-natives-"), "a private directory: " + dir);
        assertFalse(Files.exists(dir), "removed when the program ended: " + dir);
    }
}
