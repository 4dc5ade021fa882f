package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/** A class path of the jars alone finds the modern library too, unpacked when GLModernKoxJNI is first used. */
class ModernJarNativesTest {
    /** Child: compiles a shader through GLModernKoxJNI and tells what was mapped, and whether it is still there. */
    public static void main(String[] args) throws Exception {
        GLModernKoxJNI gl = new GLModernKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(8, 8)) {
            context.open();
            System.err.println("shader " + (gl.glCreateShader(0x8B31) != 0));
        }
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"))) {
            if (!line.contains("libTarvekKox"))
                continue;
            Path file = Paths.get(line.substring(line.indexOf('/')).replace(" (deleted)", ""));
            System.err.println("mapped " + file.getFileName() + " " + Files.exists(file) + " "
                    + Files.exists(file.getParent()));
        }
    }

    private static String jarsAlone() {
        String tarvek = Arrays.stream(System.getProperty("java.class.path").split(File.pathSeparator))
                .filter(entry -> entry.endsWith(File.separator + "tarvek.jar")).findFirst()
                .orElseThrow(() -> new AssertionError("tarvek.jar on the class path"));
        return tarvek + File.pathSeparator
                + ModernJarNativesTest.class.getProtectionDomain().getCodeSource().getLocation().getPath();
    }

    @Test
    void theModernLibraryIsUnpackedLoadedAndRemoved() {
        ChildJvm.Result r = ChildJvm.runWithClassPath(jarsAlone(), ModernJarNativesTest.class);
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.err.contains("shader true"), r::toString);
        String suffix = GLContext.isJni12() ? "12.so" : ".so";
        List<String> mapped = r.err.lines().filter(l -> l.startsWith("mapped ")).distinct()
                .collect(Collectors.toList());
        assertTrue(mapped.contains("mapped libTarvekKoxGLModernJNI" + suffix + " false false"), r::toString);
        // The context library's directory stays while GLU's library is not loaded.
        assertTrue(mapped.stream().anyMatch(l -> l.startsWith("mapped libTarvekKoxGljJNI" + suffix + " false ")),
                r::toString);
    }
}
