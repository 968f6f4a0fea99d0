#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/system_random_source.h"
#include "app/window_mode.h"
#include "ui/main_window.h"
#include "ui/qt_window_questions.h"

namespace npcgen {
namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without a display the toolkit would abort with a message about platform
// plugins; say what to do instead. A chosen platform (offscreen, say) is
// trusted as it is.
bool displayAvailable() {
#if defined(__linux__)
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

constexpr const char* kNoDisplay =
    "npcgen: no display found; use npcgen --print to write sheets as text (see npcgen --help)\n";

// While the application connects to the display, the toolkit's messages are
// held back: if the connection fails (DISPLAY names a server that is not
// there, say), the toolkit would print its plugin diagnostics and abort.
// Instead the user gets our one line and a plain exit status. If it
// succeeds, the held messages are passed on as they came.
class DisplayConnectionGuard {
public:
    DisplayConnectionGuard() { previous_ = qInstallMessageHandler(&DisplayConnectionGuard::hold); }

    ~DisplayConnectionGuard() {
        qInstallMessageHandler(previous_);
        for (const Held& message : held_) {
            if (previous_ != nullptr) previous_(message.type, QMessageLogContext(), message.text);
        }
        held_.clear();
    }

    DisplayConnectionGuard(const DisplayConnectionGuard&) = delete;
    DisplayConnectionGuard& operator=(const DisplayConnectionGuard&) = delete;

private:
    struct Held {
        QtMsgType type;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
        if (type == QtFatalMsg) {
            std::cerr << kNoDisplay << std::flush;
            std::_Exit(kExitNoDisplay);
        }
        held_.push_back({type, text});
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
};

}  // namespace

int runWindow(int argc, char** argv) {
    if (!displayAvailable()) {
        std::cerr << kNoDisplay;
        return kExitNoDisplay;
    }
    auto guard = std::make_unique<DisplayConnectionGuard>();
    QApplication application(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("npcgen"));
    QApplication::setApplicationVersion(QStringLiteral(NPCGEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("npcgen"));
    const auto random = makeSystemRandomSource();
    // The window is given its dialogs: the toolkit's, here.
    QtWindowQuestions dialogs;
    MainWindow window(*random, dialogs);
    window.show();
    // Once the window is up: the text a session that did not close left.
    window.offerRecoveryOnceShown();
    return QApplication::exec();
}

}  // namespace npcgen
