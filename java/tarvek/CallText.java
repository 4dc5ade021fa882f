package tarvek;

import java.lang.reflect.Array;
import java.util.Locale;

/**
 * A GL call written out for people: the function, each argument by name,
 * arrays briefly (their type, length and first few elements). The checking
 * and tracing layers name calls this way.
 */
final class CallText {
    /** Elements of an array that are written out before "...". */
    static final int SHOWN = 4;

    private final StringBuilder text;
    private boolean first = true;

    /**
     * The start of a call of the named function.
     *
     * @param function the GL function's name
     */
    CallText(String function) {
        text = new StringBuilder(64).append(function).append('(');
    }

    private StringBuilder next(String name) {
        if (!first)
            text.append(", ");
        first = false;
        return text.append(name).append('=');
    }

    /** An enumerant or bit mask, in hexadecimal as the GL headers write them. */
    CallText hex(String name, int value) {
        next(name).append(hex(value));
        return this;
    }

    /**
     * A GLenum by the name its group gives the value, in hexadecimal where the
     * group has none.
     *
     * @param group the group, one of GLConstantNames' fields
     */
    CallText constant(String name, int value, int group) {
        next(name).append(GLConstantNames.name(group, value));
        return this;
    }

    /**
     * A GLbitfield by the names its group gives its bits, joined by '|', the
     * rest in hexadecimal.
     *
     * @param group the group, one of GLConstantNames' fields
     */
    CallText bits(String name, int value, int group) {
        next(name).append(GLConstantNames.bits(group, value));
        return this;
    }

    /**
     * A scalar as Java writes it; an array of any element type, or an array of
     * arrays, by its type, its length and its first elements (of an array of
     * arrays, their types and lengths).
     */
    CallText arg(String name, Object value) {
        StringBuilder s = next(name);
        if (value instanceof String) {
            s.append('"').append(value).append('"');
            return this;
        }
        if (value instanceof java.nio.Buffer) {
            java.nio.Buffer b = (java.nio.Buffer) value;
            s.append(bufferKind(b)).append("[position=").append(b.position()).append(", remaining=")
                    .append(b.remaining()).append(b.isDirect() ? ", direct]" : "]");
            return this;
        }
        if (value == null || !value.getClass().isArray()) {
            s.append(value);
            return this;
        }
        int length = Array.getLength(value);
        s.append(typeName(value.getClass().getComponentType())).append('[').append(length).append("]{");
        for (int i = 0; i < Math.min(length, SHOWN); i++) {
            if (i > 0)
                s.append(", ");
            Object e = Array.get(value, i);
            if (e == null)
                s.append("null");
            else if (e.getClass().isArray())
                s.append(typeName(e.getClass().getComponentType())).append('[').append(Array.getLength(e)).append(']');
            else
                s.append(e);
        }
        if (length > SHOWN)
            s.append(", ...");
        s.append('}');
        return this;
    }

    // The buffer's kind as its public class names it: FloatBuffer, not HeapFloatBuffer.
    private static String bufferKind(java.nio.Buffer b) {
        for (Class<?> c = b.getClass(); c != null; c = c.getSuperclass())
            if (c.getPackageName().equals("java.nio") && java.lang.reflect.Modifier.isPublic(c.getModifiers()))
                return c.getSimpleName();
        return "Buffer";
    }

    private static String typeName(Class<?> element) {
        return element.isArray() ? typeName(element.getComponentType()) + "[]" : element.getName();
    }

    /** The call as written so far, closed: {@code name(a=1, b=2)}. */
    @Override
    public String toString() {
        return text + ")";
    }

    static String hex(int value) {
        String digits = Integer.toHexString(value).toUpperCase(Locale.ROOT);
        return "0x" + "0000".substring(Math.min(4, digits.length())) + digits;
    }

    /**
     * The name of a GL error code, by the registry's group of glGetError's result.
     *
     * @param error what glGetError answered
     * @return the name, or "GL error 0x..." for a code the group does not name
     */
    static String errorName(int error) {
        String name = GLConstantNames.name(GLConstantNames.ErrorCode, error);
        return name.startsWith("GL_") ? name : "GL error " + name;
    }
}
