#include "plessa_sdk.h"
#include "uvsdk/BuildInfo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

TEST(VersionQueries, NumbersAndComposedStringsAgree)
{
    const std::string shortVersion = std::to_string(plessa_version_major()) + "." + std::to_string(plessa_version_minor())
        + "." + std::to_string(plessa_version_patch());
    EXPECT_EQ(shortVersion, "0.10.3");
    EXPECT_STREQ(plessa_short_version(), shortVersion.c_str());
    EXPECT_EQ(plessa_app_version(), plessa_short_version()) << "the same string object";
    EXPECT_EQ(std::to_string(plessa_build_number()), plessa_build_number_str());

    const std::string hash = plessa_build_hash();
    ASSERT_EQ(hash.size(), 8u);
    for (char c : hash)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)));

    EXPECT_EQ(std::string(plessa_full_version()), shortVersion + "+" + plessa_build_number_str() + "." + hash);
    ASSERT_NE(plessa_pre_release_version(), nullptr);
    EXPECT_STREQ(plessa_pre_release_version(), "");
    EXPECT_EQ(std::string(plessa_build_id()), shortVersion + "+" + plessa_build_number_str() + "." + plessa_target()
                                                  + ".." + "standard.full." + hash);
}

TEST(VersionQueries, TargetAndPlatformComeFromTheConfiguredBuild)
{
    const std::string target = plessa_target();
    const std::string compiler = PLESSA_BUILD_COMPILER;
    ASSERT_FALSE(target.empty());
    EXPECT_EQ(target.find('.'), std::string::npos) << "one token of the dot-separated build identifier";
    // "GNU 12.2.0" -> "gnu12": family, then the major version.
    const std::string major = compiler.substr(compiler.find(' ') + 1, compiler.find('.') - compiler.find(' ') - 1);
    EXPECT_NE(target.find(major), std::string::npos) << target << " from " << compiler;

    const std::string system = PLESSA_BUILD_SYSTEM;
    EXPECT_EQ(system.substr(system.rfind(' ') + 1), plessa_platform());
}
