package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static tarvek.GLModernEnum.*;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * TracingGLModern names GLenum and GLbitfield values by the registry's enum
 * group of their parameter or result, over a GL that answers what each row
 * needs and makes no GL call.
 */
class TracingGLModernTest {
    private static Arguments row(String line, Consumer<GLCompat> call) {
        return Arguments.of(line, call);
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                row("glDrawArrays(mode=GL_TRIANGLES, first=0, count=3)", gl -> gl.glDrawArrays(GL_TRIANGLES, 0, 3)),
                // Names of one value in a group: the core one, not _ARB or _EXT.
                row("glDrawArrays(mode=GL_LINES_ADJACENCY, first=2, count=4)",
                        gl -> gl.glDrawArrays(GL_LINES_ADJACENCY, 2, 4)),
                // GL_FRAMEBUFFER_EXT and _OES share the value.
                row("glBindFramebuffer(target=GL_FRAMEBUFFER, framebuffer=7)",
                        gl -> gl.glBindFramebuffer(GL_FRAMEBUFFER, 7)),
                row("glBindFramebuffer(target=GL_DRAW_FRAMEBUFFER, framebuffer=0)",
                        gl -> gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0)),
                // GLFunc's methods that the core profile removed take the registry's groups too,
                // also where gl.h names the parameter otherwise (mode, the registry's buf).
                row("glBegin(mode=GL_QUADS)", gl -> gl.glBegin(GL_QUADS)),
                row("glDrawBuffer(mode=GL_NONE)", gl -> gl.glDrawBuffer(GL_NONE)),
                row("glClear(mask=GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT|0x0001)",
                        gl -> gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | 0x1)),
                row("glClear(mask=GL_STENCIL_BUFFER_BIT)", gl -> gl.glClear(GL_STENCIL_BUFFER_BIT)),
                row("glClear(mask=0x0001)", gl -> gl.glClear(0x1)),
                row("glClear(mask=0x0000)", gl -> gl.glClear(0)),
                // A value the group names as a whole is that name, not its bits.
                row("glMemoryBarrier(barriers=GL_ALL_BARRIER_BITS)", gl -> gl.glMemoryBarrier(GL_ALL_BARRIER_BITS)),
                row("glMemoryBarrier(barriers=GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT|GL_UNIFORM_BARRIER_BIT|0x80000000)",
                        gl -> gl.glMemoryBarrier(GL_UNIFORM_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT
                                | 0x80000000)),
                row("glEnable(cap=0x1234)", gl -> gl.glEnable(0x1234)),
                row("glDrawArrays(mode=0xFFFFFFFF, first=0, count=0)", gl -> gl.glDrawArrays(-1, 0, 0)),
                // The registry gives glSampleMaski's mask no group.
                row("glSampleMaski(maskNumber=0, mask=0x0003)", gl -> gl.glSampleMaski(0, 0x3)),
                row("glGetError() = GL_INVALID_ENUM", GLCompat::glGetError),
                row("glCheckFramebufferStatus(target=GL_FRAMEBUFFER) = GL_FRAMEBUFFER_COMPLETE",
                        gl -> gl.glCheckFramebufferStatus(GL_FRAMEBUFFER)),
                row("glCheckFramebufferStatus(target=GL_READ_FRAMEBUFFER) = 0x1234",
                        gl -> gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER)),
                row("glClientWaitSync(sync=5, flags=GL_SYNC_FLUSH_COMMANDS_BIT, timeout=100) = GL_TIMEOUT_EXPIRED",
                        gl -> gl.glClientWaitSync(5L, GL_SYNC_FLUSH_COMMANDS_BIT, 100L)),
                // A result of a group without constants (GLboolean) stays as it was.
                row("glIsEnabled(cap=GL_BLEND) = false", gl -> gl.glIsEnabled(GL_BLEND)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("calls")
    void printsConstantsByTheirGroupsNames(String line, Consumer<GLCompat> call) {
        RecordingGL classic = new RecordingGL();
        classic.errors.add(GL_INVALID_ENUM);
        GLCompat answering = new GLCompatOverGLFunc(classic.gl) {
            @Override
            Object other(String name, Object... args) {
                switch (name) {
                case "glCheckFramebufferStatus":
                    return (Integer) args[0] == GL_FRAMEBUFFER ? GL_FRAMEBUFFER_COMPLETE : 0x1234;
                case "glClientWaitSync":
                    return GL_TIMEOUT_EXPIRED;
                default:
                    return null;
                }
            }
        };
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        call.accept(new TracingGLModern(answering, new PrintStream(bytes, true, StandardCharsets.UTF_8)));
        assertEquals(line + "\n", bytes.toString(StandardCharsets.UTF_8));
    }
}
