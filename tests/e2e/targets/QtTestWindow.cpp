// A Qt window with the fields the end-to-end tests read. Commands on standard input, one per
// line: "focus NAME" (entry, placeholder, password, text, card, button, masked, rowField,
// belowField), "reveal" (the masked fields show their characters) and "quit". It prints "ready"
// once the window is shown and "ok" after each command. Fields without a linked label carry
// their name as the accessible description.
#include <QApplication>
#include <QHBoxLayout>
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
#include <vector>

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
    std::vector<QLineEdit*> masked;
    auto maskedField = [&](QLineEdit::EchoMode mode) {
        auto* field = new QLineEdit;
        field->setEchoMode(mode);
        masked.push_back(field);
        return field;
    };
    auto unlinked = [&](const char* name) {
        auto* field = new QLineEdit;
        field->setAccessibleDescription(name);
        fields[name] = field;
        return field;
    };
    addLabelled("&Password", "password", maskedField(QLineEdit::Password));
    addLabelled("N&otes", "text", new QPlainTextEdit);
    addLabelled("&Card number", "card", new QLineEdit);
    addLabelled("&Short code", "masked", maskedField(QLineEdit::PasswordEchoOnEdit));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Social security number"));
    row->addWidget(unlinked("rowField"));
    layout->addLayout(row);
    layout->addWidget(new QLabel("Mật khẩu"));
    layout->addWidget(unlinked("belowField"));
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
        if (command == "reveal") {
            for (QLineEdit* field : masked)
                field->setEchoMode(QLineEdit::Normal);
            reply("ok");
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
