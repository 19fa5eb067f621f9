#include "app/panel/PanelModel.h"
#include "app/panel/PanelView.h"
#include "app/platform/QtClipboard.h"
#include "app/platform/QtMainLoop.h"
#include "core/L10n.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>

namespace clarivo {
namespace {

CorrectResponse correctedSample() {
    CorrectResponse response;
    response.status = ResultStatus::corrected;
    response.suggestion = "Yesterday I went to school and bought two books.";
    response.explanation = "Use the past tense for something that happened yesterday.";
    response.fixes = {{"go", "went", "past tense"},
                      {"buyed", "bought", "irregular verb"},
                      {"two book", "two books", "plural noun"}};
    response.alternatives = {{"I went to school yesterday and picked up two books.", "More casual."}};
    return response;
}

// One panel state from the model to pixels: fill the model, fit the height, lay out and draw.
void renderPanel(benchmark::State& state, const std::function<void(PanelModel&)>& fill) {
    QtMainLoop loop;
    QtClipboard clipboard;
    PanelModel model(loop, clipboard);
    PanelView view(model);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QImage image(view.width(), 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        model.show(PanelModel::Chip::idle, "", "");
        fill(model);
        const int height = view.fittingHeight();
        view.resize(view.width(), height);
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void renderCorrected(benchmark::State& state) {
    renderPanel(state, [](PanelModel& model) { model.show(correctedSample()); });
}
BENCHMARK(renderCorrected)->Unit(benchmark::kMillisecond);

void renderUnchanged(benchmark::State& state) {
    CorrectResponse response;
    response.status = ResultStatus::unchanged;
    response.suggestion = "See you tomorrow morning.";
    renderPanel(state, [&](PanelModel& model) { model.show(response); });
}
BENCHMARK(renderUnchanged)->Unit(benchmark::kMillisecond);

void renderPermission(benchmark::State& state) {
    renderPanel(state, [](PanelModel& model) {
        model.show(PanelModel::Chip::warn, L10n::t("status.noPermission"), L10n::t("panel.noPermission"));
        model.showOpenSettings.set(true);
    });
}
BENCHMARK(renderPermission)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace clarivo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
