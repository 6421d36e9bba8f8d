// Where a top-level window of this desktop is, as Windows places it: finds the shown window
// with the given class and title (either "*" for any), and prints its rectangle in screen
// coordinates, or that of its child control ID, as "LEFT TOP WIDTH HEIGHT". In Wine's own
// desktop the screen is the desktop's X window, so a test can click there.
// Usage: window_place CLASS TITLE [CONTROL_ID]   (status 1 when there is no such window)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        fputs("usage: window_place CLASS TITLE [CONTROL_ID]\n", stderr);
        return 2;
    }
    const char* className = strcmp(argv[1], "*") == 0 ? NULL : argv[1];
    const char* title = strcmp(argv[2], "*") == 0 ? NULL : argv[2];
    HWND window = FindWindowA(className, title);
    if (!window || !IsWindowVisible(window)) {
        return 1;
    }
    if (argc == 4) {
        window = GetDlgItem(window, atoi(argv[3]));
        if (!window) {
            return 1;
        }
    }
    RECT place;
    if (!GetWindowRect(window, &place)) {
        return 1;
    }
    printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
           place.bottom - place.top);
    return 0;
}
