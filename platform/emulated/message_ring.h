// The ring of posted messages that the emulated Win32 keeps in place of a system queue: fixed
// storage, first in first out, each message with the key state its home noted beside it.
// Plain C++ over the contract's types.
#pragma once

#include "platform/platform.h"

// One queued message and what was noted when it was made: the modifier keys down (KeyModifier
// bits, platform/emulated/keyboard.h) and, for a key, the character it types (-1 for none).
struct QueuedMessage {
    MSG message;
    int modifiers;
    int character;
};

// Which messages a peek looks at, as PeekMessageA's arguments say: those of one window, or of
// any window and the thread (null), or of the thread alone (`threadOnly`, PeekMessageA's -1);
// and numbers from `first` to `last`, every number when both are 0.
struct MessageFilter {
    HWND window = nullptr;
    bool threadOnly = false;
    UINT first = 0;
    UINT last = 0;
};

struct MessageRing {
    static constexpr int Capacity = 256;
    QueuedMessage entries[Capacity] = {};
    int head = 0; // the oldest message
    int count = 0;
};

// True when the filter lets `message` through.
bool filterPasses(const MessageFilter& filter, const MSG& message);

// Adds a message after the others; false, and nothing added, when the ring is full.
bool ringPost(MessageRing& ring, const QueuedMessage& entry);

// The oldest message the filter lets through, copied to `entry`; false when there is none.
bool ringPeek(const MessageRing& ring, const MessageFilter& filter, QueuedMessage* entry);

// As ringPeek, and the message leaves the ring; the others keep their order.
bool ringTake(MessageRing& ring, const MessageFilter& filter, QueuedMessage* entry);

// Forgets every message for `window` (the thread's for null); the others keep their order.
void ringPurge(MessageRing& ring, HWND window);

// Forgets every message.
void ringClear(MessageRing& ring);
