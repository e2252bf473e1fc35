// Version 19 to 20: channels forget a user name that only repeats the user
// channel's default name (and non-user channels any name).
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <map>
#include <string>

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

// The default name of each user channel, by channel-type bit.
const std::map<std::uint32_t, std::string>& userChannelDefaultNames()
{
    static const std::map<std::uint32_t, std::string> names = [] {
        std::map<std::uint32_t, std::string> table;
        for (std::uint32_t i = 0; i < 8; ++i)
            table.emplace(0x4000u << i, "User" + std::to_string(i));
        return table;
    }();
    return names;
}

void forgetDefaultUserName(DynamicValue& channel)
{
    const std::string name = readMember<PaintData::ByteArray>(channel, "userName");
    const std::uint32_t type = readMember<EnumBase>(channel, "type").value;
    const auto found = userChannelDefaultNames().find(type);
    if (found != userChannelDefaultNames().end() && found->second != name)
        return;
    channel.member("userName") = emptyString();
}

} // namespace

class _PaintDataSerializer_19 final : public PaintDataUpgradeStep<19>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataChannel", forgetDefaultUserName).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(19)
