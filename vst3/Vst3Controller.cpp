/*
 * Keeps the parameter values as the host set them beside an InstrumentSession that holds what the
 * instrument makes of them. Host edits arrive through setParamNormalized and panel gestures
 * through Model::performEdit; both update the session and hostValues. parameterChanged refreshes
 * the panel and collects restart flags in pendingRestart, which restart() sends once the values
 * are in place. initialize builds the model and panel, and the editor depends on it. The
 * component's state replaces the reported values with the instrument's, while the controller's own
 * state stores them as text and restores them as numbers.
 */
#include "vst3/Vst3Controller.h"

#include "format/SessionEditorModel.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3Programs.h"
#include "vst3/Vst3StateStream.h"
#include "vst3/Vst3Text.h"
#include "vst3/Vst3View.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quor::vst3 {

namespace {

// Every entry the host calls: no exception may unwind into the host.
template <typename Result, typename Call> Result guarded(Result fallback, Call&& call) noexcept {
    // The caller picks the fallback because the entries differ in what they return: most give a
    // tresult, createView a pointer.
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

} // namespace

// The editor panel's view of the controller: the user's gestures applied at
// once and handed to the host.
class Vst3Controller::Model final : public SessionEditorModel {
public:
    explicit Model(Vst3Controller& owner) : SessionEditorModel(owner.session), owner(owner) {}

    void beginEdit(std::int32_t index) override {
        // The panel counts parameters by table index, the host knows them by id; the row
        // translates. An index outside the table, or no handler, makes the gesture's start silent.
        if (const Parameter* row = findParameter(index);
            row != nullptr && owner.handler != nullptr) {
            owner.handler->beginEdit(row->id);
        }
    }
    void performEdit(std::int32_t index, float value) override {
        const Parameter* row = findParameter(index);
        if (row == nullptr) {
            return;
        }
        const auto parameter = static_cast<ParameterIndex>(index);
        owner.session.setParameter(parameter, value);
        // Read back from the session after the change, so the host is told what the session now
        // holds and not the raw gesture value. It must follow setParameter: a parameterChanged
        // call on the way would keep the old entry for this parameter.
        owner.hostValues[parameter] =
            vst3params::fromNormalised(parameter, owner.session.value(parameter));
        // Without a handler the edit has still reached the session and hostValues; only the host's
        // notice is left out.
        if (owner.handler != nullptr) {
            owner.handler->performEdit(row->id, owner.hostValues[parameter]);
        }
        // The host hears of the value before it reads the renamed titles back.
        owner.restart(0);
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
    // Releases the handler and context if the host has not called terminate() itself. A second
    // call finds both null and releases nothing twice.
    terminate();
}

// --- FUnknown -----------------------------------------------------------------------

tresult Vst3Controller::queryInterface(const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // Several bases lead to FUnknown, so one path is fixed; each request for it then gets the same
    // pointer.
    if (uidEquals(requested, FUnknown::iid)) {
        *obj = static_cast<IEditController*>(this);
        addRef();
        return kResultOk;
    }
    if (offerInterface<IPluginBase>(requested, this, obj) ||
        offerInterface<IEditController>(requested, this, obj) ||
        offerInterface<IConnectionPoint>(requested, this, obj) ||
        offerInterface<IUnitInfo>(requested, this, obj)) {
        return kResultOk;
    }
    return kNoInterface;
}

uint32 Vst3Controller::addRef() {
    return refs.add();
}

uint32 Vst3Controller::release() {
    // Held in a local because no member may be read after the object deletes itself.
    const uint32 left = refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

// --- IPluginBase ----------------------------------------------------------------------

tresult Vst3Controller::initialize(FUnknown* hostContext) {
    return guarded(kOutOfMemory, [&] {
        // An existing panel marks a controller that is already initialised; a second call is
        // refused before it replaces the model under that panel.
        if (panel) {
            return kResultFalse;
        }
        // The panel is built on the model, so the model comes first. The host context is retained
        // last, after the allocations: if one of them throws, no reference has been taken.
        model = std::make_unique<Model>(*this);
        session.setListener(this);
        takeInstrumentValues();
        panel = std::make_unique<EditorPanel>(*model);
        if (hostContext != nullptr) {
            hostContext->addRef();
            context = hostContext;
        }
        return kResultOk;
    });
}

tresult Vst3Controller::terminate() {
    // Passing null releases the held handler and leaves none, so later restarts reach nobody.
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
        // Taken before the load, since since() needs the old names and units to compare with the
        // new ones.
        const Presentation before = Presentation::of(session.instrument());
        if (!readStateBlob(state, blob) || !session.loadState(blob)) {
            return kResultFalse;
        }
        // The values now come from the component's state and not from a host edit, so the reported
        // ones are replaced as a whole.
        takeInstrumentValues();
        showAll();
        // The host reads the values back after this call; only renamed
        // titles need telling.
        const Presentation::Change change = Presentation::of(session.instrument()).since(before);
        restart(change.names || change.units ? kParamTitlesChanged : 0);
        return kResultOk;
    });
}

namespace {

constexpr std::string_view kControllerStateHeader = "quor-controller 1\n";

} // namespace

tresult Vst3Controller::setState(IBStream* state) {
    return guarded(kInternalError, [&] {
        std::vector<std::uint8_t> blob;
        if (!readStateBlob(state, blob)) {
            return kResultFalse;
        }
        const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());
        // State with another header is accepted but left unread: the host gets kResultOk and every
        // value stays as it was.
        if (!text.starts_with(kControllerStateHeader)) {
            return kResultOk;
        }
        std::array<std::optional<ParamValue>, kNumParams> taken{};
        std::size_t at = kControllerStateHeader.size();
        while (at < text.size()) {
            // The last line may lack its newline: find then returns npos and the minimum gives the
            // text's end. In a text of 30 characters, end is 30, at becomes 31 and the loop stops.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            const std::size_t equals = line.find('=');
            // Lines without an equals sign, empty ones included, are passed over, and the rest are
            // still read.
            if (equals == std::string_view::npos) {
                continue;
            }
            const std::optional<ParameterIndex> index = parameterBySymbol(line.substr(0, equals));
            const std::string_view number = line.substr(equals + 1);
            double value = 0.0;
            // from_chars ignores the locale, so the decimal point reads the same on every machine.
            const auto parsed =
                std::from_chars(number.data(), number.data() + number.size(), value);
            // Out-of-range values are dropped, not clamped: 1.2 leaves its parameter alone. The
            // range test also turns away nan, which from_chars can read, because comparisons with
            // it are false. If a symbol appears twice, the later valid line wins.
            if (index && parsed.ec == std::errc{} && value >= 0.0 && value <= 1.0) {
                taken[*index] = value;
            }
        }
        // The instrument takes them as the host would send them, the filter's
        // mode first; then each reports as it was set.
        for (const ParameterIndex index : restoreOrder()) {
            if (const std::optional<ParamValue> value = taken[index]) {
                // Dereferenced without a test: this counts on toNormalised accepting what passed
                // the range check above.
                session.setParameter(index, *vst3params::toNormalised(index, *value));
            }
        }
        // A second pass, because setting one parameter can make parameterChanged refill the
        // entries of the others from the instrument. Written inside the first loop, an early value
        // could be lost again to a later one.
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (taken[i]) {
                hostValues[i] = *taken[i];
            }
        }
        showAll();
        restart(0);
        return kResultOk;
    });
}

tresult Vst3Controller::getState(IBStream* state) {
    return guarded(kInternalError, [&] {
        std::string text(kControllerStateHeader);
        for (const Parameter& row : parameterTable) {
            // The row's position in the table is its index, so the table must stay in the order of
            // ParameterIndex.
            const auto index = static_cast<ParameterIndex>(&row - parameterTable.data());
            std::array<char, 32> number{};
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, so 0.1 is stored as 0.1. No terminator is written; written.ptr marks the
            // end.
            const auto written =
                std::to_chars(number.data(), number.data() + number.size(), reported(index));
            text.append(row.symbol).append("=").append(number.data(), written.ptr).append("\n");
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return writeStateBlob(state, {bytes, text.size()}) ? kResultOk : kResultFalse;
    });
}

// Gives the host its own double back. The session works in floats, where 0.1 would return as about
// 0.10000000149 and look to the host like a change.
ParamValue Vst3Controller::reported(ParameterIndex index) const {
    return hostValues[index];
}

void Vst3Controller::takeInstrumentValues() {
    for (std::size_t i = 0; i < hostValues.size(); ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        hostValues[i] = vst3params::fromNormalised(index, session.value(index));
    }
}

// --- Parameters -------------------------------------------------------------------------

int32 Vst3Controller::getParameterCount() {
    // The program parameter, when there are programs, follows the table's last row, and
    // getParameterInfo answers for it at index kNumParams.
    return static_cast<int32>(parameterTable.size()) + (vst3programs::hasPrograms() ? 1 : 0);
}

tresult Vst3Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex == kNumParams && vst3programs::hasPrograms()) {
        info = vst3programs::parameterInfo();
        return kResultOk;
    }
    const Parameter* row = findParameter(paramIndex);
    if (row == nullptr) {
        return kInvalidArgument;
    }
    const auto index = static_cast<ParameterIndex>(paramIndex);
    info = ParameterInfo{};
    info.id = row->id;
    const Instrument& instrument = session.instrument();
    // Name and units come from the instrument, not the table row, because they can change with
    // other settings; kParamTitlesChanged then has the host read them again.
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
        // A null string falls through to the check below, which refuses it.
        if (id == vst3programs::kProgramParamId && vst3programs::hasPrograms() &&
            string != nullptr) {
            return getProgramName(vst3programs::kProgramListId,
                                  static_cast<int32>(vst3programs::programAt(valueNormalized)),
                                  string);
        }
        const std::optional<ParameterIndex> index = parameterById(id);
        if (!index || string == nullptr) {
            return kInvalidArgument;
        }
        // Formats the value asked about without setting it, so the host can show text for any
        // position.
        const std::optional<float> normalised = vst3params::toNormalised(*index, valueNormalized);
        if (!normalised) {
            return kInvalidArgument;
        }
        copyToUtf16(string, 128, session.textFor(*index, *normalised, false).view());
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
        // Text that cannot be parsed answers kResultFalse and leaves valueNormalized alone. If the
        // host set 0.1 and the text parses to the float the session holds, 0.1 itself goes back,
        // not its float neighbour.
        const std::optional<float> normalised = session.parse(*index, text);
        if (!normalised) {
            return kResultFalse;
        }
        // The value it has now, as the host set it, where the text says that.
        valueNormalized = *normalised == session.value(*index)
                              ? reported(*index)
                              : vst3params::fromNormalised(*index, *normalised);
        return kResultOk;
    });
}

ParamValue Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    if (id == vst3programs::kProgramParamId) {
        return static_cast<ParamValue>(vst3programs::programAt(valueNormalized));
    }
    const std::optional<ParameterIndex> index = parameterById(id);
    // An id that is not in the table gets its value back unchanged.
    return index ? vst3params::toPlain(*index, valueNormalized) : valueNormalized;
}

ParamValue Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    if (id == vst3programs::kProgramParamId) {
        // The sign is tested before the cast, since converting -1.0 to an unsigned type is
        // undefined. The cast drops the fraction, so 2.9 selects program 2; negative values and
        // nan give 0.0.
        return plainValue >= 0.0 ? vst3programs::valueOf(static_cast<std::size_t>(plainValue))
                                 : 0.0;
    }
    const std::optional<ParameterIndex> index = parameterById(id);
    return index ? vst3params::fromPlain(*index, plainValue) : plainValue;
}

ParamValue Vst3Controller::getParamNormalized(ParamID id) {
    if (id == vst3programs::kProgramParamId) {
        return vst3programs::valueOf(currentProgram);
    }
    const std::optional<ParameterIndex> index = parameterById(id);
    return index ? reported(*index) : 0.0;
}

tresult Vst3Controller::setParamNormalized(ParamID id, ParamValue value) {
    return guarded(kInternalError, [&] {
        if (id == vst3programs::kProgramParamId && vst3programs::hasPrograms()) {
            selectProgram(vst3programs::programAt(value));
            return kResultOk;
        }
        const std::optional<ParameterIndex> index = parameterById(id);
        if (!index) {
            return kInvalidArgument;
        }
        // Converted before anything is stored, so a refused value leaves both hostValues and the
        // session as they were.
        const std::optional<float> normalised = vst3params::toNormalised(*index, value);
        if (!normalised) {
            return kResultFalse;
        }
        // Stored before the session is told: parameterChanged may run inside setParameter, and it
        // preserves the entry it finds here. In the other order it would preserve the old one.
        hostValues[*index] = std::clamp(value, 0.0, 1.0);
        session.setParameter(*index, *normalised);
        // Sends only the flags collected during the change; if there are none, the host is not
        // called.
        restart(0);
        return kResultOk;
    });
}

void Vst3Controller::parameterChanged(ParameterIndex index, const Presentation::Change& change,
                                      bool /*onAudioThread*/) {
    if (panel && panel->isOpen() && session.instrument().isInUse(index)) {
        panel->showChange(index, session.value(index));
    }
    if (change.values || change.texts) {
        // Only noted here, since the caller may still be in the middle of its update; its later
        // restart() sends the flags together.
        pendingRestart |= kParamValuesChanged;
        // Others' read-backs moved: they report what the instrument plays.
        const ParamValue own = hostValues[index];
        // Refills every entry and then puts back the changed parameter's own. If the host set it
        // to 0.1, that stays 0.1 while the others take the instrument's current values.
        takeInstrumentValues();
        hostValues[index] = own;
    }
    if (change.names || change.units) {
        pendingRestart |= kParamTitlesChanged;
    }
}

void Vst3Controller::showAll() {
    if (!panel || !panel->isOpen()) {
        return;
    }
    for (const ParameterIndex index : restoreOrder()) {
        if (session.instrument().isInUse(index)) {
            panel->showChange(index, session.value(index));
        }
    }
}

void Vst3Controller::restart(int32 flags) {
    // The pending flags are emptied before the host is called, so a call back into the controller
    // from restartComponent does not send them again. Without a handler they are dropped.
    flags |= std::exchange(pendingRestart, 0);
    if (flags != 0 && handler != nullptr) {
        handler->restartComponent(flags);
    }
}

tresult Vst3Controller::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler == handler) {
        return kResultOk;
    }
    // The new handler is retained before the old one is released. Setting the same handler again
    // returned above, so it never gains a second reference.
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
    return guarded<IPlugView*>(nullptr, [&]() -> IPlugView* {
        // One editor at a time: the panel is one.
        if (name == nullptr || std::strcmp(name, kEditor) != 0 || !panel || view != nullptr) {
            return nullptr;
        }
        // view is a plain pointer that blocks a second editor until viewClosed clears it. If the
        // allocation fails it stays null, and a later request can try again.
        auto* made = new (std::nothrow) Vst3View(*this);
        view = made;
        return made;
    });
}

void Vst3Controller::viewClosed(const Vst3View* closed) {
    // Only the current view clears the slot; a notice from any other leaves it as it is.
    if (closed == view) {
        view = nullptr;
    }
}

// --- IConnectionPoint --------------------------------------------------------------------

tresult Vst3Controller::connect(IConnectionPoint* other) {
    if (other == nullptr) {
        return kInvalidArgument;
    }
    if (peer != nullptr) {
        return kResultFalse;
    }
    // Not held: nothing is ever sent to it.
    peer = other;
    return kResultOk;
}

tresult Vst3Controller::disconnect(IConnectionPoint* other) {
    if (other == nullptr || other != peer) {
        return kInvalidArgument;
    }
    // Nothing to release, as connect() only stored the pointer; a new peer can be connected from
    // here on.
    peer = nullptr;
    return kResultOk;
}

tresult Vst3Controller::notify(IMessage* message) {
    return message != nullptr ? kResultFalse : kInvalidArgument;
}

} // namespace quor::vst3
