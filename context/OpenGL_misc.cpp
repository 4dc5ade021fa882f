// Library frame of the context library: load hooks, identification,
// type self-test and the GL entry-point resolver.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "glj_internal.h"
#include "handles.h"
#include "tarvek_debug.h"
#include "tarvek_ident.h"
#include "tarvek_pixel_layout.h"
#include "xerror.h"

static const char *_lib_version_ = TARVEK_VERSION_TEXT;
static const char *_lib_vendor_ = TARVEK_VENDOR_TEXT;

std::atomic<jboolean> verbose{JNI_FALSE};

extern "C" {

// Reports JNI 1.1 in both variants; nothing is set up here.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *, void *)
{
    return JNI_VERSION_1_1;
}

// Nothing is torn down at unload.
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM *, void *)
{
}

JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljGetNativeLibVersionNative(JNIEnv *env, jclass)
{
    return env->NewStringUTF(_lib_version_);
}

JNIEXPORT jstring JNICALL Java_tarvek_GLContext_gljGetNativeLibVendorNative(JNIEnv *env, jclass)
{
    return env->NewStringUTF(_lib_vendor_);
}

// Every check is fixed at build time; a failing one is named on standard error.
TARVEK_EXPORT jboolean testJavaGLTypes(jboolean verboseFlag)
{
    struct Check {
        bool holds;
        const char *message;
    };
    static const Check checks[] = {
        {(jint)((jlong)0xaaff) == (jint)0xaaff, "(jint)((jlong)0xaaff) != (jint)0xaaff\n"},
        {sizeof(GLUtriangulatorObj *) <= sizeof(jlong), "(GLUtriangulatorObj *) > (jlong)\n"},
        {sizeof(GLUnurbsObj *) <= sizeof(jlong), "(GLUnurbsObj *) > (jlong)\n"},
        {sizeof(GLUquadricObj *) <= sizeof(jlong), "(GLUquadricObj *) > (jlong)\n"},
        {sizeof(GLvoid *) <= sizeof(jbyte *), "(GLvoid *) > (jbyte *)\n"},
        {sizeof(GLbyte) == sizeof(jbyte), "GLbyte != jbyte\n"},
        {sizeof(GLshort) == sizeof(jshort), "GLshort != jshort\n"},
        {sizeof(GLint) == sizeof(jint), "GLint != jint\n"},
        {sizeof(GLsizei) == sizeof(jint), "GLsizei != jint\n"},
        {sizeof(GLfloat) == sizeof(jfloat), "GLfloat != jfloat\n"},
        {sizeof(GLclampf) == sizeof(jfloat), "GLclampf != jfloat\n"},
        {sizeof(GLdouble) == sizeof(jdouble), "GLdouble != jdouble\n"},
        {sizeof(GLclampd) == sizeof(jdouble), "GLclampd != jdouble\n"},
        {sizeof(GLubyte) == sizeof(jboolean), "GLubyte != jboolean\n"},
        {sizeof(GLboolean) == sizeof(jboolean), "GLboolean != jboolean\n"},
        {sizeof(GLushort) == sizeof(jshort), "GLushort != jshort\n"},
        {sizeof(void *) <= sizeof(jlong), "(void *) > (jlong)\n"},
        {sizeof(GLuint) == sizeof(jint), "GLuint != jint\n"},
        {sizeof(GLenum) == sizeof(jint), "GLenum != jint\n"},
        {sizeof(GLbitfield) == sizeof(jint), "GLbitfield != jint\n"},
    };
    jboolean ok = JNI_TRUE;
    for (const Check &check : checks) {
        if (!check.holds) {
            fputs(check.message, stderr);
            ok = JNI_FALSE;
        }
    }
    if (!verboseFlag)
        return ok;

    struct Size {
        const char *format;
        int size;
    };
    static const Size table[] = {
        {"GLbyte %d\n", (int)sizeof(GLbyte)},       {"GLshort %d\n", (int)sizeof(GLshort)},
        {"GLint %d\n", (int)sizeof(GLint)},         {"GLfloat %d\n", (int)sizeof(GLfloat)},
        {"GLdouble %d\n", (int)sizeof(GLdouble)},   {"GLubyte %d\n", (int)sizeof(GLubyte)},
        {"GLboolean %d\n", (int)sizeof(GLboolean)}, {"GLushort %d\n", (int)sizeof(GLushort)},
        {"GLuint %d\n", (int)sizeof(GLuint)},       {"GLenum %d\n", (int)sizeof(GLenum)},
        {"GLbitfield %d\n", (int)sizeof(GLbitfield)}, {"\njboolean %d\n", (int)sizeof(jboolean)},
        {"jbyte %d\n", (int)sizeof(jbyte)},         {"jchar %d\n", (int)sizeof(jchar)},
        {"jshort %d\n", (int)sizeof(jshort)},       {"jint %d\n", (int)sizeof(jint)},
        {"jlong %d\n", (int)sizeof(jlong)},         {"jfloat %d\n", (int)sizeof(jfloat)},
        {"jdouble %d\n", (int)sizeof(jdouble)},
    };
    for (const Size &row : table)
        fprintf(stderr, row.format, row.size);
    fflush(stderr);
    return ok;
}

JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljCheckGLTypesNative(JNIEnv *, jclass)
{
    return testJavaGLTypes(JNI_TRUE);
}

} // extern "C"

// ---------------------------------------------------------------------------
// GL entry-point resolver

typedef TarvekGLProc (*LookupFunction)(const GLubyte *);

static LookupFunction __glXGetProcAddress = nullptr;
static std::atomic<int> __firstAccess{1};
static std::mutex searchMutex;

static const char *const lookupNames[] = {"glXGetProcAddressARB", "glXGetProcAddressEXT",
                                          "glXGetProcAddress"};
static const int openMode = RTLD_LAZY | RTLD_GLOBAL;

// Every resolver message goes to standard output, followed by a flush of all streams.
static void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(nullptr);
}

// A machine without GL development packages has only the versioned name.
static void *openOpenGLLibrary()
{
    void *handle = dlopen("libGL.so", openMode);
    if (!handle)
        handle = dlopen("libGL.so.1", openMode);
    if (!handle)
        say("cannot access OpenGL library libGL.so\n");
    return handle;
}

static void findLookupFunction(void *library, const char *libraryName, int verboseFlag)
{
    for (const char *name : lookupNames) {
        if (__glXGetProcAddress)
            break;
        __glXGetProcAddress = (LookupFunction)dlsym(library, name);
        if (__glXGetProcAddress && verboseFlag)
            say("found %s in %s\n", name, libraryName);
    }
}

// Runs once per process. A library in which the lookup function was found
// stays open, so that the stored function stays callable.
static void searchLookupFunction(int verboseFlag)
{
    void *gl = openOpenGLLibrary();
    if (gl) {
        findLookupFunction(gl, "libGL.so", verboseFlag);
        if (!__glXGetProcAddress) {
            dlclose(gl);
            say("cannot find glXGetProcAddress* in OpenGL library libGL.so\n");
            void *glx = dlopen("libglx.so", openMode);
            if (!glx) {
                say("cannot access GLX library libglx.so\n");
            } else {
                findLookupFunction(glx, "libglx.so", verboseFlag);
                if (!__glXGetProcAddress)
                    dlclose(glx);
            }
        }
    }
    if (!__glXGetProcAddress)
        say("cannot find glXGetProcAddress* in GLX library libglx.so\n");
}

extern "C" TARVEK_EXPORT TarvekGLProc getGLProcAddressHelper(const char *name, int *method,
                                                             int reportFailure, int verboseFlag)
{
    // Concurrent first requests wait for one search; later ones take no lock.
    if (__firstAccess.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(searchMutex);
        if (__firstAccess.load(std::memory_order_relaxed))
            searchLookupFunction(verboseFlag);
        __firstAccess.store(0, std::memory_order_release);
    }

    TarvekGLProc address = nullptr;
    int code = 1;
    if (__glXGetProcAddress)
        address = __glXGetProcAddress((const GLubyte *)name);
    if (!address) {
        code = 2;
        if (void *gl = openOpenGLLibrary()) {
            address = (TarvekGLProc)dlsym(gl, name);
            // A found address must outlive this request, so its library stays open.
            if (!address)
                dlclose(gl);
        }
    }
    if (!address && (reportFailure || verboseFlag))
        say("%s (%d): not implemented !\n", name, code);
    else if (address && verboseFlag)
        say("%s (%d): loaded !\n", name, code);
    if (method)
        *method = code;
    return address;
}

extern "C" JNIEXPORT jboolean JNICALL Java_tarvek_GLContext_gljTestGLProc(JNIEnv *env, jclass,
                                                                          jstring name,
                                                                          jboolean verboseFlag)
{
    if (!name)
        return JNI_FALSE;
    const char *chars = env->GetStringUTFChars(name, nullptr);
    if (!chars)
        return JNI_FALSE;
    int method = 0;
    TarvekGLProc address = getGLProcAddressHelper(chars, &method, 0, verboseFlag);
    env->ReleaseStringUTFChars(name, chars);
    return address ? JNI_TRUE : JNI_FALSE;
}

// ---------------------------------------------------------------------------
// Pixel readback and offscreen copy

namespace {

// Bytes that glReadPixels writes under the pack state of the readback (rows
// of width pixels, alignment 1); -1 for a format or type it does not know.
long long readSize(jint width, jint height, GLenum format, GLenum type)
{
    return tarvek::pixel::transferBytes(2, width, 0, 0, 1, 0, 0, width, height, 1, (int)format,
                                        (int)type);
}

// The one diagnostic line of a refused readback.
void readbackRefused(const char *what, long long length, long long needed)
{
    if (needed < 0)
        fprintf(stderr, "Tarvek ERROR: gljReadPixelGL2AWT: pixel format or type not known\n");
    else
        fprintf(stderr,
                "Tarvek ERROR: gljReadPixelGL2AWT: %s array too short (%lld elements, %lld "
                "needed)\n",
                what, length, needed);
    fflush(stderr);
}

const GLenum pixelStoreNames[12] = {
    GL_PACK_SWAP_BYTES,   GL_PACK_LSB_FIRST,     GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,
    GL_PACK_SKIP_PIXELS,  GL_PACK_ALIGNMENT,     GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,
    GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,   GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT,
};

// Reads the rectangle into pixels with tightly packed rows, leaving the
// pixel-store state as it was; the read buffer stays selected. Given a row
// size, the rows come in bands, and each band goes to the consumer (first
// row, count) while it is still in the cache.
template <typename Consumer>
void readPixels(jint x, jint y, jint width, jint height, jint format, jint type, jint buffer,
                void *pixels, size_t rowBytes, Consumer consume)
{
    GLint saved[12] = {};
    for (int i = 0; i < 12; i++)
        glGetIntegerv(pixelStoreNames[i], &saved[i]);
    const GLint packed[6] = {0, 1, width, 0, 0, 1};
    for (int i = 0; i < 12; i++)
        glPixelStorei(pixelStoreNames[i], packed[i % 6]);
    glReadBuffer((GLenum)buffer);
    if (rowBytes == 0 || height <= 0) {
        glReadPixels(x, y, width, height, (GLenum)format, (GLenum)type, pixels);
    } else {
        const jint band = (jint)std::max<size_t>(1, (64 * 1024) / rowBytes);
        for (jint first = 0; first < height; first += band) {
            jint rows = std::min(band, height - first);
            glReadPixels(x, y + first, width, rows, (GLenum)format, (GLenum)type,
                         (unsigned char *)pixels + (size_t)first * rowBytes);
            consume(first, rows);
        }
    }
    for (int i = 0; i < 12; i++)
        glPixelStorei(pixelStoreNames[i], saved[i]);
}

// The read in one piece, as GL gives it.
void readPixels(jint x, jint y, jint width, jint height, jint format, jint type, jint buffer,
                void *pixels)
{
    readPixels(x, y, width, height, format, type, buffer, pixels, 0, [](jint, jint) {});
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const bool littleEndian = true;
#else
const bool littleEndian = false;
#endif

// One RGBA pixel as 0xAARRGGBB. Read as a little-endian word it is
// 0xAABBGGRR: only red and blue trade places.
inline uint32_t argbOfRGBA(const unsigned char *src)
{
    if (!littleEndian)
        return (uint32_t)src[3] << 24 | (uint32_t)src[0] << 16 | (uint32_t)src[1] << 8 | src[2];
    uint32_t p;
    memcpy(&p, src, 4);
    return (p & 0xFF00FF00u) | (p << 16 & 0x00FF0000u) | (p >> 16 & 0x000000FFu);
}

// A row of RGBA pixels; four at a time where SSE2 is there (every x86-64),
// so that the pass runs at the speed of memory.
void convertRowRGBA(const unsigned char *src, uint32_t *dst, jint width)
{
    jint c = 0;
#if defined(__SSE2__)
    if (littleEndian) {
        const __m128i keep = _mm_set1_epi32((int)0xFF00FF00u);
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; c + 4 <= width; c += 4) {
            __m128i p = _mm_loadu_si128((const __m128i *)(src + 4 * (size_t)c));
            __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
            __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
            _mm_storeu_si128((__m128i *)(dst + c),
                             _mm_or_si128(_mm_and_si128(p, keep), _mm_or_si128(red, blue)));
        }
    }
#endif
    for (; c < width; c++)
        dst[c] = argbOfRGBA(src + 4 * (size_t)c);
}

// Turns the bottom-up rows first to first + rows - 1 of 3 or 4 bytes a pixel
// into top-down 0xAARRGGBB ints.
void convertToARGB(const unsigned char *pixels, jint *dst, jint width, jint height, jint first,
                   jint rows, bool withAlpha)
{
    size_t stride = (size_t)width * (withAlpha ? 4 : 3);
    const unsigned char *src = pixels + (size_t)first * stride;
    for (jint r = first; r < first + rows; r++, src += stride) {
        uint32_t *row = (uint32_t *)dst + (size_t)(height - 1 - r) * (size_t)width;
        if (withAlpha) {
            convertRowRGBA(src, row, width);
        } else {
            const unsigned char *pixel = src;
            for (jint c = 0; c < width; c++, pixel += 3)
                row[c] = 0xFF000000u | (uint32_t)pixel[0] << 16 | (uint32_t)pixel[1] << 8 |
                         pixel[2];
        }
    }
}

} // namespace

extern "C" {

// Reads pixels of the current context into a byte array, bottom row first.
JNIEXPORT void JNICALL Java_tarvek_GLContext_gljReadPixelGL2AWT__IIIIIII_3B(
    JNIEnv *env, jobject, jint x, jint y, jint width, jint height, jint format, jint type,
    jint buffer, jbyteArray pixels)
{
    // Debug messages of the read reach Java after the arrays are released.
    tarvek::DebugDeferral<true> deferral(env);
    if (!pixels)
        return;
    jsize length = env->GetArrayLength(pixels);
    long long needed = readSize(width, height, (GLenum)format, (GLenum)type);
    if (needed < 0 || needed > length) {
        readbackRefused("byte", length, needed);
        return;
    }
    jbyte *elements = env->GetByteArrayElements(pixels, nullptr);
    if (!elements)
        return;
    readPixels(x, y, width, height, format, type, buffer, elements);
    glFlush();
    glFinish();
    // Written data goes back whether or not a copy was reported.
    env->ReleaseByteArrayElements(pixels, elements, 0);
}

// Reads pixels of the current context into a byte array and converts them
// into ARGB ints, top row first.
JNIEXPORT void JNICALL Java_tarvek_GLContext_gljReadPixelGL2AWT__IIIIIII_3B_3I(
    JNIEnv *env, jobject, jint x, jint y, jint width, jint height, jint format, jint type,
    jint buffer, jbyteArray pixels, jintArray argb)
{
    // Debug messages of the read reach Java after the arrays are released.
    tarvek::DebugDeferral<true> deferral(env);
    if (!pixels || !argb)
        return;
    jsize length = env->GetArrayLength(pixels);
    jsize argbLength = env->GetArrayLength(argb);
    long long needed = readSize(width, height, (GLenum)format, (GLenum)type);
    long long count = width > 0 && height > 0 ? (long long)width * height : 0;
    long long converted = count * (format == GL_RGBA ? 4 : 3);
    if (needed < 0 || needed > length || converted > length) {
        readbackRefused("byte", length, needed < 0 ? needed : std::max(needed, converted));
        return;
    }
    if (count > argbLength) {
        readbackRefused("int", argbLength, count);
        return;
    }
    jbyte *elements = env->GetByteArrayElements(pixels, nullptr);
    if (!elements)
        return;
    jint *ints = env->GetIntArrayElements(argb, nullptr);
    if (!ints) {
        env->ReleaseByteArrayElements(pixels, elements, JNI_ABORT);
        return;
    }
    const bool withAlpha = format == GL_RGBA;
    const unsigned char *bytes = (const unsigned char *)elements;
    // In bands when the bytes are those the conversion takes (one a
    // component), so that it finds them in the cache; else in one piece.
    size_t rowBytes = (size_t)width * (withAlpha ? 4 : 3);
    bool banded = count && type == GL_UNSIGNED_BYTE &&
                  readSize(1, 1, (GLenum)format, (GLenum)type) == (withAlpha ? 4 : 3) &&
                  (long long)y + height <= INT_MAX;
    readPixels(x, y, width, height, format, type, buffer, elements, banded ? rowBytes : 0,
               [&](jint first, jint rows) {
                   convertToARGB(bytes, ints, width, height, first, rows, withAlpha);
               });
    if (count && !banded)
        convertToARGB(bytes, ints, width, height, 0, height, withAlpha);
    env->ReleaseByteArrayElements(pixels, elements, 0);
    env->ReleaseIntArrayElements(argb, ints, 0);
}

// Copies the raw image of an offscreen context's X pixmap into an int array.
JNIEXPORT void JNICALL Java_tarvek_GLContext_gljCpyOffScrnImg2Buffer__III_3I(
    JNIEnv *env, jobject obj, jint width, jint height, jint format, jintArray dest)
{
    jclass clazz = env->GetObjectClass(obj);
    if (!clazz)
        return;
    jint handles[2] = {0, 0};
    static const char *const names[2] = {"displayHandle", "pixmapHandle"};
    for (int i = 0; i < 2; i++) {
        jfieldID id = env->GetFieldID(clazz, names[i], "I");
        if (env->ExceptionCheck())
            return; // the NoSuchFieldError stays for the caller
        handles[i] = env->GetIntField(obj, id);
    }
    jint pixmap = handles[1];
    if (pixmap == 0 || !dest)
        return;

    jsize length = env->GetArrayLength(dest);
    jint *elements = env->GetIntArrayElements(dest, nullptr);
    if (!elements)
        return;
    unsigned long planes = AllPlanes;
    const char *formatLine = "format not supported - guessing RGBA!!\n";
    if (format == GL_RGBA) {
        formatLine = "format RGBA!!\n";
    } else if (format == GL_RGB) {
        planes = 0x00FFFFFF;
        formatLine = "format RGB!!\n";
    }
    XImage *image = nullptr;
    // A display handle the table does not know fares like a refused fetch.
    if (GljContextRef entry = gljHandlesByDisplay(handles[0])) {
        std::lock_guard<std::mutex> using_(entry->use);
        XErrorTrap trap(entry->display);
        image = XGetImage(entry->display, (Drawable)(unsigned)pixmap, 0, 0, (unsigned)width,
                          (unsigned)height, planes, ZPixmap);
        if (trap.sync() && image) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    fputs(formatLine, stdout);
    if (!image) {
        fputs("invalid image ...\n", stdout);
    } else {
        printf("width %d height %d\n", width, height);
        printf("depth %d, bytes_per_line %d, width %d, height %d\n", image->depth,
               image->bytes_per_line, image->width, image->height);
        long long imageSize = (long long)image->bytes_per_line * image->height;
        long long arraySize = (long long)length * 4;
        printf("sizeof dest-array: %d bytes\n", (int)arraySize);
        printf("sizeof image bpl*height: %d bytes\n", (int)imageSize);
        jsize ints = (jsize)(std::min(imageSize, arraySize) / 4);
        env->SetIntArrayRegion(dest, 0, ints, (const jint *)image->data);
        printf("copied ..\n");
        XDestroyImage(image);
    }
    env->ReleaseIntArrayElements(dest, elements, JNI_ABORT);
}

// The byte form has nothing to copy into.
JNIEXPORT void JNICALL Java_tarvek_GLContext_gljCpyOffScrnImg2Buffer__III_3B(JNIEnv *, jobject,
                                                                             jint, jint, jint,
                                                                             jbyteArray)
{
}

} // extern "C"
