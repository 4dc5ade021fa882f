// Measures, on the GL at hand, how many values each pname of the queries of
// gl/gl.directives' own tables writes: every pname 0 to 0xFFFF into a
// canary-filled buffer, for two objects that differ in what they hold. A
// pname whose count differs between the two depends on the object, not on
// the pname, and is printed as "varies".
//
//   g++ -std=c++17 scripts/pname_measure.cpp -lGL -lX11 -o pname_measure
//   ./pname_measure            (DISPLAY set; a 4.5 compatibility context)
//
// Prints TABLE 0xPNAME COUNT|varies, one a line.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Slots in each answer buffer, and so the largest count ask can return. A query that wrote more
// than 4096 values would run past the end of the buffer.
const int kSlots = 4096;
// Fills every byte, so an untouched GLint slot reads 0xA5A5A5A5. A query whose last value had
// exactly this pattern would be counted too short.
const unsigned char kCanary = 0xA5;

// Runs one query on a refilled buffer and returns how many slots it reached, or -1 when GL refused
// the pname. A count of 0 is different: the pname was accepted but nothing was written.
template <typename T>
int ask(const std::function<void(T *)> &call)
{
    // One buffer per value type, shared by all calls with that type, so 65536 pnames don't cost an
    // allocation each. It must be refilled every time, or the previous pname's values would be
    // counted.
    static std::vector<T> buffer(kSlots);
    std::memset(buffer.data(), kCanary, buffer.size() * sizeof(T));
    // Errors left by earlier calls stay recorded until they are read, and would make this pname
    // look refused.
    while (glGetError() != GL_NO_ERROR) {
    }
    call(buffer.data());
    if (glGetError() != GL_NO_ERROR)
        return -1;
    unsigned char canary[sizeof(T)];
    std::memset(canary, kCanary, sizeof canary);
    // Searches from the end for the last changed slot: a query that writes slots 0 to 3 stops at i
    // = 4 and returns 4. Unwritten gaps before that slot are counted in.
    for (int i = kSlots; i > 0; i--)
        if (std::memcmp(&buffer[i - 1], canary, sizeof(T)) != 0)
            return i;
    return 0;
}

// table -> pname -> counts seen (one per object setup)
std::map<std::string, std::map<GLenum, std::vector<int>>> seen;

// Asks for every pname and records the counts under the table's name. T can't be deduced from a
// lambda, so callers name it. Several scans may feed one table, each adding the pnames that the
// others were refused.
template <typename T>
void scan(const std::string &table, int setup, const std::function<void(GLenum, T *)> &call)
{
    for (GLenum p = 0; p <= 0xFFFF; p++) {
        int n = ask<T>([&](T *b) { call(p, b); });
        // A refused pname creates no entry, so a pname that every scan refuses is never printed.
        if (n < 0)
            continue;
        std::vector<int> &v = seen[table][p];
        // Pads with -1 for setups that gave no answer. A pname first accepted in setup 1 becomes
        // {-1, n}, while one accepted only in setup 0 keeps a vector of size 1; main tells the two
        // apart from real counts.
        if ((int)v.size() <= setup)
            v.resize(setup + 1, -1);
        // Scans of the same table and setup keep the largest count, so their order doesn't matter.
        v[setup] = std::max(v[setup], n);
    }
}

// Prints the log of a shader or program that did not compile or link.
void check(GLuint object, GLenum status, void (*get)(GLuint, GLenum, GLint *),
           void (*log)(GLuint, GLsizei, GLsizei *, GLchar *))
{
    // Starts at 0 so that a status query which itself fails is reported as a failure too.
    GLint ok = 0;
    get(object, status, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero included.
        char text[2048];
        log(object, sizeof text, nullptr, text);
        std::fprintf(stderr, "%s\n", text);
    }
}

// Compiles one stage. The null length array makes GL read the source up to its terminating zero.
// The name is returned even when compiling failed; check has only printed the log by then.
GLuint shader(GLenum type, const char *source)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    check(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    return s;
}

// Compiles and attaches every stage before linking, since a link only takes in the shaders
// attached at that moment.
GLuint program(std::initializer_list<std::pair<GLenum, const char *>> stages)
{
    GLuint p = glCreateProgram();
    for (const auto &s : stages)
        glAttachShader(p, shader(s.first, s.second));
    glLinkProgram(p);
    check(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
    return p;
}

// Two programs that differ in how many uniforms, block members, atomic
// counters and compatible subroutines they have.
const char *kVertex[2] = {
    "#version 450\n"
    "layout(std140, binding = 0) uniform B { vec4 a; } b;\n"
    "layout(binding = 0, offset = 0) uniform atomic_uint c0;\n"
    "subroutine vec4 S(); subroutine(S) vec4 s0() { return vec4(0); }\n"
    "subroutine uniform S s;\n"
    "in vec4 v; out vec4 o; uniform vec4 u;\n"
    "void main() { o = b.a + u + s() + vec4(atomicCounterIncrement(c0)); gl_Position = v; }\n",
    "#version 450\n"
    "layout(std140, binding = 0) uniform B { vec4 a; vec4 a2; vec4 a3; } b;\n"
    "layout(binding = 0, offset = 0) uniform atomic_uint c0;\n"
    "layout(binding = 0, offset = 4) uniform atomic_uint c1;\n"
    "layout(binding = 0, offset = 8) uniform atomic_uint c2;\n"
    "subroutine vec4 S(); subroutine(S) vec4 s0() { return vec4(0); }\n"
    "subroutine(S) vec4 s1() { return vec4(1); } subroutine(S) vec4 s2() { return vec4(2); }\n"
    "subroutine uniform S s;\n"
    "in vec4 v; in vec4 w; out vec4 o; uniform vec4 u; uniform mat4 m;\n"
    "void main() { o = b.a + b.a2 + b.a3 + m * u + s() + vec4(atomicCounterIncrement(c0) +\n"
    "  atomicCounterIncrement(c1) + atomicCounterIncrement(c2)); gl_Position = v + w; }\n",
};
// Its input o pairs by name with the output o of both vertex shaders, so one fragment shader links
// with either.
const char *kFragment = "#version 450\nin vec4 o; out vec4 f; void main() { f = o; }\n";
// Gives the pnames that only a linked compute program answers, such as GL_COMPUTE_WORK_GROUP_SIZE
// with its three values, something to report.
const char *kCompute = "#version 450\nlayout(local_size_x = 2, local_size_y = 3) in;\nvoid main() {}\n";

// Builds one set of objects and scans every table against it. setup indexes kVertex and the count
// vectors, so it must be 0 or 1, and a 4.5 context must be current. Queries that go by target read
// whatever is bound, so each scan has to stand between the binding and the unbinding of its
// object.
void measure(int setup)
{
    GLuint prog = program({{GL_VERTEX_SHADER, kVertex[setup]}, {GL_FRAGMENT_SHADER, kFragment}});
    GLuint compute = program({{GL_COMPUTE_SHADER, kCompute}});
    GLuint vs = shader(GL_VERTEX_SHADER, kVertex[setup]);
    // Both programs feed one table: pnames refused for the vertex and fragment program are filled
    // in by the compute program.
    for (GLuint p : {prog, compute})
        scan<GLint>("program", setup, [&](GLenum n, GLint *b) { glGetProgramiv(p, n, b); });
    scan<GLint>("shader", setup, [&](GLenum n, GLint *b) { glGetShaderiv(vs, n, b); });

    GLuint pipeline;
    // Only reserves a name; binding it is what makes the pipeline object.
    glGenProgramPipelines(1, &pipeline);
    glBindProgramPipeline(pipeline);
    scan<GLint>("programpipeline", setup, [&](GLenum n, GLint *b) { glGetProgramPipelineiv(pipeline, n, b); });
    glBindProgramPipeline(0);

    // Each interface accepts its own subset of pnames. GL_MAX_NUM_COMPATIBLE_SUBROUTINES, for one,
    // is only answered for subroutine uniforms, so the table is the union over all of them.
    for (GLenum i : {GL_UNIFORM, GL_UNIFORM_BLOCK, GL_PROGRAM_INPUT, GL_PROGRAM_OUTPUT, GL_ATOMIC_COUNTER_BUFFER,
                     GL_VERTEX_SUBROUTINE, GL_VERTEX_SUBROUTINE_UNIFORM, GL_BUFFER_VARIABLE,
                     GL_SHADER_STORAGE_BLOCK, GL_TRANSFORM_FEEDBACK_VARYING})
        scan<GLint>("programinterface", setup, [&](GLenum n, GLint *b) { glGetProgramInterfaceiv(prog, i, n, b); });

    // Block 0 is B, with one member in setup 0 and three in setup 1.
    // GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES therefore writes 1 and then 3 values, and main
    // prints it as varies.
    scan<GLint>("activeuniformblock", setup,
                [&](GLenum n, GLint *b) { glGetActiveUniformBlockiv(prog, 0, n, b); });
    // All counters share binding 0 and so make up the single buffer 0, which holds one counter in
    // setup 0 and three in setup 1.
    scan<GLint>("activeatomiccounterbuffer", setup,
                [&](GLenum n, GLint *b) { glGetActiveAtomicCounterBufferiv(prog, 0, n, b); });
    // Uniform s has one compatible subroutine in setup 0 and three in setup 1, so the list of them
    // changes length.
    scan<GLint>("activesubroutineuniform", setup,
                [&](GLenum n, GLint *b) { glGetActiveSubroutineUniformiv(prog, GL_VERTEX_SHADER, 0, n, b); });

    for (GLenum t : {GL_SAMPLES_PASSED, GL_ANY_SAMPLES_PASSED, GL_ANY_SAMPLES_PASSED_CONSERVATIVE,
                     GL_PRIMITIVES_GENERATED, GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, GL_TIME_ELAPSED,
                     GL_TIMESTAMP}) {
        scan<GLint>("query", setup, [&](GLenum n, GLint *b) { glGetQueryiv(t, n, b); });
        // Index 0 is valid for every target, including those that have no further vertex streams.
        scan<GLint>("query", setup, [&](GLenum n, GLint *b) { glGetQueryIndexediv(t, 0, n, b); });
    }
    GLuint query;
    glGenQueries(1, &query);
    // A generated query name becomes an object only once it has been begun; before that the object
    // queries below would be refused.
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glEndQuery(GL_SAMPLES_PASSED);
    // Makes the result available before the scans. GL_QUERY_RESULT_NO_WAIT writes nothing while a
    // result is outstanding and would be counted as 0.
    glFinish();
    scan<GLint>("queryobject", setup, [&](GLenum n, GLint *b) { glGetQueryObjectiv(query, n, b); });
    // Counts are in slots of T, so a 64-bit value counts as 1 here, like its 32-bit form in the
    // scan above.
    scan<GLint64>("queryobject", setup, [&](GLenum n, GLint64 *b) { glGetQueryObjecti64v(query, n, b); });

    GLuint buffer;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // 64 bytes in setup 0 and 128 in setup 1: the values differ, but the number of them should
    // not.
    glBufferData(GL_ARRAY_BUFFER, 64 << setup, nullptr, GL_STATIC_DRAW);
    scan<GLint>("bufferparameter", setup, [&](GLenum n, GLint *b) { glGetBufferParameteriv(GL_ARRAY_BUFFER, n, b); });
    scan<GLint64>("bufferparameter", setup,
                  [&](GLenum n, GLint64 *b) { glGetBufferParameteri64v(GL_ARRAY_BUFFER, n, b); });
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    GLuint fbo, rbo;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4 << setup, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
    // A texture attachment answers its level, layer and face too.
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, 4 << setup, 4, 2);
    // Attaches level 0, layer 1 of the two-layer array, next to the renderbuffer on attachment 0.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, texture, 0, 1);
    // The two kinds of attachment accept different pnames; the shared table keeps what either
    // answers.
    for (GLenum a : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1})
        scan<GLint>("framebufferattachment", setup, [&](GLenum n, GLint *b) {
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, a, n, b);
        });
    scan<GLint>("framebufferparameter", setup,
                [&](GLenum n, GLint *b) { glGetFramebufferParameteriv(GL_FRAMEBUFFER, n, b); });
    scan<GLint>("renderbufferparameter", setup,
                [&](GLenum n, GLint *b) { glGetRenderbufferParameteriv(GL_RENDERBUFFER, n, b); });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Sample positions need a framebuffer of several samples.
    GLuint msFbo, msRbo;
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, msRbo);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msRbo);
    // Index 0 must be below the sample count of the bound framebuffer, which is why the
    // framebuffer with four samples is still bound here.
    scan<GLfloat>("multisample", setup, [&](GLenum n, GLfloat *b) { glGetMultisamplefv(n, 0, b); });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Attribute 0 has no current value of its own in a compatibility context.
    scan<GLdouble>("vertexattrib", setup, [&](GLenum n, GLdouble *b) { glGetVertexAttribLdv(1, n, b); });
    // The vertexattrib scans go through getters of different value types into one table. Each has
    // a buffer of its own type, so four components count as 4 whatever their width.
    scan<GLdouble>("vertexattrib", setup, [&](GLenum n, GLdouble *b) { glGetVertexAttribdv(1, n, b); });
    scan<GLfloat>("vertexattrib", setup, [&](GLenum n, GLfloat *b) { glGetVertexAttribfv(1, n, b); });
    scan<GLint>("vertexattrib", setup, [&](GLenum n, GLint *b) { glGetVertexAttribiv(1, n, b); });
    scan<GLint>("vertexattrib", setup, [&](GLenum n, GLint *b) { glGetVertexAttribIiv(1, n, b); });
    scan<GLuint>("vertexattrib", setup, [&](GLenum n, GLuint *b) { glGetVertexAttribIuiv(1, n, b); });
    scan<GLfloat>("patchparameter", setup, [&](GLenum n, GLfloat *b) {
        // These levels have no getter of their own and are read through glGetFloatv: four outer
        // levels and two inner ones.
        if (n == GL_PATCH_DEFAULT_OUTER_LEVEL || n == GL_PATCH_DEFAULT_INNER_LEVEL)
            glGetFloatv(n, b);
        else
            glPatchParameterfv(n, b);  // refused for any other pname: not listed
    });

    GLuint xfb;
    // The glCreate calls make a complete object at once, so this one and the vertex array below
    // need no binding before they are queried by name.
    glCreateTransformFeedbacks(1, &xfb);
    scan<GLint>("transformfeedback", setup, [&](GLenum n, GLint *b) { glGetTransformFeedbackiv(xfb, n, b); });
    // The indexed getters answer for binding point 0, whose pnames the plain getter refuses.
    scan<GLint>("transformfeedback", setup, [&](GLenum n, GLint *b) { glGetTransformFeedbacki_v(xfb, n, 0, b); });
    scan<GLint64>("transformfeedback", setup,
                  [&](GLenum n, GLint64 *b) { glGetTransformFeedbacki64_v(xfb, n, 0, b); });
    GLuint vao;
    glCreateVertexArrays(1, &vao);
    scan<GLint>("vertexarray", setup, [&](GLenum n, GLint *b) { glGetVertexArrayiv(vao, n, b); });
    scan<GLint>("vertexarray", setup, [&](GLenum n, GLint *b) { glGetVertexArrayIndexediv(vao, 0, n, b); });
    scan<GLint64>("vertexarray", setup, [&](GLenum n, GLint64 *b) { glGetVertexArrayIndexed64iv(vao, 0, n, b); });
}

} // namespace

// Makes an offscreen context current, measures both setups in it and prints one line per pname.
// The setups must run in the order 0, 1 and in the same context, so that a difference can only
// come from the objects.
int main()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // Asks for a config that can drive a pbuffer, so no window has to be opened.
    int attribs[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, None};
    int n = 0;
    GLXFBConfig *configs = glXChooseFBConfig(d, DefaultScreen(d), attribs, &n);
    if (!configs || n == 0)
        return 1;
    auto create = (PFNGLXCREATECONTEXTATTRIBSARBPROC)glXGetProcAddress((const GLubyte *)"glXCreateContextAttribsARB");
    int ctxAttribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 4, GLX_CONTEXT_MINOR_VERSION_ARB, 5,
                        GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, None};
    GLXContext ctx = create(d, configs[0], nullptr, True, ctxAttribs);
    int pb[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    GLXPbuffer pbuffer = glXCreatePbuffer(d, configs[0], pb);
    if (!ctx || !glXMakeContextCurrent(d, pbuffer, pbuffer, ctx))
        return 1;
    // Goes to standard error so that standard output holds nothing but table lines.
    std::fprintf(stderr, "%s, %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    measure(0);
    measure(1);
    // Both maps are ordered, so the lines come out sorted by table name and then by pname.
    for (const auto &t : seen)
        for (const auto &e : t.second) {
            const std::vector<int> &v = e.second;
            // Examples: {4, 4} prints 4, {1, 3} prints varies, and {4} or {-1, 4}, answered in one
            // setup only, prints 4.
            bool varies = v.size() != 2 || v[0] != v[1];
            if (varies && (v.size() != 2 || v[0] < 0 || v[1] < 0)) {
                // Answered for one setup only: the larger count that was seen.
                int most = -1;
                for (int c : v)
                    most = std::max(most, c);
                std::printf("%s 0x%04X %d\n", t.first.c_str(), e.first, most);
            } else if (varies) {
                std::printf("%s 0x%04X varies\n", t.first.c_str(), e.first);
            } else {
                std::printf("%s 0x%04X %d\n", t.first.c_str(), e.first, v[0]);
            }
        }
    return 0;
}
