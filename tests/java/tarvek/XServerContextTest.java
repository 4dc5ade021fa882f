package tarvek;

import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;

/** Tests of a context of their own on the X server; each test's context goes after it. */
abstract class XServerContextTest {
    GLContext context;

    @BeforeAll
    static void connect() {
        assertTrue(XWindowFixture.open(), "an X server");
    }

    /** close() throws when the destroy is refused, which fails the test. */
    @AfterEach
    void destroyContext() {
        if (context != null)
            context.close();
    }
}
