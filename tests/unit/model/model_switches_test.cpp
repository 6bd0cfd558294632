// The model switch table: which device types each switch changes anything for, and the file
// order every list of switches follows.

#include "core/model/model_switches.h"

#include <gtest/gtest.h>

#include <string>

using namespace veltrane;

namespace {

// The types 0 to 7 a switch takes effect for, as digits.
std::string typesTakingEffect(const ModelSwitch& modelSwitch) {
    std::string out;
    for (std::int32_t type = 0; type <= 7; ++type)
        if (switchTakesEffect(modelSwitch, type))
            out += static_cast<char>('0' + type);
    return out;
}

}  // namespace

TEST(ModelSwitches, InFileOrderEachForTheTypesItChanges) {
    const std::pair<const char*, const char*> expected[] = {
        {"dataFilterModel", "0123567"},  {"extendedFrameModel", "0123567"}, {"userConfigOnlyModel", "01234567"},
        {"hardwareSizedModel", "137"},   {"largeBufferModel", "0"},         {"configDataModel", "137"},
        {"commandStatusModel", "137"},   {"singleSubnetModel", "4"},
    };
    ASSERT_EQ(modelSwitches().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ModelSwitch& s = modelSwitches()[i];
        EXPECT_EQ(s.name, expected[i].first);
        EXPECT_EQ(typesTakingEffect(s), expected[i].second) << s.name;
        EXPECT_EQ(findModelSwitch(s.name), &s);
        // A type outside the table has nothing a switch could change.
        EXPECT_FALSE(switchTakesEffect(s, -1));
        EXPECT_FALSE(switchTakesEffect(s, 8));
        ModelFlags only;
        only.*s.flag = true;
        EXPECT_TRUE(anySwitchSet(only));
        EXPECT_EQ(usesConfigData(only), s.name == "dataFilterModel" || s.name == "configDataModel") << s.name;
        EXPECT_EQ(usesSerialDebug(only), s.name == "extendedFrameModel") << s.name;
    }
    EXPECT_EQ(findModelSwitch("DataFilterModel"), nullptr);
    EXPECT_FALSE(anySwitchSet(ModelFlags{}));
}
