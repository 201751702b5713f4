/*
 * Takes a picture of one window and delivers it as PNG, to standard output or to a file. The
 * options are first resolved to a single handle, then the output file is opened if one is wanted,
 * and only then is the window captured, encoded and written. Each stage returns either its result
 * or a finished Outcome that says why it failed, and RunCapture passes such an Outcome straight
 * back, so later stages run only on success.
 */
#include "dump/CaptureCommand.h"

#include "base/Error.h"
#include "base/Json.h"
#include "base/Png.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/Texts.h"
#include "core/WindowAtPoint.h"
#include "core/WindowFacts.h"
#include "core/WindowPicture.h"
#include "core/WindowTree.h"
#include "dump/Report.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Dump {

namespace {

using base::Utf8;

// The one window to take, or why there is none.
std::variant<HWND, Outcome> Target(const Options& options)
{
    if (options.find) {
        auto found = FoundWindows(*options.find, false, "--capture takes one");
        if (auto* refused = std::get_if<Outcome>(&found))
            return std::move(*refused);
        // front() relies on FoundWindows giving either a refusal or at least one window.
        return std::get<std::vector<HWND>>(found).front();
    }
    if (options.scope == Options::Scope::At) {
        const HWND at = WindowAtPoint::Picked(options.at);
        if (!at)
            return Failed(base::ToUtf8(base::OwnText(texts::NotFound)));
        return at;
    }
    const HWND window = WindowFacts::WindowHandle(options.window);
    if (!window)
        return NotAWindow(options.window);
    return window;
}

std::string JsonLine(const WindowPicture::Picture& picture)
{
    const RECT& place = picture.place;
    std::string line;
    base::JsonWriter json(line);
    json.BeginObject();
    json.Key("window").Handle(picture.window);
    json.Key("part").String(picture.part == WindowPicture::Part::Client ? "client" : "whole");
    // The four numbers are edges in the order left, top, right, bottom, not a position and a size;
    // the size follows separately, taken from the pixels.
    json.Key("rect").BeginArray().Number(place.left).Number(place.top).Number(place.right).Number(place.bottom);
    json.EndArray();
    json.Key("width").Number(picture.pixels.width);
    json.Key("height").Number(picture.pixels.height);
    json.Key("source").String(WindowPicture::SourceName(picture.source));
    json.EndObject();
    return line + "\n";
}

} // namespace

Outcome RunCapture(const Options& options)
{
    // Finding the window and taking it is one step: a program that does not
    // answer costs it one wait at most.
    WindowText::WaitScope scope;
    auto target = Target(options);
    if (auto* refused = std::get_if<Outcome>(&target))
        return std::move(*refused);
    const HWND window = std::get<HWND>(target);

    // A picture that could not be written is not taken: where it goes is
    // looked at first.
    const bool toStandardOutput = *options.output == kStandardOutput;
    std::optional<base::OutputTarget> output;
    // For standard output the target stays empty; the return further down for that case must
    // therefore come before output->Write.
    if (!toStandardOutput)
        if (auto refused = OpenOutput(options.output, output))
            return std::move(*refused);

    auto captured = Capture(window, options.client);
    if (auto* refused = std::get_if<Outcome>(&captured))
        return std::move(*refused);
    Captured& picture = std::get<Captured>(captured);
    // The PNG bytes take up standard output, so the JSON line is dropped here even when it was
    // asked for.
    if (toStandardOutput)
        return {0, std::move(picture.png), {}, true};
    try {
        output->Write(picture.png);
    } catch (const base::Error& error) {
        return CannotWrite(*options.output, error);
    }
    // With the picture in its file, standard output is free for the JSON line; without --json
    // nothing is printed.
    return {0, options.json ? std::move(picture.jsonLine) : std::string(), {}};
}

std::variant<Captured, Outcome> Capture(HWND window, bool client)
{
    auto taken = WindowPicture::Take(window, client ? WindowPicture::Part::Client : WindowPicture::Part::Whole);
    if (auto* why = std::get_if<std::string>(&taken))
        return Failed(WindowTree::HandleText(window) + " cannot be captured: " + *why);
    // A reference into `taken`, which must outlive both the encoding and the JSON line made from
    // it.
    const WindowPicture::Picture& picture = std::get<WindowPicture::Picture>(taken);
    Captured captured;
    try {
        captured.png = base::EncodePng(picture.pixels);
    } catch (const base::Error& error) {
        return Failed("cannot encode the picture as PNG: " + Utf8(error.Message()));
    }
    // Built whether or not it will be printed, since this routine does not know the output
    // options; the caller decides.
    captured.jsonLine = JsonLine(picture);
    return captured;
}

} // namespace Dump
