#pragma once

// What the window tests share: finding a control by its object name, a path's bytes as a box
// shows them, and a drop of files as a file manager makes it. Qt Widgets, for the window
// tests only.

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "ui/platform/ByteText.h"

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

}  // namespace qm::test
