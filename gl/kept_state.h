// What the GL binding keeps per GLX context for the pointers the GL holds
// after a call returns: client arrays, feedback and selection buffers.
//
// The GL is never handed a Java array's elements to keep. Each array given
// to a pointer call becomes a Binding: a global reference to the Java array
// and a block of library memory of the array's size, whose address the GL
// keeps. A drawing call copies, from the Java array into that block, exactly
// the bytes the GL will read, then calls the GL. The GL's own state
// (pointers, enables, the client attribute stack) stays the truth: after
// every call that changes it, the mirror is read back from the GL, and a
// block lives while the mirror or a stacked entry still names it.
#ifndef TARVEK_GL_KEPT_STATE_H
#define TARVEK_GL_KEPT_STATE_H

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <GL/gl.h>

namespace tarvek::kept {

// Bytes of one element of a Java array of an overload letter (B S I F D Z J).
size_t letterBytes(char letter);

// Library memory beyond a Java array's bytes, room for the largest offset of
// glInterleavedArrays' formats, so that a pointer the GL derives from the
// block still lies in it.
constexpr size_t kBindingSlack = 64;

// One Java array that a pointer call handed to the GL, and the library memory
// that the GL holds in its place.
struct Binding {
    jobject array = nullptr;        // global reference
    char letter = 'B';              // element type of the Java array
    size_t bytes = 0;               // the Java array's length in bytes
    unsigned char *memory = nullptr;
    int uses = 0;                   // slots and stacked entries naming it
};

// One client array of the GL as the GL holds it.
struct Slot {
    const void *pointer = nullptr;
    Binding *binding = nullptr;     // the library memory pointer lies in, if any
    size_t offset = 0;              // of pointer within binding->memory
    size_t elementBytes = 0;        // bytes the GL reads per array element
    size_t stride = 0;              // bytes between elements, never 0
    bool enabled = false;
};

// Slots in the order of the mirror; texture coordinates follow, one per unit.
enum SlotKind { kVertex, kNormal, kColor, kIndex, kEdgeFlag, kTexCoord };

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
    int units = 1;                  // texture coordinate sets of the GL
    int unitsSeen = 1;              // those ever client-active, from the first
    std::vector<Slot> slots;        // kTexCoord + units entries
    std::vector<Slot> readSlots;    // sync's reading of them, before it takes them
    std::vector<std::unique_ptr<Binding>> bindings;
    std::vector<std::vector<Binding *>> stack;  // one entry per pushed client attribute
    KeptBuffer feedback, selection;
    std::vector<unsigned char> indices;         // glDrawElements' copy of its indices
    bool keepAll = false;           // a stacked entry could not be recorded
    bool gone = false;              // the context was destroyed
};

// The state of the calling thread's current context, locked; empty when no
// context is current, or (find only) when nothing was kept for it yet.
class Held {
public:
    Held() = default;
    explicit Held(std::shared_ptr<ContextState> state);
    ContextState *operator->() const { return state_.get(); }
    ContextState &operator*() const { return *state_; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<ContextState> state_;
    std::unique_lock<std::mutex> guard_;
};
Held find();
// May throw OutOfMemoryError (and answer empty) when the state cannot be made.
Held findOrCreate(JNIEnv *env);

// A binding for a Java array (null: none); null with an exception pending
// when the memory or reference cannot be had. The state owns it; it is
// dropped by the next sync unless the GL took its memory.
Binding *newBinding(JNIEnv *env, ContextState &state, jarray array, char letter,
                    const char *func);

// Reads the client-array state, the client attribute stack depth and the
// feedback and selection pointers back from the GL, then drops what the GL
// can no longer reach; changes nothing where the GL refuses a query.
void sync(JNIEnv *env, ContextState &state);

// Replaces current with candidate when the GL now holds candidate's memory
// (pname: GL_FEEDBACK_BUFFER_POINTER or GL_SELECTION_BUFFER_POINTER) and
// releases the one the GL does not hold.
void settle(JNIEnv *env, KeptBuffer &current, KeptBuffer candidate, GLenum pname);
void releaseBuffer(JNIEnv *env, KeptBuffer &buffer);

// The binding whose memory the GL pointer lies in, or null.
Binding *bindingAt(ContextState &state, const void *pointer);

// The GL's name of a slot, for messages ("GL_COLOR_ARRAY").
const char *slotName(const ContextState &state, size_t slot, char *text, size_t size);

// Throws OutOfMemoryError "FUNC: no memory for N bytes" unless one is pending.
void throwOutOfMemory(JNIEnv *env, const char *func, size_t bytes);

// The GL's pointer or integer state into value; false, value untouched, when
// the GL refused the query (between glBegin and glEnd, a pname it lacks) or
// lacks the entry point. Never takes the program's GL error.
bool readPointer(GLenum pname, const void *&value);
bool readInteger(GLenum pname, GLint &value);

} // namespace tarvek::kept

#endif
