#pragma once

#include "editor/EditorPanel.h"
#include "format/EditorWindowHost.h"
#include "format/InstrumentSession.h"
#include "format/SessionEditorModel.h"

#include <memory>
#include <string>

namespace quor {

// The editor in a top-level X11 window of its own, the panel's size at the
// desktop's scale (gui::DesktopScale), titled with the program and the
// sound. The user's turns reach the audio thread through the session's
// settings. Closing the window asks the player to quit.
//
// Threads: [main thread] every call; the session's listener may be told of
// changes on the audio thread, which only post them to the panel.
class PlayerWindow : private InstrumentSession::Listener {
public:
    // Throws PlayerError(noDisplay) when no X display can be reached or the
    // editor cannot open in the window.
    PlayerWindow(InstrumentSession& session, const std::string& title);
    ~PlayerWindow() override;
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // The editor's heartbeat and the window's own events; call every
    // EditorWindowHost::kTickMs. Answers false once the user closed it.
    bool tick();

    // The top-level window's X11 id, for tests and tools.
    unsigned long windowId() const;

private:
    class Model;
    class TopLevel;

    void parameterChanged(ParameterIndex index, const Presentation::Change& change,
                          bool onAudioThread) override;

    InstrumentSession& session;
    std::unique_ptr<Model> model;
    std::unique_ptr<EditorPanel> panel;
    std::unique_ptr<TopLevel> topLevel;
    std::unique_ptr<EditorWindowHost> editor;
};

} // namespace quor
