#pragma once

// What the window tests share: finding a control by its object name, a path's bytes as a box
// shows them, a drop of files as a file manager makes it, and the main window made as the
// program makes it. Qt Widgets, for the window tests only.

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/MemorySettings.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "ui/platform/ByteText.h"
#include "ui/windows/frmQuillmark.h"

namespace qm::test {

// The control of the window with that object name. A missing one ends the run at once: every
// later step of the test would only stumble over it.
template <typename T>
T* Find(QWidget* window, const char* name) {
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

// The path's bytes as the windows show them.
inline QString Q(const std::string& bytes) {
    return ByteText::FromBytes(bytes);
}

// A file URL as a file manager writes it: the path's bytes percent-encoded, whatever they are.
inline QUrl FileUrl(const std::string& path) {
    return QUrl::fromEncoded(
        "file://" + QByteArray(path.data(), qsizetype(path.size())).toPercentEncoding("/"));
}

// Drops the URLs the way a file manager does, entering first, as the application hands a drop
// only to the widget that took the drag when it entered. Both must be accepted.
inline void DropUrls(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// Drops the files and folders at those paths.
inline void DropPaths(QWidget* target, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& p : paths) {
        urls << FileUrl(p);
    }
    DropUrls(target, urls);
}

// The main window and what it is made with, for a test class to inherit beside QObject:
// settings in memory, prompts of the recorder the test reads, and scripted dialogs, made fresh
// for every case (MakeParts from init(), DropParts from cleanup()).
template <typename Recorder>
class MainWindowFixture {
  public:
    MainWindowFixture() = default;
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;
    virtual ~MainWindowFixture() = default;

  protected:
    void MakeParts() {
        settings_ = std::make_unique<MemorySettings>();
        prompts_ = std::make_unique<Recorder>();
        dialogs_ = std::make_unique<ScriptedFileDialogs>();
    }
    void DropParts() {
        window_.reset();
        dialogs_.reset();
        prompts_.reset();
        settings_.reset();
    }
    // Creates the window as the program does, shows it and waits until its empty preview page
    // has loaded.
    void OpenWindow() {
        window_ = std::make_unique<frmQuillmark>(*prompts_, *dialogs_, *settings_);
        WindowMade();
        QSignalSpy loaded(Find<QWebEngineView>("wbOutput"), &QWebEngineView::loadFinished);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(loaded.count() > 0 || loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);
    }
    // Called with the window made, before it is shown.
    virtual void WindowMade() {}
    template <typename T>
    T* Find(const char* name) const {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<MemorySettings> settings_;
    std::unique_ptr<Recorder> prompts_;
    std::unique_ptr<ScriptedFileDialogs> dialogs_;
    std::unique_ptr<frmQuillmark> window_;
};

}  // namespace qm::test
