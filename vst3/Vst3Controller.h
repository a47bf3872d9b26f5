#pragma once

#include "editor/EditorPanel.h"
#include "format/InstrumentSession.h"
#include "vst3/Vst3Abi.h"
#include "vst3/Vst3RefCount.h"

#include <array>
#include <memory>

namespace quor::vst3 {

class Vst3View;

// The instrument's edit controller as a VST 3 host sees it: the 28
// parameters with their infos, values and texts, the editor view, and
// IConnectionPoint for hosts that connect it to the component (nothing is
// exchanged that way).
//
// It keeps its own instrument core, apart from the component's: the host
// hands it the component's state (setComponentState) and every value it
// sends the component (setParamNormalized), and it applies them as the
// component does, so that its core reads back, names and shows what the
// component plays. The values it reports are those reads. The user's
// gestures in the editor go to the host as beginEdit / performEdit / endEdit,
// and the host passes them on to the component. When the filter's pass type
// enters or leaves the notch, which renames two parameters, it asks the host
// to read the titles again (restartComponent). The factory bank is a program
// list on the root unit (IUnitInfo); the host switches programs through the
// program-change parameter, which sets every parameter here as the component
// does from its parameter queue, and asks the host to read the values back.
//
// Threads: every call is on the host's main thread, which is also the
// editor's.
class Vst3Controller final : public IEditController,
                             public IConnectionPoint,
                             public IUnitInfo,
                             private InstrumentSession::Listener {
public:
    Vst3Controller();
    Vst3Controller(const Vst3Controller&) = delete;
    Vst3Controller& operator=(const Vst3Controller&) = delete;

    // FUnknown [any thread]
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPluginBase [main thread]
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IEditController [main thread]
    // The component's state blob; a corrupt one is refused and changes nothing.
    tresult setComponentState(IBStream* state) override;
    // Its own state: the values as the host last set them, which may be
    // newer than the component's when the host saves between two process
    // calls, and finer than the list entries they select. A state that is
    // not one is ignored, the values kept.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                  String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    IPlugView* createView(FIDString name) override;

    // IConnectionPoint [main thread]
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

    // IUnitInfo [main thread]
    int32 getUnitCount() override;
    tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 getProgramListCount() override;
    tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                           String128 attributeValue) override;
    tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                String128 name) override;
    UnitID getSelectedUnit() override;
    tresult selectUnit(UnitID unitId) override;
    tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                         UnitID& unitId) override;
    tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

    // For the view. [main thread]
    EditorPanel* editorPanel() { return panel.get(); }
    // The host context given at initialize (null before), where a view may
    // find the run loop when its frame does not offer one.
    FUnknown* hostContext() const { return context; }
    void viewClosed(const Vst3View* view);

    // For tests that look inside.
    const Instrument& getInstrument() const { return session.instrument(); }

private:
    class Model;

    ~Vst3Controller();
    // Applies a normalised value as the component does, shows it in the
    // editor and tells the host what else it altered.
    void apply(ParameterIndex index, float normalised);
    // [main thread] Gathers the restartComponent flags of a change: the
    // values when the filter's mode or the damping changed what others read
    // back and show, the titles when the notch renamed two parameters or the
    // damping's unit came or went.
    void parameterChanged(ParameterIndex index, const Presentation::Change& change,
                          bool onAudioThread) override;
    void showAll();
    void restart(int32 flags);
    // The value to report: as the host last set it, until something else
    // (a mode change, a restore, the editor) moves it.
    ParamValue reported(ParameterIndex index) const;
    void takeInstrumentValues();
    // Sets every parameter to a factory program's values and asks the host
    // to read them back.
    void selectProgram(std::size_t program);

    RefCount refs;
    InstrumentSession session;
    // The flags the changes since the last restart call for.
    int32 pendingRestart = 0;
    // What the host last set, as it set it.
    std::array<ParamValue, kNumParams> hostValues{};
    std::size_t currentProgram = 0;
    std::unique_ptr<Model> model;
    std::unique_ptr<EditorPanel> panel;
    FUnknown* context = nullptr;
    IComponentHandler* handler = nullptr;
    IConnectionPoint* peer = nullptr;
    const Vst3View* view = nullptr;
};

} // namespace quor::vst3
