#pragma once
// Several files replaced as one: every file is checked first, the files
// there are kept under temporary names, and when one write fails, every
// file already replaced is put back as it was (a new one removed), so a
// failure leaves the folders as they were.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace ReplaceTogether {

struct Change
{
    QString path;
    std::optional<QByteArray> bytes;  // none: the file is removed, when it is there
};

// A change that failed: the file and why (a RunTimeError's description).
struct Failure
{
    QString path, why;
};

// Makes every change, or none; throws Failure.
void Apply(const std::vector<Change> &changes);

}
