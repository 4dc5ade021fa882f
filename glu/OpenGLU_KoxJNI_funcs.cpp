// GLU binding library: the identification natives, GLU objects behind
// handles, callback registration and the polygon data the tessellator keeps.
// The plain wrappers are generated from glu/glu.catalogue. Built twice;
// TARVEK_JNI12 selects critical array access where no callback can run.
#include <cstdint>
#include <cstdlib>

#include "glu_frame.h"
#include "registrations.h"
#include "tarvek_ident.h"

static const char *_glu_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_glu_lib_vendor_ = TARVEK_VENDOR_TEXT;
static const char _glu_n_a_string[] = "GLU-String not avaiable !";

#define MSG_WRONG_WHICH "Wrong Callback-Function type (\"which\") !"
#define MSG_NULL_CALLBACK "%s: the callback object, method name and signature must not be null"
#define MSG_SHORT_LOCATION "gluTessVertex: the location has %d doubles, 3 needed"

namespace tarvek::glu {

namespace {

// Marks a block of ours; GLU hands back only pointers it was given.
constexpr uint64_t kBlockMagic = 0x74617276656b424cULL;

struct alignas(16) BlockHeader {
    uint64_t magic;
    uint64_t bytes;
};

BlockHeader *headerOf(const void *block)
{
    return (BlockHeader *)((unsigned char *)block - sizeof(BlockHeader));
}

// Frees the blocks of a polygon that is over.
void freeBlocks(std::vector<void *> &blocks)
{
    for (void *block : blocks)
        freeBlock(block);
    blocks.clear();
}

// Deletes the GLU object a handle names, then its registrations.
template <typename G>
void deleteObject(JNIEnv *env, jint handle, void (*destroy)(G *), const char *func)
{
    {
        Use<G> use(env, handle, func, true);
        if (!use)
            return;
        // Out of the table too before GLU deletes it.
        objects().remove(handle, kindOf<G>());
        // GLU may report an unfinished polygon while it deletes.
        destroy(use.get());
        use.object().glu = nullptr;
        freeBlocks(use.object().blocks);
    }
    tarvek::glu::removeRegistrations(handle);
}

template <typename G>
jint newObject(G *created)
{
    if (!created)
        return 0;
    return objects().add(kindOf<G>(), std::make_shared<Object>(kindOf<G>(), created));
}

// The Java strings of a registration as bytes, freed when it is done.
struct Texts {
    char *method = nullptr;
    char *signature = nullptr;
    ~Texts()
    {
        free(method);
        free(signature);
    }
};

// Records a registration for an object of kind G after the checks; install
// puts the native callback into GLU.
template <typename G>
void registerCallback(JNIEnv *env, jint handle, jint which, bool accepted, jobject object,
                      jstring method, jstring signature, const jint (&counts)[5],
                      const char *func, void (*install)(G *, GLenum, _GLUfuncptr),
                      _GLUfuncptr function)
{
    // A wrong code is the caller's mistake whatever the handle names.
    if (!accepted) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_WRONG_WHICH);
        return;
    }
    Use<G> use(env, handle, func);
    if (!use)
        return;
    // The dispatch asks the object for its class and looks the method up.
    if (!object || !method || !signature) {
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_NULL_CALLBACK, func);
        return;
    }
    Texts texts;
    texts.method = jnitoolsGetJavaString(env, method);
    if (texts.method)
        texts.signature = jnitoolsGetJavaString(env, signature);
    // A string that could not be had leaves its exception pending: nothing is installed.
    if (env->ExceptionCheck() || !signatureFits(env, which, texts.method, texts.signature, func))
        return;
    install(use.get(), (GLenum)which, function);
    tarvek::glu::addRegistration(env, object, texts.method, texts.signature, counts, handle, which,
                                 GetCurrentGLContext());
}

// Ends a polygon with GLU's end call, then frees what it kept.
void endPolygon(JNIEnv *env, jint tess, void (*end)(GLUtesselator *), const char *func)
{
    Use<GLUtesselator> use(env, tess, func);
    if (!use)
        return;
    end(use.get());
    freeBlocks(use.object().blocks);
}

// Starts a polygon; a dropped polygon's blocks go once GLU is done with them
// (it may still report the drop to the error callback with the old data).
void beginPolygon(JNIEnv *env, jint tess, bool old, void *data, const char *func)
{
    Use<GLUtesselator> use(env, tess, func);
    if (!use) {
        freeBlock(data);
        return;
    }
    std::vector<void *> dropped;
    dropped.swap(use.object().blocks);
    if (data)
        use.object().blocks.push_back(data);
    if (old)
        ::gluBeginPolygon(use.get());
    else
        ::gluTessBeginPolygon(use.get(), data);
    freeBlocks(dropped);
}

} // namespace

Object::~Object()
{
    freeBlocks(blocks);
}

void refuse(JNIEnv *env, Object::Refusal why, const char *func)
{
    const char *what = why == Object::Refusal::Deleted ? "was deleted by another thread"
                       : why == Object::Refusal::CallingBack
                           ? "is busy in a call that is calling back"
                           : "is in use by a call on another thread";
    jnitoolsThrowByName(env, GLU_ILLEGAL_STATE, "%s: the GLU object %s", func, what);
}

HandleTable<Object, Kind> &objects()
{
    // Never destroyed: threads may end after the static destructors have run.
    static HandleTable<Object, Kind> *table = new HandleTable<Object, Kind>;
    return *table;
}

void *newBlock(size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    BlockHeader *header = (BlockHeader *)calloc(1, sizeof(BlockHeader) + (bytes ? bytes : 1));
    if (!header)
        return nullptr;
    header->magic = kBlockMagic;
    header->bytes = bytes;
    return header + 1;
}

bool blockBytes(const void *block, size_t *bytes)
{
    if (!block || headerOf(block)->magic != kBlockMagic)
        return false;
    *bytes = (size_t)headerOf(block)->bytes;
    return true;
}

void freeBlock(void *block)
{
    if (!block)
        return;
    headerOf(block)->magic = 0;
    free(headerOf(block));
}

jstring gluText(JNIEnv *env, const GLubyte *text)
{
    return env->NewStringUTF(text ? (const char *)text : _glu_n_a_string);
}

jint gluNewTess(JNIEnv *)
{
    return newObject(::gluNewTess());
}

jint gluNewQuadric(JNIEnv *)
{
    return newObject(::gluNewQuadric());
}

jint gluNewNurbsRenderer(JNIEnv *)
{
    return newObject(::gluNewNurbsRenderer());
}

void gluDeleteTess(JNIEnv *env, jint tess)
{
    deleteObject<GLUtesselator>(env, tess, ::gluDeleteTess, "gluDeleteTess");
}

void gluDeleteQuadric(JNIEnv *env, jint quad)
{
    deleteObject<GLUquadric>(env, quad, ::gluDeleteQuadric, "gluDeleteQuadric");
}

void gluDeleteNurbsRenderer(JNIEnv *env, jint nurb)
{
    deleteObject<GLUnurbs>(env, nurb, ::gluDeleteNurbsRenderer, "gluDeleteNurbsRenderer");
}

void gluTessCallback(JNIEnv *env, jint tess, jint which, jobject object, jstring method,
                     jstring signature, jint n1, jint n2, jint n3, jint n4, jint n5)
{
    bool accepted = which >= GLU_TESS_BEGIN && which <= GLU_TESS_COMBINE_DATA;
    registerCallback<GLUtesselator>(env, tess, which, accepted, object, method, signature,
                                    {n1, n2, n3, n4, n5}, "gluTessCallback", ::gluTessCallback,
                                    accepted ? tessCallbackFunction(which) : nullptr);
}

void gluQuadricCallback(JNIEnv *env, jint quad, jint which, jobject object, jstring method,
                        jstring signature)
{
    registerCallback<GLUquadric>(env, quad, which, which == GLU_ERROR, object, method, signature,
                                 {0, 0, 0, 0, 0}, "gluQuadricCallback", ::gluQuadricCallback,
                                 errorCallbackFunction());
}

void gluNurbsCallback(JNIEnv *env, jint nurb, jint which, jobject object, jstring method,
                      jstring signature)
{
    registerCallback<GLUnurbs>(env, nurb, which, which == GLU_ERROR, object, method, signature,
                               {0, 0, 0, 0, 0}, "gluNurbsCallback", ::gluNurbsCallback,
                               errorCallbackFunction());
}

void gluBeginPolygon(JNIEnv *env, jint tess)
{
    beginPolygon(env, tess, true, nullptr, "gluBeginPolygon");
}

void gluEndPolygon(JNIEnv *env, jint tess)
{
    endPolygon(env, tess, ::gluEndPolygon, "gluEndPolygon");
}

void gluTessEndPolygon(JNIEnv *env, jint tess)
{
    endPolygon(env, tess, ::gluTessEndPolygon, "gluTessEndPolygon");
}

void tessBeginPolygon(JNIEnv *env, jint tess, void *data)
{
    beginPolygon(env, tess, false, data, "gluTessBeginPolygon");
}

// GLU reads the location during the call and keeps the data pointer until the polygon ends.
void tessVertex(JNIEnv *env, jint tess, jdoubleArray location, void *data)
{
    Use<GLUtesselator> use(env, tess, "gluTessVertex");
    if (!use) {
        freeBlock(data);
        return;
    }
    jsize length = location ? env->GetArrayLength(location) : 0;
    if (length < 3)
        jnitoolsThrowByName(env, JNITOOLS_ILLEGAL_ARGUMENT, MSG_SHORT_LOCATION, (int)length);
    GLdouble xyz[3];
    In<jdouble> lent;
    if (length < 3 || !lent.pin(env, location)) {
        freeBlock(data);
        return;
    }
    memcpy(xyz, lent.get(), sizeof xyz);
    lent.release(env);
    if (data)
        use.object().blocks.push_back(data);
    ::gluTessVertex(use.get(), xyz, data);
}

} // namespace tarvek::glu

extern "C" {

JNIEXPORT jstring JNICALL Java_tarvek_GLUFuncKoxJNI_getNativeVersion(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_glu_lib_version_);
}

JNIEXPORT jstring JNICALL Java_tarvek_GLUFuncKoxJNI_getNativeVendor(JNIEnv *env, jobject)
{
    return env->NewStringUTF(_glu_lib_vendor_);
}

} // extern "C"
