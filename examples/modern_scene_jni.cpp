// The C scene for Java programs in the same process: the demo compares its
// own frame with it, the frame benchmark times it.
#include <jni.h>

#include <chrono>
#include <string>
#include <vector>

#include "modern_scene.h"

using tarvek::demo::ModernScene;

namespace {

// Lets Java programs own and drive the C scene through a handle. create turns the scene's pointer
// into a jlong, draw and timeFrames turn it back through sceneOf, and destroy ends its life, after
// which the handle must not be used. The scene's GL context has to be current on the thread that
// makes these calls. The mesh functions need no handle, since they compute their arrays anew on
// each call.
ModernScene *sceneOf(jlong handle)
{
    return reinterpret_cast<ModernScene *>(static_cast<intptr_t>(handle));
}

} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_tarvek_examples_ModernSceneInC_create(JNIEnv *env, jclass, jint width,
                                                                  jint height)
{
    std::string error;
    ModernScene *scene = tarvek::demo::createModernScene(width, height, error);
    if (!scene) {
        // When FindClass gives null it has left its own exception pending, so Java sees a failure
        // either way and never uses the 0 returned below.
        if (jclass failure = env->FindClass("java/lang/IllegalStateException"))
            env->ThrowNew(failure, ("the C scene cannot be made: " + error).c_str());
        return 0;
    }
    return static_cast<jlong>(reinterpret_cast<intptr_t>(scene));
}

// The Java side has checked that rgba holds width * height * 4 bytes.
JNIEXPORT void JNICALL Java_tarvek_examples_ModernSceneInC_draw(JNIEnv *env, jclass, jlong handle,
                                                               jint width, jint height,
                                                               jfloat angle, jbyteArray rgba)
{
    // Widening before the multiplication keeps the product out of 32-bit arithmetic; 640 by 480
    // gives 1,228,800 bytes.
    std::vector<unsigned char> pixels((size_t)width * (size_t)height * 4);
    tarvek::demo::drawModernScene(sceneOf(handle), angle, pixels.data());
    env->SetByteArrayRegion(rgba, 0, (jsize)pixels.size(), reinterpret_cast<const jbyte *>(pixels.data()));
}

// Nanoseconds for frames frames read back into C memory.
JNIEXPORT jlong JNICALL Java_tarvek_examples_ModernSceneInC_timeFrames(JNIEnv *, jclass,
                                                                      jlong handle, jint width,
                                                                      jint height, jfloat angle,
                                                                      jint frames)
{
    std::vector<unsigned char> pixels((size_t)width * (size_t)height * 4);
    // The buffer is allocated before the clock starts, so its cost stays out of the result, and a
    // steady clock cannot jump back during the run.
    auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < frames; i++)
        tarvek::demo::drawModernScene(sceneOf(handle), angle, pixels.data());
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
}

JNIEXPORT jfloatArray JNICALL Java_tarvek_examples_ModernSceneInC_vertices(JNIEnv *env, jclass)
{
    std::vector<float> vertices = tarvek::demo::torusVertices();
    jfloatArray out = env->NewFloatArray((jsize)vertices.size());
    // A null array means an OutOfMemoryError is already pending, so the copy is skipped and null
    // goes back.
    if (out)
        env->SetFloatArrayRegion(out, 0, (jsize)vertices.size(), vertices.data());
    return out;
}

JNIEXPORT jshortArray JNICALL Java_tarvek_examples_ModernSceneInC_indices(JNIEnv *env, jclass)
{
    std::vector<unsigned short> indices = tarvek::demo::torusIndices();
    jshortArray out = env->NewShortArray((jsize)indices.size());
    // Java has no unsigned short, so the 16 bits are copied unchanged: index 40000 reads as -25536
    // there until masked with 0xFFFF.
    if (out)
        env->SetShortArrayRegion(out, 0, (jsize)indices.size(),
                                 reinterpret_cast<const jshort *>(indices.data()));
    return out;
}

JNIEXPORT void JNICALL Java_tarvek_examples_ModernSceneInC_destroy(JNIEnv *, jclass, jlong handle)
{
    tarvek::demo::destroyModernScene(sceneOf(handle));
}

} // extern "C"
