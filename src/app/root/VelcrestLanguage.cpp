// The composition root's language: the switch of every window's texts, the template
// export and the history's names for what was sent.
#include "app/root/VelcrestApplication.h"

#include "app/compose/ItemEditor.h"
#include "core/config/IniFile.h"
#include "core/config/Tiaoping.h"
#include "app/i18n/FormTranslator.h"
#include "core/i18n/Languages.h"
#include "app/i18n/QtTranslations.h"
#include "core/preview/AnimationList.h"
#include "app/mainwindow/AboutDialog.h"
#include "app/mainwindow/MainWindow.h"
#include "app/common/Prompts.h"
#include "app/sending/SendController.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

namespace velcrest {

namespace {

// The order in which windows are translated and written to the template.
const char* const kTranslationOrder[] = {
    "tpform",         "setform",      "filetypeForm", "nameForm",     "sknForm",      "formerror",
    "timeForm",       "languageForm", "FDTsel",       "frmNewBright", "RER",          "FRegeditShow",
    "frmHistory",     "frmAskOpen",   "newTime",      "frmPortErr",   "RegisterFail", "frmMessage",
    "frmNonStopMsg",  "frmdel",       "marlow",       "FormSetMain",  "frmUpgrade",   "frmDataMonitorWnd",
    "frmImageViewer", "WeekView",     "RotaImport",
};

} // namespace

QString VelcrestApplication::storedLanguage() const
{
    return tiaoping::read(IniFile(m_state.folder.tiaopingIni()), tiaoping::kLanguage);
}

QString VelcrestApplication::historyKindName(HistoryStore::Kind kind) const
{
    const Messages& m = m_state.messages;
    // The windows' captions as the language gives them: no window is made for its name.
    const auto caption = [this](const char* form) {
        return m_language ? m_language->readString(kTranslations, translationKey::caption(QLatin1String(form)), {})
                          : QString();
    };
    switch (kind) {
    case HistoryStore::Clock:
        return m_main->clockEntryText();
    case HistoryStore::Brightness:
        return caption("frmNewBright");
    case HistoryStore::OpeningHours:
        return caption("timeForm");
    case HistoryStore::SpecialPeriods:
        return caption("newTime");
    case HistoryStore::NormalProgram:
        return m.ProgramName;
    case HistoryStore::StandbyProgram:
        return m.ProgramCName;
    case HistoryStore::Outline:
        return m.HistoryOutline;
    case HistoryStore::TemperatureCorrection:
        return m.HistoryTemperature;
    case HistoryStore::HardwareStyle:
        return m.HistoryHardwareStyle;
    case HistoryStore::Rotation:
        return m.HistoryRotation;
    case HistoryStore::TestSignal:
        return m.HistoryTestSignal;
    }
    return {};
}

QStringList VelcrestApplication::historyKindNames() const
{
    QStringList names;
    for (int k = HistoryStore::Clock; k <= HistoryStore::TestSignal; ++k)
        names << historyKindName(HistoryStore::Kind(k));
    return names;
}

QList<QWidget*> VelcrestApplication::allWindows()
{
    about(), animationChooser(), animationNames(), appearance(), brightness(), checkMarkNotice(), crossSettings();
    enrolCross(), enrolFailed(), historyWindow(), itemDates(), languageDialog(), masterCross(), nonStopNotice();
    openingHours(), pictureViewer(), portError(), portQuery(), programKindQuestion(), removeEnrolment(), progress();
    specialPeriods(), rotaImport(), targetCrosses(), upgrade(), uploadTraffic(), weekView();
    QList<QWidget*> ordered;
    for (const char* name : kTranslationOrder)
        for (QWidget* w : m_windows)
            if (w->objectName() == QLatin1String(name))
                ordered << w;
    // Windows outside the walk (the port query reads its one text when it asks) come last.
    for (QWidget* w : m_windows)
        if (!ordered.contains(w))
            ordered << w;
    return ordered;
}

void VelcrestApplication::translateAll(const QString& language)
{
    m_language = std::make_unique<IniFile>(loadLanguage(m_state.folder, language));
    // The language file just read names the animations too.
    animation::loadNames(m_state, *m_language, language);
    // Without Qt's own translation its few texts stay in English: nothing to tell.
    (void)installQtTranslations(languageExtras(language).locale);
    // Windows made before the choice follow it too (calendars' month and day names).
    for (QWidget* w : QApplication::topLevelWidgets())
        w->setLocale(QLocale());
    m_main->setWindowTitle(m_main->ownCaption());
    for (QWidget* w : m_windows)
        translate(w);
    m_state.messages.load(*m_language);
    // The main window's caption is the product label followed by its own.
    m_main->setOwnCaption(m_main->windowTitle());
    // The system adds the product's name to every title: a caption that is
    // only that name is not said twice.
    const QString caption = m_main->productCaption().trimmed();
    const bool productOnly = caption.isEmpty() || caption.compare(kProductName, Qt::CaseInsensitive) == 0;
    m_main->setWindowTitle(productOnly ? m_main->ownCaption() : caption + u' ' + m_main->ownCaption());
    if (m_about)
        m_about->setProductName(m_main->productCaption());
    m_main->applyLanguageExtras(languageExtras(language));
    // The translation fills the kind chooser's list by position; the names go by number.
    showAnimationNames();
    m_editor->languageChanged();
    if (m_sends)
        m_sends->setClockName(clockSendName());
}

void VelcrestApplication::changeLanguage(const QString& language)
{
    m_state.language = language;
    translateAll(language);
    IniFile ini(m_state.folder.tiaopingIni());
    tiaoping::write(ini, tiaoping::kLanguage, language);
    if (!ini.save().ok())
        m_platform.prompts.warn(m_main.get(), m_state.messages.SystemMSG,
                                m_state.messages.FileWriteError.arg(ini.path()));
    reloadAnimations();
    emit languageChanged();
}

void VelcrestApplication::exportTemplate()
{
    const QString path = m_state.folder.file(QStringLiteral("example.ini"));
    const QString shown = QDir::toNativeSeparators(path);
    if (FormTranslator::exportTemplate(allWindows(), m_state.messages, path))
        m_platform.prompts.inform(frontWindow(), m_state.messages.SystemMSG, m_state.messages.TemplateSaved.arg(shown));
    else
        m_platform.prompts.warn(frontWindow(), m_state.messages.SystemMSG, m_state.messages.FileWriteError.arg(shown));
}

} // namespace velcrest
