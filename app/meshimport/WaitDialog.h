#pragma once
// A modal wait with a text and no way to cancel it, shown only once the wait
// has lasted a moment so that quick waits do not flash a window.
#include <QDialog>

class QLabel;

namespace Zdk {

class WaitDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 1000;

    WaitDialog(const QString& text, QWidget* parent);

    QString labelText() const;
    void setLabelText(const QString& text);

    // Neither Escape nor the window's close button ends the wait.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label_;
};

} // namespace Zdk
