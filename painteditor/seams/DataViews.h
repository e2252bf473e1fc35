#pragma once
// Stand-ins for the data views of dataviews/ until that folder lands: the
// view base that shows one data object and requests edits through signals,
// the registry that makes the view of an object's class, and the controller
// that applies a view's requests as undoable commands.
#include "painteditor/src/widgets/DataViewListener.h"
#include "paintdata/Object.h"
#include "paintdata/Primitive.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zdk {

class AbstractDataView : public QWidget {
    Q_OBJECT
public:
    explicit AbstractDataView(QWidget* parent = nullptr);
    ~AbstractDataView() override;

    // Nothing happens when the object is already shown.
    void setData(const Object& data);
    Object data() const { return data_; }
    // Notified at once when the view shows a valid object.
    void addDataListener(std::unique_ptr<DataViewListener> listener);

signals:
    // The value keeps the member's own primitive type; the controller's slot
    // of the same name with "on_" in front applies it.
    void set_object_primitive_requested(const Zdk::Object& object, const QString& field, const Zdk::Primitive& value);

protected:
    virtual void refresh() {}

private:
    Object data_;
    std::vector<std::unique_ptr<DataViewListener>> listeners_;
};

namespace DataViewRegistry {

using Factory = std::function<AbstractDataView*()>;

// The factory of the class and of every class deriving from it that has none of its own.
void registerView(const std::string& typeName, Factory factory);
void clear();
// A new view showing `data`, or null when no view is registered for its class.
std::unique_ptr<AbstractDataView> createView(const Object& data);

} // namespace DataViewRegistry

class DataController : public QObject {
    Q_OBJECT
public:
    explicit DataController(Object data, QObject* parent = nullptr);
    Object data() const { return data_; }

public slots:
    // An undoable change on the object's undo stack; a value of another type
    // than the member's, or an unknown member, throws the data model's
    // DataException to the emitter.
    void on_set_object_primitive_requested(const Zdk::Object& object, const QString& field, const Zdk::Primitive& value);

private:
    Object data_;
};

// The controller for the object's class.
std::unique_ptr<QObject> createDataController(const Object& data, QObject* parent = nullptr);

} // namespace Zdk
