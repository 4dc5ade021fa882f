// What the context library keeps per GLX context for the pointers the GL
// holds after a call returns: client arrays (classic and generic),
// feedback and selection buffers. The binding libraries reach it through
// tarvek_kept.h only.
//
// Each Java array given to a pointer call becomes a Binding: a global
// reference to the Java array and a block of library memory of the array's
// size, whose address the GL keeps. A drawing call copies, from the Java
// array into that block, exactly the bytes the GL will read, then calls the
// GL. The GL's own state stays the truth: after every call that changes it,
// what the call could change is read back from the GL, and a block lives
// while a slot, a stacked entry or a vertex array object still names it.
#ifndef TARVEK_CONTEXT_KEPT_STATE_H
#define TARVEK_CONTEXT_KEPT_STATE_H

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <GL/gl.h>

#include "tarvek_kept.h"

namespace tarvek::kept {

// Bytes of one element of a Java array of an overload letter (B S I F D Z J),
// or of a heap buffer's array (also C).
size_t letterBytes(char letter);

// Library memory beyond a Java array's bytes, room for the largest offset of
// glInterleavedArrays' formats, so that a pointer the GL derives from the
// block still lies in it.
constexpr size_t kBindingSlack = 64;

// One Java array that a pointer call handed to the GL, and the library memory
// that the GL holds in its place; or a direct buffer the GL reads in place.
struct Binding {
    jobject array = nullptr;        // global reference (a Java array or a direct buffer)
    char letter = 'B';              // element type of the Java array
    bool direct = false;            // memory is the buffer's own: nothing to copy or free
    size_t bytes = 0;               // the Java array's length in bytes
    unsigned char *memory = nullptr;
    int uses = 0;                   // slots, stacked entries and vertex array objects naming it
};

// One client array of the GL as the GL holds it.
struct Slot {
    const void *pointer = nullptr;
    Binding *binding = nullptr;     // the library memory pointer lies in, if any
    size_t offset = 0;              // of pointer within binding->memory
    size_t elementBytes = 0;        // bytes the GL reads per array element
    size_t stride = 0;              // bytes between elements, never 0
    GLint buffer = 0;               // the GL buffer it reads from: then the GL's alone
    bool enabled = false;

    // A draw must look at it: an array of the library's, or one the GL
    // would read through a null pointer.
    bool drawWork() const { return enabled && (binding || (!pointer && !buffer)); }
};

// Classic slots in the order of tarvek_kept.h; texture coordinates follow,
// one per unit; generic attributes are a vector of their own.
constexpr int kClassicKinds = TARVEK_KEPT_TEXTURE_COORD;
constexpr int kTexCoord = TARVEK_KEPT_TEXTURE_COORD;

// A buffer the GL writes while it renders in feedback or selection mode.
struct KeptBuffer {
    jobject array = nullptr;        // global reference
    void *memory = nullptr;
    jint size = 0;                  // in elements, as the GL was told
};

// Everything kept for one GLX context; used under its lock.
struct ContextState {
    std::mutex lock;
    JavaVM *vm = nullptr;
    int version = 0;                // major * 10 + minor
    bool classic = true;            // the context has the classic client arrays
    int units = 0;                  // texture coordinate sets of the GL
    int unitsSeen = 1;              // those ever client-active, from the first
    int activeUnit = 0;             // the client-active one, as last read
    int attribs = -1;               // GL_MAX_VERTEX_ATTRIBS, once asked
    GLint vertexArray = 0;          // the bound vertex array object
    std::vector<Slot> slots;        // kTexCoord + units entries
    std::vector<Slot> attribSlots;  // generic attributes ever named, from 0
    std::vector<Slot> readSlots;    // a whole read-back, before it takes them
    std::vector<Slot> readAttribs;
    std::vector<std::unique_ptr<Binding>> bindings;
    std::vector<std::vector<Binding *>> stack;  // one entry per pushed client attribute
    // Bindings that vertex array objects not bound now still name.
    std::map<GLint, std::vector<Binding *>> vertexArrays;
    KeptBuffer feedback, selection;
    std::vector<unsigned char> indices;         // an element draw's copy of its indices
    std::atomic<int> drawWork{0};   // slots whose drawWork() holds
    bool keepAll = false;           // a stacked entry could not be recorded
    bool gone = false;              // the context was destroyed
};

ContextState &of(TarvekKeptState *state);

// The binding whose memory the GL pointer lies in, or null.
Binding *bindingAt(ContextState &state, const void *pointer);

// The slot a call's array names (TARVEK_KEPT_*), or null when the GL has
// none such (a unit or attribute beyond its own).
Slot *slotOf(ContextState &state, int which);

// The GL's name of a slot, for messages ("GL_COLOR_ARRAY", "generic attribute 3").
const char *slotName(const ContextState &state, const Slot &slot, char *text, size_t size);

// Throws OutOfMemoryError "FUNC: no memory for N bytes" unless one is pending.
void throwOutOfMemory(JNIEnv *env, const char *func, size_t bytes);

// The GL's pointer or integer state into value; false, value untouched, when
// the GL refused the query (between glBegin and glEnd, a pname it lacks) or
// lacks the entry point. Never takes the program's GL error.
bool readPointer(GLenum pname, const void *&value);
bool readInteger(GLenum pname, GLint &value);

// Lets go of a feedback or selection buffer and its Java array.
void releaseBuffer(JNIEnv *env, KeptBuffer &buffer);

// Counts a draw that brought anything over, for this thread.
void countDraw();

// Lets go of everything kept for the GLX context, right before the context
// library destroys it.
void contextTeardown(void *glxContext);

// The name bound to a buffer target (binding: its query), 0 for none or
// where the context has no such target.
GLint boundBuffer(GLenum binding);

} // namespace tarvek::kept

#endif
