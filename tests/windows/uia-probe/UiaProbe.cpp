// Reads a top-level window through UI Automation from another process, as a
// screen reader does, and prints what the window's provider answers: one row
// per element, "depth<TAB>control type<TAB>name", the window itself first at
// depth 0, its descendants depth-first, UTF-8 (in names, a tab, line break,
// backslash or other control character is written as \t, \n, \\ or \xNN).
//
//   uia-probe.exe (--title TEXT | --process NAME.EXE) [--wait SECONDS] [--depth LEVELS]
//
// --title matches the window text exactly, --process the file name of the
// program that owns the window (letter case ignored); the first visible
// top-level window that matches is read. --wait (default 20) is how long the
// window may take to appear; --depth (0 to 32, default 32) how many levels
// below the window are read (0: the window alone).
//
// Exit code 0 with the table printed; 2 when no such window appeared or its
// provider gave no element; 1 for a bad command line or when UI Automation
// itself is missing (the reason on stderr).
//
// Under Wine 8 only the window itself answers (its name and control type):
// navigating to its first child deadlocks Wine's provider thread in the
// window's process against Qt's user-interface thread, and both processes
// stop; so give --depth 0 there.

#include "UiaClient.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>

namespace {

using namespace norva::uia;

constexpr int kMaxElements = 10000;   // a provider that loops is cut off here

// Programmatic names of UIA_ButtonControlTypeId (50000) and those after it.
constexpr const char* kControlTypeNames[] = {
    "Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image",
    "ListItem", "List", "Menu", "MenuBar", "MenuItem", "ProgressBar", "RadioButton",
    "ScrollBar", "Slider", "Spinner", "StatusBar", "Tab", "TabItem", "Text",
    "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom", "Group", "Thumb",
    "DataGrid", "DataItem", "Document", "SplitButton", "Window", "Pane", "Header",
    "HeaderItem", "Table", "TitleBar", "Separator", "SemanticZoom", "AppBar",
};

std::string ToUtf8(const wchar_t* text, int length)
{
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// A name with tabs, line breaks or other control characters would break the
// table's rows and columns: they are written as \t, \n, \r or \xNN, and a
// backslash as \\ so that the escapes stay unambiguous.
std::string TableCell(const std::string& text)
{
    std::string cell;
    for (const unsigned char c : text) {
        if (c == '\t') cell += "\\t";
        else if (c == '\n') cell += "\\n";
        else if (c == '\r') cell += "\\r";
        else if (c == '\\') cell += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            cell += escaped;
        } else cell += static_cast<char>(c);
    }
    return cell;
}

std::string ControlTypeName(CONTROLTYPEID id)
{
    const auto index = id - kFirstControlType;
    if (index >= 0 && index < static_cast<CONTROLTYPEID>(std::size(kControlTypeNames)))
        return kControlTypeNames[index];
    return std::to_string(id);
}

// One UI Automation node, released with its owner.
class TNode {
public:
    TNode(const TUiaApi& api, HUIANODE node) : api_(&api), node_(node) {}
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;
    TNode(TNode&& other) noexcept : api_(other.api_), node_(std::exchange(other.node_, nullptr)) {}
    TNode& operator=(TNode&& other) noexcept
    {
        std::swap(api_, other.api_);
        std::swap(node_, other.node_);
        return *this;
    }
    ~TNode() { if (node_) api_->NodeRelease(node_); }
    explicit operator bool() const { return node_ != nullptr; }

    std::string Row(int depth) const
    {
        std::string type = "?";
        std::string name = "?";
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(api_->GetPropertyValue(node_, kControlTypeProperty, &value)) && value.vt == VT_I4)
            type = ControlTypeName(value.lVal);
        VariantClear(&value);
        if (SUCCEEDED(api_->GetPropertyValue(node_, kNameProperty, &value)) && value.vt == VT_BSTR)
            name = TableCell(ToUtf8(value.bstrVal, value.bstrVal ? static_cast<int>(SysStringLen(value.bstrVal)) : 0));
        VariantClear(&value);
        return std::to_string(depth) + "\t" + type + "\t" + name + "\n";
    }

    // The node in that direction in the raw view (every element the window's
    // provider has), or an empty node at the end. The raw view because Wine 8
    // navigates with the true condition only; a Qt window's elements are all
    // controls, so on Windows the control view lists the same ones.
    TNode Next(ENavigateDirection direction) const
    {
        TUiaCondition everything{EConditionType::True};
        TUiaCacheRequest request{&everything, ETreeScope::Element, nullptr, 0, nullptr, 0, EAutomationElementMode::Full};
        SAFEARRAY* data = nullptr;
        BSTR structure = nullptr;
        HUIANODE found = nullptr;
        if (SUCCEEDED(api_->Navigate(node_, direction, &everything, &request, &data, &structure))
            && data) {
            LONG first[2] = {0, 0};
            VARIANT element;
            VariantInit(&element);
            if (SUCCEEDED(SafeArrayGetElement(data, first, &element)))
                api_->NodeFromVariant(&element, &found);
            VariantClear(&element);
        }
        if (data) SafeArrayDestroy(data);
        SysFreeString(structure);
        return TNode(*api_, found);
    }

private:
    const TUiaApi* api_;
    HUIANODE node_;
};

struct TWalk {
    std::string Table;
    long MaxDepth;
    int Elements = 0;
};

void WalkChildren(TWalk& walk, const TNode& parent, int depth)
{
    if (depth > walk.MaxDepth) return;
    for (TNode child = parent.Next(ENavigateDirection::FirstChild); child && walk.Elements < kMaxElements;
         child = child.Next(ENavigateDirection::NextSibling)) {
        ++walk.Elements;
        walk.Table += child.Row(depth);
        WalkChildren(walk, child, depth + 1);
    }
}

struct TTarget {
    const wchar_t* Title = nullptr;
    const wchar_t* Process = nullptr;
    HWND Found = nullptr;
};

bool OwnedByProcess(HWND window, const wchar_t* fileName)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    wchar_t path[MAX_PATH * 4];
    DWORD length = static_cast<DWORD>(std::size(path));
    const bool named = QueryFullProcessImageNameW(process, 0, path, &length);
    CloseHandle(process);
    if (!named) return false;
    const wchar_t* base = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') base = p + 1;
    return CompareStringOrdinal(base, -1, fileName, -1, TRUE) == CSTR_EQUAL;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM data)
{
    auto& target = *reinterpret_cast<TTarget*>(data);
    if (!IsWindowVisible(window)) return TRUE;
    if (target.Title) {
        wchar_t text[1024];
        const int length = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
        if (length <= 0 || std::wcscmp(text, target.Title) != 0) return TRUE;
    }
    if (target.Process && !OwnedByProcess(window, target.Process)) return TRUE;
    target.Found = window;
    return FALSE;
}

void WriteOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int Usage()
{
    std::fputs("usage: uia-probe.exe (--title TEXT | --process NAME.EXE) [--wait SECONDS] [--depth LEVELS]\n", stderr);
    return 1;
}

// A whole decimal number from 0 to max.
bool ParseNumber(const wchar_t* text, long max, long& number)
{
    wchar_t* end = nullptr;
    number = std::wcstol(text, &end, 10);
    return *text && !*end && number >= 0 && number <= max;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    TTarget target;
    long waitSeconds = 20;
    long maxDepth = 32;
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (i + 1 >= argc) return Usage();
        const wchar_t* value = argv[++i];
        if (option == L"--title") target.Title = value;
        else if (option == L"--process") target.Process = value;
        else if (option == L"--wait") {
            if (!ParseNumber(value, 3600, waitSeconds)) return Usage();
        } else if (option == L"--depth") {
            if (!ParseNumber(value, 32, maxDepth)) return Usage();
        } else return Usage();
    }
    if (!target.Title && !target.Process) return Usage();
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);

    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitSeconds) * 1000;
    for (;;) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&target));
        if (target.Found || GetTickCount64() >= deadline) break;
        Sleep(200);
    }
    if (!target.Found) {
        std::fputs("uia-probe: no such window\n", stderr);
        return 2;
    }

    TUiaApi api;
    if (!api.Load()) {
        std::fputs("uia-probe: uiautomationcore.dll lacks the node functions\n", stderr);
        return 1;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        std::fputs("uia-probe: CoInitializeEx failed\n", stderr);
        return 1;
    }
    int exitCode = 0;
    {
        HUIANODE handle = nullptr;
        const HRESULT hr = api.NodeFromHandle(target.Found, &handle);
        TNode window(api, handle);
        if (FAILED(hr) || !window) {
            std::fprintf(stderr, "uia-probe: the window gave no element (0x%08lx)\n", static_cast<unsigned long>(hr));
            exitCode = 2;
        } else {
            TWalk walk{window.Row(0), maxDepth};
            WalkChildren(walk, window, 1);
            WriteOut(walk.Table);
        }
    }
    CoUninitialize();
    return exitCode;
}
