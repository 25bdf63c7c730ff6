#pragma once
// Readings applied to a text before it is synthesised: a table of common
// bus phrases the dictionary misreads (お降りの方 comes out as オフリノホー),
// the user's own table for stop names and the like, and full-width digits
// and the circled numbers ① to ⑳ turned into plain digits so they are read
// as numbers.
//
// The user's table is "readings.csv" in the broadcast data folder (its name
// matched without regard to case): CP932 or UTF-8 text, one entry a line,
// the text as written and its reading (kana), with the field rules and the
// size bound of the broadcast data. At each place the user's entries are
// tried before the built-in ones, the longest text first among each.
#include <QList>
#include <QPair>
#include <QString>

class SpeechReadings
{
public:
    SpeechReadings();

    // Reads the user's table from folder, then an installed program's demo
    // table (RouteFolders), whose entries come after; without one, only
    // the built-in table applies.
    void LoadUserTable(const QString &folder);
    void SetUserTable(const QList<QPair<QString, QString>> &entries);

    QString Apply(const QString &text) const;

    static const QList<QPair<QString, QString>> &BuiltIn();

private:
    void rebuild();

    QList<QPair<QString, QString>> m_user;
    QList<QPair<QString, QString>> m_entries;  // longest text first
};
