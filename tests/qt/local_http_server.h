// SPDX-License-Identifier: GPL-3.0-or-later
// A real HTTP server on 127.0.0.1 for the web client's tests: one connection at a time on its
// own thread, answering each request as the test says: a whole answer, silence, a reset
// connection, an answer trickled out one byte a second, a whole answer after a wait, or a
// chunked body that never ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace marrekstal::testing {

struct HttpReply {
    enum class Kind { Whole, Silent, Reset, Trickle, Late, Endless };
    Kind kind = Kind::Whole;
    std::string bytes;  // the whole answer, status line and headers included
    int late_ms = 0;    // Late: the wait before the answer

    // A complete answer with that status and body; the connection closes after it.
    static HttpReply status(int code, const std::string& reason, const std::string& body,
                            const std::string& extra_headers = "") {
        return {Kind::Whole, "HTTP/1.1 " + std::to_string(code) + " " + reason +
                                 "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n" + extra_headers +
                                 "Connection: close\r\n\r\n" + body};
    }
    static HttpReply ok(const std::string& body) { return status(200, "OK", body); }
    static HttpReply late(int ms, const std::string& body) {
        HttpReply reply = ok(body);
        reply.kind = Kind::Late;
        reply.late_ms = ms;
        return reply;
    }
    // Chunks of "2.8" and filler as fast as the client takes them, until it leaves.
    static HttpReply endless() {
        return {
            Kind::Endless,
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"};
    }
};

class LocalHttpServer {
  public:
    // `answer` gets the request's head (request line and headers) and says how to reply.
    explicit LocalHttpServer(std::function<HttpReply(const std::string& head)> answer)
        : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("test server: no port on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The body bytes an endless answer got out before the client left.
    std::size_t endlessSent() const { return endless_sent_; }

    // The heads of the requests received so far.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    static constexpr int kStepMs = 20;
    // No client of these tests takes longer; a test whose client hangs fails instead of
    // hanging the run.
    static constexpr auto kPatience = std::chrono::seconds(30);

    // Waits up to kStepMs for the socket; false when the server is stopping.
    bool wait(int fd, short events, short& revents) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, kStepMs);
        revents = n > 0 ? p.revents : 0;
        return !stop_;
    }

    // True when the peer has closed its side (or the connection broke).
    bool peerGone(int fd) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    void serve() {
        while (!stop_) {
            short revents = 0;
            if (!wait(listener_, POLLIN, revents) || !(revents & POLLIN)) {
                continue;
            }
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                handle(fd);
            }
        }
    }

    void handle(int fd) {
        const auto give_up = std::chrono::steady_clock::now() + kPatience;
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            short revents = 0;
            if (!wait(fd, POLLIN, revents) || std::chrono::steady_clock::now() > give_up) {
                ::close(fd);
                return;
            }
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) {
                    ::close(fd);
                    return;
                }
                head.append(buffer, static_cast<std::size_t>(n));
            }
        }
        head.resize(head.find("\r\n\r\n") + 2);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(head);
        }
        const HttpReply reply = answer_(head);
        switch (reply.kind) {
            case HttpReply::Kind::Whole:
                sendAll(fd, reply.bytes);
                ::shutdown(fd, SHUT_WR);
                lingerUntilGone(fd);
                break;
            case HttpReply::Kind::Silent:
                lingerUntilGone(fd);
                break;
            case HttpReply::Kind::Reset: {
                const linger now{1, 0};  // closing with no linger time sends a reset
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
                break;
            }
            case HttpReply::Kind::Late:
                if (pause(fd, reply.late_ms)) {
                    sendAll(fd, reply.bytes);
                    ::shutdown(fd, SHUT_WR);
                    lingerUntilGone(fd);
                }
                break;
            case HttpReply::Kind::Endless: {
                sendAll(fd, reply.bytes);
                const std::string data(64 * 1024, 'x');
                char size[16];
                std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
                const std::string chunk = size + data + "\r\n";
                while (!stop_ && sendAll(fd, chunk)) {
                    endless_sent_ += data.size();
                }
                break;
            }
            case HttpReply::Kind::Trickle:
                for (char byte : reply.bytes) {
                    if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || !pause(fd, 1000)) {
                        break;
                    }
                }
                break;
        }
        ::close(fd);
    }

    // False when the client gave up or the server stops before all of it is out.
    bool sendAll(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            short revents = 0;
            if (!wait(fd, POLLOUT, revents) || (revents & (POLLERR | POLLHUP))) {
                return false;
            }
            if (revents & POLLOUT) {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    return false;
                }
                sent += n > 0 ? static_cast<std::size_t>(n) : 0;
            }
        }
        return true;
    }

    // Waits `ms` unless the client leaves or the server stops; false then.
    bool pause(int fd, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            short revents = 0;
            if (!wait(-1, 0, revents) || peerGone(fd)) {
                return false;
            }
        }
        return true;
    }

    // Keeps the connection until the client closes it, the server stops, or patience ends.
    void lingerUntilGone(int fd) {
        const auto give_up = std::chrono::steady_clock::now() + kPatience;
        char buffer[4096];
        while (!stop_ && std::chrono::steady_clock::now() < give_up) {
            short revents = 0;
            if (!wait(fd, POLLIN, revents)) {
                return;
            }
            if ((revents & (POLLIN | POLLHUP | POLLERR)) &&
                ::recv(fd, buffer, sizeof(buffer), 0) <= 0) {
                return;
            }
        }
    }

    std::function<HttpReply(const std::string&)> answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> endless_sent_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace marrekstal::testing
