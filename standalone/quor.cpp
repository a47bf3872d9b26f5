/*
 * Hands the arguments after the program name to PlayerApp, whose result becomes the exit status.
 */
#include "standalone/PlayerApp.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quor::PlayerApp app(std::cout, std::cerr);
    return app.run(arguments);
}
