#include "painteditor/seams/DataViews.h"

#include "kxapplicationstate/KxAppState_.h"
#include "paintdata/DataException.h"
#include "paintdata/DataType.h"
#include "paintdata/undo/DataEditController.h"

#include <utility>

namespace Zdk {

AbstractDataView::AbstractDataView(QWidget* parent)
    : QWidget(parent)
{
}

AbstractDataView::~AbstractDataView() = default;

void AbstractDataView::setData(const Object& data)
{
    if (data == data_)
        return;
    data_ = data;
    refresh();
    for (const auto& listener : listeners_)
        listener->onDataChanged(data_);
}

void AbstractDataView::addDataListener(std::unique_ptr<DataViewListener> listener)
{
    if (data_.isValid())
        listener->onDataChanged(data_);
    listeners_.push_back(std::move(listener));
}

namespace {

std::vector<std::pair<std::string, DataViewRegistry::Factory>>& factories()
{
    static std::vector<std::pair<std::string, DataViewRegistry::Factory>> table;
    return table;
}

} // namespace

void DataViewRegistry::registerView(const std::string& typeName, Factory factory)
{
    factories().emplace_back(typeName, std::move(factory));
}

void DataViewRegistry::clear()
{
    factories().clear();
}

std::unique_ptr<AbstractDataView> DataViewRegistry::createView(const Object& data)
{
    if (data.isNull())
        return nullptr;
    const std::string exact = data.typeName();
    const DataViewRegistry::Factory* found = nullptr;
    for (const auto& [typeName, factory] : factories()) {
        if (typeName == exact) {
            found = &factory;
            break;
        }
        if (found == nullptr && data.type()->inherits(typeName))
            found = &factory;
    }
    if (found == nullptr)
        return nullptr;
    std::unique_ptr<AbstractDataView> view((*found)());
    if (view)
        view->setData(data);
    return view;
}

DataController::DataController(Object data, QObject* parent)
    : QObject(parent)
    , data_(std::move(data))
{
}

void DataController::on_set_object_primitive_requested(const Object& object, const QString& field,
                                                       const Primitive& value)
{
    // The undo layer drops a step that fails; the view must hear of it instead.
    if (object.getPrimitive(field.toStdString()).type() != value.type())
        throw DataException("DataPrimitive: type mismatch");
    DataEditController controller(KxAppState_::instance()->undoStackFor(object));
    controller.setObjectPrimitive(object, field, value);
}

std::unique_ptr<QObject> createDataController(const Object& data, QObject* parent)
{
    return std::make_unique<DataController>(data, parent);
}

} // namespace Zdk
