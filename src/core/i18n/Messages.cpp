/*
 * Ties each listed message text to its section and key in a language file through one table,
 * kEntries, and does its lookups by walking that table. load overwrites the texts from a language
 * file, byKey goes from key to current text, and keyOf goes back from current text to key. Because
 * the texts change with each load, what keyOf finds depends on the language loaded last.
 * programInText and splitYesNo prepare single texts for display.
 */
#include "core/i18n/Messages.h"

namespace velcrest {

// #name turns the member's name into the key, so the two cannot drift apart:
// VELCREST_MSG("Message", Sending) gives the key "Sending" and a pointer to Messages::Sending.
// Renaming a member therefore also changes the key looked up in the language files, and existing
// translations under the old key would no longer be found.
#define VELCREST_MSG(section, name)                                                                                    \
    {                                                                                                                  \
        section, #name, &Messages::name                                                                                \
    }
// A message member takes part only if it has a line here; without one, load leaves its text alone
// and neither byKey nor keyOf can find it. The section must be the one the language files use for
// that key. Order matters to keyOf when texts are equal.
const Messages::Entry Messages::kEntries[] = {
    VELCREST_MSG("Message", nofile),
    VELCREST_MSG("Message", Sending),
    VELCREST_MSG("Message", NoAnswer),
    VELCREST_MSG("Message", AnswerError),
    VELCREST_MSG("Message", SetError),
    VELCREST_MSG("Message", SendingOk),
    VELCREST_MSG("Message", portSetError),
    VELCREST_MSG("Message", portopenError),
    VELCREST_MSG("Message", strlenError),
    VELCREST_MSG("Message", settimeok),
    VELCREST_MSG("Message", ReadFAQ),
    VELCREST_MSG("Message", DeleteALL),
    VELCREST_MSG("Message", SystemMSG),
    VELCREST_MSG("Message", Typetext),
    VELCREST_MSG("Message", checkserial),
    VELCREST_MSG("Message", selectAfun),
    VELCREST_MSG("Message", Title_a),
    VELCREST_MSG("Message", Title_b),
    VELCREST_MSG("Message", Title_c),
    VELCREST_MSG("Message", Title_d),
    VELCREST_MSG("Message", Savehint),
    VELCREST_MSG("Message", Sendhint),
    VELCREST_MSG("Message", RegisterEndRstar),
    VELCREST_MSG("Message", YES_NO),
    VELCREST_MSG("Message", Registerfirst),
    VELCREST_MSG("Message", Registerinfo),
    VELCREST_MSG("Message", StartPreview),
    VELCREST_MSG("Message", StopPreview),
    VELCREST_MSG("Message", AnotherRester),
    VELCREST_MSG("NewMessage", ProgramName),
    VELCREST_MSG("NewMessage", ProgramCName),
    VELCREST_MSG("NewMessage", AskSavetext),
    VELCREST_MSG("NewMessage", HISTORYTIME),
    VELCREST_MSG("NewMessage", HISTORYNAME),
    VELCREST_MSG("NewMessage", AskTimeClose),
    VELCREST_MSG("NewMessage", HISTORYRESULT),
    VELCREST_MSG("NewMessage", HistoryOk),
    VELCREST_MSG("NewMessage", HistoryUnavailable),
    VELCREST_MSG("NewMessage", HistoryDeleteAll),
    VELCREST_MSG("NewMessage", HistoryMissingProgram),
    VELCREST_MSG("NewMessage", AnimationTableError),
    VELCREST_MSG("NewMessage", FileWriteError),
    VELCREST_MSG("NewMessage", DiskFull),
    VELCREST_MSG("NewMessage", InstanceNotTaken),
    VELCREST_MSG("NewMessage", TemplateSaved),
    VELCREST_MSG("NewMessage", ProgramUnreadable),
    VELCREST_MSG("NewMessage", ProgramTooManyItems),
    VELCREST_MSG("NewMessage", ProgramTooManyAnimations),
    VELCREST_MSG("NewMessage", AskSaveOnClose),
    VELCREST_MSG("NewMessage", EmptyText),
    VELCREST_MSG("NewMessage", TextCut),
    VELCREST_MSG("NewMessage", SendCross),
    VELCREST_MSG("NewMessage", SendAttempt),
    VELCREST_MSG("NewMessage", SendItem),
    VELCREST_MSG("NewMessage", SendStepMaster),
    VELCREST_MSG("NewMessage", SendStepClock),
    VELCREST_MSG("NewMessage", SendStepBrightness),
    VELCREST_MSG("NewMessage", SendStepHours),
    VELCREST_MSG("NewMessage", SendStepPeriods),
    VELCREST_MSG("NewMessage", SendStepStopTime),
    VELCREST_MSG("NewMessage", SendStepStartTime),
    VELCREST_MSG("NewMessage", SendStepItems),
    VELCREST_MSG("NewMessage", SendStepStartDisplay),
    VELCREST_MSG("NewMessage", StepConfirmed),
    VELCREST_MSG("NewMessage", StepSent),
    VELCREST_MSG("NewMessage", StepNoAnswer),
    VELCREST_MSG("NewMessage", StepFailed),
    VELCREST_MSG("NewMessage", StepNoTransmitter),
    VELCREST_MSG("NewMessage", StepTransmitterLost),
    VELCREST_MSG("NewMessage", NothingSent),
    VELCREST_MSG("NewMessage", TransmitterNotFound),
    VELCREST_MSG("NewMessage", TransmitterDriver),
    VELCREST_MSG("NewMessage", TransmitterPort),
    VELCREST_MSG("NewMessage", StepPictureRefused),
    VELCREST_MSG("NewMessage", HistoryNotRecorded),
    VELCREST_MSG("NewMessage", ShowWeek),
    VELCREST_MSG("NewMessage", RotaUnreadable),
    VELCREST_MSG("NewMessage", RotaNotCalendar),
    VELCREST_MSG("NewMessage", RotaNoDuty),
    VELCREST_MSG("NewMessage", RotaTooLong),
    VELCREST_MSG("NewMessage", DocumentNotOpened),
    VELCREST_MSG("NewMessage", PageNotOpened),
    VELCREST_MSG("NewMessage", GuideLink),
    VELCREST_MSG("NewMessage", ProgramInText),
    VELCREST_MSG("NewMessage", ProgramCInText),
    VELCREST_MSG("NewMessage", SettingSent),
    VELCREST_MSG("NewMessage", SettingNotSent),
    VELCREST_MSG("NewMessage", SettingOutline),
    VELCREST_MSG("NewMessage", SettingTemperature),
    VELCREST_MSG("NewMessage", SettingHardStyle),
    VELCREST_MSG("NewMessage", SettingRotation),
    VELCREST_MSG("NewMessage", PortNotOpened),
    VELCREST_MSG("NewMessage", PortUsedDevice),
    VELCREST_MSG("NewMessage", PortUsedCom),
    VELCREST_MSG("NewMessage", PortButtonsWindows),
    VELCREST_MSG("NewMessage", SaveProgramTitle),
    VELCREST_MSG("NewMessage", ProgramFilter),
    VELCREST_MSG("NewMessage", PortUsedSearch),
    VELCREST_MSG("NewMessage", PortUsedFound),
    VELCREST_MSG("NewMessage", PdfSaved),
    VELCREST_MSG("NewMessage", NoStoredProgram),
    VELCREST_MSG("NewMessage", NothingToSave),
    VELCREST_MSG("NewMessage", AskSaveBeforeOpen),
    VELCREST_MSG("NewMessage", SendStop),
    VELCREST_MSG("NewMessage", SendStopHint),
    VELCREST_MSG("NewMessage", SendStopping),
    VELCREST_MSG("NewMessage", SendStopped),
    VELCREST_MSG("NewMessage", StepStopped),
    VELCREST_MSG("NewMessage", StepNotSent),
    VELCREST_MSG("NewMessage", HistoryThenStopped),
    VELCREST_MSG("NewMessage", HistoryOutline),
    VELCREST_MSG("NewMessage", HistoryTemperature),
    VELCREST_MSG("NewMessage", HistoryHardwareStyle),
    VELCREST_MSG("NewMessage", HistoryRotation),
    VELCREST_MSG("NewMessage", HistoryTestSignal),
};
#undef VELCREST_MSG
// Worked out from the array itself, so adding or removing a line needs no change here.
const int Messages::kEntryCount = int(sizeof(kEntries) / sizeof(kEntries[0]));

void Messages::load(const IniFile& language)
{
    for (const Entry& e : kEntries) {
        QString& text = this->*e.member;
        // The current text is also the fallback, so a key the file lacks keeps what was there
        // before. After one language is loaded over another, such a message still shows the
        // earlier language, not the built-in text.
        text = language.readString(QString::fromLatin1(e.section), QString::fromLatin1(e.key), text);
    }
}

QString Messages::byKey(const QString& key) const
{
    // Case is ignored, so "yes_no" finds YES_NO. An unknown key gives an empty string, which a
    // caller cannot tell from a message whose text is empty.
    for (const Entry& e : kEntries)
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0)
            return this->*e.member;
    return {};
}

QString Messages::programInText(bool standby) const
{
    const QString& inText = standby ? ProgramCInText : ProgramInText;
    // Without a text of its own for use inside a sentence, the program's name is put in lower case
    // as a whole: "Normal Program" becomes "normal program". A language that keeps capitals within
    // a sentence, as German does for nouns, has to fill the InText message.
    return inText.isEmpty() ? (standby ? ProgramCName : ProgramName).toLower() : inText;
}

QString Messages::keyOf(const QString& text) const
{
    // An empty text would otherwise match the first message that happens to be empty and return
    // its key.
    if (text.isEmpty())
        return {};
    // The match is exact, including case, and against the texts as they are now: to carry a shown
    // message over to another language, take its key before load and its new text with byKey
    // afterwards. A text with values already filled in is not found unless it equals a whole
    // message. Of two messages with the same text, the earlier in kEntries wins.
    for (const Entry& e : kEntries)
        if (this->*e.member == text)
            return QString::fromLatin1(e.key);
    return {};
}

// Splits by position, not by looking for a separator: characters 0 to 2 are the first caption,
// character 3 is dropped whatever it is, and the rest is the second. "Oui/Non" gives "Oui" and
// "Non". A shorter first word must be padded to three characters, and the padding stays in the
// caption. With fewer than five characters the second caption is empty.
YesNo splitYesNo(const QString& yesNo)
{
    return {yesNo.left(3), yesNo.mid(4)};
}

} // namespace velcrest
