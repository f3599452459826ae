#pragma once

// Going through every window of the program in each shipped language: a
// window shown as a user opens it, read, then closed again, and the test rows
// "LANGUAGE window" of what was found in each.
#include "ModalDriver.h"

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <functional>

namespace velcrest::test {

inline const QStringList kShippedLanguages{"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"};

using ReadWindow = std::function<void(QWidget&)>;

// A window that opens without a question, shown while it is read.
inline void readShown(QWidget& w, const ReadWindow& read)
{
    w.show();
    read(w);
    w.hide();
}

// A window as its menu entry or its step of a send brings it up, modal.
inline void readModal(const ReadWindow& read, const std::function<void()>& trigger)
{
    ModalDriver driver([&](QDialog& d) {
        read(d);
        d.reject();
    });
    trigger();
}

// One row per language and window found, with the columns "language" and "window".
template <typename Found>
void addLanguageWindowRows(const QMap<QString, QMap<QString, Found>>& byLanguage)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    for (const QString& language : kShippedLanguages)
        for (const QString& window : byLanguage.value(language).keys())
            QTest::addRow("%s %s", qPrintable(language), qPrintable(window)) << language << window;
}

} // namespace velcrest::test
