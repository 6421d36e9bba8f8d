// The message queue's operations for the other sources of the web home. Only platform/web/
// includes this header.
#pragma once

#include "platform/platform.h"

// Forgets every queued message for `window`.
void purgeMessages(PlatformWindow* window);
