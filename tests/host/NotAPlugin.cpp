// A shared library with an export but no plug-in entry point.
extern "C" __attribute__((visibility("default"))) int quorNotAPlugin() {
    return 7;
}
