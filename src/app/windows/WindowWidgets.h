#pragma once

#include "app/shell/Observable.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <string>

class QComboBox;

namespace clarivo {

// The text colours of the windows, taken from the desktop's palette.
enum class Tint { primary, secondary, green, red };

// A label in one of the window tints that follows palette changes of its parent.
class TintedLabel final : public QLabel {
public:
    explicit TintedLabel(const QString& text, QWidget* parent = nullptr);

    void setTint(Tint tint);
    Tint tint() const { return tint_; }
    // The colour the label draws its text in.
    QColor textColour() const { return palette().color(foregroundRole()); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTint();

    Tint tint_ = Tint::primary;
    bool applying_ = false;
};

// A plain-text label that wraps over as many lines as it needs.
TintedLabel* wrappingLabel(const QString& text, QWidget* parent, Tint tint = Tint::primary);

// The interface-language picker bound to the setting: "System" (translated), then "English" and
// "Tiếng Việt" as written in every language.
QComboBox* interfaceLanguagePicker(Observable<std::string>& uiLanguage, QWidget* parent);

// The application's icon at `size` × `size`, or a drawn stand-in while none is set.
QPixmap applicationIcon(int size);

// One widget of a layout that is rebuilt as a whole. The widget being replaced may be the sender of
// the signal that caused the rebuild, so it is taken out and hidden now and deleted only at the next
// replacement or with the slot.
class ReplaceableSlot {
public:
    explicit ReplaceableSlot(QBoxLayout* layout) : layout_(layout) {}

    QWidget* current() const { return current_; }
    void replace(QWidget* fresh);

private:
    QBoxLayout* layout_;
    QWidget* current_ = nullptr;
    std::unique_ptr<QWidget> retired_;
};

} // namespace clarivo
