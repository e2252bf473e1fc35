#pragma once
// The log console: the "Log" dock over a model of the user-visible log
// messages, and the latest warning or error in the status bar.
#include "app/seams/LogManager.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QListView;

namespace Zdk {

struct LogEntry {
    QString text;
    LogSeverity severity = INFO;
};

class LogModel : public QAbstractListModel {
public:
    QModelIndex addMessage(const LogEntry& entry);
    void clear();
    const LogEntry& entry(int row) const { return entries_.at(std::size_t(row)); }
    const LogEntry& entry(const QModelIndex& index) const { return entry(index.row()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<LogEntry> entries_;
};

class LogWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor infoColor READ infoColor WRITE setInfoColor)
    Q_PROPERTY(QColor warningColor READ warningColor WRITE setWarningColor)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)
public:
    LogWindow(LogModel* model, QWidget* parent = nullptr);
    QColor infoColor() const { return info_; }
    void setInfoColor(const QColor& colour) { info_ = colour; }
    QColor warningColor() const { return warning_; }
    void setWarningColor(const QColor& colour) { warning_ = colour; }
    QColor errorColor() const { return error_; }
    void setErrorColor(const QColor& colour) { error_ = colour; }
    QListView* view() const { return view_; }
    void copyToClipboard();

public slots:
    void show(const QModelIndex& index);

private:
    void onRowsInserted(const QModelIndex& parent, int first, int last);

    QListView* view_;
    QPointer<LogModel> model_;
    QColor info_ = Qt::black;
    QColor warning_ = Qt::darkYellow;
    QColor error_ = Qt::red;
};

class LogConsole : public QObject {
    Q_OBJECT
public:
    LogConsole();
    ~LogConsole() override;

    LogModel* model() const;
    LogWindow* window() const;
    QWidget* statusMessage() const;

public slots:
    void onProjectAboutToClose();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Zdk
