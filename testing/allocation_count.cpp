// The replaced allocation functions and the attribution of each allocation to the object whose
// code asked for it, by the first return address outside the C and C++ runtimes.
#include "testing/allocation_count.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <execinfo.h>
#include <new>

// glibc's own allocator, under the names it keeps for replacements like this one (reserved
// names, since they are the C library's).
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
// Passes the allocation calls defined here on to glibc, after noteAllocation has had its chance to
// count them. With counting on, noteAllocation calls record, which walks the call stack to the
// first frame outside the runtimes, then raises a counter, calls the observer or does both. The
// flag, the counters and the observer are atomics because allocations can come from several
// threads. findExecutable has to run before counting starts: it stores the base address that
// record compares with, as a plain pointer.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<bool> counting{false};
// True while this thread is inside record, so that allocations made by the stack walk, dladdr or
// the observer go uncounted instead of recursing without end.
thread_local bool insideHook = false;
const void* executable = nullptr;
std::atomic<long> fromExecutable{0};
std::atomic<long> unattributed{0};
std::atomic<AllocationObserver> observer{nullptr};

// Compares the file name after the last slash by prefix, so a versioned path such as
// /usr/lib/libc.so.6 still matches "libc.so".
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

void record() {
    // The walk stops at 32 frames; when none of those examined lies outside the runtimes, the
    // allocation is unattributed.
    void* frames[32];
    const int depth = backtrace(frames, 32);
    // frames[0] is this function, frames[1] the allocation function of this file.
    for (int i = 2; i < depth; ++i) {
        Dl_info info;
        // dladdr gives 0 for an address in no loaded object; such a frame is passed over like a
        // runtime one.
        if (dladdr(frames[i], &info) != 0 && info.dli_fname && !isRuntime(info.dli_fname)) {
            // An allocation whose first outside frame is in another library raises neither
            // counter; only the observer sees it.
            if (info.dli_fbase == executable) {
                ++fromExecutable;
            }
            // Loaded once, so that another thread clearing the observer cannot turn it null
            // between the test and the call. The frames passed on lie in this function's array and
            // are gone once it returns.
            if (AllocationObserver observe = observer.load()) {
                observe(frames + i, depth - i, info);
            }
            return;
        }
    }
    ++unattributed;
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
    // operator new has to return a non-null pointer even for size 0, where malloc may give null,
    // so one byte is requested.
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

void findExecutable() {
    Dl_info self;
    // The object holding this function is taken as the executable, so this code must be linked
    // into the program itself, not into a shared library.
    if (dladdr(reinterpret_cast<void*>(&findExecutable), &self) != 0) {
        executable = self.dli_fbase;
    }
    void* warm[4];
    backtrace(warm, 4); // the unwinder loads itself on first use, with allocations of its own
}

const void* executableBase() {
    return executable;
}

void startAllocationCounting() {
    counting.store(true);
}

void stopAllocationCounting() {
    counting.store(false);
}

// Two separate stores: an allocation counted on another thread can fall between them, so the pair
// is only consistent if nothing is being counted meanwhile.
void clearAllocationCounts() {
    fromExecutable = 0;
    unattributed = 0;
}

long executableAllocations() {
    return fromExecutable.load();
}

long unattributedAllocations() {
    return unattributed.load();
}

void observeAllocations(AllocationObserver observe) {
    observer.store(observe);
}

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
// Each call counts as one allocation, even when the block shrinks or stays where it is.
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
    // Clearing the lowest set bit leaves 0 only for a power of two: 24 & 23 is 16, so 24 is
    // refused. A refused call is not counted.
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
// The alignment is not needed here: blocks from __libc_memalign go back through the same
// __libc_free.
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
