// Reads string resource ID of a program's file as Windows' screen-saver settings read the name
// they list, without running the program, and compares it with the expected text.
// Usage: resource_string FILE ID EXPECTED   (status 0 when it matches, 1 otherwise)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        fputs("usage: resource_string FILE ID EXPECTED\n", stderr);
        return 2;
    }
    HMODULE module =
        LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        fprintf(stderr, "cannot open %s as a resource file (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    char text[256] = "";
    const int length = LoadStringA(module, (UINT)atoi(argv[2]), text, sizeof text);
    FreeLibrary(module);
    if (length <= 0) {
        fprintf(stderr, "%s has no string resource %s\n", argv[1], argv[2]);
        return 1;
    }
    if (strcmp(text, argv[3]) != 0) {
        fprintf(stderr, "string resource %s of %s is \"%s\", expected \"%s\"\n", argv[2], argv[1],
                text, argv[3]);
        return 1;
    }
    printf("string resource %s of %s: \"%s\"\n", argv[2], argv[1], text);
    return 0;
}
