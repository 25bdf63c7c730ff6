// Loading a 301-row fare data file, and one display update with the panel
// painted.
#include "BenchMain.h"

#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"
#include "panel/Form1.h"
#include "panel/StopNameLanguages.h"
#include "routes/Hy3Format.h"
#include "app/frmCtl.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "settings/OptionStore.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds the bytes of a whole fare file in memory, so that the callers can parse them again and
// again without timing how they are made. Row r holds ticket number r + 1.
QByteArray route301()
{
    std::vector<Hy3Format::Row> rows(301);
    for (int r = 0; r < 301; ++r) {
        // value() takes it for granted that the name can be encoded, so a changed name must keep
        // to characters Cp932 can hold.
        rows[size_t(r)].StopName = Cp932::encode(QStringLiteral("中央図書館前%1").arg(r + 1)).value();
        rows[size_t(r)].TicketNo = int16_t(r + 1);
        // The fares run from 170 to 560 and shift by one column per row: row 0 starts at 170, row
        // 39 at 560, and row 40 at 170 again.
        for (int k = 0; k < 150; ++k)
            rows[size_t(r)].Values[size_t(k)] = int16_t(170 + 10 * ((r + k) % 40));
    }
    return Hy3Format::Write(rows);
}

void loadFromMemory(benchmark::State &state)
{
    const QByteArray file = route301();
    DataIo data;
    for (auto _ : state) {
        // The same DataIo takes the rows at every iteration, so from the second one on the load
        // meets an object that was loaded before.
        data.LoadFareRows(Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file)));
        // Using a field of the last row keeps the compiler from dropping the load as unused work.
        benchmark::DoNotOptimize(data.FareTable(301).TicketNo);
    }
}
BENCHMARK(loadFromMemory)->Name("load 301-row .hy3, bytes in memory")->Unit(benchmark::kMicrosecond);

void loadFromFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("301.hy3"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(route301());
    // Closing writes out what QFile still buffers; without it the loop could read a shortened
    // file.
    f.close();
    DataIo data;
    for (auto _ : state) {
        // Reading is inside the timed loop here, so the time above that of loadFromMemory is what
        // fetching the bytes costs.
        const QByteArray file = FareFile::Read(path);
        data.LoadFareRows(Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file)));
        benchmark::DoNotOptimize(data.FareTable(301).TicketNo);
    }
}
BENCHMARK(loadFromFile)->Name("load 301-row .hy3 from its file")->Unit(benchmark::kMicrosecond);

// languages: the stop name in turn in kanji, kana and English, every row named.
void runDispData(benchmark::State &state, bool languages)
{
    Dialogs dialogs;
    OptionStore options;
    DataIo data;
    Form1 panel;
    mdlSndAPI sound(QStringLiteral("fernoa4"));
    mdlM_Tape tape({});
    ConsoleOperations operations{data};
    frmCtl console(panel, operations, options, dialogs, sound, tape, QStringLiteral("fernoa4"));
    const QByteArray file = route301();
    data.LoadFareRows(Hy3Format::ReadRows(file, Hy3Format::ReadRowCount(file)));
    data.SetFareRowCount(301);
    data.SetSectionNo(1);
    console.Form_Load();
    if (languages) {
        LanguageChoice all;
        for (LanguageChoice::Turn &t : all.turns)
            t.on = true;
        panel.StopNames->SetChoice(all);
        StopNames::Table names;
        for (int row = 1; row <= DataIo::RowCapacity; ++row)
            names.insert(row, {QStringLiteral("しやくしょまえ"), QStringLiteral("City Hall")});
        panel.StopNames->SetNames(names);
    }
    panel.show();
    console.show();
    QCoreApplication::processEvents();
    int16_t n = 1;
    for (auto _ : state) {
        console.DispData(n);
        panel.repaint();
        n = int16_t(n % 300 + 1);
    }
}
void dispData(benchmark::State &state)
{
    runDispData(state, false);
}
BENCHMARK(dispData)->Name("DispData, 16 counters, panel painted")->Unit(benchmark::kMicrosecond);

void dispDataLanguages(benchmark::State &state)
{
    runDispData(state, true);
}
BENCHMARK(dispDataLanguages)->Name("DispData, 16 counters, panel painted, stop name in three languages")->Unit(benchmark::kMicrosecond);

}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
