#pragma once

// The in-repo VST 3 host the tests drive Quor.vst3 with: it loads the bundle
// by path (dlopen on Linux, LoadLibrary on Windows), calls the module entry,
// takes the factory, creates the component and the controller from their
// class ids and connects them, and offers the host side of every interface
// Quor uses: a component handler that records edits and restarts, memory
// streams, parameter queues, event lists, a view frame and, on Linux, a run
// loop with timers and file-descriptor handlers. It knows nothing of the
// plug-in's code: only vst3/Vst3Abi.h. It uses no test framework, so the
// same host builds for Windows (the render and editor programs under wine).
//
// Threads: a host's main thread creates it and makes every call except
// process(), which a test may run on another thread as a host's audio
// thread does.

#include "vst3/Vst3Abi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quor::vst3test {

using namespace quor::vst3;

// The built bundle, as a host finds it on disk.
#ifdef QUOR_VST3_BUNDLE_PATH
inline constexpr const char* kBundlePath = QUOR_VST3_BUNDLE_PATH;
#endif

// Quor's fixed class ids, as the plain GUID text gives them; the host lays
// them out for its platform.
inline constexpr Uid kComponentClassId = inlineUid(0x4FEE12D8, 0x8F024AEE, 0xB27093D0, 0xECD6C379);
inline constexpr Uid kControllerClassId = inlineUid(0x7BF1FB7A, 0xB8F849D3, 0xB5036766, 0xCE3C95BE);

// UTF-16 text as UTF-8 and back (the format's strings are UTF-16).
std::string toUtf8(const char16* text, std::size_t capacity = 128);
std::u16string toUtf16(const std::string& text);

// The shared library inside a bundle: Contents/x86_64-linux/NAME.so or
// Contents/x86_64-win/NAME.vst3, NAME being the bundle's own.
std::string moduleFileOf(const std::string& bundlePath);

// A reference to an interface the plug-in handed out, released at the end.
template <typename Interface> class Ref {
public:
    Ref() = default;
    explicit Ref(Interface* adopted) : object(adopted) {}
    Ref(const Ref& other) : object(other.object) {
        if (object != nullptr) {
            object->addRef();
        }
    }
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object, other.object);
        return *this;
    }
    ~Ref() { reset(); }

    void reset() {
        if (object != nullptr) {
            std::exchange(object, nullptr)->release();
        }
    }
    Interface* get() const { return object; }
    Interface* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

    // Another of the object's interfaces, through queryInterface; empty when refused.
    template <typename Other> Ref<Other> query() const {
        void* found = nullptr;
        if (object == nullptr || object->queryInterface(Other::iid.data(), &found) != kResultOk ||
            found == nullptr) {
            return {};
        }
        return Ref<Other>(static_cast<Other*>(found));
    }

private:
    Interface* object = nullptr;
};

// A new reference to an interface someone else holds.
template <typename Interface> Ref<Interface> borrow(Interface* object) {
    if (object != nullptr) {
        object->addRef();
    }
    return Ref<Interface>(object);
}

// What every host-side object shares: a reference count that only counts
// (the host owns its objects; the plug-in's references must come back).
class HostObject {
public:
    int references() const { return refs.load(); }

protected:
    uint32 countUp() { return static_cast<uint32>(++refs); }
    uint32 countDown() { return static_cast<uint32>(--refs); }
    std::atomic<int> refs{0};
};

// --- Streams, events and parameter queues ------------------------------------------------

// IBStream over bytes in memory. `chunk` limits each read or write, as a
// host's file stream may; `failing` makes every call fail.
class MemoryStream final : public IBStream, public HostObject {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}

    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;

    std::vector<std::uint8_t> bytes;
    int64 position = 0;
    int32 chunk = 0x7FFFFFFF;
    bool failing = false;
};

class EventList final : public IEventList, public HostObject {
public:
    EventList() { events.reserve(64); }

    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    int32 getEventCount() override;
    tresult getEvent(int32 index, Event& e) override;
    tresult addEvent(Event& e) override;

    void clear() { events.clear(); }
    void noteOn(int32 offset, int16 pitch, float velocity = 100.0f / 127.0f, int16 channel = 0);
    void noteOff(int32 offset, int16 pitch, float velocity = 0.0f);
    void add(const Event& e) { events.push_back(e); }

    std::vector<Event> events;
    // Reported to the plug-in instead of the real count when set (a lying host).
    std::optional<int32> claimedCount;
};

class ParamValueQueue final : public IParamValueQueue, public HostObject {
public:
    static constexpr std::size_t kCapacity = 512;
    explicit ParamValueQueue(ParamID id) : id(id) { points.reserve(kCapacity); }

    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return static_cast<int32>(points.size()); }
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

class ParameterChanges final : public IParameterChanges, public HostObject {
public:
    static constexpr std::size_t kCapacity = 64;
    ParameterChanges() { queues.reserve(kCapacity); }

    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    int32 getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* getParameterData(int32 index) override;
    // Up to kCapacity queues; no allocation after the first kCapacity made.
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

    // A point for `id`, in the queue of that id (made when missing).
    void add(ParamID id, int32 offset, ParamValue value);
    void clear() { queues.clear(); }

    std::vector<std::unique_ptr<ParamValueQueue>> queues;
};

// --- The host's side of the controller and the view ----------------------------------------

// What the controller told the host: edits and restarts, in order.
struct HostCall {
    enum Kind { begin, perform, end, restart } kind;
    ParamID id;   // edits
    double value; // performEdit's value
    int32 flags;  // restartComponent's flags
    bool operator==(const HostCall&) const = default;
};

class ComponentHandler final : public IComponentHandler, public HostObject {
public:
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    tresult beginEdit(ParamID id) override;
    tresult performEdit(ParamID id, ParamValue valueNormalized) override;
    tresult endEdit(ParamID id) override;
    tresult restartComponent(int32 flags) override;

    std::vector<HostCall> calls() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<HostCall> recorded;
};

// The host's event loop as a VST 3 view on Linux sees it: timers and
// handlers for file descriptors, run by runFor() on the calling (main) thread.
class RunLoop final : public IRunLoop, public HostObject {
public:
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override;
    tresult unregisterEventHandler(IEventHandler* handler) override;
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override;
    tresult unregisterTimer(ITimerHandler* handler) override;

    // Waits on the descriptors and fires the timers that fall due, for about
    // `milliseconds` (at least one round).
    void runFor(int milliseconds);
    // Fires every timer now, whether due or not.
    void tick();

    std::size_t timerCount() const { return timers.size(); }
    std::size_t handlerCount() const { return handlers.size(); }

private:
    struct Timer {
        ITimerHandler* handler;
        std::int64_t periodMs;
        std::int64_t dueMs;
    };
    std::vector<Timer> timers;
    std::vector<std::pair<IEventHandler*, FileDescriptor>> handlers;
};

class PlugFrame final : public IPlugFrame, public HostObject {
public:
    explicit PlugFrame(RunLoop& runLoop) : runLoop(runLoop) {}
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    tresult resizeView(IPlugView* view, ViewRect* newSize) override;

    bool offersRunLoop = true;
    int resizeRequests = 0;
    // The sizes the view asked for (width, height), in order; each is
    // granted as a host grants it, by telling the view onSize.
    std::vector<std::pair<int32, int32>> resizes;
    // The host's window taking a granted size, where it has one.
    std::function<void(int32 width, int32 height)> onResize;

private:
    RunLoop& runLoop;
};

class HostApplication final : public IHostApplication, public HostObject {
public:
    explicit HostApplication(RunLoop& runLoop) : runLoop(runLoop) {}
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override { return countUp(); }
    uint32 release() override { return countDown(); }
    tresult getName(String128 name) override;
    tresult createInstance(TUID cid, TUID requested, void** obj) override;

    bool offersRunLoop = false;

private:
    RunLoop& runLoop;
};

// --- The module ----------------------------------------------------------------------------

// The loaded module: the library, its entry called, its factory taken.
// Everything is undone in reverse at the end.
class Module {
public:
    explicit Module(const std::string& bundlePath);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool loaded() const { return factory_ != nullptr; }
    const std::string& error() const { return problem; }
    IPluginFactory* factory() const { return factory_; }
    void* symbol(const char* name) const;
    const std::string& file() const { return path; }

private:
    std::string path;
    std::string problem;
    void* library = nullptr;
    bool entered = false;
    IPluginFactory* factory_ = nullptr;
};

// --- The host ------------------------------------------------------------------------------

class Vst3TestHost {
public:
    static constexpr int32 kMaxBlock = 4096;

    struct Options {
        bool connect = true; // connect component and controller when they can
        bool handler = true; // give the controller a component handler
    };

#ifdef QUOR_VST3_BUNDLE_PATH
    Vst3TestHost() : Vst3TestHost(kBundlePath, Options{}) {}
    explicit Vst3TestHost(Options options) : Vst3TestHost(kBundlePath, options) {}
#endif
    Vst3TestHost(const std::string& bundlePath, Options options);
    ~Vst3TestHost();
    Vst3TestHost(const Vst3TestHost&) = delete;
    Vst3TestHost& operator=(const Vst3TestHost&) = delete;

    // Whether everything was made; error() says what failed first.
    bool ok() const {
        return problem.empty();
    }
    const std::string& error() const {
        return problem;
    }

    Module& module() {
        return loaded;
    }
    IPluginFactory* factory() const {
        return loaded.factory();
    }
    IComponent* component() const {
        return componentRef.get();
    }
    IAudioProcessor* processor() const {
        return processorRef.get();
    }
    IEditController* controller() const {
        return controllerRef.get();
    }

    // setupProcessing, the buses activated, setActive and setProcessing, as
    // a host does before its first block. Answers the first refusal.
    tresult start(double sampleRate = 44100.0, int32 maxBlock = kMaxBlock,
                  int32 sampleSize = kSample32);
    void stop();

    // One block into left/right (null buffers when withBuffers is false).
    tresult process(int32 frames, IEventList* events = nullptr,
                    IParameterChanges* changes = nullptr, ProcessContext* context = nullptr);
    std::vector<float> left = std::vector<float>(kMaxBlock);
    std::vector<float> right = std::vector<float>(kMaxBlock);
    bool withBuffers = true;
    ParameterChanges outputChanges;
    // The silence flags the component left on the output of the last block.
    std::uint64_t silenceFlags() const {
        return outputBus.silenceFlags;
    }

    // The controller's view of the parameters.
    int32 parameterCount() const;
    ParameterInfo info(int32 index) const;
    std::string title(int32 index) const;
    std::string text(ParamID id, double normalised) const;
    std::optional<double> parse(ParamID id, const std::string& text) const;
    double value(ParamID id) const {
        return controller()->getParamNormalized(id);
    }

    // The component's state, and a host's restore of it: the component
    // first, then the controller, when the component took it.
    std::vector<std::uint8_t> saveState() const;
    tresult loadState(const std::vector<std::uint8_t>& bytes) const;

    RunLoop runLoop;
    PlugFrame frame{runLoop};
    HostApplication application{runLoop};
    ComponentHandler handler;

private:
    void fail(const std::string& what);
    void create(Options options);

    Module loaded;
    std::string problem;
    Ref<IComponent> componentRef;
    Ref<IAudioProcessor> processorRef;
    Ref<IEditController> controllerRef;
    Ref<IConnectionPoint> componentPoint;
    Ref<IConnectionPoint> controllerPoint;
    bool componentInitialised = false;
    bool controllerInitialised = false;
    bool active = false;
    bool processing = false;
    AudioBusBuffers outputBus{};
    float* channels[2] = {nullptr, nullptr};
};

} // namespace quor::vst3test
