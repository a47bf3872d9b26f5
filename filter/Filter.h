#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"

#include <cstdint>

namespace quor {

// Pass types and slope types are plain numbers: the filter is driven from
// normalised host values and must behave defined for any of them.
using PassType = std::int32_t;
using SlopeType = std::int32_t;
inline constexpr PassType kPassLow = 0;
inline constexpr PassType kPassHigh = 1;
inline constexpr PassType kPassBand = 2;
inline constexpr PassType kPassNotch = 3;

// Stereo multimode filter: one-pole low/high-pass cascades with resonance
// feedback, band-pass and notch sections; 1, 2 or 4 sections by slope type.
// Designs run in double precision when a setting changes; processing runs in
// single precision.
//
// Threads: the setters may run on any thread while process() runs on the
// audio thread. Settings and coefficients are relaxed atomics; memory that
// only processing touches is cleared by processing itself when a setter asks
// for it, so the audio thread never races a clear and never waits.
class Filter {
public:
    Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    void setOn(bool enable);                // [any thread]
    bool isOn() const { return on; }        // [any thread]
    void setSampleRate(std::uint32_t rate); // [any thread] no redesign
    void setPassType(PassType type);        // [any thread]
    void setSlopeType(SlopeType type);      // [any thread]
    void setCutoff(float hz);               // [any thread]
    void setResonance(float amount);        // [any thread]
    void setCentreWidth(float hz);          // [any thread]
    void setPoleRadius(float radius);       // [any thread]

    bool hasResonance() const;              // [any thread]
    StereoFrame process(StereoFrame frame); // [audio thread]

    // Getters: [any thread]; each reads one relaxed setting.
    PassType getPassType() const { return passType; }
    SlopeType getSlopeType() const { return slopeType; }
    float getCutoff() const { return cutoff; }
    float getResonance() const { return resonance; }
    float getCentreWidth() const { return centreWidth; }
    float getPoleRadius() const { return poleRadius; }
    float getBandLow() const { return bandLow; }
    float getBandHigh() const { return bandHigh; }
    std::uint32_t getSampleRate() const { return sampleRate; }

    // Design results, read by tests and by nothing on the audio path.
    float getA0() const { return a0; }
    float getB1() const { return b1; }
    float getFeedbackGain() const { return feedbackGain; }
    double getNotchNorm() const { return notchNorm; }

private:
    // Coefficients as processing uses them, narrowed and read once per frame so
    // both channels run the same design.
    struct PoleCoefficients {
        float a0;
        float b1;
        float feedbackGain;
    };
    struct BandCoefficients {
        float upper;
        float denominator;
        float lower;
    };
    struct NotchCoefficients {
        float twoCos;
        float radius;
        float radiusSquared;
        float norm;
        bool normalise;
    };
    struct BandEdges {
        float low;
        float high;
    };

    static bool hasResonanceFor(PassType type, SlopeType slope);
    static int sectionCount(SlopeType slope);
    static BandEdges bandEdgesFor(float centre, float width);

    void updateFeedbackGain();
    void updateCoefficients();
    void designLow(double radians);
    void designHigh(double radians);
    void designBand(float centre, float width, std::uint32_t rate);
    void designNotch(double radians, float radius);
    void requestSectionClear();
    void applyPendingClears();
    void clearSectionMemory();
    void clearFrames();
    void clearChannel(int channel);
    float keepFinite(int channel, float value);
    float processPoles(int channel, int poles, float x, float previous, const PoleCoefficients& c);
    float processBand(int channel, int sections, float x, const BandCoefficients& c);
    float processNotch(int channel, int sections, float x, const NotchCoefficients& c);

    Relaxed<bool> on{false};
    Relaxed<std::uint32_t> sampleRate{44100};
    StereoFrame input;
    StereoFrame output;
    StereoFrame previousOutput;
    Relaxed<PassType> passType{kPassLow};
    Relaxed<SlopeType> slopeType{1};
    Relaxed<float> cutoff{0.0f};
    Relaxed<float> resonance{0.0f};
    Relaxed<float> feedbackGain{0.0f};
    Relaxed<float> centreWidth{0.0f};
    Relaxed<float> poleRadius{0.99f};
    Relaxed<float> bandLow{0.0f};
    Relaxed<float> bandHigh{0.0f};
    float stageMemory[16] = {};
    Relaxed<float> a0{0.0f};
    Relaxed<float> b1{0.0f};
    float notchInputMemory[4][4] = {};
    float notchOutputMemory[4][4] = {};
    Relaxed<double> omega{0.0};
    Relaxed<double> bandUpper{0.0};
    Relaxed<double> bandLower{0.0};
    Relaxed<double> bandDenominator{1.0};
    Relaxed<double> notchTwoCos{0.0};
    Relaxed<double> notchNorm{1.0};

    // Clear requests: bumped by setters, honoured by process() before it reads
    // the memories they cover.
    Relaxed<std::uint32_t> sectionClearRequests{0};
    Relaxed<std::uint32_t> frameClearRequests{0};
    std::uint32_t sectionClearsDone = 0;
    std::uint32_t frameClearsDone = 0;
};

} // namespace quor
