/* Preloaded into the sanitizer build's tests: keeps every shared library loaded until the
 * process ends, so that the leak check still sees the OpenGL driver's own static data, which
 * SDL would otherwise unload with the last window, and reports only memory really lost. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
