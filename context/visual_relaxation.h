/* The wanted features of a visual search and the step that relaxes them
 * after a failed attempt. Pure: it touches no X connection. */
#ifndef TARVEK_VISUAL_RELAXATION_H
#define TARVEK_VISUAL_RELAXATION_H

#include <jni.h>

/* The five wanted features of a search. */
struct Features {
    jboolean doubleBuffer;
    jboolean stereo;
    jboolean rgba;
    int stencilBits;
    int accumSize;
};

/* Where a search stands between attempts: the features and window choice of
 * the next attempt, and which way of finding a visual is still open. */
struct SearchStage {
    Features want;
    jboolean ownWindow;
    bool chooseVisual;    /* glXChooseVisual first; the feature scan alone once it is false */
    bool doubledThisPass; /* offscreen, double buffering is tried once a pass */
};

/* The stage of a search's first attempt. */
SearchStage firstStage(const Features &asked, jboolean ownWindow);

/* Moves the stage on after a failed attempt: an own window first (on screen),
 * then one feature less at a time, then a second pass without
 * glXChooseVisual. False when nothing is left to try. */
bool relaxSearch(SearchStage &stage, const Features &asked, bool offscreen);

#endif
