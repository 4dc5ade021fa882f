package tarvek;

/**
 * Receives the GL's debug messages of a context, set with
 * {@link GLCore#glDebugMessageCallback(GLDebugListener)} while the context is
 * current. The library holds the listener until another one replaces it,
 * null clears it, or the context is destroyed; while one is set the GL calls
 * back synchronously, so a message arrives on the thread whose call raised
 * it, before that call returns. An exception the listener throws leaves that
 * call. A listener must not call the GL: it may run from inside the GL call
 * that raised the message.
 */
@FunctionalInterface
public interface GLDebugListener {
    /**
     * One message of the GL.
     *
     * @param source where it comes from, such as {@code GL_DEBUG_SOURCE_API}
     * @param type what it is about, such as {@code GL_DEBUG_TYPE_ERROR}
     * @param id its number, within its source and type
     * @param severity {@code GL_DEBUG_SEVERITY_HIGH} to {@code GL_DEBUG_SEVERITY_NOTIFICATION}
     * @param message the GL's own text
     */
    void message(int source, int type, int id, int severity, String message);
}
