package tarvek.examples;

import static tarvek.GLModernEnum.*;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import tarvek.GLCore;

/**
 * The modern demo's scene drawn through the binding: a lit torus from a
 * vertex buffer and an element buffer through a vertex array object, drawn
 * into a 4-sample framebuffer object with a depth buffer and resolved into a
 * single-sample one. The C scene ({@link ModernSceneInC}) draws the same; the
 * shaders are the same files, and the mesh follows the same steps, so that
 * the GL gets the same numbers from both.
 */
public final class ModernScene implements AutoCloseable {
    /** Steps around the ring and around the tube. */
    private static final int RING = 48;
    private static final int TUBE = 24;
    private static final int SAMPLES = 4;
    private static final double RING_RADIUS = 0.625;
    private static final double TUBE_RADIUS = 0.25;

    private final GLCore gl;
    private final int width;
    private final int height;
    private final int program;
    private final int angle;
    private final int[] buffers = new int[2];
    private final int[] vertexArray = new int[1];
    /** Multisampled, resolved. */
    private final int[] framebuffers = new int[2];
    /** Multisampled colour and depth, resolved colour. */
    private final int[] renderbuffers = new int[3];
    private final int indexCount;
    private boolean closed;

    /**
     * Makes the scene's shaders, buffers and framebuffers in the context
     * current on the calling thread (OpenGL 3.3 core or later).
     *
     * @param gl the GL entry points
     * @param width the picture's width
     * @param height the picture's height
     * @throws IllegalStateException with the GL's log, when a shader or the
     *         program fails, or when a framebuffer is incomplete
     */
    public ModernScene(GLCore gl, int width, int height) {
        if (width <= 0 || height <= 0)
            throw new IllegalArgumentException("the size must be positive: " + width + " x " + height);
        this.gl = gl;
        this.width = width;
        this.height = height;
        program = buildProgram();
        angle = gl.glGetUniformLocation(program, "angle");
        gl.glUniform1f(gl.glGetUniformLocation(program, "aspect"), (float) width / (float) height);
        indexCount = buildMesh();
        buildFramebuffers();
        gl.glEnable(GL_DEPTH_TEST);
        gl.glClearColor(0.08f, 0.1f, 0.16f, 1.0f);
    }

    /**
     * A shader's source from the jar, the same file the C scene is built with.
     *
     * @param name the file's name beside this class
     * @return its text
     */
    static String shaderSource(String name) {
        try (InputStream in = ModernScene.class.getResourceAsStream(name)) {
            if (in == null)
                throw new IllegalStateException("the jar lacks the shader " + name);
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private int compile(int type, String name) {
        int shader = gl.glCreateShader(type);
        gl.glShaderSource(shader, shaderSource(name));
        gl.glCompileShader(shader);
        int[] ok = new int[1];
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, ok);
        if (ok[0] == GL_FALSE) {
            String log = gl.glGetShaderInfoLog(shader);
            gl.glDeleteShader(shader);
            throw new IllegalStateException(name + ": " + log);
        }
        return shader;
    }

    private int buildProgram() {
        int vertex = compile(GL_VERTEX_SHADER, "modern_scene.vert");
        int fragment;
        try {
            fragment = compile(GL_FRAGMENT_SHADER, "modern_scene.frag");
        } catch (IllegalStateException e) {
            gl.glDeleteShader(vertex);
            throw e;
        }
        int linked = gl.glCreateProgram();
        gl.glAttachShader(linked, vertex);
        gl.glAttachShader(linked, fragment);
        gl.glLinkProgram(linked);
        // The program keeps them while it lives.
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        int[] ok = new int[1];
        gl.glGetProgramiv(linked, GL_LINK_STATUS, ok);
        if (ok[0] == GL_FALSE) {
            String log = gl.glGetProgramInfoLog(linked);
            gl.glDeleteProgram(linked);
            throw new IllegalStateException("link: " + log);
        }
        gl.glUseProgram(linked);
        return linked;
    }

    /**
     * Rounds to a multiple of 2^-16: with the radii binary fractions, every
     * coordinate is then exact in double before its one rounding to float,
     * whatever cos and sin return in the last bit.
     */
    private static double fixedPoint(double value) {
        return Math.rint(value * 65536.0) / 65536.0;
    }

    /**
     * The torus's position and normal of each vertex, interleaved.
     *
     * @return 6 floats a vertex
     */
    public static float[] torusVertices() {
        float[] v = new float[6 * RING * TUBE];
        int n = 0;
        for (int i = 0; i < RING; i++) {
            double cu = fixedPoint(Math.cos(2.0 * Math.PI * i / RING));
            double su = fixedPoint(Math.sin(2.0 * Math.PI * i / RING));
            for (int j = 0; j < TUBE; j++) {
                double cv = fixedPoint(Math.cos(2.0 * Math.PI * j / TUBE));
                double sv = fixedPoint(Math.sin(2.0 * Math.PI * j / TUBE));
                double ring = RING_RADIUS + TUBE_RADIUS * cv;
                double[] vertex = {ring * cu, ring * su, TUBE_RADIUS * sv, cv * cu, cv * su, sv};
                for (double value : vertex)
                    v[n++] = (float) value;
            }
        }
        return v;
    }

    private static short at(int i, int j) {
        return (short) ((i % RING) * TUBE + j % TUBE);
    }

    /**
     * Two triangles for each quad of the grid, wrapping round both ways.
     *
     * @return the indices, as unsigned shorts
     */
    public static short[] torusIndices() {
        short[] e = new short[6 * RING * TUBE];
        int n = 0;
        for (int i = 0; i < RING; i++)
            for (int j = 0; j < TUBE; j++) {
                short[] quad = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)};
                for (short index : quad)
                    e[n++] = index;
            }
        return e;
    }

    private int buildMesh() {
        float[] vertices = torusVertices();
        short[] indices = torusIndices();
        gl.glGenVertexArrays(1, vertexArray);
        gl.glBindVertexArray(vertexArray[0]);
        gl.glGenBuffers(2, buffers);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, 4L * vertices.length, vertices, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 2L * indices.length, indices, GL_STATIC_DRAW);
        int stride = 6 * 4;
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, false, stride, 0L);
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, false, stride, 3L * 4);
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        return indices.length;
    }

    private void buildFramebuffers() {
        gl.glGenRenderbuffers(3, renderbuffers);
        gl.glGenFramebuffers(2, framebuffers);
        int[] formats = {GL_RGBA8, GL_DEPTH_COMPONENT24, GL_RGBA8};
        int[] samples = {SAMPLES, SAMPLES, 0};
        for (int i = 0; i < 3; i++) {
            gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
            gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples[i], formats[i], width, height);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[2]);
        int resolved = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        int multisampled = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (resolved != GL_FRAMEBUFFER_COMPLETE || multisampled != GL_FRAMEBUFFER_COMPLETE) {
            close();
            throw new IllegalStateException("a framebuffer is incomplete: 0x" + Integer.toHexString(resolved)
                    + ", 0x" + Integer.toHexString(multisampled));
        }
    }

    private void check() {
        if (closed)
            throw new IllegalStateException("the scene is closed");
    }

    /**
     * Draws a frame turned by angle into the multisampled framebuffer and
     * resolves it into the single-sample one, which is left bound for reading.
     *
     * @param turn the turn about the vertical axis, in radians
     */
    public void draw(float turn) {
        check();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
        // A window's size may have set another viewport since the last frame.
        gl.glViewport(0, 0, width, height);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(program);
        gl.glUniform1f(angle, turn);
        gl.glBindVertexArray(vertexArray[0]);
        gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, 0L);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    }

    /**
     * A frame as {@link #draw} makes it, read back.
     *
     * @param turn the turn about the vertical axis, in radians
     * @param rgba receives width * height RGBA bytes, bottom row first
     */
    public void draw(float turn, byte[] rgba) {
        draw(turn);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    /**
     * A frame as {@link #draw} makes it, copied into the default
     * framebuffer (a window's back buffer) at the given size.
     *
     * @param turn the turn about the vertical axis, in radians
     * @param toWidth the window's width in pixels
     * @param toHeight the window's height in pixels
     */
    public void drawToWindow(float turn, int toWidth, int toHeight) {
        drawInto(turn, 0, toWidth, toHeight);
    }

    /**
     * A frame as {@link #draw} makes it, copied into the given framebuffer
     * at the given size; that framebuffer is left bound. A panel that draws
     * into a framebuffer of its own names it as
     * {@code GL_DRAW_FRAMEBUFFER_BINDING} at the frame's start.
     *
     * @param turn the turn about the vertical axis, in radians
     * @param framebuffer the framebuffer to copy into; 0 for the default one
     * @param toWidth the width to fill, in pixels
     * @param toHeight the height to fill, in pixels
     */
    public void drawInto(float turn, int framebuffer, int toWidth, int toHeight) {
        draw(turn);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        gl.glBlitFramebuffer(0, 0, width, height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    /** Deletes the scene's GL objects; the context it was made in must be current. */
    @Override
    public void close() {
        if (closed)
            return;
        closed = true;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(2, framebuffers);
        gl.glDeleteRenderbuffers(3, renderbuffers);
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, vertexArray);
        gl.glDeleteBuffers(2, buffers);
        gl.glUseProgram(0);
        gl.glDeleteProgram(program);
    }
}
