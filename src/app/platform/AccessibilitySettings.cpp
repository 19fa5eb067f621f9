#include "app/platform/AccessibilitySettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <array>
#include <iostream>

namespace clarivo::AccessibilitySettings {
namespace {

struct Known {
    std::string_view desktop;
    std::string_view program;
    std::string_view argument;
};

// In the order tried when the desktop is none of these.
constexpr std::array<Known, 3> known{{
    {"GNOME", "gnome-control-center", "universal-access"},
    {"KDE", "systemsettings", "kcm_access"},
    {"XFCE", "xfce4-accessibility-settings", ""},
}};

Command toCommand(const Known& entry) {
    Command command{std::string(entry.program), {}};
    if (!entry.argument.empty())
        command.arguments.emplace_back(entry.argument);
    return command;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string_view> desktops(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        names.push_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return names;
}

} // namespace

std::optional<Command> command(std::string_view currentDesktops, const IsInstalled& isInstalled) {
    for (std::string_view desktop : desktops(currentDesktops))
        for (const Known& entry : known)
            if (sameName(desktop, entry.desktop) && isInstalled(entry.program))
                return toCommand(entry);
    for (const Known& entry : known)
        if (isInstalled(entry.program))
            return toCommand(entry);
    return std::nullopt;
}

bool open() {
    const std::optional<Command> found =
        command(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(), [](std::string_view program) {
            return !QStandardPaths::findExecutable(
                        QString::fromUtf8(program.data(), static_cast<qsizetype>(program.size())))
                        .isEmpty();
        });
    if (!found) {
        std::cerr << "clarivo: no accessibility settings program was found for this desktop; "
                     "turn on assistive technologies in the desktop's settings\n";
        return false;
    }
    QStringList arguments;
    for (const std::string& argument : found->arguments)
        arguments << QString::fromStdString(argument);
    if (!QProcess::startDetached(QString::fromStdString(found->program), arguments)) {
        std::cerr << "clarivo: could not start " << found->program << '\n';
        return false;
    }
    return true;
}

} // namespace clarivo::AccessibilitySettings
