#include "app/settings_keys.h"
#include "base/group_settings.h"
#include "cloud/site_list_settings.h"
#include "sync/core/synced_settings.h"
#include "tests/support/temporary_folder.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <set>

namespace ravo::app {
namespace {

struct SettingKeysTest : ::testing::Test {
    ravo::testing::TemporaryHome home;
    QSettings settings{QString::fromStdString((home.path() / "ravo.conf").string()),
                       QSettings::IniFormat};
    std::string get(std::string_view key) {
        return SettingKeys::read(*SettingKeys::find(key), settings);
    }
    Status set(std::string_view key, const std::string& value) {
        return SettingKeys::write(*SettingKeys::find(key), value, settings);
    }
};

TEST_F(SettingKeysTest, EverySettingIsDeclaredOnceAndReadsItsDeclaredDefault) {
    std::set<std::string_view> keys;
    for (const Setting* setting : SettingKeys::all()) {
        EXPECT_TRUE(keys.insert(setting->key).second) << setting->key << " declared twice";
        EXPECT_EQ(SettingKeys::find(setting->key), setting);
        EXPECT_FALSE(setting->meaning.empty()) << setting->key;
        if (setting->kind == Setting::Kind::flag) {
            EXPECT_EQ(get(setting->key), setting->flagDefault ? "true" : "false") << setting->key;
        } else if (setting->kind == Setting::Kind::text) {
            EXPECT_EQ(get(setting->key), setting->textDefault) << setting->key;
        }
    }
    EXPECT_EQ(SettingKeys::find("noSuchSetting"), nullptr);
    // A fresh installation and a fresh synced record agree on every synced flag.
    const auto fresh = sync::SyncedSettings::factoryDefaults();
    EXPECT_EQ(get("desktopAlertsEnabled") == "true", fresh.desktopAlerts);
    EXPECT_EQ(get("connectionAlertsEnabled") == "true", fresh.connectionAlerts);
    EXPECT_EQ(get("latencyMonitoringEnabled") == "true", fresh.latencyMonitoring);
    EXPECT_EQ(get("tracksSessions") == "true", fresh.tracksSessions);
}

TEST_F(SettingKeysTest, TypedValuesAreCheckedStoredAndReadBack) {
    ASSERT_TRUE(set("connectionAlertsEnabled", " Off ").ok());
    EXPECT_EQ(get("connectionAlertsEnabled"), "false");
    EXPECT_EQ(set("connectionAlertsEnabled", "banana").error(),
              "connectionAlertsEnabled takes true or false.");
    EXPECT_EQ(get("connectionAlertsEnabled"), "false") << "a refused value changes nothing";

    ASSERT_TRUE(set("systemMetricOrder", "disk, cpu").ok());
    EXPECT_EQ(get("systemMetricOrder").rfind("disk,cpu,", 0), 0u) << get("systemMetricOrder");
    EXPECT_FALSE(set("enabledSystemMetrics", "cpu,fans").ok());

    EXPECT_EQ(get("latencyProbeAddress"), "1.1.1.1:443");
    ASSERT_TRUE(set("latencyProbeAddress", "[2606:4700::1111]:8443").ok());
    EXPECT_EQ(get("latencyProbeAddress"), "[2606:4700::1111]:8443");
    EXPECT_FALSE(set("latencyProbeAddress", "no port").ok());
    EXPECT_FALSE(set("latencyProbeAddress", "").ok());

    ASSERT_TRUE(set("speedTestServer", "https://ravo.example.org").ok());
    EXPECT_EQ(get("speedTestServer"), "https://ravo.example.org/api/v1/speedtest/config");
    ASSERT_TRUE(set("speedTestServer", "").ok());
    EXPECT_EQ(get("speedTestServer"), "") << "empty goes back to the public server";

    // The interval the app and `ravo sites add` give new sites is this one setting.
    EXPECT_EQ(get("websiteCheckIntervalMinutes"), "5");
    ASSERT_TRUE(set("websiteCheckIntervalMinutes", " 10 ").ok());
    EXPECT_EQ(cloud::SiteListSettings::intervalMinutes(settings, wire::CloudMe{}), 10);
    for (const char* wrong : {"0", "1441", "ten", "5m", "-3", "99999999999999999999"})
        EXPECT_FALSE(set("websiteCheckIntervalMinutes", wrong).ok()) << wrong;
    EXPECT_EQ(get("websiteCheckIntervalMinutes"), "10");

    EXPECT_EQ(get("systemRefreshSeconds"), "2");
    ASSERT_TRUE(set("systemRefreshSeconds", " 4 ").ok());
    EXPECT_EQ(get("systemRefreshSeconds"), "4");
    EXPECT_FALSE(set("systemRefreshSeconds", "0.5").ok());
    EXPECT_EQ(get("systemRefreshSeconds"), "4");
    EXPECT_EQ(get("systemNetworkInterface"), "") << "automatic";
    ASSERT_TRUE(set("systemNetworkInterface", "wlp2s0").ok());
    EXPECT_FALSE(set("systemNetworkInterface", "wl p2s0").ok());
    EXPECT_EQ(get("systemNetworkInterface"), "wlp2s0");
    ASSERT_TRUE(set("systemDiskVolume", "/home").ok());
    EXPECT_FALSE(set("systemDiskVolume", "home").ok());
    ASSERT_TRUE(set("systemDiskVolume", "").ok());
    EXPECT_EQ(get("systemDiskVolume"), "") << "back to the start-up volume";

    EXPECT_EQ(set("settingsSyncFolder", (home.path() / "gone").string()).error(),
              "Choose a folder that exists, inside a folder your sync client keeps.");
    ASSERT_TRUE(set("settingsSyncFolder", home.path().string()).ok());
    EXPECT_EQ(get("settingsSyncFolder"), home.path().string());

    EXPECT_EQ(get("telegramBotAPI"), "https://api.telegram.org/");
    ASSERT_TRUE(set("telegramBotAPI", " http://127.0.0.1:8081/ ").ok());
    EXPECT_EQ(get("telegramBotAPI"), "http://127.0.0.1:8081/");
    for (const char* wrong :
         {"api.telegram.org", "ftp://api.telegram.org/", "https://user:secret@api.telegram.org/",
          "https://", "https://api.telegram.org/?token=1"})
        EXPECT_FALSE(set("telegramBotAPI", wrong).ok()) << wrong;
    ASSERT_TRUE(set("telegramBotAPI", "").ok());
    EXPECT_EQ(get("telegramBotAPI"), "https://api.telegram.org/");
}

// What belongs to a sign-in or to another command is shown, and changed only there.
TEST_F(SettingKeysTest, TheServerAndTheStatusLineAreChangedByTheirCommands) {
    settings.setValue("cloudServer", "https://ravo.example.org");
    EXPECT_EQ(get("cloudServer"), "https://ravo.example.org");
    const Status server = set("cloudServer", "https://elsewhere.example.org");
    ASSERT_FALSE(server.ok());
    EXPECT_NE(server.error().find("ravo account signin --server"), std::string::npos);
    EXPECT_EQ(get("cloudServer"), "https://ravo.example.org");

    EXPECT_EQ(get("claudeStatusLineEnabled"), "true");
    const Status statusLine = set("claudeStatusLineEnabled", "false");
    ASSERT_FALSE(statusLine.ok());
    EXPECT_NE(statusLine.error().find("ravo statusline uninstall"), std::string::npos);
    ASSERT_TRUE(set("keepRunningWithoutWindow", "yes").ok());
    EXPECT_EQ(get("keepRunningWithoutWindow"), "true");
}

TEST_F(SettingKeysTest, SessionTrackingLivesWithTheHookAndIsChangedByItsOwnCommand) {
    GroupSettings::write(GroupSettings::kTracksSessions, true);
    EXPECT_EQ(get("tracksSessions"), "true");
    const Status refused = set("tracksSessions", "false");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("ravo hooks uninstall"), std::string::npos);
    EXPECT_EQ(get("tracksSessions"), "true");
    EXPECT_FALSE(settings.contains("tracksSessions")) << "never copied into the app's file";
}

} // namespace
} // namespace ravo::app
