package example;

import static org.junit.jupiter.api.Assertions.assertEquals;

import tarvek.GLContext;
import org.junit.jupiter.api.Test;

class SnapshotTest {
    @Test
    void theArtifactRendersWithTheNativesOfItsClassifier() {
        assertEquals(0xFF336699, Snapshot.cleared(0.2f, 0.4f, 0.6f).getRGB(5, 5));
        assertEquals(System.getProperty("tarvek.version"), GLContext.getLibraryVersion());
        assertEquals("2.4.1.0", GLContext.getNativeVersion());
    }
}
