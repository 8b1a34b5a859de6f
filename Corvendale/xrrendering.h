#ifndef XRRENDERING_H
#define XRRENDERING_H

// How the program's XR view renders, for the program and for everything that measures or tests
// its scene: one eye after the other, because the scene's extended environment cannot build
// its tone mapping for the two-eye pass, which then shows nothing but the clear colour. Call it
// before the first XR view starts; an explicit QT_QUICK3D_XR_DISABLE_MULTIVIEW is kept.
void configureXrRendering();

#endif // XRRENDERING_H
