// Every heap allocation of the scripted headless run (a thousand frames and more with keys and
// resizes), per library and per site, in the loop's first frame and in its steady frames: where
// SDL, the OpenGL driver and the program allocate. The program's own sites are all listed; the
// test NoAllocation asserts that there are none. Usage: allocation_profile
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <string>

#include "scene/particles.h"
#include "testing/allocation_count.h"
#include "testing/scripted_run.h"

namespace {

// Every allocation is filed under its object and under its first return address there, its
// site. Names are copied when first seen, since the driver's libraries are unloaded before the
// report.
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
long untabled = 0; // allocations from libraries or sites beyond the tables' room
std::atomic_flag tablesLock = ATOMIC_FLAG_INIT;

void copyName(char* to, size_t size, const char* from) {
    const char* slash = from ? std::strrchr(from, '/') : nullptr;
    std::strncpy(to, slash ? slash + 1 : (from ? from : "?"), size - 1);
    to[size - 1] = '\0';
}

// The innermost return address in this executable among `frames`: what led there.
void* programCallIn(void* const* frames, int count) {
    for (int j = 0; j < count; ++j) {
        Dl_info outer;
        if (dladdr(frames[j], &outer) != 0 && outer.dli_fbase == executableBase()) {
            return frames[j];
        }
    }
    return nullptr;
}

void fileUnder(void* const* frames, int count, const Dl_info& info) {
    void* address = frames[0];
    const int frame = scriptedFrame();
    while (tablesLock.test_and_set(std::memory_order_acquire)) {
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
void report(int framesDrawn) {
    std::printf("Allocations from the loop's first frame to its end, %d frames:\n", framesDrawn);
    std::printf("  %-28s %9s %12s %14s\n", "where", "all", "first frame", "frames 700-999");
    for (int l = 0; l < libraryCount; ++l) {
        const Library& library = libraries[l];
        const bool own = library.base == executableBase();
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
    std::printf("  unattributed %ld, beyond the tables %ld\n", unattributedAllocations(), untabled);
}

} // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("Usage: allocation_profile\n", stderr);
        return 2;
    }
    findExecutable();
    clearAllocationCounts();
    observeAllocations(fileUnder);
    const ScriptedRun run = runScriptedLoop();
    observeAllocations(nullptr);
    report(run.framesDrawn);
    if (run.status != 0 || !run.waterPushed || particleCount != 0) {
        std::fprintf(stderr, "allocation_profile: the scripted run did not end as scripted\n");
        return 1;
    }
    return 0;
}
