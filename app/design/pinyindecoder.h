#pragma once

// Chinese pinyin to characters: the pinyin engine library Debian ships (googlepinyin,
// the engine of Android's pinyin keyboard) with its system dictionary, whose candidates
// come most frequent first. The library keeps one decoder per process; this class is
// its one user.

#include "../core/appexport.h"

#include <QList>
#include <QString>
#include <QStringList>

class APP_EXPORT PinyinDecoder
{
public:
    // Where Debian puts the engine's dictionary.
    static QString systemDictionary();

    // Opens the decoder (once per process); `userDictionary` keeps the words picked most
    // and is created when missing. False when the dictionary cannot be read.
    static bool open(const QString &userDictionary);
    static bool isOpen();
    static void close();

    // Candidates for the letters (a to z, "'" as a syllable break), best first, at most
    // `limit`; the first one reads the whole input. Empty when nothing matches.
    static QStringList candidates(const QString &letters, int limit = 120);
    // How many letters of `letters` the first `syllables` syllables take, as the engine
    // splits them (for a candidate of that many characters).
    static int lettersOfSyllables(const QString &letters, int syllables);
    // The letters as the engine splits them: "an'quan'zhi'shi".
    static QString spelled(const QString &letters);
};
