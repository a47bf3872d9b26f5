#pragma once

#include "bench/formats/SongPlayer.h"
#include "tests/vst3/Vst3TestHost.h"

#include <memory>
#include <string>
#include <vector>

namespace quor::bench {

class DemoSong;

// The Quor.vst3 bundle on the VST 3 test host. The notes become the
// format's event lists and the demo patch a parameter change in the first
// block, all made before any block is timed.
class Vst3Player final : public SongPlayer {
public:
    // Throws std::runtime_error when the bundle does not load or refuses the
    // song's rate and block size. [main thread]
    Vst3Player(const std::string& bundlePath, const DemoSong& song);

    // [main thread, as the audio thread]
    void play() override;
    Rendering record() override;

private:
    template <typename Heard> void playBlocks(Heard&& heard);

    const DemoSong& song;
    vst3test::Vst3TestHost host;
    std::vector<std::unique_ptr<vst3test::EventList>> events;
    vst3test::ParameterChanges patch;
    vst3test::ParameterChanges noChanges;
};

} // namespace quor::bench
