#include "host/InterruptCleanup.h"

#include <array>
#include <csignal>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quor {

namespace {

using Character = std::filesystem::path::value_type;

#ifdef _WIN32
constexpr std::array kSignals{SIGINT, SIGTERM};
using Disposition = void (*)(int);
#else
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};
using Disposition = struct sigaction;
#endif

// Everything the handler reads is written before it is installed and after
// it is removed, with the signals held back in between on POSIX.
std::array<Character, 4096> guardedPath{};
volatile std::sig_atomic_t armed = 0;
std::array<Disposition, kSignals.size()> previous{};
std::array<bool, kSignals.size()> installed{};
bool taken = false;
const char* announcedAs = nullptr;

struct SignalName {
    int signal;
    const char* name;
};

#ifdef _WIN32
constexpr std::array<SignalName, 2> kSignalNames{
    {{SIGINT, "SIGINT (Ctrl+C)"}, {SIGTERM, "SIGTERM"}}};
#else
constexpr std::array<SignalName, 3> kSignalNames{
    {{SIGINT, "SIGINT (Ctrl+C)"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP (the terminal closed)"}}};
#endif

// Only what a signal handler may call: write(), no formatting, no allocation.
void say(const char* text) noexcept {
    std::size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
#ifdef _WIN32
    [[maybe_unused]] const int written = _write(2, text, static_cast<unsigned>(length));
#else
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, length);
#endif
}

void announce(int signal) noexcept {
    if (announcedAs == nullptr) {
        return;
    }
    const char* name = "a signal";
    for (const SignalName& entry : kSignalNames) {
        if (entry.signal == signal) {
            name = entry.name;
        }
    }
    say("\n");
    say(announcedAs);
    say(": stopped by ");
    say(name);
    say(armed != 0 ? "; the unfinished file is removed, an old one is left as it was\n" : "\n");
}

extern "C" void removeAndRaise(int signal) {
    announce(signal);
    if (armed != 0) {
#ifdef _WIN32
        _wunlink(guardedPath.data());
#else
        unlink(guardedPath.data());
#endif
        armed = 0;
    }
    // The default action ends the process once the handler returns and the
    // signal, held back while it runs, is delivered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#ifdef _WIN32
void install(std::size_t i) {
    previous[i] = std::signal(kSignals[i], &removeAndRaise);
    installed[i] = previous[i] != SIG_IGN && previous[i] != SIG_ERR;
    if (!installed[i] && previous[i] != SIG_ERR) {
        std::signal(kSignals[i], previous[i]);
    }
}

void restore(std::size_t i) {
    std::signal(kSignals[i], previous[i]);
}

// Windows runs a console's Ctrl+C handler on a thread of its own and has no
// signal mask: nothing to hold.
class HeldSignals {
public:
    HeldSignals() noexcept {}
    ~HeldSignals() {}
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
};
#else
void install(std::size_t i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    installed[i] = previous[i].sa_handler != SIG_IGN;
    if (installed[i]) {
        struct sigaction action {};
        action.sa_handler = &removeAndRaise;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, nullptr);
    }
}

void restore(std::size_t i) {
    sigaction(kSignals[i], &previous[i], nullptr);
}

// While the guard changes, none of its signals may run the handler.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kSignals) {
            sigaddset(&held, signal);
        }
        pthread_sigmask(SIG_BLOCK, &held, &before);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before{};
};
#endif

} // namespace

void InterruptCleanup::announceAs(const char* program) noexcept {
    announcedAs = program;
}

InterruptCleanup::InterruptCleanup(const std::filesystem::path& path) {
    const auto& text = path.native();
    if (taken || text.size() >= guardedPath.size()) {
        return;
    }
    const HeldSignals held;
    std::copy(text.begin(), text.end(), guardedPath.begin());
    guardedPath[text.size()] = Character{};
    armed = 1;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        install(i);
    }
    taken = true;
    owner = true;
}

InterruptCleanup::~InterruptCleanup() {
    if (!owner) {
        return;
    }
    const HeldSignals held;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed[i]) {
            restore(i);
        }
    }
    armed = 0;
    taken = false;
}

} // namespace quor
