package tarvek;

import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.List;

/**
 * One native of GLFuncKoxJNI as the generated table describes it: how to call
 * it, and what the stand-in GL must receive, worked out here from the GL types
 * by the conversion rules, not by the generator.
 */
final class GLNativeRow {
    /** Of a parameter: GL type and chosen value of a scalar, or the facts of an array. */
    private static final class Param {
        String glType;
        Integer value;
        boolean array;
        boolean arrayOfArrays;
        boolean input;
        int length;
        int bytes;
        boolean checked;
        boolean nullable;
    }

    final String name;
    final String descriptor;
    final boolean hand;
    private final List<Param> params = new ArrayList<>();

    GLNativeRow(String name, String descriptor, boolean hand) {
        this.name = name;
        this.descriptor = descriptor;
        this.hand = hand;
    }

    GLNativeRow scalar(String glType) {
        Param p = new Param();
        p.glType = glType;
        params.add(p);
        return this;
    }

    GLNativeRow scalar(String glType, int value) {
        scalar(glType);
        params.get(params.size() - 1).value = value;
        return this;
    }

    /** An array of length elements, of which the GL reads or writes bytes. */
    GLNativeRow array(boolean input, int length, int bytes, boolean checked, boolean nullable) {
        Param p = new Param();
        p.array = true;
        p.input = input;
        p.length = length;
        p.bytes = bytes;
        p.checked = checked;
        p.nullable = nullable;
        params.add(p);
        return this;
    }

    GLNativeRow arrayOfArrays() {
        Param p = new Param();
        p.arrayOfArrays = true;
        params.add(p);
        return this;
    }

    @Override
    public String toString() {
        return name + descriptor;
    }

    /** The JNI descriptor of a method, from reflection. */
    static String descriptorOf(Method m) {
        StringBuilder d = new StringBuilder("(");
        for (Class<?> c : m.getParameterTypes()) {
            d.append(letter(c));
        }
        return d.append(')').append(letter(m.getReturnType())).toString();
    }

    private static String letter(Class<?> c) {
        if (c.isArray()) {
            return "[" + letter(c.getComponentType());
        }
        if (!c.isPrimitive()) {
            return "L" + c.getName().replace('.', '/') + ";";
        }
        switch (c.getName()) {
        case "void": return "V";
        case "boolean": return "Z";
        case "byte": return "B";
        case "short": return "S";
        case "int": return "I";
        case "long": return "J";
        case "char": return "C";
        case "float": return "F";
        case "double": return "D";
        default: throw new IllegalArgumentException(c.getName());
        }
    }

    Method method() {
        for (Method m : GLFuncKoxJNI.class.getDeclaredMethods()) {
            if (m.getName().equals(name) && descriptorOf(m).equals(descriptor)) {
                return m;
            }
        }
        throw new AssertionError("no native " + this);
    }

    /** Arguments: scalars by GL type and position; arrays filled (input) or zero (output). */
    Object[] arguments() {
        Class<?>[] types = method().getParameterTypes();
        Object[] args = new Object[types.length];
        for (int i = 0; i < types.length; i++) {
            Param p = params.get(i);
            if (p.arrayOfArrays) {
                args[i] = Array.newInstance(types[i].getComponentType(), 1);
            } else if (p.array) {
                args[i] = newArray(types[i].getComponentType(), p.length, p.input ? i + 1 : 0);
            } else {
                args[i] = scalar(types[i], i, p.value);
            }
        }
        return args;
    }

    /** The table's value of a scalar of this Java type at position i. */
    static Object scalarOf(Class<?> type, int i) {
        return scalar(type, i, null);
    }

    private static Object scalar(Class<?> type, int i, Integer value) {
        switch (type.getName()) {
        case "int": return value != null ? value : 0x80000001 + i;
        case "short": return (short) (0x8001 + i);
        case "byte": return (byte) (0x81 + i);
        case "boolean": return true;
        case "float": return 1.5f + i;
        case "double": return 2.25 + i;
        default: throw new IllegalArgumentException(type.getName());
        }
    }

    /** Input bytes stay below 0x40, so that no float or double element is NaN. */
    static byte inputByte(int position, int k) {
        return (byte) ((k * 7 + position * 13 + 1) & 0x3f);
    }

    /** What the stand-in writes into output arrays, the same rule as its own. */
    static byte outputByte(int position, int k) {
        return (byte) ((position >> (k % 3)) & 1);
    }

    /** An array of length elements; position > 0 fills it with that position's input bytes. */
    static Object newArray(Class<?> element, int length, int position) {
        Object a = Array.newInstance(element, length);
        if (position == 0) {
            return a;
        }
        if (element == boolean.class) {
            for (int k = 0; k < length; k++) {
                Array.setBoolean(a, k, k % 2 == 0);
            }
            return a;
        }
        byte[] bytes = new byte[length * size(element)];
        for (int k = 0; k < bytes.length; k++) {
            bytes[k] = inputByte(position, k);
        }
        ByteBuffer b = ByteBuffer.wrap(bytes).order(ByteOrder.nativeOrder());
        for (int k = 0; k < length; k++) {
            switch (element.getName()) {
            case "byte": Array.setByte(a, k, b.get()); break;
            case "short": Array.setShort(a, k, b.getShort()); break;
            case "int": Array.setInt(a, k, b.getInt()); break;
            case "long": Array.setLong(a, k, b.getLong()); break;
            case "float": Array.setFloat(a, k, b.getFloat()); break;
            case "double": Array.setDouble(a, k, b.getDouble()); break;
            default: throw new IllegalArgumentException(element.getName());
            }
        }
        return a;
    }

    static int size(Class<?> element) {
        switch (element.getName()) {
        case "byte": case "boolean": return 1;
        case "short": return 2;
        case "int": case "float": return 4;
        default: return 8;
        }
    }

    /** The array's memory as the GL sees it. */
    static byte[] bytesOf(Object a) {
        Class<?> element = a.getClass().getComponentType();
        int length = Array.getLength(a);
        ByteBuffer b = ByteBuffer.allocate(length * size(element)).order(ByteOrder.nativeOrder());
        for (int k = 0; k < length; k++) {
            switch (element.getName()) {
            case "boolean": b.put((byte) (Array.getBoolean(a, k) ? 1 : 0)); break;
            case "byte": b.put(Array.getByte(a, k)); break;
            case "short": b.putShort(Array.getShort(a, k)); break;
            case "int": b.putInt(Array.getInt(a, k)); break;
            case "long": b.putLong(Array.getLong(a, k)); break;
            case "float": b.putFloat(Array.getFloat(a, k)); break;
            case "double": b.putDouble(Array.getDouble(a, k)); break;
            default: throw new IllegalArgumentException(element.getName());
            }
        }
        return b.array();
    }

    /** The line the stand-in must record for these arguments. */
    String expectedRecord(Object[] args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            Param p = params.get(i);
            if (i > 0) {
                line.append(", ");
            }
            if (args[i] == null) {
                line.append("null");
            } else if (p.arrayOfArrays) {
                line.append("address");
            } else if (p.array && p.input) {
                line.append("in:");
                byte[] bytes = bytesOf(args[i]);
                for (int k = 0; k < p.bytes; k++) {
                    line.append(String.format("%02x", bytes[k] & 0xff));
                }
            } else if (p.array) {
                line.append("out:").append(p.bytes);
            } else {
                line.append(received(p.glType, args[i]));
            }
        }
        return line.append(')').toString();
    }

    /** A scalar as the GL receives it: zero extension for the unsigned types. */
    static String received(String glType, Object v) {
        switch (glType) {
        case "GLenum": case "GLbitfield": case "GLuint": return Integer.toUnsignedString((Integer) v);
        case "GLint": case "GLsizei": return Integer.toString((Integer) v);
        case "GLshort": return Short.toString((Short) v);
        case "GLushort": return Integer.toString(((Short) v) & 0xffff);
        case "GLbyte": return Byte.toString((Byte) v);
        case "GLubyte": return Integer.toString(((Byte) v) & 0xff);
        case "GLboolean": return ((Boolean) v) ? "1" : "0";
        case "GLfloat": case "GLclampf": return String.format("f:%08x", Float.floatToRawIntBits((Float) v));
        case "GLdouble": case "GLclampd":
            return String.format("d:%016x", Double.doubleToRawLongBits((Double) v));
        default: throw new IllegalArgumentException(glType);
        }
    }

    /** Problems of output arrays: the stand-in's bytes must have arrived, the rest untouched. */
    void checkOutputs(Object[] args, List<String> problems) {
        for (int i = 0; i < args.length; i++) {
            Param p = params.get(i);
            if (!p.array || p.input || args[i] == null) {
                continue;
            }
            byte[] bytes = bytesOf(args[i]);
            for (int k = 0; k < bytes.length; k++) {
                byte want = k < p.bytes ? outputByte(i + 1, k) : 0;
                if (bytes[k] != want) {
                    problems.add(this + ": output " + (i + 1) + " byte " + k + " is " + bytes[k]
                            + ", not " + want);
                    break;
                }
            }
        }
    }

    /** Indexes of arrays whose length the wrapper checks. */
    List<Integer> checkedArrays() {
        List<Integer> out = new ArrayList<>();
        for (int i = 0; i < params.size(); i++) {
            if (params.get(i).checked && params.get(i).length > 0) {
                out.add(i);
            }
        }
        return out;
    }

    boolean nullable(int i) {
        return params.get(i).nullable;
    }

    int length(int i) {
        return params.get(i).length;
    }

    /** Calls the native; answers the exception it threw, or null. */
    Throwable call(GLFunc gl, Object[] args, Object[] result) {
        return invoke(method(), gl, args, result);
    }

    /** Calls m on target; answers the exception it threw, or null. */
    static Throwable invoke(Method m, Object target, Object[] args, Object[] result) {
        try {
            result[0] = m.invoke(target, args);
            return null;
        } catch (InvocationTargetException e) {
            return e.getCause();
        } catch (IllegalAccessException e) {
            throw new AssertionError(e);
        }
    }
}
