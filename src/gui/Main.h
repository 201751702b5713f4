#pragma once
// The main window: the tree of windows, the class list, the window list, and
// the commands "EnumMostTop" and "At Cursor"; beside them, the commands that
// find a window on the screen and copy what the window shows.

#include "toolkit/Form.h"
#include "toolkit/HighlightFrame.h"

#include <string>
#include <unordered_map>

class TPropertiesForm;

class TForm1 : public toolkit::Form {
public:
    toolkit::ListView* ListView1 = nullptr;
    toolkit::Button* Button1 = nullptr;
    toolkit::Label* Label1 = nullptr;
    toolkit::ListView* ListView2 = nullptr;
    toolkit::Label* Label2 = nullptr;
    toolkit::TreeView* TreeView1 = nullptr;
    toolkit::Button* Button2 = nullptr;
    toolkit::Label* Label3 = nullptr;

    void FormCreate(toolkit::Object* Sender);
    void Button1Click(toolkit::Object* Sender);
    void TreeView1Change(toolkit::Object* Sender, toolkit::TreeNode Node);
    void FormDestroy(toolkit::Object* Sender);
    void Button2Click(toolkit::Object* Sender);
    void TreeView1Highlight(toolkit::Object* Sender, toolkit::TreeNode Node);
    void TreeView1Copy(toolkit::Object* Sender, toolkit::TreeNode Node);
    std::wstring TreeView1Hint(toolkit::Object* Sender, toolkit::TreeNode Node);
    void TreeView1Properties(toolkit::Object* Sender, toolkit::TreeNode Node);
    void ListViewCopy(toolkit::Object* Sender);

    static const toolkit::FormLayout<TForm1>& Layout();

    ATOM HotKeyId() const noexcept { return FHotKeyId; }

private:
    ATOM FHotKeyId = 0;
    // Owned by the form's window, its window goes with the form's at the latest.
    toolkit::HighlightFrame FHighlight;
    // The properties window of each window inspected so far (the
    // application owns them); closed ones are hidden and shown again.
    std::unordered_map<HWND, TPropertiesForm*> FProperties;
    void BuildSubTree(toolkit::TreeNode Node);
    void WMHotKey(toolkit::Message& Msg);
};

extern TForm1* Form1;
