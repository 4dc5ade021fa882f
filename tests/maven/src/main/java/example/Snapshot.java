package example;

import java.awt.image.BufferedImage;
import tarvek.GLContext;
import tarvek.GLEnum;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;

/** Renders a cleared picture offscreen and reads it back. */
public final class Snapshot {
    private Snapshot() {
    }

    /**
     * A picture cleared to the colour.
     *
     * @param red red, 0 to 1
     * @param green green, 0 to 1
     * @param blue blue, 0 to 1
     * @return the picture, 16 x 16 pixels
     */
    public static BufferedImage cleared(float red, float green, float blue) {
        GLFunc gl = new GLFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(16, 16)) {
            context.open();
            gl.glClearColor(red, green, blue, 1f);
            gl.glClear(GLEnum.GL_COLOR_BUFFER_BIT);
            return context.readImage(0, 0, 16, 16);
        }
    }
}
