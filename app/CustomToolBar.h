#pragma once
#include <QToolBar>

namespace Zdk {

// The application's toolbars: announce docking and visibility changes so the
// first toolbar of each area gets its padding, and never shrink below their hint.
class CustomToolBar : public QToolBar {
    Q_OBJECT
public:
    CustomToolBar(const QString& title, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void toolbarsNeedRefresh();
};

CustomToolBar* createCustomToolBar(const QString& title, const QString& objectName);

} // namespace Zdk
