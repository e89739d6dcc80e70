// The version check's rules with a scripted web client: how many requests, which headers, and
// the exact notice for each answer of the server.
#include "config/version_check.h"

#include <gtest/gtest.h>

#include <deque>

namespace marrekstal {
namespace {

// Answers the requests in turn; an empty entry fails as a lost connection would.
class ScriptedHttp : public HttpClient {
  public:
    explicit ScriptedHttp(std::deque<std::optional<std::string>> answers)
        : answers_(std::move(answers)) {}
    std::string get(const HttpRequest& request) override {
        requests.push_back(request);
        if (answers_.empty() || !answers_.front()) {
            throw HttpError("keine Verbindung");
        }
        std::string body = *answers_.front();
        answers_.pop_front();
        return body;
    }
    std::vector<HttpRequest> requests;

  private:
    std::deque<std::optional<std::string>> answers_;
};

const std::string kWeb = "http://www.example.invalid/";
const std::string kNotice28 =
    "Neue Version \"2.8\" verf\xC3\xBCgbar!\n\rDownload unter: http://www.example.invalid/";

TEST(VersionCheck, AsksAtMostTwiceAndNamesOnlyANewerVersion) {
    struct Case {
        const char* what;
        std::deque<std::optional<std::string>> answers;
        std::size_t requests;
        std::optional<std::string> notice;
    };
    const std::vector<Case> cases = {
        {"the same version", {"2.7"}, 1, std::nullopt},
        {"a newer one", {"2.8", "2.8"}, 2, kNotice28},
        // The second answer is the one named, whatever the first said.
        {"newer at the second request", {"2.6", "2.8"}, 2, kNotice28},
        {"the same at the second request", {"2.8", "2.7"}, 2, std::nullopt},
        {"a line end after the version",
         {"2.7\r\n", "2.7\r\n"},
         2,
         "Neue Version \"2.7\r\n\" verf\xC3\xBCgbar!\n\rDownload unter: " + kWeb},
        {"2.10 is not newer by code value", {"2.10", "2.10"}, 2, std::nullopt},
        {"an older one", {"2.6", "2.6"}, 2, std::nullopt},
        {"an empty body", {"", ""}, 2, std::nullopt},
        {"a leading blank", {" 2.8", " 2.8"}, 2, std::nullopt},
        {"a byte above 0x7F",
         {"2.\xC3\xBC", "2.\xC3\xBC"},
         2,
         "Neue Version \"2.\xC3\xBC\" verf\xC3\xBCgbar!\n\rDownload unter: " + kWeb},
        {"the first request fails", {std::nullopt}, 1, std::nullopt},
        {"the second request fails", {"2.8", std::nullopt}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedHttp http(c.answers);
        const auto notice =
            update_notice(http, "2.7", "http://127.0.0.1:1/files/kavtalversion.txt", kWeb);
        EXPECT_EQ(notice, c.notice) << c.what;
        ASSERT_EQ(http.requests.size(), c.requests) << c.what;
        for (const HttpRequest& r : http.requests) {
            EXPECT_EQ(r.url, "http://127.0.0.1:1/files/kavtalversion.txt") << c.what;
            using Header = std::pair<std::string, std::string>;
            EXPECT_EQ(r.headers,
                      (std::vector<Header>{{"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
                                           {"Accept", "text/html, */*"}}))
                << c.what;
            EXPECT_EQ(r.deadline_ms, 5000);
            EXPECT_EQ(r.body_limit, 64u * 1024u);
        }
    }
}

TEST(VersionCheck, TheEnvironmentRedirectsOnlyTheVersionFile) {
    EXPECT_EQ(update_adresse(nullptr), configured_update_adresse());
    EXPECT_EQ(update_adresse(""), configured_update_adresse());
    EXPECT_EQ(update_adresse("http://127.0.0.1:8080/files/kavtalversion.txt"),
              "http://127.0.0.1:8080/files/kavtalversion.txt");
}

}  // namespace
}  // namespace marrekstal
