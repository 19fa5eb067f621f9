#include "app/CommandLine.h"
#include "app/Previews.h"
#include "app/QSettingsStore.h"
#include "core/L10n.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

int renderPreviews(int argc, char** argv, const clarivo::CommandLine::PreviewRequest& request) {
    // No display is needed: the platform is chosen before the application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard output carries the result lines; Qt's own notices have no place on the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication application(argc, argv);
    clarivo::QSettingsStore store;
    clarivo::Previews(store, clarivo::L10n::preferredLanguages(), std::cout)
        .render(request.directory, request.language);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Read before Qt strips its own options from the arguments.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto request = clarivo::CommandLine::previewRequest(arguments))
        return renderPreviews(argc, argv, *request);
    std::cerr << "clarivo: the desktop application is not built yet; "
                 "only --render-previews DIRECTORY [LANGUAGE] works so far\n";
    return 1;
}
