#pragma once
// The main window: the tree of windows, the class list, the window list, and
// the commands "EnumMostTop" and "At Cursor".

#include "toolkit/Form.h"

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

    static const toolkit::FormLayout<TForm1>& Layout();

    ATOM HotKeyId() const noexcept { return FHotKeyId; }

private:
    ATOM FHotKeyId = 0;
    void BuildSubTree(toolkit::TreeNode Node);
    void WMHotKey(toolkit::Message& Msg);
};

extern TForm1* Form1;
