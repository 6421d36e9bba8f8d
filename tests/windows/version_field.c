// Reads a value of a program file's version resource (its StringFileInfo, US English,
// Unicode), as Explorer's properties show it, and compares it with the expected text.
// Usage: version_field FILE NAME EXPECTED   (status 0 when it matches, 1 otherwise)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        fputs("usage: version_field FILE NAME EXPECTED\n", stderr);
        return 2;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &handle);
    void* data = size ? malloc(size) : NULL;
    if (!data || !GetFileVersionInfoA(argv[1], 0, size, data)) {
        fprintf(stderr, "%s has no version resource (error %lu)\n", argv[1], GetLastError());
        free(data);
        return 1;
    }
    char path[128];
    snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", argv[2]);
    char* value = NULL;
    UINT length = 0;
    if (!VerQueryValueA(data, path, (void**)&value, &length) || length == 0) {
        fprintf(stderr, "the version resource of %s has no %s\n", argv[1], argv[2]);
        free(data);
        return 1;
    }
    const int same = strcmp(value, argv[3]) == 0;
    if (same) {
        printf("%s of %s: \"%s\"\n", argv[2], argv[1], value);
    } else {
        fprintf(stderr, "%s of %s is \"%s\", expected \"%s\"\n", argv[2], argv[1], value, argv[3]);
    }
    free(data);
    return same ? 0 : 1;
}
