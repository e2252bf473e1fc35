#pragma once
// Stand-in for the message-box and style-property helpers of resources/
// until that folder lands.
#include <QColor>
#include <QIcon>
#include <QMessageBox>
#include <QVariant>
#include <QWidget>

namespace Zdk {

// Kind 0 uses the application icon, 1 to 4 information, warning, question, critical.
QMessageBox::StandardButton execMessageBox(int kind, QWidget* parent, const QString& objectName, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
void setApplicationIcon(const QIcon& icon);

void repolishWidget(QWidget* widget);
// Sets a dynamic property and re-polishes only when the value changed.
bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value);
QColor styleColor(int role = 0);

namespace Style {
// A widget whose background the style sheet can paint.
class StylableWidget : public QWidget {
    Q_OBJECT
public:
    explicit StylableWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
} // namespace Style

} // namespace Zdk
