#pragma once

// Going through every window of the program in each shipped language: a
// window shown as a user opens it, read, then closed again, and the test rows
// "LANGUAGE window" of what was found in each.
#include "AppRig.h"
#include "Controls.h"
#include "ModalDriver.h"
#include "app/animations/AnimationChooserDialog.h"
#include "app/crosses/EnrolCrossDialog.h"
#include "app/notices/NonStopNotice.h"
#include "app/sending/SendProgressDialog.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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

using OpenWindow = std::function<void(AppRig&, const ReadWindow&)>;

// The windows that show more than their form in some state, each opened in
// that state as a user meets it; every other window is read as it shows.
inline QMap<QString, OpenWindow> windowsInTheirStates()
{
    return {
        {"frmAnimationFlash",
         [](AppRig& r, const ReadWindow& read) { readModal(read, [&] { r.app->animationChooser().exec(); }); }},
        {"languageForm",
         [](AppRig& r, const ReadWindow& read) {
             readModal(read, [&] { control<QAction>(r.main(), "Language1")->trigger(); });
         }},
        // An enrolment that no cross answers.
        {"RegisterFail",
         [](AppRig& r, const ReadWindow& read) {
             EnrolCrossDialog& enrol = r.app->enrolCross();
             control<QLineEdit>(enrol, "edit1")->setText("LD");
             control<QLineEdit>(enrol, "Edit2")->setText("010");
             control<QLineEdit>(enrol, "Edit3")->setText("0007");
             readModal(read, [&] { control<QPushButton>(enrol, "Button13")->click(); });
         }},
        {"frmNonStopMsg",
         [](AppRig& r, const ReadWindow& read) {
             for (bool nonStop : {true, false}) {
                 r.app->nonStopNotice().setNonStop(nonStop);
                 readShown(r.app->nonStopNotice(), read);
             }
         }},
        // After a send to a cross that does not answer: the help panel is up.
        {"formerror",
         [](AppRig& r, const ReadWindow& read) {
             {
                 ModalDriver driver;
                 control<QAction>(r.main(), "BrightMenu")->trigger();
             }
             SendProgressDialog& progress = r.app->progress();
             QVERIFY(control(progress, "Panel1")->isVisible());
             read(progress);
             progress.hide();
         }},
    };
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
