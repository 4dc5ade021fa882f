// Feedback and selection buffers, which the GL writes while it renders in
// those modes, and glGetPointerv, which answers with the Java array behind a
// pointer the GL holds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kept_pointers.h"
#include "kept_state.h"
#include "tarvek_lend.h"

namespace tarvek::hand {

namespace {

using kept::Held;
using kept::KeptBuffer;

// A glFeedbackBuffer or glSelectBuffer call: the GL writes library memory of
// the size asked for; the Java array, held until the GL lets go of the
// memory, receives what it wrote when glRenderMode leaves the mode.
template <typename J, typename Call>
void keepBuffer(JNIEnv *env, const char *func, jint size, typename ArrayKind<J>::Array array,
                KeptBuffer kept::ContextState::*which, GLenum pname, Call call)
{
    // The GL writes size words through the buffer later: a null or short one
    // is refused here; a negative size is the GL's to refuse.
    if (!hasElements(env, array, size, func, "buffer"))
        return;
    Held state = kept::findOrCreate(env);
    if (!state) {
        // Nothing of ours could stay behind it: the GL gets no buffer to write.
        if (!env->ExceptionCheck())
            call(nullptr, 0);
        return;
    }
    KeptBuffer candidate;
    if (array && size >= 0) {
        candidate.size = size;
        candidate.memory = std::calloc(std::max<jint>(size, 1), sizeof(J));
        candidate.array = candidate.memory ? env->NewGlobalRef(array) : nullptr;
        if (!candidate.array) {
            kept::releaseBuffer(env, candidate);
            kept::throwOutOfMemory(env, func, size_t(std::max<jint>(size, 1)) * sizeof(J));
            return;
        }
    }
    call(static_cast<J *>(candidate.memory), size);
    kept::settle(env, (*state).*which, candidate, pname);
}

// Words of the selection buffer that hits hit records fill.
jint selectionWords(const GLuint *buffer, jint size, jint hits)
{
    int64_t words = 0;
    for (jint hit = 0; hit < hits && words < size; hit++)
        words += 3 + int64_t(buffer[words]);
    return jint(std::min<int64_t>(words, size));
}

void getPointer(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params, char letter,
                const char *func)
{
    if (!params) {
        char text[96];
        std::snprintf(text, sizeof text, "%s: params is null", func);
        throwText(env, "java/lang/NullPointerException", text);
        return;
    }
    if (!hasLength(env, params, 1, func, "params"))
        return;
    void *pointer = nullptr;
    reinterpret_cast<void (*)(GLenum, void **)>(entry)(pname, &pointer);
    jobject answer = nullptr;
    if (Held state = kept::find(); state && pointer) {
        kept::Binding *binding = kept::bindingAt(*state, pointer);
        if (binding && binding->letter == letter)
            answer = binding->array;
        else if (pointer == state->feedback.memory && letter == 'F')
            answer = state->feedback.array;
        else if (pointer == state->selection.memory && letter == 'I')
            answer = state->selection.array;
    }
    env->SetObjectArrayElement(params, 0, answer);
}

} // namespace

void glFeedbackBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jfloatArray buffer)
{
    keepBuffer<jfloat>(env, "glFeedbackBuffer", size, buffer, &kept::ContextState::feedback,
                       GL_FEEDBACK_BUFFER_POINTER, [&](GLfloat *memory, jint words) {
                           reinterpret_cast<void (*)(GLsizei, GLenum, GLfloat *)>(entry)(
                               words, type, memory);
                       });
}

void glSelectBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jintArray buffer)
{
    keepBuffer<jint>(env, "glSelectBuffer", size, buffer, &kept::ContextState::selection,
                     GL_SELECTION_BUFFER_POINTER, [&](jint *memory, jint words) {
                         reinterpret_cast<void (*)(GLsizei, GLuint *)>(entry)(
                             words, reinterpret_cast<GLuint *>(memory));
                     });
}

jint glRenderMode(JNIEnv *env, TarvekGLProc entry, jint mode)
{
    auto renderMode = reinterpret_cast<GLint (*)(GLenum)>(entry);
    Held state = kept::find();
    if (!state)
        return renderMode(mode);
    // Only a buffer of the library's that the GL writes has anything to
    // give; a GL that refuses the queries refuses the mode change too.
    GLint leaving = GL_RENDER;
    const void *written = nullptr;
    if (kept::readInteger(GL_RENDER_MODE, leaving) && leaving != GL_RENDER)
        kept::readPointer(leaving == GL_FEEDBACK ? GL_FEEDBACK_BUFFER_POINTER
                                                 : GL_SELECTION_BUFFER_POINTER,
                          written);
    jint result = renderMode(mode);
    // What the GL wrote: result values or hit records, the whole buffer on overflow.
    if (leaving == GL_FEEDBACK && written && written == state->feedback.memory) {
        const KeptBuffer &b = state->feedback;
        jint n = result < 0 ? b.size : std::min(result, b.size);
        n = std::min(n, env->GetArrayLength(static_cast<jfloatArray>(b.array)));
        env->SetFloatArrayRegion(static_cast<jfloatArray>(b.array), 0, n,
                                 static_cast<const jfloat *>(b.memory));
    } else if (leaving == GL_SELECT && written && written == state->selection.memory) {
        const KeptBuffer &b = state->selection;
        const auto *words = static_cast<const GLuint *>(b.memory);
        jint n = result < 0 ? b.size : selectionWords(words, b.size, result);
        n = std::min(n, env->GetArrayLength(static_cast<jintArray>(b.array)));
        env->SetIntArrayRegion(static_cast<jintArray>(b.array), 0, n,
                               static_cast<const jint *>(b.memory));
    }
    return result;
}

void glGetPointerv(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params,
                   char letter)
{
    getPointer(env, entry, pname, params, letter, "glGetPointerv");
}

void glGetPointervEXT(JNIEnv *env, TarvekGLProc entry, jint pname, jobjectArray params,
                      char letter)
{
    getPointer(env, entry, pname, params, letter, "glGetPointervEXT");
}

} // namespace tarvek::hand
