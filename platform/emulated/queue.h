// The message queue of the emulated Win32, as the homes feed it: PeekMessageA, GetMessageA,
// PostMessageA, PostQuitMessage, TranslateMessage, GetKeyState, DispatchMessageA and
// DefWindowProcA are defined over it (queue.cpp), as Win32 documents them.
#pragma once

#include "platform/emulated/message_ring.h"
#include "platform/platform.h"

// Queues a message from the system's events; false, and nothing queued, when the queue is full.
bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message with the key state noted beside it (postKeyPress).
bool postNotedMessage(const QueuedMessage& entry);

// True while PeekMessageA would give a message: one posted, the quit, or a paint.
bool messagesWaiting();

// Forgets every queued message for the window, which is being destroyed; the thread's stay.
void purgeWindowMessages(HWND window);

// An empty queue, no quit posted and no key noted, as at the start.
void resetQueue();
