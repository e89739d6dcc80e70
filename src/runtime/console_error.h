// SPDX-License-Identifier: GPL-3.0-or-later
// An error that no console operation handles: it carries the German text that the
// operator sees in a message box, and the dispatch point hands it to the error sink.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace marrekstal {

class ConsoleError : public std::runtime_error {
  public:
    explicit ConsoleError(const std::string& text) : std::runtime_error(text), text_(text) {}
    // The whole text; what() ends at the first NUL byte a value from the file may carry.
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Where unhandled errors end up: a message box in the program, a list in tests.
class ErrorSink {
  public:
    virtual ~ErrorSink() = default;
    virtual void report(const std::string& text) = 0;
};

// A sink that keeps every text in order, for the render tool and the tests, where no one is
// there to read a message box.
class RecordingErrorSink : public ErrorSink {
  public:
    void report(const std::string& text) override {
        texts.push_back(text);
        if (while_shown) {
            while_shown();
        }
    }
    std::vector<std::string> texts;
    std::function<void()> while_shown;  // what happens while the message box would be open
};

}  // namespace marrekstal
