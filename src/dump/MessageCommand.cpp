#include "dump/MessageCommand.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/MessageLog.h"
#include "core/MessageText.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace Dump {

namespace {

using MessageRecordFormat::Record;

struct MessageOptions {
    HWND window = nullptr;
    bool children = false;
    std::optional<unsigned long> seconds;
    bool json = false;
    std::optional<std::wstring> output;
    std::uint32_t ring = MessageLog::kDefaultCapacity;
};

std::string Utf8(std::wstring_view text)
{
    return base::FromWide(text, CP_UTF8);
}

std::optional<unsigned long> Count(std::wstring_view text, unsigned long limit)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    unsigned long value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    if (value == 0 || value > limit)
        return std::nullopt;
    return value;
}

std::variant<MessageOptions, UsageError> Parse(const std::vector<std::wstring>& args)
{
    MessageOptions options;
    std::vector<std::wstring> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool takesValue = arg == L"--messages" || arg == L"--seconds" || arg == L"--output" || arg == L"--ring";
        const bool flag = arg == L"--children" || arg == L"--json";
        if (!takesValue && !flag) {
            if (arg.size() > 1 && arg[0] == L'-')
                return UsageError{Utf8(arg) + " cannot be used with --messages"};
            return UsageError{"unexpected argument " + Utf8(arg)};
        }
        for (const std::wstring& earlier : seen)
            if (earlier == arg)
                return UsageError{Utf8(arg) + " is given more than once"};
        seen.push_back(arg);
        if (arg == L"--children") {
            options.children = true;
            continue;
        }
        if (arg == L"--json") {
            options.json = true;
            continue;
        }
        if (i + 1 >= args.size())
            return UsageError{Utf8(arg) + " needs a value"};
        const std::wstring& value = args[++i];
        if (arg == L"--messages") {
            const auto handle = ParseHandle(value);
            if (!handle)
                return UsageError{"--messages " + Utf8(value) + ": not a window handle"};
            options.window = reinterpret_cast<HWND>(*handle);
        } else if (arg == L"--seconds") {
            options.seconds = Count(value, 86400u * 366);
            if (!options.seconds)
                return UsageError{"--seconds " + Utf8(value) + ": not a number of seconds from 1 on"};
        } else if (arg == L"--ring") {
            const auto records = Count(value, 1u << 24);
            if (!records || *records < 2)
                return UsageError{"--ring " + Utf8(value) + ": not a number of records from 2 to 16777216"};
            options.ring = static_cast<std::uint32_t>(*records);
        } else {
            if (value.empty())
                return UsageError{"--output needs a file name"};
            options.output = value;
        }
    }
    return options;
}

std::string HexNumber(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string Milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
}

std::string JsonString(const std::string& utf8)
{
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One message, one line.
std::string Line(const Record& record, double ms, const std::string& name, bool json)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(record.window));
    const bool returned = record.kind == MessageRecordFormat::kReturned;
    const auto decoded = MessageText::Decoded(record);
    std::string line;
    if (json) {
        line = "{\"time\": " + Milliseconds(ms);
        line += ", \"window\": " + std::to_string(static_cast<long long>(record.window));
        line += ", \"kind\": \"" + std::string(MessageText::KindWord(record.kind)) + "\"";
        line += ", \"message\": " + std::to_string(record.message);
        line += ", \"name\": " + JsonString(name);
        line += ", \"wParam\": " + std::to_string(static_cast<unsigned long long>(record.wParam));
        line += ", \"lParam\": " + std::to_string(static_cast<long long>(record.lParam));
        if (returned)
            line += ", \"result\": " + std::to_string(static_cast<long long>(record.result));
        if (!decoded.empty()) {
            line += ", \"decoded\": {";
            for (size_t i = 0; i < decoded.size(); ++i) {
                line += (i ? ", " : "") + JsonString(decoded[i].key) + ": ";
                line += decoded[i].text ? JsonString(decoded[i].value) : decoded[i].value;
            }
            line += "}";
        }
        line += "}\n";
        return line;
    }
    line = Milliseconds(ms) + "\t" + WindowTree::HandleText(window) + "\t" + MessageText::KindWord(record.kind) +
           "\t" + HexNumber(record.message) + "\t" + name + "\twParam=" + HexNumber(record.wParam) +
           "\tlParam=" + HexNumber(record.lParam);
    if (returned)
        line += "\tresult=" + std::to_string(static_cast<long long>(record.result));
    for (const MessageText::Field& field : decoded)
        line += "\t" + field.key + "=" + (field.text ? JsonString(field.value) : field.value);
    line += "\n";
    return line;
}

Outcome Failed(std::string cause)
{
    return {1, {}, "wintree-dump: " + cause + "\n"};
}

} // namespace

bool IsMessagesCommand(const std::vector<std::wstring>& args)
{
    for (const std::wstring& arg : args)
        if (arg == L"--messages")
            return true;
    return false;
}

Outcome RunMessages(const std::vector<std::wstring>& args, const std::function<bool(const std::string&)>& write,
                    const std::function<bool()>& stopped)
{
    const auto parsed = Parse(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return {2, {}, "wintree-dump: " + usage->message + "\n" + Usage};
    const MessageOptions& options = std::get<MessageOptions>(parsed);

    auto started = MessageLog::Logger::Start({options.window, options.children, options.ring});
    if (const auto* refusal = std::get_if<MessageLog::Refusal>(&started))
        return Failed(refusal->reason);
    MessageLog::Logger& logger = *std::get<std::unique_ptr<MessageLog::Logger>>(started);

    // With --output everything goes to the file at the end, whole or not at all.
    std::string kept;
    const auto put = [&](const std::string& text) {
        if (options.output) {
            kept += text;
            return true;
        }
        return text.empty() || write(text);
    };
    MessageText::Namer namer;
    std::uint64_t count = 0;
    const auto drain = [&] {
        std::string batch;
        const std::uint64_t taken = logger.Drain([&](const Record& record) {
            batch += Line(record, logger.Milliseconds(record), namer.Name(record), options.json);
        });
        count += taken;
        return put(batch);
    };
    const ULONGLONG start = GetTickCount64();
    bool written = true;
    for (;;) {
        const bool over = stopped() || !logger.WindowAlive() ||
                          (options.seconds && GetTickCount64() - start >= *options.seconds * 1000ull);
        if (over)
            break;
        const std::uint64_t before = count;
        if (!(written = drain()))
            break;
        if (count == before)
            Sleep(2);
    }
    logger.Stop();
    if (written)
        written = drain();
    const std::uint64_t dropped = logger.Dropped();
    std::string end = options.json ? "{\"end\": true, \"count\": " + std::to_string(count) +
                                         ", \"dropped\": " + std::to_string(dropped) + "}\n"
                                   : "end\tcount=" + std::to_string(count) + "\tdropped=" + std::to_string(dropped) + "\n";
    if (written)
        written = put(end);
    if (!written)
        return Failed("cannot write to standard output: " + Utf8(base::SystemErrorText(GetLastError())));
    Outcome outcome;
    if (dropped)
        outcome.errors = "wintree-dump: " + std::to_string(dropped) + " messages were dropped: the log's ring was full\n";
    if (options.output) {
        try {
            base::WriteWholeFile(*options.output, kept);
        } catch (const base::Error& error) {
            return Failed("cannot write " + Utf8(*options.output) + ": " +
                          Utf8(base::SystemErrorText(error.Code())));
        }
    }
    return outcome;
}

} // namespace Dump
