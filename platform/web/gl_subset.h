// The OpenGL 1.1 subset the renderer calls, over WebGL 1, as <GL/gl.h> and <GL/glu.h> declare
// it. Its limits:
// - primitives: GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_QUADS and GL_QUAD_STRIP;
//   each glBegin/glEnd becomes triangles, and the triangles of successive blocks go to WebGL
//   in one draw call until a state change (glEnable, glDisable, glBlendFunc, glCullFace,
//   glDepthFunc, glViewport, glClear, a matrix call) or the swap;
// - vertices: glVertex2f and glVertex3f with the current colour of glColor3f and glColor4f;
//   no normals, textures, lighting or fog;
// - matrices: glMatrixMode for GL_PROJECTION and GL_MODELVIEW, glLoadIdentity, gluOrtho2D and
//   glOrtho; the two are multiplied (in double, stored as float) for each draw;
// - state: what WebGL keeps with the same enum values: GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST,
//   glBlendFunc, glCullFace, glDepthFunc, glViewport, glClear;
// - at most BatchVertices vertices wait at once (a fuller batch is drawn early); a block
//   beyond BlockVertices vertices loses the rest; other calls are not provided.
#pragma once

constexpr int BatchVertices = 32768;
constexpr int BlockVertices = 4096;

// Draws the triangles that wait.
void glSubsetFlush();
