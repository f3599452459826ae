#pragma once

#include <QChar>
#include <QString>

namespace velcrest::mnemonics {

// The caption without its mnemonic mark ("&&" stays one '&'): what a caption
// means when it is read as data (a port's name, a history entry's name).
inline QString plainCaption(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// The letter a caption's mark stands on, lower case; a null char without one.
inline QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

} // namespace velcrest::mnemonics
