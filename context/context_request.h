/* What a GLContext asks of the GL beyond the visual's features: a version,
 * a profile, debug and forward-compatible flags, and the least samples and
 * depth bits of the visual; and what the GL granted. */
#ifndef TARVEK_CONTEXT_REQUEST_H
#define TARVEK_CONTEXT_REQUEST_H

#include <cstddef>

#include <GL/glx.h>
#include <jni.h>

struct ContextRequest {
    int major = 0, minor = 0; /* 0.0: no version asked for */
    int profile = 0;          /* GLX profile bit; 0 for none */
    bool debug = false;
    bool forwardCompatible = false;
    int samples = 0;   /* least samples a pixel */
    int depthBits = 0; /* least depth size */

    /* Whether anything is asked for: then every attempt of the search makes
     * its context with glXCreateContextAttribsARB. */
    bool any() const;
};

/* Most entries of a glXCreateContextAttribsARB list, None included. */
const int kContextAttributes = 9;

/* The attribute list of glXCreateContextAttribsARB for the request. */
void contextAttributes(const ContextRequest &request, int list[kContextAttributes]);

/* "an OpenGL 4.6 core profile context", as the request names it. */
void describeRequest(const ContextRequest &request, char *text, size_t size);

/* Reads the request fields of the object; a field the class lacks asks for
 * nothing, and its lookup leaves no exception pending. */
void readContextRequest(JNIEnv *env, jobject obj, jclass clazz, ContextRequest &request);

/* The FBConfig of the visual; null when the screen has none for it. */
GLXFBConfig configOfVisual(Display *display, const XVisualInfo *vi);

/* Creates a context of the request on the visual's FBConfig; null when GLX
 * refuses it or offers no glXCreateContextAttribsARB. The caller traps X errors. */
GLXContext createRequestedContext(Display *display, const XVisualInfo *vi, GLXContext share,
                                  Bool direct, const ContextRequest &request);

/* What the GL of the current context tells of itself; profile is the GLX
 * profile bit. */
struct Granted {
    int major = 0, minor = 0, profile = 0;
    bool debug = false, forwardCompatible = false;
    int samples = 0, depthBits = 0;
};

/* Reads it with queries that raise no GL error in any version or profile;
 * false when the GL tells no version. */
bool queryGranted(Granted &g);

/* Reads what the GL of the current context granted (version, profile,
 * flags, samples, depth bits) into the object's fields, where it has them. */
void writeGrantedContext(JNIEnv *env, jobject obj, jclass clazz);

/* Keeps why a search for the request found nothing, when the request is the
 * reason: more samples or depth bits than any visual of the screen offers,
 * or the GL's refusal of the context (refusal: its X error code, 0 for none;
 * the thread's first X error names it). False when something else must
 * explain it. */
bool explainRefusedRequest(Display *display, const ContextRequest &request, int refusal);

#endif
