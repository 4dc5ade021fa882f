package tarvek;

/**
 * A failure of the GL layer that a program cannot go on from: a context that
 * cannot be opened, made current or destroyed, or a GL call that raised an
 * error. The message says why, in the words of what the native library
 * found.
 */
public class GLException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /**
     * A failure with the given reason.
     *
     * @param message why the operation failed
     */
    public GLException(String message) {
        super(message);
    }

    /**
     * A failure with the given reason and the exception behind it.
     *
     * @param message why the operation failed
     * @param cause the exception that caused it
     */
    public GLException(String message, Throwable cause) {
        super(message, cause);
    }
}
