// A Qt window with the fields the end-to-end tests read. Commands on standard input, one per
// line: "focus NAME" (entry, placeholder, password, text, card, button) and "quit". It prints
// "ready" once the window is shown and "ok" after each command.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

void reply(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Clarivo test window");
    window.resize(480, 560);
    auto* layout = new QVBoxLayout(&window);
    std::map<std::string, QWidget*> fields;

    auto addLabelled = [&](const char* label, const char* name, QWidget* field) {
        auto* caption = new QLabel(label);
        caption->setBuddy(field);
        layout->addWidget(caption);
        layout->addWidget(field);
        fields[name] = field;
    };
    addLabelled("&Name", "entry", new QLineEdit);
    auto* placeholder = new QLineEdit;
    placeholder->setPlaceholderText("Write a message");
    addLabelled("&Message", "placeholder", placeholder);
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    addLabelled("&Password", "password", password);
    addLabelled("N&otes", "text", new QPlainTextEdit);
    addLabelled("&Card number", "card", new QLineEdit);
    auto* button = new QPushButton("Send");
    layout->addWidget(button);
    fields["button"] = button;

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string command;
        if (!std::getline(std::cin, command) || command == "quit") {
            app.quit();
            return;
        }
        auto found = command.rfind("focus ", 0) == 0 ? fields.find(command.substr(6)) : fields.end();
        if (found == fields.end()) {
            reply("unknown");
            return;
        }
        found->second->setFocus(Qt::OtherFocusReason);
        reply("ok");
    });

    window.show();
    fields["entry"]->setFocus();
    QTimer::singleShot(0, [] { reply("ready"); });
    return app.exec();
}
