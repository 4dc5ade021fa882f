// Feedback and selection buffers, which the GL writes while it renders in
// those modes, and glGetPointerv, which answers with the Java array behind a
// pointer the GL holds.
#include <cstdio>

#include "kept_pointers.h"
#include "tarvek_lend.h"

namespace tarvek::hand {

namespace {

using kept::Held;

// A glFeedbackBuffer or glSelectBuffer call: the GL writes library memory of
// the size asked for; the Java array, held until the GL lets go of the
// memory, receives what it wrote when glRenderMode leaves the mode.
template <typename Call>
void keepBuffer(JNIEnv *env, const char *func, jint size, jarray array, int which, Call call)
{
    // The GL writes size words through the buffer later: a null or short one
    // is refused here; a negative size is the GL's to refuse.
    if (!hasElements(env, array, size, func, "buffer"))
        return;
    Held state(tarvekKeptHold(env));
    if (!state) {
        // Nothing of ours could stay behind it: the GL gets no buffer to write.
        if (!env->ExceptionCheck())
            call(nullptr);
        return;
    }
    tarvekKeptKeepBuffer(env, state.get(), which, func, array, size, &kept::bufferCall<Call>,
                         &call);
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
    if (Held state{tarvekKeptFind()})
        answer = tarvekKeptArrayAt(state.get(), pointer, letter);
    env->SetObjectArrayElement(params, 0, answer);
}

} // namespace

void glFeedbackBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jint type, jfloatArray buffer)
{
    keepBuffer(env, "glFeedbackBuffer", size, buffer, 0, [&](void *memory) {
        reinterpret_cast<void (*)(GLsizei, GLenum, GLfloat *)>(entry)(
            size, type, static_cast<GLfloat *>(memory));
    });
}

void glSelectBuffer(JNIEnv *env, TarvekGLProc entry, jint size, jintArray buffer)
{
    keepBuffer(env, "glSelectBuffer", size, buffer, 1, [&](void *memory) {
        reinterpret_cast<void (*)(GLsizei, GLuint *)>(entry)(size, static_cast<GLuint *>(memory));
    });
}

jint glRenderMode(JNIEnv *env, TarvekGLProc entry, jint mode)
{
    auto renderMode = [&] { return reinterpret_cast<GLint (*)(GLenum)>(entry)(mode); };
    Held state{tarvekKeptFind()};
    if (!state)
        return renderMode();
    return tarvekKeptRenderMode(env, state.get(), &kept::renderModeCall<decltype(renderMode)>,
                                &renderMode);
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
