package tarvek;

import java.awt.Component;
import java.awt.GraphicsEnvironment;

/**
 * The X window of an AWT component, for {@link GLContext#setWindowHandle}.
 * Uses the JDK's AWT native interface; headless programs never load it.
 */
public final class AWTBridge {
    private static final boolean AVAILABLE = loadAwtInterface();

    private AWTBridge() {
    }

    /**
     * The X window of a displayable component (one whose frame has been made
     * displayable, for example by pack or setVisible).
     *
     * @param component the component
     * @return the X window id; 0 when it has none, or when AWT runs headless
     */
    public static int windowOf(Component component) {
        if (!AVAILABLE || component == null || !component.isDisplayable())
            return 0;
        return nativeWindowOf(component);
    }

    private static boolean loadAwtInterface() {
        if (GraphicsEnvironment.isHeadless())
            return false;
        NativeLibraries.load("TarvekKoxGljJNI");
        try {
            System.loadLibrary("jawt");
            return true;
        } catch (UnsatisfiedLinkError e) {
            return false;
        }
    }

    private static native int nativeWindowOf(Component component);
}
