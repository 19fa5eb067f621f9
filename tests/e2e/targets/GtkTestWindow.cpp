// A GTK window with the fields the end-to-end tests read; built against GTK 3 and GTK 4.
// Commands on standard input, one per line: "focus NAME" (entry, placeholder, password, otp, text,
// card, button, masked, rowField, belowField), "reveal" (the masked entries show their characters)
// and "quit". It prints "ready" once the window is shown and "ok" after each command. Fields
// without a linked label carry their name as the accessible description.
#include <gtk/gtk.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, GtkWidget*> fields;
std::vector<GtkWidget*> masked;

void reply(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void append(GtkWidget* box, GtkWidget* child) {
#if GTK_MAJOR_VERSION >= 4
    gtk_box_append(GTK_BOX(box), child);
#else
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
#endif
}

void addLabelled(GtkWidget* box, const char* label, const char* name, GtkWidget* field) {
    GtkWidget* caption = gtk_label_new_with_mnemonic(label);
    gtk_label_set_mnemonic_widget(GTK_LABEL(caption), field);
    append(box, caption);
    append(box, field);
    fields[name] = field;
}

// A label beside a field that nothing links to it, as form builders make them.
GtkWidget* unlinked(const char* name) {
    GtkWidget* field = gtk_entry_new();
#if GTK_MAJOR_VERSION >= 4
    gtk_accessible_update_property(GTK_ACCESSIBLE(field), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, name, -1);
#else
    atk_object_set_description(gtk_widget_get_accessible(field), name);
#endif
    fields[name] = field;
    return field;
}

GtkWidget* maskedEntry() {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    masked.push_back(entry);
    return entry;
}

gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer app) {
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_application_quit(G_APPLICATION(app));
        return FALSE;
    }
    std::string command = g_strstrip(line);
    g_free(line);
    if (command == "quit") {
        g_application_quit(G_APPLICATION(app));
        return FALSE;
    }
    if (command == "reveal") {
        for (GtkWidget* entry : masked)
            gtk_entry_set_visibility(GTK_ENTRY(entry), TRUE);
        reply("ok");
    } else if (command.rfind("focus ", 0) == 0 && fields.count(command.substr(6))) {
        gtk_widget_grab_focus(fields[command.substr(6)]);
        reply("ok");
    } else {
        reply("unknown");
    }
    return TRUE;
}

void announceReady(GtkWidget*, gpointer) {
    reply("ready");
}

void onActivate(GtkApplication* app, gpointer) {
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_title(GTK_WINDOW(window), "Clarivo test window");
    gtk_window_set_default_size(GTK_WINDOW(window), 480, 600);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);

    addLabelled(box, "_Name", "entry", gtk_entry_new());
    GtkWidget* placeholder = gtk_entry_new();
    gtk_entry_set_placeholder_text(GTK_ENTRY(placeholder), "Write a message");
    addLabelled(box, "_Message", "placeholder", placeholder);
#if GTK_MAJOR_VERSION >= 4
    GtkWidget* password = gtk_password_entry_new();
#else
    GtkWidget* password = maskedEntry();
#endif
    addLabelled(box, "_Password", "password", password);
    addLabelled(box, "Mã _OTP", "otp", gtk_entry_new());

    GtkWidget* text = gtk_text_view_new();
    GtkWidget* scrolled = gtk_scrolled_window_new(
#if GTK_MAJOR_VERSION < 4
        nullptr, nullptr
#endif
    );
    gtk_widget_set_size_request(scrolled, -1, 200);
#if GTK_MAJOR_VERSION >= 4
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), text);
#else
    gtk_container_add(GTK_CONTAINER(scrolled), text);
#endif
    GtkWidget* notes = gtk_label_new_with_mnemonic("N_otes");
    gtk_label_set_mnemonic_widget(GTK_LABEL(notes), text);
    append(box, notes);
    append(box, scrolled);
    fields["text"] = text;

    addLabelled(box, "_Card number", "card", gtk_entry_new());
    addLabelled(box, "_Short code", "masked", maskedEntry());

    GtkWidget* row = gtk_grid_new();
    gtk_grid_attach(GTK_GRID(row), gtk_label_new("Social security number"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(row), unlinked("rowField"), 1, 0, 1, 1);
    append(box, row);
    append(box, gtk_label_new("Mật khẩu"));
    append(box, unlinked("belowField"));

    GtkWidget* button = gtk_button_new_with_label("Send");
    append(box, button);
    fields["button"] = button;

    g_signal_connect(window, "map", G_CALLBACK(announceReady), nullptr);
#if GTK_MAJOR_VERSION >= 4
    gtk_window_set_child(GTK_WINDOW(window), box);
    gtk_window_present(GTK_WINDOW(window));
#else
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
#endif
    gtk_widget_grab_focus(fields["entry"]);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onCommand, app);
}

} // namespace

int main(int argc, char** argv) {
    const char* id = argc > 1 ? argv[1] : "app.clarivo.tests.GtkWindow";
    GtkApplication* app = gtk_application_new(id, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), nullptr);
    char* programOnly[] = {argv[0], nullptr};
    int status = g_application_run(G_APPLICATION(app), 1, programOnly);
    g_object_unref(app);
    return status;
}
