/*
 * Passes the command-line arguments, without the program name, to the render application and
 * returns its result.
 */
#include "host/RenderApp.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quor::RenderApp app(std::cout, std::cerr, quor::RenderApp::errorStreamIsTerminal());
    return app.run(arguments);
}
