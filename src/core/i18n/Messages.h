#pragma once

#include "core/config/IniFile.h"

#include <QString>

namespace velcrest {

// The message texts of the current language ([Message] and [NewMessage] of the
// language file). Empty until a language is loaded.
struct Messages {
    // [Message]
    QString nofile, Sending, NoAnswer, AnswerError, SetError, SendingOk, portSetError, portopenError, strlenError,
        settimeok, ReadFAQ, DeleteALL, SystemMSG, Typetext, checkserial, selectAfun, Title_a, Title_b, Title_c, Title_d,
        Savehint, Sendhint, RegisterEndRstar, YES_NO, Registerfirst, Registerinfo, StartPreview, StopPreview,
        AnotherRester;
    // [NewMessage]
    QString ProgramName, ProgramCName, AskSavetext, HISTORYTIME, HISTORYNAME, AskTimeClose;
    // [NewMessage], our own: the history's outcome column and its failures.
    QString HISTORYRESULT, HistoryOk, HistoryUnavailable, HistoryDeleteAll, HistoryMissingProgram;
    // [NewMessage], our own: tiaoping.ini's animation table stops at a bad line.
    QString AnimationTableError;
    // [NewMessage], our own: a file (settings, enrolments, the empty picture) could not be written.
    QString FileWriteError;
    // [NewMessage], our own: a save refused for want of disk space; the old file is kept.
    QString DiskFull;
    // [NewMessage], our own: the restarted program could not take over from the one it replaces.
    QString InstanceNotTaken;
    // [NewMessage], our own: where the translation template was written.
    QString TemplateSaved;
    // [NewMessage], our own: opening a program, closing with one unsaved, an
    // item without text, a text cut to what the crosses show.
    QString ProgramUnreadable, ProgramTooManyItems, ProgramTooManyAnimations, AskSaveOnClose, EmptyText, TextCut;
    // [NewMessage], our own: where a send stands and how each step ended, a
    // send that reached no cross, and the window of a transmitter not found.
    QString SendCross, SendAttempt, SendItem, SendStepMaster, SendStepClock, SendStepBrightness, SendStepHours,
        SendStepPeriods, SendStepStopTime, SendStepStartTime, SendStepItems, SendStepStartDisplay, StepConfirmed,
        StepSent, StepNoAnswer, StepFailed, StepNoTransmitter, StepTransmitterLost, NothingSent, TransmitterNotFound,
        TransmitterDriver, TransmitterPort, StepPictureRefused, HistoryNotRecorded;
    // [NewMessage], our own: the week view offered before a send, the
    // calendars an on-duty rota cannot be taken from, and a help document the
    // system could not open.
    QString ShowWeek, RotaUnreadable, RotaNotCalendar, RotaNoDuty, RotaTooLong;
    QString DocumentNotOpened;
    QString PageNotOpened;
    // [NewMessage], our own: how the help texts name the user guide's section on messages.
    QString GuideLink;
    // A program's name inside a sentence, after "the" (its own article rules).
    QString ProgramInText, ProgramCInText;
    // What the port and cross settings window sent, and to which cross.
    QString SettingSent, SettingNotSent, SettingOutline, SettingTemperature, SettingHardStyle, SettingRotation;
    QString PortNotOpened;
    // Which port the sends go through, as the port and cross settings window says it.
    QString PortUsedDevice, PortUsedCom, PortUsedSearch, PortUsedFound;
    QString SaveProgramTitle, ProgramFilter; // the Save as window's title and its files' name
    QString PortButtonsWindows;              // the port window's legend where a Com button is the system's own port
    QString PdfSaved;
    // [NewMessage], our own: the File menu's open and save, and a folder that
    // holds no stored program yet.
    QString NoStoredProgram, NothingToSave, AskSaveBeforeOpen;
    // [NewMessage], our own: stopping a send (and a cross's failure followed
    // by the Stop, in the history), and the history's names of the sends of
    // the port and cross settings window and of the test signal.
    QString SendStop, SendStopHint, SendStopping, SendStopped, StepStopped, StepNotSent, HistoryThenStopped,
        HistoryOutline, HistoryTemperature, HistoryHardwareStyle, HistoryRotation, HistoryTestSignal;

    struct Entry {
        const char* section;
        const char* key;
        QString Messages::*member;
    };
    // Every message with its section and key, in the language file's order.
    static const Entry kEntries[];
    static const int kEntryCount;

    // Reads every message, keeping the current text where the file has none.
    void load(const IniFile& language);
    // The text of a message by key (case-insensitive); empty when unknown.
    QString byKey(const QString& key) const;
    // A program named inside a sentence; a language file without the key
    // gives its caption in lower case.
    QString programInText(bool standby) const;
    // The key whose text this is, or empty: a shown message can then follow a
    // change of language.
    QString keyOf(const QString& text) const;
};

// YES_NO: characters 1-3 are yes, 5 to the end are no.
struct YesNo {
    QString yes;
    QString no;
};
YesNo splitYesNo(const QString& yesNo);

} // namespace velcrest
