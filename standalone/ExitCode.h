/*
 * Ties each way the player can end to a process exit number and to the sentence that explains it.
 * A fault carries an ExitCode, toInt turns it into the number handed back to the shell, and the
 * manual prints the same table row by row.
 */
#pragma once

#include <array>
#include <string_view>

namespace quor {

// How the player ends. The manual lists them from the table below.
enum class ExitCode : int {
    ok = 0,
    failure = 1,
    usage = 2,
    noServer = 3,
    serverStopped = 4,
    noSuchPort = 5,
    nameTaken = 6,
    noDisplay = 7,
};

struct ExitCodeInfo {
    ExitCode code;
    std::string_view meaning;
};

// Rows print in this order. A new code needs its own row and a larger array size.
inline constexpr std::array<ExitCodeInfo, 8> kExitCodes{{
    {ExitCode::ok, "quit by the user (window closed, Ctrl+C, SIGTERM), state saved"},
    {ExitCode::failure, "another failure: a patch file that cannot be read, a client JACK refuses"},
    {ExitCode::usage, "the command line cannot be carried out as written"},
    {ExitCode::noServer, "no JACK server is running (the player never starts one)"},
    {ExitCode::serverStopped, "the JACK server stopped while playing (see --wait)"},
    {ExitCode::noSuchPort, "a port named by --midi-from or --audio-to does not exist"},
    {ExitCode::nameTaken, "another JACK client already has the player's name (see --name)"},
    {ExitCode::noDisplay, "the editor window cannot open (no X display; see --no-gui)"},
}};

constexpr int toInt(ExitCode code) {
    return static_cast<int>(code);
}

} // namespace quor
