// The fixed ring of posted messages: the oldest at the head, the newest behind it; a message
// taken out of the middle closes up, so the rest stay in the order they were posted.
#include "platform/message_ring.h"

namespace {

int slot(const MessageRing& ring, int index) {
    return (ring.head + index) % MessageRing::Capacity;
}

// The place, counted from the oldest, of the first message for `window` (any when null); -1
// when there is none.
int find(const MessageRing& ring, HWND window) {
    for (int i = 0; i < ring.count; ++i) {
        if (!window || ring.entries[slot(ring, i)].message.hwnd == window) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool ringPost(MessageRing& ring, const QueuedMessage& entry) {
    if (ring.count == MessageRing::Capacity) {
        return false;
    }
    ring.entries[slot(ring, ring.count)] = entry;
    ++ring.count;
    return true;
}

bool ringPeek(const MessageRing& ring, HWND window, QueuedMessage* entry) {
    const int at = find(ring, window);
    if (at < 0) {
        return false;
    }
    *entry = ring.entries[slot(ring, at)];
    return true;
}

bool ringTake(MessageRing& ring, HWND window, QueuedMessage* entry) {
    const int at = find(ring, window);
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
