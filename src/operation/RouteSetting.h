#pragma once
// The route-setting step without its look: the route's fare file read and
// checked, then taken over whole. Nothing is shown here; the caller shows
// the refusal, or goes on with the lamp test and the display.
#include "routes/Hy3Format.h"

#include <QString>
#include <cstdint>
#include <vector>

class DataIo;

namespace RouteSetting {

struct Result
{
    // What the console shows when the route is refused; empty when taken.
    QString message;
    // The run-time error behind a refusal; 0 when the file's own data refused it.
    int errorNumber = 0;
    // The route number as written in the file names ("0012" → "12").
    QString routeNumber;

    bool taken() const { return message.isEmpty(); }
};

// A route's file read and checked, nothing taken over yet.
struct Reading
{
    Result result;
    QString routeText;
    int16_t sectionNo = 1;
    int16_t rowCount = 0;
    std::vector<Hy3Format::Row> rows;
};

// routeText and sectionText as entered; an empty fare folder leaves the
// bare file name, found in the current folder. A route not in the fare
// folder is looked up among an installed program's demo routes
// (RouteFolders). Changes nothing.
Reading Read(const QString &fareFolder, const QString &routeText, const QString &sectionText);

// A reading that was not refused becomes the route set: its rows, route
// text, section, row count and position.
void TakeOver(DataIo &data, const Reading &reading);

// Read, then taken over unless refused. A refused route leaves the data as
// it was.
Result Take(DataIo &data, const QString &fareFolder, const QString &routeText, const QString &sectionText);

} // namespace RouteSetting
