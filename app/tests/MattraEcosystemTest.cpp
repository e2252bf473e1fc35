// The community-assets button of the "Plugins" toolbar.
#include "app/KxGuiApplication_.h"
#include "app/MattraEcosystem.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "ecs/World.h"
#include "testing/IsolatedHome.h"

#include <QAction>
#include <QDesktopServices>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

// Takes the place of the web browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(MattraEcosystem, ButtonOnThePluginsToolbarOpensTheCommunityAssetsPage)
{
    ecs::World world;
    SingletonHolder<ShortcutSettings_>::create();
    KxGuiApplicationHolder::create(world);
    {
        MattraEcosystem ecosystem;
        auto* toolBar = KxGuiApplication_::instance()->mainWindow()->findChild<QToolBar*>(QStringLiteral("plugin_toolbar"));
        ASSERT_NE(toolBar, nullptr);
        auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(ecosystem.action()));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QStringLiteral("share_open_browser"));
        EXPECT_EQ(ecosystem.action()->toolTip(), QStringLiteral("Mattra 3D community assets"));
        EXPECT_TRUE(ecosystem.action()->text().isEmpty());
        EXPECT_FALSE(ecosystem.action()->isCheckable());

        UrlRecorder browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        button->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(browser.opened[0].host(), QStringLiteral("share.corvane.example"));
    }
    KxGuiApplicationHolder::destroy();
    SingletonHolder<ShortcutSettings_>::destroy();
}

} // namespace

#include "MattraEcosystemTest.moc"
