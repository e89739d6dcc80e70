// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <string>

#include "render/timeline.h"
#include "runtime/utf8.h"

namespace marrekstal {

namespace {

// The drawing's scale: 150 px a second gives a 70 ms tone room for its digit.
constexpr double kPixelsPerSecond = 150;
constexpr double kLeft = 72;
constexpr double kRight = 36;
constexpr double kTargetTop = 6;
constexpr double kPlotTop = 56;
constexpr double kPlotHeight = 300;
constexpr double kPlotBottom = kPlotTop + kPlotHeight;
constexpr int kTopFrequency = 2800;
constexpr int kFrequencyStep = 500;
constexpr double kPhaseRow = kPlotBottom + 22;
constexpr double kClipTop = kPlotBottom + 34;
constexpr double kClipHeight = 22;
constexpr double kAxis = kClipTop + kClipHeight + 18;
constexpr double kLegendRow = kAxis + 56;
constexpr double kHeight = kLegendRow + 14;
constexpr double kBarHeight = 6;

std::string number(double value, int decimals = 1) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Text for XML: the five special characters as entities; characters XML cannot hold and bytes
// that are not UTF-8 as the replacement character.
std::string xmlText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Decoded c = utf8Decode(text, at);
        const std::string_view bytes = text.substr(at, c.length);
        at += c.length;
        if (!c.code_point || (*c.code_point < 0x20 && *c.code_point != '\t') ||
            *c.code_point == 0xFFFE || *c.code_point == 0xFFFF) {
            out += "�";
            continue;
        }
        switch (*c.code_point) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += bytes;
        }
    }
    return out;
}

class Drawing {
  public:
    explicit Drawing(const Timeline& timeline) : timeline_(timeline) {}

    double seconds(Ticks t) const {
        return static_cast<double>(t - timeline_.origin) / static_cast<double>(kTicksPerSecond);
    }
    double x(Ticks t) const { return kLeft + seconds(t) * kPixelsPerSecond; }
    static double y(int frequency) { return kPlotBottom - kPlotHeight * frequency / kTopFrequency; }
    double width() const { return x(timeline_.end) + kRight; }

    // The start and length in seconds, to the microsecond: well within one sample.
    std::string times(Ticks start, Ticks length) const {
        return " data-start=\"" + number(seconds(start), 6) + "\" data-length=\"" +
               number(static_cast<double>(length) / kTicksPerSecond, 6) + "\"";
    }

    void text(double at_x, double at_y, const std::string& words, const char* cls,
              const char* anchor = "middle") {
        svg_ += "<text class=\"" + std::string(cls) + "\" x=\"" + number(at_x) + "\" y=\"" +
                number(at_y) + "\" text-anchor=\"" + anchor + "\">" + xmlText(words) + "</text>\n";
    }
    void line(double x1, double y1, double x2, double y2, const char* cls) {
        svg_ += "<line class=\"" + std::string(cls) + "\" x1=\"" + number(x1) + "\" y1=\"" +
                number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) + "\"/>\n";
    }
    void rect(double rx, double ry, double rw, double rh, const std::string& cls,
              const std::string& attributes = "") {
        svg_ += "<rect class=\"" + cls + "\" x=\"" + number(rx, 2) + "\" y=\"" + number(ry, 2) +
                "\" width=\"" + number(rw, 2) + "\" height=\"" + number(rh, 2) + "\"" + attributes +
                "/>\n";
    }

    void axes() {
        for (int f = 0; f <= kTopFrequency; f += kFrequencyStep) {
            line(kLeft, y(f), width() - kRight, y(f), "grid");
            text(kLeft - 6, y(f) + 4, std::to_string(f), "scale", "end");
        }
        svg_ += "<text class=\"axis-title\" text-anchor=\"middle\" transform=\"translate(18 " +
                number(kPlotTop + kPlotHeight / 2) + ") rotate(-90)\">Frequenz in Hz</text>\n";
        line(kLeft, kAxis, width() - kRight, kAxis, "axis");
        const double duration = seconds(timeline_.end);
        for (int tenth = 0; tenth <= duration * 10 + 1e-9; ++tenth) {
            const double at = kLeft + tenth / 10.0 * kPixelsPerSecond;
            const bool whole = tenth % 10 == 0;
            line(at, kAxis, at, kAxis + (whole ? 6 : 3), "axis");
            if (whole) {
                text(at, kAxis + 18, std::to_string(tenth / 10), "scale");
            }
        }
        text(kLeft + duration * kPixelsPerSecond / 2, kAxis + 34, "Zeit in s", "axis-title");
    }

    void bars() {
        for (const TimelineBar& bar : timeline_.bars) {
            const double bx = x(bar.start);
            const double bw = static_cast<double>(bar.length) * kPixelsPerSecond / kTicksPerSecond;
            const bool tone = bar.kind != TimelineBar::Kind::DoubleTone;
            rect(bx, y(bar.frequency) - kBarHeight / 2, bw, kBarHeight,
                 tone ? (bar.kind == TimelineBar::Kind::RepeatTone ? "tone repeat" : "tone")
                      : "double-tone",
                 times(bar.start, bar.length) + " data-frequency=\"" +
                     std::to_string(bar.frequency) + "\"");
            if (tone) {
                text(bx + bw / 2, y(bar.frequency) - kBarHeight, bar.label, "digit");
            } else {
                text(bx + 4, y(bar.frequency) - kBarHeight, bar.label, "frequency", "start");
            }
        }
    }

    // Each stretch is a group with its times, its shape and its label, so a reader finds all
    // three together.
    void spans() {
        for (const TimelineSpan& span : timeline_.spans) {
            const double sx = x(span.start);
            const double sw = static_cast<double>(span.length) * kPixelsPerSecond / kTicksPerSecond;
            svg_ += "<g class=\"" + std::string(lane_class(span.lane)) + "\"" +
                    times(span.start, span.length) + ">\n";
            switch (span.lane) {
                case TimelineLane::Call:
                    // A small gap at each end keeps neighbouring stretches apart.
                    rect(sx + 1, kPhaseRow - 2, std::max(sw - 2, 1.0), 4, "phase");
                    text(sx + sw / 2, kPhaseRow - 6, span.label, "phase-label");
                    break;
                case TimelineLane::Code:
                    text(sx, kPlotTop - 8, span.label, "code-label", "start");
                    break;
                case TimelineLane::Clip:
                    rect(sx, kClipTop, sw, kClipHeight, "block");
                    text(sx + 4, kClipTop + 15, span.label, "block-label", "start");
                    break;
                case TimelineLane::Target:
                    rect(sx, kTargetTop, sw, 24, "block");
                    text(sx + 4, kTargetTop + 16, span.label, "block-label", "start");
                    break;
                case TimelineLane::Band:
                    // Its label at the foot of the plot, below every tone and double tone.
                    rect(sx, kPlotTop, sw, kPlotHeight, "band-area");
                    text(sx + 4, kPlotBottom - 6, span.label, "band-label", "start");
                    break;
            }
            svg_ += "</g>\n";
        }
    }

    // What each colour stands for, in one row under the time axis.
    void legend() {
        struct Entry {
            const char* cls;
            const char* label;
        };
        static constexpr Entry kEntries[] = {
            {"legend-tone", "Ton des Rufs"}, {"legend-repeat", "Wiederholton W"},
            {"legend-double", "Doppelton"},  {"legend-clip", "Klang"},
            {"legend-target", "Ziel"},       {"legend-band", "Funkgerät getastet"},
        };
        svg_ += "<g class=\"legend\">\n";
        double at = kLeft;
        for (const Entry& entry : kEntries) {
            rect(at, kLegendRow - 9, 14, 10, entry.cls);
            text(at + 18, kLegendRow, entry.label, "legend-label", "start");
            at += 40 + 7.0 * static_cast<double>(utf8Length(entry.label));
        }
        svg_ += "</g>\n";
    }

    static const char* lane_class(TimelineLane lane) {
        switch (lane) {
            case TimelineLane::Call:
                return "phase";
            case TimelineLane::Code:
                return "code";
            case TimelineLane::Clip:
                return "clip";
            case TimelineLane::Target:
                return "target";
            case TimelineLane::Band:
                return "band";
        }
        return "";
    }

    std::string document() {
        const std::string w = number(width(), 0);
        std::string head =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            w + "\" height=\"" + number(kHeight, 0) + "\" viewBox=\"0 0 " + w + " " +
            number(kHeight, 0) +
            "\">\n"
            "<style>\n"
            "text { font-family: 'DejaVu Sans', 'Liberation Sans', sans-serif; font-size: 11px; "
            "fill: #222; }\n"
            ".axis-title { font-size: 12px; }\n"
            ".grid { stroke: #ddd; stroke-width: 1; }\n"
            ".axis { stroke: #444; stroke-width: 1; }\n"
            ".tone { fill: #1f5fa8; }\n"
            ".repeat { fill: #d07a12; }\n"
            ".double-tone { fill: #b0302c; }\n"
            ".phase { fill: #999; }\n"
            ".phase-label { fill: #555; }\n"
            ".code-label { font-weight: bold; }\n"
            ".clip .block { fill: #dcefd8; stroke: #4e8a44; }\n"
            ".target .block { fill: #eeeeee; stroke: #777; }\n"
            ".band-area { fill: #f3c94c; fill-opacity: 0.25; }\n"
            ".legend-tone { fill: #1f5fa8; }\n"
            ".legend-repeat { fill: #d07a12; }\n"
            ".legend-double { fill: #b0302c; }\n"
            ".legend-band { fill: #f3c94c; fill-opacity: 0.25; stroke: #c9a233; }\n"
            ".legend-clip { fill: #dcefd8; stroke: #4e8a44; }\n"
            ".legend-target { fill: #eeeeee; stroke: #777; }\n"
            "</style>\n"
            "<rect x=\"0\" y=\"0\" width=\"" +
            w + "\" height=\"" + number(kHeight, 0) + "\" fill=\"#fff\"/>\n";
        svg_ = std::move(head);
        axes();
        spans();
        bars();
        legend();
        svg_ += "</svg>\n";
        return std::move(svg_);
    }

  private:
    const Timeline& timeline_;
    std::string svg_;
};

}  // namespace

std::string timelineSvg(const Timeline& timeline) {
    return Drawing(timeline).document();
}

}  // namespace marrekstal
