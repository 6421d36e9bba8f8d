// Counts every heap allocation while the real message loop draws a thousand frames headless,
// with keys and resizes, and tells the program's own allocations from SDL's and the driver's.
// bench/allocation_profile lists them per library and site.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "scene/particles.h"
#include "testing/allocation_count.h"
#include "testing/scripted_run.h"

namespace {

// Allocations made inside SDL's library, counted by the observer.
std::atomic<long> sdlAllocations{0};
void countSdl(void* const*, int, const Dl_info& object) {
    const char* slash = std::strrchr(object.dli_fname, '/');
    if (std::strncmp(slash ? slash + 1 : object.dli_fname, "libSDL2", 7) == 0) {
        ++sdlAllocations;
    }
}

// Called through volatile pointers, so that the compiler cannot drop an allocation that is
// freed at once.
void* (*volatile allocateBytes)(size_t) = std::malloc;
char* (*volatile duplicate)(const char*) = strdup;
void* (*volatile allocateInSdl)(size_t) = SDL_malloc;

// The counter itself: an allocation made here counts as the program's, one made by the C
// runtime on the program's behalf too, and one made inside SDL as SDL's.
TEST(NoAllocation, CounterTellsTheProgramsAllocationsFromALibrarys) {
    findExecutable();
    ASSERT_NE(executableBase(), nullptr);
    struct Case {
        const char* what;
        void (*allocate)();
        long program, sdl;
    } cases[] = {
        {"operator new", [] { ::operator delete(::operator new(24)); }, 1, 0},
        {"malloc", [] { std::free(allocateBytes(24)); }, 1, 0},
        {"strdup, inside the C runtime", [] { std::free(duplicate("ember")); }, 1, 0},
        {"SDL_malloc", [] { SDL_free(allocateInSdl(24)); }, 0, 1},
    };
    observeAllocations(countSdl);
    for (const Case& c : cases) {
        clearAllocationCounts();
        sdlAllocations = 0;
        startAllocationCounting();
        c.allocate();
        stopAllocationCounting();
        EXPECT_EQ(executableAllocations(), c.program) << c.what;
        EXPECT_EQ(sdlAllocations.load(), c.sdl) << c.what;
        EXPECT_EQ(unattributedAllocations(), 0) << c.what;
    }
    observeAllocations(nullptr);
    clearAllocationCounts();
}

TEST(NoAllocation, TheLoopAllocatesNothingOfItsOwnOverAThousandFrames) {
    findExecutable();
    clearAllocationCounts();
    const ScriptedRun run = runScriptedLoop();

    // The run was the one scripted: all frames, the resizes seen, the fire put out.
    EXPECT_EQ(run.status, 0) << "the loop ended with the quit code";
    EXPECT_GE(run.framesDrawn, ScriptedFrames);
    EXPECT_TRUE(run.waterPushed);
    EXPECT_EQ(particleCount, 0) << "the program closed itself once the last flame had died";
    EXPECT_GE(run.widthsSeen, 3) << "the resizes reached the window procedure";

    EXPECT_EQ(executableAllocations(), 0)
        << "the program's own code allocated after start-up; bench/allocation_profile lists "
           "its sites";
}

} // namespace
