/*
 * Carries the player from its arguments to an exit code. run() parses the command line and turns
 * whatever is thrown into one line on the error stream and a number. play() loads the sound into
 * the session, opens the window if wanted, starts the JACK client, and then loops on the main
 * thread until a stop request, a closed window or a lost server. The session outlives both window
 * and client, so the sound survives a change of server and is saved after the client has gone.
 */
#include "standalone/PlayerApp.h"

#include "bank/FactoryBank.h"

#include "core/ProductInfo.h"
#include "format/EditorWindowHost.h"
#include "format/InstrumentSession.h"
#include "host/PatchFile.h"
#include "host/SettingApplier.h"
#include "host/UsageError.h"
#include "standalone/JackPlayer.h"
#include "standalone/PlayerCommandLine.h"
#include "standalone/PlayerError.h"
#include "standalone/PlayerWindow.h"
#include "standalone/StateFile.h"
#include "standalone/StopRequest.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace quor {

namespace {

// The main loop and the wait for a server both sleep this long per round, so it also bounds how
// late a stop request or a lost server is noticed.
constexpr auto kTick = std::chrono::milliseconds(EditorWindowHost::kTickMs);
// How often a waiting player asks for a server.
constexpr int kTicksBetweenTries = 20;

// An explicit --state wins. Otherwise the path depends on the client name, and it can be empty,
// which loadSound passes over in silence and saveSound reports.
std::optional<std::filesystem::path> statePath(const PlayerOptions& options) {
    return options.state ? options.state : StateFile::defaultPath(options.clientName);
}

// A preset and a patch are both appended when both are given; a patch file bass.patch adds "bass".
std::string titleFor(const PlayerOptions& options) {
    std::string title(product::kName);
    if (options.preset) {
        // find() can be dereferenced unchecked because the command line parser has already refused
        // unknown preset names.
        title += " \u2014 " +
                 std::string(FactoryBank::presets()[*FactoryBank::find(*options.preset)].name);
    }
    if (options.patch) {
        title += " \u2014 " + options.patch->stem().string();
    }
    return title;
}

} // namespace

// The specific handlers come first: a PlayerError keeps its own code, and what reaches the last
// handler ends as 1.
int PlayerApp::run(const std::vector<std::string>& arguments) {
    try {
        const PlayerOptions options = PlayerCommandLine::parse(arguments);
        if (options.help) {
            out << PlayerCommandLine::manual();
            return toInt(ExitCode::ok);
        }
        if (options.version) {
            out << "quor " << product::kVersion << "\n";
            return toInt(ExitCode::ok);
        }
        return play(options);
    } catch (const UsageError& error) {
        err << "quor: " << error.what() << "\n";
        return toInt(ExitCode::usage);
    } catch (const PlayerError& error) {
        err << "quor: " << error.what() << "\n";
        return toInt(error.code());
    } catch (const std::exception& error) {
        err << "quor: " << error.what() << "\n";
        return toInt(ExitCode::failure);
    }
}

int PlayerApp::play(const PlayerOptions& options) {
    const StopRequest stopRequest;
    InstrumentSession session;
    // Before the client starts, the main thread stands in for the audio one.
    session.reportTempo(options.tempo);
    loadSound(session, options);

    // Built before the try block below, so a window that cannot open ends the player without
    // writing the state file.
    std::unique_ptr<PlayerWindow> window;
    if (options.gui) {
        window = std::make_unique<PlayerWindow>(session, titleFor(options));
    }
    ExitCode ending = ExitCode::ok;
    try {
        // Null when the user quit while waiting. The loop is then never entered and the ending
        // stays ok. The pointer lives inside the try block, so the client is closed and the
        // session deactivated before either saveSound below.
        std::unique_ptr<JackPlayer> player =
            options.wait ? waitForServer(session, options) : start(session, options);
        while (player && !StopRequest::requested()) {
            if (window && !window->tick()) {
                break;
            }
            if (player->serverStopped()) {
                // The old client must go before a new one is made. If the assignment below
                // replaced it instead, its destructor would run after the new client had activated
                // the session, and would deactivate it again.
                player.reset();
                StopRequest::listen();
                if (!options.wait) {
                    err << "quor: the JACK server stopped\n";
                    ending = ExitCode::serverStopped;
                    break;
                }
                err << "quor: the JACK server stopped; waiting for a new one\n";
                player = waitForServer(session, options);
                // Back to the loop condition, which ends the loop if the wait returned null.
                continue;
            }
            std::this_thread::sleep_for(kTick);
        }
    } catch (const PlayerError&) {
        saveSound(session, options);
        throw;
    }
    saveSound(session, options);
    return toInt(ending);
}

// A fault after the client is open, such as an unknown port, destroys the player on its way out
// and so closes the client. --connect, --midi-from and --audio-to add to each other; none replaces
// another's connections.
std::unique_ptr<JackPlayer> PlayerApp::start(InstrumentSession& session,
                                             const PlayerOptions& options) {
    const StopRequest::Deferral deferral;
    auto player = std::make_unique<JackPlayer>(session, options.clientName, options.serverName);
    if (options.connect) {
        player->connectToSystem();
    }
    for (const std::string& port : options.midiFrom) {
        player->connectMidiFrom(port);
    }
    player->connectAudioTo(options.audioTo);
    // Starting from 1000.0 keeps the arithmetic in floating point: 256 frames at 48000 Hz give 5.3
    // ms, where integer division would give 5.
    const double milliseconds = 1000.0 * player->period() / player->sampleRate();
    char line[160];
    std::snprintf(line, sizeof line,
                  "quor: playing as '%s' at %u Hz, %u frames a period (%.1f ms)\n",
                  options.clientName.c_str(), player->sampleRate(), player->period(), milliseconds);
    out << line << std::flush;
    return player;
}

std::unique_ptr<JackPlayer> PlayerApp::waitForServer(InstrumentSession& session,
                                                     const PlayerOptions& options) {
    for (int tick = 0; !StopRequest::requested(); ++tick) {
        // Tries at ticks 0, 20, 40 and so on, the first one at once. The short sleeps between
        // tries let a stop request end the wait early.
        if (tick % kTicksBetweenTries == 0) {
            try {
                return start(session, options);
            } catch (const PlayerError& error) {
                // A server still starting up may refuse a client it takes a
                // moment later.
                if (error.code() != ExitCode::noServer && error.code() != ExitCode::failure) {
                    throw;
                }
            }
        }
        std::this_thread::sleep_for(kTick);
    }
    return nullptr;
}

// The saved state first, then the patch over it.
void PlayerApp::loadSound(InstrumentSession& session, const PlayerOptions& options) {
    // A state that cannot be read or understood costs only a warning, and the sound starts from
    // the defaults.
    if (const auto path = statePath(options)) {
        try {
            const auto blob = StateFile(*path).load();
            if (blob && !session.loadState(*blob)) {
                warn("'" + path->string() + "' is not a Quor state; starting from the defaults");
            }
        } catch (const HostError& error) {
            warn(std::string(error.what()) + "; starting from the defaults");
        }
    }
    // Written over the restored state, and before the patch, so a patch given as well has the last
    // word on the parameters it sets.
    if (options.preset) {
        const FactoryPreset& preset = FactoryBank::presets()[*FactoryBank::find(*options.preset)];
        for (const ParameterIndex index : restoreOrder()) {
            session.setParameter(index, preset.values[index]);
        }
    }
    if (options.patch) {
        // Outside any try block here: a patch file that cannot be loaded ends the player, unlike a
        // bad state. Settings that load but draw a warning do not.
        const auto settings = PatchFile::load(*options.patch);
        const auto warnings =
            SettingApplier::apply(settings, [&session](ParameterIndex index, float value) {
                session.setParameter(index, value);
            });
        for (const std::string& warning : warnings) {
            warn(warning);
        }
    }
}

void PlayerApp::saveSound(const InstrumentSession& session, const PlayerOptions& options) {
    const auto path = statePath(options);
    if (!path) {
        warn("neither XDG_CONFIG_HOME nor HOME is set: the state is not saved");
        return;
    }
    // A failed save is only a warning and leaves the exit code as it was.
    try {
        StateFile(*path).save(session.saveState());
    } catch (const HostError& error) {
        warn(error.what());
    }
}

void PlayerApp::warn(const std::string& message) {
    err << "quor: warning: " << message << "\n";
}

} // namespace quor
