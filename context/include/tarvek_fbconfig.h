// The FBConfig of a visual: glXCreateContextAttribsARB takes an FBConfig, the
// open's search finds visuals. Shared by the context library and the plain-C
// baseline of its benchmark, so that both make a requested context alike.
#ifndef TARVEK_FBCONFIG_H
#define TARVEK_FBCONFIG_H

#include <GL/glx.h>
#include <X11/Xlib.h>

// Null when the screen has no FBConfig of that visual.
inline GLXFBConfig tarvekConfigOfVisual(Display *display, const XVisualInfo *vi)
{
    int count = 0;
    GLXFBConfig *configs = glXGetFBConfigs(display, vi->screen, &count);
    GLXFBConfig found = nullptr;
    for (int i = 0; configs && i < count && !found; i++) {
        int id = 0;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success &&
            (VisualID)id == vi->visualid)
            found = configs[i];
    }
    // The list only points at configurations GLX keeps for the connection.
    if (configs)
        XFree(configs);
    return found;
}

#endif
