/*
 * Loads a VST 3 module, builds its component and controller, and stands in for the host objects
 * they call back. Control starts in the host's constructor: the module loader finds the factory,
 * the set-up makes and joins the two plug-in objects, and after start() each process() call hands
 * over events and parameter changes and takes back audio. Streams, queues and the handler keep
 * what the plug-in gave them for a test to read afterwards. The host objects' reference counts
 * free nothing, so plug-in references must be gone before those objects die. Teardown runs in the
 * reverse order of set-up, and the library is unloaded last.
 */
#include "tests/vst3/Vst3TestHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

namespace quor::vst3test {

// --- Text -------------------------------------------------------------------------------

std::string toUtf8(const char16* text, std::size_t capacity) {
    std::string out;
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
        std::uint32_t c = text[i];
        // A high surrogate joins with the low one after it, and the extra ++i skips that second
        // unit. For example 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    // The header has no increment because a character takes one to four bytes; the body moves i
    // past what it used.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t c = byte;
        int more = 0;
        // The lead byte tells how many continuation bytes follow, and the mask keeps just its
        // payload bits. The tests go from the highest range down, since 0xF0 would also pass the
        // later ones.
        if (byte >= 0xF0) {
            c = byte & 0x07;
            more = 3;
        } else if (byte >= 0xE0) {
            c = byte & 0x0F;
            more = 2;
        } else if (byte >= 0xC0) {
            c = byte & 0x1F;
            more = 1;
        }
        ++i;
        // The bound on i stops a sequence cut off by the end of the text from reading beyond it;
        // the bits gathered so far are then used.
        for (; more > 0 && i < text.size(); --more, ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        if (c >= 0x10000) {
            // The reverse of the pairing in toUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper
            // ten bits give 0xD83D and lower ten 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string moduleFileOf(const std::string& bundlePath) {
    std::string bundle = bundlePath;
    // Trailing separators must go first, or the name after the last slash would be empty. On Linux
    // "/tmp/Quor.vst3/" ends up as "/tmp/Quor.vst3/Contents/x86_64-linux/Quor.so".
    while (!bundle.empty() && (bundle.back() == '/' || bundle.back() == '\\')) {
        bundle.pop_back();
    }
    const std::size_t slash = bundle.find_last_of("/\\");
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    if (dot != std::string::npos) {
        name.erase(dot);
    }
#ifdef _WIN32
    return bundle + "\\Contents\\x86_64-win\\" + name + ".vst3";
#else
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
#endif
}

namespace {

// queryInterface's answer for a host object offering Interface (and FUnknown).
template <typename Interface, typename Object>
tresult answer(Object* self, const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    // The cast to Interface comes before the pointer is stored as void*, because the caller casts
    // it straight back to that interface and Object has a second base. The reference added here
    // belongs to the caller. A refusal stores null, so no stale pointer is left behind.
    if (uidEquals(requested, Interface::iid) || uidEquals(requested, FUnknown::iid)) {
        *obj = static_cast<Interface*>(self);
        self->addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

std::int64_t nowMs() {
    // The steady clock never goes back, so a change of the system time cannot delay or hasten the
    // run loop's timers.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyText(const std::string& text, String128 out) {
    const std::u16string wide = toUtf16(text);
    // String128 holds 128 units; at most 127 are copied so that the terminating zero fits.
    const std::size_t n = std::min<std::size_t>(wide.size(), 127);
    std::copy_n(wide.begin(), n, out);
    out[n] = 0;
}

} // namespace

// --- MemoryStream ---------------------------------------------------------------------------

tresult MemoryStream::queryInterface(const TUID requested, void** obj) {
    return answer<IBStream>(this, requested, obj);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytesRead != nullptr) {
        *numBytesRead = 0;
    }
    // The count has already been set to zero, so a caller that looks only at the count sees
    // nothing read on failure.
    if (failing || buffer == nullptr || numBytes < 0) {
        return kResultFalse;
    }
    // seek() may leave the position beyond the end; the lower bound of 0 then makes this an empty
    // read and not a negative one.
    const int64 left = std::max<int64>(0, static_cast<int64>(bytes.size()) - position);
    // The smallest of three limits wins: with 10 bytes stored, position 8, a request for 5 and a
    // chunk of 3, two bytes are read. At the end the answer is still kResultOk with a count of 0,
    // so a reader has to check the count.
    const auto taken = static_cast<int32>(std::min<int64>({numBytes, left, chunk}));
    if (taken > 0) {
        std::memcpy(buffer, bytes.data() + position, static_cast<std::size_t>(taken));
    }
    position += taken;
    if (numBytesRead != nullptr) {
        *numBytesRead = taken;
    }
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten != nullptr) {
        *numBytesWritten = 0;
    }
    if (failing || buffer == nullptr || numBytes < 0) {
        return kResultFalse;
    }
    // A write larger than chunk is taken in part and still answers kResultOk; the writer must go
    // on from numBytesWritten.
    const int32 taken = std::min(numBytes, chunk);
    const auto end = static_cast<std::size_t>(position) + static_cast<std::size_t>(taken);
    // Writing over existing bytes keeps the length, and writing past the end grows it. If seek()
    // went beyond the end, resize fills the gap with zeros.
    if (bytes.size() < end) {
        bytes.resize(end);
    }
    std::memcpy(bytes.data() + position, buffer, static_cast<std::size_t>(taken));
    position += taken;
    if (numBytesWritten != nullptr) {
        *numBytesWritten = taken;
    }
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    if (failing) {
        return kResultFalse;
    }
    int64 base = 0;
    if (mode == kIBSeekCur) {
        base = position;
    } else if (mode == kIBSeekEnd) {
        base = static_cast<int64>(bytes.size());
    } else if (mode != kIBSeekSet) {
        return kInvalidArgument;
    }
    // A target before the start is refused and the position stays as it was; one after the end is
    // accepted. With 10 bytes, kIBSeekEnd and -4 lead to position 6.
    if (base + pos < 0) {
        return kResultFalse;
    }
    position = base + pos;
    if (result != nullptr) {
        *result = position;
    }
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (failing || pos == nullptr) {
        return kResultFalse;
    }
    *pos = position;
    return kResultOk;
}

// --- EventList ----------------------------------------------------------------------------------

tresult EventList::queryInterface(const TUID requested, void** obj) {
    return answer<IEventList>(this, requested, obj);
}

int32 EventList::getEventCount() {
    // Only the count can be overridden; getEvent still checks against the stored events. With two
    // events and a claimed count of 5, indices 2 to 4 answer kInvalidArgument.
    return claimedCount.value_or(static_cast<int32>(events.size()));
}

tresult EventList::getEvent(int32 index, Event& e) {
    if (index < 0 || static_cast<std::size_t>(index) >= events.size()) {
        return kInvalidArgument;
    }
    e = events[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult EventList::addEvent(Event& e) {
    events.push_back(e);
    return kResultOk;
}

// Events stay in the order they were added and are not sorted by offset, so a test that needs them
// in time order must add them that way.
void EventList::noteOn(int32 offset, int16 pitch, float velocity, int16 channel) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOnEvent;
    e.flags = Event::kIsLive;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // An id of -1 means that the note carries none, leaving pitch and channel to match a note-off
    // to it.
    e.noteOn.noteId = -1;
    events.push_back(e);
}

void EventList::noteOff(int32 offset, int16 pitch, float velocity) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOffEvent;
    e.flags = Event::kIsLive;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
    events.push_back(e);
}

// --- Parameter queues ----------------------------------------------------------------------------

tresult ParamValueQueue::queryInterface(const TUID requested, void** obj) {
    return answer<IParamValueQueue>(this, requested, obj);
}

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    // On a bad index both output references are left untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= points.size()) {
        return kInvalidArgument;
    }
    sampleOffset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    // The constructor reserves kCapacity points, so refusing the next one keeps this append from
    // reallocating. Points are neither sorted nor merged, and index is set only when the point was
    // taken.
    if (points.size() >= kCapacity) {
        return kResultFalse;
    }
    index = static_cast<int32>(points.size());
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID requested, void** obj) {
    return answer<IParameterChanges>(this, requested, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || static_cast<std::size_t>(index) >= queues.size()) {
        return nullptr;
    }
    // The queue stays owned by this object and no reference is added; the pointer holds until
    // clear() or the end of the list.
    return queues[static_cast<std::size_t>(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    // An id that already has a queue gets that same queue back, so repeated calls gather points in
    // one place. Queues are held by unique_ptr, so their addresses stay put when others are added.
    for (std::size_t i = 0; i < queues.size(); ++i) {
        if (queues[i]->id == id) {
            index = static_cast<int32>(i);
            return queues[i].get();
        }
    }
    if (queues.size() >= kCapacity) {
        return nullptr;
    }
    index = static_cast<int32>(queues.size());
    queues.push_back(std::make_unique<ParamValueQueue>(id));
    return queues.back().get();
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    // index first receives the queue's place and then the point's; neither is used. A point is
    // dropped without notice when the 64 queues or the 512 points of its queue are used up.
    IParamValueQueue* queue = addParameterData(id, index);
    if (queue != nullptr) {
        queue->addPoint(offset, value, index);
    }
}

// --- ComponentHandler
// ------------------------------------------------------------------------------

tresult ComponentHandler::queryInterface(const TUID requested, void** obj) {
    return answer<IComponentHandler>(this, requested, obj);
}

tresult ComponentHandler::beginEdit(ParamID id) {
    // The lock lets a test read calls() on one thread while an edit arrives on another.
    const std::lock_guard lock(mutex);
    // Fields that do not apply to a kind are set to fixed zeros, which lets tests compare whole
    // HostCall values with ==.
    recorded.push_back({HostCall::begin, id, 0.0, 0});
    return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    const std::lock_guard lock(mutex);
    recorded.push_back({HostCall::perform, id, valueNormalized, 0});
    return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
    const std::lock_guard lock(mutex);
    recorded.push_back({HostCall::end, id, 0.0, 0});
    return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags) {
    const std::lock_guard lock(mutex);
    recorded.push_back({HostCall::restart, 0, 0.0, flags});
    return kResultOk;
}

std::vector<HostCall> ComponentHandler::calls() const {
    const std::lock_guard lock(mutex);
    // A copy is returned, made while the lock is held, so the caller can go through it while
    // further calls are recorded.
    return recorded;
}

void ComponentHandler::clear() {
    const std::lock_guard lock(mutex);
    recorded.clear();
}

// --- RunLoop, frame and application
// ------------------------------------------------------------------

tresult RunLoop::queryInterface(const TUID requested, void** obj) {
    return answer<IRunLoop>(this, requested, obj);
}

tresult RunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
    if (handler == nullptr || fd < 0) {
        return kInvalidArgument;
    }
    // Only the raw pointer is kept, without a reference, so the handler must be unregistered
    // before it dies. A handler may watch several descriptors, with an entry for each.
    handlers.emplace_back(handler, fd);
    return kResultOk;
}

tresult RunLoop::unregisterEventHandler(IEventHandler* handler) {
    // Drops every entry of this handler, whatever its descriptor; kInvalidArgument tells that
    // there was none.
    const auto end = std::remove_if(handlers.begin(), handlers.end(),
                                    [&](const auto& entry) { return entry.first == handler; });
    const bool found = end != handlers.end();
    handlers.erase(end, handlers.end());
    return found ? kResultOk : kInvalidArgument;
}

tresult RunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    if (handler == nullptr || milliseconds == 0) {
        return kInvalidArgument;
    }
    // The limit is applied before the cast to a signed type and keeps the due time far from
    // overflow: the longest period is 1073741824 ms, about 12 days.
    const auto period = static_cast<std::int64_t>(std::min<TimerInterval>(milliseconds, 1u << 30));
    timers.push_back({handler, period, nowMs() + period});
    return kResultOk;
}

tresult RunLoop::unregisterTimer(ITimerHandler* handler) {
    const auto end = std::remove_if(timers.begin(), timers.end(),
                                    [&](const Timer& timer) { return timer.handler == handler; });
    const bool found = end != timers.end();
    timers.erase(end, timers.end());
    return found ? kResultOk : kInvalidArgument;
}

void RunLoop::tick() {
    // A handler may unregister itself or another while it runs.
    const std::vector<Timer> due = timers;
    for (const Timer& timer : due) {
        // The copy keeps the loop valid while callbacks change the list, and this check skips
        // handlers that have been unregistered since. A timer registered during the round is not
        // in the copy and waits for the next one. Due times are not changed here.
        const bool still = std::any_of(timers.begin(), timers.end(),
                                       [&](const Timer& t) { return t.handler == timer.handler; });
        if (still) {
            timer.handler->onTimer();
        }
    }
}

void RunLoop::runFor(int milliseconds) {
    const std::int64_t end = nowMs() + milliseconds;
    // The test comes last so that runFor(0) still makes one round, without waiting.
    do {
        std::int64_t wait = std::max<std::int64_t>(0, end - nowMs());
        for (const Timer& timer : timers) {
            // Sleep no longer than to the nearest timer: with 100 ms left and a timer due in 16,
            // wait is 16. An overdue timer gives 0 and not a negative number, which poll would
            // take as no time limit.
            wait = std::min(wait, std::max<std::int64_t>(0, timer.dueMs - nowMs()));
        }
#ifdef _WIN32
        // Here the round only sleeps and fires timers; registered descriptors are not watched.
        Sleep(static_cast<DWORD>(wait));
#else
        std::vector<pollfd> watched;
        for (const auto& [handler, fd] : handlers) {
            watched.push_back({fd, POLLIN, 0});
        }
        // revents starts at 0 in each entry, so after a timeout nothing below is dispatched.
        poll(watched.data(), static_cast<nfds_t>(watched.size()), static_cast<int>(wait));
        // watched was built from handlers in the same order, so index i means the same entry in
        // both. The copy keeps that match when a callback registers or unregisters something.
        const auto ready = handlers;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            const bool still =
                std::find(handlers.begin(), handlers.end(), ready[i]) != handlers.end();
            // poll reports POLLHUP and POLLERR even though only POLLIN was asked for; passing them
            // on lets the handler notice a closed descriptor.
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && still) {
                ready[i].first->onFDIsSet(ready[i].second);
            }
        }
#endif
        // Read after the descriptor callbacks, so timers that fell due while those ran fire in
        // this round. The same instant then serves the whole pass.
        const std::int64_t now = nowMs();
        const std::vector<Timer> snapshot = timers;
        for (const Timer& timer : snapshot) {
            if (timer.dueMs > now) {
                continue;
            }
            // The new due time must go into the live list, as the snapshot is thrown away; a
            // handler no longer listed there is skipped.
            const auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
                return t.handler == timer.handler;
            });
            if (found == timers.end()) {
                continue;
            }
            // The due time is moved before the callback, which may change timers and so invalidate
            // found. It counts from now, so missed periods are not made up: period 10, due at 100
            // and now 135 give one call and a next due time of 145.
            found->dueMs = now + found->periodMs;
            timer.handler->onTimer();
        }
    } while (nowMs() < end);
}

tresult PlugFrame::queryInterface(const TUID requested, void** obj) {
    if (offersRunLoop && obj != nullptr && uidEquals(requested, IRunLoop::iid)) {
        // The run loop is an object of its own, so the reference is counted on it and not on the
        // frame. With offersRunLoop false the request falls through to answer(), which refuses it.
        return runLoop.queryInterface(requested, obj);
    }
    return answer<IPlugFrame>(this, requested, obj);
}

tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    // Counted before the arguments are checked, so resizeRequests can be higher than the number of
    // entries in resizes.
    ++resizeRequests;
    if (view == nullptr || newSize == nullptr) {
        return kInvalidArgument;
    }
    // The rectangle is stored as a size: left 10, top 20, right 410, bottom 320 gives 400 by 300.
    resizes.emplace_back(newSize->right - newSize->left, newSize->bottom - newSize->top);
    if (onResize) {
        // The host's window changes first, so it already has the new size when the view is told.
        // onSize then runs inside the view's own resizeView call.
        onResize(resizes.back().first, resizes.back().second);
    }
    return view->onSize(newSize) == kResultOk ? kResultTrue : kResultFalse;
}

tresult HostApplication::queryInterface(const TUID requested, void** obj) {
    if (offersRunLoop && obj != nullptr && uidEquals(requested, IRunLoop::iid)) {
        return runLoop.queryInterface(requested, obj);
    }
    return answer<IHostApplication>(this, requested, obj);
}

tresult HostApplication::getName(String128 name) {
    if (name == nullptr) {
        return kInvalidArgument;
    }
    copyText("Quor VST3 test host", name);
    return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj) {
    if (obj != nullptr) {
        *obj = nullptr;
    }
    // The host makes no objects for the plug-in; the output is nulled so that a caller ignoring
    // the result finds no stray pointer.
    return kNotImplemented;
}

// --- Module
// ----------------------------------------------------------------------------------------

Module::Module(const std::string& bundlePath) : path(moduleFileOf(bundlePath)) {
#ifdef _WIN32
    library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        problem = "LoadLibrary " + path + " failed";
        return;
    }
    auto* entry = reinterpret_cast<InitDllProc>(symbol(kInitDllName));
    entered = entry != nullptr && entry();
#else
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here with a
    // message and not in the middle of a test. RTLD_LOCAL keeps its symbols out of later lookups
    // by other libraries.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        problem = std::string("dlopen: ") + dlerror();
        return;
    }
    auto* entry = reinterpret_cast<ModuleEntryProc>(symbol(kModuleEntryName));
    entered = entry != nullptr && entry(library);
#endif
    // A missing entry counts the same as one that returned false. entered stays false, so the
    // destructor unloads the library without calling its exit function.
    if (!entered) {
        problem = "the module entry is missing or failed";
        return;
    }
    auto* getFactory = reinterpret_cast<GetFactoryProc>(symbol(kGetPluginFactoryName));
    // The reference that comes with the factory is kept, and the destructor gives it back.
    factory_ = getFactory != nullptr ? getFactory() : nullptr;
    if (factory_ == nullptr) {
        problem = "GetPluginFactory is missing or gave no factory";
    }
}

Module::~Module() {
    // The order matters: the factory's code and the exit function both live in the library, so it
    // is unloaded last. Each step depends on how far the constructor got, which makes this work
    // after a failed load too.
    if (factory_ != nullptr) {
        factory_->release();
    }
    if (entered) {
#ifdef _WIN32
        auto* exit = reinterpret_cast<ExitDllProc>(symbol(kExitDllName));
#else
        auto* exit = reinterpret_cast<ModuleExitProc>(symbol(kModuleExitName));
#endif
        if (exit != nullptr) {
            exit();
        }
    }
    if (library != nullptr) {
#ifdef _WIN32
        FreeLibrary(static_cast<HMODULE>(library));
#else
        dlclose(library);
#endif
    }
}

void* Module::symbol(const char* name) const {
    if (library == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

// --- Vst3TestHost
// ----------------------------------------------------------------------------------

Vst3TestHost::Vst3TestHost(const std::string& bundlePath, Options options) : loaded(bundlePath) {
    // These raw pointers are taken once, so left and right must not be reallocated while the host
    // is in use.
    channels[0] = left.data();
    channels[1] = right.data();
    if (!loaded.loaded()) {
        fail(loaded.error());
        return;
    }
    create(options);
}

void Vst3TestHost::fail(const std::string& what) {
    // Only the first failure is kept, since later ones tend to follow from it.
    if (problem.empty()) {
        problem = what;
    }
}

void Vst3TestHost::create(Options options) {
    IPluginFactory* f = loaded.factory();
    // Each step returns at its first failure. The references and flags set by then tell the
    // destructor what there is to undo.
    void* made = nullptr;
    // IPluginFactory3 is optional, so a refusal is no failure. The context is given before the
    // first createInstance so that it is there for both objects.
    if (f->queryInterface(IPluginFactory3::iid.data(), &made) == kResultOk && made != nullptr) {
        const Ref<IPluginFactory3> f3(static_cast<IPluginFactory3*>(made));
        f3->setHostContext(&application);
    }
    made = nullptr;
    if (f->createInstance(kComponentClassId.data(), IComponent::iid.data(), &made) != kResultOk ||
        made == nullptr) {
        fail("the factory made no component");
        return;
    }
    componentRef = Ref<IComponent>(static_cast<IComponent*>(made));
    if (componentRef->initialize(&application) != kResultOk) {
        fail("the component's initialize failed");
        return;
    }
    // Set only after a successful initialize, so that terminate is called just for an object that
    // was initialised.
    componentInitialised = true;
    processorRef = componentRef.query<IAudioProcessor>();
    if (!processorRef) {
        fail("the component is no IAudioProcessor");
        return;
    }
    TUID controllerId{};
    // The controller's class comes from the component, as a host without prior knowledge would
    // find it, and not from kControllerClassId.
    if (componentRef->getControllerClassId(controllerId) != kResultOk) {
        fail("the component names no controller");
        return;
    }
    made = nullptr;
    if (f->createInstance(controllerId, IEditController::iid.data(), &made) != kResultOk ||
        made == nullptr) {
        fail("the factory made no controller");
        return;
    }
    controllerRef = Ref<IEditController>(static_cast<IEditController*>(made));
    if (controllerRef->initialize(&application) != kResultOk) {
        fail("the controller's initialize failed");
        return;
    }
    controllerInitialised = true;
    if (options.connect) {
        componentPoint = componentRef.query<IConnectionPoint>();
        controllerPoint = controllerRef.query<IConnectionPoint>();
        // Either both points are connected or both are dropped, which lets the destructor read two
        // non-empty references as a live connection.
        if (componentPoint && controllerPoint) {
            componentPoint->connect(controllerPoint.get());
            controllerPoint->connect(componentPoint.get());
        } else {
            componentPoint.reset();
            controllerPoint.reset();
        }
    }
    if (options.handler) {
        controllerRef->setComponentHandler(&handler);
    }
    // The controller starts from the component's state, as hosts do.
    MemoryStream state;
    if (componentRef->getState(&state) == kResultOk) {
        // getState leaves the position at the end of what it wrote; without the rewind the
        // controller would read zero bytes.
        state.position = 0;
        controllerRef->setComponentState(&state);
    }
}

Vst3TestHost::~Vst3TestHost() {
    // Processing ends before the objects are taken apart. Then the two are disconnected while both
    // are still initialised.
    stop();
    if (componentPoint && controllerPoint) {
        componentPoint->disconnect(controllerPoint.get());
        controllerPoint->disconnect(componentPoint.get());
    }
    componentPoint.reset();
    controllerPoint.reset();
    if (controllerRef) {
        // The handler is a member of this host, so the controller is made to let go of it before
        // it goes away.
        controllerRef->setComponentHandler(nullptr);
        if (controllerInitialised) {
            controllerRef->terminate();
        }
    }
    if (componentInitialised) {
        componentRef->terminate();
    }
    // The references are released while the module is still loaded, because release() runs code
    // inside it.
    processorRef.reset();
    controllerRef.reset();
    componentRef.reset();
}

tresult Vst3TestHost::start(double sampleRate, int32 maxBlock, int32 sampleSize) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, sampleRate};
    // The set-up comes before setActive, since the component has to know the rate and block size
    // when it becomes active.
    if (const tresult r = processorRef->setupProcessing(setup); r != kResultOk) {
        return r;
    }
    componentRef->activateBus(kEvent, kInput, 0, 1);
    componentRef->activateBus(kAudio, kOutput, 0, 1);
    if (const tresult r = componentRef->setActive(1); r != kResultOk) {
        return r;
    }
    // Recorded at once, so that stop() deactivates the component even when setProcessing refuses
    // below.
    active = true;
    const tresult r = processorRef->setProcessing(1);
    processing = r == kResultOk;
    return r;
}

void Vst3TestHost::stop() {
    // Undoes start() in reverse. The flags make a second call, or one without a start(), do
    // nothing.
    if (processing) {
        processorRef->setProcessing(0);
        processing = false;
    }
    if (active) {
        componentRef->setActive(0);
        active = false;
    }
}

tresult Vst3TestHost::process(int32 frames, IEventList* events, IParameterChanges* changes,
                              ProcessContext* context) {
    // Filled in again for each block, as the plug-in can write to the bus; silenceFlags() then
    // tells about the last block only.
    outputBus.numChannels = 2;
    outputBus.silenceFlags = 0;
    outputBus.channelBuffers32 = withBuffers ? channels : nullptr;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    // left and right hold kMaxBlock samples each, so a request for 5000 frames is processed as
    // 4096.
    data.numSamples = std::min(frames, kMaxBlock);
    data.numInputs = 0;
    data.numOutputs = 1;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes;
    // outputChanges is not cleared here; what the plug-in reports adds up over the blocks until
    // the test clears it.
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = events;
    data.processContext = context;
    // Needs a host whose ok() is true: after a failed set-up processorRef may be empty.
    return processorRef->process(data);
}

int32 Vst3TestHost::parameterCount() const {
    return controllerRef->getParameterCount();
}

ParameterInfo Vst3TestHost::info(int32 index) const {
    ParameterInfo info{};
    if (controllerRef->getParameterInfo(index, info) != kResultOk) {
        // The highest id marks an index that the controller refused, as a plain 0 could be a real
        // parameter's id.
        info.id = std::numeric_limits<ParamID>::max();
    }
    return info;
}

std::string Vst3TestHost::title(int32 index) const {
    ParameterInfo info{};
    if (controllerRef->getParameterInfo(index, info) != kResultOk) {
        return "<none>";
    }
    return toUtf8(info.title);
}

std::string Vst3TestHost::text(ParamID id, double normalised) const {
    String128 text{};
    if (controllerRef->getParamStringByValue(id, normalised, text) != kResultOk) {
        return "<none>";
    }
    return toUtf8(text);
}

std::optional<double> Vst3TestHost::parse(ParamID id, const std::string& text) const {
    // The interface takes a pointer to non-const text, so a local copy is passed. Its data ends
    // with a zero, which is how the plug-in finds the end.
    std::u16string wide = toUtf16(text);
    double value = -1.0;
    if (controllerRef->getParamValueByString(id, wide.data(), value) != kResultOk) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::uint8_t> Vst3TestHost::saveState() const {
    MemoryStream stream;
    if (componentRef->getState(&stream) != kResultOk) {
        // An empty result can mean a refusal as well as a state of no bytes.
        return {};
    }
    return stream.bytes;
}

tresult Vst3TestHost::loadState(const std::vector<std::uint8_t>& bytes) const {
    MemoryStream stream(bytes);
    const tresult r = componentRef->setState(&stream);
    if (r != kResultOk) {
        return r;
    }
    // The component has moved the first stream's position, so the controller gets a fresh one that
    // starts at 0. It sees the bytes only once the component has accepted them.
    MemoryStream again(bytes);
    return controllerRef->setComponentState(&again);
}

} // namespace quor::vst3test
