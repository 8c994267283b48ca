// Font and image libraries keep process-wide caches until exit; the leak checker must not count
// them. Discovered tests do not see the suite-wide suppression file, so the program names them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgdk_pixbuf-2.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n";
}
