// The bundle as lilv reads it: the plug-in's identity and its ports, checked
// against the core's parameter table and product information.

#include "Lv2TestHost.h"

#include "core/Instrument.h"
#include "core/ProductInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

namespace quor::lv2::test {
namespace {

constexpr const char* kLv2 = "http://lv2plug.in/ns/lv2core#";
constexpr const char* kAtom = "http://lv2plug.in/ns/ext/atom#";

std::string lv2(const char* name) {
    return std::string(kLv2) + name;
}

// The tests share one Lv2World, which keeps the nodes made by uri() until it is destroyed, so
// their results are passed on without being freed. Collections and nodes that lilv hands to the
// caller are freed in the tests themselves.
class BundleTest : public ::testing::Test {
protected:
    Lv2World& world = Lv2World::get();
    const LilvPlugin* plugin = world.plugin();

    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the plug-in
    // without a null check.
    void SetUp() override { ASSERT_NE(plugin, nullptr) << "lilv finds no " << kPluginUri; }

    const LilvPort* port(std::uint32_t index) const {
        return lilv_plugin_get_port_by_index(plugin, index);
    }
    bool portIs(std::uint32_t index, const std::string& classUri) {
        return lilv_port_is_a(plugin, port(index), world.uri(classUri));
    }
    bool hasProperty(std::uint32_t index, const std::string& propertyUri) {
        return lilv_port_has_property(plugin, port(index), world.uri(propertyUri));
    }
    // The one value of a property of the plug-in, as text; empty if none.
    std::string pluginValue(const std::string& propertyUri) {
        LilvNodes* const values = lilv_plugin_get_value(plugin, world.uri(propertyUri));
        std::string text;
        // Two or more values also give an empty text, so an ambiguous property cannot pass by its
        // first value.
        if (values != nullptr && lilv_nodes_size(values) == 1) {
            // Copied into the string before the nodes are freed, because the characters belong to
            // the node.
            text = lilv_node_as_string(lilv_nodes_get_first(values));
        }
        lilv_nodes_free(values);
        return text;
    }
};

TEST_F(BundleTest, IsQuorTheInstrumentByVarnel) {
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_get_uri(plugin)), "urn:varnel:quor");
    // The name and author come as new nodes that the caller frees. The URI and the class belong to
    // the plug-in and must not be freed.
    LilvNode* const name = lilv_plugin_get_name(plugin);
    EXPECT_EQ(lilv_node_as_string(name), product::kName);
    lilv_node_free(name);
    LilvNode* const author = lilv_plugin_get_author_name(plugin);
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(lilv_node_as_string(author), product::kVendor);
    lilv_node_free(author);
    const LilvPluginClass* const pluginClass = lilv_plugin_get_class(plugin);
    EXPECT_STREQ(lilv_node_as_uri(lilv_plugin_class_get_uri(pluginClass)),
                 lv2("InstrumentPlugin").c_str());
    // 1.0.0
    EXPECT_EQ(pluginValue(lv2("minorVersion")), "0");
    EXPECT_EQ(pluginValue(lv2("microVersion")), "0");
    EXPECT_TRUE(lilv_plugin_verify(plugin));
}

TEST_F(BundleTest, RequiresTheUridMapAndNothingElse) {
    LilvNodes* const required = lilv_plugin_get_required_features(plugin);
    // Fatal on a mismatch, because the next check reads the first node. A count of one together
    // with the right URI shows that no other feature is required.
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(required)),
                 "http://lv2plug.in/ns/ext/urid#map");
    lilv_nodes_free(required);
}

TEST_F(BundleTest, TheDspBinaryLivesInTheBundle) {
    const std::string binary = lilv_node_as_uri(lilv_plugin_get_library_uri(plugin));
    // Looks for the bundle folder and the file name together, anywhere in the URI, so the folder
    // in front of them may vary with the build.
    EXPECT_NE(binary.find("/Quor.lv2/Quor_dsp.so"), std::string::npos) << binary;
}

TEST_F(BundleTest, EventsInputThenTwoAudioOutputs) {
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kNumPorts);
    EXPECT_TRUE(portIs(kEventsPort, lv2("InputPort")));
    EXPECT_TRUE(portIs(kEventsPort, std::string(kAtom) + "AtomPort"));
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(kEventsPort),
                                         world.uri("http://lv2plug.in/ns/ext/midi#MidiEvent")));
    EXPECT_TRUE(lilv_port_supports_event(plugin, port(kEventsPort),
                                         world.uri("http://lv2plug.in/ns/ext/time#Position")));
    // Compares port pointers: the lookup by designation must give the same port object as the
    // lookup by index.
    EXPECT_EQ(lilv_plugin_get_port_by_designation(plugin, world.uri(lv2("InputPort")),
                                                  world.uri(lv2("control"))),
              port(kEventsPort));
    for (const std::uint32_t out : {kLeftOutPort, kRightOutPort}) {
        EXPECT_TRUE(portIs(out, lv2("OutputPort")));
        EXPECT_TRUE(portIs(out, lv2("AudioPort")));
    }
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port(kLeftOutPort))), "out_left");
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port(kRightOutPort))),
                 "out_right");
}

TEST_F(BundleTest, OneControlInputPerParameterInTheCoresOrder) {
    std::vector<float> minimum(kNumPorts);
    std::vector<float> maximum(kNumPorts);
    std::vector<float> defaults(kNumPorts);
    // lilv fills one float per port, audio and event ports included. The arrays are therefore
    // sized by the port count and read by port number p, not by parameter index i.
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        const Parameter& row = parameterTable[static_cast<std::size_t>(i)];
        const std::uint32_t p = portOf(index);
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(p, kFirstParameterPort + static_cast<std::uint32_t>(i));
        EXPECT_TRUE(portIs(p, lv2("InputPort")));
        EXPECT_TRUE(portIs(p, lv2("ControlPort")));
        // Presets name ports by symbol, and Lv2PresetTest looks the values up under the table's
        // symbols, so the two must agree exactly.
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port(p))), row.symbol);
        LilvNode* const name = lilv_port_get_name(plugin, port(p));
        EXPECT_STREQ(lilv_node_as_string(name), row.text.name);
        lilv_node_free(name);

        // The default reaches the core as the table's default, bit for bit.
        EXPECT_EQ(toNormalised(index, defaults[p]), row.defaultValue);

        const bool isList = row.kind == ParameterKind::list;
        const bool isToggle = row.kind == ParameterKind::toggle;
        // A list is both integer and enumeration, a toggle is only toggled, and any other kind has
        // none of the three properties.
        EXPECT_EQ(hasProperty(p, lv2("integer")), isList);
        EXPECT_EQ(hasProperty(p, lv2("enumeration")), isList);
        EXPECT_EQ(hasProperty(p, lv2("toggled")), isToggle);
        EXPECT_EQ(minimum[p], 0.0f);
        // A list of n entries runs from 0 to n - 1, so the eight entries of kDelayTime give a
        // maximum of 7. Every other kind runs from 0 to 1.
        EXPECT_EQ(maximum[p], isList ? static_cast<float>(row.entries.size() - 1) : 1.0f);

        // Scale points on the lists: value k is entry k, by name.
        LilvScalePoints* const points = lilv_port_get_scale_points(plugin, port(p));
        // Without scale points lilv returns null, so there is nothing to free before moving on to
        // the next parameter.
        if (!isList) {
            EXPECT_EQ(points, nullptr);
            continue;
        }
        ASSERT_NE(points, nullptr);
        std::map<float, std::string> labels;
        LILV_FOREACH(scale_points, it, points) {
            const LilvScalePoint* const point = lilv_scale_points_get(points, it);
            labels[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                lilv_node_as_string(lilv_scale_point_get_label(point));
        }
        lilv_scale_points_free(points);
        // Points that share a value collapse into one map entry, so this count also fails when a
        // duplicate stands in for a missing value.
        ASSERT_EQ(labels.size(), row.entries.size());
        for (std::size_t k = 0; k < row.entries.size(); ++k) {
            const std::string& label = labels[static_cast<float>(k)];
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: a label may go on after the entry's name. A value with no scale point gives an
            // empty label here, which fails for any entry that is not empty.
            EXPECT_EQ(label.rfind(row.entries[k], 0), 0u) << label;
        }
    }
}

// Checks the whole text of the slope labels, where the loop over all parameters compares only how
// each label begins.
TEST_F(BundleTest, TheSlopesEntriesAlsoNameTheNotchsLadders) {
    LilvScalePoints* const points =
        lilv_port_get_scale_points(plugin, port(portOf(kFilterSlopeType)));
    std::map<float, std::string> labels;
    LILV_FOREACH(scale_points, it, points) {
        const LilvScalePoint* const point = lilv_scale_points_get(points, it);
        labels[lilv_node_as_float(lilv_scale_point_get_value(point))] =
            lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(points);
    EXPECT_EQ(labels[0.0f], "6dB / 1-ladder");
    EXPECT_EQ(labels[1.0f], "12dB / 2-ladder");
    EXPECT_EQ(labels[2.0f], "24dB / 4-ladder");
}

// Units only where the port value is the engine's quantity itself.
TEST_F(BundleTest, CoefficientUnitOnlyWhereThePortIsTheLinearQuantity) {
    const LilvNode* const unitProperty = world.uri("http://lv2plug.in/ns/extensions/units#unit");
    std::map<std::string, std::string> units;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const std::uint32_t p = portOf(static_cast<ParameterIndex>(i));
        LilvNodes* const values = lilv_port_get_value(plugin, port(p), unitProperty);
        if (values != nullptr) {
            // Only ports that state a unit enter the map, so comparing it whole fails for a
            // missing unit as well as for one on a port that should have none.
            units[parameterTable[static_cast<std::size_t>(i)].symbol] =
                lilv_node_as_uri(lilv_nodes_get_first(values));
        }
        lilv_nodes_free(values);
    }
    const std::string coef = "http://lv2plug.in/ns/extensions/units#coef";
    const std::map<std::string, std::string> expected{
        {"osc1_amp", coef},         {"osc2_amp", coef},
        {"amp_sustain", coef},      {"filter_env_sustain", coef},
        {"filter_resonance", coef}, {"delay_feedback", coef},
        {"main_amp", coef}};
    EXPECT_EQ(units, expected);
    // The value is the engine's: a port value v sets the level v itself.
    Instrument instrument;
    // 0 and 1 are the ends of the range. 0.123456789f has no exact binary form and uses the
    // float's low bits, so the exact comparisons would show a rescaling that rounds on the way to
    // the engine.
    for (const float v : {0.0f, 0.123456789f, 0.5f, 1.0f}) {
        instrument.setParameter(kOsc1Amp, toNormalised(kOsc1Amp, v));
        instrument.setParameter(kMainAmp, toNormalised(kMainAmp, v));
        instrument.setParameter(kOscSustain, toNormalised(kOscSustain, v));
        instrument.setParameter(kDelayFeedback, toNormalised(kDelayFeedback, v));
        EXPECT_EQ(instrument.getEngine().getOscillatorAmp(0), v);
        EXPECT_EQ(instrument.getEngine().getMainAmp(), v);
        EXPECT_EQ(instrument.getEngine().getEnvelopeSustain(0), v);
        EXPECT_EQ(instrument.getEngine().getDelayFeedback(), v);
    }
}

// Entry k reaches the core as k / (n - 1), selects entry k and reads back as
// the same port value.
TEST(PortMapping, EveryEntryPortValueSelectsItsEntryExactly) {
    Instrument instrument;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        const Parameter& row = parameterTable[static_cast<std::size_t>(i)];
        if (row.kind != ParameterKind::list) {
            continue;
        }
        for (std::size_t k = 0; k < row.entries.size(); ++k) {
            const float portValue = static_cast<float>(k);
            // With the eight entries of kDelayTime, port value 2 becomes 2/7 here and must come
            // back below as exactly 2.
            const float normalised = toNormalised(index, portValue);
            instrument.setParameter(index, normalised);
            // Storing must not alter the value: the instrument returns the very float it was
            // given.
            EXPECT_EQ(instrument.getParameter(index), normalised) << row.symbol << " " << k;
            EXPECT_EQ(toPortValue(index, instrument.getParameter(index)), portValue)
                << row.symbol << " " << k;
        }
    }
}

TEST(PortMapping, SwitchesAndKnobsCarryTheNormalisedValue) {
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        if (parameterTable[static_cast<std::size_t>(i)].kind == ParameterKind::list) {
            continue;
        }
        for (const float v : {0.0f, 0.25f, 0.7f, 1.0f}) {
            // Exact equality, since for switches and knobs the port value and the normalised value
            // are the same number. Even a switch passes 0.25 and 0.7 through unchanged in this
            // direction.
            EXPECT_EQ(toNormalised(index, v), v);
        }
    }
    // The way back does snap a switch to 0 or 1, while a knob such as kFilterCutoff keeps 0.3 as
    // it is.
    EXPECT_EQ(toPortValue(kDelayOn, 0.7f), 1.0f);
    EXPECT_EQ(toPortValue(kDelayOn, 0.2f), 0.0f);
    EXPECT_EQ(toPortValue(kFilterCutoff, 0.3f), 0.3f);
    EXPECT_EQ(toPortValue(kDelayTime, 2.0f / 7.0f), 2.0f);
    // Values outside 0 to 1 stop at the ends of the list: 5 would scale to 35 but gives the last
    // entry, 7, and -1 gives 0.
    EXPECT_EQ(toPortValue(kDelayTime, 5.0f), 7.0f);
    EXPECT_EQ(toPortValue(kDelayTime, -1.0f), 0.0f);
}

} // namespace
} // namespace quor::lv2::test
