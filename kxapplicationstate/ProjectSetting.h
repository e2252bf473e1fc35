#pragma once
// A setting that a feature keeps in every project (the automatic unwrap's
// options, for one): it edits itself in the project dialogs and stores its
// state in the project as a byte array under the key it is registered with.
#include <QByteArray>
#include <QtPlugin>

class QWidget;

namespace Zdk {

class IProjectSetting {
public:
    virtual ~IProjectSetting() = default;

    // Workflow: 0 no UV tiles, 1 UV tiles converted into texture sets, 2 UV tile layout kept.
    virtual QWidget* createEditor(QWidget* parent, unsigned workflow) = 0;
    virtual void updateEditor(QWidget* editor) = 0;
    virtual void setProjectWorkflow(QWidget* editor, unsigned workflow) = 0;
    // An empty or unreadable array gives the setting's defaults.
    virtual void fromJson(const QByteArray& json) = 0;
    virtual void applyEditor(QWidget* editor) = 0;
    virtual QByteArray toJson() const = 0;
    // The state to offer the next new project.
    virtual QByteArray rememberedJson() = 0;
    virtual void restoreRemembered(const QByteArray& json) = 0;
};

} // namespace Zdk

Q_DECLARE_INTERFACE(Zdk::IProjectSetting, "IProjectSetting")
