package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;

class IdentificationTest {
    private static final String VERSION = "2.4.1.0";
    private static final String VENDOR = "Brennholt - Mallesk Software Development";

    @Test
    void allThreeLibrariesIdentifyThemselves() {
        GLFunc gl = new GLFuncKoxJNI();
        GLUFunc glu = new GLUFuncKoxJNI();
        assertEquals(VERSION, GLContext.gljGetNativeLibVersionNative());
        assertEquals(VENDOR, GLContext.gljGetNativeLibVendorNative());
        assertEquals(VERSION, gl.getNativeVersion());
        assertEquals(VENDOR, gl.getNativeVendor());
        assertEquals(VERSION, glu.getNativeVersion());
        assertEquals(VENDOR, glu.getNativeVendor());
        assertEquals(VERSION, GLContext.getNativeVersion());
        assertEquals(VENDOR, GLContext.getNativeVendor());
    }

    @Test
    void theSystemPropertySelectsTheLibrariesOfOneVariant() throws IOException {
        new GLFuncKoxJNI();
        new GLUFuncKoxJNI();
        GLContext.getNativeVersion();
        boolean jni12 = "true".equals(System.getProperty("tarvek.jni12"));
        assertEquals(jni12, GLContext.isJni12());
        List<String> maps = Files.readAllLines(Path.of("/proc/self/maps"));
        for (String base : List.of("TarvekKoxGljJNI", "TarvekKoxGLJNI", "TarvekKoxGLUJNI")) {
            String wanted = "/lib" + base + (jni12 ? "12" : "") + ".so";
            String other = "/lib" + base + (jni12 ? "" : "12") + ".so";
            assertTrue(maps.stream().anyMatch(l -> l.endsWith(wanted)), wanted + " is not loaded");
            assertFalse(maps.stream().anyMatch(l -> l.endsWith(other)), other + " is loaded");
        }
    }
}
