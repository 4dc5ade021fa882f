package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

/**
 * Every pname the GL answers, in every query family with a pname table: the
 * binding lends at least what the GL writes, and a Java array of exactly that
 * length leaves the array after it intact. In a child JVM, so that a pname that
 * takes the GL down fails this test and not the run.
 */
class PnameScanTest {
    private static final String[] FAMILIES = {"glGet", "glGetTexParameter", "glGetTexLevelParameter",
        "glGetLight", "glGetMaterial", "glGetTexEnv", "glGetTexGen", "glGetMap (curve)", "glGetMap (surface)"};

    /** Child: the C pass, then each accepted pname through the binding; one line per fault. */
    public static void main(String[] args) {
        if (!GlxFixture.open(8, 8)) {
            System.out.println("no context");
            System.exit(2);
        }
        GLFunc gl = new GLFuncKoxJNI();
        int[] rows = PnameScan.scan();
        List<String> faults = new ArrayList<>();
        int families = 0;
        boolean[] seen = new boolean[FAMILIES.length];
        for (int i = 0; i < rows.length; i += 5) {
            int family = rows[i], type = rows[i + 1], pname = rows[i + 2], written = rows[i + 3], lent = rows[i + 4];
            String what = String.format("%s type %d pname 0x%04X", FAMILIES[family], type, pname);
            if (!seen[family]) {
                seen[family] = true;
                families++;
            }
            if (lent >= 0 && lent < written)
                faults.add(what + ": the GL writes " + written + ", the binding lends " + lent);
            // An evaluator query's count is the map's state: one value short must be refused.
            if (lent < 0 && written > 0) {
                try {
                    call(gl, family, type, pname, written - 1);
                    faults.add(what + ": " + (written - 1) + " of " + written + " values were lent");
                } catch (ArrayIndexOutOfBoundsException expected) {
                    // the binding knows the count
                }
            }
            try {
                String guard = call(gl, family, type, pname, written);
                if (guard != null)
                    faults.add(what + ": " + guard);
            } catch (RuntimeException e) {
                faults.add(what + ": " + written + " values: " + e);
            }
        }
        faults.forEach(System.out::println);
        System.out.println("scanned " + rows.length / 5 + " answers of " + families + " families");
        GlxFixture.close();
        System.exit(faults.isEmpty() ? 0 : 1);
    }

    // Calls the family's wrapper on an array of n elements made just before a
    // guard array; what is wrong with the guard afterwards, or null.
    private static String call(GLFunc gl, int family, int type, int pname, int n) {
        int[] guard;
        switch (type) {
        case 0: {
            int[] a = new int[n];
            guard = GuardedArrays.guard();
            switch (family) {
            case 0: gl.glGetIntegerv(pname, a); break;
            case 1: gl.glGetTexParameteriv(GL_TEXTURE_2D, pname, a); break;
            case 2: gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, pname, a); break;
            case 3: gl.glGetLightiv(GL_LIGHT0, pname, a); break;
            case 4: gl.glGetMaterialiv(GL_FRONT, pname, a); break;
            case 5: gl.glGetTexEnviv(GL_TEXTURE_ENV, pname, a); break;
            case 6: gl.glGetTexGeniv(GL_S, pname, a); break;
            case 7: gl.glGetMapiv(GL_MAP1_VERTEX_4, pname, a); break;
            default: gl.glGetMapiv(GL_MAP2_VERTEX_4, pname, a); break;
            }
            break;
        }
        case 1: {
            float[] a = new float[n];
            guard = GuardedArrays.guard();
            switch (family) {
            case 0: gl.glGetFloatv(pname, a); break;
            case 1: gl.glGetTexParameterfv(GL_TEXTURE_2D, pname, a); break;
            case 2: gl.glGetTexLevelParameterfv(GL_TEXTURE_2D, 0, pname, a); break;
            case 3: gl.glGetLightfv(GL_LIGHT0, pname, a); break;
            case 4: gl.glGetMaterialfv(GL_FRONT, pname, a); break;
            case 5: gl.glGetTexEnvfv(GL_TEXTURE_ENV, pname, a); break;
            case 6: gl.glGetTexGenfv(GL_S, pname, a); break;
            default: gl.glGetMapfv(GL_MAP2_VERTEX_4, pname, a); break;
            }
            break;
        }
        case 2: {
            double[] a = new double[n];
            guard = GuardedArrays.guard();
            switch (family) {
            case 0: gl.glGetDoublev(pname, a); break;
            case 6: gl.glGetTexGendv(GL_S, pname, a); break;
            default: gl.glGetMapdv(GL_MAP1_VERTEX_4, pname, a); break;
            }
            break;
        }
        default: {
            boolean[] a = new boolean[n];
            guard = GuardedArrays.guard();
            gl.glGetBooleanv(pname, a);
            break;
        }
        }
        while (gl.glGetError() != GL_NO_ERROR) {
            // a family's query of another's pname may raise one; only memory counts here
        }
        return GuardedArrays.intact(guard) ? null : "the array after it changed: " + Arrays.toString(guard);
    }

    @Test
    void everyAnsweredPnameFitsWhatTheBindingLends() {
        ChildJvm.Result r = ChildJvm.run(PnameScanTest.class, Map.of());
        assertEquals(0, r.exitCode, r::toString);
        Matcher m = Pattern.compile("scanned (\\d+) answers of (\\d+) families").matcher(r.out);
        assertTrue(m.find(), r::toString);
        // Every family answers some pname, or the scan asked the wrong context.
        assertEquals(FAMILIES.length, Integer.parseInt(m.group(2)), r::toString);
        assertTrue(Integer.parseInt(m.group(1)) > 2000, r::toString);
    }
}
