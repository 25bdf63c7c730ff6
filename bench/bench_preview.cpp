// The ticket preview during a display update: the preview step alone with
// each sample plug-in (the two-barcode one prints two barcodes), and the
// whole DispData with the preview on and the pane painted.
#include "BenchMain.h"

#include "app/DataIo.h"
#include "app/Form1.h"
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
    frmCtl console{panel, data, options, dialogs, sound, tape, QStringLiteral("fernoa4")};

    explicit Console(const char *plugin)
    {
        std::vector<Hy3Format::Row> rows(30);
        for (int r = 0; r < 30; ++r) {
            rows[size_t(r)].StopName = Cp932::encode(QStringLiteral("中央図書館前%1").arg(r + 1)).value();
            rows[size_t(r)].TicketNo = int16_t(r + 1);
        }
        data.LoadFareRows(rows);
        data.SetFareRowCount(30);
        data.SetSectionNo(1);
        data.SetRouteText(QStringLiteral("12"));
        options.TicketPreviewOn = 1;
        options.TicketPluginFile = QStringLiteral(FERNOA_SOURCE_DIR "/samples/plugins/") + QLatin1String(plugin);
        console.SetPlugins(&plugins);
        PlgInfo info;
        if (!plugins.NR4_GetPlgInfo(options.TicketPluginFile, info))
            qFatal("sample plug-in not usable");
        console.picSeirikenPrev->SetPaneSize(info.PreviewWidth, info.PreviewHeight);
        console.Form_Load();
        panel.show();
        console.show();
        console.Check4->setChecked(true);
        QCoreApplication::processEvents();
    }
};

void previewStep(benchmark::State &state, const char *plugin)
{
    Console c(plugin);
    int16_t n = 1;
    for (auto _ : state) {
        c.console.Preview().Draw(n);
        n = int16_t(n % 30 + 1);
    }
}
BENCHMARK_CAPTURE(previewStep, plain, "plain.4SP")->Name("preview step of DispData, plain ticket")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(previewStep, barcodes, "two-barcodes.4SP")
    ->Name("preview step of DispData, two barcodes")->Unit(benchmark::kMicrosecond);

void dispDataWithPreview(benchmark::State &state)
{
    Console c("two-barcodes.4SP");
    int16_t n = 1;
    for (auto _ : state) {
        c.console.DispData(n);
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
