// The GL 1.1 subset over WebGL 1: immediate-mode blocks become triangles in one static batch,
// drawn with one call per state change; the fixed-function state goes straight to WebGL.
#include "platform/web/gl_subset.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/web/page.h"
#include "platform/web/page_boundary.h"

namespace {

// Vertices collect in an open block with the colour current at that moment, and glEnd cuts the
// block into triangles appended to a shared batch. The batch stores untransformed positions, and
// one combined matrix is applied to all of it at draw time. So each call that changes a matrix or
// WebGL state first flushes the batch, letting waiting triangles draw under the state they were
// issued with. The matrix product is rebuilt only at a flush that finds it stale.
struct Vertex {
    float x, y, z, r, g, b, a;
};

Vertex batch[BatchVertices]; // triangles waiting for their draw call
int batchCount = 0;
Vertex block[BlockVertices]; // the vertices of the open glBegin block
int blockCount = 0;
GLenum blockMode = 0;
bool inBlock = false;
float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Column-major, as OpenGL keeps them.
float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float* currentMatrix = modelview;
float transform[16];
bool transformStale = true;

// Computes into = into * by, so `by` acts on a vertex first, as OpenGL's matrix calls require. The
// product is built in a temporary because every column of the result still reads the old `into`.
void multiply(float* into, const double* by) {
    float result[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += double(into[k * 4 + row]) * by[column * 4 + k];
            }
            result[column * 4 + row] = float(sum);
        }
    }
    for (int i = 0; i < 16; ++i) {
        into[i] = result[i];
    }
}

// Makes room for the whole triangle first, so a flush never splits one. As 32768 is not a multiple
// of 3, a full batch stops at 32766 vertices. The indices point into `block`, which a flush leaves
// alone.
void addTriangle(int a, int b, int c) {
    if (batchCount + 3 > BatchVertices) {
        glSubsetFlush();
    }
    batch[batchCount++] = block[a];
    batch[batchCount++] = block[b];
    batch[batchCount++] = block[c];
}

void addVertex(float x, float y, float z) {
    if (!inBlock || blockCount == BlockVertices) {
        return;
    }
    block[blockCount++] = Vertex{x, y, z, color[0], color[1], color[2], color[3]};
}

} // namespace

void glSubsetFlush() {
    if (batchCount == 0) {
        return;
    }
    // An empty batch returns before this, so the flag stays set until a draw needs the product.
    if (transformStale) {
        for (int i = 0; i < 16; ++i) {
            transform[i] = projection[i];
        }
        double by[16];
        for (int i = 0; i < 16; ++i) {
            by[i] = double(modelview[i]);
        }
        // Projection times modelview: a vertex goes through modelview first.
        multiply(transform, by);
        transformStale = false;
    }
    emberletGlDraw(&batch[0].x, batchCount, transform);
    batchCount = 0;
}

void glBegin(GLenum mode) {
    inBlock = true;
    blockMode = mode;
    blockCount = 0;
}

// The block's primitives as triangles that keep each one's winding, so culling sees the same
// front faces.
void glEnd() {
    if (!inBlock) {
        return;
    }
    inBlock = false;
    const int n = blockCount;
    switch (blockMode) {
    case GL_TRIANGLES:
        // Leftover vertices are dropped: 7 vertices give two triangles.
        for (int i = 0; i + 2 < n; i += 3) {
            addTriangle(i, i + 1, i + 2);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 1; i + 1 < n; ++i) {
            addTriangle(0, i, i + 1);
        }
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0) {
                addTriangle(i, i + 1, i + 2);
            } else {
                // Odd triangles swap their first two corners, since a strip's winding alternates:
                // i = 1 gives 2, 1, 3.
                addTriangle(i + 1, i, i + 2);
            }
        }
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4) {
            addTriangle(i, i + 1, i + 2);
            addTriangle(i, i + 2, i + 3);
        }
        break;
    case GL_QUAD_STRIP:
        // A quad strip's corners come in pairs, so the outline of the first quad runs 0, 1, 3, 2,
        // cut here into 0, 1, 3 and 0, 3, 2.
        for (int i = 0; i + 3 < n; i += 2) {
            addTriangle(i, i + 1, i + 3);
            addTriangle(i, i + 3, i + 2);
        }
        break;
    default:
        break;
    }
}

void glVertex2f(GLfloat x, GLfloat y) {
    addVertex(x, y, 0.0f);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    addVertex(x, y, z);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glColor4f(red, green, blue, 1.0f);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    color[3] = alpha;
}

void glMatrixMode(GLenum mode) {
    // Needs no flush, as it only picks which matrix later calls change; any mode but GL_PROJECTION
    // picks modelview.
    currentMatrix = mode == GL_PROJECTION ? projection : modelview;
}

void glLoadIdentity() {
    glSubsetFlush();
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal.
        currentMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    transformStale = true;
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar) {
    glSubsetFlush();
    // Each group of four is a column, the last one the translation. With left 0 and right 640, x
    // is scaled by 2/640 and moved by -1, so 0 lands on -1 and 640 on 1. Equal bounds on an axis
    // would divide by zero.
    const double ortho[16] = {2.0 / (right - left),
                              0.0,
                              0.0,
                              0.0,
                              0.0,
                              2.0 / (top - bottom),
                              0.0,
                              0.0,
                              0.0,
                              0.0,
                              -2.0 / (zFar - zNear),
                              0.0,
                              -(right + left) / (right - left),
                              -(top + bottom) / (top - bottom),
                              -(zFar + zNear) / (zFar - zNear),
                              1.0};
    multiply(currentMatrix, ortho);
    transformStale = true;
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    glOrtho(left, right, bottom, top, -1.0, 1.0);
}

void glEnable(GLenum capability) {
    glSubsetFlush();
    emberletGlSet(PageGlEnable, int(capability), 0);
}

void glDisable(GLenum capability) {
    glSubsetFlush();
    emberletGlSet(PageGlDisable, int(capability), 0);
}

void glBlendFunc(GLenum source, GLenum destination) {
    glSubsetFlush();
    emberletGlSet(PageGlBlendFunc, int(source), int(destination));
}

void glCullFace(GLenum face) {
    glSubsetFlush();
    emberletGlSet(PageGlCullFace, int(face), 0);
}

void glDepthFunc(GLenum function) {
    glSubsetFlush();
    emberletGlSet(PageGlDepthFunc, int(function), 0);
}

void glClear(GLbitfield mask) {
    // Triangles issued before the clear must be drawn before it, or they would appear on top of
    // the cleared canvas.
    glSubsetFlush();
    emberletGlSet(PageGlClear, int(mask), 0);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glSubsetFlush();
    emberletGlViewport(x, y, width, height);
}
