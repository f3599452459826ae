#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace velcrest::test {

// A window's control found by its object name (the name its translation keys
// use), as a user finds it by its caption. A missing control, two controls of
// that name, or one of another type stops the test with the window and the
// name: a test must never act on a control it did not mean.
template <typename T = QWidget>
T* control(const QObject& window, const QString& objectName)
{
    const QList<T*> found = window.findChildren<T*>(objectName);
    if (found.size() != 1) {
        const QByteArray what = (window.objectName() + QLatin1Char('.') + objectName).toUtf8();
        if (found.isEmpty() && window.findChild<QObject*>(objectName))
            qFatal("control %s is not a %s", what.constData(), T::staticMetaObject.className());
        qFatal(found.isEmpty() ? "no control %s" : "more than one control %s", what.constData());
    }
    return found.first();
}

template <typename T = QWidget>
T* control(const QObject& window, const char* objectName)
{
    return control<T>(window, QString::fromLatin1(objectName));
}

} // namespace velcrest::test
