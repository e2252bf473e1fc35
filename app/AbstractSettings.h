#pragma once
// A page of the preferences dialog: its place in the page list, the settings
// group that holds its values, its validity and how stored values take effect.
#include <QIcon>
#include <QObject>
#include <QString>

class QSettings;
class QWidget;

namespace Zdk {

class AbstractSettings : public QObject {
    Q_OBJECT
public:
    virtual QString title() const = 0;
    // Untranslated and stable: the settings group of the page's values.
    virtual QString identifier() const = 0;
    virtual QIcon icon() const = 0;
    virtual QIcon warningIcon() const = 0;
    virtual bool isValid() const = 0;
    // The settings object is already inside the page's group.
    virtual void load(QSettings& settings) = 0;
    // False when the change takes effect only after a restart.
    virtual bool save(QSettings& settings) = 0;
    virtual void apply(QSettings& settings);

    // The page widget, created once on first request; the dialog becomes its parent.
    QWidget* widget();

signals:
    void validStateChanged();

protected:
    virtual QWidget* createWidget() = 0;

private:
    QWidget* widget_ = nullptr;
};

} // namespace Zdk
