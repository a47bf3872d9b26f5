// The editor base on its own: size rectangle, offscreen frame, idle pacing
// and the record of the UI thread.

#include "vst/AEffGUIEditor.h"

#include "gui/CDrawContext.h"

#include <gtest/gtest.h>

#include <thread>

namespace quor::test {
namespace {

// A view that counts how often it is drawn.
class CountingView : public gui::CView {
public:
    using CView::CView;
    void draw(gui::CDrawContext& context) override {
        ++draws;
        context.fillRect(getViewSize(), {10, 20, 30});
    }
    int draws = 0;
};

// A minimal editor: one view in a 40 × 30 frame, and a hook that counts idle
// work and may idle or close from inside it.
class SmallEditor : public AEffGUIEditor {
public:
    SmallEditor() : AEffGUIEditor(nullptr) {
        rect.bottom = 30;
        rect.right = 40;
    }
    ~SmallEditor() override { close(); }

    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        auto frame = gui::makeShared<gui::CFrame>(gui::CRect(0, 0, 40, 30));
        view = new CountingView(gui::CRect(5, 5, 15, 15));
        frame->addView(view);
        showFrame(frame);
        return true;
    }

    void idleWork() override {
        ++idleWorks;
        if (idleAgain) {
            idle();
        }
        if (closeInIdle) {
            close();
        }
    }

    CountingView* view = nullptr;
    int idleWorks = 0;
    bool idleAgain = false;
    bool closeInIdle = false;
};

TEST(AEffGUIEditor, TheSizeIsThereBeforeTheWindow) {
    SmallEditor editor;
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right, 40);
    EXPECT_EQ(rect->bottom, 30);
    EXPECT_FALSE(editor.getRect(nullptr));
    EXPECT_EQ(editor.getFrame(), nullptr);
}

TEST(AEffGUIEditor, WithoutAParentTheFrameDrawsOffscreenAtIdle) {
    SmallEditor editor;
    ASSERT_TRUE(editor.open(nullptr));
    EXPECT_EQ(editor.getParentWindow(), nullptr);
    ASSERT_NE(editor.getFrame(), nullptr);
    EXPECT_EQ(editor.view->draws, 0);
    editor.idle();
    EXPECT_EQ(editor.idleWorks, 1);
    EXPECT_EQ(editor.view->draws, 1);
    EXPECT_EQ(editor.getFrame()->getPixelBuffer().pixel(6, 6), gui::CColor(10, 20, 30).toPixel());
    // Nothing changed: nothing is drawn again.
    editor.idle();
    EXPECT_EQ(editor.view->draws, 1);
    editor.view->setDirty();
    editor.idle();
    EXPECT_EQ(editor.view->draws, 2);
    editor.close();
    EXPECT_EQ(editor.getFrame(), nullptr);
    editor.idle();
    EXPECT_EQ(editor.idleWorks, 3);
}

TEST(AEffGUIEditor, ANestedIdleReturnsAtOnce) {
    SmallEditor editor;
    editor.open(nullptr);
    editor.idleAgain = true;
    editor.idle();
    EXPECT_EQ(editor.idleWorks, 1);
    editor.idleAgain = false;
    editor.idle();
    EXPECT_EQ(editor.idleWorks, 2);
}

TEST(AEffGUIEditor, ClosingFromInsideIdleIsSafe) {
    SmallEditor editor;
    editor.open(nullptr);
    editor.closeInIdle = true;
    editor.idle();
    EXPECT_EQ(editor.getFrame(), nullptr);
    editor.closeInIdle = false;
    editor.open(nullptr);
    editor.idle();
    EXPECT_EQ(editor.view->draws, 1);
}

TEST(AEffGUIEditorThread, TheUiThreadIsTheOneThatBuiltOpenedOrIdledTheEditor) {
    SmallEditor editor;
    EXPECT_TRUE(editor.isUiThread());
    bool elsewhere = true;
    std::thread([&] { elsewhere = editor.isUiThread(); }).join();
    EXPECT_FALSE(elsewhere);
    // A host that opens on another thread makes that its UI thread.
    std::thread([&] {
        editor.open(nullptr);
        elsewhere = editor.isUiThread();
        editor.close();
    }).join();
    EXPECT_TRUE(elsewhere);
    EXPECT_FALSE(editor.isUiThread());
    editor.idle();
    EXPECT_TRUE(editor.isUiThread());
}

} // namespace
} // namespace quor::test
