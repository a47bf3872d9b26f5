#pragma once

#include "standalone/PlayerOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace quor {

class InstrumentSession;
class JackPlayer;

// The player from command line to exit code: the sound from the saved state
// and the patch, the JACK client and its connections, the editor window, the
// main loop until the user quits or the server goes, the state saved.
// [main thread]
class PlayerApp {
public:
    PlayerApp(std::ostream& out, std::ostream& err) : out(out), err(err) {}

    int run(const std::vector<std::string>& arguments);

private:
    int play(const PlayerOptions& options);
    void loadSound(InstrumentSession& session, const PlayerOptions& options);
    void saveSound(const InstrumentSession& session, const PlayerOptions& options);
    // Opens the client and makes the connections asked for.
    std::unique_ptr<JackPlayer> start(InstrumentSession& session, const PlayerOptions& options);
    // Until a server takes the client or the user quits; null then.
    std::unique_ptr<JackPlayer> waitForServer(InstrumentSession& session,
                                              const PlayerOptions& options);
    void warn(const std::string& message);

    std::ostream& out;
    std::ostream& err;
};

} // namespace quor
