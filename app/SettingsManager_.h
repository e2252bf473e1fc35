#pragma once
// The preferences dialog: one list entry and one page per registered
// preferences page, validity shown per page, save and apply on OK, reload on
// Cancel, and a restart offer when a page needs one.
#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QSettings;
class QStackedWidget;

namespace Zdk {

class AbstractSettings;

class SettingsManager_ : public QDialog {
    Q_OBJECT
public:
    SettingsManager_();
    ~SettingsManager_() override;
    static SettingsManager_* instance();

    void addSettings(AbstractSettings* page);
    // A new settings object inside the page's group; the caller owns it.
    QSettings* settingsFor(const AbstractSettings* page) const;
    void applyAll();
    const std::vector<AbstractSettings*>& pages() const { return pages_; }

    QListWidget* listWidget() const { return list_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }
    QLabel* errorMessage() const { return errorMessage_; }

public slots:
    void accept() override;
    void reject() override;
    void onSettingsValidityChanged();

signals:
    void requestApplicationRestart();

private:
    void setupUi();

    std::vector<AbstractSettings*> pages_;
    QListWidget* list_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace Zdk
