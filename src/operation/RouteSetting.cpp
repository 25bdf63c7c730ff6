#include "operation/RouteSetting.h"

#include "operation/DataIo.h"
#include "platform/RouteFolders.h"
#include "platform/RunTimeError.h"
#include "routes/FareFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace RouteSetting {

namespace {

// The route's file in the first folder that has it; in the fare folder
// when none has, so that the refusal names the missing route.
QString farePath(const QString &fareFolder, const QString &fileName)
{
    const auto in = [&fileName](const QString &folder) { return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName); };
    for (const QString &folder : RouteFolders::FareSearch(fareFolder))
        if (QFileInfo::exists(in(folder)))
            return in(folder);
    return in(fareFolder);
}

} // namespace

Reading Read(const QString &fareFolder, const QString &routeText, const QString &sectionText)
{
    const int section = sectionText.toInt();
    Reading reading;
    reading.routeText = routeText;
    reading.sectionNo = int16_t(section == 0 ? 1 : std::min(section, 300));
    Result &result = reading.result;
    result.routeNumber = QString::number(routeText.toInt());
    try {
        const QString fileName = result.routeNumber + QStringLiteral(".hy3");
        const QString path = farePath(fareFolder, fileName);
        const QByteArray file = FareFile::Read(path);
        const int16_t rowCount = Hy3Format::ReadRowCount(file);
        if (rowCount == 0) {
            result.message = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
            return reading;
        }
        if (rowCount == std::numeric_limits<int16_t>::min())
            throw RunTimeError(RunTimeError::Overflow);
        if (rowCount - 1 < reading.sectionNo) {
            result.message = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
            return reading;
        }
        // The whole file is read and checked before the state moves, so a
        // refused route set leaves the previous route in place, its route
        // text and section too: fares of one route under another's section
        // would be wrong fares.
        reading.rows = Hy3Format::ReadRows(file, rowCount);
        if (reading.rows.size() > size_t(DataIo::RowCapacity))
            throw RunTimeError(RunTimeError::SubscriptOutOfRange);
        reading.rowCount = rowCount;
    } catch (const RunTimeError &e) {
        reading.rows.clear();
        result.errorNumber = e.number();
        result.message = e.number() == RunTimeError::FileNotFound ? QStringLiteral("指定した系統のデータがありません...")
                                                                  : e.description();
    }
    return reading;
}

void TakeOver(DataIo &data, const Reading &reading)
{
    data.LoadFareRows(reading.rows);
    data.SetRouteText(reading.routeText);
    data.SetSectionNo(reading.sectionNo);
    data.SetFareRowCount(reading.rowCount);
    data.SetFarePosition(int16_t(reading.sectionNo - 1));
}

Result Take(DataIo &data, const QString &fareFolder, const QString &routeText, const QString &sectionText)
{
    Reading reading = Read(fareFolder, routeText, sectionText);
    if (reading.result.taken())
        TakeOver(data, reading);
    return reading.result;
}

} // namespace RouteSetting
