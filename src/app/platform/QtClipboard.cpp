#include "app/platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace clarivo {

void QtClipboard::setString(std::string_view text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

} // namespace clarivo
