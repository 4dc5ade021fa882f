// The relaxation of a visual search's wanted features.
#include "visual_relaxation.h"

SearchStage firstStage(const Features &asked, jboolean ownWindow)
{
    return SearchStage{asked, ownWindow, true, false};
}

// The first branch that applies makes the one change for the next attempt, so the order of the
// branches is the order in which features are given up. On screen with 8 stencil bits, rgba and
// double buffering asked for, successive failures give an own window, no stencil, no rgba, a
// single buffer, then the second pass.
bool relaxSearch(SearchStage &s, const Features &asked, bool offscreen)
{
    Features &f = s.want;
    if (!s.ownWindow && !offscreen) {
        f = asked;
        s.ownWindow = JNI_TRUE;
    } else if (f.accumSize > 0 && offscreen) {
        f.accumSize = 0;
    } else if (!f.doubleBuffer && offscreen && !s.doubledThisPass) {
        // Offscreen this and the single-buffer step below undo each other.
        f.doubleBuffer = JNI_TRUE;
        s.doubledThisPass = true;
    } else if (f.stencilBits > 0) {
        f.stencilBits = 0;
    } else if (f.stereo) {
        f.stereo = JNI_FALSE;
    } else if (f.rgba) {
        f.rgba = JNI_FALSE;
    } else if (f.doubleBuffer) {
        f.doubleBuffer = JNI_FALSE;
    } else if (s.chooseVisual) {
        // The second pass starts again from everything asked for; chooseVisual stays false from
        // here on, so this branch runs once and the search ends.
        f = asked;
        s.ownWindow = JNI_FALSE;
        s.chooseVisual = false;
        s.doubledThisPass = false;
    } else {
        return false;
    }
    return true;
}
