/*
 * While a DisplayCheck exists, Qt's messages go to Hold, which queues copies of them under a
 * mutex; a fatal one ends the process there with a line built by Describe. The destructor puts the
 * earlier handler back and logs the queued messages again in the order they came. The queue and
 * the earlier handler are globals, so the checks must not overlap.
 */
#include "ui/platform/DisplayCheck.h"

#include <unistd.h>

#include <QMessageLogContext>
#include <QMessageLogger>
#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Owns copies of the context's strings, so a message can outlast the handler call that brought it.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

std::mutex gMutex;
std::vector<HeldMessage> gHeld;
QtMessageHandler gPrevious = nullptr;

QString FirstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        QString first;
        {
            const std::lock_guard<std::mutex> lock(gMutex);
            // The earliest message held is preferred to the fatal text, which stands in only when
            // nothing was held.
            first = gHeld.empty() ? text : gHeld.front().text;
        }
        const std::string line =
            DisplayCheck::Describe(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), first) + "\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        // Returning would let Qt abort. _Exit also skips static destructors and atexit handlers.
        std::_Exit(1);
    }
    const auto text_of = [](const char* s) {
        return s != nullptr ? std::string(s) : std::string();
    };
    const std::lock_guard<std::mutex> lock(gMutex);
    gHeld.push_back({type, text_of(context.file), context.line, text_of(context.function),
                     text_of(context.category), text});
}

void PassOn(const HeldMessage& m) {
    const QMessageLogger logger(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                m.function.empty() ? nullptr : m.function.c_str(),
                                m.category.c_str());
    const QByteArray text = m.text.toLocal8Bit();
    switch (m.type) {
        case QtDebugMsg:
            logger.debug("%s", text.constData());
            break;
        case QtInfoMsg:
            logger.info("%s", text.constData());
            break;
        case QtWarningMsg:
            logger.warning("%s", text.constData());
            break;
        case QtCriticalMsg:
        // Hold never queues a fatal message, so this label only completes the switch.
        case QtFatalMsg:
            logger.critical("%s", text.constData());
            break;
    }
}

}  // namespace

DisplayCheck::DisplayCheck() {
    gPrevious = qInstallMessageHandler(Hold);
}

DisplayCheck::~DisplayCheck() {
    // Restored before the replay, or PassOn's messages would land in Hold again. The queue is
    // swapped out so that the mutex is free while they are logged.
    qInstallMessageHandler(gPrevious);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(gMutex);
        held.swap(gHeld);
    }
    for (const HeldMessage& m : held) {
        PassOn(m);
    }
}

std::string DisplayCheck::Describe(const QByteArray& display, const QByteArray& waylandDisplay,
                                   const QString& platformSays) {
    std::string problem;
    if (display.isEmpty() && waylandDisplay.isEmpty()) {
        problem = "there is no display (DISPLAY and WAYLAND_DISPLAY are empty)";
    } else {
        // Only the first line is used, which keeps the result to one line when the platform's
        // message runs over several.
        const QString says = FirstLine(platformSays);
        problem = says.isEmpty() ? std::string("the display cannot be reached")
                                 : says.toLocal8Bit().toStdString();
    }
    return "Quillmark: no window can open: " + problem +
           ". quillmark-cli makes the same pages without a display.";
}
