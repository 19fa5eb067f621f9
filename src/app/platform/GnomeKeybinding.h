#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _GSettingsBackend GSettingsBackend;

namespace clarivo {

// The check-now shortcut as a custom keybinding in GNOME's settings: GNOME runs this program with
// "--check-now" while any application has focus, which tells the running instance, so `onPress` is
// never called from here. Only the binding at `bindingPath` is ever written or removed; the user's other
// custom keybindings stay as they are.
class GnomeKeybinding final : public GlobalShortcutInterface {
public:
    static constexpr const char* bindingPath =
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/clarivo/";

    // Null when GNOME's keybinding schemas are not installed. `program` is this program's path;
    // `backend` null means the user's settings.
    static std::unique_ptr<GnomeKeybinding> open(const std::string& program,
                                                 GSettingsBackend* backend = nullptr);
    // The command line GNOME runs for a press; GNOME splits it as a shell would.
    static std::string checkNowCommand(const std::string& program);
    ~GnomeKeybinding() override;
    GnomeKeybinding(const GnomeKeybinding&) = delete;
    GnomeKeybinding& operator=(const GnomeKeybinding&) = delete;

    // Writes the binding for the combination (none for a combination GNOME cannot name).
    Registration add(std::uint32_t keySym, std::uint32_t modifiers, Callback onPress) override;
    // Deletes the binding when `registration` is the one written last.
    void remove(Registration registration) override;
    bool held() const override { return false; }
    bool available() const override { return true; }

    // GNOME's name of a combination ("<Control><Alt>space"); empty when it has none.
    static std::string accelerator(std::uint32_t keySym, std::uint32_t modifiers);

private:
    struct Settings;
    GnomeKeybinding(std::string command, std::unique_ptr<Settings> settings);

    void write(const std::string& binding);
    void erase();

    const std::string command_;
    std::unique_ptr<Settings> settings_;
    Registration next_ = 1;
    std::optional<Registration> current_;
};

} // namespace clarivo
