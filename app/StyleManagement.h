#pragma once
// Gives the application its look: the widget style, the style sheet (the
// compiled-in one or a file the user picked, reloaded when it changes) and the
// link colours. With the "style" command-line option it adds a "Style" menu of
// style tools, among them a "Debug UI" mode that describes and outlines the
// widget under the cursor.
#include <QObject>
#include <QString>

#include <memory>

namespace Zdk {

class StyleManagement : public QObject {
    Q_OBJECT
public:
    static inline const QString kStyleSheetLocationKey = QStringLiteral("style_management/style_sheet_location");
    static inline const QString kDefaultStyleSheet = QStringLiteral(":/style.qss");

    explicit StyleManagement(QObject* parent = nullptr);
    ~StyleManagement() override;

    // The stored style sheet path, the compiled-in one by default.
    static QString styleSheetPath();
    // Builds the "Style" menu into the main menu bar.
    void createStyleMenu();

public slots:
    void reload();
    void onOpenStyleSheet();
    void onResetStyleSheetPath();
    void onDebugUI();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Impl_;
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
