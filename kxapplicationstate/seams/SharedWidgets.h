#pragma once
// Stand-ins for the shared widgets of widgets/ until that folder lands: the
// eliding label, the collapsible group, the vertical scroll area, the
// information icon and the "C"-locale range validator.
#include <QDoubleValidator>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

class QVBoxLayout;

namespace Zdk {

// The spacing that dialogs give their layouts.
constexpr int defaultLayoutSpacing = 10;

class ElidedLabel : public QFrame {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QLabel* label() const { return label_; }
    bool setLabelProperty(const char* name, const QVariant& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QLabel* label_;
    QString text_;
};

class GroupWidget : public QWidget {
    Q_OBJECT
public:
    explicit GroupWidget(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setCollapsable(bool collapsable);
    bool isCollapsed() const { return collapsed_; }
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    // The help icon shows only with a text.
    void setHelpText(const QString& text);
    QString helpText() const;

public slots:
    void setCollapsed(bool collapsed);

signals:
    void collapsed(bool state);

private:
    QToolButton* header_;
    QLabel* help_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    bool collapsed_ = false;
};

class VerticalScrollArea : public QScrollArea {
public:
    explicit VerticalScrollArea(QWidget* parent = nullptr);
};

// An information icon whose tooltip carries the explanation.
class InfoLabel : public QLabel {
public:
    explicit InfoLabel(const QString& tooltip = {}, QWidget* parent = nullptr);
};

class DoubleRangeValidator : public QDoubleValidator {
public:
    DoubleRangeValidator(double bottom, double top, int decimals, QObject* parent = nullptr);
};

} // namespace Zdk
