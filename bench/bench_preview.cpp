// The ticket preview during a display update: the preview step alone with
// each sample plug-in (the two-barcode one prints two barcodes), with a
// 32,000-character stop name, and the whole DispData with the preview on
// and the pane painted.
#include "BenchMain.h"

#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"
#include "panel/Form1.h"
#include "routes/Hy3Format.h"
#include "app/TicketPreview.h"
#include "app/frmCtl.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "preview/PreviewPane.h"
#include "preview/TicketPlugins.h"
#include "settings/OptionStore.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QPushButton>

namespace {

struct Console
{
    Dialogs dialogs;
    OptionStore options;
    DataIo data;
    Form1 panel;
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    TicketPlugins plugins;
    mdlM_Tape tape{{}};
    ConsoleOperations operations{data};
    frmCtl console{panel, operations, options, dialogs, sound, tape, QStringLiteral("fernoa4")};

    // Brings the form to the state the benchmarks start from: 30 rows loaded, the plug-in chosen,
    // the pane sized for it and both windows shown. nameRepeats lengthens every stop name; the row
    // number at its end keeps the names distinct.
    explicit Console(const char *plugin, int nameRepeats = 1)
    {
        std::vector<Hy3Format::Row> rows(30);
        for (int r = 0; r < 30; ++r) {
            const QString name = QStringLiteral("中央図書館前").repeated(nameRepeats) + QString::number(r + 1);
            rows[size_t(r)].StopName = Cp932::encode(name).value();
            rows[size_t(r)].TicketNo = int16_t(r + 1);
        }
        data.LoadFareRows(rows);
        data.SetFareRowCount(30);
        data.SetSectionNo(1);
        data.SetRouteText(QStringLiteral("12"));
        options.TicketPreviewOn = 1;
        // The path points into the source tree, so the samples must still be there when the
        // benchmark runs.
        options.TicketPluginFile = QStringLiteral(FERNOA_SOURCE_DIR "/samples/plugins/") + QLatin1String(plugin);
        console.SetPlugins(&plugins);
        PlgInfo info;
        // Stops the program when the plug-in gives no information, since info supplies the pane
        // size below and the times would mean nothing without a ticket.
        if (!plugins.NR4_GetPlgInfo(options.TicketPluginFile, info))
            qFatal("sample plug-in not usable");
        console.picSeirikenPrev->SetPaneSize(info.PreviewWidth, info.PreviewHeight);
        console.Form_Load();
        panel.show();
        console.show();
        console.Check4->setChecked(true);
        // The events left by showing the windows and ticking the box are handled here, outside the
        // timed loops.
        QCoreApplication::processEvents();
    }
};

void previewStep(benchmark::State &state, const char *plugin)
{
    Console c(plugin);
    int16_t n = 1;
    for (auto _ : state) {
        c.console.Preview().Draw(n);
        // Row 30 is followed by 30 % 30 + 1 = 1; the 30 must match the row count loaded in
        // Console.
        n = int16_t(n % 30 + 1);
    }
}
BENCHMARK_CAPTURE(previewStep, plain, "plain.4SP")->Name("preview step of DispData, plain ticket")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(previewStep, barcodes, "two-barcodes.4SP")
    ->Name("preview step of DispData, two barcodes")->Unit(benchmark::kMicrosecond);

// Stop names of 32,000 characters and more, condensed into the plain
// ticket's stop box.
void previewStepLongName(benchmark::State &state)
{
    // The base name has six characters, so 5,334 repeats make 32,004, and the row number adds one
    // or two more.
    Console c("plain.4SP", 5334);
    int16_t n = 1;
    for (auto _ : state) {
        c.console.Preview().Draw(n);
        n = int16_t(n % 30 + 1);
    }
}
BENCHMARK(previewStepLongName)->Name("preview step of DispData, plain ticket, 32,000-character stop name")
    ->Unit(benchmark::kMicrosecond);

void dispDataWithPreview(benchmark::State &state)
{
    Console c("two-barcodes.4SP");
    int16_t n = 1;
    for (auto _ : state) {
        c.console.DispData(n);
        // repaint() paints at once, where update() would leave it to an event loop that doesn't
        // run here, so both paints count in the iteration.
        c.console.picSeirikenPrev->repaint();
        c.panel.repaint();
        n = int16_t(n % 30 + 1);
    }
}
BENCHMARK(dispDataWithPreview)->Name("DispData with the two-barcode preview, pane and panel painted")
    ->Unit(benchmark::kMicrosecond);

}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
