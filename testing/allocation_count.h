// Every heap allocation of the process while counting is on, told by where it came from: this
// library replaces malloc, calloc, realloc, the aligned allocators and operator new for the
// executable and every library it loads. Each allocation is filed under the object (the
// executable or a library) of its first return address outside the C and C++ runtimes.
// It takes the allocator that a sanitizer build needs for itself, so it is left out there.
#pragma once

#include <dlfcn.h>

// Looks up this executable and warms up the unwinder; once, before the first count.
void findExecutable();
const void* executableBase();

void startAllocationCounting();
void stopAllocationCounting();
void clearAllocationCounts();

// Allocations counted since the last clear that came from this executable's own code (the C
// runtime working on its behalf included), and those with no return address outside the
// runtimes at all.
long executableAllocations();
long unattributedAllocations();

// While set, called with every counted allocation: its return addresses from the first one
// outside the runtimes, and that object's dladdr record. Calls may come from several threads.
typedef void (*AllocationObserver)(void* const* frames, int count, const Dl_info& object);
void observeAllocations(AllocationObserver observer);
