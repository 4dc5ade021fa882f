package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Map;
import org.junit.jupiter.api.Test;

class TypeSelfTestTest {
    static final String SIZE_TABLE = "GLbyte 1\nGLshort 2\nGLint 4\nGLfloat 4\nGLdouble 8\nGLubyte 1\n"
            + "GLboolean 1\nGLushort 2\nGLuint 4\nGLenum 4\nGLbitfield 4\n"
            + "\njboolean 1\njbyte 1\njchar 2\njshort 2\njint 4\njlong 8\njfloat 4\njdouble 8\n";

    /** Child: runs the self-test and says what it returned. */
    public static void main(String[] args) {
        System.out.println("result " + GLContext.gljCheckGLTypesNative());
    }

    @Test
    void writesTheSizeTableToStandardErrorAndHolds() {
        ChildJvm.Result r = ChildJvm.run(TypeSelfTestTest.class, Map.of());
        assertEquals(0, r.exitCode, r::toString);
        assertEquals("result true\n", r.out);
        assertEquals(SIZE_TABLE, r.err);
    }
}
