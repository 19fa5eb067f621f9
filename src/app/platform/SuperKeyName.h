#pragma once

#include <QTranslator>

namespace clarivo {

// Qt names the logo key "Meta" in shortcuts it shows; Linux desktops and the settings window call
// it "Super". Installed once, it makes every shown shortcut say the same.
class SuperKeyName final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace clarivo
