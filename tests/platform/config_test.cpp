/*
 * Feeds made-up variables to ParsePlatformConfig and checks the PlatformConfig or the error text
 * that comes back. Parse lends its map to Lookup through a file-level pointer, because a lookup
 * receives nothing but a name. The tests go from an empty environment through accepted spellings
 * to a table of rejected values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/config.h"

namespace {

// Non-null only while Parse runs; Lookup uses it unchecked.
std::map<std::string, std::string>* environment = nullptr;

// Unset gives null, while a variable set to nothing gives an empty string, so the parser can tell
// them apart.
const char* Lookup(const char* name)
{
    auto found = environment->find(name);
    return found == environment->end() ? nullptr : found->second.c_str();
}

bool Parse(std::map<std::string, std::string> variables, PlatformConfig& config, std::string& error)
{
    environment = &variables;
    bool ok = ParsePlatformConfig(Lookup, config, error);
    environment = nullptr;
    return ok;
}

TEST(ConfigTest, DefaultsWithAnEmptyEnvironment)
{
    PlatformConfig config;
    std::string error;
    ASSERT_TRUE(Parse({}, config, error));
    EXPECT_TRUE(config.vesaPresent);
    EXPECT_EQ(config.vesaModes, (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105, 0x107}));
    // Also the largest size accepted: 65536 is rejected below.
    EXPECT_EQ(config.xmsKb, 65535u);
    ASSERT_EQ(config.drives.size(), 1u);
    EXPECT_EQ(config.drives[0].letter, 'C');
    EXPECT_EQ(config.drives[0].hostFolder, "/");
    EXPECT_TRUE(config.sound);
}

TEST(ConfigTest, ValidValues)
{
    PlatformConfig config;
    std::string error;
    ASSERT_TRUE(Parse({{"KALEIDON_VESA", "101, 0x100,103"},
                       {"KALEIDON_DRIVES", "d=/mnt/pics/;C=/"},
                       {"KALEIDON_XMS_KB", "0"},
                       {"KALEIDON_DISPLAY", "headless"},
                       {"KALEIDON_LPT2", "|lp -o raw"},
                       {"KALEIDON_DRIVE_FREE", "d=30000; E=0"}},
                      config, error)) << error;
    ASSERT_EQ(config.driveSpace.size(), 2u);
    EXPECT_EQ(config.driveSpace[0].letter, 'D');
    EXPECT_EQ(config.driveSpace[0].freeBytes, 30000u);
    EXPECT_EQ(config.driveSpace[1].freeBytes, 0u);
    // The modes keep the order they were written in, read as hexadecimal with or without 0x.
    EXPECT_EQ(config.vesaModes, (std::vector<uint16_t>{0x101, 0x100, 0x103}));
    ASSERT_EQ(config.drives.size(), 2u);
    // Drives come out by letter, although the value names d first.
    EXPECT_EQ(config.drives[0].letter, 'C');
    EXPECT_EQ(config.drives[1].letter, 'D');
    EXPECT_EQ(config.drives[1].hostFolder, "/mnt/pics");
    EXPECT_EQ(config.xmsKb, 0u);
    EXPECT_EQ(config.display, DisplayKind::headless);
    // The array counts from 0, so LPT2 is entry 1.
    EXPECT_EQ(config.lpt[1], "|lp -o raw");
    ASSERT_TRUE(Parse({{"KALEIDON_VESA", "NONE"}}, config, error));
    EXPECT_FALSE(config.vesaPresent);
}

TEST(ConfigTest, MalformedValuesNameTheVariable)
{
    struct Case {
        const char* variable;
        const char* value;
    };
    // One variable per row, so the error can only concern that one. Drive letters clash regardless
    // of case, and 2147483648 is one more than 31 bits hold.
    const Case cases[] = {
        {"KALEIDON_VESA", "101,abc"}, {"KALEIDON_VESA", "108"},      {"KALEIDON_VESA", "101,101"},
        {"KALEIDON_VESA", ""},        {"KALEIDON_DRIVES", "C:/"},     {"KALEIDON_DRIVES", "C=relative"},
        {"KALEIDON_DRIVES", "C=/;c=/tmp"}, {"KALEIDON_DRIVES", ";"},   {"KALEIDON_DRIVES", "1=/"},
        {"KALEIDON_XMS_KB", "65536"}, {"KALEIDON_XMS_KB", "-1"},      {"KALEIDON_XMS_KB", "lots"},
        {"KALEIDON_DISPLAY", "tv"},   {"KALEIDON_CLOCK", "fast"},     {"KALEIDON_SOUND", "yes"},
        {"KALEIDON_LPT1", "|"},       {"KALEIDON_MOUSE", "2"},
        {"KALEIDON_DRIVE_FREE", "D"}, {"KALEIDON_DRIVE_FREE", "D=-5"}, {"KALEIDON_DRIVE_FREE", "D=2147483648"},
        {"KALEIDON_DRIVE_FREE", "D=1;d=2"},
    };
    for (const Case& c : cases) {
        PlatformConfig config;
        std::string error;
        EXPECT_FALSE(Parse({{c.variable, c.value}}, config, error)) << c.variable << "=" << c.value;
        // rfind from position 0 returns 0 only if the text begins with the variable's name.
        EXPECT_EQ(error.rfind(c.variable, 0), 0u) << error;
    }
}

}  // namespace
