#pragma once
// The about box: the application's name, version and revision, the versions
// of its components, release notes, rights and legal notices; every version
// can be copied to the clipboard.
#include "app/VersionInfo.h"

#include <QDialog>

class QHBoxLayout;

namespace Zdk {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static QHBoxLayout* makeComponentRow(const VersionInfo& info);
    static void copyVersionToClipboard(const VersionInfo& info);
    static QString makeLink(const QString& url, const QString& text);
};

} // namespace Zdk
