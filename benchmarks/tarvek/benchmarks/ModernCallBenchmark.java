package tarvek.benchmarks;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import tarvek.GLContext;
import tarvek.GLModernKoxJNI;

/**
 * What the modern natives cost, in one run on one context: each call
 * through GLModernKoxJNI against its floor (an empty native of the baseline
 * library that takes what the binding's native takes: scalars, an address,
 * a pinned array, a string's pinned UTF-8 bytes made as the binding makes
 * them) plus the same GL call made from C. The megabyte uploads are held
 * against the C call alone.
 */
public final class ModernCallBenchmark {
    private static final int ROUNDS = 25;
    private static final int CALLS = 1_000_000;
    private static final int UPLOADS = 200;
    private static final double GOAL = 1.10;
    private static final int GL_VERTEX_SHADER = 0x8B31;
    private static final int GL_FRAGMENT_SHADER = 0x8B30;
    private static final int GL_COPY_WRITE_BUFFER = 0x8F37;
    private static final int GL_STREAM_DRAW = 0x88E0;
    private static final int GL_TRIANGLES = 0x0004;
    private static final int MEGABYTE = 1 << 20;

    private ModernCallBenchmark() {
    }

    private static native void emptyUniform4f(int location, float x, float y, float z, float w);

    private static native void emptyUniformMatrixAddress(int location, int count, boolean transpose, Object array,
            long address);

    private static native void floorUniformMatrixArray(int location, int count, boolean transpose, float[] value);

    private static native int floorString(int program, byte[] name);

    private static native void emptyDrawArrays(int mode, int first, int count);

    private static native long uniform4fInC(int location, int n);

    private static native long uniformMatrix4fvInC(int location, int n);

    private static native long getUniformLocationInC(int program, int n);

    private static native long bufferSubDataInC(int target, int n);

    private static native long drawArraysInC(int n);

    private static native void triangleInBuffer();

    /** The string as the binding gives it to its native: UTF-8 and a NUL. */
    private static byte[] utf8(String s) {
        byte[] bytes = s.getBytes(StandardCharsets.UTF_8);
        byte[] out = new byte[bytes.length + 1];
        System.arraycopy(bytes, 0, out, 0, bytes.length);
        return out;
    }

    private static int program(GLModernKoxJNI gl) {
        int vertex = gl.glCreateShader(GL_VERTEX_SHADER);
        gl.glShaderSource(vertex, "#version 120\nattribute vec4 p;\nuniform vec4 offset;\nuniform mat4 m;\n",
                "void main() { gl_Position = m * p + offset; }\n");
        gl.glCompileShader(vertex);
        int fragment = gl.glCreateShader(GL_FRAGMENT_SHADER);
        gl.glShaderSource(fragment, "void main() { gl_FragColor = vec4(1.0); }\n");
        gl.glCompileShader(fragment);
        int program = gl.glCreateProgram();
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        gl.glBindAttribLocation(program, 0, "p");
        gl.glLinkProgram(program);
        gl.glUseProgram(program);
        return program;
    }

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.baseline"));
        GLModernKoxJNI gl = new GLModernKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(64, 64)) {
            context.open();
            int program = program(gl);
            int offset = gl.glGetUniformLocation(program, "offset");
            int m = gl.glGetUniformLocation(program, "m");
            if (offset < 0 || m < 0)
                throw new IllegalStateException("the benchmark's program has no uniforms " + offset + ", " + m
                        + ": " + gl.glGetShaderInfoLog(1, 1000));
            triangleInBuffer();
            int[] buffer = new int[1];
            gl.glGenBuffers(1, buffer);
            gl.glBindBuffer(GL_COPY_WRITE_BUFFER, buffer[0]);
            gl.glBufferData(GL_COPY_WRITE_BUFFER, MEGABYTE, (byte[]) null, GL_STREAM_DRAW);
            List<CallRow> rows = rows(gl, program, offset, m);
            for (int round = 0; round < ROUNDS; round++)
                for (int i = 0; i < rows.size(); i++)
                    rows.get(round % 2 == 0 ? i : rows.size() - 1 - i).measure();
            print(rows, gl.glGetError());
        }
    }

    private static List<CallRow> rows(GLModernKoxJNI gl, int program, int offset, int m) {
        float[] matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        FloatBuffer direct = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder()).asFloatBuffer();
        direct.put(matrix).flip();
        long address = 0x10000;  // the floor's native takes an address and reads nothing
        ByteBuffer upload = ByteBuffer.allocateDirect(MEGABYTE);
        byte[] uploadArray = new byte[MEGABYTE];
        List<CallRow> rows = new ArrayList<>();
        rows.add(new CallRow("glUniform4f", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glUniform4f(offset, i & 1, 0.5f, 0.25f, 1f);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        emptyUniform4f(offset, i & 1, 0.5f, 0.25f, 1f);
                },
                n -> uniform4fInC(offset, n)));
        rows.add(new CallRow("glUniformMatrix4fv direct FloatBuffer", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glUniformMatrix4fv(m, 1, false, direct);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        emptyUniformMatrixAddress(m, 1, false, null, address);
                },
                n -> uniformMatrix4fvInC(m, n)));
        rows.add(new CallRow("glUniformMatrix4fv float[16]", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glUniformMatrix4fv(m, 1, false, matrix);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorUniformMatrixArray(m, 1, false, matrix);
                },
                n -> uniformMatrix4fvInC(m, n)));
        rows.add(new CallRow("glGetUniformLocation String", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glGetUniformLocation(program, "offset");
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorString(program, utf8("offset"));
                },
                n -> getUniformLocationInC(program, n)));
        rows.add(new CallRow("glDrawArrays 3 vertices from a VBO", CALLS / 4,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        emptyDrawArrays(GL_TRIANGLES, 0, 3);
                },
                ModernCallBenchmark::drawArraysInC));
        rows.add(new CallRow("glBufferSubData 1 MiB direct ByteBuffer", UPLOADS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glBufferSubData(GL_COPY_WRITE_BUFFER, 0, MEGABYTE, upload);
                },
                null, n -> bufferSubDataInC(GL_COPY_WRITE_BUFFER, n)));
        rows.add(new CallRow("glBufferSubData 1 MiB byte[]", UPLOADS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glBufferSubData(GL_COPY_WRITE_BUFFER, 0, MEGABYTE, uploadArray);
                },
                null, n -> bufferSubDataInC(GL_COPY_WRITE_BUFFER, n)));
        return rows;
    }

    private static void print(List<CallRow> rows, int error) {
        boolean jni12 = "true".equals(System.getProperty("tarvek.jni12"));
        System.out.printf("Modern GL calls (%s), best of %d rounds, ns per call%n", jni12 ? "JNI 1.2" : "JNI 1.1",
                ROUNDS);
        System.out.printf("  %-40s %10s %10s %10s %8s%n", "call", "wrapper", "floor", "C call", "ratio");
        for (CallRow row : rows) {
            String floor = row.floor == null ? String.format("%10s", "-") : String.format("%10.1f", row.floorNs);
            System.out.printf("  %-40s %10.1f %s %10.1f %7.3f%s%n", row.name, row.wrapperNs, floor, row.cNs,
                    row.ratio(), row.ratio() > GOAL ? "*" : " ");
        }
        System.out.printf("  ratio: wrapper / (floor + C call), or / C call where there is no floor;%n"
                + "  goal %.2f (* where not)%n", GOAL);
        if (error != 0)
            System.out.printf("  the GL reported error 0x%04X: the figures are not of working calls%n", error);
    }
}
