// SPDX-License-Identifier: GPL-3.0-or-later
// The version check as the console's start runs it: only with Update "1", after the settings
// and the caption, its notice among the console's own messages.
#include "console/console_fixture.h"

namespace marrekstal::testing {
namespace {

// Serves one body to every request and counts them.
class OneAnswer : public HttpClient {
  public:
    explicit OneAnswer(std::string body) : body_(std::move(body)) {}
    std::string get(const HttpRequest& request) override {
        urls.push_back(request.url);
        if (caption_at_request.empty()) {
            caption_at_request = caption();
        }
        return body_;
    }
    std::vector<std::string> urls;
    std::string caption_at_request;
    std::function<std::string()> caption;

  private:
    std::string body_;
};

class UpdateCheckTest : public ConsoleTest {};

TEST_F(UpdateCheckTest, RunsAtStartOnlyWhenTheSettingIsOne) {
    for (const char* setting : {"0", "yes", "11", ""}) {
        OneAnswer server("2.8");
        http = &server;
        settingsFile(std::string("[Einstellung]\nUpdate=") + setting + "\n");
        start();
        EXPECT_TRUE(server.urls.empty()) << setting;
        EXPECT_TRUE(messages.texts.empty()) << setting;
    }
}

TEST_F(UpdateCheckTest, ANewerVersionIsNamedOnceTheConsoleIsSetUp) {
    OneAnswer server("2.8");
    server.caption = [this] { return control("main").caption; };
    http = &server;
    settingsFile("[Einstellung]\nUpdate=1\n");
    start();
    EXPECT_EQ(server.urls, std::vector<std::string>(2, configuredUpdateAddress()));
    EXPECT_EQ(server.caption_at_request, "Marrekstal Simulator - v2.7");
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Neue Version \"2.8\" verf\xC3\xBCgbar!\n\rDownload unter: " +
                                     configuredWebAddress());
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(windowEnabled());
}

}  // namespace
}  // namespace marrekstal::testing
