package tarvek;

/**
 * Receives the messages of a GL's debug output, set with
 * {@link GLCore#glDebugMessageCallback(GLDebugListener)}.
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
     * @param message its text
     */
    void message(int source, int type, int id, int severity, String message);
}
