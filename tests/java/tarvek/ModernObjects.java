package tarvek;

import java.util.LinkedHashMap;
import java.util.Map;

/** GL objects of every modern kind, made by C in the current context (tests/fixtures/modern_objects.cpp). */
final class ModernObjects {
    static {
        System.load(ChildJvm.fixture("libTarvekTestModern.so"));
    }

    private ModernObjects() {
    }

    private static native String make();

    /** The objects' names and the figures read back, by name; the same map on every call in a context. */
    static Map<String, Long> names() {
        Map<String, Long> names = new LinkedHashMap<>();
        for (String line : make().split("\n")) {
            int eq = line.indexOf('=');
            names.put(line.substring(0, eq), Long.parseLong(line.substring(eq + 1)));
        }
        return names;
    }
}
