package tarvek;

import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Point;
import java.awt.image.BufferedImage;
import javax.swing.BorderFactory;
import javax.swing.JFrame;
import org.junit.jupiter.api.Test;

/** A panel on a scaled screen draws and paints device pixels, in a child JVM with the scale set. */
class GLJPanelScaleTest {
    private static final int WIDTH = 60;
    private static final int HEIGHT = 40;
    private static final int BORDER = 2;

    /** Child: shows a panel of WIDTH x HEIGHT inside a border and prints what GL drew and the screen shows. */
    public static void main(String[] args) {
        GLCanvasScaleTest.exitAfter(GLJPanelScaleTest::show);
    }

    private static void show() throws Exception {
        if (!XWindowFixture.open())
            throw new AssertionError("no X server");
        GLJPanel panel = new GLJPanel();
        GLJPanelTest.Halves listener = new GLJPanelTest.Halves();
        panel.addListener(listener);
        panel.setBorder(BorderFactory.createEmptyBorder(BORDER, BORDER, BORDER, BORDER));
        panel.setPreferredSize(new Dimension(WIDTH + 2 * BORDER, HEIGHT + 2 * BORDER));
        JFrame frame = GLJPanelTest.show("scaled", () -> panel);
        GLCanvasTest.waitFor("a first frame", () -> listener.frames > 0);
        int w = panel.getPixelWidth();
        int h = panel.getPixelHeight();
        double scale = panel.getGraphicsConfiguration().getDefaultTransform().getScaleX();
        print("scale " + scale);
        print("pixel size " + w + "x" + h);
        print("calls " + listener.calls);
        Point[] at = new Point[1];
        EventQueue.invokeAndWait(() -> at[0] = panel.getLocationOnScreen());
        int x = (int) Math.round((at[0].x + BORDER) * scale);
        int y = (int) Math.round((at[0].y + BORDER) * scale);
        GLCanvasTest.waitFor("the device pixels on screen", () -> GLJPanelTest.Halves.shown(
                XWindowFixture.pixels(XWindowFixture.rootWindow(), x, y, w, h), w, h));
        print("the screen shows the halves");
        BufferedImage image = panel.readImage();
        print("image " + image.getWidth() + "x" + image.getHeight() + " halves "
                + GLJPanelTest.Halves.shown(GLJPanelTest.argbOf(image), image.getWidth(), image.getHeight()));
        EventQueue.invokeAndWait(frame::dispose);
    }

    private static void print(String line) {
        System.out.println("panel " + line);
    }

    @Test
    void aPanelOnAScreenScaledTwiceDrawsAndPaintsItsDevicePixels() {
        GLCanvasScaleTest.assertScaledRun(GLJPanelScaleTest.class, "panel ", "panel scale 2.0", "panel pixel size 120x80",
                "panel calls [init, reshape 120x80]", "panel the screen shows the halves",
                "panel image 120x80 halves true");
    }
}
