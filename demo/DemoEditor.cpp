// The small editor that scripts/demo types into: one GTK 3 window with a text view. Its
// application identifier is what Clarivo's allowlist names it by.
#include <gtk/gtk.h>

namespace {

constexpr const char* applicationID = "app.clarivo.DemoEditor";

void onActivate(GtkApplication* app, gpointer) {
    GtkWidget* window = gtk_application_window_new(app);
    gtk_window_set_title(GTK_WINDOW(window), "Notes");
    // Where the panel, at the top of the screen, floats over a corner of it and not over the text.
    gtk_window_set_default_size(GTK_WINDOW(window), 760, 420);
    gtk_window_move(GTK_WINDOW(window), 100, 120);

    GtkWidget* text = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(text), 12);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(text), 12);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    gtk_container_add(GTK_CONTAINER(window), scrolled);

    gtk_widget_show_all(window);
    gtk_widget_grab_focus(text);
    gtk_window_present(GTK_WINDOW(window));
}

} // namespace

int main(int argc, char** argv) {
    g_set_application_name("Notes");
    GtkApplication* app = gtk_application_new(applicationID, G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), nullptr);
    const int status = g_application_run(G_APPLICATION(app), argc, argv);
    g_object_unref(app);
    return status;
}
