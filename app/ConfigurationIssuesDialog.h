#pragma once
// Lists the configuration issues found at start-up; "Continue anyway"
// accepts, "Quit" and closing reject.
#include "app/ConfigurationIssuesCheck.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;

namespace Zdk {

class ConfigurationIssuesDialog : public QDialog {
    Q_OBJECT
public:
    ConfigurationIssuesDialog(int issueType, int tdrIssue, bool glFailed, const QPair<QString, QString>& disk,
                              const GlInformation& gl, const QString& glError, bool unrecognizedAdapter,
                              QWidget* parent = nullptr);

    bool dontAskAgain() const;

    static QString htmlList(const QStringList& items);

private:
    void hideIssueRow(QWidget* box);

    QGridLayout* grid_;
    QCheckBox* dontAskAgain_;
};

} // namespace Zdk
