#pragma once

#include "bench/formats/SongPlayer.h"
#include "tests/lv2/Lv2TestHost.h"

namespace quor::bench {

class DemoSong;

// Quor.lv2 through lilv on the LV2 test host: the demo patch in the control
// ports, the notes and the tempo as atoms in each run's event sequence.
class Lv2Player final : public SongPlayer {
public:
    // Throws std::runtime_error when lilv does not find or instantiate Quor. [main thread]
    explicit Lv2Player(const DemoSong& song);

    // [main thread, as the audio thread]
    void play() override;
    Rendering record() override;

private:
    template <typename Run> void playBlocks(Run&& run);

    const DemoSong& song;
    lv2::test::Lv2TestHost host;
};

} // namespace quor::bench
