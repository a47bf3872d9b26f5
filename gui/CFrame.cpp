#include "gui/CFrame.h"

#include "gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace quor::gui {

namespace {

// Unites overlapping areas until none overlap, so that no pixel is drawn or
// presented twice in one idle.
std::vector<CRect> mergeOverlapping(std::vector<CRect> areas) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (areas[i].rectOverlap(areas[j])) {
                    areas[i] = areas[i].unite(areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    return areas;
}

} // namespace

CFrame::CFrame(const CRect& size) : CView(size), pixels(size.width(), size.height()) {
    // The first idle paints everything.
    CView::setDirty(true);
}

CFrame::~CFrame() {
    mouseCapture.reset();
    setModalView(nullptr);
    while (!views.empty()) {
        removeView(views.back().get());
    }
}

bool CFrame::addView(CView* view) {
    if (view == nullptr || view == this || view->getFrame() != nullptr) {
        return false;
    }
    views.push_back(SharedPointer<CView>::adopt(view));
    view->attached(this);
    invalidRect(view->getViewSize());
    return true;
}

bool CFrame::removeView(CView* view, bool keepAlive) {
    const auto found = std::find_if(views.begin(), views.end(),
                                    [view](const auto& child) { return child.get() == view; });
    if (view == nullptr || found == views.end()) {
        return false;
    }
    // Out of the list before the view hears of it: what it does on removal
    // may come back to the frame.
    SharedPointer<CView> child = std::move(*found);
    views.erase(found);
    if (mouseCapture.get() == view) {
        mouseCapture.reset();
    }
    invalidRect(view->getViewSize());
    child->removed(this);
    if (keepAlive) {
        view->remember();
    }
    return true;
}

bool CFrame::isChild(const CView* view) const {
    return std::any_of(views.begin(), views.end(),
                       [view](const auto& child) { return child.get() == view; });
}

CView* CFrame::getView(int index) const {
    if (index < 0 || index >= getNbViews()) {
        return nullptr;
    }
    return views[static_cast<std::size_t>(index)].get();
}

bool CFrame::setModalView(CView* view) {
    if (view == modal.get()) {
        return true;
    }
    if (view != nullptr) {
        if (modal || view == this || view->getFrame() != nullptr) {
            return false;
        }
        modal = SharedPointer<CView>::share(view);
        view->attached(this);
        invalidRect(view->getViewSize());
        return true;
    }
    SharedPointer<CView> old = std::move(modal);
    modal.reset();
    if (mouseCapture.get() == old.get()) {
        mouseCapture.reset();
    }
    invalidRect(old->getViewSize());
    old->removed(this);
    return true;
}

void CFrame::invalidRect(const CRect& area) {
    const CRect inside = area.intersection(getFrameBounds());
    if (!inside.isEmpty()) {
        invalidAreas.push_back(inside);
    }
}

std::vector<CRect> CFrame::takeDirtyAreas() {
    std::vector<CRect> areas = std::move(invalidAreas);
    invalidAreas.clear();
    if (CView::isDirty()) {
        CView::setDirty(false);
        areas.assign(1, getFrameBounds());
    }
    // Flags are cleared before drawing: a change made while the frame draws
    // (or presents) is drawn at the next idle rather than lost.
    auto collect = [&areas, this](CView& view) {
        if (view.isDirty()) {
            view.setDirty(false);
            const CRect inside = view.getViewSize().intersection(getFrameBounds());
            if (!inside.isEmpty()) {
                areas.push_back(inside);
            }
        }
    };
    for (const auto& view : views) {
        collect(*view);
    }
    if (modal) {
        collect(*modal);
    }
    return mergeOverlapping(std::move(areas));
}

void CFrame::idle() {
    const std::vector<CRect> areas = takeDirtyAreas();
    CDrawContext context(pixels);
    for (const CRect& area : areas) {
        drawArea(context, area);
    }
    if (platformWindow != nullptr) {
        for (const CRect& area : areas) {
            platformWindow->presentPixels(pixels, area);
        }
    }
}

CPixelBuffer CFrame::renderOffscreen() {
    CPixelBuffer picture(pixels.getWidth(), pixels.getHeight());
    CDrawContext context(picture);
    drawArea(context, picture.bounds());
    return picture;
}

void CFrame::draw(CDrawContext& context) {
    drawArea(context, context.getClipRect());
}

// Everything that covers the area is drawn again, bottom to top: a view
// drawn with transparent parts needs what lies beneath it first.
void CFrame::drawArea(CDrawContext& context, const CRect& area) {
    const CRect clip = area.intersection(getFrameBounds());
    if (clip.isEmpty()) {
        return;
    }
    context.setClipRect(clip);
    // A background that failed to load covers nothing: what was drawn
    // before must not show through.
    if (CBitmap* background = getBackground(); background != nullptr && background->isLoaded()) {
        context.drawBitmap(*background, getFrameBounds());
    } else {
        context.fillRect(clip, {0, 0, 0});
    }
    auto drawView = [&context, &clip](CView& view) {
        const CRect inside = view.getViewSize().intersection(clip);
        if (!inside.isEmpty()) {
            context.setClipRect(inside);
            view.draw(context);
        }
    };
    for (const auto& view : views) {
        drawView(*view);
    }
    if (modal) {
        drawView(*modal);
    }
    context.setClipRect(clip);
}

SharedPointer<CView> CFrame::viewAt(CPoint where) const {
    for (auto view = views.rbegin(); view != views.rend(); ++view) {
        if ((*view)->getMouseEnabled() && (*view)->getViewSize().pointInside(where)) {
            return *view;
        }
    }
    return {};
}

// The receiver of a move or a release: the view holding the mouse since its
// press, else the modal view. The copy keeps the view alive while it handles
// the event, even if that takes it out of the frame.
SharedPointer<CView> CFrame::pointerTarget() const {
    return mouseCapture ? mouseCapture : modal;
}

CMouseEventResult CFrame::onMouseDown(CPoint where, unsigned buttons) {
    SharedPointer<CView> target = mouseCapture ? mouseCapture : modal ? modal : viewAt(where);
    if (!target) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    const CMouseEventResult result = target->onMouseDown(where, buttons);
    // A view that left the frame while handling the press gets no more.
    if (result == CMouseEventResult::kMouseEventHandled && target->getFrame() == this) {
        mouseCapture = target;
    }
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint where, unsigned buttons) {
    const SharedPointer<CView> target = pointerTarget();
    if (!target) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    return target->onMouseMoved(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint where, unsigned buttons) {
    const SharedPointer<CView> target = pointerTarget();
    mouseCapture.reset();
    if (!target) {
        return CMouseEventResult::kMouseEventNotHandled;
    }
    return target->onMouseUp(where, buttons);
}

bool CFrame::onWheel(CPoint where, float distance, unsigned buttons) {
    if (!std::isfinite(distance)) {
        return false;
    }
    const SharedPointer<CView> target = modal ? modal : viewAt(where);
    return target && target->onWheel(where, distance, buttons);
}

} // namespace quor::gui
