// The message queue's one operation for the other sources: forgetting a window's messages.
#pragma once

#include "platform/platform.h"

// Forgets every queued message for `window` (all of them, and the quit, for null).
void purgeMessages(PlatformWindow* window);
