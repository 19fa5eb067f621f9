#include "app/platform/AccessibilitySettings.h"
#include "app/platform/DesktopSession.h"
#include "app/platform/QSettingsStore.h"
#include "app/platform/QtClipboard.h"
#include "app/platform/QtMainLoop.h"
#include "app/platform/QtServiceProcess.h"
#include "app/platform/QtSpeech.h"
#include "app/platform/SuperKeyName.h"
#include "app/platform/SystemShortcuts.h"
#include "app/platform/XDGLoginItem.h"
#include "app/shell/AppController.h"
#include "app/shell/BundledService.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Previews.h"
#include "app/shell/QuitSignals.h"
#include "app/shell/ServiceURL.h"
#include "app/shell/SingleInstance.h"
#include "capture/AXProbe.h"
#include "capture/atspi/AtspiAccessibility.h"
#include "capture/atspi/LinuxWorkspace.h"
#include "core/CurlTransport.h"
#include "core/L10n.h"
#include "core/Product.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace clarivo;

// What the application's event loop ends with when the program must start afresh.
constexpr int restartStatus = 75;

// Qt's notices have no place on a terminal that carries a tool's own lines.
void silenceQt() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

int renderPreviews(int argc, char** argv, const CommandLine::PreviewRequest& request) {
    // No display is needed: the platform is chosen before the application object exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    silenceQt();
    QApplication application(argc, argv);
    QSettingsStore store;
    Previews(store, L10n::preferredLanguages(), std::cout).render(request.directory, request.language);
    return 0;
}

int probe(int argc, char** argv, int seconds) {
    silenceQt();
    // Qt's event dispatcher runs the GLib main context, which delivers the AT-SPI events.
    QCoreApplication application(argc, argv);
    QtMainLoop loop;
    AtspiAccessibility accessibility;
    LinuxWorkspace workspace(accessibility);
    AXProbe axProbe(accessibility, workspace, loop);
    axProbe.run(seconds, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    return 0;
}

int setServiceURL(int argc, char** argv, const std::string& url) {
    QCoreApplication application(argc, argv);
    QSettingsStore store;
    return ServiceURL::set(store, url, std::cout, std::cerr);
}

std::string searchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

// Qt's own arguments with "-platform xcb" added when the panel needs Xwayland. An argument rather
// than the environment, which the programs Clarivo opens would inherit.
std::vector<char*> qtArguments(int argc, char** argv, const DesktopSession& session) {
    std::vector<char*> arguments(argv, argv + argc);
    if (session.prefersXwayland() && x11DisplayAnswers()) {
        static char platformOption[] = "-platform";
        static char xcb[] = "xcb";
        arguments.insert(arguments.begin() + 1, {platformOption, xcb});
        std::cerr << "clarivo: Wayland session: the windows run through Xwayland, where the panel never "
                     "takes the keyboard focus (set QT_QPA_PLATFORM to choose otherwise)\n";
    }
    arguments.push_back(nullptr);
    return arguments;
}

using CommandLine::InstanceRequest;

void serve(AppController& controller, InstanceRequest request) {
    switch (request) {
    case InstanceRequest::showSettings:
        controller.showSettings();
        break;
    case InstanceRequest::checkNow:
        controller.checkNow();
        break;
    case InstanceRequest::quit:
        controller.quit();
        break;
    }
}

int runApplication(int argc, char** argv, SingleInstance& instance, std::optional<InstanceRequest> request) {
    const DesktopSession session = DesktopSession::fromEnvironment();
    std::vector<char*> arguments = qtArguments(argc, argv, session);
    int count = static_cast<int>(arguments.size()) - 1;
    QApplication application(count, arguments.data());
    // Not the display name: Qt appends that to every window title that does not end with it
    // ("Clarivo Settings — Clarivo"). The application name serves where a name is asked for.
    QApplication::setApplicationName(QStringLiteral("Clarivo"));
    SuperKeyName superKeyName;
    QApplication::installTranslator(&superKeyName);
    // Matches the installed desktop entry, so that desktops show its name and icon for the windows.
    const QString applicationID = QString::fromUtf8(product::applicationID.data(),
                                                    static_cast<qsizetype>(product::applicationID.size()));
    QGuiApplication::setDesktopFileName(applicationID);
    QApplication::setWindowIcon(
        QIcon::fromTheme(applicationID, QIcon(QStringLiteral(":/icons/clarivo-monitoring.svg"))));
    // Closing the welcome or settings window must not end a tray application.
    QApplication::setQuitOnLastWindowClosed(false);

    QtMainLoop loop;
    QSettingsStore store;
    AtspiAccessibility accessibility;
    // The accessibility bus went away while reading and another answers now: only a fresh process
    // can read from it.
    accessibility.onBusBack([] {
        std::cerr << "clarivo: the accessibility bus is back; Clarivo starts afresh to read from it\n";
        QCoreApplication::exit(restartStatus);
    });
    LinuxWorkspace workspace(accessibility);
    QtClipboard clipboard;
    std::unique_ptr<GlobalShortcutInterface> shortcuts =
        openSystemShortcuts(session, QCoreApplication::applicationFilePath().toStdString());
    std::unique_ptr<GlobalShortcutInterface> panelKeys = openMomentaryKeys(session);
    QtSpeech speech;
    XDGLoginItem loginItem = XDGLoginItem::forCurrentUser(CLARIVO_INSTALLED_EXECUTABLE);
    auto transport = std::make_shared<CurlTransport>(loop);
    // Declared before the controller, which stops it on the way out.
    QtServiceProcess serviceProcess;

    AppDependencies dependencies{
        loop,
        store,
        L10n::preferredLanguages(),
        accessibility,
        workspace,
        transport,
        clipboard,
        *shortcuts,
        speech,
        loginItem,
        [] { AccessibilitySettings::open(); },
        [] { QCoreApplication::quit(); },
    };
    dependencies.serviceProcess = &serviceProcess;
    dependencies.panelKeys = panelKeys.get();
    // Measurements compare with the monitor that reads on every tick.
    if (!std::getenv("CLARIVO_POLL_ONLY"))
        dependencies.accessibilityEvents = &accessibility;
    dependencies.serviceProbe =
        BundledService::answersAt(transport, std::string(APIClient::defaultBaseURL) + "config");
    const std::string ownDirectory = QCoreApplication::applicationDirPath().toStdString();
    dependencies.serviceProgram =
        BundledService::locate("clarivo-serve",
                               {ownDirectory, ownDirectory + "/" CLARIVO_SERVICE_DIR_FROM_BIN}, searchPath())
            .value_or("");
    AppController controller(std::move(dependencies));
    if (!quitOnTerminationSignals())
        std::cerr << "clarivo: could not handle termination signals; they end clarivo at once\n";
    controller.launch();
    if (std::string error =
            instance.listen([&controller](InstanceRequest later) { serve(controller, later); });
        !error.empty())
        std::cerr << "clarivo: later starts cannot reach this one (" << error << ")\n";
    if (request)
        loop.post([&controller, request] { serve(controller, *request); });
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        std::cerr << "clarivo: no system tray is available; the panel and the check-now shortcut "
                     "still work\n";
    return QApplication::exec();
}

// Starts the application, or passes the request to the one that runs in this session (by default:
// open its settings window).
int startOrPass(int argc, char** argv, std::optional<InstanceRequest> request) {
    SingleInstance instance(SingleInstance::defaultSocketPath());
    switch (instance.claim()) {
    case SingleInstance::Claim::heldElsewhere:
        if (std::string error = instance.send(request.value_or(InstanceRequest::showSettings));
            !error.empty()) {
            std::cerr << "clarivo: " << error << '\n';
            return 1;
        }
        return 0;
    case SingleInstance::Claim::unavailable:
        std::cerr << "clarivo: cannot make sure that only one Clarivo runs (no lock beside "
                  << instance.socketPath() << ")\n";
        break;
    case SingleInstance::Claim::claimed:
        break;
    }
    if (request == InstanceRequest::quit) {
        std::cerr << "clarivo: Clarivo is not running\n";
        return 0;
    }
    return runApplication(argc, argv, instance, request);
}

// Runs this program again in this process, with the arguments it was started with but without a
// request for the running instance, which has been answered. Returns only when that fails.
int restartInPlace(const std::vector<std::string>& arguments) {
    std::vector<std::string> kept;
    for (const std::string& argument : arguments)
        if (argument != "--check-now" && argument != "--settings" && argument != "--quit")
            kept.push_back(argument);
    std::vector<char*> pointers;
    for (std::string& argument : kept)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    ::execv("/proc/self/exe", pointers.data());
    std::cerr << "clarivo: could not start afresh (" << std::strerror(errno) << ")\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Read before Qt strips its own options from the arguments.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto request = CommandLine::previewRequest(arguments))
        return renderPreviews(argc, argv, *request);
    if (const std::optional<int> seconds = CommandLine::probeSeconds(arguments))
        return probe(argc, argv, *seconds);
    if (CommandLine::has(arguments, {"--set-service-url"})) {
        const std::optional<std::string> url = CommandLine::serviceURL(arguments);
        if (!url) {
            std::cerr << "clarivo: --set-service-url needs a URL (\"\" goes back to the bundled service)\n";
            return 2;
        }
        return setServiceURL(argc, argv, *url);
    }
    if (CommandLine::has(arguments, {"--help", "-h"})) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (CommandLine::has(arguments, {"--version"})) {
        std::cout << "clarivo " << AppController::version() << '\n';
        return 0;
    }
    const CommandLine::InstanceSwitch instanceSwitch = CommandLine::instanceSwitch(arguments);
    if (instanceSwitch.conflicting) {
        std::cerr << "clarivo: give only one of --check-now, --settings and --quit\n";
        return 2;
    }
    const int status = startOrPass(argc, argv, instanceSwitch.request);
    return status == restartStatus ? restartInPlace(arguments) : status;
}
