// Any bytes given to the fare table checker either are refused (a CSV that
// cannot be read, or a table with errors), or give stops whose fare data
// file prints as a fare table that is checked again to the same stops.
#include "platform/Cp932.h"
#include "routes/FareCheck.h"

#include <cstdlib>

namespace {

bool same(const std::vector<FareTriangle::Stop> &a, const std::vector<FareTriangle::Stop> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp932::decodeLossy(a[i].name) != Cp932::decodeLossy(b[i].name) || a[i].ticket != b[i].ticket || a[i].fares != b[i].fares)
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FareCheck::Result first;
    try {
        first = FareCheck::table(FareCsv::parse(bytes));
    } catch (const FareCsv::Error &) {
        return 0;
    }
    for (const FareCheck::Problem &p : first.problems)
        if (p.line < 1 || p.column < 1 || p.message().isEmpty())
            std::abort();
    if (first.failed())
        return 0;
    try {
        const QString table = FareTriangle::toCsv(FareTriangle::rows(first.stops));
        const FareCheck::Result again = FareCheck::table(FareCsv::parse(table.toUtf8()));
        if (again.failed() || !again.headerLines.empty() || !same(first.stops, again.stops))
            std::abort();
    } catch (const FareCsv::Error &) {
        std::abort();
    } catch (const FareCsv::RowError &) {
        std::abort();
    }
    return 0;
}
