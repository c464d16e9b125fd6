// The save-file question (GetSaveFileNameA): a modal dialog built in code like the program's other dialogs, in
// which the player names the file that goes into the folder the caller offers. A name that cannot be a file, or
// cannot be written there, is refused with a message and the dialog stays; an existing file is replaced only
// after a question when the caller asks for one (OFN_OVERWRITEPROMPT).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/imgui_controls.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kDialogId = 1537;  // the id the shell's own save template carries
constexpr int kNameEdit = 1152;
constexpr int kNameLabel = 1090;
constexpr int kFolderLine = 1091;
constexpr int kWidth = 460;
constexpr int kHeight = 132;
constexpr size_t kLongestName = 255;  // a file name on the file systems the program runs on
constexpr const char* kRefusedCharacters = "\\/:*?\"<>|";

// What the open dialog works on; one save question is open at a time.
struct SaveQuestion {
    LPOPENFILENAMEA ofn;
    std::string title;
    std::string folder;   // as the caller named it, without a trailing separator ("" for the current folder)
    std::string offered;  // the name the field starts with
};
SaveQuestion* g_question = nullptr;

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

std::string trimmed(const char* text)
{
    std::string s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The file path of a name in the question's folder, as the caller will open it.
std::string path_in_folder(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return is_separator(folder.back()) ? folder + name : folder + "/" + name;
}

bool has_extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The folder as the dialog's line shows it: a long one by its end, from a separator on, so that the line keeps
// to its place.
std::string shown_folder(const std::string& folder)
{
    constexpr size_t kMost = 46;
    if (folder.empty()) return ".";
    if (folder.size() <= kMost) return folder;
    std::string end = folder.substr(folder.size() - kMost);
    const size_t separator = end.find_first_of("/\\");
    if (separator != std::string::npos && separator + 1 < end.size()) end = end.substr(separator);
    return "..." + end;
}

void tell(const std::string& text)
{
    ValdrenneMessageBoxA(nullptr, text.c_str(), g_question->title.c_str(), MB_OK | MB_ICONWARNING);
}

// Why the name cannot be saved, or "" when it can. Asks before an existing file is replaced.
std::string refusal(const std::string& name, const std::string& path)
{
    if (name.empty()) return "Type a name for the file.";
    bool control = false;
    for (char c : name) control = control || static_cast<unsigned char>(c) < 32;
    if (name.find_first_of(kRefusedCharacters) != std::string::npos || control || name == "." || name == "..")
        return "\"" + name + "\" cannot be the name of a file: a name may not hold any of \\ / : * ? \" < > |.";
    if (name.size() > kLongestName || path.size() + 1 > g_question->ofn->nMaxFile)
        return "The name \"" + name + "\" is too long.";

    char folder[VALDRENNE_PATH_BUFFER];
    const std::string shown_folder = g_question->folder.empty() ? std::string(".") : g_question->folder;
    valdrenne_resolve_existing_path(shown_folder.c_str(), folder, sizeof folder);
    struct stat info {};
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode))
        return "\"" + name + "\" cannot be saved: the folder " + shown_folder + " does not exist.";
    if (access(folder, W_OK | X_OK) != 0)
        return "\"" + name + "\" cannot be saved in " + shown_folder + ": " + std::strerror(errno) + ".";

    char existing[VALDRENNE_PATH_BUFFER];
    if (valdrenne_resolve_existing_path(path.c_str(), existing, sizeof existing) && stat(existing, &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "\"" + name + "\" is a folder.";
        if (access(existing, W_OK) != 0)
            return "\"" + name + "\" cannot be replaced: " + std::string(std::strerror(errno)) + ".";
        if (g_question->ofn->Flags & OFN_OVERWRITEPROMPT) {
            const std::string ask = name + " already exists.\nDo you want to replace it?";
            if (ValdrenneMessageBoxA(nullptr, ask.c_str(), g_question->title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
                return "-";  // the player keeps the file: back to the name, nothing more to say
        }
    }
    return "";
}

void accept(HWND dialog)
{
    char typed[VALDRENNE_PATH_BUFFER] = "";
    GetDlgItemTextA(dialog, kNameEdit, typed, sizeof typed);
    std::string name = trimmed(typed);
    LPOPENFILENAMEA ofn = g_question->ofn;
    if (!name.empty() && !has_extension(name) && ofn->lpstrDefExt != nullptr && ofn->lpstrDefExt[0] != '\0')
        name += std::string(".") + ofn->lpstrDefExt;
    const std::string path = path_in_folder(g_question->folder, name);
    const std::string why = refusal(name, path);
    if (!why.empty()) {
        if (why != "-") tell(why);
        HWND field = ValdrenneGetDlgItem(dialog, kNameEdit);
        ValdrenneSetFocus(field);
        valdrenne_win32_imgui_give_field_keys(field);
        return;
    }
    valdrenne_copy_cut(ofn->lpstrFile, ofn->nMaxFile, path.c_str());
    ofn->nFileOffset = static_cast<WORD>(path.size() - name.size());
    const size_t dot = name.rfind('.');
    ofn->nFileExtension = has_extension(name) ? static_cast<WORD>(ofn->nFileOffset + dot + 1) : 0;
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0)
        valdrenne_copy_cut(ofn->lpstrFileTitle, ofn->nMaxFileTitle, name.c_str());
    ValdrenneEndDialog(dialog, 1);
}

INT_PTR save_question_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowTextA(dialog, g_question->title.c_str());
        SetDlgItemTextA(dialog, kNameLabel, "File name:");
        // Nothing is saved yet: the line says where the file will go.
        const std::string where = "Save in: " + shown_folder(g_question->folder);
        SetDlgItemTextA(dialog, kFolderLine, where.c_str());
        SetDlgItemTextA(dialog, kNameEdit, g_question->offered.c_str());
        HWND field = ValdrenneGetDlgItem(dialog, kNameEdit);
        ValdrenneSetFocus(field);
        valdrenne_win32_imgui_give_field_keys(field);  // the name offered is selected: typing replaces it
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        // Return in the name field comes as the field's own id with no notification.
        if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == kNameEdit && HIWORD(wparam) == 0)) {
            accept(dialog);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            ValdrenneEndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

HWND make_control(HWND dialog, HINSTANCE instance, const char* cls, const char* text, DWORD style, int id, int x,
                  int y, int w, int h)
{
    return ValdrenneCreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, nullptr);
}

HWND build_save_question(HINSTANCE instance, int, HWND owner)
{
    RECT desk{};
    ValdrenneGetClientRect(ValdrenneGetDesktopWindow(), &desk);
    const int height = kHeight + ValdrenneGetSystemMetrics(SM_CYCAPTION);
    HWND dialog = valdrenne_win32_create_dialog(instance, owner, "", (desk.right - kWidth) / 2,
                                                (desk.bottom - height) / 2, kWidth, height);
    if (dialog == nullptr) return nullptr;
    make_control(dialog, instance, "STATIC", "", 0, kNameLabel, 14, 20, 90, 20);
    make_control(dialog, instance, "EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kNameEdit, 108, 16, 336, 26);
    make_control(dialog, instance, "STATIC", "", SS_LEFT, kFolderLine, 14, 54, 430, 20);
    make_control(dialog, instance, "BUTTON", "Save", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 236, 88, 100, 28);
    make_control(dialog, instance, "BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 344, 88, 100, 28);
    valdrenne_win32_set_dialog_template_font(dialog, kDialogFaceName, 16);
    return dialog;
}

}  // namespace

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
    if (g_question != nullptr) return FALSE;  // one question at a time

    // The buffer names the file offered: its folder is where the file goes, its name fills the field. A pattern
    // ("*.pic") or an empty buffer offers no name, in the initial folder when one is given.
    SaveQuestion question{ofn, ofn->lpstrTitle != nullptr && ofn->lpstrTitle[0] != '\0' ? ofn->lpstrTitle : "Save As",
                          "", ""};
    std::string buffer(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    size_t cut = buffer.size();
    while (cut > 0 && !is_separator(buffer[cut - 1])) --cut;
    if (cut > 0) {
        question.folder = buffer.substr(0, cut - 1);
        if (question.folder.empty()) question.folder = "/";
    } else if (ofn->lpstrInitialDir != nullptr) {
        question.folder = ofn->lpstrInitialDir;
    }
    while (question.folder.size() > 1 && is_separator(question.folder.back())) question.folder.pop_back();
    const std::string leaf = buffer.substr(cut);
    if (leaf.find_first_of("*?") == std::string::npos) question.offered = leaf;

    valdrenne_win32_register_dialog_factory(kDialogId, build_save_question);
    g_question = &question;
    const INT_PTR answer = DialogBoxParamA(nullptr, kDialogId, ofn->hwndOwner, save_question_proc, 0);
    g_question = nullptr;
    return answer == 1 ? TRUE : FALSE;
}
