#include "dump/Server.h"

#include "base/Version.h"
#include "dump/CommandLine.h"
#include "dump/RequestLines.h"
#include "dump/Tools.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <optional>
#include <variant>

namespace Dump {

namespace {

using Json = nlohmann::ordered_json;

// The protocol's versions that this server speaks, the newest first: a
// client that asks for another one is answered with the newest.
constexpr const char* kProtocolVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

// JSON-RPC's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;

std::string Line(const Json& message)
{
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Error(const Json& id, int code, const std::string& message, const std::optional<std::string>& field = {})
{
    Json error;
    error["code"] = code;
    error["message"] = message;
    if (field)
        error["data"] = {{"field", *field}};
    Json answer;
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    answer["error"] = std::move(error);
    return Line(answer);
}

std::string Result(const Json& id, Json result)
{
    Json answer;
    answer["jsonrpc"] = "2.0";
    answer["id"] = id;
    answer["result"] = std::move(result);
    return Line(answer);
}

Json Initialized(const Json& params)
{
    std::string version = kProtocolVersions[0];
    const std::string asked = params.contains("protocolVersion") ? params.at("protocolVersion").get<std::string>() : "";
    if (std::find(std::begin(kProtocolVersions), std::end(kProtocolVersions), asked) != std::end(kProtocolVersions))
        version = asked;
    Json result;
    result["protocolVersion"] = version;
    result["capabilities"] = {{"tools", {{"listChanged", false}}}};
    result["serverInfo"] = {{"name", "wintree"}, {"version", WINTREE_VERSION_TEXT}};
    result["instructions"] =
        "wintree answers questions about the windows on this desktop: their tree, a window's facts, a search, "
        "the window at a point, the windows by program, a window's messages, and a wait for a window. A window "
        "is named by its handle, as a number or in the forms wintree-dump --window takes.";
    return result;
}

// Bytes as base64 (RFC 4648, with padding), as an image content carries them.
std::string Base64(const std::string& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        const auto byte = [&](size_t i) { return i < left ? static_cast<unsigned char>(bytes[at + i]) : 0u; };
        const unsigned group = byte(0) << 16 | byte(1) << 8 | byte(2);
        text += kDigits[group >> 18 & 63];
        text += kDigits[group >> 12 & 63];
        text += left > 1 ? kDigits[group >> 6 & 63] : '=';
        text += left > 2 ? kDigits[group & 63] : '=';
    }
    return text;
}

const Tools::Tool* FindTool(const std::string& name, const ServeOptions& options)
{
    for (const Tools::Tool& tool : Tools::Table())
        if (name == tool.name && !(options.readOnly && tool.changes))
            return &tool;
    return nullptr;
}

Json ToolsListed(const ServeOptions& options)
{
    Json tools = Json::array();
    for (const Tools::Tool& tool : Tools::Table())
        if (!(options.readOnly && tool.changes))
            tools.push_back(Tools::Listing(tool));
    return {{"tools", std::move(tools)}};
}

std::string Call(const Json& id, const Json& params, const ServeOptions& options,
                 const std::function<bool()>& interrupted)
{
    if (!params.contains("name") || !params.at("name").is_string())
        return Error(id, kInvalidParams, "name: the tool's name is missing", "name");
    const std::string name = params.at("name").get<std::string>();
    const Tools::Tool* tool = FindTool(name, options);
    if (!tool) {
        const bool offered = std::any_of(Tools::Table().begin(), Tools::Table().end(),
                                         [&](const Tools::Tool& row) { return name == row.name; });
        return Error(id, kInvalidParams,
                     offered ? "name: " + name + " changes windows, and this server is read-only (--read-only)"
                             : "name: no tool " + name,
                     "name");
    }
    const Json none = Json::object();
    const Json& arguments = params.contains("arguments") ? params.at("arguments") : none;
    if (!arguments.is_object())
        return Error(id, kInvalidParams, "arguments: not an object", "arguments");
    if (auto misfit = Tools::Check(*tool, arguments))
        return Error(id, kInvalidParams, misfit->message, misfit->field);
    const Tools::Answer answer = tool->answer(arguments, {interrupted});
    Json result;
    result["content"] = Json::array({{{"type", "text"}, {"text", answer.text}}});
    if (!answer.png.empty())
        result["content"].push_back({{"type", "image"}, {"data", Base64(answer.png)}, {"mimeType", "image/png"}});
    if (!answer.failed)
        result["structuredContent"] = answer.structured;
    result["isError"] = answer.failed;
    return Result(id, std::move(result));
}

} // namespace

bool IsServeCommand(const std::vector<std::wstring>& args, ServeOptions& options)
{
    const auto parsed = ParseCommandLine(args);
    const auto* given = std::get_if<Options>(&parsed);
    if (!given || !given->serve || given->help || given->version)
        return false;
    options.readOnly = given->readOnly;
    return true;
}

std::optional<std::string> AnswerLine(const std::string& line, bool tooLong, const ServeOptions& options,
                                      const std::function<bool()>& interrupted)
{
    if (tooLong)
        return Error(nullptr, kInvalidRequest,
                     "the request is longer than " + std::to_string(RequestLines::kBound) + " bytes");
    // Without exceptions: a line that is not JSON is a parse error, not a throw.
    const Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded())
        return Error(nullptr, kParseError, "not JSON");
    if (!message.is_object())
        return Error(nullptr, kInvalidRequest, "not a JSON-RPC message: one object a line");
    const bool hasId = message.contains("id");
    const Json id = hasId ? message.at("id") : Json();
    if (hasId && !id.is_string() && !id.is_number_integer())
        return Error(nullptr, kInvalidRequest, "id: neither a text nor a whole number");
    if (!message.contains("jsonrpc") || message.at("jsonrpc") != "2.0")
        return Error(hasId ? id : Json(), kInvalidRequest, "jsonrpc: not \"2.0\"");
    if (!message.contains("method")) {
        // An answer from the client: this server asks it nothing.
        if (message.contains("result") || message.contains("error"))
            return std::nullopt;
        return Error(hasId ? id : Json(), kInvalidRequest, "method: missing");
    }
    if (!message.at("method").is_string())
        return Error(hasId ? id : Json(), kInvalidRequest, "method: not a text");
    // A notification (notifications/initialized, notifications/cancelled...)
    // has no answer, and none of them asks this server for anything.
    if (!hasId)
        return std::nullopt;
    const std::string method = message.at("method").get<std::string>();
    const Json none = Json::object();
    const Json& params = message.contains("params") ? message.at("params") : none;
    if (!params.is_object())
        return Error(id, kInvalidParams, "params: not an object", "params");
    try {
        if (method == "initialize") {
            if (params.contains("protocolVersion") && !params.at("protocolVersion").is_string())
                return Error(id, kInvalidParams, "protocolVersion: not a text", "protocolVersion");
            return Result(id, Initialized(params));
        }
        if (method == "ping")
            return Result(id, Json::object());
        if (method == "tools/list")
            return Result(id, ToolsListed(options));
        if (method == "tools/call")
            return Call(id, params, options, interrupted);
    } catch (const std::exception& error) {
        return Error(id, kInternalError, error.what());
    }
    return Error(id, kMethodNotFound, "no method " + method);
}

int Serve(HANDLE input, const ServeOptions& options, const std::function<bool(const std::string&)>& write,
          const std::function<bool()>& interrupted)
{
    RequestLines lines(input);
    for (;;) {
        if (interrupted && interrupted())
            return 0;
        RequestLine line;
        switch (lines.Next(line, 50)) {
        case RequestLines::Wait::Ended:
            return 0;
        case RequestLines::Wait::TimedOut:
            continue;
        case RequestLines::Wait::Line:
            break;
        }
        // A blank line is no message.
        if (!line.tooLong && line.text.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (auto answer = AnswerLine(line.text, line.tooLong, options, interrupted))
            if (!write(*answer + "\n"))
                return 1;
    }
}

} // namespace Dump
