package tarvek;

/**
 * The GLU entry points of tarvek, one method per native of {@link GLUFuncKoxJNI}.
 * An implementation may sit between a program and GLUFuncKoxJNI, to trace calls
 * or check errors.
 */
public interface GLUFunc extends GLUEnum {
    /** The vendor text of the native GLU binding library. */
    String getNativeVendor();

    /** The version text of the native GLU binding library. */
    String getNativeVersion();
}
