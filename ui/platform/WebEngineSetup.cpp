/*
 * Sets process-wide state for the web engine: a Qt attribute and an environment variable that
 * keeps the flags already in it.
 */
#include "ui/platform/WebEngineSetup.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QList>

#include "ui/platform/QuietStart.h"

void WebEngineSetup::Prepare() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray wanted = ChromiumFlags(flags, ::geteuid() == 0);
    // Without root the two are equal, so an unset variable stays unset.
    if (wanted != flags) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted);
    }
}

QByteArray WebEngineSetup::ChromiumFlags(const QByteArray& flags, bool root) {
    return root ? QuietStart::WithFlag(flags, "--no-sandbox") : flags;
}
