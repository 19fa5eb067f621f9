#pragma once

#include "app/panel/PanelModel.h"
#include "app/shell/Observable.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace clarivo {

class ChipDot;
class PlainButton;

// The panel's content: a column redrawn from the model on every change. Child widgets carry
// object names ("suggestion", "fix", "copyButton", ...) so that tools and tests can find them.
class PanelView final : public QWidget {
public:
    explicit PanelView(PanelModel& model, QWidget* parent = nullptr);
    ~PanelView() override;

    // The height that fits the content at the panel's fixed width.
    int fittingHeight() const;
    // Round corners need a window that blends them with what lies behind it; square otherwise.
    void setRoundCorners(bool round);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildHead();
    void buildRows();
    QLabel* addLabel(const char* name, int row);
    void applyColours();
    void redraw();
    void redrawHead();
    void redrawResult(bool shown);
    void redrawOffers();
    // Shows one label per entry, creating labels as needed right after `anchor`'s row.
    void fillRows(std::vector<QLabel*>& labels, const char* name, const QWidget* anchor,
                  const std::vector<QString>& texts, bool shown);

    PanelModel& model_;
    QVBoxLayout* column_ = nullptr;
    ChipDot* chipDot_ = nullptr;
    QLabel* chipText_ = nullptr;
    PlainButton* toneButton_ = nullptr;
    PlainButton* closeButton_ = nullptr;
    QLabel* suggestion_ = nullptr;
    std::vector<QLabel*> fixRows_;
    QLabel* explanation_ = nullptr;
    std::vector<QLabel*> alternativeRows_;
    QWidget* buttonRow_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* listenButton_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* allowButton_ = nullptr;
    QPushButton* openSettingsButton_ = nullptr;
    bool roundCorners_ = true;
    Subscriptions subscriptions_;
};

} // namespace clarivo
