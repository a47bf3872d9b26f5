#pragma once

namespace quor {

// One sample of stereo audio: left is output channel 0, right channel 1.
struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

} // namespace quor
