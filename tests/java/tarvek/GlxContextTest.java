package tarvek;

import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;

/** Tests that run with the tests' own GLX context current, SIZE x SIZE pixels. */
abstract class GlxContextTest {
    static final int SIZE = 64;
    static final GLUFunc glu = new GLUFuncKoxJNI();
    static final GLFunc gl = new GLFuncKoxJNI();

    @BeforeAll
    static void openContext() {
        assertTrue(GlxFixture.open(SIZE, SIZE), "the test's own GLX context");
    }

    @AfterAll
    static void closeContext() {
        GlxFixture.close();
    }
}
