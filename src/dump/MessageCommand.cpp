#include "dump/MessageCommand.h"

#include "base/Error.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/WholeFile.h"
#include "core/MessageLog.h"
#include "core/MessageText.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"
#include "dump/Report.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace Dump {

namespace {

using MessageRecord::Record;

using base::HexNumber;
using base::Milliseconds;
using base::Utf8;

} // namespace

std::string MessageLine(const Record& record, double ms, const std::string& name, bool json)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(record.window));
    const bool returned = record.kind == MessageRecord::kReturned;
    const auto decoded = MessageText::Decoded(record);
    std::string line;
    if (json) {
        base::JsonWriter out(line);
        out.BeginObject();
        out.Key("time").Raw(Milliseconds(ms));
        // The record's handle field: the handle widened with its sign, as
        // the tree writes it, whichever hook wrote it.
        out.Key("window").Number(static_cast<std::int64_t>(record.window));
        out.Key("kind").String(MessageText::KindWord(record.kind));
        out.Key("message").Number(record.message);
        out.Key("name").String(name);
        out.Key("wParam").Number(record.wParam);
        out.Key("lParam").Number(static_cast<std::int64_t>(record.lParam));
        if (returned) {
            const char* notKnown = MessageText::ResultNotKnown(record);
            out.Key("result");
            notKnown ? out.Null() : out.Number(record.result);
            if (notKnown)
                out.Key("resultNotKnown").String(notKnown);
        }
        if (!decoded.empty()) {
            out.Key("decoded").BeginObject();
            // A number stands as the words wrote it.
            for (const MessageText::Field& field : decoded) {
                out.Key(field.key);
                field.text ? out.String(field.value) : out.Raw(field.value);
            }
            out.EndObject();
        }
        out.EndObject();
        line += "\n";
        return line;
    }
    line = Milliseconds(ms) + "\t" + WindowTree::HandleText(window) + "\t" + MessageText::KindWord(record.kind) + "\t" +
           HexNumber(record.message) + "\t" + name + "\twParam=" + HexNumber(record.wParam) +
           "\tlParam=" + HexNumber(record.lParam);
    if (returned)
        line += "\tresult=" + MessageText::ResultText(record);
    if (!decoded.empty())
        line.append(1, '\t').append(MessageText::DecodedText(decoded, "\t", base::JsonString));
    line += "\n";
    return line;
}

std::string EndLine(const LogEnd& end, bool json)
{
    std::string line;
    if (!json) {
        line = "end\tcount=" + std::to_string(end.count) + "\tdropped=" + std::to_string(end.dropped);
        if (end.filtered || end.counted)
            line += "\tleftOut=" + std::to_string(end.leftOut);
        for (size_t i = 0; i < end.threadsNotLogged.size(); ++i)
            line.append(i ? "," : "\tthreadsNotLogged=").append(std::to_string(end.threadsNotLogged[i]));
        // With the counts, each name as name=logged, or name=logged/leftOut
        // when some were left out.
        if (end.counted)
            for (const auto& [name, count] : end.counts) {
                line += '\t';
                line += name;
                line += '=';
                line += std::to_string(count.logged);
                if (count.leftOut) {
                    line += '/';
                    line += std::to_string(count.leftOut);
                }
            }
        return line + "\n";
    }
    base::JsonWriter out(line);
    out.BeginObject().Key("end").Bool(true).Key("count").Number(end.count).Key("dropped").Number(end.dropped);
    if (end.filtered || end.counted)
        out.Key("leftOut").Number(end.leftOut);
    if (!end.threadsNotLogged.empty()) {
        out.Key("threadsNotLogged").BeginArray();
        for (const DWORD thread : end.threadsNotLogged)
            out.Number(thread);
        out.EndArray();
    }
    if (end.counted) {
        out.Key("counts").BeginObject();
        for (const auto& [name, count] : end.counts) {
            out.Key(name).BeginObject().Key("logged").Number(count.logged);
            out.Key("leftOut").Number(count.leftOut).EndObject();
        }
        out.EndObject();
    }
    out.EndObject();
    return line + "\n";
}

bool IsMessagesCommand(const std::vector<std::wstring>& args)
{
    // A bad command line is told by the tree's dump, which says what is wrong.
    const auto parsed = ParseCommandLine(args);
    const auto* options = std::get_if<Options>(&parsed);
    return options && options->messages;
}

std::variant<LogEnd, Outcome> RunLog(const Options& options, const LogSink& sink, const Stops& stops)
{
    MessageLog::Options logged{options.messages.value_or(nullptr), options.messageScope,
                               options.ring.value_or(MessageLog::kDefaultCapacity)};
    logged.process = options.processId.value_or(0);
    logged.choice = options.choice;
    auto started = MessageLog::Logger::Start(logged);
    if (const auto* refusal = std::get_if<MessageLog::Refusal>(&started))
        return Failed(refusal->reason);
    MessageLog::Logger& logger = *std::get<std::unique_ptr<MessageLog::Logger>>(started);

    MessageText::Namer namer;
    LogEnd end;
    end.filtered = !options.choice.Empty();
    end.counted = options.counts;
    // With --max, the messages after the first N are not handed on.
    const auto full = [&] { return options.max && end.count >= *options.max; };
    // A drain takes at most a ring's worth: a program that writes as fast as
    // this reads cannot keep the checks below from running.
    const auto drain = [&] {
        const std::uint64_t before = end.count;
        logger.Drain([&](const Record& record) {
            if (full())
                return;
            ++end.count;
            const std::string name = namer.Name(record);
            if (end.counted)
                ++end.counts[name].logged;
            sink.message(record, logger.Milliseconds(record), name);
        });
        return end.count - before;
    };
    // The ring is read every few milliseconds, at once again only while
    // records keep coming in numbers; and the window is asked after at most
    // every 100 ms. Under Wine each question about another program's window
    // is a round trip to the wineserver, which the logged program needs for
    // every hook call: asked at every read while records trickle in, it
    // would take turns with the logged program message by message.
    constexpr std::uint64_t kBusyDrain = 256;
    constexpr ULONGLONG kWindowCheckMs = 100;
    const ULONGLONG start = GetTickCount64();
    ULONGLONG windowChecked = start;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // With --seconds the log runs its time whatever standard input does.
        bool over =
            (stops.interrupted && stops.interrupted()) || full() ||
            (options.seconds ? now - start >= *options.seconds * 1000ull : stops.inputEnded && stops.inputEnded());
        if (!over && now - windowChecked >= kWindowCheckMs) {
            windowChecked = now;
            over = !logger.Alive();
        }
        if (over)
            break;
        const std::uint64_t taken = drain();
        if (!(end.written = sink.flush()))
            break;
        if (taken < kBusyDrain)
            Sleep(2);
    }
    logger.Stop();
    // The tail: what was written before the hooks went, a ring's worth at most.
    if (end.written) {
        drain();
        end.written = sink.flush();
    }
    end.dropped = logger.Dropped();
    end.threadsNotLogged = logger.ThreadsNotLogged();
    std::uint64_t uncounted = 0;
    for (const MessageFilter::LeftOut& leftOut : logger.LeftOut(uncounted)) {
        end.leftOut += leftOut.count;
        if (end.counted)
            end.counts[leftOut.name].leftOut += leftOut.count;
    }
    end.leftOut += uncounted;
    return end;
}

Outcome RunMessages(const std::vector<std::wstring>& args, const std::function<bool(const std::string&)>& write,
                    const Stops& stops)
{
    const auto parsed = ParseCommandLine(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return {2, {}, "wintree-dump: " + usage->message + "\n" + UsageHint};
    const Options& options = std::get<Options>(parsed);

    // A log that could not be written would be lost at its end: where it
    // goes is looked at before it starts.
    std::optional<base::OutputTarget> output;
    if (auto refused = OpenOutput(options.output, output))
        return std::move(*refused);

    // With --output everything goes to the file at the end, whole or not at all.
    std::string kept;
    const auto put = [&](const std::string& text) {
        if (options.output) {
            kept += text;
            return true;
        }
        return text.empty() || write(text);
    };
    std::string batch;
    const LogSink sink{
        [&](const Record& record, double ms, const std::string& name) {
            if (!options.counts)
                batch += MessageLine(record, ms, name, options.json);
        },
        [&] { return put(std::exchange(batch, {})); },
    };
    auto logged = RunLog(options, sink, stops);
    if (auto* refused = std::get_if<Outcome>(&logged))
        return std::move(*refused);
    const LogEnd& end = std::get<LogEnd>(logged);
    bool written = end.written;
    if (written)
        written = put(EndLine(end, options.json));
    if (!written)
        return Failed("cannot write to standard output: " + Utf8(base::SystemErrorText(GetLastError())));
    Outcome outcome;
    if (end.dropped)
        outcome.errors =
            "wintree-dump: " + std::to_string(end.dropped) + " messages were dropped: the log's ring was full\n";
    if (!end.threadsNotLogged.empty())
        outcome.errors += "wintree-dump: " + std::to_string(end.threadsNotLogged.size()) +
                          " threads of the program with windows did not take the log (busy with another log, or "
                          "not answering): their windows' messages are not in it\n";
    if (options.output) {
        try {
            output->Write(kept);
        } catch (const base::Error& error) {
            return CannotWrite(*options.output, error);
        }
    }
    return outcome;
}

} // namespace Dump
