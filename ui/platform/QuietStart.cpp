#include "ui/platform/QuietStart.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QList>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cerrno>

namespace {

// Whether the OpenGL that the application's shared context uses is drawn by a graphics card.
bool HasGraphicsCardOpenGl() {
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (shared == nullptr || !shared->isValid()) {
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    // The question is put to a second context with the same format, so the shared one is not made
    // current here. Any failure on the way counts as no graphics card.
    QOpenGLContext probe;
    probe.setShareContext(shared);
    probe.setFormat(shared->format());
    if (!probe.create() || !probe.makeCurrent(&surface)) {
        return false;
    }
    // The name can be read only while the context is current, hence before doneCurrent, and it may
    // be null.
    const auto* renderer =
        reinterpret_cast<const char*>(probe.functions()->glGetString(GL_RENDERER));
    const bool card = renderer != nullptr && !QuietStart::IsSoftwareRenderer(QByteArray(renderer));
    probe.doneCurrent();
    return card;
}

// Whether a Wayland platform plugin is where Qt looks for plugins.
bool HasWaylandPlugin() {
    // With QT_PLUGIN_PATH unset or empty the list starts empty, and only the plugin folder of the
    // Qt installation is searched.
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

// A folder that is the user's own and open to nobody else, as Qt wants its runtime folder.
bool IsPrivateFolder(const QByteArray& folder, uid_t uid) {
    struct stat st {};
    return ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 0777) == 0700;
}

}  // namespace

void QuietStart::ChoosePlatform(const QStringList& arguments) {
    const bool platformArgument = arguments.contains(QStringLiteral("-platform")) ||
                                  arguments.contains(QStringLiteral("--platform"));
    const QByteArray platform =
        PlatformFor(qgetenv("XDG_SESSION_TYPE"), qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                    platformArgument, HasWaylandPlugin());
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}

QByteArray QuietStart::PlatformFor(const QByteArray& sessionType, const QByteArray& chosen,
                                   const QByteArray& display, bool platformArgument,
                                   bool waylandPlugin) {
    // One contrary fact is enough to leave the choice to Qt. Without DISPLAY there is no X server
    // to name, so xcb could not connect. Session "wayland", display ":0" and nothing else given or
    // found yields "xcb".
    if (sessionType != "wayland" || !chosen.isEmpty() || platformArgument || waylandPlugin ||
        display.isEmpty()) {
        return {};
    }
    return "xcb";
}

void QuietStart::ChooseRuntimeFolder() {
    const uid_t uid = ::getuid();
    // A folder of the user's own, private, stands; one that does not exist yet and can be made
    // so, too (Qt would make it). A folder of another user (su keeps the first user's) or one
    // that cannot be made would have Qt warn at every start: the private folder below is used.
    const QByteArray named = qgetenv("XDG_RUNTIME_DIR");
    if (!named.isEmpty() &&
        (IsPrivateFolder(named, uid) ||
         (::mkdir(named.constData(), 0700) == 0 && IsPrivateFolder(named, uid)))) {
        return;
    }
    const passwd* user = ::getpwuid(uid);
    const QByteArray name = user != nullptr ? QByteArray(user->pw_name) : QByteArray::number(uid);
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + name;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return;
    }
    if (!IsPrivateFolder(folder, uid)) {
        return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

void QuietStart::HideEngineReport() {
    // Only the info level is switched off; warnings in this category still appear.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void QuietStart::ChooseDrawing() {
    if (HasGraphicsCardOpenGl()) {
        return;
    }
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray wanted = WithFlag(flags, "--disable-gpu");
    if (wanted != flags) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted);
    }
}

bool QuietStart::IsSoftwareRenderer(const QByteArray& renderer) {
    const QByteArray name = renderer.toLower();
    // Part of the name is enough, since drivers add details after it, as in "llvmpipe (LLVM ...)".
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"}) {
        if (name.contains(software)) {
            return true;
        }
    }
    return false;
}

QByteArray QuietStart::WithFlag(const QByteArray& flags, const QByteArray& flag) {
    // Whole words are compared: "--disable-gpu-compositing" does not count as "--disable-gpu",
    // which is then appended after a space.
    if (flags.split(' ').contains(flag)) {
        return flags;
    }
    return flags.isEmpty() ? flag : flags + ' ' + flag;
}
