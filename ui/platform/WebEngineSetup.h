#pragma once

#include <QByteArray>

// Everything the embedded browser needs before the QApplication exists, in one place.
class WebEngineSetup {
  public:
    // Must run before the QApplication exists: the web engine shares OpenGL contexts, and as
    // root the browser's sandbox cannot start, so it is switched off then (and only then).
    static void Prepare();
    // The browser's command-line flags with --no-sandbox added for root.
    static QByteArray ChromiumFlags(const QByteArray& flags, bool root);
};
