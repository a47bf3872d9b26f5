#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quor {

// Everything the player's command line asks for.
struct PlayerOptions {
    std::string clientName = "quor";
    // The JACK server to reach; empty: libjack's default (JACK_DEFAULT_SERVER).
    std::string serverName;
    // Reported to the instrument until the JACK transport gives a tempo.
    double tempo = 140.0;
    bool gui = true;
    bool connect = false;
    std::vector<std::string> midiFrom;
    std::vector<std::string> audioTo;
    // A factory preset by name or key, applied before the patch.
    std::optional<std::string> preset;
    std::optional<std::filesystem::path> patch;
    // None: the default place under the user's configuration folder.
    std::optional<std::filesystem::path> state;
    // On a server shutdown, wait for a new server rather than exit.
    bool wait = false;
    bool help = false;
    bool version = false;
};

} // namespace quor
