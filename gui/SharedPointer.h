#pragma once

#include <utility>

namespace quor::gui {

// Holds one reference of a reference-counted kit object for as long as it
// lives. Two ways in, named so that a reader sees which reference is held:
// adopt() takes over a reference the caller already owns (a fresh object's),
// share() adds one of its own.
template <class T> class SharedPointer {
public:
    SharedPointer() = default;
    SharedPointer(const SharedPointer& other) noexcept : SharedPointer(share(other.object)) {}
    SharedPointer(SharedPointer&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template <class U>
    SharedPointer(const SharedPointer<U>& other) noexcept : SharedPointer(share(other.get())) {}
    ~SharedPointer() { reset(); }

    SharedPointer& operator=(SharedPointer other) noexcept {
        std::swap(object, other.object);
        return *this;
    }

    static SharedPointer adopt(T* owned) noexcept {
        SharedPointer pointer;
        pointer.object = owned;
        return pointer;
    }
    static SharedPointer share(T* shared) noexcept {
        if (shared != nullptr) {
            shared->remember();
        }
        return adopt(shared);
    }

    void reset() noexcept {
        if (T* old = std::exchange(object, nullptr)) {
            old->forget();
        }
    }
    // Hands the reference back to the caller, who must forget it in time.
    [[nodiscard]] T* release() noexcept { return std::exchange(object, nullptr); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

private:
    T* object = nullptr;
};

// A new reference-counted object held from the start.
template <class T, class... Args> SharedPointer<T> makeShared(Args&&... args) {
    return SharedPointer<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace quor::gui
