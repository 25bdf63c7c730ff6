#include "app/RouteSetting.h"

#include "app/DataIo.h"
#include "platform/RunTimeError.h"
#include "routes/FareFile.h"
#include "routes/Hy3Format.h"

#include <QDir>
#include <algorithm>
#include <limits>

namespace RouteSetting {

Result Take(DataIo &data, const QString &fareFolder, const QString &routeText, const QString &sectionText)
{
    const int section = sectionText.toInt();
    const int16_t sectionNo = int16_t(section == 0 ? 1 : std::min(section, 300));
    Result result;
    result.routeNumber = QString::number(routeText.toInt());
    try {
        const QString fileName = result.routeNumber + QStringLiteral(".hy3");
        const QString path = fareFolder.isEmpty() ? fileName : QDir(fareFolder).filePath(fileName);
        const QByteArray file = FareFile::Read(path);
        const int16_t rowCount = Hy3Format::ReadRowCount(file);
        if (rowCount == 0) {
            result.message = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
            return result;
        }
        if (rowCount == std::numeric_limits<int16_t>::min())
            throw RunTimeError(RunTimeError::Overflow);
        if (rowCount - 1 < sectionNo) {
            result.message = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
            return result;
        }
        // The whole file is read and taken over before the state moves, so a
        // refused route set leaves the previous route in place, its route
        // text and section too: fares of one route under another's section
        // would be wrong fares.
        data.LoadFareRows(Hy3Format::ReadRows(file, rowCount));
        data.SetRouteText(routeText);
        data.SetSectionNo(sectionNo);
        data.SetFareRowCount(rowCount);
        data.SetFarePosition(int16_t(sectionNo - 1));
    } catch (const RunTimeError &e) {
        result.errorNumber = e.number();
        result.message = e.number() == RunTimeError::FileNotFound ? QStringLiteral("指定した系統のデータがありません...")
                                                                  : e.description();
    }
    return result;
}

} // namespace RouteSetting
