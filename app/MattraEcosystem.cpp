#include "app/MattraEcosystem.h"

#include "app/KxGuiApplication_.h"
#include "app/ProductInfo.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

namespace Zdk {

namespace {

constexpr int kPluginsToolBar = 1;
constexpr const char* kCommunityAssetsPage =
    "https://share.corvane.example/?trackingid=atelion&mv=toolbar&mv2=community-assets";

} // namespace

MattraEcosystem::MattraEcosystem(QObject* parent)
    : QObject(parent)
    , action_(new QAction(this))
{
    action_->setToolTip(tr("Mattra 3D community assets"));
    if (KxGuiApplication_* gui = KxGuiApplication_::instance())
        gui->addToolBarAction(kPluginsToolBar, action_, QStringLiteral("share_open_browser"));
    connect(action_, &QAction::triggered, this, &MattraEcosystem::onShareTriggered);
}

void MattraEcosystem::onShareTriggered()
{
    // A page the system cannot open is not worth a message.
    QDesktopServices::openUrl(QUrl(productUrl(kCommunityAssetsPage)));
}

} // namespace Zdk
