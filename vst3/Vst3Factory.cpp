/*
 * Publishes the module's two classes to a host and makes objects of them. A host takes the shared
 * factory from instance(), walks the rows of one constant table through countClasses and the info
 * calls, and passes a class id to createInstance. The three info calls read the same row and
 * differ in which fields they fill and in whether texts are 8-bit or UTF-16. Apart from the
 * reference count the factory has no changing state, and that count does not control its lifetime.
 */
#include "vst3/Vst3Factory.h"

#include "core/ProductInfo.h"
#include "vst3/Vst3ClassIds.h"
#include "vst3/Vst3Component.h"
#include "vst3/Vst3Controller.h"
#include "vst3/Vst3Text.h"

#include <cstring>
#include <new>
#include <string_view>

namespace quor::vst3 {

namespace {

// One row per class: what every class info reports.
struct ClassRow {
    // Points at the shared id constant; the info calls copy its bytes out.
    const Uid* cid;
    const char* category;
    std::string_view name;
    // This and classFlags go out only through getClassInfo2 and getClassInfoUnicode, since
    // PClassInfo is filled without them.
    const char* subCategories;
    uint32 classFlags;
};

// The position of a row is the index a host asks for, so the order must agree with kComponentIndex
// and kControllerIndex. A new class needs kClassCount raised, a row here and a branch in
// createInstance.
const ClassRow kClasses[Vst3Factory::kClassCount] = {
    {&kComponentClassId, kVstAudioEffectClass, product::kName, kComponentSubCategories,
     kDistributable},
    {&kControllerClassId, kVstComponentControllerClass, kControllerName, "", 0},
};

// The index is signed and comes from the host, so both ends are tested: 0 and 1 give a row, -1 and
// 2 give null, which the info calls answer with kInvalidArgument.
const ClassRow* rowAt(int32 index) {
    return index >= 0 && index < Vst3Factory::kClassCount ? &kClasses[index] : nullptr;
}

// Makes the object and asks it for the interface; the object is gone again
// if it has none.
template <typename Object> tresult make(FIDString requested, void** obj) {
    auto* made = new (std::nothrow) Object();
    // Covers only a failed allocation of the object itself; an exception from its constructor
    // travels on to the catch in createInstance.
    if (made == nullptr) {
        return kOutOfMemory;
    }
    // The count starts at 1 for the maker. If the interface is found it goes to 2 and the release
    // below brings it to 1, which is the host's; if not, the release takes it to 0 and the object
    // deletes itself.
    const tresult result = made->queryInterface(requested, obj);
    made->release();
    return result;
}

} // namespace

Vst3Factory& Vst3Factory::instance() {
    // Built on the first call. Its own initial reference stays, so the first caller brings the
    // count to 2.
    static Vst3Factory factory;
    factory.addRef();
    return factory;
}

tresult Vst3Factory::queryInterface(const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // Each step casts to the exact interface before storing the pointer and adds the caller's
    // reference; the first match ends the chain.
    if (offerInterface<FUnknown>(requested, this, obj) ||
        offerInterface<IPluginFactory>(requested, this, obj) ||
        offerInterface<IPluginFactory2>(requested, this, obj) ||
        offerInterface<IPluginFactory3>(requested, this, obj)) {
        return kResultOk;
    }
    return kNoInterface;
}

uint32 Vst3Factory::addRef() {
    return refs.add();
}

// The factory is static: the last release leaves it for the next host call.
uint32 Vst3Factory::release() {
    return refs.drop();
}

tresult Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) {
        return kInvalidArgument;
    }
    *info = PFactoryInfo{};
    // The remaining fields keep what PFactoryInfo{} gives them.
    copyToChars(info->vendor, PFactoryInfo::kNameSize, product::kVendor);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

int32 Vst3Factory::countClasses() {
    return kClassCount;
}

tresult Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
    const ClassRow* row = rowAt(index);
    // Refused before anything is written, so a bad index leaves the host's struct as it was.
    if (row == nullptr || info == nullptr) {
        return kInvalidArgument;
    }
    *info = PClassInfo{};
    // The id is raw bytes that may include zeros, so it is copied by size and not as terminated
    // text.
    std::memcpy(info->cid, row->cid->data(), sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyToChars(info->category, PClassInfo::kCategorySize, row->category);
    copyToChars(info->name, PClassInfo::kNameSize, row->name);
    return kResultOk;
}

tresult Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    const ClassRow* row = rowAt(index);
    if (row == nullptr || info == nullptr) {
        return kInvalidArgument;
    }
    *info = PClassInfo2{};
    std::memcpy(info->cid, row->cid->data(), sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyToChars(info->category, PClassInfo::kCategorySize, row->category);
    copyToChars(info->name, PClassInfo::kNameSize, row->name);
    info->classFlags = row->classFlags;
    copyToChars(info->subCategories, PClassInfo2::kSubCategoriesSize, row->subCategories);
    copyToChars(info->vendor, PClassInfo2::kVendorSize, product::kVendor);
    copyToChars(info->version, PClassInfo2::kVersionSize, product::kVersion);
    copyToChars(info->sdkVersion, PClassInfo2::kVersionSize, kVstVersionString);
    return kResultOk;
}

tresult Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const ClassRow* row = rowAt(index);
    if (row == nullptr || info == nullptr) {
        return kInvalidArgument;
    }
    *info = PClassInfoW{};
    std::memcpy(info->cid, row->cid->data(), sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyToChars(info->category, PClassInfo::kCategorySize, row->category);
    // Name, vendor and both versions are widened here, while the category and subcategories stay
    // 8-bit in this struct too.
    copyToUtf16(info->name, PClassInfo::kNameSize, row->name);
    info->classFlags = row->classFlags;
    copyToChars(info->subCategories, PClassInfoW::kSubCategoriesSize, row->subCategories);
    copyToUtf16(info->vendor, PClassInfoW::kVendorSize, product::kVendor);
    copyToUtf16(info->version, PClassInfoW::kVersionSize, product::kVersion);
    copyToUtf16(info->sdkVersion, PClassInfoW::kVersionSize, kVstVersionString);
    return kResultOk;
}

tresult Vst3Factory::createInstance(FIDString cid, FIDString requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // Checked after *obj is cleared, so a host that ignores the result still finds null.
    if (cid == nullptr || requested == nullptr) {
        return kInvalidArgument;
    }
    // No exception may cross into the host, so whatever a constructor throws is reported as
    // kOutOfMemory.
    try {
        if (uidEquals(cid, kComponentClassId)) {
            return make<Vst3Component>(requested, obj);
        }
        if (uidEquals(cid, kControllerClassId)) {
            return make<Vst3Controller>(requested, obj);
        }
    } catch (...) {
        return kOutOfMemory;
    }
    // An unknown class id gets the same answer as a known class without the requested interface.
    return kNoInterface;
}

// Keeps no pointer and takes no reference, so there is nothing to give back later.
tresult Vst3Factory::setHostContext(FUnknown* /*context*/) {
    return kResultOk;
}

} // namespace quor::vst3
