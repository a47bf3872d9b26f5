// The controller's IUnitInfo: one root unit carrying the factory bank as its
// program list.
#include "bank/FactoryBank.h"
#include "vst3/Vst3Controller.h"
#include "vst3/Vst3Programs.h"
#include "vst3/Vst3Text.h"

#include <cstring>
#include <string_view>

namespace quor::vst3 {

namespace {

// The program list's id as the root unit names it, none for an empty bank.
ProgramListID rootProgramList() {
    return vst3programs::hasPrograms() ? vst3programs::kProgramListId : kNoProgramListId;
}

// Must pass before programAt is called, which indexes the bank unchecked. With three programs,
// indexes 0 to 2 pass, while -1 and 3 are refused.
bool isProgram(ProgramListID listId, int32 programIndex) {
    return vst3programs::hasPrograms() && listId == vst3programs::kProgramListId &&
           programIndex >= 0 && programIndex < vst3programs::programCount();
}

// Needs an index that isProgram accepted: a negative one would turn into a huge std::size_t in the
// cast.
const FactoryPreset& programAt(int32 programIndex) {
    return FactoryBank::presets()[static_cast<std::size_t>(programIndex)];
}

} // namespace

// Expects an index inside the bank, since currentProgram takes it before vst3programs::apply
// checks the range. The steps run in a fixed order: the session changes first, then the values are
// taken from it and shown, and the host is told last, because it may read values back from within
// that call.
void Vst3Controller::selectProgram(std::size_t program) {
    currentProgram = program;
    vst3programs::apply(session, program, false);
    takeInstrumentValues();
    showAll();
    restart(kParamValuesChanged);
}

int32 Vst3Controller::getUnitCount() {
    return 1;
}

tresult Vst3Controller::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) {
        return kInvalidArgument;
    }
    // Clears what the host left in the struct, so that no field keeps an old value.
    info = UnitInfo{};
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyToUtf16(info.name, std::size(info.name), "Root");
    // An empty bank gives kNoProgramListId here, in step with the count of 0 from
    // getProgramListCount.
    info.programListId = rootProgramList();
    return kResultOk;
}

int32 Vst3Controller::getProgramListCount() {
    return vst3programs::hasPrograms() ? 1 : 0;
}

tresult Vst3Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0 || !vst3programs::hasPrograms()) {
        return kInvalidArgument;
    }
    info = ProgramListInfo{};
    info.id = vst3programs::kProgramListId;
    copyToUtf16(info.name, std::size(info.name), "Factory");
    info.programCount = vst3programs::programCount();
    return kResultOk;
}

tresult Vst3Controller::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    if (name == nullptr || !isProgram(listId, programIndex)) {
        return kInvalidArgument;
    }
    // The length is written out because a String128 parameter is really a pointer, so std::size
    // cannot measure it as it does for the arrays inside the info structs.
    copyToUtf16(name, 128, programAt(programIndex).name);
    return kResultOk;
}

// The attributes a host's browser files a program under.
tresult Vst3Controller::getProgramInfo(ProgramListID listId, int32 programIndex,
                                       CString attributeId, String128 attributeValue) {
    // The null test on attributeId has to precede the string_view, whose constructor reads the
    // characters up to the terminator.
    if (attributeId == nullptr || attributeValue == nullptr || !isProgram(listId, programIndex)) {
        return kInvalidArgument;
    }
    const FactoryPreset& program = programAt(programIndex);
    const std::string_view attribute(attributeId);
    if (attribute == "Name") {
        copyToUtf16(attributeValue, 128, program.name);
    } else if (attribute == "MusicalInstrument") {
        copyToUtf16(attributeValue, 128, program.category);
    } else if (attribute == "MusicalCharacter") {
        copyToUtf16(attributeValue, 128, program.description);
    } else {
        // An unknown attribute leaves attributeValue untouched, and the result differs from the
        // kInvalidArgument of a bad list or index.
        return kResultFalse;
    }
    return kResultOk;
}

tresult Vst3Controller::hasProgramPitchNames(ProgramListID, int32) {
    return kResultFalse;
}

tresult Vst3Controller::getProgramPitchName(ProgramListID, int32, int16, String128) {
    return kResultFalse;
}

UnitID Vst3Controller::getSelectedUnit() {
    return kRootUnitId;
}

// Nothing is stored, as the root is the one unit that can be selected and getSelectedUnit reports
// it regardless.
tresult Vst3Controller::selectUnit(UnitID unitId) {
    return unitId == kRootUnitId ? kResultOk : kResultFalse;
}

// Every bus and channel maps to the root unit, so the arguments are not checked.
tresult Vst3Controller::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) {
    unitId = kRootUnitId;
    return kResultOk;
}

tresult Vst3Controller::setUnitProgramData(int32, int32, IBStream*) {
    return kNotImplemented;
}

} // namespace quor::vst3
