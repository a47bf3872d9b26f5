// Identity and texts as a host reads them. The interface passes no buffer size
// with parameter texts; the plug-in promises to write at most 24 bytes with
// the zero, so the host's buffer here is far larger and filled with a pattern
// that must survive past byte 24.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quor::validation {
namespace {

constexpr std::size_t kParameterTextBound = 24;
constexpr std::size_t kHostStringBound = 64;

// A host text buffer, pre-filled with a pattern the plug-in would not write.
class CanaryBuffer {
public:
    static constexpr std::size_t kSize = 512;

    CanaryBuffer() {
        for (std::size_t i = 0; i < kSize; ++i) {
            bytes[i] = pattern(i);
        }
    }

    char* data() noexcept { return bytes.data(); }

    // True when nothing from byte `bound` on has changed.
    bool untouchedFrom(std::size_t bound) const noexcept {
        for (std::size_t i = bound; i < kSize; ++i) {
            if (bytes[i] != pattern(i)) {
                return false;
            }
        }
        return true;
    }

    // The zero-terminated text within the first `bound` bytes, or nothing
    // when no terminator lies there.
    std::optional<std::string> textWithin(std::size_t bound) const {
        for (std::size_t i = 0; i < bound; ++i) {
            if (bytes[i] == '\0') {
                return std::string(bytes.data(), i);
            }
        }
        return std::nullopt;
    }

private:
    static char pattern(std::size_t i) noexcept {
        return static_cast<char>(0xA5 ^ static_cast<unsigned>(i * 37));
    }
    std::array<char, kSize> bytes{};
};

bool isPrintable(const std::string& text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// One text as the plug-in writes it for opcode and index; fails the test when
// the text overruns the bound or is not terminated inside it.
std::string askText(VstPlugin& plugin, std::int32_t opcode, std::int32_t index,
                    std::size_t bound = kParameterTextBound) {
    CanaryBuffer buffer;
    plugin.dispatch(opcode, index, 0, buffer.data());
    EXPECT_TRUE(buffer.untouchedFrom(bound))
        << "opcode " << opcode << ", index " << index << " wrote past byte " << bound;
    const std::optional<std::string> text = buffer.textWithin(bound);
    EXPECT_TRUE(text.has_value()) << "opcode " << opcode << ", index " << index
                                  << " left no terminated text within " << bound << " bytes";
    return text.value_or("");
}

TEST(Identity, DeclaresAnInstrumentWithTwoOutputsAndTwentyEightParameters) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    EXPECT_EQ(plugin.uniqueId(), vst::fourCharacters("Quor"));
    EXPECT_EQ(plugin.descriptor().magic, vst::kEffectMagic);
    EXPECT_EQ(plugin.numParameters(), kNumParams);
    EXPECT_EQ(plugin.numPrograms(), 0);
    EXPECT_EQ(plugin.numInputs(), 0);
    EXPECT_EQ(plugin.numOutputs(), 2);
    EXPECT_TRUE(plugin.isInstrument());
    EXPECT_NE(plugin.flags() & vst::effFlagsCanReplacing, 0);
    EXPECT_NE(plugin.flags() & vst::effFlagsHasEditor, 0);
    EXPECT_EQ(plugin.flags() & vst::effFlagsProgramChunks, 0);
    EXPECT_EQ(plugin.flags() & vst::effFlagsCanDoubleReplacing, 0);
    EXPECT_NE(plugin.descriptor().processReplacing, nullptr);
    EXPECT_EQ(plugin.descriptor().version, 1);
    EXPECT_TRUE(plugin.wantsMidi());
    EXPECT_EQ(plugin.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    EXPECT_EQ(plugin.dispatch(vst::effGetVendorVersion), 1000);
    EXPECT_EQ(plugin.dispatch(vst::effGetVstVersion), vst::kVstVersion);
}

TEST(Identity, VendorAndProductStringsStayInsideSixtyFourBytes) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    EXPECT_EQ(askText(plugin, vst::effGetVendorString, 0, kHostStringBound), "Varnel");
    EXPECT_EQ(askText(plugin, vst::effGetProductString, 0, kHostStringBound), "Quor");
    EXPECT_EQ(plugin.dispatch(vst::effGetVendorString), 0) << "a null buffer is refused";
}

TEST(Identity, HasNoEffectNameAndAnswersEveryCapabilityQueryWithDoNotKnow) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    CanaryBuffer name;
    EXPECT_EQ(plugin.dispatch(vst::effGetEffectName, 0, 0, name.data()), 0);
    EXPECT_TRUE(name.untouchedFrom(0));
    for (const char* query : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                              "receiveVstTimeInfo", "bypass", "", "x"}) {
        std::string text(query);
        EXPECT_EQ(plugin.dispatch(vst::effCanDo, 0, 0, text.data()), 0) << query;
    }
    EXPECT_EQ(plugin.dispatch(vst::effCanDo), 0);
}

// Every parameter set to one value, then the filter switched to each pass
// type in turn (the notch renames two parameters): all three texts of all
// parameters must fit the bound.
class ParameterTexts : public testing::TestWithParam<float> {};

TEST_P(ParameterTexts, FitTheTextBoundUnderEveryPassType) {
    const float value = GetParam();
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass type " << pass);
        for (int index = 0; index < kNumParams; ++index) {
            plugin.setParameter(index, value);
        }
        plugin.setParameter(kFilterPassType, static_cast<float>(pass) / 3.0f);
        for (int index = 0; index < kNumParams; ++index) {
            SCOPED_TRACE(testing::Message() << "parameter " << index);
            const std::string name = askText(plugin, vst::effGetParamName, index);
            const std::string label = askText(plugin, vst::effGetParamLabel, index);
            const std::string display = askText(plugin, vst::effGetParamDisplay, index);
            EXPECT_FALSE(name.empty());
            EXPECT_FALSE(display.empty());
            EXPECT_TRUE(isPrintable(name)) << name;
            EXPECT_TRUE(isPrintable(label)) << label;
            EXPECT_TRUE(isPrintable(display)) << display;
        }
    }
}

// The values a host sends (0, 0.5, 1) and those a broken host or automation
// curve sends.
INSTANTIATE_TEST_SUITE_P(HostValues, ParameterTexts,
                         testing::Values(0.0f, 0.5f, 1.0f, -0.0f, 0.999999f,
                                         std::numeric_limits<float>::denorm_min(), -1.0f, 2.0f,
                                         1e30f, -1e30f, std::numeric_limits<float>::max(),
                                         -std::numeric_limits<float>::max(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN()));

TEST(ParameterTextIndices, OutsideTheTableLeaveTheBufferUntouched) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    constexpr std::array<std::int32_t, 6> kOutside{-1,
                                                   kNumParams,
                                                   kNumParams + 1,
                                                   1000,
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()};
    for (const std::int32_t index : kOutside) {
        for (const std::int32_t opcode :
             {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay}) {
            CanaryBuffer buffer;
            plugin.dispatch(opcode, index, 0, buffer.data());
            EXPECT_TRUE(buffer.untouchedFrom(0)) << "opcode " << opcode << ", index " << index;
        }
        // A null buffer is never written either.
        EXPECT_EQ(plugin.dispatch(vst::effGetParamDisplay, index), 0);
    }
    for (int index = 0; index < kNumParams; ++index) {
        plugin.dispatch(vst::effGetParamName, index);
        plugin.dispatch(vst::effGetParamLabel, index);
        plugin.dispatch(vst::effGetParamDisplay, index);
    }
}

} // namespace
} // namespace quor::validation
