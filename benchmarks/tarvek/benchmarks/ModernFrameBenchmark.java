package tarvek.benchmarks;

import java.util.Arrays;
import tarvek.GLContext;
import tarvek.GLModernKoxJNI;
import tarvek.examples.ModernDemo;
import tarvek.examples.ModernScene;
import tarvek.examples.ModernSceneInC;

/**
 * Prints what a frame of the modern demo's scene costs through the binding
 * (draw into the 4-sample framebuffer, resolve, read back into a byte[])
 * against the same frame drawn from C into C memory, on one OpenGL 3.3 core
 * offscreen context in the same run; goal 1.10.
 */
public final class ModernFrameBenchmark {
    private static final int SIZE = 512;
    private static final int ROUNDS = 15;
    private static final int FRAMES = 20;

    private ModernFrameBenchmark() {
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    public static void main(String[] args) {
        GLContext context = new GLContext().setOffscreen(true).setSize(16, 16).setGLVersion(3, 3)
                .setProfile(GLContext.Profile.CORE);
        context.open();
        byte[] java = new byte[SIZE * SIZE * 4];
        byte[] c = new byte[SIZE * SIZE * 4];
        float angle = ModernDemo.ANGLE;
        double[] inC = new double[ROUNDS], inJava = new double[ROUNDS], ratio = new double[ROUNDS];
        try (ModernScene scene = new ModernScene(new GLModernKoxJNI(), SIZE, SIZE);
                ModernSceneInC reference = new ModernSceneInC(SIZE, SIZE)) {
            scene.draw(angle, java);
            reference.draw(angle, c);
            int differing = ModernDemo.differingPixels(java, c);
            if (differing != 0)
                throw new IllegalStateException("the frames differ from C's in " + differing + " pixels");
            // Warm up the JIT and the driver's paths.
            reference.timeFrames(angle, FRAMES);
            for (int i = 0; i < FRAMES; i++)
                scene.draw(angle, java);
            // C and Java take turns in every round, so that a load that comes
            // and goes weighs on both; the ratio is the median of the rounds' own.
            for (int r = 0; r < ROUNDS; r++) {
                inC[r] = (double) reference.timeFrames(angle, FRAMES) / FRAMES;
                long start = System.nanoTime();
                for (int i = 0; i < FRAMES; i++)
                    scene.draw(angle, java);
                inJava[r] = (double) (System.nanoTime() - start) / FRAMES;
                ratio[r] = inJava[r] / inC[r];
            }
        }
        context.destroy();
        double r = median(ratio);
        System.out.printf("a frame of the modern scene, %d x %d, 4 samples (draw, resolve, readback; %s),%n"
                + "medians of %d rounds of %d frames%n", SIZE, SIZE, GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1",
                ROUNDS, FRAMES);
        System.out.printf("  C into C memory             %8.3f ms   1.00%n", median(inC) / 1e6);
        System.out.printf("  GLModernKoxJNI into byte[]  %8.3f ms   %.2f%s   (goal 1.10)%n", median(inJava) / 1e6, r,
                r > 1.10 ? "*" : "");
    }
}
