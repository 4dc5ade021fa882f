package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

/**
 * The hand-written count table against gl.xml: a row that names no command, no
 * pointer or no argument would leave its entry point untested, and an entry
 * point of the families where a wrong count overruns must have its row.
 */
class ModernEntryCountsTableTest {
    private static final GLRegistryXml REG = GLRegistryXml.GL;
    private static final Set<String> INTEGERS = Set.of("GLsizei", "GLint", "GLuint", "GLsizeiptr", "GLintptr");

    // Where a wrong count would overrun, beyond the classic surface.
    private static final List<Pattern> FAMILIES = List.of(
            Pattern.compile("gl(Program)?Uniform([1-4](f|i|ui|d)|Matrix\\w+)v"),
            Pattern.compile("glVertexAttrib(I|L|P)?[1-4]\\w*v"),
            Pattern.compile("gl(Gen|Delete|Create)\\w+s"),
            Pattern.compile("glGet(Program|Shader|Buffer|NamedBuffer|Query|Framebuffer|NamedFramebuffer|Renderbuffer"
                    + "|NamedRenderbuffer|Sampler|VertexAttrib|VertexArray|TransformFeedback|Texture|ActiveUniform"
                    + "|ActiveAtomic|Internalformat|Sync|Uniform|Integer64|Integeri|Floati|Doublei|Booleani|n)\\w*"),
            Pattern.compile("gl(NamedFramebuffer)?DrawBuffers"),
            Pattern.compile("glInvalidate\\w*"),
            Pattern.compile("glClear(Buffer|NamedFramebuffer)(i|ui|f)v"),
            Pattern.compile("glSamplerParameter\\w*v"),
            Pattern.compile("gl(TexParameterI|TextureParameter)\\w*v"),
            Pattern.compile("gl(Viewport|Scissor|DepthRange)(Array|Indexed)\\w*v"),
            Pattern.compile("glBind(Buffers|Textures|Samplers|ImageTextures|VertexBuffers)\\w*"),
            Pattern.compile("glVertexArrayVertexBuffers"));
    // What those families hold with no count to check: a name looked up by
    // string, a pointer handed back, the classic names GLFunc counts already.
    private static final Set<String> NO_COUNT = Set.of("glGetProgramResourceIndex", "glGetProgramResourceLocation",
            "glGetProgramResourceLocationIndex", "glGetUniformBlockIndex", "glGetUniformLocation",
            "glGetBufferPointerv", "glGetNamedBufferPointerv", "glGetVertexAttribPointerv",
            "glGenTextures", "glDeleteTextures");

    @Test
    void everyRowNamesAPointerOfAGLCommandAndTheArgumentsItsCountNeeds() {
        List<String> faults = new ArrayList<>();
        Set<String> seen = new HashSet<>();
        for (ModernEntryCounts.Row row : ModernEntryCounts.ROWS) {
            if (!REG.compatibility.contains(row.command)) {
                faults.add(row + ": no gl feature 1.0 to 4.6 has this command");
                continue;
            }
            GLRegistryXml.Param p = REG.param(row.command, row.param);
            if (p == null || p.pointers == 0)
                faults.add(row + ": " + row.param + " is no pointer parameter");
            for (String f : row.factors) {
                if (Character.isDigit(f.charAt(0)) || f.startsWith("$"))
                    continue;
                GLRegistryXml.Param q = REG.param(row.command, f);
                if (q == null || q.pointers != 0 || !INTEGERS.contains(q.base))
                    faults.add(row + ": " + f + " is no integer parameter");
                else if (!row.args.containsKey(f))
                    faults.add(row + ": the count needs an argument for " + f);
            }
            row.args.forEach((name, value) -> {
                GLRegistryXml.Param q = REG.param(row.command, name);
                if (q == null || q.pointers != 0)
                    faults.add(row + ": " + name + " is no value parameter");
                else if (value.startsWith("GL_") ? !REG.enums.containsKey(value)
                        : !value.matches("-?[0-9]+|true|false|\\$[A-Za-z][A-Za-z0-9]*"))
                    faults.add(row + ": " + name + "=" + value + " is no value");
            });
            if (!seen.add(row.command + " " + row.param + " " + row.args))
                faults.add(row + ": a second row for the same call");
        }
        assertEquals(List.of(), faults);
    }

    @Test
    void everyEntryPointOfTheOverrunningFamiliesHasARow() {
        Set<String> listed = new HashSet<>();
        ModernEntryCounts.ROWS.forEach(r -> listed.add(r.command));
        List<String> missing = new ArrayList<>();
        Set<Pattern> matched = new HashSet<>();
        for (String command : REG.compatibility) {
            boolean pointer = REG.commands.get(command).stream().anyMatch(p -> p.pointers > 0);
            if (!pointer || NO_COUNT.contains(command))
                continue;
            boolean member = false;
            for (Pattern f : FAMILIES)
                if (f.matcher(command).matches())
                    member = matched.add(f) | true;
            if (member && !listed.contains(command))
                missing.add(command);
        }
        assertEquals(List.of(), missing);
        for (Pattern f : FAMILIES)
            assertTrue(matched.contains(f), "no command of gl.xml matches " + f);
    }
}
