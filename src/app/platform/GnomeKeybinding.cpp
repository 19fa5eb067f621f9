#include "app/platform/GnomeKeybinding.h"

#include "app/platform/ShortcutKeys.h"
#include "core/L10n.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace clarivo {
namespace {

constexpr const char* listSchemaID = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* listKey = "custom-keybindings";
constexpr const char* bindingSchemaID = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr std::array<const char*, 3> bindingKeys{"name", "command", "binding"};

constexpr std::array<ModifierName, 4> modifierNames{{
    {x11_modifier::shift, "<Shift>"},
    {x11_modifier::control, "<Control>"},
    {x11_modifier::alt, "<Alt>"},
    {x11_modifier::super, "<Super>"},
}};

std::vector<std::string> stringList(GSettings* settings, const char* key) {
    std::vector<std::string> values;
    gchar** strings = g_settings_get_strv(settings, key);
    for (gchar** value = strings; value && *value; ++value)
        values.emplace_back(*value);
    g_strfreev(strings);
    return values;
}

void setStringList(GSettings* settings, const char* key, const std::vector<std::string>& values) {
    std::vector<const gchar*> strings;
    for (const std::string& value : values)
        strings.push_back(value.c_str());
    strings.push_back(nullptr);
    g_settings_set_strv(settings, key, strings.data());
}

GSettingsSchema* installedSchema(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

} // namespace

struct GnomeKeybinding::Settings {
    GSettings* list = nullptr;
    GSettings* binding = nullptr;
    ~Settings() {
        g_clear_object(&list);
        g_clear_object(&binding);
    }
};

std::string GnomeKeybinding::checkNowCommand(const std::string& program) {
    gchar* quoted = g_shell_quote(program.c_str());
    std::string command = std::string(quoted) + " --check-now";
    g_free(quoted);
    return command;
}

std::unique_ptr<GnomeKeybinding> GnomeKeybinding::open(const std::string& program,
                                                       GSettingsBackend* backend) {
    GSettingsSchema* listSchema = installedSchema(listSchemaID);
    GSettingsSchema* bindingSchema = installedSchema(bindingSchemaID);
    std::unique_ptr<Settings> settings;
    if (listSchema && bindingSchema && g_settings_schema_has_key(listSchema, listKey)) {
        settings = std::make_unique<Settings>();
        settings->list = g_settings_new_full(listSchema, backend, nullptr);
        settings->binding = g_settings_new_full(bindingSchema, backend, bindingPath);
    }
    if (listSchema)
        g_settings_schema_unref(listSchema);
    if (bindingSchema)
        g_settings_schema_unref(bindingSchema);
    if (!settings)
        return nullptr;
    return std::unique_ptr<GnomeKeybinding>(
        new GnomeKeybinding(checkNowCommand(program), std::move(settings)));
}

GnomeKeybinding::GnomeKeybinding(std::string command, std::unique_ptr<Settings> settings)
    : command_(std::move(command)), settings_(std::move(settings)) {}

GnomeKeybinding::~GnomeKeybinding() {
    if (current_)
        erase();
}

std::string GnomeKeybinding::accelerator(std::uint32_t keySym, std::uint32_t modifiers) {
    return combinationText(keySym, modifiers, modifierNames);
}

GlobalShortcutInterface::Registration GnomeKeybinding::add(std::uint32_t keySym, std::uint32_t modifiers,
                                                           Callback) {
    const Registration registration = next_++;
    const std::string binding = accelerator(keySym, modifiers);
    if (binding.empty())
        return registration;
    write(binding);
    current_ = registration;
    return registration;
}

void GnomeKeybinding::remove(Registration registration) {
    if (current_ != registration)
        return;
    erase();
    current_.reset();
}

void GnomeKeybinding::write(const std::string& binding) {
    const std::string name = "Clarivo: " + L10n::t("menu.checkNow");
    g_settings_set_string(settings_->binding, "name", name.c_str());
    g_settings_set_string(settings_->binding, "command", command_.c_str());
    g_settings_set_string(settings_->binding, "binding", binding.c_str());
    std::vector<std::string> paths = stringList(settings_->list, listKey);
    if (std::find(paths.begin(), paths.end(), bindingPath) == paths.end()) {
        paths.emplace_back(bindingPath);
        setStringList(settings_->list, listKey, paths);
    }
    // Written before anything else can run: GNOME may read the list the moment it changes.
    g_settings_sync();
}

void GnomeKeybinding::erase() {
    std::vector<std::string> paths = stringList(settings_->list, listKey);
    if (std::erase(paths, std::string(bindingPath)) > 0)
        setStringList(settings_->list, listKey, paths);
    for (const char* key : bindingKeys)
        g_settings_reset(settings_->binding, key);
    g_settings_sync();
}

} // namespace clarivo
