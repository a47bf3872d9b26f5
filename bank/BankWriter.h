#pragma once

#include "bank/PresetFile.h"

#include <string>
#include <vector>

namespace quor {

// What each consumer of the factory bank is given, written from the patch
// files at build time.
class BankWriter {
public:
    explicit BankWriter(std::vector<PresetFile> bank) : bank(std::move(bank)) {}

    // The definition of FactoryBank::presets().
    std::string compiledTable() const;
    // The manual's page of the bank: its table, and a picture of each
    // category's sounds. The bank lists each category's presets together.
    std::string manualTable() const;
    // The picture of a category's presets beside the manual's page: named
    // after the category's folder under presets/, which the build draws.
    static std::string picturePath(const std::string& category);
    // Statements for the LV2 bundle's manifest.ttl naming every preset and
    // bank, each preset's port values in a file of its own under presets/.
    std::string lv2Manifest() const;
    std::string lv2Preset(const PresetFile& preset) const;
    static std::string lv2PresetPath(const PresetFile& preset);

    // A VST 3 preset file: the container's header naming the component's
    // class, the component's state ('Comp'), the controller's ('Cont') and
    // the chunk list.
    static std::string vstPreset(const PresetFile& preset);
    // Where a bundle keeps it, under Contents/Resources/Presets.
    static std::string vstPresetPath(const PresetFile& preset);

    const std::vector<PresetFile>& presets() const { return bank; }

private:
    std::vector<PresetFile> bank;
};

} // namespace quor
