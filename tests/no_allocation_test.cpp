// Counts every heap allocation while the real message loop draws a thousand frames headless,
// with keys and resizes, and tells the program's own allocations from SDL's and the driver's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <string>

#include "app/win_main.h"
#include "platform/platform.h"
#include "platform/platform_testing.h"
#include "render/frame.h"
#include "render/frame_inputs.h"
#include "scene/particles.h"
#include "scene/scene_state.h"
#include "testing/shell_state.h"

// glibc's own allocator, under the names it keeps for replacements like this one.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// ---- where an allocation came from ----

std::atomic<bool> counting{false};
thread_local bool insideHook = false;

// Every allocation is filed under the object (the executable or a library) of the first
// return address outside the C and C++ runtimes, and under that address, its site. Names are
// copied when first seen, since the driver's libraries are unloaded before the report.
struct Library {
    const void* base;
    char name[64];
    long count;
    long inFirstFrame;
    long inSteadyFrames;
};
struct Site {
    void* address;
    void* programCall; // the innermost return address in this executable: what led there
    int library;
    char symbol[128];
    long count;
};
constexpr int MaxLibraries = 32;
constexpr int MaxSites = 1024;
Library libraries[MaxLibraries];
int libraryCount = 0;
Site sites[MaxSites];
int siteCount = 0;
long unattributed = 0; // no frame outside the runtimes (an unwinder that found none)
long untabled = 0;     // allocations from libraries or sites beyond the tables' room
std::atomic_flag tablesLock = ATOMIC_FLAG_INIT;

const void* executableBase = nullptr;
long executableAllocations = 0; // kept apart, so that no full table can hide one

// The frame being drawn (1 for the loop's first); frames after the last change of the run
// show what the steady state costs.
std::atomic<int> currentFrame{0};
constexpr int SteadyFrom = 700, SteadyTo = 1000;

bool isRuntime(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* runtimes[] = {"libc.so", "libstdc++.so", "libm.so", "libgcc_s.so", "ld-linux"};
    for (const char* runtime : runtimes) {
        if (std::strncmp(name, runtime, std::strlen(runtime)) == 0) {
            return true;
        }
    }
    return false;
}

void copyName(char* to, size_t size, const char* from) {
    const char* slash = from ? std::strrchr(from, '/') : nullptr;
    std::strncpy(to, slash ? slash + 1 : (from ? from : "?"), size - 1);
    to[size - 1] = '\0';
}

void lockTables() {
    while (tablesLock.test_and_set(std::memory_order_acquire)) {
    }
}

// The innermost return address in this executable among `frames`: what led there.
void* programCallIn(void* const* frames, int count) {
    for (int j = 0; j < count; ++j) {
        Dl_info outer;
        if (dladdr(frames[j], &outer) != 0 && outer.dli_fbase == executableBase) {
            return frames[j];
        }
    }
    return nullptr;
}

// `frames` starts at the allocation's first return address outside the runtimes.
void fileUnder(void* const* frames, int count, const Dl_info& info) {
    void* address = frames[0];
    const int frame = currentFrame.load(std::memory_order_relaxed);
    lockTables();
    if (info.dli_fbase == executableBase) {
        ++executableAllocations;
    }
    int l = 0;
    while (l < libraryCount && libraries[l].base != info.dli_fbase) {
        ++l;
    }
    if (l == libraryCount && libraryCount < MaxLibraries) {
        libraries[l] = Library{info.dli_fbase, {}, 0, 0, 0};
        copyName(libraries[l].name, sizeof libraries[l].name, info.dli_fname);
        ++libraryCount;
    }
    if (l < libraryCount) {
        Library& library = libraries[l];
        ++library.count;
        library.inFirstFrame += frame == 1 ? 1 : 0;
        library.inSteadyFrames += frame >= SteadyFrom && frame < SteadyTo ? 1 : 0;
        int k = 0;
        while (k < siteCount && sites[k].address != address) {
            ++k;
        }
        if (k == siteCount && siteCount < MaxSites) {
            sites[k] = Site{address, programCallIn(frames, count), l, {}, 0};
            std::strncpy(sites[k].symbol, info.dli_sname ? info.dli_sname : "",
                         sizeof sites[k].symbol - 1);
            ++siteCount;
        }
        if (k < siteCount) {
            ++sites[k].count;
        } else {
            ++untabled;
        }
    } else {
        ++untabled;
    }
    tablesLock.clear(std::memory_order_release);
}

void record() {
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // frames[0] is this function, frames[1] the allocation function of this file.
    for (int i = 2; i < depth; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_fname && !isRuntime(info.dli_fname)) {
            fileUnder(frames + i, depth - i, info);
            return;
        }
    }
    lockTables();
    ++unattributed;
    tablesLock.clear(std::memory_order_release);
}

void noteAllocation() {
    if (!counting.load(std::memory_order_relaxed) || insideHook) {
        return;
    }
    insideHook = true;
    record();
    insideHook = false;
}

void* allocateOrThrow(size_t size) {
    noteAllocation();
    void* block = __libc_malloc(size ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment) {
    noteAllocation();
    void* block = __libc_memalign(size_t(alignment), size ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

} // namespace

// ---- the replaced allocation functions, for this executable and every library it loads ----

extern "C" {
void* malloc(size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    noteAllocation();
    return __libc_realloc(block, size);
}
void free(void* block) {
    __libc_free(block);
}
void* memalign(size_t alignment, size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return 22; // EINVAL
    }
    noteAllocation();
    void* block = __libc_memalign(alignment, size);
    if (!block) {
        return 12; // ENOMEM
    }
    *out = block;
    return 0;
}
}

void* operator new(size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](size_t size) {
    return allocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return __libc_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return allocateAlignedOrThrow(size, alignment);
}
void operator delete(void* block) noexcept {
    __libc_free(block);
}
void operator delete[](void* block) noexcept {
    __libc_free(block);
}
void operator delete(void* block, size_t) noexcept {
    __libc_free(block);
}
void operator delete[](void* block, size_t) noexcept {
    __libc_free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    __libc_free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    __libc_free(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
    __libc_free(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
    __libc_free(block);
}

namespace {

// ---- the scripted run ----

constexpr int FramesToDraw = 1000;
// The title is set once a second: the run lasts long enough for it to change twice.
constexpr float LeastSeconds = 2.2f;

int framesDrawn = 0;
int keysPushed = 0;
int resizesMade = 0;
bool waterPushed = false;
int32_t widthsSeen[4];
int widthsSeenCount = 0;

void pushKey(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event = keyDownEvent(mainWindow, key, scancode);
    SDL_PushEvent(&event);
    ++keysPushed;
}

void resize(int width, int height) {
    SDL_SetWindowSize(SDL_GetWindowFromID(platformWindowId(mainWindow)), width, height);
    ++resizesMade;
}

// Called with every message the loop dispatches, between its passes: the first one starts the
// count, and the frames drawn so far decide which keys and resizes come next.
void drive(const MSG* message) {
    counting.store(true);
    if (message->message != WM_PAINT) {
        return;
    }
    ++framesDrawn;
    currentFrame.store(framesDrawn);
    switch (framesDrawn) {
    case 100:
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); // the camera turns: meshes rebuilt every frame
        break;
    case 200:
        resize(800, 450); // wider than 4:3
        break;
    case 300:
        pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); // pause
        pushKey(SDLK_q, SDL_SCANCODE_Q);           // a key that is no command
        break;
    case 400:
        pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); // resume
        resize(400, 600);                          // narrower than 4:3
        break;
    case 600:
        resize(640, 480);
        pushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); // the camera stops
        break;
    default:
        break;
    }
    if (widthsSeenCount < 4 &&
        (widthsSeenCount == 0 || widthsSeen[widthsSeenCount - 1] != clientWidth)) {
        widthsSeen[widthsSeenCount++] = clientWidth;
    }
    // Water on the fire once the thousand frames are drawn: the program then ends by itself.
    if (!waterPushed && framesDrawn >= FramesToDraw && elapsed >= LeastSeconds) {
        pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        waterPushed = true;
    }
}

std::string plainName(const char* symbol) {
    if (!symbol[0]) {
        return "(static function)";
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : symbol;
    std::free(plain);
    return name.size() > 90 ? name.substr(0, 87) + "..." : name;
}

// Each library's count, in the first frame and in the steady frames, with its busiest sites;
// every site of the program's own.
void report() {
    std::printf("Allocations from the loop's first frame to its end, %d frames:\n", framesDrawn);
    std::printf("  %-28s %9s %12s %14s\n", "where", "all", "first frame", "frames 700-999");
    for (int l = 0; l < libraryCount; ++l) {
        const Library& library = libraries[l];
        const bool own = library.base == executableBase;
        std::printf("  %-28s %9ld %12ld %14ld\n",
                    own ? "the program (this executable)" : library.name, library.count,
                    library.inFirstFrame, library.inSteadyFrames);
        // The busiest sites of a library; all of the program's.
        bool shown[MaxSites] = {};
        for (int top = 0; top < (own ? MaxSites : 3); ++top) {
            int best = -1;
            for (int k = 0; k < siteCount; ++k) {
                if (sites[k].library == l && !shown[k] &&
                    (best < 0 || sites[k].count > sites[best].count)) {
                    best = k;
                }
            }
            if (best < 0) {
                break;
            }
            shown[best] = true;
            const Site& site = sites[best];
            std::string from;
            Dl_info call;
            if (!own && site.programCall && dladdr(site.programCall, &call) != 0 &&
                call.dli_sname) {
                from = ", in a call from " + plainName(call.dli_sname);
            }
            std::printf("      %9ld  +0x%lx %s%s\n", site.count,
                        long(uintptr_t(site.address) - uintptr_t(library.base)),
                        plainName(site.symbol).c_str(), from.c_str());
        }
    }
    std::printf("  unattributed %ld, beyond the tables %ld\n", unattributed, untabled);
}

void clearTables() {
    libraryCount = 0;
    siteCount = 0;
    unattributed = 0;
    untabled = 0;
    executableAllocations = 0;
}

long countOf(const char* libraryPrefix) {
    long count = 0;
    for (int l = 0; l < libraryCount; ++l) {
        if (std::strncmp(libraries[l].name, libraryPrefix, std::strlen(libraryPrefix)) == 0) {
            count += libraries[l].count;
        }
    }
    return count;
}

void findExecutable() {
    Dl_info self;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&findExecutable), &self), 0);
    executableBase = self.dli_fbase;
    void* warm[4];
    backtrace(warm, 4); // the unwinder loads itself on first use, with allocations of its own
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
    for (const Case& c : cases) {
        clearTables();
        counting.store(true);
        c.allocate();
        counting.store(false);
        EXPECT_EQ(executableAllocations, c.program) << c.what;
        EXPECT_EQ(countOf("libSDL2"), c.sdl) << c.what;
        EXPECT_EQ(unattributed, 0) << c.what;
    }
    clearTables();
}

TEST(NoAllocation, TheLoopAllocatesNothingOfItsOwnOverAThousandFrames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    findExecutable();
    clearTables();

    platformSetMessageBoxAnswer(IDOK);
    platformObserveDispatch(drive);
    static char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    counting.store(false);
    platformObserveDispatch(nullptr);
    platformSetMessageBoxAnswer(0);

    // The run was the one scripted: all frames, keys, resizes, the fire put out.
    EXPECT_EQ(status, 0) << "the loop ended with the quit code";
    EXPECT_GE(framesDrawn, FramesToDraw);
    EXPECT_EQ(keysPushed, 6);
    EXPECT_EQ(resizesMade, 3);
    EXPECT_TRUE(waterPushed);
    EXPECT_EQ(particleCount, 0) << "the program closed itself once the last flame had died";
    EXPECT_GE(widthsSeenCount, 3) << "the resizes reached the window procedure";

    report();
    EXPECT_EQ(executableAllocations, 0)
        << "the program's own code allocated after start-up (its sites are listed above)";
}

} // namespace
