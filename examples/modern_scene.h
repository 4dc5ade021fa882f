// The modern demo's scene drawn from C: a lit torus from a vertex buffer and
// an element buffer through a vertex array object, drawn into a 4-sample
// framebuffer object with a depth buffer, resolved into a single-sample one
// and read back. The Java demo draws the same scene through the binding and
// compares the bytes.
#ifndef TARVEK_MODERN_SCENE_H
#define TARVEK_MODERN_SCENE_H

#include <string>
#include <vector>

namespace tarvek::demo {

struct ModernScene;

// The torus's mesh: position and normal of each vertex, interleaved (6
// floats a vertex), and two triangles for each quad as unsigned shorts.
std::vector<float> torusVertices();
std::vector<unsigned short> torusIndices();

// Makes the scene's shaders, buffers and framebuffers in the context current
// on the calling thread (OpenGL 3.3 core or later); null, with the reason in
// error, when the GL lacks an entry point or refuses a step.
ModernScene *createModernScene(int width, int height, std::string &error);

// One frame turned by angle (radians): draw, resolve, read back into rgba,
// width * height RGBA bytes, bottom row first.
void drawModernScene(ModernScene *scene, float angle, unsigned char *rgba);

// Deletes what createModernScene made; the same context must be current.
void destroyModernScene(ModernScene *scene);

} // namespace tarvek::demo

#endif
