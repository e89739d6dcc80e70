// SPDX-License-Identifier: GPL-3.0-or-later
// The version check through the Qt web client against a real server on 127.0.0.1: the
// requests as sent, the notice for each answer, and every way an answer can fail.
#include "qt/qt_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <QTimer>

#include "local_http_server.h"
#include "qt_test_support.h"

namespace marrekstal {
namespace {

using testing::HttpReply;
using testing::LocalHttpServer;

const std::string kPath = "/files/kavtalversion.txt";
const std::string kWeb = "http://www.example.invalid/";

std::string noticeFor(const std::string& version) {
    return "Neue Version \"" + version + "\" verf\xC3\xBCgbar!\n\rDownload unter: " + kWeb;
}

struct Outcome {
    std::optional<std::string> notice;
    int gets = 0;                       // the check's own requests
    std::vector<std::string> requests;  // what reached the server
    double seconds = 0;
};

// Counts the check's calls of the client it is given.
class CountingHttp : public HttpClient {
  public:
    std::string get(const HttpRequest& request) override {
        ++gets;
        return client.get(request);
    }
    QtHttpClient client;
    int gets = 0;
};

// The check's clock: the steady one, as the console's.
Ticks steadyNow() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count() * kTicksPerMs /
           1000;
}

Outcome checkAgainst(const std::function<HttpReply(const std::string&)>& answer) {
    testing::application();
    LocalHttpServer server(answer);
    CountingHttp http;
    const auto begin = std::chrono::steady_clock::now();
    Outcome outcome;
    outcome.notice = updateNotice(http, steadyNow, "2.7", server.url(kPath), kWeb);
    outcome.gets = http.gets;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    outcome.requests = server.requests();
    return outcome;
}

Outcome checkServing(const HttpReply& reply) {
    return checkAgainst([reply](const std::string&) { return reply; });
}

// The request line and the device client's two headers, each exactly once.
void expectDeviceRequest(const std::string& head, const std::string& what) {
    EXPECT_EQ(head.rfind("GET " + kPath + " HTTP/1.1\r\n", 0), 0u) << what << "\n" << head;
    for (const char* line : {"\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n",
                             "\r\nAccept: text/html, */*\r\n"}) {
        const auto at = head.find(line);
        EXPECT_NE(at, std::string::npos) << what << ": " << line << "\n" << head;
        EXPECT_EQ(head.find(line, at + 1), std::string::npos) << what << ": twice";
    }
}

TEST(QtHttpClient, AnswersOfTheServerGiveTheNoticeOrNothing) {
    const std::string limit_body = "2.8" + std::string(64 * 1024 - 3, 'x');
    struct Case {
        const char* what;
        HttpReply reply;
        int gets;
        std::optional<std::string> notice;
    };
    const std::vector<Case> cases = {
        {"the same version", HttpReply::ok("2.7"), 1, std::nullopt},
        {"a newer one", HttpReply::ok("2.8"), 2, noticeFor("2.8")},
        {"the same with a line end", HttpReply::ok("2.7\r\n"), 1, std::nullopt},
        {"a newer one with a line end", HttpReply::ok("2.8\r\n"), 2, noticeFor("2.8")},
        {"2.10", HttpReply::ok("2.10"), 2, std::nullopt},
        {"an older one", HttpReply::ok("2.6"), 2, std::nullopt},
        {"an empty body", HttpReply::ok(""), 2, std::nullopt},
        {"markup", HttpReply::ok("<b>2.8</b>"), 1, std::nullopt},
        {"a captive portal's page",
         HttpReply::ok("<!DOCTYPE html>\n<html><head><title>Anmeldung</title></head></html>\n"), 1,
         std::nullopt},
        {"10,000 lines", HttpReply::ok([] {
             std::string lines;
             for (int i = 0; i < 10000; ++i) lines += "2.8\r\n";
             return lines;
         }()),
         1, std::nullopt},
        {"a right-to-left override", HttpReply::ok("2.8\xE2\x80\xAE"), 1, std::nullopt},
        {"a NUL", HttpReply::ok(std::string("2.8\0", 4)), 1, std::nullopt},
        {"a body of exactly 64 KiB", HttpReply::ok(limit_body), 1, std::nullopt},
        {"one byte more", HttpReply::ok(limit_body + "x"), 1, std::nullopt},
        {"10 MB", HttpReply::ok("2.8" + std::string(10 * 1000 * 1000, 'x')), 1, std::nullopt},
        {"file missing", HttpReply::status(404, "Not Found", "2.8"), 1, std::nullopt},
        {"server error", HttpReply::status(500, "Internal Server Error", "2.8"), 1, std::nullopt},
        {"a reset connection", HttpReply{HttpReply::Kind::Reset, ""}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const Outcome outcome = checkServing(c.reply);
        EXPECT_EQ(outcome.notice, c.notice) << c.what;
        EXPECT_EQ(outcome.gets, c.gets) << c.what;
        // Qt's transport sends a GET once more by itself when the connection breaks before any
        // answer; anything else reaches the server as the check sent it.
        const int resent = c.reply.kind == HttpReply::Kind::Reset ? 1 : 0;
        EXPECT_GE(static_cast<int>(outcome.requests.size()), c.gets) << c.what;
        EXPECT_LE(static_cast<int>(outcome.requests.size()), c.gets + resent) << c.what;
        for (const std::string& head : outcome.requests) {
            expectDeviceRequest(head, c.what);
        }
        EXPECT_LT(outcome.seconds, 4.0) << c.what;
    }
}

TEST(QtHttpClient, ARedirectIsAFailureAndIsNotFollowed) {
    const Outcome outcome = checkAgainst([](const std::string& head) {
        if (head.rfind("GET /files/neu.txt", 0) == 0) {
            return HttpReply::ok("2.8");
        }
        return HttpReply::status(302, "Found", "", "Location: /files/neu.txt\r\n");
    });
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(outcome.gets, 1);
    ASSERT_EQ(outcome.requests.size(), 1u);
    expectDeviceRequest(outcome.requests[0], "redirect");
}

// A server that holds the start: the check gives up 5 s after sending, and asks no second time.
TEST(QtHttpClient, AServerThatNeverAnswersHoldsTheStartFiveSeconds) {
    const Outcome outcome = checkServing(HttpReply{HttpReply::Kind::Silent, ""});
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(outcome.gets, 1);
    EXPECT_EQ(outcome.requests.size(), 1u);
    EXPECT_GE(outcome.seconds, 4.9);
    EXPECT_LT(outcome.seconds, 6.5);
}

TEST(QtHttpClient, AServerSendingOneByteASecondIsCutOffAtTheDeadline) {
    const Outcome outcome =
        checkServing(HttpReply{HttpReply::Kind::Trickle, HttpReply::ok("2.8").bytes});
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(outcome.gets, 1);
    EXPECT_EQ(outcome.requests.size(), 1u);
    EXPECT_GE(outcome.seconds, 4.9);
    EXPECT_LT(outcome.seconds, 6.5);
}

TEST(QtHttpClient, NoServerNoNameAndNoWebAddressFailWithinTheDeadline) {
    testing::application();
    QtHttpClient http;
    // A port just released on 127.0.0.1: the connection is refused.
    std::string closed_port;
    {
        LocalHttpServer server([](const std::string&) { return HttpReply::ok("2.8"); });
        closed_port = server.url(kPath);
    }
    // A name on the reserved domain never resolves.
    for (const std::string& url :
         {closed_port, std::string("http://marrekstal.invalid" + kPath),
          std::string("file:///etc/hostname"), std::string("data:,2.8"), std::string("kein url")}) {
        HttpRequest request = versionRequest(url);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_THROW(http.get(request), HttpError) << url;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(6500)) << url;
        EXPECT_EQ(updateNotice(http, steadyNow, "2.7", url, kWeb), std::nullopt) << url;
    }
}

}  // namespace
}  // namespace marrekstal

namespace marrekstal {
namespace {

// Two answers of 3 s each: the check ends 5 s after its first request, not 6 s.
TEST(QtHttpClient, TwoSlowAnswersEndWithinFiveSecondsInAll) {
    const Outcome outcome = checkServing(HttpReply::late(3000, "2.8"));
    EXPECT_EQ(outcome.notice, std::nullopt);
    EXPECT_EQ(outcome.gets, 2);
    EXPECT_GE(outcome.seconds, 4.9);
    EXPECT_LT(outcome.seconds, 5.5);
}

// The resident memory this process has had at its peak, in bytes; the peak starts again from
// now when `reset`.
std::size_t peakResident(bool reset = false) {
    if (reset) {
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

// However fast a server sends, the client holds little more than the body limit.
TEST(QtHttpClient, AnEndlessChunkedAnswerIsCutOffWithoutFillingTheMemory) {
    testing::application();
    LocalHttpServer server([](const std::string&) { return HttpReply::endless(); });
    QtHttpClient http;
    // The console thread held up for a moment, as on a busy machine, while the answer pours in.
    QTimer::singleShot(0, [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    const std::size_t before = peakResident(true);
    EXPECT_THROW(http.get(versionRequest(server.url(kPath))), HttpError);
    const std::size_t grown = peakResident() - before;
    EXPECT_LT(grown, 20u * 1024 * 1024) << "the peak grew by " << grown / 1024 << " KiB";
    EXPECT_LT(server.endlessSent(), 32u * 1024 * 1024);
}

}  // namespace
}  // namespace marrekstal
