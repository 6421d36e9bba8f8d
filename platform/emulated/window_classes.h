// The window classes of the emulated Win32: RegisterClassA and LoadCursorA are defined over
// this table (window_classes.cpp); each home makes its windows of the classes found here.
#pragma once

#include "platform/platform.h"

// The registered class of that name (Win32 compares class names without case); null for none.
const WNDCLASSA* findWindowClass(const char* name);

// Forgets every class, as at the start.
void resetWindowClasses();
