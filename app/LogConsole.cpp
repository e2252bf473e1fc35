#include "app/LogConsole.h"

#include "app/KxGuiApplication_.h"
#include "app/seams/SharedWidgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>

namespace Zdk {

QModelIndex LogModel::addMessage(const LogEntry& entry)
{
    const int row = int(entries_.size());
    beginInsertRows(QModelIndex(), row, row);
    entries_.push_back(entry);
    endInsertRows();
    return index(row, 0);
}

void LogModel::clear()
{
    beginResetModel();
    entries_.clear();
    endResetModel();
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(entries_.size()))
        return {};
    return entries_[std::size_t(index.row())].text;
}

namespace {

class LogViewDelegate : public QStyledItemDelegate {
public:
    LogViewDelegate(LogWindow* window, LogModel* model)
        : QStyledItemDelegate(window)
        , window_(window)
        , model_(model)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::ForegroundRole).isNull() || !model_)
            return;
        const LogSeverity severity = model_->entry(index).severity;
        const QColor colour = severity == INFO      ? window_->infoColor()
                            : severity == WARNING   ? window_->warningColor()
                                                    : window_->errorColor();
        option->palette.setBrush(QPalette::All, QPalette::Text, QBrush(colour));
        option->palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(colour.lighter(150)));
    }

private:
    LogWindow* window_;
    QPointer<LogModel> model_;
};

class StatusBarUserMessage : public QWidget {
    Q_OBJECT
public:
    enum DisplayMode { Hidden = 0, Visible = 1 };

    StatusBarUserMessage(LogModel* model, QWidget* parent = nullptr)
        : QWidget(parent)
        , model_(model)
        , label_(new ElidedLabel(this))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 2);
        layout->setSpacing(0);
        layout->addWidget(label_);
        label_->setAttribute(Qt::WA_Hover);
        label_->installEventFilter(this);
        setContextMenuPolicy(Qt::CustomContextMenu);
        timer_.setInterval(1000);
        connect(&timer_, &QTimer::timeout, this, &StatusBarUserMessage::tick);
        connect(model, &QAbstractItemModel::rowsInserted, this, &StatusBarUserMessage::onRowsInserted);
        connect(model, &QAbstractItemModel::modelReset, this, &StatusBarUserMessage::clear);
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
            if (!label_ || label_->text().isEmpty())
                return;
            QMenu menu;
            connect(menu.addAction(tr("Clear")), &QAction::triggered, this, &StatusBarUserMessage::clear);
            menu.exec(mapToGlobal(position));
        });
    }

    QString text() const { return label_ ? label_->text() : QString(); }

public slots:
    void setDisplayMode(int mode)
    {
        mode_ = DisplayMode(mode);
        if (mode_ == Hidden) {
            if (!pending_.empty())
                showMessage(pending_.back());
            timer_.stop();
            pending_.clear();
            label_->setLabelProperty("messageHovered", false);
        }
        setVisible(mode_ == Visible);
    }

    void clear()
    {
        timer_.stop();
        pending_.clear();
        label_->setText(QString());
        label_->setLabelProperty("messageHovered", false);
    }

signals:
    void messageClicked(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != label_ || label_->text().isEmpty())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                emit messageClicked(current_);
            break;
        case QEvent::HoverEnter:
            label_->setLabelProperty("messageHovered", true);
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
        case QEvent::FocusOut:
            label_->setLabelProperty("messageHovered", false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void showMessage(const QPersistentModelIndex& index)
    {
        if (!model_ || !index.isValid())
            return;
        const LogEntry& entry = model_->entry(index.row());
        label_->setLabelProperty("messageType", entry.severity == WARNING ? QStringLiteral("warning") : QStringLiteral("error"));
        label_->setText(entry.text.simplified());
        current_ = index;
    }

    void onRowsInserted(const QModelIndex&, int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            const LogSeverity severity = model_->entry(row).severity;
            if (severity != WARNING && severity != ERROR)
                continue;
            const QPersistentModelIndex index = model_->index(row, 0);
            if (mode_ == Hidden) {
                showMessage(index);
            } else if (!timer_.isActive()) {
                showMessage(index);
                timer_.start();
            } else {
                pending_.push_back(index);
                while (pending_.size() > 10)
                    pending_.pop_front();
            }
        }
    }

    void tick()
    {
        if (pending_.empty()) {
            timer_.stop();
            return;
        }
        const QPersistentModelIndex next = pending_.front();
        pending_.pop_front();
        showMessage(next);
    }

    QPointer<LogModel> model_;
    QTimer timer_;
    std::deque<QPersistentModelIndex> pending_;
    QPointer<ElidedLabel> label_;
    QPersistentModelIndex current_;
    DisplayMode mode_ = Visible;
};

} // namespace

LogWindow::LogWindow(LogModel* model, QWidget* parent)
    : QWidget(parent)
    , view_(new QListView(this))
    , model_(model)
{
    setWindowTitle(tr("Log"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setWordWrap(true);
    view_->setModel(model);
    view_->setItemDelegate(new LogViewDelegate(this, model));
    installScrollInsideContent(view_);
    auto* copy = new QAction(tr("Copy to clipboard"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &LogWindow::copyToClipboard);
    auto* clear = new QAction(tr("Clear"), this);
    connect(clear, &QAction::triggered, this, [this] {
        if (model_)
            model_->clear();
    });
    auto* menu = new QMenu(this);
    menu->addAction(copy);
    menu->addSeparator();
    menu->addAction(clear);
    view_->addAction(copy);
    view_->addAction(clear);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& position) { menu->exec(view_->mapToGlobal(position)); });
    auto* scroll = new QTimer(this);
    scroll->setSingleShot(true);
    scroll->setInterval(0);
    connect(scroll, &QTimer::timeout, view_, &QListView::scrollToBottom);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, scroll](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            if (model_ && model_->entry(row).severity == ERROR) {
                scroll->start();
                return;
            }
        QScrollBar* bar = view_->verticalScrollBar();
        if (bar != nullptr && bar->isVisible() && bar->value() != bar->maximum())
            return;
        scroll->start();
    });
}

void LogWindow::show(const QModelIndex& index)
{
    QWidget* holder = parentWidget();
    if (holder == nullptr)
        return;
    holder->show();
    holder->raise();
    holder->setFocus(Qt::OtherFocusReason);
    if (index.isValid())
        view_->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void LogWindow::copyToClipboard()
{
    QStringList lines;
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
        lines << index.data().toString();
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')), QClipboard::Clipboard);
}

struct LogConsole::Impl {
    std::unique_ptr<LogModel> model = std::make_unique<LogModel>();
    std::unique_ptr<LogWindow> window;
    QPointer<StatusBarUserMessage> statusMessage;
};

LogConsole::LogConsole()
    : impl_(std::make_unique<Impl>())
{
    auto delegate = std::make_shared<LogToSignal>();
    impl_->window = std::make_unique<LogWindow>(impl_->model.get());
    impl_->window->setObjectName(QStringLiteral("Log Window"));
    connect(delegate.get(), &LogToSignal::messageAdded, this,
            [this](LogSeverity severity, const QString& channel, const QString& message) {
                if (severity < INFO || severity > ERROR || message.trimmed().isEmpty())
                    return;
                impl_->model->addMessage({QStringLiteral("[%1] %2").arg(channel, message), severity});
            },
            Qt::QueuedConnection);
    impl_->statusMessage = new StatusBarUserMessage(impl_->model.get());
    connect(impl_->statusMessage, &StatusBarUserMessage::messageClicked, impl_->window.get(), &LogWindow::show);
    if (KxGuiApplication_* gui = KxGuiApplication_::instance()) {
        gui->mainWindow()->statusBar()->addWidget(impl_->statusMessage, 0);
        QDockWidget* dock = gui->addDockWidget(Qt::BottomDockWidgetArea, impl_->window.get(), 7,
                                               QIcon(QStringLiteral("style:ImagesGUI/dock_log.svg")), 0);
        connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (impl_->statusMessage)
                impl_->statusMessage->setDisplayMode(visible ? StatusBarUserMessage::Hidden : StatusBarUserMessage::Visible);
        });
    }
    if (LogManager_* manager = LogManager_::instance()) {
        manager->addDelegate(delegate, QStringLiteral("IRay"));
        manager->stopBuffering();
    }
}

LogConsole::~LogConsole()
{
    if (impl_->window && impl_->window->parentWidget() != nullptr)
        impl_->window->setParent(nullptr); // the dock must not delete it a second time
    impl_->statusMessage.clear();
    impl_->model.reset();
    impl_->window.reset();
}

LogModel* LogConsole::model() const { return impl_->model.get(); }
LogWindow* LogConsole::window() const { return impl_->window.get(); }
QWidget* LogConsole::statusMessage() const { return impl_->statusMessage; }

void LogConsole::onProjectAboutToClose()
{
    if (impl_->statusMessage)
        impl_->statusMessage->clear();
}

} // namespace Zdk

#include "LogConsole.moc"
