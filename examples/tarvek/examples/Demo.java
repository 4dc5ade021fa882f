package tarvek.examples;

import tarvek.GLContext;
import tarvek.GLFuncKoxJNI;
import tarvek.GLUFuncKoxJNI;

/** Shows what the native libraries are and which GL entry points this GL offers. */
public final class Demo {
    private static final String[] ENTRY_POINTS = {
        "glBegin", "glClearColor", "glTexImage3D", "glTexImage3DEXT", "glColorTable",
        "glActiveTextureARB", "glLockArraysEXT", "glBlendEquation",
    };

    private Demo() {
    }

    public static void main(String[] args) {
        GLFuncKoxJNI gl = new GLFuncKoxJNI();
        GLUFuncKoxJNI glu = new GLUFuncKoxJNI();
        System.out.println("variant:         " + (GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1"));
        System.out.println("context library: " + GLContext.getNativeVersion() + ", "
                + GLContext.getNativeVendor());
        System.out.println("GL library:      " + gl.getNativeVersion() + ", " + gl.getNativeVendor());
        System.out.println("GLU library:     " + glu.getNativeVersion() + ", " + glu.getNativeVendor());
        System.out.println("entry points:");
        for (String name : ENTRY_POINTS) {
            boolean found = GLContext.isFunctionAvailable(name);
            System.out.println("  " + (found ? "found    " : "missing  ") + name);
        }
    }
}
