#pragma once
// The settings dialog (TForm2) without its widgets: the state of every control and the logic of
// its events. A screen (the Qt dialog) shows the controls from this model, copies the user's
// changes back into it, and calls the handlers; it uses the texts and tables below as they are.
//
// Texts of the controls (captions, labels) are UTF-8 for the screen. The values of the edit
// boxes are the settings file's own bytes (Shift_JIS); the screen converts them for display.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace mirotaba {

class IniFile;

// Background colours of the edit boxes: the system's button face and window background.
enum class TColor { clBtnFace, clWindow };

struct TCheckBox {
    bool Checked = false;
    bool Enabled = true;
};

struct TRadioButton {
    bool Checked = false;
    bool Enabled = true;
};

// A drop-down list of fixed choices; Value is the settings value of the chosen one (a value that
// is none of the choices, as the settings file may hold, is kept and shown as it is).
struct TComboBox {
    std::string Value;
    bool Enabled = true;
};

struct TEdit {
    std::string Text;
    bool Enabled = true;
    TColor Color = TColor::clWindow;
};

// The form in which an extension is stored: empty stays empty, a text starting with "." stays
// as it is, anything else gets a "." in front. The text is not trimmed.
std::string NormalizeExtension(std::string_view ext);

class TForm2 {
  public:
    // Runs after a successful OK with the settings file opened afresh: the main window reloads
    // its settings record from it (LoadSettings).
    using ReloadHook = std::function<void(const IniFile& ini)>;

    // GroupBox1 "全般"
    TCheckBox cbShowKanjiStr;
    TEdit EditDisplayLineNum;  // the line count as decimal text
    // GroupBox2 "CSV"
    TCheckBox cbAllQuote;
    TCheckBox cbComma2Period;
    TCheckBox cbRightTrim;
    TCheckBox cbTrimLeadingZero;
    TCheckBox cbNeedEqFile;
    // GroupBox3 "COPY句"; its last two keys are written only when they change what the file holds
    TCheckBox cbCommentAfterSemicolon;
    TCheckBox cbRedefinesFirst;
    TCheckBox cbResolveNestedCopy;
    // GroupBox4 "デフォルト拡張子"
    TEdit EditDataExt;
    TEdit EditCopyLibExt;
    TEdit EditConfigExt;
    // GroupBox5 "データファイル"
    TCheckBox cbSameLengthOnly;
    TCheckBox cbIgnoreIfFfhFound;
    // GroupBox6 "保存ディレクトリ"
    TRadioButton rbSameDirectory;
    TRadioButton rbSpecifySaveDirectory;
    TEdit EditKanjiTextPath;
    TEdit EditCSVPath;
    TEdit EditCSVWithEqual;
    TCheckBox cbDifferentNameByFileType;
    // GroupBox7 "文字コード": the Encoding keys, written only when they change what the file holds
    TComboBox ComboInputCodePage;
    TCheckBox cbVariableRecords;
    TComboBox ComboOutputEncoding;
    TCheckBox cbUtf8Bom;

    void SetReloadHook(ReloadHook hook) { reload_ = std::move(hook); }

    bool Visible() const { return visible_; }

    // The menu command: a hidden dialog is filled from the settings file (FormShow) and becomes
    // visible; an open one only comes to the front, keeping the user's unsaved edits. Returns
    // whether FormShow ran.
    bool Show(const std::string& iniPath);

    // Fills every control from the settings file (defaults for what is missing), then sets the
    // save-path controls.
    void FormShow(const std::string& iniPath);

    // Checks the line count, writes every key of the dialog in order, hides the dialog and has
    // the main window reload its settings record through the hook. Returns true when done.
    // Throws ConvertError for a line count that is no number (nothing written, dialog stays
    // open) and AppError "Unable to write to %s" for a failed write (the keys before it stay
    // written, the dialog stays open, nothing is reloaded); the caller shows the error box.
    bool ButtonOKClick(const std::string& iniPath);

    // Hides the dialog; nothing is written or reloaded. The window's close button does the same.
    void ButtonCancelClick();

    // Mouse releases over the save choice and the EQ-file box (their state has already changed).
    // A change made with the keyboard calls none of these.
    void rbSameDirectoryMouseUp() { UpdateSavePathControls(); }
    void rbSpecifySaveDirectoryMouseUp() { UpdateSavePathControls(); }
    void cbNeedEqFileMouseUp() { UpdateSavePathControls(); }

    // Enables and colours the save-path controls from the save choice and the EQ-file box.
    void UpdateSavePathControls();

    // Selects one of the two radio buttons, clearing the other (a click on either).
    void SelectSameDirectory(bool same) {
        rbSameDirectory.Checked = same;
        rbSpecifySaveDirectory.Checked = !same;
    }

    // A control by its name (nullptr when there is no such control of that kind).
    TCheckBox* FindCheckBox(std::string_view name);
    TRadioButton* FindRadioButton(std::string_view name);
    TEdit* FindEdit(std::string_view name);
    TComboBox* FindComboBox(std::string_view name);

  private:
    ReloadHook reload_;
    bool visible_ = false;
};

// The dialog's fixed texts and arrangement (UTF-8).
namespace form2 {

constexpr std::string_view kCaption = "Mirotaba 設定";
constexpr int kWidth = 654;
constexpr int kHeight = 476;
constexpr int kDisplayLineNumWidth = 36;  // pixels, EditDisplayLineNum

enum class ControlKind { CheckBox, Edit, RadioButton, Button, ComboBox };

struct GroupInfo {
    std::string_view name;
    std::string_view caption;
};

// A control and its text: the caption of a check box, radio button or button, or the text of
// the label beside an edit box or a drop-down list. group is empty for the two buttons.
struct ControlInfo {
    std::string_view name;
    ControlKind kind;
    std::string_view group;
    std::string_view caption;
    std::string_view label;  // the label's name, edit boxes and drop-down lists only
};

constexpr GroupInfo kGroups[] = {
    {"GroupBox1", "全般"},           {"GroupBox2", "CSV"},
    {"GroupBox3", "COPY句"},         {"GroupBox4", "デフォルト拡張子"},
    {"GroupBox5", "データファイル"}, {"GroupBox6", "保存ディレクトリ"},
    {"GroupBox7", "文字コード"},
};

// Top to bottom; the two buttons stand one above the other at the lower right.
constexpr std::string_view kLeftColumn[] = {"GroupBox1", "GroupBox3", "GroupBox5", "GroupBox6"};
constexpr std::string_view kRightColumn[] = {"GroupBox2", "GroupBox4", "GroupBox7"};

// Every control, group by group, in its order inside the group.
constexpr ControlInfo kControls[] = {
    {"cbShowKanjiStr", ControlKind::CheckBox, "GroupBox1", "画面に表示するのは変換前の漢字部分とする", ""},
    {"EditDisplayLineNum", ControlKind::Edit, "GroupBox1", "画面表示行数", "Label1"},
    {"cbAllQuote", ControlKind::CheckBox, "GroupBox2", "すべての項目を\"\"で囲む", ""},
    {"cbComma2Period", ControlKind::CheckBox, "GroupBox2", "コンマをピリオドに変換する", ""},
    {"cbRightTrim", ControlKind::CheckBox, "GroupBox2", "右側のスペースを削除する", ""},
    {"cbTrimLeadingZero", ControlKind::CheckBox, "GroupBox2", "左側のゼロを削除する", ""},
    {"cbNeedEqFile", ControlKind::CheckBox, "GroupBox2", "各項目に=をつけたファイルを作成", ""},
    {"cbCommentAfterSemicolon", ControlKind::CheckBox, "GroupBox3",
     "Copy句の中にセミコロンがあればそれ以降を無視する", ""},
    {"cbRedefinesFirst", ControlKind::CheckBox, "GroupBox3", "REDEFINESのある項目は最初の定義だけを読む", ""},
    {"cbResolveNestedCopy", ControlKind::CheckBox, "GroupBox3", "COPY文があればそのファイルを読み込む", ""},
    {"EditDataExt", ControlKind::Edit, "GroupBox4", "データファイル", "Label3"},
    {"EditCopyLibExt", ControlKind::Edit, "GroupBox4", "COPY句ファイル", "Label4"},
    {"EditConfigExt", ControlKind::Edit, "GroupBox4", "桁数設定ファイル", "Label5"},
    {"cbSameLengthOnly", ControlKind::CheckBox, "GroupBox5", "各レコードの長さが同じでなければ処理しない",
     ""},
    {"cbIgnoreIfFfhFound", ControlKind::CheckBox, "GroupBox5",
     "データの中にFFHがあればそのレコードを無視する", ""},
    {"rbSameDirectory", ControlKind::RadioButton, "GroupBox6",
     "データファイルと同じディレクトリに変換結果を保存する", ""},
    {"rbSpecifySaveDirectory", ControlKind::RadioButton, "GroupBox6",
     "データファイルと同じディレクトリの中にサブディレクトリを作成して保存する", ""},
    {"EditKanjiTextPath", ControlKind::Edit, "GroupBox6", "漢字を変換したテキスト", "Label8"},
    {"EditCSVPath", ControlKind::Edit, "GroupBox6", "CSVファイル", "Label7"},
    {"EditCSVWithEqual", ControlKind::Edit, "GroupBox6", "各項目に=をつけたファイル", "Label6"},
    {"cbDifferentNameByFileType", ControlKind::CheckBox, "GroupBox6",
     "ファイル種類別に異なるファイル名にする", ""},
    {"ComboInputCodePage", ControlKind::ComboBox, "GroupBox7", "データファイルの形式", "Label9"},
    {"cbVariableRecords", ControlKind::CheckBox, "GroupBox7", "可変長レコード (各レコードの前にRDWがある)",
     ""},
    {"ComboOutputEncoding", ControlKind::ComboBox, "GroupBox7", "変換結果の文字コード", "Label10"},
    {"cbUtf8Bom", ControlKind::CheckBox, "GroupBox7", "UTF-8のCSVファイルにBOMをつける", ""},
    {"ButtonOK", ControlKind::Button, "", "設定変更", ""},
    {"ButtonCancel", ControlKind::Button, "", "キャンセル", ""},
};

// The keyboard (tab) order.
constexpr std::string_view kTabOrder[] = {
    "cbShowKanjiStr",
    "EditDisplayLineNum",
    "cbAllQuote",
    "cbComma2Period",
    "cbRightTrim",
    "cbTrimLeadingZero",
    "cbNeedEqFile",
    "cbCommentAfterSemicolon",
    "cbRedefinesFirst",
    "cbResolveNestedCopy",
    "EditDataExt",
    "EditCopyLibExt",
    "EditConfigExt",
    "cbSameLengthOnly",
    "cbIgnoreIfFfhFound",
    "ButtonOK",
    "ButtonCancel",
    "rbSameDirectory",
    "rbSpecifySaveDirectory",
    "EditKanjiTextPath",
    "EditCSVPath",
    "EditCSVWithEqual",
    "cbDifferentNameByFileType",
    "ComboInputCodePage",
    "cbVariableRecords",
    "ComboOutputEncoding",
    "cbUtf8Bom",
};

// The choices of the drop-down lists, in their order: the settings value and the text shown.
struct ChoiceInfo {
    std::string_view control;
    std::string_view value;
    std::string_view caption;
};

constexpr ChoiceInfo kChoices[] = {
    {"ComboInputCodePage", "", "テキスト転送 (COMP-3は .bin から)"},
    {"ComboInputCodePage", "ebcdic-930", "EBCDIC 930 (日本語・英大文字とカナ)"},
    {"ComboInputCodePage", "ebcdic-939", "EBCDIC 939 (日本語・英小文字)"},
    {"ComboInputCodePage", "ebcdic-1390", "EBCDIC 1390 (930の拡張)"},
    {"ComboInputCodePage", "ebcdic-1399", "EBCDIC 1399 (939の拡張)"},
    {"ComboInputCodePage", "ebcdic-037", "EBCDIC 037 (英語)"},
    {"ComboOutputEncoding", "", "Shift_JIS"},
    {"ComboOutputEncoding", "utf-8", "UTF-8"},
};

}  // namespace form2

}  // namespace mirotaba
