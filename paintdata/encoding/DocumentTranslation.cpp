#include "paintdata/encoding/DocumentTranslation.h"

#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/encoding/DataTranslation.h"
#include "paintdata/model/DataContext.h"

namespace Zdk {

TranslatedDocument translateDocument(const DynamicValue& tree)
{
    TranslatedDocument result;
    if (tree.isPrimitive()) {
        result.value = *tree.primitive();
        return result;
    }
    if (tree.isArray())
        throw DataException("[TRANSLATION] Cannot translate arrays");
    if (tree.isEmpty())
        return result;

    const DataTypeRegistry* registry = DataTypeRegistry::instance();
    if (!registry)
        throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");
    if (!tree.hasTypeName())
        throw DataException("[TRANSLATION] Invalid dict : no DynamicValue type");
    const DataType* type = registry->findType(tree.typeName());
    if (!type)
        throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");

    auto context = std::make_unique<DataContext>(nullptr);
    // The top value is made by the context and filled in place; what it owns
    // is built beneath it before anything can observe the new context.
    if (type->isObject()) {
        Object root = context->createObject(type->name(), false);
        if (root.isNull())
            throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");
        InstanceAdapter adapter(root.rawData(), *type);
        translateMembers(tree, adapter, *registry);
        assignMissingUids(*root.rawData(), context->uidIndex());
        context->setRoot(root);
        result.value = root;
    } else {
        Struct value = context->createStruct(type->name());
        if (value.isNull())
            throw DataException("[TRANSLATION] Invalid dict type : not available in this schema");
        InstanceAdapter adapter(value.rawData(), *type);
        translateMembers(tree, adapter, *registry);
        result.value = value;
    }
    result.context = std::move(context);
    return result;
}

} // namespace Zdk
