// The fixed ring of posted messages: the oldest at the head, the newest behind it; a message
// taken out of the middle closes up, so the rest stay in the order they were posted.
#include "platform/emulated/message_ring.h"

namespace {

int slot(const MessageRing& ring, int index) {
    return (ring.head + index) % MessageRing::Capacity;
}

// The place, counted from the oldest, of the first message the filter lets through; -1 when
// there is none.
int find(const MessageRing& ring, const MessageFilter& filter) {
    for (int i = 0; i < ring.count; ++i) {
        if (filterPasses(filter, ring.entries[slot(ring, i)].message)) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool filterPasses(const MessageFilter& filter, const MSG& message) {
    if (filter.threadOnly ? message.hwnd != nullptr
                          : filter.window != nullptr && message.hwnd != filter.window) {
        return false;
    }
    if (filter.first == 0 && filter.last == 0) {
        return true;
    }
    return message.message >= filter.first && message.message <= filter.last;
}

bool ringPost(MessageRing& ring, const QueuedMessage& entry) {
    if (ring.count == MessageRing::Capacity) {
        return false;
    }
    ring.entries[slot(ring, ring.count)] = entry;
    ++ring.count;
    return true;
}

bool ringPeek(const MessageRing& ring, const MessageFilter& filter, QueuedMessage* entry) {
    const int at = find(ring, filter);
    if (at < 0) {
        return false;
    }
    *entry = ring.entries[slot(ring, at)];
    return true;
}

bool ringTake(MessageRing& ring, const MessageFilter& filter, QueuedMessage* entry) {
    const int at = find(ring, filter);
    if (at < 0) {
        return false;
    }
    *entry = ring.entries[slot(ring, at)];
    for (int i = at; i > 0; --i) { // the older ones move up one, into the gap
        ring.entries[slot(ring, i)] = ring.entries[slot(ring, i - 1)];
    }
    ring.head = slot(ring, 1);
    --ring.count;
    return true;
}

void ringPurge(MessageRing& ring, HWND window) {
    int kept = 0;
    for (int i = 0; i < ring.count; ++i) {
        if (ring.entries[slot(ring, i)].message.hwnd != window) {
            ring.entries[slot(ring, kept)] = ring.entries[slot(ring, i)];
            ++kept;
        }
    }
    ring.count = kept;
}

void ringClear(MessageRing& ring) {
    ring.head = 0;
    ring.count = 0;
}
