// Settings the sanitizers read at start-up, compiled into every test program (and into the
// program itself in sanitizer builds) so they hold however the program is started: from ctest,
// by hand, or as a child of an end-to-end test. Without sanitizers nothing calls them. They are
// weak, so a program that needs its own settings can define them again.

#define TV_SANITIZER_HOOK                                                                          \
    extern "C" __attribute__((weak, used, visibility("default"))) const char*

TV_SANITIZER_HOOK __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }

TV_SANITIZER_HOOK __lsan_default_options() { return "print_suppressions=0"; }

TV_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// System libraries that keep process-wide caches (font configuration, font maps, type systems,
// image loaders, the display connection) until exit; they are not leaks of ours.
TV_SANITIZER_HOOK __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgdk_pixbuf-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libatk-1.0.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libX11.so\n"
           "leak:libdbus-1.so\n"
           // libp11-kit (loaded with libqpdf, through GnuTLS) makes a locale object at load time
           // and keeps it; the fast unwinder sees only glibc's locale-name helper.
           "leak:libp11-kit.so\n"
           "leak:__argz_add_sep\n";
}
