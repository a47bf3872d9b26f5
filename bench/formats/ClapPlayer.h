#pragma once

#include "bench/formats/SongPlayer.h"
#include "tests/clap/ClapTestHost.h"

#include <memory>
#include <vector>

namespace quor::bench {

class DemoSong;

// Quor.clap on the CLAP test host. The song's events are made into the
// format's event lists before any block is timed: one list per block, the
// demo patch as parameter events in the first.
class ClapPlayer final : public SongPlayer {
public:
    // Throws std::runtime_error when the module does not load or activate. [main thread]
    explicit ClapPlayer(const DemoSong& song);

    // [main thread, as the audio thread]
    void play() override;
    Rendering record() override;

private:
    template <typename Heard> void playBlocks(Heard&& heard);

    const DemoSong& song;
    claptest::ClapTestHost host;
    std::vector<std::unique_ptr<claptest::EventList>> events;
};

} // namespace quor::bench
