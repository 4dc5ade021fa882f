/*
 * Draws a torus with shaders into a multisampled framebuffer, resolves that into a single-sampled
 * one and reads the pixels back into the caller's memory. Creation binds the entry points, then
 * builds program, mesh and framebuffers into one scene object, which drawing and destruction take
 * afterwards. All of it works on the context current on the calling thread, and that has to be the
 * same one throughout, since vertex arrays and framebuffers are not shared between contexts. A
 * failed creation returns null, puts the reason in the error string and releases what was made so
 * far.
 */
#include "modern_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cmath>
#include <vector>

#include "modern_scene_shaders.h"

namespace tarvek::demo {

namespace {

// The entry points beyond OpenGL 1.1, bound by name as a program must.
struct ModernGL {
    // All members are null until bindAll has run, and the rest of the code calls them unchecked,
    // so a member added here needs its line in bindAll too.
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLGETSHADERIVPROC getShaderiv;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
    PFNGLDELETESHADERPROC deleteShader;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog;
    PFNGLDELETEPROGRAMPROC deleteProgram;
    PFNGLUSEPROGRAMPROC useProgram;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation;
    PFNGLUNIFORM1FPROC uniform1f;
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
    PFNGLGENVERTEXARRAYSPROC genVertexArrays;
    PFNGLBINDVERTEXARRAYPROC bindVertexArray;
    PFNGLDELETEVERTEXARRAYSPROC deleteVertexArrays;
    PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

// F is deduced from the member passed in, so the untyped address is cast to just that function's
// type. The error text is written on failure only.
template <typename F>
bool bind(F &f, const char *name, std::string &error)
{
    f = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
    if (!f)
        error = std::string("the GL lacks ") + name;
    return f != nullptr;
}

// The chain stops at the first name not found, so the error names that one and the members after
// it stay null. A scene in that state can't go through destroyModernScene, which calls through
// these pointers.
bool bindAll(ModernGL &g, std::string &error)
{
    return bind(g.createShader, "glCreateShader", error) &&
           bind(g.shaderSource, "glShaderSource", error) &&
           bind(g.compileShader, "glCompileShader", error) &&
           bind(g.getShaderiv, "glGetShaderiv", error) &&
           bind(g.getShaderInfoLog, "glGetShaderInfoLog", error) &&
           bind(g.deleteShader, "glDeleteShader", error) &&
           bind(g.createProgram, "glCreateProgram", error) &&
           bind(g.attachShader, "glAttachShader", error) &&
           bind(g.linkProgram, "glLinkProgram", error) &&
           bind(g.getProgramiv, "glGetProgramiv", error) &&
           bind(g.getProgramInfoLog, "glGetProgramInfoLog", error) &&
           bind(g.deleteProgram, "glDeleteProgram", error) &&
           bind(g.useProgram, "glUseProgram", error) &&
           bind(g.getUniformLocation, "glGetUniformLocation", error) &&
           bind(g.uniform1f, "glUniform1f", error) && bind(g.genBuffers, "glGenBuffers", error) &&
           bind(g.bindBuffer, "glBindBuffer", error) && bind(g.bufferData, "glBufferData", error) &&
           bind(g.deleteBuffers, "glDeleteBuffers", error) &&
           bind(g.genVertexArrays, "glGenVertexArrays", error) &&
           bind(g.bindVertexArray, "glBindVertexArray", error) &&
           bind(g.deleteVertexArrays, "glDeleteVertexArrays", error) &&
           bind(g.vertexAttribPointer, "glVertexAttribPointer", error) &&
           bind(g.enableVertexAttribArray, "glEnableVertexAttribArray", error) &&
           bind(g.genFramebuffers, "glGenFramebuffers", error) &&
           bind(g.bindFramebuffer, "glBindFramebuffer", error) &&
           bind(g.framebufferRenderbuffer, "glFramebufferRenderbuffer", error) &&
           bind(g.checkFramebufferStatus, "glCheckFramebufferStatus", error) &&
           bind(g.deleteFramebuffers, "glDeleteFramebuffers", error) &&
           bind(g.genRenderbuffers, "glGenRenderbuffers", error) &&
           bind(g.bindRenderbuffer, "glBindRenderbuffer", error) &&
           bind(g.renderbufferStorageMultisample, "glRenderbufferStorageMultisample", error) &&
           bind(g.deleteRenderbuffers, "glDeleteRenderbuffers", error) &&
           bind(g.blitFramebuffer, "glBlitFramebuffer", error);
}

// The torus: 48 steps around the ring, 24 around the tube. Its cosines and
// sines are rounded to multiples of 2^-16 and its radii are binary
// fractions, so that every coordinate is exact in double before its one
// rounding to float: a program in another language that follows the same
// steps gets the same floats whatever its cos and sin return in the last bit.
constexpr int kRing = 48;
// Ring times tube steps is the vertex count, here 48 * 24 = 1152. It must not exceed 65536, as the
// indices are 16 bits wide.
constexpr int kTube = 24;
// Used for colour and depth alike: a framebuffer whose attachments differ in sample count is
// incomplete.
constexpr int kSamples = 4;
// Measured from the torus's centre to the middle of the tube, so the torus reaches from 0.375 to
// 0.875 in its plane and 0.25 to either side of it.
constexpr double kRingRadius = 0.625;
constexpr double kTubeRadius = 0.25;

// Rounds to the nearest multiple of 2^-16. The cosine of 45 degrees, about 0.70710678, becomes
// 46341 / 65536, and the tiny remainder that cos gives for a quarter turn becomes exactly 0.
double fixedPoint(double value)
{
    return std::nearbyint(value * 65536.0) / 65536.0;
}

} // namespace

// Vertex (i, j) lands at index i * kTube + j, the numbering torusIndices relies on. The last step
// of each loop stops short of the full turn, so no vertex is stored twice at the seams.
std::vector<float> torusVertices()
{
    std::vector<float> v;
    v.reserve(6 * kRing * kTube);
    for (int i = 0; i < kRing; i++) {
        double cu = fixedPoint(std::cos(2.0 * M_PI * i / kRing));
        double su = fixedPoint(std::sin(2.0 * M_PI * i / kRing));
        for (int j = 0; j < kTube; j++) {
            double cv = fixedPoint(std::cos(2.0 * M_PI * j / kTube));
            double sv = fixedPoint(std::sin(2.0 * M_PI * j / kTube));
            double ring = kRingRadius + kTubeRadius * cv;
            // Position, then normal. The normal is the direction from the middle of the tube to
            // the vertex: for i = j = 0 the position is (0.875, 0, 0) and the normal (1, 0, 0).
            const double vertex[6] = {ring * cu, ring * su, kTubeRadius * sv, cv * cu, cv * su, sv};
            for (double value : vertex)
                v.push_back((float)value);
        }
    }
    return v;
}

// Wrapping round both ways.
std::vector<GLushort> torusIndices()
{
    std::vector<GLushort> e;
    e.reserve(6 * kRing * kTube);
    // The remainders join the last step to the first: at(48, 5) is 5 and at(47, 24) is 47 * 24 =
    // 1128. The largest result is 1151.
    auto at = [](int i, int j) { return (GLushort)((i % kRing) * kTube + j % kTube); };
    for (int i = 0; i < kRing; i++)
        for (int j = 0; j < kTube; j++) {
            // Two triangles that share the diagonal from (i, j) to (i + 1, j + 1); for i = j = 0
            // they are 0, 24, 25 and 0, 25, 1. Both run counter-clockwise seen from outside the
            // tube, which is GL's default front face.
            const GLushort quad[6] = {at(i, j),     at(i + 1, j),     at(i + 1, j + 1),
                                      at(i, j),     at(i + 1, j + 1), at(i, j + 1)};
            e.insert(e.end(), quad, quad + 6);
        }
    return e;
}

// The zero defaults matter: destroyModernScene may get a half-built scene, and the GL's delete
// calls ignore the name 0.
struct ModernScene {
    ModernGL gl{};
    int width = 0, height = 0;
    GLuint program = 0;
    // -1 is what the GL returns for a uniform it doesn't find, and setting a uniform at -1 does
    // nothing.
    GLint angle = -1;
    // Vertices, then indices.
    GLuint buffers[2] = {};
    GLuint vertexArray = 0;
    GLuint framebuffers[2] = {}; // multisampled, resolved
    GLuint renderbuffers[3] = {}; // multisampled colour and depth, resolved colour
    GLsizei indexCount = 0;
};

namespace {

// Returns a shader the caller has to delete, or 0 with the GL's log in the error and nothing left
// to free.
GLuint compile(ModernScene &s, GLenum type, const char *source, std::string &error)
{
    GLuint shader = s.gl.createShader(type);
    s.gl.shaderSource(shader, 1, &source, nullptr);
    s.gl.compileShader(shader);
    GLint ok = GL_FALSE;
    s.gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Starts empty so that it is a valid string even if the GL writes nothing; a longer log is
        // cut to fit.
        char log[1024] = "";
        s.gl.getShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + log;
        s.gl.deleteShader(shader);
        return 0;
    }
    return shader;
}

bool buildProgram(ModernScene &s, std::string &error)
{
    GLuint vertex = compile(s, GL_VERTEX_SHADER, kModernSceneVertexShader, error);
    // The fragment shader is not compiled after a failed vertex shader, so the error keeps the
    // first message and the one test below covers both cases.
    GLuint fragment = vertex ? compile(s, GL_FRAGMENT_SHADER, kModernSceneFragmentShader, error) : 0;
    if (!fragment) {
        if (vertex)
            s.gl.deleteShader(vertex);
        return false;
    }
    // Stored in the scene before the link is checked, so that after a failed link
    // destroyModernScene deletes it.
    s.program = s.gl.createProgram();
    s.gl.attachShader(s.program, vertex);
    s.gl.attachShader(s.program, fragment);
    s.gl.linkProgram(s.program);
    // The program keeps them while it lives.
    s.gl.deleteShader(vertex);
    s.gl.deleteShader(fragment);
    GLint ok = GL_FALSE;
    s.gl.getProgramiv(s.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        s.gl.getProgramInfoLog(s.program, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    // glUniform calls act on the program in use, so this has to come before the aspect is set.
    s.gl.useProgram(s.program);
    s.angle = s.gl.getUniformLocation(s.program, "angle");
    // Set once, because the size is fixed for the scene's life. The casts keep the fraction: 640
    // by 480 gives 1.333, where integer division would give 1.
    s.gl.uniform1f(s.gl.getUniformLocation(s.program, "aspect"), (float)s.width / (float)s.height);
    return true;
}

void buildMesh(ModernScene &s)
{
    std::vector<float> vertices = torusVertices();
    std::vector<GLushort> indices = torusIndices();
    s.indexCount = (GLsizei)indices.size();
    s.gl.genVertexArrays(1, &s.vertexArray);
    // Bound before the buffers and attributes are set up, since it records the index buffer and
    // the attribute layout. Drawing then has to bind only this one object.
    s.gl.bindVertexArray(s.vertexArray);
    s.gl.genBuffers(2, s.buffers);
    s.gl.bindBuffer(GL_ARRAY_BUFFER, s.buffers[0]);
    // The GL copies the data, so the vectors may go when the function returns.
    s.gl.bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(float)), vertices.data(),
                    GL_STATIC_DRAW);
    s.gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.buffers[1]);
    s.gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLushort)),
                    indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 6 * sizeof(float);
    // Each vertex takes 24 bytes: attribute 0 is the position at offset 0, attribute 1 the normal
    // at offset 12. Both calls take the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // vertex buffer must still be bound.
    s.gl.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    s.gl.vertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void *>(3 * sizeof(float)));
    s.gl.enableVertexAttribArray(0);
    s.gl.enableVertexAttribArray(1);
}

// On failure the objects stay in the scene for destroyModernScene to delete.
bool buildFramebuffers(ModernScene &s, std::string &error)
{
    s.gl.genRenderbuffers(3, s.renderbuffers);
    s.gl.genFramebuffers(2, s.framebuffers);
    const GLenum formats[3] = {GL_RGBA8, GL_DEPTH_COMPONENT24, GL_RGBA8};
    // A count of 0 gives ordinary single-sampled storage, so the same call serves all three. The
    // two colour buffers share format and size, as the resolving blit in drawModernScene needs.
    const GLsizei samples[3] = {kSamples, kSamples, 0};
    for (int i = 0; i < 3; i++) {
        s.gl.bindRenderbuffer(GL_RENDERBUFFER, s.renderbuffers[i]);
        s.gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples[i], formats[i], s.width,
                                            s.height);
    }
    s.gl.bindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[1]);
    s.gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 s.renderbuffers[2]);
    // The status is that of the framebuffer bound now, so it has to be asked before the other one
    // is bound.
    GLenum resolved = s.gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    s.gl.bindFramebuffer(GL_FRAMEBUFFER, s.framebuffers[0]);
    s.gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 s.renderbuffers[0]);
    s.gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 s.renderbuffers[1]);
    GLenum multisampled = s.gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (resolved != GL_FRAMEBUFFER_COMPLETE || multisampled != GL_FRAMEBUFFER_COMPLETE) {
        error = "a framebuffer is incomplete";
        return false;
    }
    return true;
}

} // namespace

// The caller owns the scene and ends it with destroyModernScene.
ModernScene *createModernScene(int width, int height, std::string &error)
{
    if (width <= 0 || height <= 0) {
        error = "the size must be positive";
        return nullptr;
    }
    auto *s = new ModernScene;
    s->width = width;
    s->height = height;
    if (!bindAll(s->gl, error)) {
        // Plain delete: no GL object exists yet, and destroyModernScene would call pointers that
        // may be null.
        delete s;
        return nullptr;
    }
    // The comma runs buildMesh, which returns nothing to test, after the program is built and
    // before the framebuffers.
    if (!buildProgram(*s, error) || (buildMesh(*s), !buildFramebuffers(*s, error))) {
        destroyModernScene(s);
        return nullptr;
    }
    // Depth test and clear colour are state of the context, set only here; drawing relies on both
    // still being in force.
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.08f, 0.1f, 0.16f, 1.0f);
    // Catches what the steps above don't report themselves, such as running out of memory for a
    // buffer. An error pending from before the call is returned here too, so the caller should
    // come with none.
    GLenum failure = glGetError();
    if (failure != GL_NO_ERROR) {
        error = "the GL raised error " + std::to_string(failure) + " while the scene was made";
        destroyModernScene(s);
        return nullptr;
    }
    return s;
}

// rgba must hold width * height * 4 bytes, 1228800 for 640 by 480. Rows come bottom first, and
// with 4 bytes a pixel the GL's default pack alignment adds no padding between them.
void drawModernScene(ModernScene *s, float angle, unsigned char *rgba)
{
    s->gl.bindFramebuffer(GL_FRAMEBUFFER, s->framebuffers[0]);
    // A window's size may have set another viewport since the last frame.
    glViewport(0, 0, s->width, s->height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s->gl.useProgram(s->program);
    s->gl.uniform1f(s->angle, angle);
    s->gl.bindVertexArray(s->vertexArray);
    // With an index buffer bound through the vertex array, the null pointer means offset 0 in that
    // buffer.
    glDrawElements(GL_TRIANGLES, s->indexCount, GL_UNSIGNED_SHORT, nullptr);
    s->gl.bindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffers[0]);
    s->gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, s->framebuffers[1]);
    // The blit averages the samples into the resolved framebuffer. It is needed because
    // glReadPixels can't read from a multisampled one.
    s->gl.blitFramebuffer(0, 0, s->width, s->height, 0, 0, s->width, s->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The resolved framebuffer was only the draw target until now. Afterwards it stays bound for
    // both reading and drawing, so a caller who then draws to a window must bind framebuffer 0
    // first.
    s->gl.bindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffers[1]);
    glReadPixels(0, 0, s->width, s->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Accepts null and half-built scenes, provided bindAll succeeded. The scene's context must be
// current, as the names would otherwise mean another context's objects.
void destroyModernScene(ModernScene *s)
{
    if (!s)
        return;
    s->gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    s->gl.deleteFramebuffers(2, s->framebuffers);
    s->gl.deleteRenderbuffers(3, s->renderbuffers);
    s->gl.bindVertexArray(0);
    s->gl.deleteVertexArrays(1, &s->vertexArray);
    s->gl.deleteBuffers(2, s->buffers);
    // A program in use is only marked for deletion, so it is released first to go at once.
    s->gl.useProgram(0);
    s->gl.deleteProgram(s->program);
    delete s;
}

} // namespace tarvek::demo
