package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import tarvek.examples.ModernScene;
import tarvek.examples.ModernSceneInC;

/**
 * The modern demo's mesh as Java makes it is C's to the bit: the premise of
 * the demo's pixel-for-pixel comparison, whatever the two languages' cos and
 * sin return in the last bit.
 */
class ModernSceneMeshTest {
    @Test
    void javaMakesTheMeshOfTheCScene() {
        float[] c = ModernSceneInC.vertices();
        float[] java = ModernScene.torusVertices();
        assertEquals(c.length, java.length);
        for (int i = 0; i < c.length; i++)
            assertEquals(Float.floatToRawIntBits(c[i]), Float.floatToRawIntBits(java[i]),
                    "vertex " + i / 6 + ", float " + i % 6 + ": C " + c[i] + ", Java " + java[i]);
        assertArrayEquals(ModernSceneInC.indices(), ModernScene.torusIndices());
    }
}
