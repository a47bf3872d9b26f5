/*
 * Keeps the controller's own `Instrument` in step with the processor's settings and answers the
 * host's questions about parameters from it. Edits from the panel and values from the host both
 * pass through `apply()`, which changes that instrument, refreshes an open panel and works out
 * what the host must read again; only panel edits are then reported to the host as edits. Whole
 * states arrive through `setComponentState()` and refresh the panel through `showAll()`.
 * `initialize()` must run before `createView()` or `getParamStringByValue()` can succeed, because
 * it builds the panel and the scratch instrument they need.
 */
#include "vst3/Vst3Controller.h"

#include "core/InstrumentState.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3StateStream.h"
#include "vst3/Vst3Text.h"
#include "vst3/Vst3View.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace quor::vst3 {

namespace {

// Every entry the host calls: no exception may unwind into the host.
template <typename Result, typename Call> Result guarded(Result fallback, Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

// What a change may alter beyond its own value: the texts and read-backs
// follow the filter's mode, the titles the notch, the damping's unit its switch.
struct Presentation {
    PassType pass;
    SlopeType slope;
    bool damping;

    // Copies the three settings by value, so a snapshot taken before a change still holds the old
    // ones when `flagsSince()` compares it with a later one.
    static Presentation of(const Instrument& instrument) {
        const SynthEngine& engine = instrument.getEngine();
        return {engine.getFilterPassType(), engine.getFilterSlopeType(), engine.isDelayDampingOn()};
    }

    // The restartComponent flags for going from `before` to this.
    int32 flagsSince(const Presentation& before) const {
        int32 flags = 0;
        // Leaving the notch mode for another sets both flags, while moving between two modes that
        // are not the notch, or changing the slope alone, sets only `kParamValuesChanged`.
        // Switching the damping sets both.
        if (pass != before.pass || slope != before.slope || damping != before.damping) {
            flags |= kParamValuesChanged;
        }
        // Compares whether each side is the notch, not the modes themselves, so titles are
        // announced only on entering or leaving it.
        if ((pass == kPassNotch) != (before.pass == kPassNotch) || damping != before.damping) {
            flags |= kParamTitlesChanged;
        }
        return flags;
    }
};

} // namespace

// The editor panel's view of the controller: values and texts from its core,
// the user's gestures applied at once and handed to the host.
class Vst3Controller::Model final : public EditorModel {
public:
    // Keeps a reference to the controller that creates it in `initialize()`; every read goes to
    // the controller's live instrument, so there is no second copy of the values to keep in step.
    explicit Model(Vst3Controller& owner) : owner(owner) {}

    float value(std::int32_t index) const override { return owner.instrument.getParameter(index); }
    DisplayText readoutText(std::int32_t index) const override {
        return owner.instrument.readoutText(index);
    }
    std::string_view label(std::int32_t index) const override {
        return owner.instrument.label(index);
    }
    bool isResonanceInUse() const override { return owner.instrument.isResonanceInUse(); }
    bool isCentreWidthInUse() const override { return owner.instrument.isCentreWidthInUse(); }

    void beginEdit(std::int32_t index) override {
        // The panel speaks in parameter indices and the host in ids, so the table row translates.
        // With no handler set, the gesture has nobody to reach and is dropped.
        if (const Parameter* row = findParameter(index);
            row != nullptr && owner.handler != nullptr) {
            owner.handler->beginEdit(row->id);
        }
    }
    void performEdit(std::int32_t index, float value) override {
        const Parameter* row = findParameter(index);
        // Must come before the cast below: an index without a table row never becomes a
        // `ParameterIndex`.
        if (row == nullptr) {
            return;
        }
        const auto parameter = static_cast<ParameterIndex>(index);
        const int32 restartFlags = owner.apply(parameter, value);
        if (owner.handler != nullptr) {
            // Sends the value read back from the instrument after `apply()`, not the one the panel
            // passed in, so that host and controller agree on what is held. This happens even when
            // `apply()` returned 0.
            owner.handler->performEdit(
                row->id,
                vst3params::fromNormalised(parameter, owner.instrument.getParameter(index)));
        }
        // The host hears of the value before it reads the renamed titles back.
        owner.restart(restartFlags);
    }
    void endEdit(std::int32_t index) override {
        if (const Parameter* row = findParameter(index);
            row != nullptr && owner.handler != nullptr) {
            owner.handler->endEdit(row->id);
        }
    }

private:
    Vst3Controller& owner;
};

Vst3Controller::Vst3Controller() = default;

Vst3Controller::~Vst3Controller() {
    if (panel) {
        // The controller is going: gestures ending on the way reach nobody.
        panel->silence();
    }
    // Covers a host that never called `terminate()`. After one that did, this is harmless: the
    // handler and context are null by then, so neither is released twice.
    terminate();
}

// --- FUnknown -----------------------------------------------------------------------

tresult Vst3Controller::queryInterface(const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // `FUnknown` is reachable through more than one base, so one path is picked for every such
    // request; hosts may compare these pointers to tell whether two interfaces belong to one
    // object.
    if (uidEquals(requested, FUnknown::iid)) {
        *obj = static_cast<IEditController*>(this);
        addRef();
        return kResultOk;
    }
    if (offerInterface<IPluginBase>(requested, this, obj) ||
        offerInterface<IEditController>(requested, this, obj) ||
        offerInterface<IConnectionPoint>(requested, this, obj)) {
        return kResultOk;
    }
    return kNoInterface;
}

uint32 Vst3Controller::addRef() {
    return refs.add();
}

uint32 Vst3Controller::release() {
    // The count is kept in a local because no member may be touched once the object has deleted
    // itself.
    const uint32 left = refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

// --- IPluginBase ----------------------------------------------------------------------

tresult Vst3Controller::initialize(FUnknown* hostContext) {
    // The steps here that can throw are mainly allocations, hence this fallback in place of
    // `kInternalError`.
    return guarded(kOutOfMemory, [&] {
        // A repeated call is refused before anything is replaced: a new model would leave the
        // existing panel with a dangling reference, and a second context would overwrite one still
        // owed a release.
        if (panel) {
            return kResultFalse;
        }
        textInstrument = std::make_unique<Instrument>();
        // The model has to exist before the panel, which is built on a reference to it.
        model = std::make_unique<Model>(*this);
        panel = std::make_unique<EditorPanel>(*model);
        if (hostContext != nullptr) {
            // This reference is given back in `terminate()`.
            hostContext->addRef();
            context = hostContext;
        }
        return kResultOk;
    });
}

tresult Vst3Controller::terminate() {
    // Drops the reference held on the handler, if there is one; from here `restart()` and the
    // panel's gestures no longer call the host.
    setComponentHandler(nullptr);
    if (context != nullptr) {
        context->release();
        context = nullptr;
    }
    peer = nullptr;
    return kResultOk;
}

// --- State ------------------------------------------------------------------------------

tresult Vst3Controller::setComponentState(IBStream* state) {
    return guarded(kInternalError, [&] {
        std::vector<std::uint8_t> blob;
        if (!readStateBlob(state, blob)) {
            return kResultFalse;
        }
        // Taken before the load, since the comparison below needs the old modes.
        const Presentation before = Presentation::of(instrument);
        // On failure the panel is not refreshed and the host is told of no change.
        if (!InstrumentState::load(instrument, blob).ok) {
            return kResultFalse;
        }
        showAll();
        // The host reads the values back after this call; only renamed
        // titles need telling.
        restart(Presentation::of(instrument).flagsSince(before) & kParamTitlesChanged);
        return kResultOk;
    });
}

// The controller has no settings of its own to store: they all belong to the component's state.
// Both calls therefore succeed without touching the stream.
tresult Vst3Controller::setState(IBStream* /*state*/) {
    return kResultOk;
}

tresult Vst3Controller::getState(IBStream* /*state*/) {
    return kResultOk;
}

// --- Parameters -------------------------------------------------------------------------

int32 Vst3Controller::getParameterCount() {
    return kNumParams;
}

tresult Vst3Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    const Parameter* row = findParameter(paramIndex);
    if (row == nullptr) {
        return kInvalidArgument;
    }
    const auto index = static_cast<ParameterIndex>(paramIndex);
    // Clears the host's struct first, so that no field keeps whatever it held before the call.
    info = ParameterInfo{};
    info.id = row->id;
    // Names and units are read from the live instrument because they can change with its modes;
    // this is what a host picks up after `kParamTitlesChanged`.
    copyToUtf16(info.title, std::size(info.title), instrument.name(index));
    copyToUtf16(info.shortTitle, std::size(info.shortTitle), instrument.name(index));
    copyToUtf16(info.units, std::size(info.units), instrument.label(index));
    info.stepCount = vst3params::stepCount(index);
    info.defaultNormalizedValue = vst3params::defaultValue(index);
    info.unitId = kRootUnitId;
    info.flags = vst3params::flagsOf(index);
    return kResultOk;
}

tresult Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                              String128 string) {
    return guarded(kInternalError, [&] {
        const std::optional<ParameterIndex> index = parameterById(id);
        // `textInstrument` is null until `initialize()` has run.
        if (!index || string == nullptr || !textInstrument) {
            return kInvalidArgument;
        }
        const std::optional<float> normalised = vst3params::toNormalised(*index, valueNormalized);
        if (!normalised) {
            return kInvalidArgument;
        }
        // A text may depend on other settings (the filter mode, the band's
        // centre): the scratch instrument takes them all, then the value.
        Instrument& shown = *textInstrument;
        for (const ParameterIndex each : restoreOrder()) {
            shown.setParameter(each, instrument.getParameter(each));
        }
        shown.restoreKept(instrument.keptResonance(), instrument.keptCentreWidth(),
                          instrument.keptPoleRadius());
        // Comes last, so that the value asked about replaces the current one copied by the loop.
        shown.setParameter(*index, *normalised);
        // The size is written out because an array parameter is really a pointer, from which
        // `std::size` cannot find the length.
        copyToUtf16(string, 128, shown.displayText(*index).view());
        return kResultOk;
    });
}

tresult Vst3Controller::getParamValueByString(ParamID id, TChar* string,
                                              ParamValue& valueNormalized) {
    return guarded(kInternalError, [&] {
        const std::optional<ParameterIndex> index = parameterById(id);
        std::string text;
        if (!index || !asciiOf(string, 128, text)) {
            return kInvalidArgument;
        }
        // As getParamStringByValue writes it, with the unit after it, or as
        // a user types it.
        std::optional<float> normalised = instrument.parseText(*index, text);
        const std::string_view label = instrument.label(*index);
        const std::string_view whole(text);
        // If the label is "Hz", "440Hz" is tried again as "440". The text must be longer than the
        // label, so "Hz" alone is not cut down to an empty string and parsed.
        if (!normalised && !label.empty() && whole.size() > label.size() &&
            whole.ends_with(label)) {
            normalised = instrument.parseText(*index, whole.substr(0, whole.size() - label.size()));
        }
        // `valueNormalized` is left as the caller had it on every failing path.
        if (!normalised) {
            return kResultFalse;
        }
        valueNormalized = vst3params::fromNormalised(*index, *normalised);
        return kResultOk;
    });
}

ParamValue Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    const std::optional<ParameterIndex> index = parameterById(id);
    // An unknown id gets its value back unchanged, as this call has no way to report an error;
    // `plainParamToNormalized()` does the same.
    return index ? vst3params::toPlain(*index, valueNormalized) : valueNormalized;
}

ParamValue Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    const std::optional<ParameterIndex> index = parameterById(id);
    return index ? vst3params::fromPlain(*index, plainValue) : plainValue;
}

ParamValue Vst3Controller::getParamNormalized(ParamID id) {
    const std::optional<ParameterIndex> index = parameterById(id);
    return index ? vst3params::fromNormalised(*index, instrument.getParameter(*index)) : 0.0;
}

tresult Vst3Controller::setParamNormalized(ParamID id, ParamValue value) {
    return guarded(kInternalError, [&] {
        const std::optional<ParameterIndex> index = parameterById(id);
        if (!index) {
            return kInvalidArgument;
        }
        const std::optional<float> normalised = vst3params::toNormalised(*index, value);
        if (!normalised) {
            return kResultFalse;
        }
        // Unlike a panel edit, the value is not sent back through `performEdit()`, since it came
        // from the host. Only its side effects on other texts and titles are announced.
        restart(apply(*index, *normalised));
        return kResultOk;
    });
}

int32 Vst3Controller::apply(ParameterIndex index, float normalised) {
    const Presentation before = Presentation::of(instrument);
    // A false result ends here: the panel is left alone and the returned 0 makes `restart()` do
    // nothing.
    if (!instrument.setParameter(index, normalised)) {
        return 0;
    }
    // A parameter not in use under the present modes is stored but not shown.
    if (panel && panel->isOpen() && instrument.isInUse(index)) {
        panel->showChange(index, instrument.getParameter(index));
    }
    return Presentation::of(instrument).flagsSince(before);
}

void Vst3Controller::showAll() {
    if (!panel || !panel->isOpen()) {
        return;
    }
    // Walks every parameter in restore order, because a loaded state may have changed any of them.
    for (const ParameterIndex index : restoreOrder()) {
        if (instrument.isInUse(index)) {
            panel->showChange(index, instrument.getParameter(index));
        }
    }
}

void Vst3Controller::restart(int32 flags) {
    if (flags != 0 && handler != nullptr) {
        handler->restartComponent(flags);
    }
}

tresult Vst3Controller::setComponentHandler(IComponentHandler* newHandler) {
    // Setting the same handler again must not touch its count, as one reference is already held.
    if (newHandler == handler) {
        return kResultOk;
    }
    // The new handler is retained before the old one is released, so it cannot disappear if the
    // old one was keeping it alive.
    if (newHandler != nullptr) {
        newHandler->addRef();
    }
    if (handler != nullptr) {
        handler->release();
    }
    handler = newHandler;
    return kResultOk;
}

// --- Editor -----------------------------------------------------------------------------

IPlugView* Vst3Controller::createView(FIDString name) {
    // The result type is spelled out twice because `nullptr` alone would be deduced as its own
    // type, which does not match the view pointer.
    return guarded<IPlugView*>(nullptr, [&]() -> IPlugView* {
        // One editor at a time: the panel is one.
        if (name == nullptr || std::strcmp(name, kEditor) != 0 || !panel || view != nullptr) {
            return nullptr;
        }
        // If allocation fails, `view` stays null and the host gets null, so a later call can try
        // again.
        auto* made = new (std::nothrow) Vst3View(*this);
        view = made;
        return made;
    });
}

void Vst3Controller::viewClosed(const Vst3View* closed) {
    // Only the current view clears the slot; a call for any other leaves the open editor
    // registered.
    if (closed == view) {
        view = nullptr;
    }
}

// --- IConnectionPoint --------------------------------------------------------------------

tresult Vst3Controller::connect(IConnectionPoint* other) {
    if (other == nullptr) {
        return kInvalidArgument;
    }
    // One peer at a time: a second connection, even to the same object, is refused until
    // `disconnect()` or `terminate()` clears the first.
    if (peer != nullptr) {
        return kResultFalse;
    }
    // Not held: nothing is ever sent to it.
    peer = other;
    return kResultOk;
}

tresult Vst3Controller::disconnect(IConnectionPoint* other) {
    // The caller must name the connected peer, so a stray disconnect cannot drop somebody else's
    // connection.
    if (other == nullptr || other != peer) {
        return kInvalidArgument;
    }
    peer = nullptr;
    return kResultOk;
}

tresult Vst3Controller::notify(IMessage* message) {
    // No message is understood, so each one that is not null is answered as unhandled.
    return message != nullptr ? kResultFalse : kInvalidArgument;
}

} // namespace quor::vst3
