// SPDX-License-Identifier: GPL-3.0-or-later
// The version check's rules with a scripted web client: how many requests, which headers, and
// the exact notice for each answer of the server.
#include "config/version_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace marrekstal {
namespace {

// Answers the requests in turn, each after `takes_ms` on the check's clock; an empty entry
// fails as a lost connection would.
class ScriptedHttp : public HttpClient {
  public:
    explicit ScriptedHttp(std::deque<std::optional<std::string>> answers, int takes_ms = 0)
        : answers_(std::move(answers)), takes_ms_(takes_ms) {}
    std::string get(const HttpRequest& request) override {
        // Recorded before anything can throw, so a request that fails still counts in the tests.
        requests.push_back(request);
        // The clock moves on by the answer time, but at most by the deadline, because a client
        // stops waiting then: 3000 ms against a deadline of 2000 adds 2000.
        clock += msToTicks(std::min(takes_ms_, request.deadline_ms));
        // An answer that takes exactly as long as the deadline is already too late. It stays in
        // the queue, since nothing was delivered.
        if (takes_ms_ >= request.deadline_ms) {
            throw HttpError("keine Antwort in der Frist");
        }
        // A used-up script fails like an empty entry. The empty entry is not removed, so any
        // further request would fail on it too.
        if (answers_.empty() || !answers_.front()) {
            throw HttpError("keine Verbindung");
        }
        std::string body = *answers_.front();
        answers_.pop_front();
        return body;
    }
    std::vector<HttpRequest> requests;
    Ticks clock = msToTicks(1000);
    // Reads the clock through this object's address, so a copy of the client would still follow
    // the clock of the one it was copied from.
    std::function<Ticks()> now = [this] { return clock; };

  private:
    std::deque<std::optional<std::string>> answers_;
    int takes_ms_;
};

const std::string kWeb = "http://www.example.invalid/";
// Compared byte for byte: the line feed stands before the carriage return, and the umlaut is two
// UTF-8 bytes.
const std::string kNotice28 =
    "Neue Version \"2.8\" verf\xC3\xBCgbar!\n\rDownload unter: http://www.example.invalid/";

TEST(VersionCheck, AsksAtMostTwiceAndNamesOnlyANewerVersion) {
    struct Case {
        const char* what;
        std::deque<std::optional<std::string>> answers;
        std::size_t requests;
        std::optional<std::string> notice;
    };
    // The running version is 2.7 throughout. A first answer equal to it ends the check after one
    // request; any other, even an older one, leads to a second request whose answer decides. The
    // order is by bytes: 2.10 loses because 1 is below 7, a leading blank is below 2, and 0xC3 is
    // above every digit.
    const std::vector<Case> cases = {
        {"the same version", {"2.7"}, 1, std::nullopt},
        {"a newer one", {"2.8", "2.8"}, 2, kNotice28},
        // The second answer is the one named, whatever the first said.
        {"newer at the second request", {"2.6", "2.8"}, 2, kNotice28},
        {"the same at the second request", {"2.8", "2.7"}, 2, std::nullopt},
        // Compared as it is shown, without its line end: the same version is no news.
        {"a line end after the same version", {"2.7\r\n"}, 1, std::nullopt},
        {"a lone line feed after it", {"2.7\n"}, 1, std::nullopt},
        {"the same at the second request, with a line end", {"2.8", "2.7\r\n"}, 2, std::nullopt},
        {"a lone line feed after a newer one", {"2.8\n", "2.8\n"}, 2, kNotice28},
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
            updateNotice(http, http.now, "2.7", "http://127.0.0.1:1/files/kavtalversion.txt", kWeb);
        EXPECT_EQ(notice, c.notice) << c.what;
        ASSERT_EQ(http.requests.size(), c.requests) << c.what;
        for (const HttpRequest& r : http.requests) {
            EXPECT_EQ(r.url, "http://127.0.0.1:1/files/kavtalversion.txt") << c.what;
            using Header = std::pair<std::string, std::string>;
            // Names, values and order must all match, and an additional header would fail the
            // comparison.
            EXPECT_EQ(r.headers,
                      (std::vector<Header>{{"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
                                           {"Accept", "text/html, */*"}}))
                << c.what;
            EXPECT_EQ(r.body_limit, 64u * 1024u);
        }
    }
}

// What a captive portal, a soft-404 page or a hostile server serves as success names no
// version: the check ends at the first such body and says nothing.
TEST(VersionCheck, OnlyOneShortPrintableLineIsAVersion) {
    // 10,000 lines of 5 bytes are 50,000 bytes, which is below the request's limit of 65,536, so
    // it is the content that has to be refused and not the size.
    std::string ten_thousand_lines;
    for (int i = 0; i < 10000; ++i) ten_thousand_lines += "2.8\r\n";
    // Two entries sit on a boundary: the long line is 3 + 65,533 bytes, exactly 64 KiB, and the 33
    // characters are one more than the longest version accepted below. The NUL entry passes its
    // length of 4, as the text would otherwise end before the NUL.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"an HTML page", "<!DOCTYPE html>\n<html><body>Anmeldung</body></html>\n"},
        {"markup around a version", "<b>2.8</b>"},
        {"10,000 lines", ten_thousand_lines},
        {"a second line", "2.8\r\nmehr"},
        {"two line ends", "2.8\r\n\r\n"},
        {"a 64 KiB line", "2.8" + std::string(64 * 1024 - 3, 'x')},
        {"33 characters", "2." + std::string(31, '8')},
        {"a right-to-left override", "2.8\xE2\x80\xAE"},
        {"a right-to-left isolate",
         "\xE2\x81\xA7"
         "2.8"},
        {"an Arabic letter mark", "2.8\xD8\x9C"},
        {"a NUL", std::string("2.8\0", 4)},
        {"a tab", "2.8\t"},
        {"a C1 control", "2.8\xC2\x85"},
        {"a line separator", "2.8\xE2\x80\xA8"},
        {"malformed UTF-8", "2.8\xFF"},
    };
    for (const auto& [what, body] : refused) {
        EXPECT_EQ(versionLine(body), std::nullopt) << what;
        // The body is scripted twice, so a second request would get an answer; the count of one
        // shows that the check stopped by itself.
        ScriptedHttp http({body, body});
        EXPECT_EQ(updateNotice(http, http.now, "2.7", "http://127.0.0.1:1/v.txt", kWeb),
                  std::nullopt)
            << what;
        EXPECT_EQ(http.requests.size(), 1u) << what;
    }
    // 2 + 30 characters make 32, the longest text taken here. One line end is cut off, and an
    // empty body is an empty version rather than a refused one, which is why the empty answers
    // above still cost two requests.
    EXPECT_EQ(versionLine("2." + std::string(30, '8')), "2." + std::string(30, '8'));
    EXPECT_EQ(versionLine("2.\xC3\xBC\r\n"), "2.\xC3\xBC");
    EXPECT_EQ(versionLine(""), "");
}

// Both requests share one deadline from the first sending: the second gets what is left.
TEST(VersionCheck, BothRequestsTogetherEndWithinFiveSeconds) {
    // The first answer uses 3000 of the 5000 ms, so the second request gets 2000. It would need
    // 3000, fails at its deadline, and the clock stands exactly 5000 ms after the start.
    ScriptedHttp slow({"2.8", "2.8"}, 3000);
    const Ticks begin = slow.clock;
    EXPECT_EQ(updateNotice(slow, slow.now, "2.7", "http://127.0.0.1:1/v.txt", kWeb), std::nullopt);
    ASSERT_EQ(slow.requests.size(), 2u);
    EXPECT_EQ(slow.requests[0].deadline_ms, 5000);
    EXPECT_EQ(slow.requests[1].deadline_ms, 2000);
    EXPECT_EQ(slow.clock - begin, msToTicks(5000));

    // Here 2000 ms are used and 3000 left, enough for the second answer, so the notice appears.
    ScriptedHttp quick({"2.8", "2.8"}, 2000);
    EXPECT_EQ(updateNotice(quick, quick.now, "2.7", "http://127.0.0.1:1/v.txt", kWeb), kNotice28);
    ASSERT_EQ(quick.requests.size(), 2u);
    EXPECT_EQ(quick.requests[1].deadline_ms, 3000);
}

// Null and an empty text both fall back to the configured address, while a given address is used
// unchanged.
TEST(VersionCheck, TheEnvironmentRedirectsOnlyTheVersionFile) {
    EXPECT_EQ(updateAddress(nullptr), configuredUpdateAddress());
    EXPECT_EQ(updateAddress(""), configuredUpdateAddress());
    EXPECT_EQ(updateAddress("http://127.0.0.1:8080/files/kavtalversion.txt"),
              "http://127.0.0.1:8080/files/kavtalversion.txt");
}

}  // namespace
}  // namespace marrekstal
