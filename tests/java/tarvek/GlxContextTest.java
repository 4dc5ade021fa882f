package tarvek;

import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;

/** Tests that run with the tests' own GLX context current, SIZE x SIZE pixels. */
abstract class GlxContextTest {
    static final int SIZE = 64;
    static final GLUFunc glu = new GLUFuncKoxJNI();
    static final GLFunc gl = new GLFuncKoxJNI();

    /** A server busy with the connections of earlier tests may refuse one for a moment. */
    @BeforeAll
    static void openContext() throws InterruptedException {
        boolean open = GlxFixture.open(SIZE, SIZE);
        for (int attempt = 1; !open && attempt < 10; attempt++) {
            GlxFixture.close();
            Thread.sleep(100);
            open = GlxFixture.open(SIZE, SIZE);
        }
        assertTrue(open, "the test's own GLX context");
    }

    @AfterAll
    static void closeContext() {
        GlxFixture.close();
    }
}
