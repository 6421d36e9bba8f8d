// The ring of posted messages that the SDL and web homes keep in place of a system queue: fixed
// storage, first in first out, each message with the key state its home noted beside it.
// Plain C++ over the contract's types; each home feeds it from its own events.
#pragma once

#include "platform/platform.h"

// One queued message and what its home noted when it was made: the modifier flags down (in
// the home's own bits) and, for a key, the character it types (-1 for none).
struct QueuedMessage {
    MSG message;
    int modifiers;
    int character;
};

struct MessageRing {
    static constexpr int Capacity = 256;
    QueuedMessage entries[Capacity] = {};
    int head = 0; // the oldest message
    int count = 0;
};

// Adds a message after the others; false, and nothing added, when the ring is full.
bool ringPost(MessageRing& ring, const QueuedMessage& entry);

// The oldest message for `window`, or for any window when it is null, copied to `entry`;
// false when there is none.
bool ringPeek(const MessageRing& ring, HWND window, QueuedMessage* entry);

// As ringPeek, and the message leaves the ring; the others keep their order.
bool ringTake(MessageRing& ring, HWND window, QueuedMessage* entry);

// Forgets every message for `window`; the others keep their order.
void ringPurge(MessageRing& ring, HWND window);

// Forgets every message.
void ringClear(MessageRing& ring);
