// The work of one frame: its immediate-mode calls counted on their way to the real OpenGL
// (three caps, twelve bands, one fan per flame) and its heap allocations (none).
// This file replaces operator new and delete with malloc and free to count allocations; GCC
// would flag every inlined delete of a new'd pointer as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "render/frame.h"
#include "render/frame_inputs.h"
#include "scene/particles.h"
#include "tests/frame_fixture.h"

// ---- Counting the immediate-mode calls on their way to OpenGL ----
// The link wraps glBegin, glEnd, glVertex2f and glVertex3f; every call still reaches the real
// OpenGL, so the pixels are the real ones.

namespace {

struct Primitive {
    GLenum mode;
    int vertices2; // glVertex2f calls inside this glBegin/glEnd
    int vertices3; // glVertex3f calls inside this glBegin/glEnd
};

const int MaxRecorded = 4096;
Primitive recorded[MaxRecorded];
int recordedCount = 0;
bool recording = false;
bool insidePrimitive = false;
int strayVertices = 0; // vertices outside glBegin/glEnd while recording
int overflow = 0;

void startRecording() {
    recordedCount = 0;
    strayVertices = 0;
    overflow = 0;
    recording = true;
}

void countVertex(bool threeD) {
    if (!recording) {
        return;
    }
    if (!insidePrimitive || recordedCount == 0) {
        ++strayVertices;
        return;
    }
    Primitive& p = recorded[recordedCount - 1];
    (threeD ? p.vertices3 : p.vertices2) += 1;
}

// C++ heap allocations, counted while a frame runs.
bool countingAllocations = false;
int allocations = 0;

} // namespace

extern "C" {
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex2f(GLfloat x, GLfloat y);
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);

void __wrap_glBegin(GLenum mode) {
    insidePrimitive = true;
    if (recording) {
        if (recordedCount < MaxRecorded) {
            recorded[recordedCount++] = {mode, 0, 0};
        } else {
            ++overflow;
        }
    }
    __real_glBegin(mode);
}
void __wrap_glEnd() {
    insidePrimitive = false;
    __real_glEnd();
}
void __wrap_glVertex2f(GLfloat x, GLfloat y) {
    countVertex(false);
    __real_glVertex2f(x, y);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    countVertex(true);
    __real_glVertex3f(x, y, z);
}
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer brings its own operator new, which the OpenGL driver's LLVM also uses; the
// allocation checks are skipped in such a build.
constexpr bool AllocationsCounted = false;
#else
constexpr bool AllocationsCounted = true;
void* operator new(std::size_t size) {
    if (countingAllocations) {
        ++allocations;
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

// ---- The work of one frame ----

struct FrameWork {
    int logFans = 0, strips = 0, flameFans = 0, other = 0;
    int logFanVertices = 0, stripVertices = 0, flameVertices = 0;
    bool capsBeforeStrips = true, logsBeforeFlames = true;
};

FrameWork summarise() {
    FrameWork w;
    for (int i = 0; i < recordedCount; ++i) {
        const Primitive& p = recorded[i];
        if (p.mode == GL_TRIANGLE_FAN && p.vertices3 > 0 && p.vertices2 == 0) {
            w.capsBeforeStrips = w.capsBeforeStrips && w.strips == 0 && w.flameFans == 0;
            ++w.logFans;
            w.logFanVertices += p.vertices3;
            EXPECT_EQ(p.vertices3, 10) << "a log cap: its centre and nine rim points";
        } else if (p.mode == GL_QUAD_STRIP && p.vertices3 > 0 && p.vertices2 == 0) {
            w.logsBeforeFlames = w.logsBeforeFlames && w.flameFans == 0;
            ++w.strips;
            w.stripVertices += p.vertices3;
            EXPECT_EQ(p.vertices3, 18) << "a log band: nine pairs of ring points";
        } else if (p.mode == GL_TRIANGLE_FAN && p.vertices2 > 0 && p.vertices3 == 0) {
            ++w.flameFans;
            w.flameVertices += p.vertices2;
            EXPECT_EQ(p.vertices2, 8) << "a flame: its centre and seven rim vertices";
        } else {
            ++w.other;
        }
    }
    return w;
}

struct GpuCounts {
    GLuint vertices = 0, primitives = 0, generated = 0;
};

// One frame, counted by the link wrappers and by OpenGL's own statistics queries.
GpuCounts countedFrame(float time, float delta) {
    GLuint queries[3];
    glGenQueries(3, queries);
    glBeginQuery(GL_VERTICES_SUBMITTED_ARB, queries[0]);
    glBeginQuery(GL_PRIMITIVES_SUBMITTED_ARB, queries[1]);
    glBeginQuery(GL_PRIMITIVES_GENERATED, queries[2]);
    startRecording();
    allocations = 0;
    countingAllocations = true;
    frameAt(time, delta);
    countingAllocations = false;
    recording = false;
    glEndQuery(GL_VERTICES_SUBMITTED_ARB);
    glEndQuery(GL_PRIMITIVES_SUBMITTED_ARB);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GpuCounts c;
    glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &c.vertices);
    glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &c.primitives);
    glGetQueryObjectuiv(queries[2], GL_QUERY_RESULT, &c.generated);
    glDeleteQueries(3, queries);
    return c;
}

// llvmpipe compiles (with LLVM, in C++) a pipeline the first time a state is drawn. A few frames
// of logs and flames first, then a fresh start, so that only the frame's own allocations count.
void warmUpPipelines(RenderTest& test) {
    float t = 0.0f;
    for (int i = 0; i < 20; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    test.start(640, 480);
}

TEST_F(FrameTest, OneFrameIssuesThreeCapsTwelveBandsAndOneFanPerFlame) {
    warmUpPipelines(*this);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(std::strstr(extensions, "GL_ARB_pipeline_statistics_query"), nullptr)
        << "Mesa's llvmpipe counts submitted vertices and primitives";

    float t = 0.0f;
    struct Sample {
        const char* name;
        int frames; // frames of 0.01 s before the counted one
    };
    const Sample samples[] = {{"no flames", 0}, {"a young fire", 60}, {"a full fire", 340}};
    for (const Sample& s : samples) {
        for (int i = 0; i < s.frames; ++i) {
            t += 0.01f;
            frameAt(t, 0.01f);
        }
        const GpuCounts gpu = countedFrame(t, 0.0f);
        const FrameWork w = summarise();
        const int n = particleCount;
        std::printf("%s: %d log fans (%d vertices), %d strips (%d vertices), %d flame fans "
                    "(%d vertices); OpenGL: %u vertices, %u primitives submitted, %u generated\n",
                    s.name, w.logFans, w.logFanVertices, w.strips, w.stripVertices, w.flameFans,
                    w.flameVertices, gpu.vertices, gpu.primitives, gpu.generated);
        EXPECT_EQ(w.logFans, 3) << s.name << ": one cap per log";
        EXPECT_EQ(w.strips, 12) << s.name << ": four bands per log";
        EXPECT_EQ(w.flameFans, n) << s.name << ": one fan per live flame";
        EXPECT_EQ(w.other, 0) << s.name << ": nothing else is drawn";
        EXPECT_TRUE(w.capsBeforeStrips) << s.name << ": the caps come first";
        EXPECT_TRUE(w.logsBeforeFlames) << s.name << ": the flames come after the logs";
        EXPECT_EQ(strayVertices, 0) << s.name << ": every vertex inside glBegin/glEnd";
        EXPECT_EQ(overflow, 0);
        // Mesa re-sends the last vertices of a primitive that straddles a full vertex buffer,
        // so its vertex count may run a few over what the frame issued.
        const GLuint issued = GLuint(3 * 10 + 12 * 18 + 8 * n);
        EXPECT_GE(gpu.vertices, issued) << s.name << ": vertices OpenGL received";
        EXPECT_LE(gpu.vertices, issued + 8) << s.name << ": vertices OpenGL received";
        EXPECT_EQ(gpu.primitives, GLuint(3 * 8 + 12 * 8 + 6 * n))
            << s.name << ": 8 triangles per cap, 8 quads per band, 6 triangles per flame";
        if (AllocationsCounted) {
            EXPECT_EQ(allocations, 0) << s.name << ": a frame allocates nothing";
        }
    }
    EXPECT_GT(particleCount, 250) << "the full fire has about 300 flames";
}

TEST_F(FrameTest, FramesWithTitleUpdatesAllocateNothing) {
    if (!AllocationsCounted) {
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }
    warmUpPipelines(*this);
    float t = 0.0f;
    allocations = 0;
    countingAllocations = true;
    for (int i = 0; i < 250; ++i) {
        t += 0.01f;
        frameAt(t, 0.01f);
    }
    countingAllocations = false;
    EXPECT_NE(title(), "Emberlet") << "the title was reported during these frames";
    EXPECT_EQ(allocations, 0) << "250 frames and two title updates allocate nothing";
}

} // namespace
