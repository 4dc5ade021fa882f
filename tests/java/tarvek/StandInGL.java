package tarvek;

/** The stand-in libGL.so of the tests, loaded as the GL of a child JVM: what it last received. */
final class StandInGL {
    static {
        System.load(ChildJvm.fixture("standin") + "/libGL.so");
    }

    private StandInGL() {
    }

    /** The last call the stand-in received, as "glFoo(arguments)"; "" when none came since. */
    static native String take();

    /** Whether the stand-in has no buffer bound to any target from now on (else its bindings are not zero). */
    static native void unbind(boolean unbound);
}
