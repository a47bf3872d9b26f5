#pragma once

#include "vst3/Vst3Abi.h"
#include "vst3/Vst3RefCount.h"

namespace quor::vst3 {

// The module's one factory: two classes, the audio module (Vst3Component)
// and its edit controller (Vst3Controller), with their fixed class ids.
// It lives as long as the module; the count its references keep only tells
// the host how many it holds.
//
// Threads: [any thread] the infos, which are constant; [main thread]
// createInstance and setHostContext.
class Vst3Factory final : public IPluginFactory3 {
public:
    static constexpr int32 kComponentIndex = 0;
    static constexpr int32 kControllerIndex = 1;
    static constexpr int32 kClassCount = 2;

    // The module's factory, with a new reference for the caller.
    static Vst3Factory& instance();

    Vst3Factory() = default;
    ~Vst3Factory() = default;
    Vst3Factory(const Vst3Factory&) = delete;
    Vst3Factory& operator=(const Vst3Factory&) = delete;

    // FUnknown [any thread]
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPluginFactory
    // [any thread]
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    // [main thread] A new component or controller, asked for `requested`.
    tresult createInstance(FIDString cid, FIDString requested, void** obj) override;
    // IPluginFactory2 [any thread]
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    // IPluginFactory3
    // [any thread]
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    // [main thread] Not needed: each object gets its own context at initialize.
    tresult setHostContext(FUnknown* context) override;

private:
    RefCount refs;
};

} // namespace quor::vst3
