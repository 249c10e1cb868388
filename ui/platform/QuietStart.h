#pragma once

#include <QByteArray>
#include <QStringList>

// A start with nothing wrong says nothing on the terminal. The browser engine, though, prints
// its whole set-up at every start, and on a machine whose OpenGL is drawn by the processor its
// GPU process fails to start and says so. Neither is silenced by closing stderr: real errors
// still show, and QT_LOGGING_RULES can bring the report back.
class QuietStart {
  public:
    // Before the application object: the engine's set-up report (qt.webenginecontext) is kept
    // for whoever asks for it in QT_LOGGING_RULES.
    static void HideEngineReport();
    // Before the application object: in a Wayland session whose Qt has no Wayland plugin, Qt
    // would try it, warn that it is missing and fall back to X11 at every start; X11 (through
    // the session's X server) is then chosen at once. A platform the user names (QT_QPA_PLATFORM,
    // -platform) always stands.
    static void ChoosePlatform(const QStringList& arguments);
    // Before the application object: a start without XDG_RUNTIME_DIR (su, sudo, ssh without a
    // login session), or with one that names another user's folder or one that cannot be made,
    // gets the private folder Qt would fall back to, made as Qt wants it (the user's own, mode
    // 0700), so that Qt has nothing to warn about.
    static void ChooseRuntimeFolder();
    // After the application object, before the first browser pane: without OpenGL from a
    // graphics card the browser draws without its GPU process (--disable-gpu).
    static void ChooseDrawing();

    // The platform ChoosePlatform sets, from the facts it looks at; empty for Qt's own choice.
    static QByteArray PlatformFor(const QByteArray& sessionType, const QByteArray& chosen,
                                  const QByteArray& display, bool platformArgument,
                                  bool waylandPlugin);

    // Whether an OpenGL renderer's name is that of a renderer run by the processor.
    static bool IsSoftwareRenderer(const QByteArray& renderer);
    // The browser's flags with `flag` added, unless they hold it already.
    static QByteArray WithFlag(const QByteArray& flags, const QByteArray& flag);
};
