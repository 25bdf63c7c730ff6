#pragma once
// The records of a route feed's fare and translation files, each field by
// its name, read whole by FeedTable (faults are FeedErrors at their line and
// column). A file the feed does not have reads as none.
#include <QString>
#include <optional>
#include <vector>

class FeedFiles;

namespace FeedRecords {

// fare_attributes.txt: a fare and its price in yen.
struct FareAttribute
{
    QString fareId;
    int price = 0;
};

// fare_rules.txt: where a fare applies; an empty field matches anything.
struct FareRule
{
    QString fareId, routeId, originId, destinationId, containsId;
    int line = 0;  // for a fault: the line and the column of fare_id
    int fareIdColumn = 0;
};

// translations.txt, in either layout, for stops' names: the reading
// (ja-Hrkt) or English name (en, en-*) of a stop_id or of a Japanese name.
struct StopTranslation
{
    enum Language { Reading, English } language = Reading;
    QString recordId;    // the stop_id, or empty
    QString fieldValue;  // the Japanese name, when recordId is empty
    QString translation;
};

// The highest price a fare data file holds.
constexpr int MostPrice = 32767;

std::optional<std::vector<FareAttribute>> FareAttributes(const FeedFiles &files);
std::optional<std::vector<FareRule>> FareRules(const FeedFiles &files);
std::vector<StopTranslation> StopTranslations(const FeedFiles &files);

}
