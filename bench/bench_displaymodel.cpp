// The display models: one DispData's update of the places (the shown row
// handed to the model and what it changed painted once, as a repaint does)
// on led50 and on the LCD at 3840 x 2160; one page turn; and the CPU the
// standing panel takes with its pages turning. Each beside led16.
#include "BenchMain.h"

#include "controls/PanelLayout.h"
#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "panel/LcdFace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <array>
#include <ctime>

namespace {

ShownRow row(int n, int shift)
{
    ShownRow r;
    r.row = int16_t(n);
    r.lastTicket = n;
    r.route = QStringLiteral("4");
    r.destination = QStringLiteral("山の上車庫");
    for (int i = 1; i <= n; ++i)
        r.values[size_t(i)] = int16_t(200 + 29 * (n - i) + shift % 7 * 10);
    return r;
}

// The panel on the model, at size (the LCD) or its own.
struct Panel
{
    Form1 form;
    QImage window;
    Panel(const QString &model, QSize size = {})
    {
        form.Display->SetLayout(*PanelLayout::named(model, 4));
        if (size.isValid())
            form.setFixedSize(size);
        form.show();
        QCoreApplication::processEvents();
        window = QImage(form.size(), QImage::Format_RGB32);
    }
    // What a repaint draws after a change: the LED panel whole (an upper
    // bound: its counters redraw their own rectangles only); the LCD's face
    // in the parts the change marked, with no window background: the face
    // fills every pixel itself and the panel under it draws nothing.
    void paint()
    {
        if (LcdFace *lcd = form.Lcd()) {
            const QRegion changed = lcd->Changed();
            lcd->render(&window, changed.boundingRect().topLeft(), changed, QWidget::RenderFlags());
        } else {
            form.render(&window);
        }
    }
};

const QStringList Models{QStringLiteral("led16"), QStringLiteral("led50"), QStringLiteral("lcd")};

QSize sizeOf(int model)
{
    return Models.at(model) == QLatin1String("lcd") ? QSize(3840, 2160) : QSize();
}

void BM_DispData(benchmark::State &state)
{
    Panel p(Models.at(int(state.range(0))), sizeOf(int(state.range(0))));
    state.SetLabel(Models.at(int(state.range(0))).toStdString());
    // A route that fits the places: one page.
    const int tickets = p.form.Display->Places();
    int v = 0;
    // Each step also moves the LCD's next stop on, as DispData does.
    const std::array<QString, 2> stops{QStringLiteral("市役所前"), QStringLiteral("山の上車庫")};
    for (auto _ : state) {
        if (LcdFace *lcd = p.form.Lcd())
            lcd->SetStopName(stops[size_t(v % 2)], true, QStringLiteral("しやくしょまえ"));
        p.form.Display->ShowRow(row(tickets, v++));
        p.paint();
    }
}
BENCHMARK(BM_DispData)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageTurn(benchmark::State &state)
{
    Panel p(Models.at(int(state.range(0))), sizeOf(int(state.range(0))));
    state.SetLabel(Models.at(int(state.range(0))).toStdString());
    // Three pages of tickets.
    p.form.Display->ShowRow(row(std::min(150, 3 * p.form.Display->Places()), 0));
    for (auto _ : state) {
        p.form.Display->TurnPage();
        p.paint();
    }
}
BENCHMARK(BM_PageTurn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The event loop run for ten seconds with pages turning every 5 seconds (the
// default) and every second: the share of one core taken.
void BM_StandingWithPagesTurning(benchmark::State &state)
{
    Panel p(Models.at(int(state.range(0))), sizeOf(int(state.range(0))));
    p.form.Display->SetPageSeconds(int(state.range(1)));
    state.SetLabel(Models.at(int(state.range(0))).toStdString() + ", a page every " + std::to_string(state.range(1)) + " s");
    p.form.Display->ShowRow(row(std::min(150, 3 * p.form.Display->Places()), 0));
    double share = 0;
    for (auto _ : state) {
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        share = (cpuSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["core_percent"] = 100 * share;
}
BENCHMARK(BM_StandingWithPagesTurning)
    ->ArgsProduct({{0, 1, 2}, {5, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, QSize(3840, 2160));
}
