#include "dump/Dump.h"

#include "base/Error.h"
#include "base/Text.h"
#include "base/Version.h"
#include "core/SubTreeWalk.h"
#include "core/Texts.h"
#include "core/WindowTree.h"
#include "dump/CommandLine.h"
#include "dump/OutputFile.h"
#include "dump/TreeWriter.h"

#include <variant>

namespace Dump {

namespace {

Outcome Failed(std::string cause)
{
    return {1, {}, "wintree-dump: " + cause + "\n"};
}

std::string SystemText(DWORD code)
{
    return base::FromWide(base::SystemErrorText(code), CP_UTF8);
}

// A root and its whole subtree, as selecting the root builds it.
void WriteTree(TreeWriter& writer, HWND root)
{
    Node node;
    node.window = root;
    node.text = WindowTree::RootText(root);
    node.className = WindowTree::GetWndClassName(root);
    node.hidden = !IsWindowVisible(root);
    writer.Add(node);
    WindowTree::WalkSubTree(root, [&](const WindowTree::WalkNode& found) {
        writer.Add({found.depth, found.window, found.Text(), found.className, found.owned, found.hidden});
    });
}

} // namespace

Outcome Run(const std::vector<std::wstring>& args)
{
    const auto parsed = ParseCommandLine(args);
    if (const auto* usage = std::get_if<UsageError>(&parsed))
        return {2, {}, "wintree-dump: " + usage->message + "\n" + Usage};
    const Options& options = std::get<Options>(parsed);
    if (options.help)
        return {0, Usage, {}};
    if (options.version)
        return {0, "wintree-dump " WINTREE_VERSION_TEXT "\n", {}};

    HWND target = nullptr;
    HWND root = nullptr;
    switch (options.scope) {
    case Options::Scope::Window:
        if (!IsWindow(options.window))
            return Failed(WindowTree::HandleText(options.window) + " is not a window (" +
                          SystemText(ERROR_INVALID_WINDOW_HANDLE) + ")");
        target = options.window;
        root = WindowTree::GetRootWindow(target);
        break;
    case Options::Scope::At:
        target = WindowFromPoint(options.at);
        root = WindowTree::GetRootWindow(target);
        if (!root)
            return Failed(base::ToUtf8(base::OwnText(texts::NotFound)));
        break;
    case Options::Scope::Desktop:
        break;
    }

    const std::unique_ptr<TreeWriter> writer = options.json ? MakeJsonWriter(target, options.details)
                                                                : MakeTextWriter(target, options.details);
    if (root) {
        WriteTree(*writer, root);
    } else {
        WindowTree::TWindowList list;
        const int n = WindowTree::EnumTopWindows(list);
        for (int i = 1; i <= n; ++i)
            WriteTree(*writer, WindowTree::WindowAt(list, i));
    }
    std::string document = writer->Finish();

    if (!options.output)
        return {0, std::move(document), {}};
    try {
        WriteWholeFile(*options.output, document);
    } catch (const base::Error& error) {
        return Failed("cannot write " + base::FromWide(*options.output, CP_UTF8) + ": " +
                      SystemText(error.Code()));
    }
    return {};
}

} // namespace Dump
