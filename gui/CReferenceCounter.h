#pragma once

namespace quor::gui {

// Views, bitmaps and menu schemes are shared between the editor, the frame and
// the controls, each of which may outlive the others; a count of holders
// decides when the object goes. A new object starts with one reference: the
// creator's. Whoever is handed the object either takes that reference over
// (the frame's addView) or adds one of its own (remember).
class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() = default;

    // [UI thread] Adds a reference.
    void remember() noexcept { ++references; }
    // [UI thread] Drops a reference; the last one deletes the object.
    void forget() noexcept;
    // [UI thread]
    int getNbReference() const noexcept { return references; }

private:
    int references = 1;
};

} // namespace quor::gui
