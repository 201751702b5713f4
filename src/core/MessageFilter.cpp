#include "core/MessageFilter.h"

#include "core/MessageNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace MessageFilter {

namespace {

using namespace MessageRecord;
using MessageNames::Group;

// What one list of words names: groups, messages by class (index 0: the
// classes with no table of their own, as the names of no table go to
// every class whose table does not name the number), WM_NOTIFY codes.
struct Listed {
    std::array<bool, MessageNames::kGroups> groups{};
    std::vector<std::vector<bool>> messages; // [class][message]
    std::vector<bool> codes;                 // by -code
    bool any = false;
};

// The classes the block names (index i + 1), with the group of each
// message and whether the class's own table names it, for each index.
struct Classes {
    std::vector<MessageNames::ControlClass> named;
    std::vector<std::vector<Group>> groups;
    std::vector<std::vector<bool>> ownNames;
    std::uint32_t Count() const
    {
        return static_cast<std::uint32_t>(std::min<size_t>(named.size(), kFilterClasses - 1));
    }
    std::wstring_view Name(std::uint32_t index) const { return index ? named[index - 1].className : L""; }
};

Classes TheClasses(bool withGroups)
{
    Classes classes{MessageNames::ControlClasses(), {}, {}};
    if (withGroups) {
        classes.groups.resize(classes.Count() + 1);
        classes.ownNames.resize(classes.Count() + 1);
        for (std::uint32_t c = 0; c <= classes.Count(); ++c)
            MessageNames::GroupsOf(classes.Name(c), classes.groups[c], classes.ownNames[c]);
    }
    return classes;
}

std::optional<std::string> Resolve(const std::vector<std::string>& words, const Classes& classes, Listed& listed)
{
    const std::uint32_t count = classes.Count();
    listed.messages.assign(count + 1, std::vector<bool>(kFilterMessages, false));
    listed.codes.assign(kFilterCodes, false);
    for (const std::string& word : words) {
        listed.any = true;
        if (const auto group = MessageNames::GroupOfWord(word)) {
            listed.groups[static_cast<size_t>(*group)] = true;
            continue;
        }
        const MessageNames::NameMeaning meaning = MessageNames::Meaning(word);
        if (meaning.messages.empty() && meaning.codes.empty())
            return word;
        for (const MessageNames::Named& named : meaning.messages) {
            if (named.number >= kFilterMessages)
                continue;
            for (std::uint32_t c = 0; c <= count; ++c) {
                const bool own = classes.ownNames[c][named.number];
                const bool matches =
                    named.className.empty()
                        ? !own
                        : c != 0 && CompareStringOrdinal(named.className.c_str(), -1, classes.Name(c).data(),
                                                         static_cast<int>(classes.Name(c).size()), TRUE) == CSTR_EQUAL;
                if (matches)
                    listed.messages[c][named.number] = true;
            }
        }
        for (UINT code : meaning.codes)
            if (0u - code < kFilterCodes)
                listed.codes[0u - code] = true;
    }
    return std::nullopt;
}

void SetBit(std::uint32_t* bits, std::uint32_t at, bool on)
{
    if (on)
        bits[at >> 5] |= 1u << (at & 31);
    else
        bits[at >> 5] &= ~(1u << (at & 31));
}

} // namespace

std::vector<std::string> Words(std::string_view list)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string_view word = list.substr(at, comma - at);
        while (!word.empty() && word.front() == ' ')
            word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ')
            word.remove_suffix(1);
        if (!word.empty())
            words.emplace_back(word);
        at = comma + 1;
    }
    return words;
}

std::optional<std::string> Unknown(const Choice& choice)
{
    for (const auto* words : {&choice.only, &choice.except})
        for (const std::string& word : *words)
            if (!MessageNames::GroupOfWord(word)) {
                const auto meaning = MessageNames::Meaning(word);
                if (meaning.messages.empty() && meaning.codes.empty())
                    return word;
            }
    return std::nullopt;
}

std::optional<std::string> Write(const Choice& choice, Filter& filter)
{
    const Classes classes = TheClasses(true);
    Listed only, except;
    if (auto unknown = Resolve(choice.only, classes, only))
        return unknown;
    if (auto unknown = Resolve(choice.except, classes, except))
        return unknown;
    const auto keeps = [&](Group group, const auto& named) {
        const bool in = !only.any || only.groups[static_cast<size_t>(group)] || named(only);
        return in && !(except.groups[static_cast<size_t>(group)] || named(except));
    };

    const std::uint32_t count = classes.Count();
    filter.classCount = count;
    for (std::uint32_t c = 1; c <= count; ++c) {
        const std::wstring_view name = classes.Name(c);
        std::memset(filter.classNames[c], 0, sizeof filter.classNames[c]);
        for (size_t i = 0; i < name.size() && i < kClassUnits; ++i)
            filter.classNames[c][i] = static_cast<char16_t>(name[i]);
    }
    for (UINT m = 0; m < kFilterMessages; ++m) {
        bool byClass = false;
        for (std::uint32_t c = 1; c <= count; ++c)
            byClass = byClass || classes.ownNames[c][m];
        SetBit(filter.byClass, m, byClass);
    }
    for (std::uint32_t c = 0; c <= count; ++c)
        for (UINT m = 0; m < kFilterMessages; ++m)
            SetBit(filter.kept[c], m, keeps(classes.groups[c][m], [&](const Listed& l) { return l.messages[c][m]; }));
    for (std::uint32_t at = 0; at < kFilterCodes; ++at) {
        const UINT code = 0u - at;
        SetBit(filter.keptCodes, at, keeps(MessageNames::NotificationGroup(code), [&](const Listed& l) {
                   return l.codes[at] || l.messages[0][WM_NOTIFY];
               }));
    }
    std::uint32_t commands = 0;
    for (std::uint32_t c = 1; c <= count; ++c)
        if (keeps(classes.named[c - 1].group, [&](const Listed& l) { return l.messages[0][WM_COMMAND]; }))
            commands |= 1u << c;
    filter.keptCommands = commands;
    filter.keptAbove = keeps(Group::Other, [](const Listed&) { return false; }) ? 1u : 0u;
    __atomic_store_n(&filter.active, choice.Empty() ? 0 : 1, __ATOMIC_RELEASE);
    return std::nullopt;
}

std::vector<LeftOut> LeftOutOf(const Filter& filter, std::uint64_t& uncounted)
{
    const Classes classes = TheClasses(false);
    std::map<std::string, std::uint64_t> byName;
    for (const LeftOutCount& slot : filter.counts) {
        const auto key = static_cast<std::uint64_t>(__atomic_load_n(&slot.key, __ATOMIC_ACQUIRE));
        const auto count = static_cast<std::uint64_t>(__atomic_load_n(&slot.count, __ATOMIC_RELAXED));
        if (key == 0 || count == 0)
            continue;
        const std::uint64_t classIndex = (key >> 32) - 1;
        const auto message = static_cast<UINT>(key & 0xFFFFFFFFu);
        const std::wstring_view className =
            classIndex <= classes.Count() ? classes.Name(static_cast<std::uint32_t>(classIndex)) : L"";
        byName[MessageNames::MessageName(message, className)] += count;
    }
    uncounted = static_cast<std::uint64_t>(__atomic_load_n(&filter.uncounted, __ATOMIC_RELAXED));
    std::vector<LeftOut> rows;
    for (auto& [name, count] : byName)
        rows.push_back({name, count});
    return rows;
}

} // namespace MessageFilter
