#include "host/InterruptCleanup.h"
#include "host/RenderApp.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef SIGPIPE
    // A reader that leaves a pipe early makes the next write fail with
    // EPIPE, which is reported, rather than end the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    quor::InterruptCleanup::announceAs("quor-render");
    quor::RenderApp app(std::cout, std::cerr, quor::RenderApp::errorStreamIsTerminal());
    return app.run(arguments);
}
